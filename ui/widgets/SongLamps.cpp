/*
 * Draws two small lamps, a disc that can blink and a triangle, each from state that its setter
 * stores. The setters ignore an unchanged value, so repeated calls neither restart the blink nor
 * repaint.
 */
#include "ui/widgets/SongLamps.h"

namespace
{
const juce::Colour kRecordRed{0xffe01414};
const juce::Colour kPlayGreen{0xff00cc00};
constexpr float kHighlightAlpha = 0.3f;
constexpr float kHighlightOffset = 0.08f; // of the diameter, left of and above the centre
} // namespace

SongRecordLED::SongRecordLED()
{
    setInterceptsMouseClicks(false, false);
}

void SongRecordLED::setState(int newState)
{
    if (newState == state)
        return;
    state = newState;
    // Each new state starts lit, so armed is steadily on even when the blink was stopped in its
    // dark half.
    lit = true;
    if (state == VeskSongRecorder::recording)
        startTimer(kBlinkMs);
    else
        stopTimer();
    repaint();
}

void SongRecordLED::timerCallback()
{
    lit = ! lit;
    repaint();
}

void SongRecordLED::paint(juce::Graphics& g)
{
    if (state == VeskSongRecorder::idle || ! lit)
        return;
    // One pixel less than the shorter side leaves room for the half-pixel shift: at 13 by 13 the
    // disc is 12 wide around (7, 7) and ends at the edge.
    const float d = std::max(0.0f, (float) std::min(getWidth() - 1, getHeight() - 1));
    const auto centre = getLocalBounds().toFloat().translated(0.5f, 0.5f).getCentre();
    g.setColour(kRecordRed);
    g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(centre));
    const float h = d / 2.0f;
    g.setColour(juce::Colours::white.withAlpha(kHighlightAlpha));
    g.fillEllipse(juce::Rectangle<float>(h, h).withCentre(
        centre - juce::Point<float>(kHighlightOffset * d, kHighlightOffset * d)));
}

SongPlayLED::SongPlayLED()
{
    setInterceptsMouseClicks(false, false);
}

void SongPlayLED::setLit(bool on)
{
    if (on == lit)
        return;
    lit = on;
    repaint();
}

void SongPlayLED::paint(juce::Graphics& g)
{
    if (! lit)
        return;
    const float w = (float) std::max(getWidth() - 1, 0);
    const float h = (float) std::max(getHeight() - 1, 0);
    juce::Path triangle;
    triangle.addTriangle(0.5f, 0.5f, 0.5f + w, 0.5f + h / 2.0f, 0.5f, 0.5f + h);
    g.setColour(kPlayGreen);
    g.fillPath(triangle);
}
