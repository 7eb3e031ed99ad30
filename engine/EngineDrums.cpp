// The engine's side of drum kits: which kit a drum program means, program
// changes between pooled and freshly composed kits, kit levels from drum
// presets and trims, edited kits from the user interface, and full kits.

#include "engine/SamplePlayerEngine.h"

#include "engine/kits/DrumProgramResolver.h"
#include "engine/kits/KitComposer.h"
#include "engine/kits/KitFamilies.h"
#include "model/DrumFamilies.h"
#include "sources/DrumKitRegistry.h"

#include <utility>

namespace Corvi
{
namespace
{
// Drum changes run in two layers. The entry points programChangeDrum and loadFullKitOnChannel
// enter the block guard, or park the request in deferred when they cannot, and
// retryDeferredChanges later sends it through the same entry points. Behind them changeDrumProgram
// and loadFullKit put a kit on the channel and then record it in channelFullKit and
// channelDrumProgram. A composed kit is built from the registry and the family's drum preset and
// stays in the channel's pool under its program number, so a repeated program need only be
// selected. A trim in kitBaseUnityDb replaces the preset's decibels.
constexpr int kByteMask = 0xFF;
}

void SamplePlayerEngine::setDrumKitRegistry(SharedDrumKits* kits)
{
    BlockGuard::Scope edit(blockGuard);
    drumKits = kits;
}

// Callers hold the returned pointer in a local while they compose, so the registry stays alive
// even if the shared one is replaced meanwhile. Null means that no registry was set or none is
// current, and callers must test for it.
std::shared_ptr<const DrumKitRegistry> SamplePlayerEngine::currentRegistry() const
{
    return drumKits != nullptr ? drumKits->current() : nullptr;
}

void SamplePlayerEngine::rescanFullKitMap(const juce::File& drumsFolder)
{
    FullKitMap rescanned;
    rescanned.scan(drumsFolder);
    BlockGuard::Scope edit(blockGuard);
    fullKitMap = std::move(rescanned);
}

void SamplePlayerEngine::populateDefaultDrumKitPCMap()
{
    drumKitPCMap = KitFamilies::defaultProgramMap();
    drumKitPCNumbers.clear();
    // The numbers mirror the text map, so drumFamilyNumber needs no string parsing: a family "001"
    // is stored as 1. Both maps must be refilled together, or drumFamilyNumber and drumFamilyFor
    // would disagree.
    for (const auto& [program, family] : drumKitPCMap)
        drumKitPCNumbers[program] = family.getIntValue();
}

int SamplePlayerEngine::drumFamilyNumber(int program, bool strict) const
{
    if (strict)
        return 0;
    const auto found = drumKitPCNumbers.find(program);
    return found != drumKitPCNumbers.end() ? found->second : KitFamilies::nearestFamilyNumber(program);
}

juce::String SamplePlayerEngine::drumFamilyFor(int program, bool strict) const
{
    if (strict)
        return "000";
    const auto found = drumKitPCMap.find(program);
    return found != drumKitPCMap.end() ? found->second : nearestDrumFamily(program);
}

juce::String SamplePlayerEngine::nearestDrumFamily(int program)
{
    return KitFamilies::nearestFamily(program);
}

juce::String SamplePlayerEngine::key3(int msb, int lsb, int program)
{
    return KitFamilies::fullKitKey(msb, lsb, program);
}

DrumKitParams SamplePlayerEngine::resolveDrumKitParams(int program, bool strict) const
{
    const auto registry = currentRegistry();
    if (registry == nullptr)
        return {};
    const auto family = drumFamilyFor(program, strict);
    const auto* preset = drumPresetFor(family.getIntValue());
    return DrumProgramResolver::resolve(*registry, family, strict,
                                        preset != nullptr ? &preset->params.drumKit : nullptr);
}

// The pointer leads into drumPresets and is good just until that map changes, so use it at once
// and do not keep it.
const InstrumentPreset* SamplePlayerEngine::drumPresetFor(int familyNumber) const
{
    const auto found = drumPresets.find(familyNumber);
    return found != drumPresets.end() ? &found->second : nullptr;
}

// Going through find keeps a stored trim of 0 dB apart from no trim: with 0 stored and a fallback
// of -3 the result is 0, with nothing stored it is -3.
float SamplePlayerEngine::kitTrimOr(int kitProgram, float fallback) const
{
    const auto found = kitBaseUnityDb.find(kitProgram);
    return found != kitBaseUnityDb.end() ? found->second : fallback;
}

bool SamplePlayerEngine::programChangeDrum(int channel, int program)
{
    if (! isChannel(channel) || ! channels[static_cast<size_t>(channel)].drumKit.load())
        return false;
    BlockGuard::Scope use(blockGuard);
    if (! use.entered())
    {
        // One slot holds the latest wish, so a newer program, or a full kit's id, replaces an
        // older one. False here means postponed, not refused.
        deferred[static_cast<size_t>(channel)].kitProgram = program;
        return false;
    }
    // The guard was entered, so an older parked kit is dropped; otherwise a later retry would put
    // it over this newer one.
    deferred[static_cast<size_t>(channel)].kitProgram = DeferredChange::kNone;
    return changeDrumProgram(channel, program);
}

// Expects the channel index checked and the guard held, as programChangeDrum does.
bool SamplePlayerEngine::changeDrumProgram(int channel, int program)
{
    auto& target = channels[static_cast<size_t>(channel)];
    const auto registry = currentRegistry();
    if (registry == nullptr || ! target.drumKit.load())
        return false;
    applyDrumPresetGain(channel, program);
    // The pool is tried first. Composing is the slower path, and its result goes into the pool
    // under the same program, so that the second select can find it.
    if (! target.selectPooledDrumKit(program, false))
    {
        const auto params = resolveDrumKitParams(program, target.strictDrumKeys.load());
        if (! KitComposer::sourcesAnyKey(params))
            return false;
        target.preloadDrumKit(*registry, params, program);
        if (! target.selectPooledDrumKit(program, false))
            return false;
    }
    channelFullKit[static_cast<size_t>(channel)].store(false);
    channelDrumProgram[static_cast<size_t>(channel)].store(program);
    return true;
}

void SamplePlayerEngine::applyDrumPresetGain(int channel, int program)
{
    if (! isChannel(channel))
        return;
    // changeDrumProgram calls this while its own caller already holds the guard, so the guard has
    // to allow nested scopes on one thread.
    BlockGuard::Scope use(blockGuard);
    if (! use.entered())
        return;
    const auto& target = channels[static_cast<size_t>(channel)];
    float percent = 100.0f;
    float baseDb = 0.0f;
    if (const auto* preset = drumPresetFor(drumFamilyNumber(program, target.strictDrumKeys.load())))
    {
        percent = preset->params.gainPercent;
        baseDb = preset->params.baseUnityDb;
    }
    // A trim replaces the preset's decibels and does not add to them. With a preset of 80 percent
    // and -3 dB and a trim of 2 dB, the channel gets 80 percent at 2 dB; a style channel whose
    // stored percentage is 65 gets 65 percent at 2 dB.
    baseDb = kitTrimOr(program, baseDb);
    if (target.styleChannel.load())
        percent = channelPresetGainPct[static_cast<size_t>(channel)].load();
    setPresetGain(channel, percent, baseDb);
}

// Unlike changeDrumProgram, this selects with true as the second argument and leaves the preset's
// gain aside: the percentage stays, and the decibels change just when the program has a trim.
bool SamplePlayerEngine::publishDrumKitWithName(int channel, int program)
{
    if (! isChannel(channel))
        return false;
    BlockGuard::Scope edit(blockGuard);
    auto& target = channels[static_cast<size_t>(channel)];
    const auto registry = currentRegistry();
    if (registry == nullptr || ! target.drumKit.load())
        return false;
    if (! target.hasPooledDrumKit(program))
    {
        const auto params = resolveDrumKitParams(program, target.strictDrumKeys.load());
        if (! KitComposer::sourcesAnyKey(params))
            return false;
        target.preloadDrumKit(*registry, params, program);
    }
    if (! target.selectPooledDrumKit(program, true))
        return false;
    channelFullKit[static_cast<size_t>(channel)].store(false);
    channelDrumProgram[static_cast<size_t>(channel)].store(program);
    if (kitBaseUnityDb.count(program) != 0)
        setPresetGain(channel, channelPresetGainPct[static_cast<size_t>(channel)].load(), kitTrimOr(program, 0.0f));
    return true;
}

void SamplePlayerEngine::preloadDrumKitForChannel(int channel, int program)
{
    if (! isChannel(channel))
        return;
    BlockGuard::Scope edit(blockGuard);
    const auto registry = currentRegistry();
    if (registry == nullptr)
        return;
    auto& target = channels[static_cast<size_t>(channel)];
    const auto params = resolveDrumKitParams(program, target.strictDrumKeys.load());
    if (KitComposer::sourcesAnyKey(params))
        target.preloadDrumKit(*registry, params, program);
}

void SamplePlayerEngine::reapplyDrumPreset(int presetNumber)
{
    BlockGuard::Scope edit(blockGuard);
    const auto registry = currentRegistry();
    if (presetNumber < 0 || registry == nullptr)
        return;
    for (int i = 0; i < kNumChannels; ++i)
    {
        auto& target = channels[static_cast<size_t>(i)];
        // A full kit is no composed kit: its name is a label, not a family.
        if (! target.drumKit.load() || channelFullKit[static_cast<size_t>(i)].load() ||
            drumKitNumberForName(target.kitName) != presetNumber)
            continue;
        if (const int pooled = target.drumKitPoolIndex.load(); pooled >= 0)
        {
            // The pooled kit was composed from the earlier preset values, so it is erased first
            // and composed anew under the same number. With a negative index there is no pooled
            // kit to rebuild, and just the gain is renewed.
            target.erasePooledDrumKit(pooled);
            const auto params = resolveDrumKitParams(pooled, target.strictDrumKeys.load());
            if (KitComposer::sourcesAnyKey(params))
            {
                target.preloadDrumKit(*registry, params, pooled);
                target.selectPooledDrumKit(pooled, true);
            }
        }
        const auto preset = drumPresets.find(presetNumber);
        if (preset != drumPresets.end())
            setPresetGainFrom(i, preset->second.params);
        else
            setPresetGain(i, 100.0f, 0.0f);
    }
}

void SamplePlayerEngine::applyDrumKitToChannel(int channel, const DrumKitParams& params)
{
    if (! isChannel(channel))
        return;
    BlockGuard::Scope edit(blockGuard);
    if (const auto registry = currentRegistry())
        channels[static_cast<size_t>(channel)].loadDrumKit(*registry, params);
    const int kitProgram = drumKitNumberForName(params.lastLoadedKit);
    channelFullKit[static_cast<size_t>(channel)].store(false);
    channelDrumProgram[static_cast<size_t>(channel)].store(kitProgram);
    if (kitBaseUnityDb.count(kitProgram) != 0)
        setPresetGain(channel, channelPresetGainPct[static_cast<size_t>(channel)].load(), kitTrimOr(kitProgram, 0.0f));
}

bool SamplePlayerEngine::loadFullKitOnChannel(int channel, int msb, int lsb, int program)
{
    if (! isChannel(channel))
        return false;
    BlockGuard::Scope use(blockGuard);
    if (! use.entered())
    {
        deferred[static_cast<size_t>(channel)].kitProgram = KitFamilies::fullKitId(msb, lsb, program);
        return false;
    }
    deferred[static_cast<size_t>(channel)].kitProgram = DeferredChange::kNone;
    return loadFullKit(channel, msb, lsb, program);
}

bool SamplePlayerEngine::loadFullKit(int channel, int msb, int lsb, int program)
{
    const auto voice = getOrDecodeFullKit(msb, lsb, program);
    if (voice == nullptr)
        return false;
    const auto i = static_cast<size_t>(channel);
    auto& target = channels[i];
    target.adoptFullKit(voice);
    target.drumKit.store(true);
    // The cache made the labels when it decoded the kit; copying them shares them.
    if (const auto* labels = fullKitCache.labelsFor(msb, lsb, program))
    {
        if (labels->label.isNotEmpty())
            target.kitName = labels->label;
        channelFullKitKey[i] = labels->key;
    }
    channelFullKit[i].store(true);
    // The packed id carries kFullKitBit, so the trims of full kits and of ordinary programs can
    // share kitBaseUnityDb without meeting.
    const int id = KitFamilies::fullKitId(msb, lsb, program);
    channelDrumProgram[i].store(id);
    setPresetGain(channel, 100.0f, kitTrimOr(id, 0.0f));
    return true;
}

// Null means either that the guard was not entered or that the cache had no kit to give;
// loadFullKit treats both as failure.
std::shared_ptr<PresetVoice> SamplePlayerEngine::getOrDecodeFullKit(int msb, int lsb, int program)
{
    BlockGuard::Scope use(blockGuard);
    if (! use.entered())
        return nullptr;
    return fullKitCache.getOrDecode(fullKitMap, msb, lsb, program);
}

juce::String SamplePlayerEngine::getChannelFullKitKey(int channel)
{
    if (! isChannel(channel))
        return {};
    // A block may load a full kit (the style's full-kit requests), so the key is read under the guard.
    BlockGuard::Scope use(blockGuard);
    return use.entered() ? channelFullKitKey[static_cast<size_t>(channel)] : juce::String();
}

void SamplePlayerEngine::retryDeferredChanges()
{
    for (int i = 0; i < kNumChannels; ++i)
    {
        auto& change = deferred[static_cast<size_t>(i)];
        // The slot is emptied before the retry, since a retry that again cannot enter the guard
        // parks the request anew; clearing afterwards would erase it.
        if (const int kit = std::exchange(change.kitProgram, DeferredChange::kNone); kit != DeferredChange::kNone)
        {
            // Unpacks the id into its three bytes. With 0x780105 in the low 24 bits, the shifts
            // give msb 120, lsb 1 and program 5. Without the bit the value is a plain program
            // number.
            if ((kit & KitFamilies::kFullKitBit) != 0)
                loadFullKitOnChannel(i, (kit >> 16) & kByteMask, (kit >> 8) & kByteMask, kit & kByteMask);
            else
                programChangeDrum(i, kit);
        }
        if (const int preset = std::exchange(change.pooledPreset, DeferredChange::kNone);
            preset != DeferredChange::kNone)
            selectChannelPooledPreset(i, preset);
    }
}

void SamplePlayerEngine::setKitBaseUnityDb(int kitProgram, float db)
{
    BlockGuard::Scope edit(blockGuard);
    kitBaseUnityDb[kitProgram] = db;
}

void SamplePlayerEngine::clearKitBaseUnity()
{
    BlockGuard::Scope edit(blockGuard);
    kitBaseUnityDb.clear();
}

void SamplePlayerEngine::replaceKitBaseUnity(std::map<int, float> trims)
{
    BlockGuard::Scope edit(blockGuard);
    // After the swap the old trims sit in the parameter, which is destroyed after the local scope
    // object, so freeing them does not lengthen the guarded section.
    kitBaseUnityDb.swap(trims);
}

std::map<int, float> SamplePlayerEngine::getKitBaseUnity() const
{
    return kitBaseUnityDb;
}
} // namespace Corvi
