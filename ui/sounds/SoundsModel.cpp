/*
 * Keeps the sounds page's selection and turns clicks into changes of patch numbers, drum kits and
 * slot records. Solo and style mode have separate patches and records, while selectedSlot,
 * selectedPack, selectedTimbre and packPage say what the columns show. Handlers change this state,
 * refresh the displays and inform the owner through callbacks, each tested before use because it
 * may be unset. After a change of slot or mode, syncTimbreToSlot has to run before the refresh
 * methods, which read what it sets.
 */
#include "ui/sounds/SoundsTab.h"

#include "core/settings/DisplayNames.h"
#include "model/FreshSounds.h"
#include "sources/DrumKitRegistry.h"
#include "sources/InstrumentPreset.h"
#include "ui/sounds/drums/DrumsPopup.h"

#include <set>

namespace
{
int clampSlot(int slot)
{
    return juce::jlimit(0, SoundsTab::kSlots - 1, slot);
}

// A preset without a source on any key would load as a silent kit, so loadDrumKitIntoCurrentSlot
// uses this to fall back to the registry.
bool hasAnySource(const Corvi::DrumKitParams& kit)
{
    for (const auto& key : kit.keys)
        if (key.sourceKit.isNotEmpty())
            return true;
    return false;
}

// Writes elements onto their keys and leaves the other keys alone. A later element or call
// replaces an earlier one on the same note, so the order of calls decides which kit wins.
void layElements(Corvi::DrumKitParams& kit, const std::vector<Corvi::ElementHandle>& elements)
{
    for (const auto& e : elements)
    {
        if (! Corvi::DrumKitParams::isValidKey(e.note))
            continue;
        auto& key = kit.keys[(size_t) e.note];
        key.sourceKit = e.kitName;
        key.sourceRoleId = e.roleId;
    }
}
} // namespace

bool SoundsTab::sfzActive(int slot, bool solo) const
{
    // The second half of the pair is the active flag, the first the name shown in the instrument
    // column.
    return getSfzState && getSfzState(slot, solo).second;
}

// Reaches the slot's own record even while an SFZ instrument is active, unlike currentRecord.
Corvi::SlotParams& SoundsTab::ordinaryRecord(int slot, bool solo)
{
    return (solo ? soloSlots : styleSlots)[(size_t) clampSlot(slot)];
}

// Gives the record that is in use now. While an SFZ instrument is active that is its separate
// record, so edits made through here leave the ordinary one as it was.
Corvi::SlotParams& SoundsTab::currentRecord(int slot, bool solo)
{
    const auto i = (size_t) clampSlot(slot);
    if (sfzActive(slot, solo))
        return (solo ? sfzSoloSlots : sfzStyleSlots)[i];
    return (solo ? soloSlots : styleSlots)[i];
}

const Corvi::SlotParams& SoundsTab::currentRecord(int slot, bool solo) const
{
    // Borrows the choice made by the non-const overload, which itself modifies nothing, so the
    // cast changes no state.
    return const_cast<SoundsTab*>(this)->currentRecord(slot, solo);
}

// The page's slots are the ones a fresh processor fills.
static_assert(SoundsTab::kSlots == Corvi::fresh::kSlots && SoundsTab::kHarmonySlot == Corvi::fresh::kHarmonySlot &&
              SoundsTab::kBassSlot == Corvi::fresh::kBassSlot && SoundsTab::kPadSlot == Corvi::fresh::kPadSlot);

void SoundsTab::setDefaults()
{
    for (int i = 0; i < kSlots; ++i)
        styleSlots[(size_t) i] = Corvi::fresh::slotParams(false, i);
    patch[patchBank(true)][kHarmonySlot] = Corvi::fresh::kHarmonyProgram;
    octaveBias[biasBank(false)][kBassSlot] = 1;
    for (int i = 0; i < kSlots; ++i)
        isDrum[patchBank(false)][i] = Corvi::fresh::isDrumStyleSlot(i);
    for (auto& bank : ref)
        for (auto& r : bank)
            r = -1;
}

void SoundsTab::showIgnoreProgramChangeState()
{
    const bool on = ! soloMode && isIgnoringProgramChange && isIgnoringProgramChange(selectedSlot, false);
    // dontSendNotification keeps this pure display; the button's state is set without reporting a
    // change to listeners.
    ignoreProgramChangeButton.setToggleState(on, juce::dontSendNotification);
    ignoreProgramChangeButton.repaint();
}

// Returns to slot 0, even when the current mode is pressed again. Mode and slot are set first
// because everything after them reads both.
void SoundsTab::setMode(bool solo)
{
    soloMode = solo;
    selectedSlot = 0;
    syncTimbreToSlot();
    soloModeButton.selected = soloMode;
    styleModeButton.selected = ! soloMode;
    soloModeButton.repaint();
    styleModeButton.repaint();
    packColumn.setSelectedRow(selectedPack);
    layoutSlots();
    refreshSlotButtons();
    refreshTimbreButtons();
    refreshInstrDisplay();
    reloadInstrImage();
    pushSlotIntoEditor();
    showIgnoreProgramChangeState();
    // Comes after refreshInstrDisplay, which may have just fetched the full kit list that
    // layoutInstrCells needs to show the cells.
    resized();
    if (soloMode && onSlotSelected)
        onSlotSelected(selectedSlot);
}

void SoundsTab::selectSlot(int slot)
{
    // Remembered before the slot changes, so that the full layout below runs only if the slot kind
    // or the pack differs.
    const bool wasDrum = selectedIsDrum();
    const int previousPack = selectedPack;
    selectedSlot = clampSlot(slot);
    syncTimbreToSlot();
    packColumn.setSelectedRow(selectedPack);
    refreshSlotButtons();
    refreshTimbreButtons();
    layoutInstrCells();
    refreshInstrDisplay();
    reloadInstrImage();
    pushSlotIntoEditor();
    if (wasDrum != selectedIsDrum() || previousPack != selectedPack)
        resized();
    // The drum kit editor also takes the slot's gain, so that its next move
    // starts from the slot's own value.
    refreshEditorSlotLabel();
    showIgnoreProgramChangeState();
    if (soloMode && onSlotSelected)
        onSlotSelected(selectedSlot);
}

// Derives pack, category and page from the slot's patch number, so the columns open where its
// sound is listed. A drum slot resets the category and leaves the pack untouched.
void SoundsTab::syncTimbreToSlot()
{
    if (selectedIsDrum())
    {
        selectedTimbre = 0;
        return;
    }
    const int n = patch[patchBank(soloMode)][selectedSlot];
    // Numbers below kPrograms belong to pack 0 without asking the owner.
    const int pack = (n >= kPrograms && getInstrumentPack) ? getInstrumentPack(n) : 0;
    if (pack == 0)
    {
        selectedPack = 0;
        // With 8 programs per family, program 42 would be family 5. The limit keeps a number
        // outside the general range on an existing row.
        selectedTimbre = juce::jlimit(0, kFamilies - 1, n / kPerFamily);
        return;
    }
    selectedPack = pack >= 2 ? 2 : 1;
    categories = getPackCategories ? getPackCategories(selectedPack) : juce::StringArray();
    for (int i = 0; i < categories.size(); ++i)
    {
        // Searches the categories in order and stops at the first that lists the number. With 8
        // per page, position 11 opens page 1.
        const auto list = getPackInstruments ? getPackInstruments(selectedPack, categories[i]) : PackList();
        for (int j = 0; j < list.size(); ++j)
        {
            if (list[j].first != n)
                continue;
            selectedTimbre = i;
            packPage = j / kPerFamily;
            refreshPackInstruments();
            return;
        }
    }
    // The number is in none of the pack's categories, so the first page of the first category is
    // shown.
    selectedTimbre = 0;
    packPage = 0;
    refreshPackInstruments();
}

void SoundsTab::selectTimbre(int row)
{
    if (selectedIsDrum())
        return;
    selectedTimbre = juce::jlimit(0, kFamilies - 1, row);
    // In a pack, choosing a category only browses: the patch stays as it is until an instrument is
    // picked.
    if (selectedPack != 0)
    {
        packPage = 0;
        refreshPackInstruments();
        refreshTimbreButtons();
        layoutInstrCells();
        refreshInstrDisplay();
        refreshPageControls();
        return;
    }
    if (! soloMode)
        endStyleShown(selectedSlot);
    auto& n = patch[patchBank(soloMode)][selectedSlot];
    // Keeps the position within the family. With 8 per family, moving program 42 to family 3 gives
    // 3 * 8 + 2 = 26. `n` is a reference, so this writes the slot's patch.
    n = selectedTimbre * kPerFamily + n % kPerFamily;
    if (onPatchSelected)
        onPatchSelected(soloMode, selectedSlot, n);
    refreshTimbreButtons();
    layoutInstrCells();
    refreshInstrDisplay();
    reloadInstrImage();
    refreshEditorSlotLabel();
}

void SoundsTab::selectInstrument(int index)
{
    if (selectedIsDrum())
    {
        // Drum slots take the index as a basic kit cell; an index outside the cells loads nothing.
        if (index >= 0 && index < kKitCells)
            loadDrumKitIntoCurrentSlot(kDrumKitNames[(size_t) index]);
        refreshInstrDisplay();
        reloadInstrImage();
        return;
    }
    if (! soloMode)
        endStyleShown(selectedSlot);
    auto& n = patch[patchBank(soloMode)][selectedSlot];
    if (selectedPack != 0)
    {
        // The row counts from the current page: row 3 of page 2 with 8 per page is entry 19. The
        // last page may be part full, hence the range check.
        const int k = packPage * kPerFamily + index;
        if (k < 0 || k >= packInstruments.size())
            return;
        n = packInstruments[k].first;
    }
    else
    {
        n = selectedTimbre * kPerFamily + index;
        auto& record = ordinaryRecord(selectedSlot, soloMode);
        int bias = 0;
        // Picking a general program replaces the slot's ordinary settings and octave bias with
        // that program's defaults. A pack instrument changes the patch number alone.
        gmDefaultsInto(record, bias, soloMode, selectedSlot, n);
        octaveBias[biasBank(soloMode)][selectedSlot] = bias;
        // An active SFZ instrument keeps sounding with its own record.
        commitSlotParamsToEngine(selectedSlot, soloMode, currentRecord(selectedSlot, soloMode));
    }
    refreshInstrDisplay();
    reloadInstrImage();
    refreshEditorSlotLabel();
    if (onPatchSelected)
        onPatchSelected(soloMode, selectedSlot, n);
}

void SoundsTab::setPack(int)
{
    // The argument is not used: the pack column holds a single entry, and choosing it returns to
    // pack 0. The slot's patch number stays unchanged.
    selectedPack = 0;
    categories.clear();
    selectedTimbre = 0;
    packPage = 0;
    refreshPackInstruments();
    packColumn.setSelectedRow(selectedPack);
    refreshTimbreButtons();
    layoutInstrCells();
    refreshInstrDisplay();
    resized();
    repaint();
}

void SoundsTab::pressFullKitCell(int index)
{
    if (index < 0 || index >= (int) fullKits.size())
        return;
    const auto& kit = fullKits[(size_t) index];
    if (onLoadFullKit)
        onLoadFullKit(selectedSlot, soloMode, kit.msb, kit.lsb, kit.program);
    // The active full kit is read again from the owner, so the highlight follows its answer and
    // not the click.
    refreshInstrDisplay();
    reloadInstrImage();
    pushDrumEditorMode();
}

int SoundsTab::packPages() const
{
    // Rounds up, and an empty list still counts as one page. With 8 per page, 17 instruments give
    // (17 + 7) / 8 = 3.
    return juce::jmax(1, (packInstruments.size() + kPerFamily - 1) / kPerFamily);
}

void SoundsTab::pageDown()
{
    if (packPage <= 0 || packPage > packPages())
        return;
    // Paging moves the view only; the slot keeps its patch, which may then not be on the visible
    // page.
    --packPage;
    refreshInstrDisplay();
    refreshPageControls();
}

void SoundsTab::pageUp()
{
    if (packPage < -1 || packPage + 1 >= packPages())
        return;
    ++packPage;
    refreshInstrDisplay();
    refreshPageControls();
}

void SoundsTab::loadDrumKitIntoCurrentSlot(const juce::String& kitName)
{
    auto* registry = getDrumKitRegistry ? getDrumKitRegistry() : nullptr;
    if (registry == nullptr)
        return;

    const auto key = registryKeyForKitName(kitName);
    // Presets are looked up by the key's leading digits: a key starting with 016 gives 16, and one
    // without leading digits gives 0.
    const int num = key.initialSectionContainingOnly("0123456789").getIntValue();
    Corvi::DrumKitParams kit;
    bool fromPreset = false;
    if (getPresetFolder)
    {
        Corvi::InstrumentPresetMap drums;
        Corvi::InstrumentPresetIO::scanFolder(getPresetFolder(), nullptr, &drums, false);
        // A preset with the kit's number goes before the registry, provided at least one key has a
        // source.
        if (auto it = drums.find(num); it != drums.end() && hasAnySource(it->second.params.drumKit))
        {
            kit = it->second.params.drumKit;
            fromPreset = true;
        }
    }
    if (! fromPreset)
    {
        auto elements = registry->getElementsForKit(key);
        // The lower-case kit name is the second try. If that finds nothing either, the method
        // returns with the slot's kit unchanged.
        if (elements.empty())
            elements = registry->getElementsForKit(kitName.toLowerCase());
        if (elements.empty())
            return;
        // The requested kit goes down first, then the elements of each named kit, which replace it
        // on the notes they share. The set keeps a name that occurs twice from being laid again.
        layElements(kit, elements);
        std::set<juce::String> laid;
        for (const auto& info : registry->kits)
            if (info->named && laid.insert(info->name).second)
                layElements(kit, registry->getElementsForKit(info->name));
    }
    kit.lastLoadedKit = kitName;
    // Reached only once a kit has been found, so a failed load does not end the style's display.
    if (! soloMode)
        endStyleShown(selectedSlot);

    auto& record = currentRecord(selectedSlot, soloMode);
    // Replaces the whole drum kit, including edits to single keys, before the owner is given the
    // same kit and its effects.
    record.drumKit = kit;
    if (applyDrumKit)
        applyDrumKit(selectedSlot, soloMode, kit);
    if (applyDrumKitFx)
        applyDrumKitFx(selectedSlot, soloMode, kit.fx);
    if (drumsPopupShown())
    {
        pushDrumEditorMode();
        drumsPopup->content().setKitState(kit);
    }
    refreshInstrDisplay();
    repaint();
}

void SoundsTab::refreshSlotButtons()
{
    for (int i = 0; i < kSlots; ++i)
    {
        slotButtons[(size_t) i].selected = i == selectedSlot;
        slotButtons[(size_t) i].repaint();
    }
}

void SoundsTab::refreshTimbreButtons()
{
    juce::StringArray rows;
    if (selectedPack != 0)
        rows = categories;
    else
        for (auto* name : kFamilyNames)
            rows.add(name);
    categoryColumn.setItems(rows);
    // An empty category list limits the row to -1, meaning no selection, and paint() then draws
    // the arrow faint.
    categoryColumn.setSelectedRow(juce::jlimit(-1, rows.size() - 1, selectedTimbre));
}

void SoundsTab::refreshPackInstruments()
{
    packInstruments.clear();
    if (selectedPack == 0 || ! getPackInstruments)
        return;
    const auto name =
        juce::isPositiveAndBelow(selectedTimbre, categories.size()) ? categories[selectedTimbre] : juce::String();
    packInstruments = getPackInstruments(selectedPack, name);
    // Has to follow the new list, as packPages counts it; otherwise a page from a longer list
    // could point past the end.
    packPage = juce::jlimit(0, packPages() - 1, packPage);
}

void SoundsTab::refreshInstrDisplay()
{
    refreshFullKitCells();
    if (selectedIsDrum())
    {
        const bool fullKit = getFullKitName && getFullKitName(selectedSlot, soloMode).isNotEmpty();
        const auto shown = displayNameForKit(currentRecord(selectedSlot, soloMode).drumKit.lastLoadedKit);
        for (int i = 0; i < kKitCells; ++i)
        {
            auto& cell = kitCells[(size_t) i];
            cell.setButtonText(Corvi::prettyName(kDrumKitNames[(size_t) i]));
            // An active full kit leaves the basic cells unselected. Otherwise the name decides,
            // and a slot with no loaded kit marks the first cell. The comparison needs the button
            // text set above.
            cell.selected = ! fullKit && (shown.isNotEmpty() ? cell.getButtonText() == shown : i == 0);
            cell.number = registryKeyForKitName(kDrumKitNames[(size_t) i]).getIntValue();
            cell.repaint();
        }
        return;
    }

    // An active SFZ instrument with a name replaces the list by a single selected row.
    if (getSfzState)
        if (const auto sfz = getSfzState(selectedSlot, soloMode); sfz.second && sfz.first.isNotEmpty())
        {
            instrumentColumn.setItems({sfz.first});
            instrumentColumn.setSelectedRow(0);
            return;
        }

    const int n = patch[patchBank(soloMode)][selectedSlot];
    juce::StringArray rows;
    std::vector<int> numbers;
    int selected = -1;
    if (selectedPack != 0)
    {
        const int first = packPage * kPerFamily;
        for (int k = first; k < juce::jmin(first + kPerFamily, packInstruments.size()); ++k)
        {
            rows.add(packInstruments[k].second);
            numbers.push_back(packInstruments[k].first);
            if (packInstruments[k].first == n)
                selected = k - first;
        }
    }
    else
    {
        const int f = juce::jlimit(0, kFamilies - 1, selectedTimbre);
        for (int i = 0; i < kPerFamily; ++i)
        {
            rows.add(kInstrNames[(size_t) (f * kPerFamily + i)]);
            numbers.push_back(f * kPerFamily + i);
        }
        // When the slot's program belongs to another family, the first row is marked.
        selected = (n >= 0 && n / kPerFamily == selectedTimbre) ? n % kPerFamily : 0;
    }
    instrumentColumn.setItems(rows);
    instrumentColumn.numbers = numbers;
    instrumentColumn.setSelectedRow(selected);
}

void SoundsTab::refreshFullKitCells()
{
    if (! selectedIsDrum())
        return;
    // Fetched once and then kept; an empty answer is asked for again at the next refresh.
    if (fullKits.empty() && getFullKitList)
        fullKits = getFullKitList();
    const auto active = getFullKitName ? getFullKitName(selectedSlot, soloMode) : juce::String();
    for (size_t i = 0; i < fullKits.size() && i < (size_t) kFullKitCells; ++i)
    {
        const auto& kit = fullKits[i];
        auto& cell = fullKitCells[i];
        cell.setButtonText(Corvi::prettyName(kit.label));
        cell.number = -1;
        // The owner identifies the active full kit as msb/lsb/program, so a kit with 1, 2 and 3
        // matches "1/2/3".
        cell.selected = juce::String(kit.msb) + "/" + juce::String(kit.lsb) + "/" + juce::String(kit.program) == active;
        cell.repaint();
    }
}

void SoundsTab::refreshPageControls()
{
    const bool show = selectedPack != 0 && ! selectedIsDrum();
    for (juce::Component* c : {(juce::Component*) &pageDownButton, (juce::Component*) &pageUpButton,
                               (juce::Component*) &pageLabel, (juce::Component*) &pageNumberLabel})
        c->setVisible(show);
    if (! show)
        return;
    // The same limits as in pageDown and pageUp, so a button is disabled where a press would do
    // nothing.
    pageDownButton.setEnabled(packPage > 0);
    pageUpButton.setEnabled(packPage < packPages() - 1);
    // Pages count from 0 inside and from 1 on screen: page 0 of three reads "1 / 3".
    pageNumberLabel.setText(juce::String(packPage + 1) + " / " + juce::String(packPages()), juce::dontSendNotification);
}
