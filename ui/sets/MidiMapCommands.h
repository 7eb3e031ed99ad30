#pragma once

// The MIDI map file commands: saving the whole learn map to a ".veskmidi"
// file, loading one, and unlearning everything back to the factory map. The
// learn map file itself is written after each of them. Message thread only.

#include "ui/widgets/GuardedDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvi
{
class MidiMapCommands
{
public:
    static constexpr const char* kExtension = ".veskmidi";
    static constexpr const char* kPattern = "*.veskmidi";
    static constexpr const char* kFolder = "midi maps";
    static constexpr const char* kInitialName = "My Controller.veskmidi";

    struct Hooks
    {
        std::function<juce::File()> rootFolder;
        dialogs::ConfirmReplace confirmReplace;
    };

    explicit MidiMapCommands(Hooks hooks);

    // "midi maps" of the root folder, created when missing.
    juce::File midiMapsFolder() const;
    // Writes the learn map to its settings file.
    void saveRemoteMap() const;
    // A file from the save dialog, saved under ".veskmidi" (see
    // dialogs::saveWithExtension).
    void saveChosenMap(const juce::File& chosen);
    // A file from the open dialog: an existing file replaces the map, which is then stored.
    void loadChosenMap(const juce::File& chosen);
    // Every action unlearned, the factory control notes learned, the map stored.
    void unlearnAll();

    // The native dialogs, held in one chooser; a new one replaces the previous one.
    void openSaveChooser(juce::Component* owner);
    void openLoadChooser(juce::Component* owner);

private:
    juce::File chooserFolder() const;

    Hooks hooks;
    GuardedChooser midiMapChooser;
};
} // namespace Corvi
