/*
 * Finds, writes and re-applies instrument presets and manages the base-unity trims of sounds and
 * kits. A melodic sound is known by its preset number and a drum sound by its kit number, so the
 * calls that take a channel first sort out which kind it plays. A written preset takes effect in
 * two steps: a rescan at once, then a delayed reload that rescans again, re-applies the preset and
 * notifies the listener. The reset of all trims does the same work without the delay.
 */
#include "core/state/PresetServices.h"

#include "core/settings/CorviFolderManager.h"
#include "model/DrumFamilies.h"
#include "sources/InstrumentPreset.h"

#include <juce_events/juce_events.h>

namespace Corvi
{
namespace
{
const char* const kSoundsFolder = "sounds_gm";
const char* const kSoloPresets = "instruments_presets";
const char* const kStylePresets = "style_instruments_presets";
// Passed as the percent part of the preset gain, so that the dB trim alone sets the level.
constexpr float kFullGainPct = 100.0f;
} // namespace

juce::File PresetServices::soloFolder() const
{
    return folders.rootFolder.getChildFile(kSoundsFolder).getChildFile(kSoloPresets);
}

juce::Array<juce::File> PresetServices::soloFolders() const
{
    return {soloFolder()};
}

juce::Array<juce::File> PresetServices::styleFolders() const
{
    return {folders.rootFolder.getChildFile(kSoundsFolder).getChildFile(kStylePresets)};
}

void PresetServices::rescan()
{
    // Handing over the folders is what makes the engine rescan, so this has to follow every change
    // to a preset file.
    engine.setInstrumentPresetFolders(soloFolders());
    engine.setStyleInstrumentPresetFolders(styleFolders());
}

bool PresetServices::presetParamsFor(int channel, SlotParams& out) const
{
    // The range check comes first because isSolo tests only the lower bound: channel 30 would pass
    // it.
    if (! isChannel(channel) || ! isSolo(channel) || engine.isDrumChannel(channel))
        return false;
    const int number = engine.presetNumber(channel);
    if (number < 0)
        return false;
    const auto preset = engine.soloPreset(number);
    // A gain-only preset holds no full parameter set. On every false return, out stays untouched.
    if (! preset.has_value() || preset->gainOnly)
        return false;
    out = preset->params;
    return true;
}

juce::String PresetServices::saveKit(int channel, const SlotParams& params)
{
    // The kit last loaded in the given parameters wins; the engine's name for the channel is used
    // only when that is empty.
    const juce::String kitName =
        params.drumKit.lastLoadedKit.isNotEmpty() ? params.drumKit.lastLoadedKit : engine.kitName(channel);
    // A factory name such as "Room" stands for its own kit number, not for kit 0.
    const int kit = drumKitNumberForName(kitName);
    const juce::String written =
        InstrumentPresetIO::write(soloFolder(), kit, drumFamilyName(kit), true, {}, params, false);
    rescan();
    scheduleReload(kit, true);
    return written;
}

juce::String PresetServices::saveAsDefault(int channel, const SlotParams& params)
{
    if (! isChannel(channel))
        return {};
    // Tested before the preset number, because a kit is saved under the number found from its
    // name.
    if (engine.isDrumChannel(channel))
        return saveKit(channel, params);
    const int number = engine.presetNumber(channel);
    if (number < 0 || ! isSolo(channel))
        return {};
    const juce::String written = InstrumentPresetIO::write(soloFolder(), number, engine.displayName(number), false,
                                                           engine.packFileName(number), params, false);
    rescan();
    scheduleReload(number, false);
    return written;
}

void PresetServices::scheduleReload(int number, bool isDrum)
{
    // A negative number stands for no preset, so there is nothing to re-apply.
    if (number < 0)
        return;
    // Held by this object, so a reload still waiting goes with the processor.
    pendingReloads.after(kReloadDelayMs, [this, number, isDrum] { reload(number, isDrum); });
}

void PresetServices::reload(int number, bool isDrum)
{
    // The rescan comes before the re-apply, so that the engine takes the preset from the current
    // files.
    rescan();
    if (isDrum)
        engine.reapplyDrumPreset(number);
    else
        engine.reapplyMelodicPreset(number);
    // Calling an empty std::function would throw. The member is a reference, so a listener
    // assigned after construction is still found.
    if (presetReapplied)
        presetReapplied(number, isDrum);
}

void PresetServices::levelMelodic(int channel, float db)
{
    engine.setChannelPresetGain(channel, kFullGainPct, db);
}

bool PresetServices::setBaseUnity(int channel, float db)
{
    if (! isChannel(channel))
        return false;
    if (engine.isDrumChannel(channel))
    {
        const int kit = engine.channelDrumProgram(channel);
        if (kit < 0)
            return false;
        // The trim belongs to the kit number, not to the channel.
        kits.setTrim(kit, db);
        return true;
    }
    if (! isSolo(channel))
    {
        // A melodic style channel gets the level live only; no preset file is written.
        levelMelodic(channel, db);
        return true;
    }
    const int number = engine.presetNumber(channel);
    if (number < 0)
        return false;
    const juce::String written = InstrumentPresetIO::writeBaseUnity(soloFolder(), number, engine.displayName(number),
                                                                    engine.packFileName(number), db, false, false);
    rescan();
    // Makes the new level heard at once instead of after the reload delay. The result below
    // reports only whether a file was written.
    levelMelodic(channel, db);
    scheduleReload(number, false);
    return written.isNotEmpty();
}

float PresetServices::baseUnity(int channel) const
{
    if (! isChannel(channel))
        return 0.0f;
    if (engine.isDrumChannel(channel))
        return kits.trimOf(engine.channelDrumProgram(channel));
    SlotParams params;
    if (presetParamsFor(channel, params))
        return params.baseUnityDb;
    const int number = engine.presetNumber(channel);
    if (! isSolo(channel) || number < 0)
        return 0.0f;
    // Reached when no full preset was found; a gain-only one still carries its trim.
    const auto preset = engine.soloPreset(number);
    return preset.has_value() ? preset->params.baseUnityDb : 0.0f;
}

int PresetServices::resetAllSoloBaseUnity()
{
    int count = 0;
    for (const auto& folder : soloFolders())
        count += InstrumentPresetIO::resetBaseUnityInFolder(folder, false);
    for (const auto& folder : styleFolders())
        count += InstrumentPresetIO::resetBaseUnityInFolder(folder, true);
    rescan();
    // Works per channel, so a preset number selected on two solo channels is re-applied and
    // reported twice.
    for (int channel = SetStateEngine::kFirstSoloChannel; channel < SetStateEngine::kChannels; ++channel)
    {
        const int number = engine.presetNumber(channel);
        if (number < 0)
            continue;
        engine.reapplyMelodicPreset(number);
        if (presetReapplied)
            presetReapplied(number, false);
    }
    return count;
}

juce::Array<PresetServices::FullKitLabel> PresetServices::fullKitList() const
{
    juce::Array<FullKitLabel> list;
    for (const auto& entry : engine.fullKits())
        list.add({entry.msb, entry.lsb, entry.program, FullKitMap::prettyLabel(entry)});
    return list;
}

void PresetServices::clearAllSfz()
{
    for (int channel = 0; channel < SetStateEngine::kChannels; ++channel)
        if (engine.sfzActive(channel))
            engine.clearSfzOnChannel(channel);
}
} // namespace Corvi
