/*
 * Implements two small draggable controls: a velocity curve display and a frequency label. Both
 * remember the value and pointer position at mouse-down and compute each drag from that start, so
 * rounding does not build up over a gesture. A user's change is stored, shown and then reported
 * through an optional hook. The curve is drawn and captioned from curve plus energy, but dragging
 * alters only curve. FreqLabel can also be set through setHzQuietly(), which does not report.
 */
#include "ui/widgets/EditorDisplays.h"

#include "ui/widgets/InstrEditStyle.h"
#include "ui/widgets/WidgetLook.h"

#include <cmath>

namespace
{
constexpr float kStraight = 0.001f;
constexpr float kLinearCaption = 0.02f;
constexpr float kEnergyShown = 0.005f;
constexpr float kCurveEpsilon = 0.0001f;
constexpr float kCurveBase = 2.5f;
constexpr float kMinDragHeight = 40.0f;
constexpr int kMinSegments = 16;
constexpr float kCaptionFont = 11.0f;
constexpr float kCaptionStrip = 14.0f;

constexpr float kDecadesPerDrag = 3.0f;
constexpr float kDragPixels = 80.0f;
constexpr float kLabelFont = 11.0f;
const juce::Colour kField(0xff101010);
const juce::Colour kGrid(0xff262626);
const juce::Colour kGoldText(0xffe0b040);
const juce::Colour kLabelGround(0xff141414);
} // namespace

// The ends stay at 0 and 1 while the middle bends. For x = 0.5, e = 1 gives an exponent of 0.4 and
// about 0.76; e = -1 gives 2.5 and about 0.18.
float VelCurveDisplay::response(float x, float e)
{
    e = juce::jlimit(-1.0f, 1.0f, e);
    if (std::abs(e) < kStraight)
        return x;
    return std::pow(x, std::pow(kCurveBase, -e));
}

juce::String VelCurveDisplay::label() const
{
    const float e = curve + energy;
    const float c = e < -1.0f || e > 1.0f ? 1.0f : std::abs(e);
    juce::String text = c < kLinearCaption
                            ? juce::String("LINEAR")
                            : juce::String(e < 0.0f ? "SOFT " : "HARD ") + juce::String(juce::roundToInt(c * 100.0f));
    // Only the plus sign is added by hand, as a negative number brings its own minus.
    if (std::abs(energy) >= kEnergyShown)
        text << " (ENERGY " << (energy > 0.0f ? "+" : "") << juce::roundToInt(energy * 100.0f) << ")";
    return text;
}

void VelCurveDisplay::paint(juce::Graphics& g)
{
    const auto field = getLocalBounds().toFloat().reduced(2.0f);
    g.setColour(kField);
    g.fillRoundedRectangle(field, 4.0f);

    // The caption strip shrinks on a very low component, and the plot's bottom is held at or below
    // the field's top, so the plot rectangle is not turned upside down before the inset.
    const auto caption = getLocalBounds().toFloat().removeFromBottom(juce::jmin(kCaptionStrip, field.getHeight()));
    const auto plot = field.withBottom(juce::jmax(field.getY(), caption.getY())).reduced(3.0f);
    g.setColour(kGrid);
    for (float q : {0.25f, 0.5f, 0.75f})
    {
        g.drawHorizontalLine(juce::roundToInt(plot.getY() + q * plot.getHeight()), plot.getX(), plot.getRight());
        g.drawVerticalLine(juce::roundToInt(plot.getX() + q * plot.getWidth()), plot.getY(), plot.getBottom());
    }
    g.setColour(InstrEditStyle::kPanelLabel.withAlpha(0.3f));
    // The straight diagonal is the linear response, drawn as a reference for the bent line.
    g.drawLine(plot.getX(), plot.getBottom(), plot.getRight(), plot.getY(), 1.0f);

    // About one segment per pixel, with at least 16 so that a narrow display still shows a curve.
    const int segments = juce::jmax(static_cast<int>(field.getWidth()), kMinSegments);
    juce::Path line;
    for (int i = 0; i <= segments; ++i)
    {
        const float x = static_cast<float>(i) / static_cast<float>(segments);
        const juce::Point<float> p(plot.getX() + x * plot.getWidth(),
                                   plot.getBottom() - response(x, curve + energy) * plot.getHeight());
        if (i == 0)
            line.startNewSubPath(p);
        else
            line.lineTo(p);
    }
    g.setColour(InstrEditStyle::kValueBlue);
    g.strokePath(line, juce::PathStrokeType(2.0f));

    g.setColour(InstrEditStyle::kPanelLabel);
    Corvi::look::paintCaption(g, label(), caption.toNearestInt(), kCaptionFont, 1, false);
}

void VelCurveDisplay::mouseDown(const juce::MouseEvent& e)
{
    dragStartCurve = curve;
    dragStartY = e.position.y;
}

void VelCurveDisplay::mouseDrag(const juce::MouseEvent& e)
{
    // Dragging up by the component's height adds 1: at 100 pixels high, 25 pixels up adds 0.25.
    // The 40 pixel minimum keeps a low component from reacting too strongly.
    const float c = juce::jlimit(-1.0f, 1.0f,
                                 dragStartCurve + (dragStartY - e.position.y) /
                                                      juce::jmax(static_cast<float>(getHeight()), kMinDragHeight));
    // Skips the repaint and the hook when nothing changes, for example while the curve is held at
    // a limit. Small movements are not lost, because the next event is measured from the drag's
    // start again.
    if (std::abs(c - curve) < kCurveEpsilon)
        return;
    curve = c;
    repaint();
    if (onCurveChange)
        onCurveChange(curve);
}

void VelCurveDisplay::mouseDoubleClick(const juce::MouseEvent&)
{
    // An already flat curve reports nothing. Energy is left alone, so the drawn line may still be
    // bent after a reset.
    if (curve == 0.0f)
        return;
    curve = 0.0f;
    repaint();
    if (onCurveChange)
        onCurveChange(curve);
}

FreqLabel::FreqLabel(float startHz) : hz(startHz)
{
    // A double-click opens the editor, a single click does not, and losing focus keeps the typed
    // text.
    setEditable(false, true, false);
    setJustificationType(juce::Justification::centred);
    setFont(juce::Font(kLabelFont, juce::Font::bold));
    setColour(juce::Label::textColourId, kGoldText);
    setColour(juce::Label::backgroundColourId, kLabelGround);
    setText(formatHz(hz), juce::dontSendNotification);
}

// Values below 1000 are cut, not rounded: 999.9 shows as "999Hz". The text is therefore less exact
// than hz.
juce::String FreqLabel::formatHz(float f)
{
    if (f >= 1000.0f)
        return juce::String(f / 1000.0f, 1) + "k";
    return juce::String(static_cast<int>(f)) + "Hz";
}

// A "k" anywhere multiplies by 1000, and characters other than digits and dots are dropped, so
// "1,500 Hz" gives 1500. Text without digits gives 0, which textWasEdited() rejects as out of
// range.
float FreqLabel::parseHz(const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    const bool kilo = t.containsChar('k');
    const float number = t.retainCharacters("0123456789.").getFloatValue();
    return kilo ? number * 1000.0f : number;
}

void FreqLabel::setHzQuietly(float f)
{
    // The NaN test has to come first, because limiting would let NaN through.
    if (! std::isnan(f))
        hz = juce::jlimit(kMinHz, kMaxHz, f);
    setText(formatHz(hz), juce::dontSendNotification);
}

void FreqLabel::mouseDown(const juce::MouseEvent& e)
{
    dragStartY = e.position.y;
    dragStartHz = hz;
}

void FreqLabel::mouseDrag(const juce::MouseEvent& e)
{
    // The lower bound keeps the logarithm defined, since the constructor does not limit its start
    // value. From 1000 Hz, 20 pixels up add 0.75 decades and give about 5623 Hz.
    const float decades =
        std::log10(juce::jmax(dragStartHz, kMinHz)) + kDecadesPerDrag * (dragStartY - e.position.y) / kDragPixels;
    hz = std::pow(10.0f, juce::jlimit(std::log10(kMinHz), std::log10(kMaxHz), decades));
    setText(formatHz(hz), juce::dontSendNotification);
    if (onFrequencyChange)
        onFrequencyChange(hz);
}

// An entry out of range is dropped, not limited: "25k" leaves hz as it was. The text is rewritten
// either way to show the value in force, and the hook is called in both cases.
void FreqLabel::textWasEdited()
{
    const float typed = parseHz(getText());
    if (typed >= kMinHz && typed <= kMaxHz)
        hz = typed;
    setText(formatHz(hz), juce::dontSendNotification);
    if (onFrequencyChange)
        onFrequencyChange(hz);
}
