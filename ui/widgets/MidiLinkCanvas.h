#pragma once

#include "core/remote/RemoteMap.h"
#include "ui/widgets/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace Corvi
{
// The MIDI link box: shows the last note or controller that reached the
// processor. A click arms that source for MIDI learn, a drag carries it onto
// a learnable control, a right click opens the MIDI map menu. It polls the
// processor's last-input word 25 times a second while it shows. Message
// thread only.
class MidiLinkCanvas : public juce::Component, public juce::Timer
{
public:
    static constexpr int kPollHz = 25;
    static constexpr int kDragDistance = 6;

    MidiLinkCanvas();

    // The processor's last-input word: bits 0-6 value, 7-13 number, 14 note-on,
    // 15 controller, 16-31 a running count.
    std::function<int32_t()> getLastInput;
    // Arm (kind, number), or disarm with (none, -1).
    std::function<void(RemoteMap::Kind, int)> onArmChanged;
    std::function<void()> onMenu;

    int shownKind = RemoteMap::none;
    int shownNumber = RemoteMap::kNoNumber;
    int32_t lastWord = 0;
    bool gestureTaken = false; // the present gesture became a menu click or a drag
    bool armed = false;

    static int kindOf(int32_t word) { return (word >> 14) & 3; }
    static int numberOf(int32_t word) { return (word >> 7) & 0x7f; }
    bool hasSource() const { return shownKind != RemoteMap::none && shownNumber >= 0; }
    // "PAD 60", "CC 7", or "--" without a source.
    juce::String sourceText() const;

    void timerCallback() override;
    // True while it looks for the last input, which it does while it shows.
    bool polls() const { return polling.isTicking(); }
    // True while the window's frames tick it, with no timer of its own.
    bool pollsOnFrames() const { return polling.onFrames(); }
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    WhileShowing polling{*this, *this, kPollHz};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MidiLinkCanvas)
};
} // namespace Corvi
