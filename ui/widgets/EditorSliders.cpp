/*
 * Draws two kinds of slider and turns mouse drags into values: GoldSlider holds one value, and
 * BandFilterSlider holds a low and a high handle on one vertical track. Painting and dragging
 * derive their travel from the same margins, so a handle follows the pointer at normal sizes.
 * GoldSlider passes values from drags, resets and setValueQuietly() through constrain(), while the
 * band slider keeps low at or below high. Drags and resets repaint and then call the change hook;
 * setValueQuietly() only repaints.
 */
#include "ui/widgets/EditorSliders.h"

#include "ui/widgets/InstrEditStyle.h"
#include "ui/widgets/WidgetLook.h"

#include <cmath>

namespace
{
const juce::Colour kTrack(0xff2a2a2a);
const juce::Colour kGold(0xffe0b040);
const juce::Colour kGoldRim(0xff8a6a20);
const juce::Colour kCap(0xfff6e6b8);
const juce::Colour kLowHandle(0xff2f78e6);
const juce::Colour kHighHandle(0xffe24b4a);

constexpr float kTrackThickness = 10.0f;
constexpr float kKnobDiameter = 40.0f;
constexpr float kCapDiameter = 14.0f;
constexpr int kHorizontalTrackX = 22;
constexpr int kHorizontalTrackY = 37;
// This is 22 pixels at either end, so the knob's radius of 20 stays inside the component at both
// extremes.
constexpr int kHorizontalMargins = 44;
// At the maximum the knob's centre is here and its top at 22, just below the value strip, which
// ends at 20.
constexpr int kVerticalTrackTop = 42;
constexpr int kVerticalTrackBottomGap = 46;
// The 42 pixels above the track plus 46 below it. At the minimum the knob ends 26 pixels above the
// bottom edge, clear of the 24 pixel caption.
constexpr int kVerticalMargins = 88;
constexpr int kMinTrack = 8;
constexpr float kValueStripY = 2.0f;
constexpr float kValueStripHeight = 18.0f;
constexpr float kValueFont = 14.0f;
constexpr float kLabelStripHeight = 24.0f;
constexpr float kLabelFont = 16.0f;
// A horizontal slider lower than this cannot hold the knob between its value
// and its caption: it draws a smaller knob and caption instead, on a track
// centred between them (the mouse rules are the same).
constexpr int kHorizontalFullHeight = 80;
constexpr float kCompactLabelStrip = 16.0f;
constexpr float kCompactLabelFont = 13.0f;
constexpr float kCompactKnobMin = 10.0f;

constexpr float kBandTopY = 15.0f;
// A handle at the bottom is centred here and reaches 11 pixels lower, which leaves 4 pixels above
// the 24 pixel caption.
constexpr float kBandBottomGap = 39.0f;
constexpr float kHandleMaxWidth = 54.0f;
constexpr float kHandleHeight = 22.0f;
constexpr float kHandleFont = 13.0f;
constexpr float kSameValue = 0.0001f;

float roundHalfAway(float v)
{
    return std::round(v);
}

void paintKnob(juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    // The cap keeps its share of the knob: 14 of 40 pixels at full size, 3.5 of 10 at the
    // smallest.
    const float cap = diameter * kCapDiameter / kKnobDiameter;
    g.setColour(kGold);
    g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(centre));
    g.setColour(kGoldRim);
    g.drawEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(centre).reduced(0.5f), 1.0f);
    g.setColour(kCap);
    g.fillEllipse(juce::Rectangle<float>(cap, cap).withCentre(centre));
}

// Captions shrink to fit their strip but keep their proportions.
void paintBottomLabel(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> bounds, float strip,
                      float fontHeight)
{
    g.setColour(InstrEditStyle::kPanelLabel);
    Corvi::look::paintCaption(g, text, bounds.removeFromBottom(strip).toNearestInt(), fontHeight, 1, true, false);
}
} // namespace

// The start value is also the reset value. It is stored unconstrained, because the owner may set
// range and step after construction; the next drag, reset or quiet set applies them.
GoldSlider::GoldSlider(const juce::String& labelText, const juce::String& unit, juce::Rectangle<int> bounds,
                       float startValue)
    : label(labelText), suffix(unit), value(startValue), defaultValue(startValue)
{
    setBounds(bounds);
}

// The order of the tests matters: a whole-number step without a unit wins over valueToText, which
// in turn wins over the unit formats.
juce::String GoldSlider::formatVal() const
{
    if (step >= 1.0f && suffix.isEmpty())
        return juce::String(static_cast<int>(roundHalfAway(value)));
    if (valueToText)
        return valueToText(value);
    // Seconds below 1 are shown in milliseconds: 0.25 gives "250ms" and 1.5 gives "1.5s".
    if (suffix == "s")
        return value < 1.0f ? juce::String(static_cast<int>(value * 1000.0f)) + "ms" : juce::String(value, 1) + "s";
    if (suffix == "ms")
        return juce::String(static_cast<int>(value)) + "ms";
    if (suffix == "Hz")
        return juce::String(value, 2) + "Hz";
    if (suffix == "dB" || suffix == "st")
        return juce::String(value, 1) + suffix;
    if (suffix == "BPM")
        return juce::String(static_cast<int>(value)) + " BPM";
    return juce::String(value, 2) + suffix;
}

float GoldSlider::constrain(float v) const
{
    // A maximum below the minimum collapses the range to the minimum, so the limits passed on are
    // always in order.
    v = juce::jlimit(minValue, juce::jmax(minValue, maxValue), v);
    if (step <= 0.0f)
        return v;
    // Steps count from minValue, not from zero. Rounding can overshoot, hence the second limit:
    // with a range of 0 to 10 and a step of 4, 10 rounds to 12 and comes back to 10.
    v = minValue + roundHalfAway((v - minValue) / step) * step;
    return juce::jlimit(minValue, juce::jmax(minValue, maxValue), v);
}

// Sets the value from code without calling onValueChange. NaN selects the default. The result
// tells whether the constrained value differs from the old one, so with a range from 0 and a step
// of 1, setting 3.2 on a slider at 3 returns false.
bool GoldSlider::setValueQuietly(float v)
{
    const float shown = constrain(std::isnan(v) ? defaultValue : v);
    if (shown == value)
        return false;
    value = shown;
    repaint();
    return true;
}

float GoldSlider::proportion() const
{
    // An empty or reversed range puts the knob at the start and avoids a division by zero. Written
    // as a negation, the test also catches NaN limits.
    if (! (minValue < maxValue))
        return 0.0f;
    return juce::jlimit(0.0f, 1.0f, (value - minValue) / (maxValue - minValue));
}

void GoldSlider::paint(juce::Graphics& g)
{
    if (horizontal)
        paintHorizontal(g);
    else
        paintVertical(g);
}

void GoldSlider::paintHorizontal(juce::Graphics& g)
{
    if (getWidth() < kMinTrack || getHeight() < 4)
        return;
    const float len = static_cast<float>(juce::jmax(getWidth() - kHorizontalMargins, kMinTrack));
    const bool compact = getHeight() < kHorizontalFullHeight;
    const float labelStrip = compact ? kCompactLabelStrip : kLabelStripHeight;
    float knob = kKnobDiameter;
    float thickness = kTrackThickness;
    float trackY = kHorizontalTrackY;
    if (compact)
    {
        // Fits the knob between the value strip and the caption. At a height of 60 the room is 60
        // - 16 - 20 = 24, so the knob is 24, the track 10 thick with its top at 27, and both are
        // centred on 32. The knob does not go below 10 even if the room does.
        const float top = kValueStripY + kValueStripHeight;
        const float room = static_cast<float>(getHeight()) - labelStrip - top;
        knob = juce::jlimit(kCompactKnobMin, kKnobDiameter, room);
        thickness = juce::jmin(kTrackThickness, knob / 2);
        trackY = top + room / 2 - thickness / 2;
    }
    const juce::Rectangle<float> track(kHorizontalTrackX, trackY, len, thickness);
    const float knobX = track.getX() + proportion() * len;
    g.setColour(kTrack);
    g.fillRoundedRectangle(track, thickness / 2);
    g.setColour(kGold.withAlpha(0.8f));
    // The gold part ends at the knob's centre, and the knob is painted afterwards to cover that
    // edge.
    g.fillRoundedRectangle(track.withRight(knobX), thickness / 2);
    paintKnob(g, {knobX, track.getCentreY()}, knob);
    paintTexts(g, labelStrip, compact ? kCompactLabelFont : kLabelFont);
}

void GoldSlider::paintVertical(juce::Graphics& g)
{
    if (getWidth() < 4 || getHeight() < kMinTrack)
        return;
    const float len = static_cast<float>(juce::jmax(getHeight() - kVerticalMargins, kMinTrack));
    const juce::Rectangle<float> track(getWidth() / 2.0f - kTrackThickness / 2, kVerticalTrackTop, kTrackThickness,
                                       len);
    // Screen y grows downwards, so the value is measured up from the track's bottom. At a height
    // of 188 the track runs from 42 to 142, and a proportion of 0.25 puts the knob at 117.
    const float knobY = track.getBottom() - proportion() * len;
    g.setColour(kTrack);
    g.fillRoundedRectangle(track, kTrackThickness / 2);
    g.setColour(kGold.withAlpha(0.8f));
    g.fillRoundedRectangle(track.withTop(knobY), kTrackThickness / 2);
    paintKnob(g, {track.getCentreX(), knobY}, kKnobDiameter);
    paintTexts(g, kLabelStripHeight, kLabelFont);
}

void GoldSlider::paintTexts(juce::Graphics& g, float labelStrip, float labelFont)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(InstrEditStyle::kValueBlue);
    Corvi::look::paintCaption(g, formatVal(),
                              juce::Rectangle<float>(0, kValueStripY, b.getWidth(), kValueStripHeight).toNearestInt(),
                              kValueFont, 1, false);
    paintBottomLabel(g, label, b, labelStrip, labelFont);
}

void GoldSlider::mouseDown(const juce::MouseEvent& e)
{
    // mouseDrag() measures from this position and value, so pressing the button alone does not
    // move the knob to the pointer.
    dragStart = e.getPosition();
    dragStartValue = value;
    setMouseCursor(horizontal ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor);
}

void GoldSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    // The travel comes from the size minus the margins. Without any room the drag is ignored,
    // which also avoids dividing by zero.
    const int span = horizontal ? getWidth() - kHorizontalMargins : getHeight() - kVerticalMargins;
    if (span <= 0)
        return;
    // Right and up both count as positive. With a span of 200 and a range of 0 to 200, 30 pixels
    // add 30 to the start value.
    const int d = horizontal ? e.x - dragStart.x : dragStart.y - e.y;
    value = constrain(dragStartValue + (maxValue - minValue) * static_cast<float>(d) / static_cast<float>(span));
    repaint();
    // Called on every drag event, even if snapping leaves the value unchanged.
    if (onValueChange)
        onValueChange(value);
}

void GoldSlider::mouseUp(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

// A left double-click belongs to the owner's onDoubleClick hook; a right one resets the slider.
// This is why mouseDrag() ignores the right button.
void GoldSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
    {
        if (onDoubleClick)
            onDoubleClick();
        return;
    }
    // Constrained again because the default was stored before the range and step were necessarily
    // set.
    value = constrain(defaultValue);
    repaint();
    if (onValueChange)
        onValueChange(value);
}

BandFilterSlider::BandFilterSlider(const juce::String& labelText) : label(labelText) {}

// Maps 0..1 logarithmically onto 20 Hz to 20 kHz: 0.5 gives "632hz" and 0.75 gives "3.6khz". From
// 10 kHz upwards the decimal is dropped.
juce::String BandFilterSlider::freqText(float normalised)
{
    const float f = 20.0f * std::pow(1000.0f, juce::jlimit(0.0f, 1.0f, normalised));
    if (f < 1000.0f)
        return juce::String(juce::roundToInt(f)) + "hz";
    const float k = f / 1000.0f;
    return (k < 10.0f ? juce::String(k, 1) : juce::String(juce::roundToInt(k))) + "khz";
}

// Gives the centre of a handle for a normalised value. At a height of 154 the bottom is 115 and
// the travel 100, so 0.25 lies at y = 90. The minimum travel keeps the scale from vanishing or
// reversing on a low component.
float BandFilterSlider::handleY(float n) const
{
    const float bottom = getHeight() - kBandBottomGap;
    const float travel = juce::jmax(bottom - kBandTopY, static_cast<float>(kMinTrack));
    return bottom - n * travel;
}

void BandFilterSlider::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    if (getWidth() < kMinTrack || getHeight() < kLabelStripHeight)
        return;
    const float trackX = w / 2 - kTrackThickness / 2;
    const float yLow = handleY(low);
    const float yHigh = handleY(high);
    g.setColour(kTrack);
    g.fillRoundedRectangle(trackX, handleY(1.0f), kTrackThickness, handleY(0.0f) - handleY(1.0f), kTrackThickness / 2);
    g.setColour(InstrEditStyle::kValueBlue.withAlpha(0.55f));
    // The height cannot be negative, because low never exceeds high. The low handle is drawn after
    // the high one and so lies on top where they overlap.
    g.fillRect(trackX, yHigh, kTrackThickness, yLow - yHigh);
    drawHandle(g, w / 2, yHigh, kHighHandle, kHighHandle.brighter(0.4f), freqText(high));
    drawHandle(g, w / 2, yLow, kLowHandle, kLowHandle.brighter(0.4f), freqText(low));
    paintBottomLabel(g, label, getLocalBounds().toFloat(), kLabelStripHeight, kLabelFont);
}

void BandFilterSlider::drawHandle(juce::Graphics& g, float x, float y, juce::Colour fill, juce::Colour outline,
                                  const juce::String& text)
{
    const float hw = juce::jmin(getWidth() - 6.0f, kHandleMaxWidth);
    const auto box = juce::Rectangle<float>(hw, kHandleHeight).withCentre({x, y});
    g.setColour(fill);
    g.fillRoundedRectangle(box, 5.0f);
    g.setColour(outline);
    g.drawRoundedRectangle(box.reduced(0.5f), 5.0f, 1.0f);
    g.setColour(juce::Colours::white);
    Corvi::look::paintCaption(g, text, box.toNearestInt(), kHandleFont, 1);
}

void BandFilterSlider::mouseDown(const juce::MouseEvent& e)
{
    const float y = e.position.y;
    const float yLow = handleY(low);
    // When the handles coincide, distance cannot choose between them. A press at or below the
    // centre takes the low handle and one above takes the high handle, so the pair can be pulled
    // apart in that direction.
    if (std::abs(low - high) < kSameValue)
        dragging = y >= yLow ? lowHandle : highHandle;
    else
        dragging = std::abs(y - yLow) <= std::abs(y - handleY(high)) ? lowHandle : highHandle;
    dragStartY = y;
    dragStartValue = dragging == lowHandle ? low : high;
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

void BandFilterSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || dragging == noHandle)
        return;
    // This must equal the travel in handleY(), or the handle would drift away from the pointer.
    const float travel = juce::jmax(getHeight() - (kBandTopY + kBandBottomGap), static_cast<float>(kMinTrack));
    const float v = juce::jlimit(0.0f, 1.0f, dragStartValue + (dragStartY - e.position.y) / travel);
    // A handle stops at the other one and does not push it: with low = 0.2 and high = 0.5,
    // dragging low to 0.7 leaves it at 0.5.
    if (dragging == lowHandle)
        low = juce::jmin(v, high);
    else
        high = juce::jmax(v, low);
    repaint();
    if (onRangeChange)
        onRangeChange(low, high);
}

void BandFilterSlider::mouseUp(const juce::MouseEvent&)
{
    dragging = noHandle;
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

// Only a right double-click resets, and it opens the band to the full range, whatever the values
// were at the start.
void BandFilterSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;
    low = 0.0f;
    high = 1.0f;
    repaint();
    if (onRangeChange)
        onRangeChange(low, high);
}
