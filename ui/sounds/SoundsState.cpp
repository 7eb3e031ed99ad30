/*
 * Saves the sound slots to value trees and restores them from there to the records and the engine.
 * Saving takes a plain snapshot first, then builds one element per slot and reuses cached elements
 * whose snapshot is unchanged. Restoring fills all records and flags before it pushes any slot
 * through the callbacks, because the push reads those flags. SFZ parameters travel in a tree of
 * their own, since they exist for active slots alone.
 */
#include "ui/sounds/SoundsTab.h"

#include "core/settings/SettingsFile.h"
#include "sources/CorviStateXml.h"

#include <algorithm>
#include <cmath>

namespace
{
// These identifiers are the names written into saved sets. Changing the text of one makes existing
// sets lose that value on load.
const juce::Identifier kSoundsState{"SoundsState"}, kSoloSlots{"SoloSlots"}, kStyleSlots{"StyleSlots"},
    kSfzParams{"SfzParams"}, kSlot{"Slot"};
const juce::Identifier kSoloMode{"soloMode"}, kSelectedSlot{"selectedSlot"}, kHarmonyAware{"harmonyAware"},
    kSendsAware{"sendsAware"}, kSelectedPack{"selectedPack"}, kSelectedTimbre{"selectedTimbre"}, kPackPage{"packPage"};
const juce::Identifier kIndex{"index"}, kPatch{"patch"}, kIsDrum{"isDrum"}, kRef{"ref"}, kOctaveBias{"octaveBias"},
    kFrozen{"frozen"}, kSolo{"solo"}, kMonoRetrigNew{"monoRetrigNew"};

constexpr int kHarmonyDefaultPatch = 49;
// The solo bank and the style bank.
constexpr int kBanks = 2;
constexpr float kKeyTolerance = 1e-6f;

// Returns -1 for a missing or out-of-range index, so a damaged element is skipped and cannot write
// outside the slot arrays.
int slotIndexOf(const juce::ValueTree& child)
{
    const int index = Corvi::settings::readInt(child, kIndex, -1);
    return juce::isPositiveAndBelow(index, SoundsTab::kSlots) ? index : -1;
}

bool near(float a, float b)
{
    return std::abs(a - b) <= kKeyTolerance;
}

// The sound of a key differs from a fresh key; its source is not compared.
bool differsFromDefault(const Corvi::DrumElementParams& e)
{
    const Corvi::DrumElementParams d;
    // A field left out of this comparison would be lost on restore when it is the only one
    // changed, because pushRestoredSlot sends a key in full only if this returns true.
    return ! near(e.gain, d.gain) || ! near(e.pitch, d.pitch) || ! near(e.velCurve, d.velCurve) ||
           ! near(e.filterCutoff, d.filterCutoff) || ! near(e.filterHpNorm, d.filterHpNorm) ||
           ! near(e.filterLpNorm, d.filterLpNorm) || e.roundRobinAmt != d.roundRobinAmt || ! near(e.attack, d.attack) ||
           ! near(e.length, d.length) || ! near(e.release, d.release) || ! near(e.fxSend, d.fxSend) ||
           e.fullLength != d.fullLength || e.kickMixEnabled != d.kickMixEnabled ||
           ! near(e.kickMixAmount, d.kickMixAmount) || e.kickMixVariant != d.kickMixVariant;
}

bool namesASource(const Corvi::DrumKitParams& kit)
{
    for (const auto& key : kit.keys)
        if (key.sourceKit.isNotEmpty())
            return true;
    return false;
}

void setBassMonoDefaults(Corvi::SlotParams& p)
{
    p.playMode = 1;
    p.monoHoldStolen = true;
    p.monoRetrigNew = false;
    p.monoRetrigStolen = false;
    p.sustain = 1.0f;
    p.release = 0.12f;
    p.noteRangeOn = true;
    p.noteRangeLo = 42;
}
} // namespace

// The deep copy lets the caller edit the result without altering the kept tree.
juce::ValueTree SoundsTab::captureState() const
{
    return keptState().createCopy();
}

// Returns the previous tree as long as a new snapshot equals the one it was built from, so
// repeated saves without changes build nothing.
juce::ValueTree SoundsTab::keptState() const
{
    auto saved = savedSounds();
    if (keptSounds.has_value() && *keptSounds == saved && keptSoundsState.isValid())
        return keptSoundsState;
    // A new tree, never the kept one changed: readers may still hold that.
    keptSoundsState = buildState(saved, true);
    keptSounds = std::move(saved);
    return keptSoundsState;
}

// Collects what would be saved as plain values. Where a style temporarily shows its own patch or
// kit, the set's value goes in its place.
SoundsTab::SavedSounds SoundsTab::savedSounds() const
{
    SavedSounds saved{soloMode, selectedSlot, selectedPack, selectedTimbre, packPage, {}, {}};
    for (const bool solo : {true, false})
        for (int i = 0; i < kSlots; ++i)
        {
            // Two bank indexes are in play: patch, ref and isDrum use patchBank, while octaveBias
            // and frozen use biasBank. Do not interchange them.
            const int pb = patchBank(solo), bb = biasBank(solo);
            (solo ? saved.solo : saved.style)[(size_t) i] = {(solo ? soloSlots : styleSlots)[(size_t) i],
                                                             patch[pb][i],
                                                             octaveBias[bb][i],
                                                             ref[pb][i],
                                                             isDrum[pb][i],
                                                             frozen[bb][i]};
        }
    for (int i = 0; i < kSlots; ++i)
    {
        auto& slot = saved.style[(size_t) i];
        const auto& shown = styleShown[(size_t) i];
        // The set's own value is used only while the slot still holds what the style showed. With
        // own patch 5 and shown patch 40, a slot at 40 saves 5; once the slot is moved to 41, it
        // saves 41. The octave bias goes along with the patch and must be present whenever the
        // patch is.
        if (shown.patch.has_value() && slot.patch == shown.shownPatch)
        {
            slot.patch = *shown.patch;
            slot.octaveBias = *shown.octaveBias;
        }
        auto& kit = slot.params.drumKit.lastLoadedKit;
        if (shown.kit.has_value() && kit == shown.shownKit)
            kit = *shown.kit;
    }
    return saved;
}

juce::ValueTree SoundsTab::buildState(const SavedSounds& saved, bool copyKept) const
{
    auto state = stateShell(saved);
    for (const bool solo : {true, false})
    {
        juce::ValueTree bank(solo ? kSoloSlots : kStyleSlots);
        for (int i = 0; i < kSlots; ++i)
        {
            const auto& element = slotElement((solo ? saved.solo : saved.style)[(size_t) i], solo, i);
            // A ValueTree node can have one parent only. Copying keeps the cached element free for
            // the next build; without the copy, the element becomes part of the returned tree.
            bank.appendChild(copyKept ? element.createCopy() : element, nullptr);
        }
        state.appendChild(bank, nullptr);
    }
    return state;
}

// Feeds the same shells and slots as buildState, in the same order, but without joining them into
// one tree.
void SoundsTab::addToLook(Corvi::SetLook& look) const
{
    const auto saved = savedSounds();
    look.addShell(stateShell(saved), kBanks);
    for (const bool solo : {true, false})
    {
        look.addInnerShell(juce::ValueTree(solo ? kSoloSlots : kStyleSlots), kSlots);
        for (int i = 0; i < kSlots; ++i)
            look.addPart(slotElement((solo ? saved.solo : saved.style)[(size_t) i], solo, i));
    }
}

juce::ValueTree SoundsTab::releaseState()
{
    // Must come before the resets, since it hands out the cached elements themselves. The cache is
    // then dropped because those elements now belong to the caller's tree.
    auto state = buildState(savedSounds(), false);
    keptSlots = {};
    keptSounds.reset();
    keptSoundsState = juce::ValueTree();
    return state;
}

juce::ValueTree SoundsTab::stateShell(const SavedSounds& saved)
{
    juce::ValueTree state(kSoundsState);
    state.setProperty(kSoloMode, saved.soloMode, nullptr);
    state.setProperty(kSelectedSlot, saved.selectedSlot, nullptr);
    // This and the next property are markers: applyState tests whether they are present, not what
    // they hold.
    state.setProperty(kHarmonyAware, 1, nullptr);
    state.setProperty(kSendsAware, 1, nullptr);
    state.setProperty(kSelectedPack, saved.selectedPack, nullptr);
    state.setProperty(kSelectedTimbre, saved.selectedTimbre, nullptr);
    state.setProperty(kPackPage, saved.packPage, nullptr);
    return state;
}

const juce::ValueTree& SoundsTab::slotElement(const SavedSlot& saved, bool solo, int i) const
{
    // Solo elements fill the first kSlots places and style elements follow, so style slot 2 is
    // kept at kSlots + 2.
    auto& kept = keptSlots[(size_t) ((solo ? 0 : kSlots) + i)];
    if (kept.has_value() && kept->saved == saved)
        return kept->tree;
    auto slot = Corvi::CorviStateXml::saveSlot(saved.params);
    slot.setProperty(kIndex, i, nullptr);
    slot.setProperty(kPatch, saved.patch, nullptr);
    // Both branches write the same four properties and differ just in their order, which a tree
    // preserves.
    if (solo)
    {
        slot.setProperty(kIsDrum, saved.isDrum, nullptr);
        slot.setProperty(kRef, saved.ref, nullptr);
        slot.setProperty(kOctaveBias, saved.octaveBias, nullptr);
        slot.setProperty(kFrozen, saved.frozen, nullptr);
    }
    else
    {
        slot.setProperty(kFrozen, saved.frozen, nullptr);
        slot.setProperty(kIsDrum, saved.isDrum, nullptr);
        slot.setProperty(kRef, saved.ref, nullptr);
        slot.setProperty(kOctaveBias, saved.octaveBias, nullptr);
    }
    kept = KeptSlot{saved, slot};
    return kept->tree;
}

juce::ValueTree SoundsTab::captureSfzParams() const
{
    juce::ValueTree sfz(kSfzParams);
    for (const bool solo : {true, false})
        for (int i = 0; i < kSlots; ++i)
        {
            if (! sfzActive(i, solo))
                continue;
            auto slot = Corvi::CorviStateXml::saveSlot((solo ? sfzSoloSlots : sfzStyleSlots)[(size_t) i]);
            slot.setProperty(kIndex, i, nullptr);
            // Both banks share one flat list here, so each element has to say which bank it
            // belongs to.
            slot.setProperty(kSolo, solo, nullptr);
            sfz.appendChild(slot, nullptr);
        }
    // With no active SFZ the result is an invalid tree, which applySfzParams ignores.
    return sfz.getNumChildren() > 0 ? sfz : juce::ValueTree();
}

// Restores a saved state in a fixed order: records, frozen flags, drum flags, engine, then the
// selection. Values missing from an element mostly keep what the slot has now.
void SoundsTab::applyState(const juce::ValueTree& state)
{
    if (! state.isValid())
        return;
    for (int i = 0; i < kSlots; ++i)
        endStyleShown(i);
    // Sets written before the sends were kept switch them off, as they always did.
    const auto context = state.hasProperty(kSendsAware) ? Corvi::CorviStateXml::Preset : Corvi::CorviStateXml::SetSlot;

    for (const bool solo : {true, false})
    {
        const int pb = patchBank(solo), bb = biasBank(solo);
        for (const auto& child : state.getChildWithName(solo ? kSoloSlots : kStyleSlots))
        {
            const int i = slotIndexOf(child);
            if (i < 0)
                continue;
            auto& record = (solo ? soloSlots : styleSlots)[(size_t) i];
            // Tests the flag from before the load. A frozen slot keeps its parameters, though its
            // patch, bias and reference are still taken from the state.
            if (! frozen[bb][i])
                Corvi::CorviStateXml::loadSlot(child, record, context);
            octaveBias[bb][i] = juce::jlimit(-3, 3, Corvi::settings::readInt(child, kOctaveBias, octaveBias[bb][i]));
            patch[pb][i] = Corvi::settings::readInt(child, kPatch, patch[pb][i]);
            isDrum[pb][i] = child.getProperty(kIsDrum, isDrum[pb][i]);
            // A missing reference does not keep the old one but becomes -1, which means none for a
            // style slot.
            ref[pb][i] = Corvi::settings::readInt(child, kRef, -1);
            // A style bass saved without this property predates the mono settings and is given
            // them here.
            if (! solo && i == kBassSlot && ! child.hasProperty(kMonoRetrigNew))
                setBassMonoDefaults(record);
        }
        if (solo && ! state.hasProperty(kHarmonyAware))
            patch[pb][kHarmonySlot] = kHarmonyDefaultPatch;
    }
    // A separate pass, so that the flags coming in cannot affect which records were loaded above.
    for (const bool solo : {true, false})
        for (const auto& child : state.getChildWithName(solo ? kSoloSlots : kStyleSlots))
            if (const int i = slotIndexOf(child); i >= 0 && child.hasProperty(kFrozen))
                frozen[biasBank(solo)][i] = child.getProperty(kFrozen);

    soloMode = Corvi::settings::readBool(state, kSoloMode, soloMode);
    const int restoredSlot = juce::jlimit(0, kSlots - 1, Corvi::settings::readInt(state, kSelectedSlot, selectedSlot));
    // Drum roles are fixed by position, whatever the elements said: the first two style slots are
    // drums and no solo slot is.
    for (int i = 0; i < kSlots; ++i)
    {
        isDrum[patchBank(true)][i] = false;
        isDrum[patchBank(false)][i] = i == 0 || i == 1;
    }
    for (const bool solo : {true, false})
        for (int i = 0; i < kSlots; ++i)
            pushRestoredSlot(i, solo);

    setMode(soloMode);
    selectedPack = 0;
    selectSlot(restoredSlot);
    refreshSfzState();
    for (const auto& child : state.getChildWithName(kStyleSlots))
        if (const int i = slotIndexOf(child); i >= 0)
            styleSlotRestored[i] = true;
    applySoundCalibration();
}

// Sends one restored slot to the engine. Each callback is optional, and the parameters go last,
// after the kit or patch has been chosen.
void SoundsTab::pushRestoredSlot(int i, bool solo)
{
    const int pb = patchBank(solo);
    auto& record = currentRecord(i, solo);
    // A style part plays in the drum mode its style gave it, unless the set
    // gives the slot a kit of its own.
    if (setSlotDrumFlag && (solo || (isDrum[pb][i] && namesASource(record.drumKit))))
        setSlotDrumFlag(i, solo, isDrum[pb][i]);
    if (setIgnorePresetChanges)
        setIgnorePresetChanges(i, solo, frozen[biasBank(solo)][i]);
    if (isDrum[pb][i])
    {
        const auto& kit = record.drumKit;
        if (applyDrumKit && namesASource(kit))
            applyDrumKit(i, solo, kit);
        // A key left at its default keeps the sound the kit gives it; a kick
        // key still takes its kick mix, which the kit does not give.
        for (int key = 0; key < Corvi::DrumKitParams::kNumKeys; ++key)
        {
            const auto& element = kit.keys[(size_t) key];
            if (differsFromDefault(element))
            {
                if (applyDrumKey)
                    applyDrumKey(i, solo, key, element);
            }
            else if (Corvi::DrumKitParams::isKickKey(key) && applyKickMix)
                applyKickMix(i, solo, key, element);
        }
    }
    else if (solo)
    {
        if (onPatchSelected)
            onPatchSelected(solo, i, patch[pb][i]);
        if (onReferencePicked)
            onReferencePicked(solo, i, ref[pb][i]);
    }
    // A style part keeps what the set's own choice of its voice gave it (the
    // processor restored the player's pick or the style's voice); only a
    // reference the slot names replaces that.
    else if (ref[pb][i] >= 0 && onReferencePicked)
        onReferencePicked(solo, i, ref[pb][i]);
    commitSlotParamsToEngine(i, solo, currentRecord(i, solo));
}

void SoundsTab::applySfzParams(const juce::ValueTree& sfz)
{
    if (! sfz.isValid() || ! sfz.hasType(kSfzParams) || sfz.getNumChildren() == 0)
        return;
    for (const auto& child : sfz)
    {
        const int i = slotIndexOf(child);
        if (! child.hasType(kSlot) || i < 0)
            continue;
        const bool solo = child.getProperty(kSolo, false);
        auto& record = (solo ? sfzSoloSlots : sfzStyleSlots)[(size_t) i];
        Corvi::CorviStateXml::loadSlot(child, record, Corvi::CorviStateXml::Preset);
        // The record is loaded even for an inactive slot, so its values are ready, but the engine
        // hears of it only while the SFZ is active.
        if (sfzActive(i, solo))
            commitSlotParamsToEngine(i, solo, record);
    }
}

// Builds a minimal state from one program per style slot. It holds no patch numbers, so applying
// it leaves the current patches alone.
juce::ValueTree SoundsTab::bakeStyleSlots(const std::array<int, kSlots>& programs)
{
    juce::ValueTree bank(kStyleSlots);
    for (int i = 0; i < kSlots; ++i)
    {
        // Fresh for each slot, because gmDefaultsInto writes the mono fields for bass only and
        // they would otherwise carry over to the slots after it. An invalid program keeps these
        // plain defaults with a bias of 0.
        Corvi::SlotParams params;
        int bias = 0;
        gmDefaultsInto(params, bias, false, i, programs[(size_t) i]);
        auto slot = Corvi::CorviStateXml::saveSlot(params);
        slot.setProperty(kIndex, i, nullptr);
        slot.setProperty(kOctaveBias, bias, nullptr);
        bank.appendChild(slot, nullptr);
    }
    juce::ValueTree state(kSoundsState);
    state.appendChild(bank, nullptr);
    return state;
}
