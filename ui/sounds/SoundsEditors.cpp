/*
 * Runs the instrument editor window through its port and keeps it in step with the selected slot.
 * Edits come in by saveCurrentSlotParams, which stores the record and then passes it to the engine
 * and, for a solo gain, to the mixer. pushSlotIntoEditor goes the other way: it loads the record
 * into the window and also commits it to the engine. The window comes from a factory on first use
 * and must be bound before it is shown. The base level dialog and the SFZ state shared with the
 * drum popup are handled here too.
 */
#include "ui/sounds/SoundsTab.h"

#include "ui/sounds/drums/DrumsPopup.h"
#include "ui/widgets/GuardedDialogs.h"

namespace
{
constexpr float kEditorScale = 0.8f;
constexpr float kPercent = 0.01f;
constexpr double kMaxBaseUnityDb = 40.0;
constexpr float kUnityGainPercent = 100.0f;
constexpr int kFirstBandSlot = 3;

// Passed to setNoteRangeMode as plain numbers, so the values must match the ones the port defines.
enum NoteRangeMode
{
    noNoteRange = 0,
    bassNoteRange = 1,
    bandNoteRange = 2
};

const char* const kBaseUnityMessage = "Base level for this instrument, in dB.\n"
                                      "The GAIN handle's middle (100) will mean exactly this.\n"
                                      "Written to both the .ins and the .sins. Range -40 to +40.";
} // namespace

void SoundsTab::showEditButtonLit(bool lit)
{
    editButton.setColour(juce::TextButton::buttonColourId, juce::Colour(lit ? kAccent : kActionOff));
    editButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(lit ? kAccent : kActionOff));
    editButton.repaint();
}

// Opens or closes the window, hiding the drum popup in either case. If there is no factory, or it
// returns null, nothing opens and the next call tries again.
void SoundsTab::toggleMelodicEditorWindow()
{
    if (drumsPopupShown())
        drumsPopup->setVisible(false);
    if (melodicEditor == nullptr)
    {
        if (! makeMelodicEditor)
            return;
        melodicEditor = makeMelodicEditor();
        if (melodicEditor == nullptr)
            return;
        // Done once per window: the hooks read selectedSlot and soloMode at the moment they fire,
        // so a new selection needs no new binding.
        bindMelodicEditor();
    }
    else if (melodicEditor->isShown())
    {
        melodicEditor->hide();
        showEditButtonLit(false);
        return;
    }
    melodicEditor->setSoloMode(soloMode);
    if (getStyleEnergy)
        melodicEditor->setStyleEnergy(getStyleEnergy());
    // Loads the window before it appears. This also commits the slot's record to the engine, so
    // opening the editor applies the slot again.
    pushSlotIntoEditor();
    melodicEditor->openCentredOver(getTopLevelComponent(), kEditorScale);
    showEditButtonLit(true);
}

void SoundsTab::bindMelodicEditor()
{
    auto& e = *melodicEditor;
    e.onParamsChanged = [this](const Corvi::SlotParams& p) { saveCurrentSlotParams(p); };
    e.onSaveSettings = [this](const Corvi::SlotParams& p)
    {
        saveCurrentSlotParams(p);
        if (onSaveAsDefault)
            onSaveAsDefault(selectedSlot, soloMode, p);
    };
    e.onFrozenChanged = [this](bool on)
    {
        if (selectedSlot < 0 || selectedSlot >= kSlots)
            return;
        // For a solo slot this flag makes adoptPresetParams leave the record alone.
        frozen[biasBank(soloMode)][selectedSlot] = on;
        if (setIgnorePresetChanges)
            setIgnorePresetChanges(selectedSlot, soloMode, on);
    };
    e.onLoadSfz = [this]
    {
        if (onChooseSfz)
            onChooseSfz(selectedSlot, soloMode);
    };
    e.onSfzToggled = [this](bool on)
    {
        if (setSfzAwake)
            setSfzAwake(selectedSlot, soloMode, on);
        refreshInstrDisplay();
    };
    e.onBaseUnityRequested = [this]
    {
        if (soloMode)
            showBaseUnityDialog();
    };
    e.onClosed = [this] { showEditButtonLit(false); };
    e.onNoteOn = [this](int note, int velocity)
    {
        if (onEditorNoteOn)
            onEditorNoteOn(selectedSlot, soloMode, note, velocity);
    };
    e.onNoteOff = [this](int note)
    {
        if (onEditorNoteOff)
            onEditorNoteOff(selectedSlot, soloMode, note);
    };
    e.getSoundingNotes = [this](uint32_t* bits)
    {
        if (getSoundingNotes)
            getSoundingNotes(selectedSlot, soloMode, bits);
    };
}

void SoundsTab::saveCurrentSlotParams(const Corvi::SlotParams& params)
{
    auto& record = currentRecord(selectedSlot, soloMode);
    // Read before the record is overwritten, as it decides whether the gain has to be sent at all.
    const float oldGain = record.gainPercent;
    record = params;
    const bool gainChanged = params.gainPercent != oldGain;
    if (gainChanged && setSlotGain)
        setSlotGain(selectedSlot, soloMode, params.gainPercent, gainBaseFor(selectedSlot, soloMode, params));
    // Only solo gains go to the mixer, as a level: 150 percent becomes 1.5. The busy flag makes
    // setSoloGainFromMixer ignore an echo of this change, and keeps a change that came from the
    // mixer from being sent back.
    if (gainChanged && soloMode && ! gainUpdateBusy && onSoloGainChanged)
    {
        const juce::ScopedValueSetter<bool> busy(gainUpdateBusy, true);
        onSoloGainChanged(selectedSlot, params.gainPercent * kPercent);
    }
    if (onClickLayer)
        onClickLayer(selectedSlot, soloMode, params.clickEnabled, params.clickVolume, params.clickDecayMs);
    if (! selectedIsDrum() && applySweetener)
        applySweetener(selectedSlot, soloMode, params.sweetener);
    if (applySlotParams)
        applySlotParams(selectedSlot, soloMode, params);
}

void SoundsTab::showBaseUnityDialog()
{
    if (! soloMode || ! setBaseUnity)
        return;
    // Kept by value because the selection may have moved on by the time the dialog answers.
    const int slot = selectedSlot;
    const double current = getBaseUnity ? getBaseUnity(slot, true) : 0.0;
    Corvi::dialogs::askDb(
        this, "BASE UNITY", kBaseUnityMessage, current,
        [this, slot](double typed)
        {
            // Typing 55 gives 40, and -55 gives -40. If the hook refuses the value, the record
            // stays as it was.
            const auto db = (float) juce::jlimit(-kMaxBaseUnityDb, kMaxBaseUnityDb, typed);
            if (! setBaseUnity || ! setBaseUnity(slot, true, db))
                return;
            auto& record = currentRecord(slot, true);
            record.baseUnityDb = db;
            // 100 percent is the middle of the 0 to 200 range, so the slot now sits exactly at the
            // new base level.
            record.gainPercent = kUnityGainPercent;
            pushSlotIntoEditor();
            showDrumGain(kUnityGainPercent);
        },
        "SAVE");
}

int SoundsTab::noteRangeModeOfSelection() const
{
    if (soloMode || selectedIsDrum())
        return noNoteRange;
    return selectedSlot == kBassSlot ? bassNoteRange : bandNoteRange;
}

// Works on a hidden window too, which keeps it current for the next opening. Before a window
// exists it returns early, and then nothing is committed either, so callers cannot rely on it
// alone to reach the engine.
void SoundsTab::pushSlotIntoEditor()
{
    if (melodicEditor == nullptr)
        return;
    auto& e = *melodicEditor;
    const auto& record = currentRecord(selectedSlot, soloMode);
    e.setFrozen(frozen[biasBank(soloMode)][selectedSlot]);
    e.setSlotParams(record);
    e.setNoteRangeMode(noteRangeModeOfSelection());
    // In the band, slots 0 to 2 are left out of this mode; every solo slot is in it.
    e.setBandMode(soloMode || selectedSlot >= kFirstBandSlot);
    e.setSoloMode(soloMode);
    e.setGainVisible(soloMode);
    e.setEditingText(buildSlotLabel());
    // The editor also shows whether the slot's SFZ instrument plays, so that
    // the next edit goes to the record that sounds.
    refreshSfzState();
    commitSlotParamsToEngine(selectedSlot, soloMode, record);
}

void SoundsTab::refreshEditorSlotLabel()
{
    // A hidden window is skipped, because opening it sets the label again.
    if (melodicEditor != nullptr && melodicEditor->isShown())
        melodicEditor->setEditingText(buildSlotLabel());
    if (! drumsPopupShown())
        return;
    showSlotInDrumsPopup();
    // showSlotInDrumsPopup does not touch the gain slider, so it is set separately.
    showDrumGain(currentRecord(selectedSlot, soloMode).gainPercent);
}

void SoundsTab::refreshSfzState()
{
    // Without a hook, a default state is shown. Both editors are updated even while hidden, as
    // long as they exist.
    const auto state = getSfzState ? getSfzState(selectedSlot, soloMode) : SfzState();
    if (drumsPopup != nullptr)
        drumsPopup->content().setSfzState(state.first, state.second);
    if (melodicEditor != nullptr)
        melodicEditor->setSfzState(state.first, state.second);
}
