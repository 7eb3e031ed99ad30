// A channel's instrument slots: the instrument it plays, the preset to return
// to from an SFZ, the SFZ instrument, the pool of instruments that the style
// switches between and the per-program parameter stash that goes with it.

#include "engine/Channel.h"

#include "engine/instruments/InstrumentDecoding.h"
#include "model/OctaveBias.h"

#include <algorithm>

namespace Corvi
{
std::shared_ptr<PresetVoice> Channel::decodeInstrument(const BlobReader& reader, int presetIndex)
{
    // The Corvi:: qualifier reaches the free function. Inside the class the bare name finds this
    // member first, and the call would recurse without end.
    return Corvi::decodeInstrument(reader, presetIndex);
}

void Channel::fillSampleData(SampleData& out, const float* interleaved, int channels, int frames, double rate)
{
    Corvi::fillSampleData(out, interleaved, channels, frames, rate);
}

// Keeps only the addresses, so the three objects must outlive the channel. Until this has run, the
// channel locks its own guard, and the null checks on engineSfzActive and engineMacros skip the
// engine's part.
void Channel::attachEngineState(BlockGuard& guard, std::atomic<bool>& sfzActiveFlag, const MacroFamilyInserts& macros)
{
    engineGuard = &guard;
    engineSfzActive = &sfzActiveFlag;
    engineMacros = &macros;
}

void Channel::applyParams(const ChannelParams& params)
{
    // Must come before insertsToPlay(), which reads ownInserts back whenever no family applies.
    // The other way round, the channel would play the previous record's wah and phaser.
    ownInserts.store(InsertFx::of(params));
    live.apply(params, insertsToPlay());
}

// A drum kit and an SFZ instrument keep the slot's own; so does every voice
// outside the six families, and every voice while the mode is off.
InsertFx Channel::insertsToPlay() const
{
    const bool engaged = engineMacros != nullptr && engineMacros->engaged.load();
    // A family of -1 means that none applies. It is tested before the cast below, where a negative
    // number would become a huge index.
    const int family = engaged && ! drumKit.load() && ! sfzSelected.load() ? macroFamilyOf(presetNumber.load()) : -1;
    return family < 0 ? ownInserts.load() : engineMacros->families[static_cast<size_t>(family)].load();
}

void Channel::replaceInstrument(std::shared_ptr<PresetVoice> next)
{
    // The exchange hands back the old reference. On the audio thread it is parked, because
    // dropping the last one there would free sample memory in the middle of a block; on other
    // threads it simply ends with this function.
    auto previous = instrument.exchange(std::move(next));
    if (engineGuard->onAudioThread())
        retire(std::move(previous));
}

void Channel::adoptInstrument(int number, std::shared_ptr<PresetVoice> voice, bool activate)
{
    if (number < 0 || voice == nullptr)
        return;
    BlockGuard::Scope edit(*engineGuard);
    presetPool[number] = voice;
    if (! activate)
        return;
    // Has to run before the lines below, since it empties the instrument, the names, the program
    // number and the ready flag that they then set. It opens a second Scope inside this one, so
    // the guard must let its holder in again.
    clearPreset();
    replaceInstrument(voice);
    presetInstrument = voice;
    instrumentName = voice->name;
    takeProgramNumber(number);
    instrumentReady.store(true);
}

void Channel::takeProgramNumber(int number)
{
    // Stored first because insertsToPlay() below picks the macro family from it. A negative number
    // leaves voiceOctaves at the last program's value.
    presetNumber.store(number);
    if (number >= 0)
        voiceOctaves.store(octaveBiasFor(soloChannel.load(), slot, number));
    live.applyInserts(insertsToPlay());
}

int Channel::playedOctaves() const
{
    constexpr int kMostOctaves = 3;
    const int own = drumKit.load() ? 0 : voiceOctaves.load();
    // The sum is limited, not each part: an OCT of 2 on an instrument with 2 of its own gives 4
    // and plays as 3, while a kit with the same OCT plays 2.
    return std::clamp(live.octaveOffset.load() + own, -kMostOctaves, kMostOctaves);
}

void Channel::clearPreset()
{
    BlockGuard::Scope edit(*engineGuard);
    instrumentReady.store(false);
    // The voices belong to the audio thread, so this only raises a counter that
    // applyPendingReset() compares with the last value it handled.
    resetRequests.fetch_add(1);
    replaceInstrument(nullptr);
    instrumentName.clear();
    kitName.clear();
    presetNumber.store(-1);
    presetInstrument = nullptr;
    sfzInstrument = nullptr;
    sfzSelected.store(false);
    if (engineSfzActive != nullptr)
        engineSfzActive->store(false);
}

void Channel::applyPendingReset()
{
    const uint32_t requested = resetRequests.load();
    if (requested == resetsApplied)
        return;
    // Takes over the value read instead of adding one, so three clears between two blocks cost one
    // reset. A request that arrives after the load still differs at the next call.
    resetsApplied = requested;
    // What sounds fades out on the instrument it holds; the rest lets go now.
    for (auto& voice : voices)
    {
        if (voice.active)
        {
            voices.fadeOut(voice, sampleRate);
            continue;
        }
        // Moved out and parked before the reset, so that the voice does not drop a last reference
        // on the audio thread.
        retire(std::move(voice.instrument));
        voice.reset();
    }
    notes.heldNotes.clear();
}

bool Channel::hasPooledPreset(int number) const
{
    BlockGuard::Scope use(*engineGuard);
    return use.entered() && presetPool.count(number) != 0;
}

bool Channel::playsPooled(int number) const
{
    BlockGuard::Scope use(*engineGuard);
    if (! use.entered() || ! instrumentReady.load())
        return false;
    const auto found = presetPool.find(number);
    // Compares the instruments, not their numbers. If adoptInstrument() has replaced the pool
    // entry without activating it, the older instrument may still be playing and the answer is
    // false.
    return found != presetPool.end() && found->second == instrument.load();
}

juce::Array<int> Channel::pooledFlags() const
{
    BlockGuard::Scope use(*engineGuard);
    juce::Array<int> numbers;
    if (use.entered())
        for (const auto& [number, voice] : presetPool)
            numbers.add(number);
    return numbers;
}

void Channel::clearPresetPool()
{
    BlockGuard::Scope edit(*engineGuard);
    presetPool.clear();
}

void Channel::storeStash(int number, const ProgramStash& entry)
{
    if (number < 0 || number >= kKeys)
        return;
    BlockGuard::Scope edit(*engineGuard);
    auto& slot = stash[static_cast<size_t>(number)];
    slot = entry;
    // Set after the copy, which also brings over the caller's valid flag, false by default.
    slot.valid = true;
}

void Channel::selectPooledPreset(int number)
{
    BlockGuard::Scope use(*engineGuard);
    if (! use.entered())
        return;
    // Choosing the current program again changes nothing, so edits made since it was selected are
    // kept.
    if (number == presetNumber.load() && instrumentReady.load())
        return;
    const auto found = presetPool.find(number);
    if (found == presetPool.end())
        return;
    // No voice reset is requested here, unlike in adoptInstrument(): notes already sounding finish
    // on the instrument they hold.
    replaceInstrument(found->second);
    takeProgramNumber(number);
    instrumentReady.store(true);
    // A frozen channel changes its instrument and program number but keeps its sound settings and
    // gain.
    if (frozen.load())
        return;
    const bool style = styleChannel.load();
    const bool stashed = number >= 0 && number < kKeys && stash[static_cast<size_t>(number)].valid;
    if (! stashed)
    {
        // Without a stash entry, a style channel keeps its present settings; any other channel
        // returns to the defaults and a gain of 1, so nothing carries over from the program
        // before.
        if (! style)
        {
            applyParams(ChannelParams());
            presetGain.store(1.0f);
        }
        return;
    }
    const auto& entry = stash[static_cast<size_t>(number)];
    if (entry.hasParams)
        applyParams(entry.params);
    else if (! style)
        applyParams(ChannelParams());
    if (! style)
        presetGain.store(entry.gain);
}

void Channel::adoptSfzVoice(std::shared_ptr<PresetVoice> voice)
{
    BlockGuard::Scope edit(*engineGuard);
    if (voice == nullptr)
        return;
    // While an SFZ is selected, instrument holds that SFZ. Copying it here would lose the preset
    // to return to when one SFZ replaces another.
    if (! sfzSelected.load())
        presetInstrument = instrument.load();
    // Done before the voice is published, as other threads may read it from then on.
    voice->updateKeyRange();
    sfzInstrument = std::move(voice);
    selectSfz(true);
}

void Channel::selectSfz(bool sfz)
{
    BlockGuard::Scope edit(*engineGuard);
    const auto source = sfz ? sfzInstrument : presetInstrument;
    // Nothing to switch to: the selection and the sounding instrument both stay as they were.
    if (source == nullptr)
        return;
    sfzSelected.store(sfz);
    replaceInstrument(source);
    instrumentName = source->name;
    instrumentReady.store(true);
    // Follows the store to sfzSelected, which insertsToPlay() reads: an SFZ takes the slot's own
    // wah and phaser, a preset may get its family's.
    live.applyInserts(insertsToPlay());
}

void Channel::dropSfz()
{
    BlockGuard::Scope edit(*engineGuard);
    if (presetInstrument != nullptr)
        selectSfz(false);
    else if (sfzSelected.load())
    {
        // Nothing to return to: the channel falls silent rather than keep
        // playing the SFZ it no longer has, its voices fading out.
        instrumentReady.store(false);
        // Asks for the same voice reset as clearPreset(), but leaves the program number alone.
        resetRequests.fetch_add(1);
        replaceInstrument(nullptr);
        instrumentName.clear();
    }
    sfzSelected.store(false);
    sfzInstrument = nullptr;
}

bool Channel::hasSfzInstrument() const
{
    BlockGuard::Scope use(*engineGuard);
    return use.entered() && sfzInstrument != nullptr;
}

juce::String Channel::getInstrumentName() const
{
    BlockGuard::Scope use(*engineGuard);
    return use.entered() ? instrumentName : juce::String();
}

juce::String Channel::getKitName() const
{
    BlockGuard::Scope use(*engineGuard);
    return use.entered() ? kitName : juce::String();
}

bool Channel::loadClickSample(const juce::File&)
{
    return false;
}
} // namespace Corvi
