#pragma once

#include "core/songs/VeskSongRecorder.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The two lamps of the song controls. Neither takes the mouse; the owner sets
// their state. Message thread only.

// Dark while idle, steady red while armed, blinking 450 ms on and 450 ms off
// while recording (lit first).
class SongRecordLED : public juce::Component, public juce::Timer
{
public:
    static constexpr int kBlinkMs = 450;

    SongRecordLED();

    // Changes the lamp only when `newState` differs from its own.
    void setState(int newState);
    void timerCallback() override;
    void paint(juce::Graphics& g) override;

    int state = VeskSongRecorder::idle;
    bool lit = true;
};

// A green triangle pointing right while `lit`.
class SongPlayLED : public juce::Component
{
public:
    SongPlayLED();

    // Repaints only when the flag changes.
    void setLit(bool on);
    void paint(juce::Graphics& g) override;

    bool lit = false;
};
