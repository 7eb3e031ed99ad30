#pragma once

#include "ui/widgets/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// A keyboard strip over MIDI notes 24 to 96 that auditions one note at a
// time and lights the notes its channel actually sounds (polled at 30 Hz
// while the strip shows).
//
// A held note is released through `onNoteOff` on mouse up, on leaving the
// strip, when the strip stops showing (hidden, removed, or its window hidden)
// and on destruction. An owner whose hooks forward to objects that die before
// the strip (a window's own hooks, say) destroys its content first.
// Message thread only.
class PianoStrip : public juce::Component, public juce::Timer
{
public:
    // 128 notes, note n in bit n mod 32 of word n / 32.
    using NoteSet = std::array<uint32_t, 4>;

    struct Key
    {
        int note;
        float x, y, width, height;
    };

    static constexpr int kLowestNote = 24;
    static constexpr int kHighestNote = 96;
    static constexpr int kWhiteKeyCount = 43;
    static constexpr int kVelocity = 100;
    static constexpr int kPollHz = 30;

    PianoStrip();
    ~PianoStrip() override;

    std::function<void(int note, int velocity)> onNoteOn;
    std::function<void(int note)> onNoteOff;
    std::function<void(NoteSet&)> getSoundingNotes;

    static bool contains(const NoteSet& set, int note);
    static void add(NoteSet& set, int note);

    const std::vector<Key>& whiteKeys() const { return whites; }
    const std::vector<Key>& blackKeys() const { return blacks; }
    int heldNote() const { return held; }
    bool isLit(int note) const;

    void resized() override;
    void rebuildKeys();
    void playAt(juce::Point<float> point);
    void timerCallback() override;
    // True while it looks for what sounds, which it does while it shows.
    bool polls() const { return polling.isTicking(); }
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

private:
    std::vector<Key> whites;
    std::vector<Key> blacks;
    std::array<int, 128> light{};
    int held = -1;

    int noteAt(juce::Point<float> point) const;
    void releaseHeld();
    void paintKey(juce::Graphics& g, const Key& key, bool black);
    void showingChanged(bool showing);

    Corvi::WhileShowing polling{*this, *this, kPollHz, Corvi::WhileShowing::stoppedWhileHidden,
                                [this](bool now) { showingChanged(now); }};
};
