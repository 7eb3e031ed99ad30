/*
 * Runs the drum kit editor popup for the selected slot. The popup is built and bound on first use,
 * then kept and only shown or hidden. Edits travel from its hooks into the slot's current record
 * and on to the engine, while the push and show methods carry the record back into the popup. The
 * hooks look up the selected slot and bank when they fire, so one binding serves every later
 * selection. The sweetener meters are fed here for both the drum popup and the instrument editor.
 */
#include "ui/sounds/SoundsTab.h"

#include "ui/sounds/drums/DrumsPopup.h"

namespace
{
constexpr double kDrumsPopupShare = 0.78;
constexpr float kMaxGainPercent = 200.0f;
} // namespace

bool SoundsTab::drumsPopupShown() const
{
    return drumsPopup != nullptr && drumsPopup->isVisible();
}

// Opens or closes the popup; for a slot that is not a drum slot it does nothing. The instrument
// editor is hidden first, so the two editors are not open together. A popup just built falls
// through to the loading and showing below, as does one that was hidden.
void SoundsTab::toggleDrumsPopup()
{
    if (! selectedIsDrum())
        return;
    if (melodicEditor != nullptr && melodicEditor->isShown())
        melodicEditor->hide();
    if (drumsPopup == nullptr)
    {
        drumsPopup = std::make_unique<DrumsPopup>();
        bindDrumsPopup();
    }
    else if (drumsPopup->isVisible())
    {
        drumsPopup->setVisible(false);
        showEditButtonLit(false);
        return;
    }
    auto& content = drumsPopup->content();
    // The popup is filled before it is shown, since changes made while it was hidden do not reach
    // it through showSlotInDrumsPopup.
    pushDrumEditorMode();
    content.setKitState(currentRecord(selectedSlot, soloMode).drumKit);
    showDrumGain(currentRecord(selectedSlot, soloMode).gainPercent);
    content.headerText = buildSlotLabel();
    content.repaint();

    // A main window 1000 pixels wide asks for 780, then the popup's own limits apply. Without a
    // showing main window the popup keeps the bounds it has.
    if (auto* top = getTopLevelComponent(); top != nullptr && top->isShowing())
    {
        const int w =
            juce::jlimit(DrumsPopup::kMinWidth, DrumsPopup::kMaxWidth, (int) (kDrumsPopupShare * top->getWidth()));
        const int h =
            juce::jlimit(DrumsPopup::kMinHeight, DrumsPopup::kMaxHeight, (int) (kDrumsPopupShare * top->getHeight()));
        drumsPopup->centreOver(top, w, h);
    }
    drumsPopup->showInFront(true);
    showEditButtonLit(true);
}

void SoundsTab::showDrumGain(float gainPercent)
{
    // Nothing is lost without a popup: toggleDrumsPopup loads the gain when it opens one.
    if (drumsPopup == nullptr)
        return;
    drumsPopup->content().kitGainSlider.setValueQuietly(juce::jlimit(0.0f, kMaxGainPercent, gainPercent));
}

// Every forward acts on the selected slot, and only while that slot is a drum
// slot: a kit edit never reaches a melodic slot's record or channel.
void SoundsTab::bindDrumsPopup()
{
    auto& w = *drumsPopup;
    w.onClosed = [this] { showEditButtonLit(false); };
    w.getRegistry = [this]() -> const Corvi::DrumKitRegistry*
    { return getDrumKitRegistry ? getDrumKitRegistry() : nullptr; };
    w.onKitGainChanged = [this](float gain)
    {
        if (! selectedIsDrum())
            return;
        auto& record = currentRecord(selectedSlot, soloMode);
        record.gainPercent = gain;
        if (setSlotGain)
            setSlotGain(selectedSlot, soloMode, gain, gainBaseFor(selectedSlot, soloMode, record));
    };
    w.onKitFxChanged = [this](const Corvi::DrumKitFxParams& fx)
    {
        if (! selectedIsDrum())
            return;
        // Only the effects go to the engine here; the keys of the kit are left as they are.
        currentRecord(selectedSlot, soloMode).drumKit.fx = fx;
        if (applyDrumKitFx)
            applyDrumKitFx(selectedSlot, soloMode, fx);
    };
    w.onKitReplaced = [this](const Corvi::DrumKitParams& kit)
    {
        if (! selectedIsDrum())
            return;
        currentRecord(selectedSlot, soloMode).drumKit = kit;
        if (applyDrumKit)
            applyDrumKit(selectedSlot, soloMode, kit);
    };
    bindDrumKeyForwards();
}

void SoundsTab::bindDrumKeyForwards()
{
    auto& w = *drumsPopup;
    w.onKeySourceChanged = [this](int key, const juce::String& sourceKit, juce::uint8 sourceRole)
    {
        if (! selectedIsDrum() || ! Corvi::DrumKitParams::isValidKey(key))
            return;
        // Changes just the source of the key, so its other settings survive. The whole kit is
        // applied again, unlike a plain parameter edit, which sends one key.
        auto& kit = currentRecord(selectedSlot, soloMode).drumKit;
        kit.keys[(size_t) key].sourceKit = sourceKit;
        kit.keys[(size_t) key].sourceRoleId = sourceRole;
        if (applyDrumKit)
            applyDrumKit(selectedSlot, soloMode, kit);
    };
    w.onKeyParamsChanged = [this](int key, const Corvi::DrumElementParams& element)
    {
        if (! selectedIsDrum() || ! Corvi::DrumKitParams::isValidKey(key))
            return;
        // The whole entry is replaced, so the element must arrive complete, with the fields that
        // are not being edited.
        currentRecord(selectedSlot, soloMode).drumKit.keys[(size_t) key] = element;
        if (applyDrumKey)
            applyDrumKey(selectedSlot, soloMode, key, element);
    };
    w.onNoteOn = [this](int note, int velocity)
    {
        if (selectedIsDrum() && onEditorNoteOn)
            onEditorNoteOn(selectedSlot, soloMode, note, velocity);
    };
    w.onNoteOff = [this](int note)
    {
        if (selectedIsDrum() && onEditorNoteOff)
            onEditorNoteOff(selectedSlot, soloMode, note);
    };
    w.getSoundingNotes = [this](juce::uint32* words)
    {
        // For a melodic slot or without a hook the words are left untouched, so the caller must
        // clear them beforehand.
        if (selectedIsDrum() && getSoundingNotes)
            getSoundingNotes(selectedSlot, soloMode, words);
    };
    w.onChooseSfz = [this]
    {
        if (selectedIsDrum() && onChooseSfz)
            onChooseSfz(selectedSlot, soloMode);
    };
    w.onSfzAwake = [this](bool on)
    {
        if (selectedIsDrum() && setSfzAwake)
            setSfzAwake(selectedSlot, soloMode, on);
    };
}

void SoundsTab::pushDrumEditorMode()
{
    if (drumsPopup == nullptr)
        return;
    // The hook only decides whether a full kit is in use. The name shown comes from the ordinary
    // record, even while an SFZ instrument has its own record; an empty name means no full kit.
    const bool fullKit = getFullKitName && getFullKitName(selectedSlot, soloMode).isNotEmpty();
    drumsPopup->content().setFullKit(fullKit ? ordinaryRecord(selectedSlot, soloMode).drumKit.lastLoadedKit
                                             : juce::String());
}

// The visible drum kit editor shows the selected slot: its mode, label and kit.
void SoundsTab::showSlotInDrumsPopup()
{
    if (! drumsPopupShown())
        return;
    pushDrumEditorMode();
    auto& content = drumsPopup->content();
    content.headerText = buildSlotLabel();
    content.repaint();
    content.setKitState(currentRecord(selectedSlot, soloMode).drumKit);
}

// One reading serves whichever editors are showing, and none is taken when both are hidden.
void SoundsTab::refreshSweetenerMeters()
{
    const bool instrument = melodicEditor != nullptr && melodicEditor->isShown();
    if (! getSweetenerReduction || ! (drumsPopupShown() || instrument))
        return;
    // Zeroed, so the meters show no reduction if the hook writes nothing. The order is soften,
    // peak, tame, round.
    float out[4]{};
    getSweetenerReduction(selectedSlot, soloMode, out);
    if (drumsPopupShown())
        drumsPopup->content().setSweetenerGr(out[0], out[1], out[2], out[3]);
    if (instrument)
        melodicEditor->setSweetenerGr(out[0], out[1], out[2], out[3]);
}
