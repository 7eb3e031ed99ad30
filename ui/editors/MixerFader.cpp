/*
 * Turns drags, double-clicks and levels set from code into a whole position, and draws it as a
 * strip or an upright fader. Setting a level, dragging and resetting all pass through moveTo,
 * which keeps the position and its 0-1 form in step and asks for a repaint; the drag and
 * double-click handlers then report through a hook. Both layouts read the 0-1 form through
 * handleAlong, so they place the handle by one rule.
 */
#include "ui/editors/MixerFader.h"

#include "ui/widgets/InstrEditStyle.h"
#include "ui/widgets/WidgetLook.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
// Horizontal strip: caption box, 6 px gap, track, value box.
constexpr float kCaptionShare = 0.34f;
// The caption reaches this cap at a width of about 282 px and the value box its own at about 322
// px; any further width goes to the track.
constexpr float kCaptionMax = 96.0f;
constexpr float kValueShare = 0.18f;
constexpr float kValueMax = 58.0f;
constexpr float kCaptionGap = 6.0f;
// travel() takes this off the width where paintHorizontal takes kCaptionGap, so a drag's run is 6
// px shorter than the drawn track.
constexpr float kStripSlack = 12.0f;
constexpr int kStripMinWidth = 70;
// Below 14 px a strip is drawn compact, its texts and track limited to its
// height, so that the mixer's rows at the window's smallest size still show;
// below 8 px nothing is drawn.
constexpr int kStripFullHeight = 14;
constexpr int kStripMinHeight = 8;
constexpr float kCompactTextRoom = 1.0f;
constexpr float kCompactTrackRoom = 4.0f;
constexpr float kStripHandleShare = 0.42f;

// Upright fader: 20 px caption band, track from 26 px, 24 px below it.
constexpr int kUprightMinWidth = 24;
constexpr int kUprightMinHeight = 60;
constexpr float kUprightCaption = 20.0f;
constexpr float kUprightTrackTop = 26.0f;
// The 26 px above the track plus the 24 px below it; travel() and paintVertical both rely on the
// sum.
constexpr float kUprightMargins = 50.0f;
constexpr float kUprightNumber = 18.0f;
constexpr float kUprightHandleShare = 0.4f;

constexpr float kShortestTrack = 20.0f;
constexpr float kTrackThickness = 10.0f;
constexpr float kTickLength = 16.0f;
constexpr float kHandleMax = 12.0f;
constexpr float kHandleDot = 10.0f;
// A small handle's dot leaves a rim of its ring showing.
constexpr float kDotToRadius = 1.2f;
// Position 1 is 1/254, about 0.004, so just position 0 falls below this and shows no fill.
constexpr float kShownFill = 0.001f;
constexpr float kCaptionFont = 13.0f;
constexpr float kNumberFont = 12.0f;
// A long instrument name is squeezed down to this share of its width, then drawn smaller.
constexpr float kNarrowestCaption = 0.7f;

const juce::Colour kTrack{0xff0c0c0c};
const juce::Colour kTrackRim{0xff3a3a3a};
const juce::Colour kTick{0xffa0a0a0};
const juce::Colour kHandleFill{0xff202020};
const juce::Colour kHandleRim{0xffe0e0e0};

// The caption in the largest bold font of at most `height` that fits `box`.
void drawCaption(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, float height,
                 juce::Justification where)
{
    g.setFont(look::fittedFont(text, box, height, true, 1));
    g.drawFittedText(text, box, where, 1, kNarrowestCaption);
}

// Halves go to even in the default rounding mode: 63.5 gives 64, 190.5 gives 190. The cast comes
// before the clamp, so the value must already lie in int's range; both callers limit it first.
int nearestPosition(float value)
{
    return std::clamp(static_cast<int>(std::nearbyint(value)), 0, MixerFader::kTop);
}
} // namespace

MixerFader::MixerFader()
{
    setOpaque(false);
    // The painted result is kept as an image, so whoever changes a field that paint() reads, such
    // as `caption` or `vertical`, must also call repaint().
    setBufferedToImage(true);
}

int MixerFader::positionForLevel(float level)
{
    return nearestPosition(std::clamp(level, 0.0f, kMaxLevel) * kUnity);
}

void MixerFader::setLevel(float level)
{
    // std::clamp passes NaN through and converting NaN to int is undefined, so it stops here.
    // Infinite levels go on and end at 0 or 254.
    if (std::isnan(level))
        return;
    moveTo(positionForLevel(level));
}

void MixerFader::moveTo(int newPosition)
{
    if (newPosition == position)
        return;
    position = newPosition;
    // Dragging and painting work from this copy, so it must change together with `position`; 127
    // gives exactly 0.5.
    normalisedPosition = static_cast<float>(position) / kTop;
    repaint();
}

// Can be zero or negative at small sizes, which mouseDrag tests for. A strip 300 px wide gives 300
// - 96 - 54 - 12 = 138; an upright fader 304 px high gives 254, one position per pixel.
float MixerFader::travel() const
{
    const auto w = static_cast<float>(getWidth());
    if (vertical)
        return static_cast<float>(getHeight()) - kUprightMargins;
    return w - std::min(kCaptionMax, kCaptionShare * w) - std::min(kValueMax, kValueShare * w) - kStripSlack;
}

void MixerFader::mouseDown(const juce::MouseEvent& e)
{
    // A drag is measured from this press, not from the previous event, so the handle does not jump
    // to the pointer and rounding to whole positions does not add up.
    dragging = true;
    dragStartCoordinate = vertical ? e.y : e.x;
    dragStartValue = normalisedPosition;
    setMouseCursor(vertical ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::LeftRightResizeCursor);
}

void MixerFader::mouseDrag(const juce::MouseEvent& e)
{
    const float run = travel();
    if (run < 1.0f)
        return;
    // y grows downwards, so the upright fader subtracts the other way round. With a run of 254,
    // moving 10 px up from 127 gives 0.5 + 10/254, which is position 137.
    const float delta = vertical ? static_cast<float>(dragStartCoordinate - e.y) / run
                                 : static_cast<float>(e.x - dragStartCoordinate) / run;
    moveTo(nearestPosition(std::clamp(dragStartValue + delta, 0.0f, 1.0f) * kTop));
    if (onChange)
        onChange(getLevel());
}

void MixerFader::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void MixerFader::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (onDoubleClick && ! e.mods.isRightButtonDown())
    {
        onDoubleClick();
        return;
    }
    moveTo(kUnity);
    // Reported even when the fader already stood at unity, as moveTo does not say whether it
    // moved.
    if (onChange)
        onChange(1.0f);
}

void MixerFader::paint(juce::Graphics& g)
{
    if (vertical)
        paintVertical(g);
    else
        paintHorizontal(g);
}

float MixerFader::handleAlong(float start, float length, float radius) const
{
    // Half the length caps the inset, so on a track shorter than the handle the centre rests
    // mid-track. Start 100, length 124 and radius 12 give 112, 162 and 212 at positions 0, 127 and
    // 254.
    const float inset = std::min(radius, length * 0.5f);
    return start + inset + normalisedPosition * (length - 2.0f * inset);
}

void MixerFader::paintHandle(juce::Graphics& g, juce::Point<float> centre, float radius)
{
    const auto ring = juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(centre);
    g.setColour(kHandleFill);
    g.fillEllipse(ring);
    g.setColour(kHandleRim);
    // Half a pixel in, so that the 1 px rim stays inside the ring's bounds.
    g.drawEllipse(ring.reduced(0.5f), 1.0f);
    g.setColour(InstrEditStyle::kValueBlue);
    const float dot = std::min(kHandleDot, kDotToRadius * radius);
    g.fillEllipse(juce::Rectangle<float>(dot, dot).withCentre(centre));
}

void MixerFader::paintHorizontal(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float captionWidth = std::min(kCaptionMax, kCaptionShare * w);
    const float valueWidth = std::min(kValueMax, kValueShare * w);
    const float trackLength = w - captionWidth - kCaptionGap - valueWidth;
    if (getWidth() < kStripMinWidth || getHeight() < kStripMinHeight || trackLength < kShortestTrack)
        return;

    // At 8 px high the texts are 7 px and the track 4 px thick; at 13 px they are 12 px and 9 px.
    const bool compact = getHeight() < kStripFullHeight;
    const float captionFont = compact ? h - kCompactTextRoom : kCaptionFont;
    const float numberFont = compact ? std::min(kNumberFont, h - kCompactTextRoom) : kNumberFont;
    const float thickness = compact ? h - kCompactTrackRoom : kTrackThickness;

    g.setColour(InstrEditStyle::kPanelLabel);
    drawCaption(g, caption, juce::Rectangle<float>(0.0f, 0.0f, captionWidth, h).toNearestInt(), captionFont,
                juce::Justification::centredLeft);
    g.setFont(juce::Font(numberFont, juce::Font::bold));
    g.setColour(InstrEditStyle::kValueBlue);
    g.drawText(juce::String(position), juce::Rectangle<float>(w - valueWidth, 0.0f, valueWidth, h),
               juce::Justification::centred, false);

    const float x0 = captionWidth + kCaptionGap;
    const auto track = juce::Rectangle<float>(x0, (h - thickness) * 0.5f, trackLength, thickness);
    g.setColour(kTrack);
    g.fillRoundedRectangle(track, thickness * 0.5f);
    g.setColour(kTrackRim);
    g.drawRoundedRectangle(track.reduced(0.5f), thickness * 0.5f, 1.0f);
    const float radius = std::min(kHandleMax, kStripHandleShare * h);
    const float handleX = handleAlong(x0, trackLength, radius);
    // The handle's centre is inset from the track's start, so a fill drawn at position 0 would
    // show as a stub.
    if (normalisedPosition > kShownFill)
    {
        g.setColour(InstrEditStyle::kAccent);
        g.fillRoundedRectangle(track.withWidth(handleX - x0), thickness * 0.5f);
    }
    g.setColour(kTick);
    // Marks unity: handleAlong puts 127 in the track's middle whatever the radius. The handle is
    // painted later and covers the tick there.
    g.fillRect(juce::Rectangle<float>(1.0f, std::min(kTickLength, h)).withCentre(track.getCentre()));
    paintHandle(g, {handleX, h * 0.5f}, radius);
}

void MixerFader::paintVertical(juce::Graphics& g)
{
    if (getWidth() < kUprightMinWidth || getHeight() < kUprightMinHeight)
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setColour(InstrEditStyle::kPanelLabel);
    drawCaption(g, caption, juce::Rectangle<float>(0.0f, 0.0f, w, kUprightCaption).toNearestInt(), kCaptionFont,
                juce::Justification::centred);
    const float trackLength = h - kUprightMargins;
    // From 60 to 69 px of height the caption stands alone; the track needs 70.
    if (trackLength < kShortestTrack)
        return;

    const auto track =
        juce::Rectangle<float>((w - kTrackThickness) * 0.5f, kUprightTrackTop, kTrackThickness, trackLength);
    g.setColour(kTrack);
    g.fillRoundedRectangle(track, kTrackThickness * 0.5f);
    g.setColour(kTrackRim);
    g.drawRoundedRectangle(track.reduced(0.5f), kTrackThickness * 0.5f, 1.0f);
    const float radius = std::min(kHandleMax, kUprightHandleShare * w);
    // Measured up from the track's bottom, so that position 0 lies at the foot.
    const float handleY = track.getBottom() - handleAlong(0.0f, trackLength, radius);
    if (normalisedPosition > kShownFill)
    {
        g.setColour(InstrEditStyle::kAccent);
        // withTop keeps the bottom edge, so the fill runs from the foot up to the handle's centre.
        g.fillRoundedRectangle(track.withTop(handleY), kTrackThickness * 0.5f);
    }
    g.setColour(kTick);
    g.fillRect(juce::Rectangle<float>(kTickLength, 1.0f).withCentre(track.getCentre()));
    paintHandle(g, {w * 0.5f, handleY}, radius);

    g.setColour(InstrEditStyle::kValueBlue);
    g.setFont(juce::Font(kNumberFont, juce::Font::bold));
    g.drawText(juce::String(position), juce::Rectangle<float>(0.0f, h - kUprightNumber, w, kUprightNumber),
               juce::Justification::centred, false);
}
} // namespace Corvi
