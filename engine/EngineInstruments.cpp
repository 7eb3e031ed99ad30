// The engine's side of melodic instruments: the sound library, the preset
// folders, instrument selection with its preset parameters and gain, the
// per-channel pools and stash, and SFZ instruments on a channel.

#include "engine/SamplePlayerEngine.h"

#include "sources/SfzLoader.h"

#include <cmath>

namespace Corvi
{
namespace
{
// Selecting a program brings together a decoded PresetVoice from the catalogue, sound parameters
// and a gain. selectChannelPreset fetches the voice, puts it on the channel and applies the solo
// preset, while stashVoiceFor leaves the same preset's gain and parameters with the channel for
// its pooled programs. The stash is a copy, so code that replaces presets has to restash. An
// active SFZ instrument outranks this: while sfzActive is set, a selection merely hands the
// channel the number, and clearSfzOnChannel later goes back to the instrument of the recorded
// number.
constexpr float kUnityPercent = 100.0f;
constexpr float kLargestPercent = 200.0f;
constexpr float kLargestTrimDb = 40.0f;

} // namespace

// Percent is held to 0..200, with NaN and negatives giving silence, and the trim to -40..40 dB,
// with NaN counting as 0. 100 percent at 0 dB gives 1.0, 150 percent at -20 dB gives 150 * 0.1 *
// 0.01 = 0.15, and the largest result is 200.
float SamplePlayerEngine::presetGainFor(float percent, float baseDb)
{
    const float pct = percent > 0.0f ? std::min(percent, kLargestPercent) : 0.0f;
    const float db = std::isnan(baseDb) ? 0.0f : std::clamp(baseDb, -kLargestTrimDb, kLargestTrimDb);
    return pct * std::pow(10.0f, db / 20.0f) * 0.01f;
}

// ---- Sound library and presets ----------------------------------------------

void SamplePlayerEngine::setSoundLibraryFolders(const juce::File& folder)
{
    catalogue.scan(folder);
    // Decoded voices are cached by number, and after a scan a number may mean another file, so the
    // cache must go or old sounds would still be served.
    decodedInstruments.clear();
}

int SamplePlayerEngine::getInstrumentPack(int number) const
{
    const auto found = catalogue.instrumentPacks.find(number);
    return found != catalogue.instrumentPacks.end() ? found->second : 0;
}

const juce::StringArray& SamplePlayerEngine::getPackCategories(int pack) const
{
    static const juce::StringArray kNoCategories;
    return pack == 0 ? catalogue.packCategories : kNoCategories;
}

juce::Array<std::pair<int, juce::String>> SamplePlayerEngine::getPackInstruments(int pack,
                                                                                 const juce::String& category) const
{
    return pack == 0 ? catalogue.instrumentsIn(category) : juce::Array<std::pair<int, juce::String>>();
}

bool SamplePlayerEngine::hasInstrumentFlag(int number) const
{
    return catalogue.instrumentFiles.count(number) != 0;
}

juce::File SamplePlayerEngine::getInstrumentFile(int number) const
{
    const auto found = catalogue.instrumentFiles.find(number);
    return found != catalogue.instrumentFiles.end() ? found->second : juce::File();
}

juce::String SamplePlayerEngine::getInstrumentName(int number) const
{
    const auto found = catalogue.instrumentNames.find(number);
    return found != catalogue.instrumentNames.end() ? found->second : juce::String();
}

juce::Array<int> SamplePlayerEngine::getInstrumentFlags() const
{
    return catalogue.numbers();
}

void SamplePlayerEngine::setInstrumentPresetFolders(const juce::Array<juce::File>& folders)
{
    InstrumentPresetMap solo, drum;
    InstrumentPresetIO::scanFolders(folders, &solo, &drum, false);
    {
        // The scan ran into local maps, so the guard covers two swaps and no file access. The old
        // maps are freed at the end of the method, outside it.
        BlockGuard::Scope edit(blockGuard);
        soloPresets.swap(solo);
        drumPresets.swap(drum);
    }
    // Has to follow the swap, because stashVoiceFor reads soloPresets and would otherwise copy the
    // old values.
    restashPools();
}

void SamplePlayerEngine::setStyleInstrumentPresetFolders(const juce::Array<juce::File>&)
{
    restashPools();
}

void SamplePlayerEngine::restashPools()
{
    for (int i = 0; i < kNumChannels; ++i)
        for (int number : channels[static_cast<size_t>(i)].pooledFlags())
            stashVoiceFor(i, number);
}

bool SamplePlayerEngine::loadBlob(const juce::File& file)
{
    for (int i = 0; i < kNumChannels; ++i)
        clearChannelPreset(i);
    blobLoaded.store(false);
    if (! blobReader.open(file))
        return false;
    blobFile = file.getFullPathName();
    blobLoaded.store(true);
    return true;
}

int SamplePlayerEngine::getBlobPresetCount() const
{
    return blobReader.opened ? static_cast<int>(blobReader.presets.size()) : 0;
}

// ---- Selection, pools and stash -------------------------------------------

std::shared_ptr<PresetVoice> SamplePlayerEngine::getOrDecodeInstrument(int number)
{
    return decodedInstruments.getOrDecode(number, catalogue.instrumentFiles);
}

void SamplePlayerEngine::setPresetGain(int channel, float percent, float baseDb)
{
    if (! isChannel(channel))
        return;
    const auto i = static_cast<size_t>(channel);
    // Percent and decibels are kept beside the finished factor, so the drum code can later change
    // a kit's trim and reuse the channel's percentage.
    channelPresetGainPct[i].store(percent);
    channelPresetBaseDb[i].store(baseDb);
    channels[i].presetGain.store(presetGainFor(percent, baseDb));
}

void SamplePlayerEngine::setPresetGainFrom(int channel, const SlotParams& params)
{
    setPresetGain(channel, params.gainPercent, params.baseUnityDb);
}

// A preset marked gainOnly leaves the sound parameters out. Selection passes true, so such a
// preset resets a non-style channel to the defaults; reapplyMelodicPreset passes false, so the
// channel keeps the sound it has and just the gain moves.
void SamplePlayerEngine::applyMelodicPreset(int channel, const InstrumentPreset& preset, bool defaultsWhenGainOnly)
{
    auto& target = channels[static_cast<size_t>(channel)];
    if (! preset.gainOnly)
        target.applyParams(slotParamsToChannelParams(preset.params));
    else if (defaultsWhenGainOnly && ! target.styleChannel.load())
        target.applyParams(ChannelParams());
    setPresetGainFrom(channel, preset.params);
}

void SamplePlayerEngine::selectChannelPreset(int channel, int number)
{
    if (! isChannel(channel))
        return;
    auto& target = channels[static_cast<size_t>(channel)];
    if (sfzActive[static_cast<size_t>(channel)].load())
    {
        target.takeProgramNumber(number);
        return;
    }
    const auto instrument = getOrDecodeInstrument(number);
    if (instrument == nullptr)
        return;
    target.adoptInstrument(number, instrument, true);
    const bool frozen = target.frozen.load();
    const bool style = target.styleChannel.load();
    // Unity goes in first and a solo preset found below overwrites it, so the former instrument's
    // gain does not linger. A frozen channel keeps its gain and parameters, though the new voice
    // and the stash still go in.
    if (! frozen && ! style)
        setPresetGain(channel, kUnityPercent, 0.0f);
    stashVoiceFor(channel, number);
    if (frozen)
        return;
    // A solo preset applies on a style channel too. Without one, a style channel keeps its
    // parameters and other channels fall back to the defaults.
    const auto preset = soloPresets.find(number);
    if (isSoloChannel(channel) && preset != soloPresets.end())
        applyMelodicPreset(channel, preset->second, true);
    else if (! style)
        target.applyParams(ChannelParams());
}

void SamplePlayerEngine::preloadChannelPreset(int channel, int number)
{
    if (! isChannel(channel))
        return;
    stashVoiceFor(channel, number);
    auto& target = channels[static_cast<size_t>(channel)];
    if (number < 0 || target.hasPooledPreset(number))
        return;
    if (const auto instrument = getOrDecodeInstrument(number))
        target.adoptInstrument(number, instrument, false);
}

void SamplePlayerEngine::selectChannelPooledPreset(int channel, int number)
{
    if (! isChannel(channel))
        return;
    BlockGuard::Scope use(blockGuard);
    auto& change = deferred[static_cast<size_t>(channel)];
    if (! use.entered())
    {
        change.pooledPreset = number;
        return;
    }
    // This selection is the newer one, so a parked one is dropped before a retry can bring it
    // back.
    change.pooledPreset = DeferredChange::kNone;
    channels[static_cast<size_t>(channel)].selectPooledPreset(number);
}

void SamplePlayerEngine::stashVoiceFor(int channel, int number)
{
    if (! isChannel(channel) || number < 0)
        return;
    Channel::ProgramStash entry;
    const auto preset = soloPresets.find(number);
    if (isSoloChannel(channel) && preset != soloPresets.end())
    {
        const auto& params = preset->second.params;
        entry.gain = presetGainFor(params.gainPercent, params.baseUnityDb);
        if (! preset->second.gainOnly)
        {
            entry.params = slotParamsToChannelParams(params);
            entry.hasParams = true;
        }
    }
    // Stored even when no preset exists, so values stashed from a preset that is now gone are
    // replaced. hasParams is raised just where the preset brings sound parameters of its own,
    // which a gain-only one does not.
    channels[static_cast<size_t>(channel)].storeStash(number, entry);
}

void SamplePlayerEngine::reapplyMelodicPreset(int number)
{
    if (number < 0)
        return;
    for (int i = kFirstSoloChannel; i < kNumChannels; ++i)
    {
        const auto& target = channels[static_cast<size_t>(i)];
        if (target.drumKit.load() || target.presetNumber.load() != number)
            continue;
        stashVoiceFor(i, number);
        const auto preset = soloPresets.find(number);
        // With the preset gone, just the gain returns to unity; the sound parameters stay as they
        // are.
        if (preset == soloPresets.end())
            setPresetGain(i, kUnityPercent, 0.0f);
        else
            applyMelodicPreset(i, preset->second, false);
    }
}

void SamplePlayerEngine::clearChannelPreset(int channel)
{
    if (isChannel(channel))
        channels[static_cast<size_t>(channel)].clearPreset();
}

// ---- SFZ ---------------------------------------------------------------------

bool SamplePlayerEngine::loadSfzOnChannel(int channel, const juce::File& sfz, juce::String& error, juce::String& name)
{
    if (! isChannel(channel))
    {
        error = "Bad channel.";
        return false;
    }
    PresetVoice loaded;
    const auto result = SfzLoader::load(sfz, loaded);
    if (! result.ok)
    {
        error = result.message;
        return false;
    }
    const auto instrumentName = result.name;
    auto instrument = std::make_shared<PresetVoice>(std::move(loaded));
    instrument->name = instrumentName;
    // Reached after a successful load, so a bad file leaves the channel as it was. The voice is
    // handed over before sfzActive is raised, so the flag does not announce an instrument that is
    // not there yet.
    channels[static_cast<size_t>(channel)].adoptSfzVoice(instrument);
    {
        // Strings cannot be stored atomically, so they share sfzLock with getSfzName and
        // getSfzFile, which copy them out under it.
        const juce::ScopedLock lock(sfzLock);
        sfzName[static_cast<size_t>(channel)] = instrumentName;
        sfzFile[static_cast<size_t>(channel)] = sfz.getFullPathName();
    }
    sfzActive[static_cast<size_t>(channel)].store(true);
    name = instrumentName;
    return true;
}

// Sleeping keeps the stored name and file and does not drop the instrument, so wakeSfzOnChannel
// can return to it without loading; clearSfzOnChannel gives them up.
void SamplePlayerEngine::sleepSfzOnChannel(int channel)
{
    if (! isChannel(channel))
        return;
    sfzActive[static_cast<size_t>(channel)].store(false);
    channels[static_cast<size_t>(channel)].selectSfz(false);
}

void SamplePlayerEngine::wakeSfzOnChannel(int channel)
{
    if (! isChannel(channel) || ! channels[static_cast<size_t>(channel)].hasSfzInstrument())
        return;
    sfzActive[static_cast<size_t>(channel)].store(true);
    channels[static_cast<size_t>(channel)].selectSfz(true);
}

void SamplePlayerEngine::clearSfzOnChannel(int channel)
{
    if (! isChannel(channel))
        return;
    const auto i = static_cast<size_t>(channel);
    // Must be lowered before selectChannelPreset runs below, which returns early while the flag is
    // set and would not bring the recorded instrument back.
    sfzActive[i].store(false);
    {
        const juce::ScopedLock lock(sfzLock);
        sfzName[i].clear();
        sfzFile[i].clear();
    }
    auto& target = channels[i];
    target.dropSfz();
    // The channel ends on the instrument of its recorded number, or silent.
    const int number = target.presetNumber.load();
    if (number >= 0 && ! target.playsPooled(number))
        selectChannelPreset(channel, number);
}

juce::String SamplePlayerEngine::getSfzName(int channel) const
{
    if (! isChannel(channel))
        return {};
    const juce::ScopedLock lock(sfzLock);
    return sfzName[static_cast<size_t>(channel)];
}

juce::String SamplePlayerEngine::getSfzFile(int channel) const
{
    if (! isChannel(channel))
        return {};
    const juce::ScopedLock lock(sfzLock);
    return sfzFile[static_cast<size_t>(channel)];
}
} // namespace Corvi
