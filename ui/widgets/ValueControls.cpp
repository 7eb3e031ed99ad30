/*
 * Turns vertical drags, clicks and double clicks into values and paints the controls from what
 * they hold. A press that may begin a drag stores its height and the current value; each drag
 * event works out a new value from those two, rounds and limits it, and hands it to change().
 * SelectorGroup keeps an index instead, but follows the same order: store, repaint, then hook.
 * Painting reads the public members afresh, so an owner that writes one directly must also ask for
 * a repaint.
 */
#include "ui/widgets/ValueControls.h"

#include "ui/widgets/WidgetLook.h"

using Corvi::look::roundHalfAway;

namespace
{
constexpr double kShiftFineFactor = 4.0;
// Below one pixel per unit, a drag skips values: one pixel is about 1.67 units. The fine rate,
// with Shift held, reaches every whole value.
constexpr double kEnergyPixelsPerUnit = 0.6;
constexpr double kEnergyFinePixelsPerUnit = 2.0;
constexpr double kSplitPixelsPerNote = 3.0;
constexpr double kSplitFinePixelsPerNote = 8.0;

// An upward triangle of base width s with its base on `baseY`, and a
// downward one below the gap, both centred on cx.
void paintUpDown(juce::Graphics& g, float cx, float cy, float halfGap, float s)
{
    juce::Path p;
    p.addTriangle(cx - s / 2, cy - halfGap, cx + s / 2, cy - halfGap, cx, cy - halfGap - s);
    p.addTriangle(cx - s / 2, cy + halfGap, cx + s / 2, cy + halfGap, cx, cy + halfGap + s);
    g.fillPath(p);
}

// Draws in the colour already set on `g`, on one line; `height` is only the upper limit, as the
// caption shrinks to fit.
void paintNumber(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height)
{
    Corvi::look::paintCaption(
        g, text, Corvi::look::pixelRect(area.getX(), area.getY(), area.getWidth(), area.getHeight()), height, 1);
}
} // namespace

namespace Corvi
{
DragValueControl::DragValueControl(double initialValue) : value(initialValue), dragStartValue(initialValue)
{
    // The paint methods fill only parts of the bounds, so the parent must be drawn behind them.
    setOpaque(false);
}

void DragValueControl::mouseDown(const juce::MouseEvent& e)
{
    dragStartY = e.y;
    dragStartValue = value;
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

void DragValueControl::mouseUp(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

double DragValueControl::dragged(const juce::MouseEvent& e, double pixelsPerUnit) const
{
    // Screen y grows downwards, so start minus current is positive for an upward drag: 30 pixels
    // up at 0.6 pixels per unit adds 50. Counting from the press rather than the last event keeps
    // rounding from building up.
    return dragStartValue + (dragStartY - e.y) / pixelsPerUnit;
}

void DragValueControl::change(double v)
{
    // Many drag events round to the same value; they stop here, so the hook hears only real
    // changes. It is called last and finds the new value already stored.
    if (v == value)
        return;
    value = v;
    repaint();
    if (onValueChange)
        onValueChange(v);
}
} // namespace Corvi

RectangleKnob::RectangleKnob(const juce::String& labelText, double minimumValue, double maximumValue, double startValue,
                             double stepSize)
    : Corvi::DragValueControl(startValue), label(labelText), minimum(minimumValue), maximum(maximumValue),
      defaultValue(startValue), step(stepSize)
{
    setRepaintsOnMouseActivity(true);
}

juce::String RectangleKnob::formatValue(double v, double stepSize, int decimalPlaces)
{
    if (decimalPlaces >= 0)
        return juce::String(v, decimalPlaces);
    // The cast drops any fraction, so a step such as 2.5 needs `decimals` set to show 7.5 rather
    // than 7.
    if (stepSize >= 1.0)
        return juce::String(static_cast<int>(v));
    return juce::String(v, 1);
}

double RectangleKnob::snapped(double v) const
{
    // The grid counts from zero, not from `minimum`, and the limit comes last, so an end of the
    // range may lie off the grid: with step 5 and minimum 3, 4 becomes 5 and 2 becomes 3. A step
    // of zero skips the division and is only limited.
    if (step > 0.0)
        v = roundHalfAway(v / step) * step;
    return juce::jlimit(minimum, maximum, v);
}

void RectangleKnob::mouseDown(const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    if (! stepperMode)
    {
        Corvi::DragValueControl::mouseDown(e);
        return;
    }
    // The middle third, which shows the number, does nothing: at height 90, y below 30 steps up
    // and y from 60 steps down.
    const double h = getHeight();
    if (e.y < h / 3.0)
        change(snapped(value + step));
    else if (e.y >= 2.0 * h / 3.0)
        change(snapped(value - step));
}

void RectangleKnob::mouseDrag(const juce::MouseEvent& e)
{
    if (! isEnabled() || stepperMode || step <= 0.0)
        return;
    const double p = e.mods.isShiftDown() ? pixelsPerStep * kShiftFineFactor : pixelsPerStep;
    // Distance counts in steps here, not units. With step 0.5 and 4 pixels per step, 10 pixels up
    // from 3.0 gives 4.25, which snaps to 4.5.
    change(snapped(dragStartValue + (dragStartY - e.y) / p * step));
}

void RectangleKnob::mouseDoubleClick(const juce::MouseEvent&)
{
    // Two quick clicks on a third also arrive as a double click, which must not reset the value
    // just stepped.
    if (stepperMode)
        return;
    change(snapped(defaultValue));
}

void RectangleKnob::paint(juce::Graphics& g)
{
    if (stepperMode)
        paintStepperMode(g);
    else
        paintDragMode(g);
}

void RectangleKnob::paintDragMode(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float s = juce::jmin(8.0f, 0.12f * b.getWidth());
    const float cy = b.getCentreY();
    g.setColour(accentColour);
    paintUpDown(g, b.getX() + 6 + s / 2, cy, 2.0f, s);
    paintUpDown(g, b.getRight() - 6 - s / 2, cy, 2.0f, s);

    auto numberArea = b;
    g.setColour(textColour);
    if (label.isNotEmpty())
    {
        // removeFromTop also cuts the band off `numberArea`: at height 60 the label gets 21 pixels
        // and the number the other 39. Without a label the number has the whole box.
        const auto band = numberArea.removeFromTop(0.35f * b.getHeight());
        Corvi::look::paintCaption(g, label,
                                  Corvi::look::pixelRect(band.getX(), band.getY(), band.getWidth(), band.getHeight()),
                                  juce::jmin(13.0f, 0.7f * band.getHeight()), 1, false);
    }
    paintNumber(g, formatValue(value, step, decimals), numberArea, juce::jmin(28.0f, 0.55f * numberArea.getHeight()));
}

void RectangleKnob::paintStepperMode(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    // The same thirds as in mouseDown, so that the marks lie where clicks count; change both
    // together.
    const float third = b.getHeight() / 3.0f;
    const float tw = juce::jmin(18.0f, 0.3f * b.getWidth());
    const float th = juce::jmin(11.0f, 0.45f * third);
    const float cx = b.getCentreX();
    const float upY = b.getY() + third / 2;
    const float downY = b.getBottom() - third / 2;

    juce::Path p;
    p.addTriangle(cx - tw / 2, upY + th / 2, cx + tw / 2, upY + th / 2, cx, upY - th / 2);
    p.addTriangle(cx - tw / 2, downY - th / 2, cx + tw / 2, downY - th / 2, cx, downY + th / 2);
    g.setColour(accentColour);
    g.fillPath(p);

    g.setColour(textColour);
    paintNumber(g, formatValue(value, step, decimals), {b.getX(), b.getY() + third, b.getWidth(), third},
                juce::jmin(26.0f, 0.85f * third));
}

EnergySlider::EnergySlider() : Corvi::DragValueControl(kCentre) {}

void EnergySlider::mouseDrag(const juce::MouseEvent& e)
{
    const double p = e.mods.isShiftDown() ? kEnergyFinePixelsPerUnit : kEnergyPixelsPerUnit;
    change(juce::jlimit(kMinimum, kMaximum, roundHalfAway(dragged(e, p))));
}

void EnergySlider::mouseDoubleClick(const juce::MouseEvent&)
{
    change(kCentre);
}

void EnergySlider::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float e = juce::jmax(b.getHeight() - 12.0f, 0.0f);
    // Too low for track and number, so nothing is drawn at all.
    if (e < 24.0f)
        return;
    const float nb = juce::jmin(18.0f, 0.2f * e);
    const float t0 = b.getY() + 11.5f;
    const float t1 = b.getY() + 6 + e - nb - 5.5f;
    const float len = juce::jmax(t1 - t0, 1.0f);
    const float mark = t0 + len / 2;
    // The value runs from `t1` at 0 up to `t0` at kMaximum. At height 200 the track goes from 11.5
    // to 170.5, so 150 lies at 51.25 and 100 at 91, on the mark. This relies on kMinimum being 0
    // and kCentre being half of kMaximum.
    const float ty = t1 - static_cast<float>(value) / static_cast<float>(kMaximum) * len;
    const float cx = b.getX() + 2 + juce::jmax(b.getWidth() - 4, 0.0f) / 2;
    const auto panelLabel = InstrEditStyle::kPanelLabel;

    g.setColour(Corvi::look::kAccent.withAlpha(0.22f));
    g.fillRoundedRectangle(cx - 2.5f, t0 - 1, 5, len + 2, 2.5f);
    g.setColour(panelLabel.withAlpha(0.55f));
    g.fillRect(cx - 7, mark - 0.5f, 14.0f, 1.0f);
    if (std::abs(value - kCentre) > 0.5)
    {
        g.setColour(Corvi::look::kAccent);
        // The fill joins mark and knob on either side; the smaller y is its top, which keeps the
        // height positive.
        g.fillRoundedRectangle(cx - 2.5f, juce::jmin(mark, ty), 5, std::abs(ty - mark), 2.5f);
    }
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.fillEllipse(cx - 10, ty - 10, 20, 20);
    g.setColour(juce::Colours::white);
    g.fillEllipse(cx - 9, ty - 9, 18, 18);

    g.setColour(panelLabel);
    paintNumber(g, juce::String(static_cast<int>(value)),
                {b.getX() + 2, b.getY() + 6 + e - nb, juce::jmax(b.getWidth() - 4, 0.0f), nb}, juce::jmin(15.0f, nb));
}

SplitKnob::SplitKnob() : Corvi::DragValueControl(kDefaultNote) {}

void SplitKnob::mouseDrag(const juce::MouseEvent& e)
{
    const double p = e.mods.isShiftDown() ? kSplitFinePixelsPerNote : kSplitPixelsPerNote;
    change(juce::jlimit(minimum, maximum, roundHalfAway(dragged(e, p))));
}

void SplitKnob::mouseDoubleClick(const juce::MouseEvent&)
{
    // The owner may have moved the range past the default: with a minimum of 64, a default of 60
    // gives 64.
    change(juce::jlimit(minimum, maximum, roundHalfAway(defaultValue)));
}

void SplitKnob::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float s = juce::jmin(6.0f, 0.25f * b.getHeight());
    const auto panelLabel = InstrEditStyle::kPanelLabel;
    g.setColour(panelLabel.withAlpha(0.85f));
    paintUpDown(g, b.getX() + 10 + s / 2, b.getCentreY(), 1.5f, s);

    const float tx = b.getX() + 12 + 1.5f * s;
    g.setColour(panelLabel);
    paintNumber(g, juce::String(static_cast<int>(value)),
                {tx, b.getY(), juce::jmax(b.getRight() - tx, 0.0f), b.getHeight()},
                juce::jmin(16.0f, 0.6f * b.getHeight()));
}

// The inner jmax keeps the upper limit from becoming -1 for an empty list, which leaves index 0.
// With three options, 7 becomes 2.
SelectorGroup::SelectorGroup(const juce::StringArray& optionTexts, int initialIndex)
    : options(optionTexts), selectedIndex(juce::jlimit(0, juce::jmax(0, optionTexts.size() - 1), initialIndex)),
      textColour(InstrEditStyle::kPanelLabel), highlightColour(Corvi::look::kAccent)
{
    setOpaque(false);
    setRepaintsOnMouseActivity(true);
}

void SelectorGroup::mouseDown(const juce::MouseEvent& e)
{
    const int count = options.size();
    if (count < 1 || getHeight() <= 0)
        return;
    const double rowHeight = static_cast<double>(getHeight()) / count;
    // The row height stays fractional so that rows share the height evenly: 100 pixels for three
    // options give 33.3 each, so y 66 picks row 1 and y 67 row 2.
    const int index = juce::jlimit(0, count - 1, static_cast<int>(e.y / rowHeight));
    if (index == selectedIndex)
        return;
    selectedIndex = index;
    repaint();
    if (onSelectionChanged)
        onSelectionChanged(index);
}

void SelectorGroup::paint(juce::Graphics& g)
{
    const int count = options.size();
    if (count < 1)
        return;
    const auto b = getLocalBounds().toFloat();
    const float r = juce::jmax(b.getHeight() - 3, 0.0f) / count;
    const float iw = juce::jmax(b.getWidth() - 6, 0.0f);
    const float ih = juce::jmax(r - 3, 0.0f);
    const float mx = 0.025f * iw;
    const float my = 0.025f * ih;

    for (int i = 0; i < count; ++i)
    {
        const float top = b.getY() + 3 + i * r;
        const bool selected = i == selectedIndex;
        if (selected)
        {
            g.setColour(highlightColour);
            g.fillRoundedRectangle(b.getX() + 3 + mx, top + 1.5f + my, juce::jmax(iw - 2 * mx, 0.0f),
                                   juce::jmax(ih - 2 * my, 0.0f), 8.0f);
        }
        if (i > 0)
            Corvi::look::paintTopHairline(g, {b.getX(), top, b.getWidth(), r});
        // Set after the highlight and the hairline, as both change the colour.
        g.setColour(selected ? selectedTextColour : textColour);
        // Centred in the row, fitted to the width of the highlight.
        paintNumber(g, options[i], {b.getX() + 3 + mx, top, juce::jmax(iw - 2 * mx, 0.0f), r},
                    juce::jmin(14.0f, 0.5f * r));
    }
}
