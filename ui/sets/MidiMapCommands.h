#pragma once

// The MIDI map file commands: saving the whole learn map to a ".veskmidi"
// file, loading one, and unlearning everything back to the factory map. The
// learn map file itself is written after each of them. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvi
{
class MidiMapCommands
{
public:
    static constexpr const char* kExtension = ".veskmidi";
    static constexpr const char* kFolder = "midi maps";

    struct Hooks
    {
        std::function<juce::File()> rootFolder;
        // Asks whether `file` may be replaced and answers through `reply`.
        std::function<void(const juce::File& file, std::function<void(bool)> reply)> confirmReplace;
    };

    explicit MidiMapCommands(Hooks hooks);

    // "midi maps" of the root folder, created when missing.
    juce::File midiMapsFolder() const;
    // Writes the learn map to its settings file.
    void saveRemoteMap() const;
    // A file from the save dialog: ".veskmidi" is added unless the name has
    // it, and when the added extension names an existing file the player is
    // asked first. `done` gets whether the file was written.
    void saveChosenMap(const juce::File& chosen, std::function<void(bool)> done);
    // A file from the open dialog: an existing file replaces the map, which is then stored.
    void loadChosenMap(const juce::File& chosen);
    // Every action unlearned, the factory control notes learned, the map stored.
    void unlearnAll();

private:
    bool writeMap(const juce::File& file) const;

    Hooks hooks;
};
} // namespace Corvi
