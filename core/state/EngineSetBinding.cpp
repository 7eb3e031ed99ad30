/*
 * Carries out the set state's engine calls on one SamplePlayerEngine and keeps no values of its
 * own. Simple settings are read with load and written with exchange directly on the engine's
 * fields, while kit and SFZ loading, preset gains, preset folders and instrument names go through
 * the engine's own methods. GlobalState, KitUnityState and IgnorePcState reach the engine through
 * the SetStateEngine interface, so their code does not need the engine's type. Channel and pitch
 * class numbers are passed on unchecked, so the caller has to keep them in range.
 */
#include "core/state/EngineSetBinding.h"

#include "engine/SamplePlayerEngine.h"

namespace Corvi
{
namespace
{
size_t at(int channel)
{
    // The cast only changes the type and checks nothing: channel -1 would become the largest
    // size_t value, so a channel must be 0 or more before it gets here.
    return static_cast<size_t>(channel);
}
} // namespace

bool EngineSetBinding::isDrumChannel(int channel) const
{
    return engine.channels[at(channel)].drumKit.load();
}

void EngineSetBinding::setBypassChain(int channel, bool on)
{
    // The old value that exchange returns is dropped; the call serves as a plain store, as in the
    // other setters that write a field directly.
    engine.channels[at(channel)].bypassChain.exchange(on);
}

float EngineSetBinding::scaleTuneCents(int channel, int pitchClass) const
{
    return engine.channels[at(channel)].scaleTuneCents[static_cast<size_t>(pitchClass)].load();
}

void EngineSetBinding::setScaleTuneCents(int channel, int pitchClass, float cents)
{
    engine.channels[at(channel)].scaleTuneCents[static_cast<size_t>(pitchClass)].exchange(cents);
}

int EngineSetBinding::presetNumber(int channel) const
{
    return engine.channels[at(channel)].presetNumber.load();
}

int EngineSetBinding::channelDrumProgram(int channel) const
{
    return engine.channelDrumProgram[at(channel)].load();
}

float EngineSetBinding::channelFaderGain(int channel) const
{
    return engine.channelFaderGain[at(channel)].load();
}

float EngineSetBinding::channelBaseDb(int channel) const
{
    return engine.channelBaseDb[at(channel)].load();
}

void EngineSetBinding::setChannelBaseDb(int channel, float db)
{
    // Goes through the engine's method instead of writing the array that channelBaseDb reads, so
    // whatever the engine ties to a base level change stays in one place.
    engine.setChannelBaseDb(channel, db);
}

float EngineSetBinding::styleBusGain() const
{
    return engine.styleBusGain.load();
}

float EngineSetBinding::soloBusGain() const
{
    return engine.soloBusGain.load();
}

void EngineSetBinding::setStyleBaseUnityGain(float gain)
{
    engine.styleBaseUnityGain.exchange(gain);
}

float EngineSetBinding::channelPresetGainPct(int channel) const
{
    return engine.channelPresetGainPct[at(channel)].load();
}

float EngineSetBinding::channelPresetBaseDb(int channel) const
{
    return engine.channelPresetBaseDb[at(channel)].load();
}

void EngineSetBinding::setChannelPresetGain(int channel, float gainPct, float baseDb)
{
    engine.setPresetGain(channel, gainPct, baseDb);
}

StyleDucker& EngineSetBinding::ducker()
{
    return engine.ducker;
}

SectionSendFx& EngineSetBinding::styleSends()
{
    return engine.styleSends;
}

SectionSendFx& EngineSetBinding::soloSends()
{
    return engine.soloSends;
}

KitUnityMap EngineSetBinding::kitBaseUnity() const
{
    // Returned by value, so the caller can search or walk its map without holding on to the
    // engine's.
    return engine.getKitBaseUnity();
}

void EngineSetBinding::setKitBaseUnity(int kitProgram, float db)
{
    engine.setKitBaseUnityDb(kitProgram, db);
}

void EngineSetBinding::replaceKitBaseUnity(const KitUnityMap& map)
{
    engine.replaceKitBaseUnity(map);
}

juce::String EngineSetBinding::kitName(int channel) const
{
    return engine.channels[at(channel)].kitName;
}

bool EngineSetBinding::loadFullKitOnChannel(int channel, int msb, int lsb, int program)
{
    return engine.loadFullKitOnChannel(channel, msb, lsb, program);
}

bool EngineSetBinding::sfzActive(int channel) const
{
    return engine.sfzActive[at(channel)].load();
}

juce::String EngineSetBinding::sfzFile(int channel) const
{
    return engine.getSfzFile(channel);
}

bool EngineSetBinding::loadSfzOnChannel(int channel, const juce::File& sfz, juce::String& error, juce::String& name)
{
    return engine.loadSfzOnChannel(channel, sfz, error, name);
}

void EngineSetBinding::clearSfzOnChannel(int channel)
{
    engine.clearSfzOnChannel(channel);
}

std::optional<InstrumentPreset> EngineSetBinding::soloPreset(int number) const
{
    // An unknown number is an ordinary result here: find leaves the map as it is, where operator[]
    // would add an empty preset.
    const auto& presets = engine.getSoloPresets();
    const auto found = presets.find(number);
    if (found == presets.end())
        return std::nullopt;
    // The optional holds a copy of the preset, so it stays valid if the engine's preset map
    // changes later.
    return found->second;
}

juce::String EngineSetBinding::displayName(int instrument) const
{
    return engine.getInstrumentName(instrument);
}

juce::String EngineSetBinding::packFileName(int instrument) const
{
    // Strips the folder from the instrument's file. GlobalState treats an empty result as a number
    // the library does not hold.
    return engine.getInstrumentFile(instrument).getFileName();
}

void EngineSetBinding::setInstrumentPresetFolders(const juce::Array<juce::File>& folders)
{
    engine.setInstrumentPresetFolders(folders);
}

void EngineSetBinding::setStyleInstrumentPresetFolders(const juce::Array<juce::File>& folders)
{
    engine.setStyleInstrumentPresetFolders(folders);
}

void EngineSetBinding::reapplyMelodicPreset(int number)
{
    engine.reapplyMelodicPreset(number);
}

void EngineSetBinding::reapplyDrumPreset(int number)
{
    engine.reapplyDrumPreset(number);
}

std::vector<FullKitMap::Entry> EngineSetBinding::fullKits() const
{
    return engine.getFullKitMap().all();
}
} // namespace Corvi
