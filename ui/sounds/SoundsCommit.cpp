/*
 * Carries slot records from the page to the engine through optional hooks, and takes in changes
 * that come from elsewhere: presets, a style's voices and kits, and the mixer. A change is written
 * to the page's own state first and then pushed or shown, so that state stays the source for later
 * pushes. What a style puts on a band slot is kept apart from what the page held before, in
 * styleShown. The widgets are refreshed only when the changed bank is the one on show.
 */
#include "ui/sounds/SoundsTab.h"

namespace
{
constexpr float kMaxGainPercent = 200.0f;
constexpr float kPadCalibratedCutoff = 0.5f;
} // namespace

void SoundsTab::commitSlotParamsToEngine(int slot, bool solo, const Corvi::SlotParams& p)
{
    const bool drum = isDrumStyleSlot(slot, solo);
    if (onClickLayer)
        onClickLayer(slot, solo, p.clickEnabled, p.clickVolume, p.clickDecayMs);
    if (! drum && applySweetener)
        applySweetener(slot, solo, p.sweetener);
    // The slot's own wah and phaser: the engine gives a voice of a macro
    // family that family's while the mode is engaged.
    if (applySlotParams)
        applySlotParams(slot, solo, p);
    if (drum && applyDrumKitFx)
        applyDrumKitFx(slot, solo, p.drumKit.fx);
    if (setSlotGain)
        setSlotGain(slot, solo, p.gainPercent, gainBaseFor(slot, solo, p));
}

// A melodic band slot carries its base level in its record; solo slots and drum slots ask the
// hook, and get 0 dB without one.
float SoundsTab::gainBaseFor(int slot, bool solo, const Corvi::SlotParams& p) const
{
    if (! solo && ! isDrumStyleSlot(slot, solo))
        return p.baseUnityDb;
    return getBaseUnity ? getBaseUnity(slot, solo) : 0.0f;
}

void SoundsTab::commitCurrentRecord(int slot, bool solo)
{
    commitSlotParamsToEngine(slot, solo, currentRecord(slot, solo));
}

// Both push each slot's current record: over an SFZ instrument that plays,
// its own record, never the ordinary one.
void SoundsTab::commitAllSlotParamsToEngine()
{
    for (int i = 0; i < kSlots; ++i)
    {
        commitCurrentRecord(i, true);
        commitCurrentRecord(i, false);
    }
}

// Pushes the same records as commitAllSlotParamsToEngine in another order: all solo slots first,
// then all band slots.
void SoundsTab::repushAllSlotParams()
{
    for (int i = 0; i < kSlots; ++i)
        commitCurrentRecord(i, true);
    for (int i = 0; i < kSlots; ++i)
        commitCurrentRecord(i, false);
}

void SoundsTab::adoptPresetParams(bool solo, int slot, const Corvi::SlotParams& p)
{
    // A frozen slot keeps its own settings when a preset arrives. The range test must stay ahead
    // of the array lookup.
    if (! solo || slot < 0 || slot >= kSlots || frozen[biasBank(true)][slot])
        return;
    soloSlots[(size_t) slot] = p;
    commitSlotParamsToEngine(slot, true, soloSlots[(size_t) slot]);
    if (soloMode && slot == selectedSlot)
        pushSlotIntoEditor();
}

void SoundsTab::setSlotPatch(bool solo, int slot, int number)
{
    if (slot < 0 || slot >= kSlots)
        return;
    if (! solo)
        endStyleShown(slot);
    showSlotPatch(solo, slot, number);
}

void SoundsTab::showStyleVoice(int slot, int number)
{
    if (slot < 0 || slot >= kSlots)
        return;
    auto& shown = styleShown[(size_t) slot];
    // The page's own patch is saved only when the slot does not already show the style's. With 5
    // on the page, a style showing 40 and then 41 leaves 5 saved; if the patch became 12 in
    // between, 12 is saved instead. The test needs the old shownPatch, so that is updated
    // afterwards.
    if (! shown.patch.has_value() || patch[patchBank(false)][slot] != shown.shownPatch)
    {
        shown.patch = patch[patchBank(false)][slot];
        shown.octaveBias = octaveBias[biasBank(false)][slot];
    }
    shown.shownPatch = number;
    showSlotPatch(false, slot, number);
}

bool SoundsTab::showStyleKit(int slot, const juce::String& kitName)
{
    if (slot < 0 || slot >= kSlots)
        return false;
    auto& held = styleSlots[(size_t) slot].drumKit.lastLoadedKit;
    // The same kit under another spelling ("008", "Room") keeps what the page holds.
    if (kitName.isEmpty() || displayNameForKit(kitName) == displayNameForKit(held))
        return false;
    auto& shown = styleShown[(size_t) slot];
    // Same rule as in showStyleVoice: the kit is saved before `held`, a reference into the slot's
    // record, is overwritten. The result tells the caller whether the record changed.
    if (! shown.kit.has_value() || held != shown.shownKit)
        shown.kit = held;
    shown.shownKit = kitName;
    held = kitName;
    return true;
}

void SoundsTab::showSlotPatch(bool solo, int slot, int number)
{
    patch[patchBank(solo)][slot] = number;
    // The patch is stored as given; only the lookup of its octave bias is clamped to a valid
    // program.
    octaveBias[biasBank(solo)][slot] = octaveBiasFor(solo, slot, juce::jlimit(0, kPrograms - 1, number));
    if (solo != soloMode)
        return;
    // Remembered because syncing to the slot can move selectedPack; the pack row and the full
    // layout are redone only if it did.
    const int previousPack = selectedPack;
    syncTimbreToSlot();
    if (previousPack != selectedPack)
        packColumn.setSelectedRow(selectedPack);
    refreshTimbreButtons();
    layoutInstrCells();
    refreshInstrDisplay();
    reloadInstrImage();
    refreshEditorSlotLabel();
    if (previousPack != selectedPack)
        resized();
}

void SoundsTab::applySoundCalibration()
{
    Corvi::SlotParams preset;
    // The calibrated cutoff is a fallback: a preset for the pad slot or restored settings take
    // precedence.
    if (getPresetParams && getPresetParams(kPadSlot, false, preset))
        return;
    if (styleSlotRestored[kPadSlot])
        return;
    styleSlots[kPadSlot].filterCutoff = kPadCalibratedCutoff;
    commitSlotParamsToEngine(kPadSlot, false, styleSlots[kPadSlot]);
}

void SoundsTab::setSoloGainFromMixer(int slot, float level)
{
    if (slot < 0 || slot >= kSlots || gainUpdateBusy)
        return;
    // While this is set, saveCurrentSlotParams does not report a solo gain back to the mixer, and
    // a nested call of this method returns at once.
    const juce::ScopedValueSetter<bool> busy(gainUpdateBusy, true);
    auto& record = currentRecord(slot, true);
    // A mixer level of 1.0 is 100 percent; 2.0 and above end at 200.
    record.gainPercent = juce::jlimit(0.0f, kMaxGainPercent, level * 100.0f);
    if (setSlotGain)
        setSlotGain(slot, true, record.gainPercent, gainBaseFor(slot, true, record));
    if (soloMode && slot == selectedSlot)
        pushSlotIntoEditor();
}
