/*
 * Assembles a playable drum kit from per-key parameters. Each sourced key gets its velocity
 * layers, then uncovered low keys borrow from sounding ones, the clap sample replaces what sits on
 * its key, and the kick mix layers are added. The steps share one voice whose zones and samples
 * are parallel lists, so every addition or removal touches both at the same index. The helpers
 * that turn element settings into playing values also force unusable numbers into range.
 */
#include "engine/kits/KitComposer.h"

#include "engine/instruments/InstrumentDecoding.h"
#include "sources/DrumKitRegistry.h"

#include <cmath>

namespace Corvi::KitComposer
{
namespace
{
constexpr int kTopVelocity = 127;
constexpr float kFloorDb = -40.0f;
constexpr float kLongestDecayExtraMs = 5995.0f;
constexpr float kShortestDecayMs = 5.0f;
constexpr float kSustainFromLength = 99.5f;
constexpr int kClapRoleId = 5;
constexpr int kEdmTag = 0;
constexpr int kWoodTag = 1;

// One entry per low key, indexed by the key minus the first low key; key 30 has index 5 and tries
// 37, then 38.
struct LowSubstitute
{
    int primary;
    int secondary;
};

// Keys 25..34: which sounding key each borrows from, and the one after that.
constexpr LowSubstitute kLowSubstitutes[] = {
    {38, 40}, {38, 40}, {38, 40}, {38, 40}, {38, 40}, {37, 38}, {38, 40}, {37, 38}, {36, 35}, {37, 40},
};

// Follows the handle's indices into its reader and returns null if one is out of range. The result
// points into the reader, so it must not outlive the reader's presets.
const BlobFormat::Region* regionOf(const ElementHandle& element)
{
    if (element.reader == nullptr || element.presetIndex < 0 || element.regionIndex < 0)
        return nullptr;
    const auto& presets = element.reader->presets;
    if (static_cast<size_t>(element.presetIndex) >= presets.size())
        return nullptr;
    const auto& regions = presets[static_cast<size_t>(element.presetIndex)].regions;
    if (static_cast<size_t>(element.regionIndex) >= regions.size())
        return nullptr;
    return &regions[static_cast<size_t>(element.regionIndex)];
}

Region fixedZone(int key, int roleId, int layerTag)
{
    Region zone;
    zone.loKey = zone.hiKey = zone.rootKey = key;
    zone.loVel = 0;
    zone.hiVel = kTopVelocity;
    zone.roleId = static_cast<uint8_t>(roleId);
    zone.layerTag = layerTag;
    return zone;
}

void appendSample(PresetVoice& voice, const Region& zone, const DecodedSample& decoded)
{
    SampleData sample;
    fillSampleData(sample, decoded.samples.data(), decoded.numChannels, decoded.numFrames, decoded.sampleRate);
    voice.zones.push_back(zone);
    voice.samples.push_back(std::move(sample));
}

bool covered(const PresetVoice& voice, int key)
{
    for (const auto& zone : voice.zones)
        if (zone.loKey <= key && key <= zone.hiKey)
            return true;
    return false;
}

/** Appends the velocity layers of one key; true when at least one sounded. */
bool composeKey(PresetVoice& voice, const DrumKitRegistry& registry, const DrumElementParams& element, int key,
                const RoleGainFn& roleGain)
{
    // The fallback kit is searched for the same role only when the named kit has no layers for it.
    auto layers = registry.findElementLayers(element.sourceKit, element.sourceRoleId);
    if (layers.empty() && ! element.sourceKit.equalsIgnoreCase(kFallbackKit))
        layers = registry.findElementLayers(kFallbackKit, element.sourceRoleId);
    const float trimDb = roleTrimDb(roleGain, element.sourceRoleId);
    const size_t count = layers.size();
    bool appended = false;
    for (size_t i = 0; i < count; ++i)
    {
        const auto* region = regionOf(layers[i]);
        if (region == nullptr)
            continue;
        auto zone = zoneFromRegion(*region);
        zone.loKey = zone.hiKey = zone.rootKey = key;
        // The outer layers are stretched to the ends of the velocity range so that soft and hard
        // hits find a sample. Layers of 20..60 and 61..100 become 0..60 and 61..127. This relies
        // on the layers being ordered from soft to loud.
        zone.loVel = i == 0 ? 0 : std::min<int>(region->loVel, kTopVelocity);
        zone.hiVel = i + 1 == count ? kTopVelocity : std::min<int>(region->hiVel, kTopVelocity);
        zone.loop = false;
        // Replaces the gain set by zoneFromRegion, adding the role's trim to the region's
        // attenuation.
        zone.gainDb = trimDb - region->attenuation;
        zone.roleId = element.sourceRoleId;
        // The append stands left of the operator so that it runs for every layer, even after one
        // has succeeded.
        appended = appendDecodedZone(voice, *layers[i].reader, *region, zone) || appended;
    }
    return appended;
}

void borrowLowKeys(PresetVoice& voice)
{
    for (int key = kFirstLowKey; key <= kLastLowKey; ++key)
    {
        if (covered(voice, key))
            continue;
        const auto& substitute = kLowSubstitutes[key - kFirstLowKey];
        // The sources lie at 35 or above, so a borrowed key never serves as the source of another.
        const int source = covered(voice, substitute.primary)     ? substitute.primary
                           : covered(voice, substitute.secondary) ? substitute.secondary
                                                                  : -1;
        if (source < 0)
            continue;
        // The count is taken before the loop, since the copies go to the end of the same lists.
        const size_t existing = voice.zones.size();
        for (size_t i = 0; i < existing; ++i)
        {
            if (voice.zones[i].loKey > source || source > voice.zones[i].hiKey)
                continue;
            // Zone and sample are copied before the pushes, because growing a vector can move its
            // elements and leave references dangling.
            auto zone = voice.zones[i];
            zone.loKey = zone.hiKey = zone.rootKey = key;
            auto sample = voice.samples[i];
            voice.zones.push_back(zone);
            voice.samples.push_back(std::move(sample));
        }
    }
}

void placeClap(PresetVoice& voice, const DrumKitRegistry& registry)
{
    if (! registry.clapLoaded || registry.clapSample.numFrames <= 0)
        return;
    // Walking backwards keeps the remaining indices valid after an erase. Zones that span more
    // than the clap key are kept.
    for (size_t i = voice.zones.size(); i-- > 0;)
    {
        if (voice.zones[i].loKey != kClapKey || voice.zones[i].hiKey != kClapKey)
            continue;
        voice.zones.erase(voice.zones.begin() + static_cast<std::ptrdiff_t>(i));
        voice.samples.erase(voice.samples.begin() + static_cast<std::ptrdiff_t>(i));
    }
    appendSample(voice, fixedZone(kClapKey, kClapRoleId, Region::kMelodicLayer), registry.clapSample);
}

template <typename Layers>
void appendKickLayer(PresetVoice& voice, const Layers& layers, bool loaded, int key, int tag)
{
    if (! loaded || layers.empty())
        return;
    // Takes the first layer that reaches velocity 127, or the last layer when none does.
    const auto* chosen = &layers.back();
    for (const auto& layer : layers)
    {
        if (layer.region.hiVel > kTopVelocity - 1)
        {
            chosen = &layer;
            break;
        }
    }
    if (chosen->sample.numFrames > 0)
        appendSample(voice, fixedZone(key, 0, tag), chosen->sample);
}

bool hasOwnZoneOn(const PresetVoice& voice, int key)
{
    // Tags 0 and 1 mark kick mix layers, so these do not count as the key's own sound.
    for (const auto& zone : voice.zones)
        if (zone.layerTag < 0 && zone.loKey == key && zone.hiKey == key)
            return true;
    return false;
}

void addKickMix(PooledDrumKit& kit, const DrumKitParams& params, const DrumKitRegistry& registry)
{
    for (int key : kKickKeys)
    {
        // The first kick key takes its mix settings from key 36 if that has a role, else from key
        // 35; the other kick keys use their own.
        const auto& source = key != kKickKeys[0]            ? params.keys[static_cast<size_t>(key)]
                             : params.keys[36].sourceRoleId ? params.keys[36]
                                                            : params.keys[35];
        auto& target = kit.keys[static_cast<size_t>(key)];
        target.kickMixEnabled = source.kickMixEnabled;
        target.kickMixAmount = clampValue(source.kickMixAmount, 0.0f, 100.0f);
        target.kickMixVariant = source.kickMixVariant > 0 ? 1 : 0;
        // The settings above are stored in any case, but a key without a sound of its own gets no
        // extra layers.
        if (! hasOwnZoneOn(*kit.voice, key))
            continue;
        appendKickLayer(*kit.voice, registry.kickMixEdm, registry.kickMixEdmLoaded, key, kEdmTag);
        appendKickLayer(*kit.voice, registry.kickMixWood, registry.kickMixWoodLoaded, key, kWoodTag);
    }
}
} // namespace

bool sourcesAnyKey(const DrumKitParams& params)
{
    for (const auto& key : params.keys)
        if (key.sourceKit.isNotEmpty())
            return true;
    return false;
}

float clampValue(float value, float lo, float hi)
{
    // The negated comparison is also true for NaN, which therefore becomes the lower limit and
    // does not spread into the audio.
    if (! (value >= lo))
        return lo;
    return std::min(value, hi);
}

float decayMsForLength(float length)
{
    // Length 0 gives 5 ms, 50 gives 3002.5 ms and 100 gives 6000 ms.
    return clampValue(length, 0.0f, 100.0f) * kLongestDecayExtraMs / 100.0f + kShortestDecayMs;
}

float sustainForLength(float length)
{
    // From 99.5 upwards the note holds its level; any shorter length decays to silence.
    return clampValue(length, 0.0f, 100.0f) >= kSustainFromLength ? 1.0f : 0.0f;
}

float roleTrimDb(const RoleGainFn& roleGain, int roleId)
{
    const float gain = roleGain ? roleGain(roleId) : 1.0f;
    // Catches zero, negative and NaN gains before the logarithm.
    if (! (gain > 0.0f))
        return kFloorDb;
    // A gain of 0.5 gives about -6 dB, while 0.001 would give -60 dB and is held at -40 dB.
    return std::max(20.0f * std::log10(gain), kFloorDb);
}

PooledDrumKey keyFromElement(const DrumElementParams& element)
{
    PooledDrumKey key;
    key.gain = clampValue(element.gain, 0.0f, 2.0f);
    key.pitch = clampValue(element.pitch, -24.0f, 24.0f);
    key.cutoffNorm = clampValue(element.filterCutoff, 0.0f, 1.0f);
    key.attackMs = 0.0f;
    key.decayMs = decayMsForLength(element.length);
    key.sustain = sustainForLength(element.length);
    const float releaseMs = 1000.0f * element.release;
    // The release is scaled by 1000, so 0.25 becomes 250 ms; negative and NaN values become 0.
    key.releaseMs = releaseMs > 0.0f ? releaseMs : 0.0f;
    key.fxSend = clampValue(element.fxSend, 0.0f, 1.0f);
    key.roundRobinAmt = std::clamp(element.roundRobinAmt, 0, 100);
    key.oneShot = true;
    return key;
}

PooledDrumKit compose(const DrumKitRegistry& registry, const DrumKitParams& params, const RoleGainFn& roleGain)
{
    PooledDrumKit kit;
    kit.voice = std::make_shared<PresetVoice>();
    kit.name = params.lastLoadedKit;
    kit.fx = params.fx;
    for (int key = 0; key < DrumKitParams::kNumKeys; ++key)
    {
        const auto& element = params.keys[static_cast<size_t>(key)];
        // Role 0 counts as unassigned, as does an empty kit name.
        if (element.sourceKit.isEmpty() || element.sourceRoleId == 0)
            continue;
        // Settings are copied only for keys that got a sound; the rest, borrowed low keys
        // included, are not set here.
        if (composeKey(*kit.voice, registry, element, key, roleGain))
            kit.keys[static_cast<size_t>(key)] = keyFromElement(element);
    }
    // Borrowing needs the composed keys in place and must precede the kick mix, or key 33, which
    // borrows from 36 or 35, could copy the extra kick layers as well.
    borrowLowKeys(*kit.voice);
    placeClap(*kit.voice, registry);
    addKickMix(kit, params, registry);
    // Comes after the last step that adds or removes zones, so that the range covers the finished
    // kit.
    kit.voice->updateKeyRange();
    return kit;
}
} // namespace Corvi::KitComposer
