#pragma once

#include "base/Handover.h"
#include "sources/BlobReader.h"
#include "sources/DrumRoles.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Corvi
{
// One drum sound of one kit. Its reader belongs to the kit, so a handle is
// only used while the registry that gave it is held.
struct ElementHandle
{
    juce::String kitName;
    juce::String component;
    juce::String label; // kit name, " - ", role name
    uint8_t roleId = 0;
    int32_t note = -1; // the key in its kit, after the kit's octave shift
    const BlobReader* reader = nullptr;
    int32_t presetIndex = -1;
    int32_t regionIndex = -1;
};

// One loaded component kit pack, with its reader kept open.
struct KitInfo
{
    juce::String name;      // lower case
    juce::String component; // lower case
    bool named = false;     // the file name does not start with a kit number
    juce::File file;
    std::unique_ptr<BlobReader> reader;
    std::vector<ElementHandle> elements;
};

struct ComponentFile
{
    juce::String name; // kit name derived from the file name
    juce::File file;
};

struct KickMixLayer
{
    BlobFormat::Region region;
    DecodedSample sample;
};

struct StringHash
{
    size_t operator()(const juce::String& s) const { return static_cast<size_t>(s.hashCode64()); }
};

// The component kits of the drums folder ("kick", "snare", "the_first", ...),
// catalogued by drum role, and the global clap and kick-mix layers.
//
// A registry is built on the message thread and is then only read: kit
// composition may read it on the audio thread during a drum program change.
// Build a new one aside and publish it through SharedDrumKits; never change a
// registry that a block may be reading.
class DrumKitRegistry
{
public:
    DrumKitRegistry() = default;
    DrumKitRegistry(const DrumKitRegistry&) = delete;
    DrumKitRegistry& operator=(const DrumKitRegistry&) = delete;

    // Loads every component kit below folder and the global layers; returns
    // the number of kits loaded, 0 with nothing changed when it is no folder.
    int scanFolder(const juce::File& folder);

    // Drops all kits, the catalogue and the component list; the global layers stay.
    void unloadAll();

    // Loads one pack as a component kit, replacing a kit from the same file.
    bool loadKit(const juce::File& file);
    void unloadKitByFile(const juce::File& file);
    void rebuildFlatCatalog();
    void loadGlobalClap(const juce::File& folder);
    void loadGlobalKickMix(const juce::File& folder);

    // Takes over the clap and kick-mix layers of another registry.
    void copyGlobalLayersFrom(const DrumKitRegistry& other);

    // Queries; any thread.
    std::vector<ElementHandle> getElementsForKit(const juce::String& kitName) const;
    void appendSharedMetal(std::vector<ElementHandle>& list, const juce::String& kitName) const;
    std::vector<ElementHandle> findElementLayers(const juce::String& kitName, int roleId) const;
    std::vector<juce::String> getComponentNames() const;
    bool componentHasAlternatives(const juce::String& component) const;
    std::vector<ElementHandle> getElementsForComponent(const juce::String& component,
                                                       const juce::String& kitName) const;
    std::vector<juce::String> getKitsForComponent(const juce::String& component) const;

    // 2 for "revo_first(s)", 3 for "gm_first(s)", 1 for "the_first(s)" and
    // "the_second(s)", else 0; trimmed and compared ignoring case.
    static uint8_t lowZoneKindFor(const juce::String& name);

    // The kit name of a pack file; named is set when it is a word, not a number.
    static juce::String kitNameFor(const juce::File& file, bool& named);
    static juce::String componentFor(const juce::File& file);

    std::vector<std::unique_ptr<KitInfo>> kits;
    std::map<juce::String, std::vector<ComponentFile>> componentFiles;
    std::vector<ElementHandle> flatCatalog;
    std::unordered_map<juce::String, std::vector<int>, StringHash> kitIndex;
    DecodedSample clapSample;
    bool clapLoaded = false;
    std::vector<KickMixLayer> kickMixEdm;
    std::vector<KickMixLayer> kickMixWood;
    bool kickMixEdmLoaded = false;
    bool kickMixWoodLoaded = false;

private:
    void catalogueKit(int index);

    std::unordered_set<juce::String, StringHash> loadedFiles;
};

// The registry that blocks read. A rescan builds a new registry aside and
// publishes it whole; the one it replaces is freed on the message thread once
// no reader holds it.
class SharedDrumKits
{
public:
    SharedDrumKits();

    // Message thread: a fresh registry of the kits in kitsFolder (the global
    // layers of the current one stay when kitsFolder holds none); the kit count.
    int rescan(const juce::File& kitsFolder);

    // Any thread: hold the result for as long as its element handles are used.
    std::shared_ptr<const DrumKitRegistry> current() const { return published.load(); }

    // Message thread: frees replaced registries that no reader holds any more.
    void collect() { published.collect(); }

private:
    std::shared_ptr<DrumKitRegistry> emptyKeepingLayers() const;

    Published<const DrumKitRegistry> published;
};
} // namespace Corvi
