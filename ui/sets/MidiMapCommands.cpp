/*
 * Moves the one shared RemoteMap between memory, its settings file and map files the player picks.
 * The choosers hand their result to saveChosenMap or loadChosenMap, and whatever replaces the map
 * in memory ends in saveRemoteMap, so the settings file follows it.
 */
#include "ui/sets/MidiMapCommands.h"

#include "core/remote/RemoteMap.h"

namespace Corvi
{
MidiMapCommands::MidiMapCommands(Hooks h) : hooks(std::move(h)) {}

juce::File MidiMapCommands::midiMapsFolder() const
{
    // A missing hook counts as no root folder. The early return then keeps createDirectory from
    // running on a path built from an empty root.
    const juce::File root = hooks.rootFolder ? hooks.rootFolder() : juce::File();
    if (root == juce::File())
        return {};
    const juce::File folder = root.getChildFile(kFolder);
    folder.createDirectory();
    return folder;
}

void MidiMapCommands::saveRemoteMap() const
{
    RemoteMap::get().save(RemoteMap::settingsFile());
}

void MidiMapCommands::saveChosenMap(const juce::File& chosen)
{
    dialogs::saveWithExtension(chosen, kExtension, hooks.confirmReplace,
                               [](const juce::File& file)
                               {
                                   RemoteMap::get().save(file);
                                   return file.existsAsFile();
                               },
                               {});
}

void MidiMapCommands::loadChosenMap(const juce::File& chosen)
{
    // A cancelled dialog gives an empty file, which fails this test as a vanished file does, and
    // the current map stays.
    if (! chosen.existsAsFile())
        return;
    RemoteMap::get().load(chosen);
    saveRemoteMap();
}

void MidiMapCommands::unlearnAll()
{
    auto& map = RemoteMap::get();
    // The reset has to come before the seeding, or it would wipe the factory notes just learned.
    map.reset();
    map.seedFactoryDefaults();
    saveRemoteMap();
}

// The dialogs start in "midi maps"; without a root folder, in the documents folder.
juce::File MidiMapCommands::chooserFolder() const
{
    const juce::File folder = midiMapsFolder();
    return folder == juce::File() ? juce::File::getSpecialLocation(juce::File::userDocumentsDirectory) : folder;
}

void MidiMapCommands::openSaveChooser(juce::Component* owner)
{
    const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                      juce::FileBrowserComponent::warnAboutOverwriting;
    // The suggested name is joined to the start folder, so the dialog opens there with the name
    // filled in.
    midiMapChooser.open(owner, {"Save MIDI map", chooserFolder().getChildFile(kInitialName), kPattern, flags},
                        [this](const juce::File& chosen) { saveChosenMap(chosen); });
}

void MidiMapCommands::openLoadChooser(juce::Component* owner)
{
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    midiMapChooser.open(owner, {"Load MIDI map", chooserFolder(), kPattern, flags},
                        [this](const juce::File& chosen) { loadChosenMap(chosen); });
}
} // namespace Corvi
