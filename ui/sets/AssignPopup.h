#pragma once

// The assign popup of MIDI learn: shows one remote action and its learned
// source, takes a new source at once, and lets the player choose how a button
// action reacts, clear the assignment or cancel back to what it was. Every
// change is reported through onChange so the map is written at once.
// Message thread only.

#include "core/remote/RemoteMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvi
{
class AssignPopup : public juce::Component
{
public:
    static constexpr int kWidth = 218;
    static constexpr int kHeight = 196;
    static constexpr int kNoId = kRemoteActionCount;

    AssignPopup();

    std::function<void()> onChange;
    std::function<void()> onClose;

    // Binds the popup to an action and, with a source, assigns it.
    void openFor(RemoteId id, RemoteMap::Kind sourceKind, int sourceNumber);
    void refresh();
    void applyMode(RemoteMap::Mode m);
    void clearAssignment();
    void cancel();

    void paint(juce::Graphics& g) override;
    void resized() override;

    int remoteId = kNoId;
    int oldKind = RemoteMap::none;
    int oldNumber = RemoteMap::kNoNumber;
    int oldMode = RemoteMap::toggle;

    juce::Label title, assignment, hint;
    juce::TextButton closeButton{"X"}, pushButton{"PUSH"}, toggleButton{"TOGGLE"}, knobButton{"KNOB"},
        clearButton{"CLEAR"}, cancelButton{"CANCEL"};

private:
    bool validId() const { return RemoteMap::isAction(remoteId); }
    void changed();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AssignPopup)
};
} // namespace Corvi
