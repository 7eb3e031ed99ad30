#pragma once

// The main window's side of MIDI learn: which controls are learnable, the
// armed source of the MIDI link box, the assign popup in its call-out box,
// and the MIDI map commands of the link box's menu and the SETTINGS page.
// Message thread only.

#include "core/remote/RemoteMap.h"
#include "ui/sets/MidiMapCommands.h"
#include "ui/widgets/RemoteAssignHub.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

class MainComponent;

namespace Corvi
{
class MidiLearn
{
public:
    using Source = std::pair<RemoteMap::Kind, int>;
    static constexpr Source kNoSource{RemoteMap::none, RemoteMap::kNoNumber};

    explicit MidiLearn(MainComponent& window);
    // Closes an open assign popup.
    ~MidiLearn();

    // Binds the learn hub's and the link box's hooks, then makes the controls learnable.
    void bind();
    void attachRemoteControls();
    void openAssignPopup(RemoteId id, juce::Component& control, RemoteMap::Kind kind, int number);
    void setArmedMidiSource(RemoteMap::Kind kind, int number);
    void saveRemoteMap() const;
    juce::File midiMapsFolder() const;
    void promptSaveMidiMap();
    void promptLoadMidiMap();
    void promptUnlearnAllMidi();
    void showMidiMapMenu();

    // Controls of pages that other libraries install, registered by their
    // bindings before bind() runs: the mixer's, and the style levels' BOOST
    // slider of the set editor.
    std::function<void(RemoteAssignHub&)> attachMixerRemotes;
    juce::Component* styleLevelsBoost = nullptr;

    Source armedSource = kNoSource;
    // The call-out box of the open assign popup, if any.
    juce::Component::SafePointer<juce::CallOutBox> popupBox;

private:
    void disarm();

    MainComponent& window;
    MidiMapCommands commands;
};
} // namespace Corvi
