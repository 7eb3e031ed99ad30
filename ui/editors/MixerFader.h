#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvi
{
// One mixer fader: a horizontal strip (caption, track, position number) or
// an upright fader. Positions run 0 to 254 with unity at 127, so the level
// it reports is always position / 127: silence, unity, then up to twice the
// level. Setting a level from code calls no hook. Message thread only.
class MixerFader : public juce::Component
{
public:
    static constexpr int kUnity = 127;
    static constexpr int kTop = 254;
    static constexpr float kMaxLevel = 2.0f;

    MixerFader();

    // The new level after a drag step or a reset.
    std::function<void(float)> onChange;
    // When set, a double-click (not with the right button) calls only this;
    // otherwise a double-click resets the fader to unity.
    std::function<void()> onDoubleClick;
    bool vertical = false;
    juce::String caption;

    int getPosition() const { return position; }
    float getLevel() const { return static_cast<float>(position) / kUnity; }
    bool isDragging() const { return dragging; }

    // The position nearest to clamp(level, 0, 2) x 127, halves to even; a
    // level that is not a number leaves the fader as it is.
    static int positionForLevel(float level);
    void setLevel(float level);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    // The pixels a drag runs over from 0 to 254 at the present size.
    float travel() const;

private:
    void moveTo(int newPosition);
    void paintHorizontal(juce::Graphics& g);
    void paintVertical(juce::Graphics& g);
    void paintHandle(juce::Graphics& g, juce::Point<float> centre, float radius);
    // Where the handle's centre sits along a track: it stays inside the
    // track's ends, so at 0 and 254 it covers neither caption nor number.
    float handleAlong(float start, float length, float radius) const;

    int position = kUnity;
    float normalisedPosition = 0.5f;
    float dragStartValue = 0.5f;
    int dragStartCoordinate = 0;
    bool dragging = false;
};
} // namespace Corvi
