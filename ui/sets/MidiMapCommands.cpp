#include "ui/sets/MidiMapCommands.h"

#include "core/remote/RemoteMap.h"

namespace Corvi
{
MidiMapCommands::MidiMapCommands(Hooks h) : hooks(std::move(h)) {}

juce::File MidiMapCommands::midiMapsFolder() const
{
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

bool MidiMapCommands::writeMap(const juce::File& file) const
{
    RemoteMap::get().save(file);
    return file.existsAsFile();
}

void MidiMapCommands::saveChosenMap(const juce::File& chosen, std::function<void(bool)> done)
{
    if (chosen == juce::File())
        return;
    if (chosen.hasFileExtension(kExtension))
    {
        const bool ok = writeMap(chosen);
        if (done)
            done(ok);
        return;
    }
    // The dialog asked only about the name as typed.
    const juce::File target = chosen.getSiblingFile(chosen.getFileName() + kExtension);
    if (! target.exists())
    {
        const bool ok = writeMap(target);
        if (done)
            done(ok);
        return;
    }
    if (! hooks.confirmReplace)
        return;
    hooks.confirmReplace(target,
                         [this, target, done](bool replace)
                         {
                             if (! replace)
                                 return;
                             const bool ok = writeMap(target);
                             if (done)
                                 done(ok);
                         });
}

void MidiMapCommands::loadChosenMap(const juce::File& chosen)
{
    if (! chosen.existsAsFile())
        return;
    RemoteMap::get().load(chosen);
    saveRemoteMap();
}

void MidiMapCommands::unlearnAll()
{
    auto& map = RemoteMap::get();
    map.reset();
    map.seedFactoryDefaults();
    saveRemoteMap();
}
} // namespace Corvi
