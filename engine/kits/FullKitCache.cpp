/*
 * Keeps decoded full kits under a numeric id built from the three program numbers. On a miss the
 * pack is located and decoded, its zones are moved to the channel's keys, unused kits are dropped,
 * and the voice is stored with its labels. Failures are not stored, so the next request tries
 * again.
 */
#include "engine/kits/FullKitCache.h"

#include "engine/instruments/InstrumentDecoding.h"
#include "engine/kits/KitFamilies.h"
#include "sources/FullKitMap.h"

#include <algorithm>

namespace Corvi
{
namespace
{
constexpr int kOctave = 12;
constexpr int kHighestPackKey = 127 + kOctave;

int down(int key)
{
    // Clamping comes before the shift, so keys outside the pack's range land on the ends: 5
    // becomes 0, 60 becomes 48 and 200 becomes 127.
    return std::clamp(key, kOctave, kHighestPackKey) - kOctave;
}
} // namespace

void FullKitCache::moveDownAnOctave(PresetVoice& voice)
{
    for (auto& zone : voice.zones)
    {
        zone.loKey = down(zone.loKey);
        zone.hiKey = down(zone.hiKey);
        // The root moves with the limits, so for keys within the range the distance from key to
        // root, and with it the pitch, is unchanged.
        zone.rootKey = down(zone.rootKey);
    }
    voice.updateKeyRange();
}

std::shared_ptr<PresetVoice> FullKitCache::getOrDecode(const FullKitMap& map, int msb, int lsb, int program)
{
    const int id = KitFamilies::fullKitId(msb, lsb, program);
    if (const auto found = cache.find(id); found != cache.end())
        return found->second.voice;
    const auto file = map.blobFor(msb, lsb, program);
    if (file.isEmpty())
        return nullptr;
    auto voice = decodeFirstPreset(juce::File(file));
    if (voice == nullptr)
        return nullptr;
    moveDownAnOctave(*voice);
    // The new voice is not in the map yet, so the cache may hold one kit more than the limit after
    // the insertion.
    dropUnused();
    Labels labels{KitFamilies::fullKitKey(msb, lsb, program), {}};
    if (const auto* entry = map.resolve(msb, lsb, program))
        labels.label = FullKitMap::prettyLabel(*entry);
    cache[id] = Entry{voice, std::move(labels)};
    return voice;
}

const FullKitCache::Labels* FullKitCache::labelsFor(int msb, int lsb, int program) const
{
    const auto found = cache.find(KitFamilies::fullKitId(msb, lsb, program));
    return found != cache.end() ? &found->second.labels : nullptr;
}

void FullKitCache::dropUnused()
{
    if (cache.size() <= kKeptUnused)
        return;
    // Kits that nothing plays go in the order of their "msb/lsb/program" keys.
    std::vector<std::pair<juce::String, int>> unused;
    // Candidates are collected first, because erasing during this loop would invalidate its
    // iterator. Kits held elsewhere are not candidates and can keep the cache above the limit.
    for (const auto& [id, entry] : cache)
        if (entry.voice.use_count() == 1)
            unused.emplace_back(entry.labels.key, id);
    std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    for (const auto& [key, id] : unused)
    {
        if (cache.size() <= kKeptUnused)
            break;
        cache.erase(id);
    }
}
} // namespace Corvi
