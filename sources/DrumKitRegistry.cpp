/*
 * Turns a folder of pack files into a catalogue of drum sounds and answers lookups by kit,
 * component and role. scanFolder groups the files by parent folder, then hands the component packs
 * to loadKit, which opens a pack, derives its names, turns regions into element handles through
 * addElements and enters the kit in the index and the flat catalogue. Handles point at readers
 * that the kits own, and kitIndex stores positions in kits, so removing a kit means rebuilding
 * both. SharedDrumKits fills a fresh registry first and publishes it only when the scan is done.
 */
#include "sources/DrumKitRegistry.h"

#include "base/Names.h"
#include "sources/FullKitMap.h"
#include "sources/PackFiles.h"

#include <algorithm>

namespace Corvi
{
namespace
{
// Kit names are compared as text, so only a pack numbered exactly "000" counts; "0" or "00" is a
// different kit.
constexpr const char* kSharedMetalKit = "000";
constexpr const char* kClapPath = "clap/clap.prb";
constexpr const char* kClapFileName = "clap.prb";
constexpr const char* kKickMixFolder = "kickmix";
constexpr const char* kEdmPack = "EDM.prb";
constexpr const char* kWoodPack = "WOOD.prb";
constexpr int kNoKey = 128; // region keys from here up take no part in the shift
constexpr int kLowestKey = 0, kHighestKey = 127;
constexpr int kFirstOrdinaryKey = 35, kLastOrdinaryKey = 81;
constexpr int kTopVelocity = 127;
// Whole octaves, the smallest move first and down before up, so the nearest fit wins.
constexpr int kOctaveShifts[] = {0, -12, 12, -24, 24, -36, 36, -48, 48};
// Compared after the octave shift. By key alone these two would become roles 44 and 45, the
// cuicas.
constexpr int kLastKitDroppedKeys[] = {78, 79};

// The keys a low-zone kit may occupy once it is shifted, both ends included.
struct LowZoneRange
{
    const char* word;
    const char* plural;
    int lo, hi;
};

constexpr LowZoneRange kLowZoneRanges[] = {
    {"the_first", "the_firsts", 13, 34}, {"the_second", "the_seconds", 23, 34}, {"revo_first", "revo_firsts", 13, 28},
    {"gm_first", "gm_firsts", 13, 22},   {"the_last", "the_lasts", 60, 83},
};

bool isLastKit(const juce::String& component, const juce::String& kitName)
{
    for (const auto& name : {component.trim(), kitName.trim()})
        if (name.equalsIgnoreCase("the_last") || name.equalsIgnoreCase("the_lasts"))
            return true;
    return false;
}

const LowZoneRange* lowZoneRangeFor(const juce::String& component, const juce::String& kitName)
{
    // The first matching row wins, so row order matters when the two names point to different
    // rows: component "the_first" with kit "the_last" gets 13 to 34.
    for (const auto& range : kLowZoneRanges)
        if (component.equalsIgnoreCase(range.word) || kitName.equalsIgnoreCase(range.word) ||
            kitName.equalsIgnoreCase(range.plural))
            return &range;
    return nullptr;
}

// A region spanning several keys is placed by its root key. No bounds are applied here, unlike in
// acceptedKey.
int regionKey(const BlobFormat::Region& region)
{
    return region.loKey == region.hiKey ? region.loKey : region.rootKey;
}

// Finds one shift for the whole kit, so the distances between its sounds stay the same. The lowest
// and the highest key must both land in the range: keys 36 to 50 with the range 60 to 83 fail at
// 0, -12, 12 and -24, then fit at 24 as 60 to 74.
int octaveShiftFor(const BlobReader& reader, const LowZoneRange& range)
{
    int lowest = kNoKey, highest = -1;
    for (const auto& preset : reader.presets)
        for (const auto& region : preset.regions)
        {
            const int key = regionKey(region);
            if (key >= kNoKey)
                continue;
            lowest = std::min(lowest, key);
            highest = std::max(highest, key);
        }
    // No region had a usable key, so lowest still holds its start value and must not be tested.
    if (highest < 0)
        return 0;
    for (int shift : kOctaveShifts)
        if (lowest + shift >= range.lo && highest + shift <= range.hi)
            return shift;
    // A kit that fits at no shift stays where it is, and addElements then drops the keys outside
    // the range.
    return 0;
}

// The key a region sits on, or -1 when neither its low key nor its root key
// lies within the bounds.
int acceptedKey(const BlobFormat::Region& region, int lo, int hi)
{
    const auto inside = [lo, hi](int key) { return key >= lo && key <= hi; };
    if (region.loKey == region.hiKey && inside(region.loKey))
        return region.loKey;
    // A single key out of bounds gets a second chance through the root key: with bounds 35 to 81,
    // a region on key 90 with root key 40 is placed on 40.
    if (inside(region.rootKey))
        return region.rootKey;
    return -1;
}

void addElements(KitInfo& kit, const LowZoneRange* lowZone)
{
    const int shift = lowZone != nullptr ? octaveShiftFor(*kit.reader, *lowZone) : 0;
    // Low-zone kits are read over all keys because they may sit octaves away from their range,
    // which is checked after the shift. Ordinary kits are not shifted, so for them these bounds
    // are final.
    const int lo = lowZone != nullptr ? kLowestKey : kFirstOrdinaryKey;
    const int hi = lowZone != nullptr ? kHighestKey : kLastOrdinaryKey;
    const bool lastKit = isLastKit(kit.component, kit.name);

    const auto& presets = kit.reader->presets;
    for (size_t p = 0; p < presets.size(); ++p)
        for (size_t r = 0; r < presets[p].regions.size(); ++r)
        {
            const auto& region = presets[p].regions[r];
            int key = acceptedKey(region, lo, hi);
            if (key < 0)
                continue;
            key += shift;
            if (lowZone != nullptr && (key < lowZone->lo || key > lowZone->hi))
                continue;
            if (lastKit && std::find(std::begin(kLastKitDroppedKeys), std::end(kLastKitDroppedKeys), key) !=
                               std::end(kLastKitDroppedKeys))
                continue;
            // A role stored in the region wins over the key. Otherwise the shifted key decides: a
            // low-zone region moved from 48 to 24 becomes role 171, not the role of key 48.
            const uint8_t role = region.elementRoleId != 0 ? region.elementRoleId : DrumRoles::roleForKey(key);
            if (role == DrumRoles::kNone)
                continue;
            // The raw reader pointer stays valid when the KitInfo is later moved into kits,
            // because the kit holds its reader on the heap.
            kit.elements.push_back({kit.name, kit.component, kit.name + " - " + DrumRoles::nameOf(role), role, key,
                                    kit.reader.get(), static_cast<int32_t>(p), static_cast<int32_t>(r)});
        }
}

// Pairs compare by low velocity, then by high, which findElementLayers uses as its sort order. A
// handle that leads to no region counts as the full range instead of being looked up.
std::pair<int, int> velocityRange(const ElementHandle& element)
{
    const BlobReader* reader = element.reader;
    if (reader == nullptr || element.presetIndex < 0 || element.regionIndex < 0 ||
        static_cast<size_t>(element.presetIndex) >= reader->presets.size())
        return {0, kTopVelocity};
    const auto& regions = reader->presets[static_cast<size_t>(element.presetIndex)].regions;
    if (static_cast<size_t>(element.regionIndex) >= regions.size())
        return {0, kTopVelocity};
    const auto& region = regions[static_cast<size_t>(element.regionIndex)];
    return {region.loVel, region.hiVel};
}

bool isMetal(const ElementHandle& element)
{
    return DrumRoles::groupForRole(element.roleId) == DrumRoles::metal;
}

juce::String normalised(const juce::String& text)
{
    return text.trim().toLowerCase();
}

// Adds one layer for each region of the first preset that decodes to at least one frame; other
// presets are not read. A pack that cannot be opened adds nothing, which the caller sees as an
// empty list.
void loadKickMixPack(const juce::File& file, std::vector<KickMixLayer>& layers)
{
    BlobReader reader;
    if (! file.existsAsFile() || ! reader.open(file) || reader.presets.empty())
        return;
    for (const auto& region : reader.presets.front().regions)
    {
        auto sample = reader.getSampleDataFloat(region);
        if (sample.numFrames >= 1)
            layers.push_back({region, std::move(sample)});
    }
}
} // namespace

// Digits before the first underscore become the name on their own; otherwise the whole stem is
// used. "012_Deep" gives "012" with named false, and "Deep_Kick" gives "deep_kick" with named
// true. An underscore in first place does not split the stem.
juce::String DrumKitRegistry::kitNameFor(const juce::File& file, bool& named)
{
    const juce::String stem = file.getFileNameWithoutExtension();
    const int underscore = stem.indexOfChar('_');
    const juce::String prefix = underscore > 0 ? stem.substring(0, underscore) : stem;
    named = ! (prefix.isNotEmpty() && prefix.containsOnly("0123456789"));
    const juce::String name = normalised(named ? stem : prefix);
    return name.isNotEmpty() ? name : stem.toLowerCase();
}

// The parent folder names the component, so "Snare/012_x.prb" belongs to "snare".
juce::String DrumKitRegistry::componentFor(const juce::File& file)
{
    return normalised(file.getParentDirectory().getFileName());
}

uint8_t DrumKitRegistry::lowZoneKindFor(const juce::String& name)
{
    const juce::String n = name.trim();
    const auto is = [&n](const char* word)
    { return n.equalsIgnoreCase(word) || n.equalsIgnoreCase(juce::String(word) + "s"); };
    if (is("revo_first"))
        return 2;
    if (is("gm_first"))
        return 3;
    if (is("the_first") || is("the_second"))
        return 1;
    return 0;
}

int DrumKitRegistry::scanFolder(const juce::File& folder)
{
    if (! folder.isDirectory())
        return 0;

    const auto files = findPackFilesBelow(folder);
    componentFiles.clear();
    // This list is built from the files found, before loading, so it also holds files that loadKit
    // turns down.
    for (const auto& file : files)
    {
        const juce::String component = componentFor(file);
        bool named = false;
        if (component.isNotEmpty())
            componentFiles[component].push_back({kitNameFor(file, named), file});
    }
    // Sorted once here, so getKitsForComponent can return the names in order without sorting.
    for (auto& [component, list] : componentFiles)
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });

    int loaded = 0;
    // Kits loaded earlier are not dropped; loadKit replaces only one that came from the same path.
    for (const auto& file : files)
    {
        // These packs hold global layers, not component kits, and are loaded after the loop.
        if (file.getFileName().equalsIgnoreCase(kClapFileName) ||
            file.getParentDirectory().getFileName().equalsIgnoreCase(kKickMixFolder))
            continue;
        if (loadKit(file))
            ++loaded;
    }
    loadGlobalClap(folder);
    loadGlobalKickMix(folder);
    return loaded;
}

void DrumKitRegistry::unloadAll()
{
    // Handles point into the kits' readers and kitIndex holds positions in kits, so these
    // containers must be emptied together.
    kits.clear();
    flatCatalog.clear();
    kitIndex.clear();
    componentFiles.clear();
    loadedFiles.clear();
}

bool DrumKitRegistry::loadKit(const juce::File& file)
{
    if (! file.existsAsFile() ||
        FullKitMap::isFullKitName(file.getFileNameWithoutExtension(), nullptr, nullptr, nullptr))
        return false;
    // The old kit goes before the file is opened. If the file then fails to open or yields no
    // element, it has no kit afterwards.
    unloadKitByFile(file);

    auto kit = std::make_unique<KitInfo>();
    kit->file = file;
    kit->reader = std::make_unique<BlobReader>();
    if (! kit->reader->open(file))
        return false;
    kit->name = kitNameFor(file, kit->named);
    kit->component = componentFor(file);

    addElements(*kit, lowZoneRangeFor(kit->component, kit->name));
    if (kit->elements.empty())
        return false;

    // Recorded only for a kit that is really added, since unloadKitByFile relies on this set to
    // skip files it does not know.
    loadedFiles.insert(file.getFullPathName());
    kits.push_back(std::move(kit));
    // Adding at the end leaves the other positions unchanged, so no full rebuild is needed.
    catalogueKit(static_cast<int>(kits.size()) - 1);
    return true;
}

void DrumKitRegistry::unloadKitByFile(const juce::File& file)
{
    if (loadedFiles.erase(file.getFullPathName()) == 0)
        return;
    const auto it = std::find_if(kits.begin(), kits.end(), [&file](const auto& kit) { return kit->file == file; });
    if (it == kits.end())
        return;
    kits.erase(it);
    // Erasing moves later kits down one place, so with three kits, removing index 1 turns index 2
    // into 1. The catalogue also still holds handles to the freed reader until it is rebuilt.
    rebuildFlatCatalog();
}

void DrumKitRegistry::rebuildFlatCatalog()
{
    flatCatalog.clear();
    kitIndex.clear();
    for (size_t i = 0; i < kits.size(); ++i)
        catalogueKit(static_cast<int>(i));
}

// Appends one kit to the catalogue; with kits catalogued in index order this
// gives what a full rebuild gives.
void DrumKitRegistry::catalogueKit(int index)
{
    const KitInfo& kit = *kits[static_cast<size_t>(index)];
    // One name can stand for several kits: "012" in the kick folder and "012" in the snare folder
    // both land here, and together they form kit "012".
    kitIndex[kit.name].push_back(index);
    flatCatalog.insert(flatCatalog.end(), kit.elements.begin(), kit.elements.end());
}

void DrumKitRegistry::loadGlobalClap(const juce::File& folder)
{
    // The old clap is dropped first, so the early return below leaves the registry without one.
    clapLoaded = false;
    clapSample = {};
    BlobReader reader;
    const juce::File file = findIgnoringCase(folder, kClapPath);
    if (! file.existsAsFile() || ! reader.open(file) || reader.presets.empty() ||
        reader.presets.front().regions.empty())
        return;
    clapSample = reader.getSampleDataFloat(reader.presets.front().regions.front());
    clapLoaded = clapSample.numFrames >= 1;
}

void DrumKitRegistry::loadGlobalKickMix(const juce::File& folder)
{
    kickMixEdm.clear();
    kickMixWood.clear();
    loadKickMixPack(findIgnoringCase(folder, juce::String(kKickMixFolder) + "/" + kEdmPack), kickMixEdm);
    loadKickMixPack(findIgnoringCase(folder, juce::String(kKickMixFolder) + "/" + kWoodPack), kickMixWood);
    // The flags follow from the lists, so a set flag means there is at least one layer to play.
    kickMixEdmLoaded = ! kickMixEdm.empty();
    kickMixWoodLoaded = ! kickMixWood.empty();
}

void DrumKitRegistry::copyGlobalLayersFrom(const DrumKitRegistry& other)
{
    clapSample = other.clapSample;
    clapLoaded = other.clapLoaded;
    kickMixEdm = other.kickMixEdm;
    kickMixWood = other.kickMixWood;
    kickMixEdmLoaded = other.kickMixEdmLoaded;
    kickMixWoodLoaded = other.kickMixWoodLoaded;
}

// Leaves out the kit's own metal sounds and adds those of kit "000" instead; "000" itself keeps
// its own. The name must be in the stored lower-case form, and an unknown kit gets an empty list
// without shared metal.
std::vector<ElementHandle> DrumKitRegistry::getElementsForKit(const juce::String& kitName) const
{
    std::vector<ElementHandle> list;
    const auto found = kitIndex.find(kitName);
    if (found == kitIndex.end())
        return list;
    const bool sharedKit = kitName.equalsIgnoreCase(kSharedMetalKit);
    for (int index : found->second)
        for (const auto& element : kits[static_cast<size_t>(index)]->elements)
            if (sharedKit || ! isMetal(element))
                list.push_back(element);
    if (! sharedKit)
        appendSharedMetal(list, kitName);
    return list;
}

void DrumKitRegistry::appendSharedMetal(std::vector<ElementHandle>& list, const juce::String& kitName) const
{
    const auto found = kitIndex.find(kSharedMetalKit);
    if (found == kitIndex.end())
        return;
    for (int index : found->second)
        for (const auto& element : kits[static_cast<size_t>(index)]->elements)
            if (isMetal(element))
            {
                list.push_back(element);
                // Only the kit name is changed; the component and label still describe the shared
                // kit.
                list.back().kitName = kitName;
            }
}

// Looks at the kit's own elements only, without the shared metal. Layers run from soft to loud, so
// 0 to 63 comes before 64 to 127; equal ranges have no fixed order.
std::vector<ElementHandle> DrumKitRegistry::findElementLayers(const juce::String& kitName, int roleId) const
{
    std::vector<ElementHandle> layers;
    const auto found = kitIndex.find(kitName);
    if (found == kitIndex.end())
        return layers;
    for (int index : found->second)
        for (const auto& element : kits[static_cast<size_t>(index)]->elements)
            if (element.roleId == roleId)
                layers.push_back(element);
    std::sort(layers.begin(), layers.end(),
              [](const ElementHandle& a, const ElementHandle& b) { return velocityRange(a) < velocityRange(b); });
    return layers;
}

std::vector<juce::String> DrumKitRegistry::getComponentNames() const
{
    std::vector<juce::String> names;
    for (const auto& [component, list] : componentFiles)
        names.push_back(component);
    return names;
}

// Counts files found by the scan, not kits that loaded.
bool DrumKitRegistry::componentHasAlternatives(const juce::String& component) const
{
    const auto found = componentFiles.find(normalised(component));
    return found != componentFiles.end() && found->second.size() > 1;
}

// An empty kit name selects all kits of the component. Both arguments are normalised because the
// catalogue stores names trimmed and in lower case.
std::vector<ElementHandle> DrumKitRegistry::getElementsForComponent(const juce::String& component,
                                                                    const juce::String& kitName) const
{
    const juce::String wantedComponent = normalised(component);
    const juce::String wantedKit = normalised(kitName);
    std::vector<ElementHandle> list;
    for (const auto& element : flatCatalog)
        if (element.component == wantedComponent && (wantedKit.isEmpty() || element.kitName == wantedKit))
            list.push_back(element);
    return list;
}

// A name appears twice when two files reduce to the same one, such as "012_a" and "012_b".
std::vector<juce::String> DrumKitRegistry::getKitsForComponent(const juce::String& component) const
{
    std::vector<juce::String> names;
    const auto found = componentFiles.find(normalised(component));
    if (found != componentFiles.end())
        for (const auto& entry : found->second)
            names.push_back(entry.name);
    return names;
}

// Starts with an empty registry, so lookups before the first rescan simply find nothing.
SharedDrumKits::SharedDrumKits() : published(std::make_shared<const DrumKitRegistry>()) {}

int SharedDrumKits::rescan(const juce::File& kitsFolder)
{
    auto next = emptyKeepingLayers();
    const int loaded = next->scanFolder(kitsFolder);
    // Publishing must come last: from here on a block may read the registry, so it may no longer
    // change.
    published.publish(std::move(next));
    return loaded;
}

std::shared_ptr<DrumKitRegistry> SharedDrumKits::emptyKeepingLayers() const
{
    auto next = std::make_shared<DrumKitRegistry>();
    // The layers are copied, not moved, because readers may still hold the current registry.
    if (const auto previous = current())
        next->copyGlobalLayersFrom(*previous);
    return next;
}
} // namespace Corvi
