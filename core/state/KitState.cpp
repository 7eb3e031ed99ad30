/*
 * Saves and restores drum kit trims and the sounds of style slots that ignore program changes.
 * Trims live in the engine as a map from kit to decibels; after a change, the drum channels
 * playing an affected kit get the new base level. The slot part works in two steps: apply reads
 * the flags and fills a table owned by the caller, and restoreSlots later loads the sounds from
 * that table. Calling restoreSlots first would use whatever the table held before.
 */
#include "core/state/KitState.h"

#include "core/settings/SettingsFile.h"
#include "core/state/TreeFields.h"
#include "style/StyleEnginePort.h"
#include "style/StylePlayer.h"

#include <algorithm>

namespace Corvi
{
namespace
{
// Can share the number range with real kits because apply drops negative kit numbers, so -1 is
// never a kit it stores.
constexpr int kAnyKit = -1;
constexpr int kByteMask = 0xFF;
constexpr int kMsbShift = 16;
constexpr int kLsbShift = 8;
const juce::String kKitPrefix = "k";
} // namespace

juce::ValueTree KitUnityState::capture() const
{
    juce::ValueTree tree(kType);
    for (const auto& [kit, db] : engine.kitBaseUnity())
        tree.setProperty(state::indexedId(kKitPrefix, kit), state::storedNumber(db), nullptr);
    return tree;
}

void KitUnityState::apply(const juce::ValueTree& tree)
{
    if (! tree.isValid() || ! tree.hasType(kType))
        return;
    // Built from nothing, so a trim that the tree does not name is gone once the engine's map is
    // replaced.
    KitUnityMap map;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const juce::Identifier id = tree.getPropertyName(i);
        if (! id.toString().startsWith(kKitPrefix))
            continue;
        const int kit = id.toString().substring(kKitPrefix.length()).getIntValue();
        const auto db = finiteProperty(tree, id);
        if (kit < 0 || ! db.has_value())
            continue;
        // A stored 55 becomes 40, the same limit that setTrim applies.
        map[kit] = std::clamp(static_cast<float>(*db), -kRangeDb, kRangeDb);
    }
    engine.replaceKitBaseUnity(map);
    levelChannels(map, kAnyKit);
}

void KitUnityState::setTrim(int kitProgram, float db)
{
    engine.setKitBaseUnity(kitProgram, std::clamp(db, -kRangeDb, kRangeDb));
    // The map is read back from the engine, so the channels are levelled with the trim the engine
    // now holds.
    levelChannels(engine.kitBaseUnity(), kitProgram);
}

float KitUnityState::trimOf(int kitProgram) const
{
    const auto map = engine.kitBaseUnity();
    const auto found = map.find(kitProgram);
    return found == map.end() ? 0.0f : found->second;
}

void KitUnityState::levelChannels(const KitUnityMap& map, int onlyKit)
{
    for (int channel = 0; channel < SetStateEngine::kChannels; ++channel)
    {
        if (! engine.isDrumChannel(channel))
            continue;
        const int kit = engine.channelDrumProgram(channel);
        if (onlyKit != kAnyKit && kit != onlyKit)
            continue;
        const auto found = map.find(kit);
        // A kit without a trim is skipped, which leaves its channel at the base level it already
        // has.
        if (kit < 0 || found == map.end())
            continue;
        // The preset gain is read and passed back unchanged because the engine call takes both
        // values; only the base level is new.
        engine.setChannelPresetGain(channel, engine.channelPresetGainPct(channel), found->second);
    }
}

juce::Identifier ignPcId(const char* letter, int index)
{
    return state::indexedId(letter, index);
}

juce::ValueTree IgnorePcState::capture() const
{
    juce::ValueTree tree(kType);
    for (int slot = 0; slot < kSlots; ++slot)
    {
        // A slot that takes the style's program changes keeps no sound of its
        // own (a restore reads none), so what the style plays is not stored.
        const bool ignores = player.ignoreProgramChanges[slot].load();
        const bool drum = engine.isDrumChannel(slot);
        tree.setProperty(ignPcId("s", slot), ignores, nullptr);
        // At most one of the two numbers is real. An ignoring drum slot 2 on kit 25 gives s2 true,
        // k2 25 and f2 -1; a slot that follows the style gets -1 for both.
        tree.setProperty(ignPcId("k", slot), ignores && drum ? engine.channelDrumProgram(slot) : kNone, nullptr);
        tree.setProperty(ignPcId("f", slot), ignores && ! drum ? engine.presetNumber(slot) : kNone, nullptr);
    }
    return tree;
}

void IgnorePcState::apply(const juce::ValueTree& tree)
{
    // Cleared before the tree is checked, so an unusable tree cannot leave sounds from the
    // previous set behind for restoreSlots.
    for (auto& row : kept)
        row.fill(kNone);
    const bool usable = tree.isValid() && tree.hasType(kType);
    for (int slot = 0; slot < kSlots; ++slot)
    {
        const bool ignores = usable && settings::readBool(tree, ignPcId("s", slot), false);
        player.ignoreProgramChanges[slot].exchange(ignores);
        if (! ignores)
            continue;
        kept[kKitRow][slot] = settings::readInt(tree, ignPcId("k", slot), kNone);
        kept[kInstrumentRow][slot] = settings::readInt(tree, ignPcId("f", slot), kNone);
    }
}

void IgnorePcState::restoreSlots()
{
    for (int slot = 0; slot < kSlots; ++slot)
    {
        if (! player.ignoreProgramChanges[slot].load())
            continue;
        const int kit = kept[kKitRow][slot];
        const int instrument = kept[kInstrumentRow][slot];
        // The kit is tested first, so it wins if a tree holds both numbers. When both are -1 the
        // slot keeps its current sound.
        if (kit >= 0)
        {
            channels.setDrumChannel(slot, true);
            // A full-kit id packs the bank and program into one number: 0x01780010 has the flag
            // set and unpacks to MSB 120, LSB 0 and program 16. Other numbers are plain kit
            // programs and take the preload and publish calls below.
            if ((kit & KitUnityState::kFullKitFlag) != 0)
            {
                engine.loadFullKitOnChannel(slot, (kit >> kMsbShift) & kByteMask, (kit >> kLsbShift) & kByteMask,
                                            kit & kByteMask);
                continue;
            }
            channels.preloadDrumKit(slot, kit);
            channels.publishDrumKitWithName(slot, kit);
        }
        else if (instrument >= 0)
        {
            channels.setDrumChannel(slot, false);
            channels.selectChannelPreset(slot, instrument);
        }
    }
}
} // namespace Corvi
