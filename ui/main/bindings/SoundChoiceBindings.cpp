/*
 * Carries the SOUNDS page's choice of instrument, full kit or SFZ file to what plays it. For
 * instruments, a solo slot is set directly on its engine channel, while a style slot goes through
 * the style player as an override of the style's part. Full kits and SFZ files are loaded on the
 * channel in both cases. Where such a change disturbs the channel's sound, the page's record for
 * the slot is committed again afterwards, so the order is engine first, page second.
 */
#include "ui/editors/MixerTab.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/main/bindings/SoundsBindings.h"
#include "ui/widgets/GuardedDialogs.h"

namespace Corvi::bindings
{
namespace
{
const char* const kSfzFolder = "sfz";

// After the engine changed what a slot plays, it and an open editor are
// brought back to the slot's current record.
void recommitSlot(SoundsTab& page, int slot, bool solo)
{
    page.commitCurrentRecord(slot, solo);
    // The editor is refilled only when it shows this very slot in this mode; a change elsewhere
    // leaves it alone.
    if (solo == page.soloMode && slot == page.selectedSlot)
        page.pushSlotIntoEditor();
}

// Selects the instrument, then settles which settings the slot gets. A preset found for the
// channel is adopted into the page, unless the slot is frozen; without one, or when frozen, the
// page's own record is sent to the engine again. A negative number changes nothing.
void choosePatch(CorvinthalProcessor& p, SoundsTab& page, bool solo, int slot, int number)
{
    const int channel = soundsChannel(slot, solo);
    if (channel < 0 || number < 0)
        return;
    if (solo)
        p.engine.selectChannelPreset(channel, number);
    else
        p.stylePlayer.overridePart(slot, number);
    SlotParams preset;
    // The lookup names the channel and not the number, so it has to come after the selection
    // above.
    if (p.getPresetParamsForChannel(channel, preset) && ! page.frozen[SoundsTab::biasBank(solo)][slot])
        page.adoptPresetParams(solo, slot, preset);
    else
        recommitSlot(page, slot, solo); // selecting reset the channel's sound and gain
}

// Switches only what sounds and leaves the page's record as it is, unlike choosePatch. A negative
// number means no reference: a style slot then drops its override and goes back to the style's
// part.
void pickReference(CorvinthalProcessor& p, bool solo, int slot, int number)
{
    const int channel = soundsChannel(slot, solo);
    if (channel < 0)
        return;
    if (solo)
    {
        // A solo slot has no style part to fall back on, so a negative number leaves its
        // instrument in place.
        if (number >= 0)
            p.engine.selectChannelPreset(channel, number);
        return;
    }
    if (number >= 0)
        p.stylePlayer.overridePart(slot, number);
    else
        p.stylePlayer.endOverride(slot);
}

void bindLibrary(CorvinthalProcessor& p, SoundsTab& page)
{
    // Clamped rather than refused: with eight slots, 9 becomes 7 and -1 becomes 0.
    page.onSlotSelected = [&p](int slot) { p.activeSoloSlot = juce::jlimit(0, SoundsTab::kSlots - 1, slot); };
    page.getInstrumentPack = [&p](int number) { return p.engine.getInstrumentPack(number); };
    page.getPackCategories = [&p](int pack) { return p.engine.getPackCategories(pack); };
    page.getPackInstruments = [&p](int pack, const juce::String& category)
    { return p.engine.getPackInstruments(pack, category); };
    page.getInstrumentName = [&p](int number) { return p.engine.getInstrumentName(number); };
    page.getFullKitList = [&p]
    {
        std::vector<SoundsTab::FullKit> kits;
        for (const auto& [msb, lsb, program, label] : p.getFullKitList())
            kits.push_back({msb, lsb, program, label});
        return kits;
    };
    page.getFullKitName = [&p](int slot, bool solo)
    {
        const int channel = soundsChannel(slot, solo);
        // An empty name tells the page that the channel plays no full kit, or that the slot is out
        // of range.
        if (channel < 0 || ! p.engine.channelFullKit[(size_t) channel].load())
            return juce::String();
        return p.engine.getChannelFullKitKey(channel); // "msb/lsb/program", as the full-kit cells name it
    };
    page.getDrumKitRegistry = [&p] { return p.drumKits.current().get(); };
    page.getPresetFolder = [&p] { return p.getInstrumentPresetsFolder(0); };
}

void bindChoice(MainComponent& w, SoundsTab& page)
{
    auto& p = w.processor;
    page.onPatchSelected = [&w, &page](bool solo, int slot, int number)
    {
        showOnMixer(w, solo, slot, number);
        choosePatch(w.processor, page, solo, slot, number);
    };
    page.onReferencePicked = [&p](bool solo, int slot, int number) { pickReference(p, solo, slot, number); };
    page.onRestoreStyleInstrument = [&p, &page](int slot)
    {
        // The -1 ends the override. The page's cell is then set to the style's own instrument,
        // read from the style player.
        pickReference(p, false, slot, -1);
        // The range test guards the index into stylePreset; a negative value, from there or from
        // the test, leaves the cell unchanged.
        const int own = soundsChannel(slot, false) >= 0 ? p.stylePlayer.stylePreset[(size_t) slot].load() : -1;
        if (own >= 0)
            page.setSlotPatch(false, slot, own);
    };
    page.onLoadFullKit = [&p, &page](int slot, bool solo, int msb, int lsb, int program)
    {
        const int channel = soundsChannel(slot, solo);
        if (channel < 0)
            return;
        p.engine.loadFullKitOnChannel(channel, msb, lsb, program);
        // The kit was loaded past the style player, so the slot has to be marked as overridden by
        // hand.
        if (! solo)
            p.stylePlayer.slotOverridden[(size_t) slot] = true;
        recommitSlot(page, slot, solo);
    };
}

// After an SFZ instrument started or stopped sounding on the slot.
void showSfzChange(SoundsTab& page, int slot, bool solo)
{
    recommitSlot(page, slot, solo);
    page.refreshSfzState();
    page.refreshInstrDisplay();
}

// Takes one of two ways: an instrument still held by the channel is simply woken, otherwise the
// file remembered for the channel is loaded anew. With no usable path, or when the load fails, the
// page is left as it was and no message appears.
void wakeSfz(CorvinthalProcessor& p, SoundsTab& page, int slot, bool solo)
{
    const int channel = soundsChannel(slot, solo);
    if (channel < 0)
        return;
    if (p.engine.channels[(size_t) channel].hasSfzInstrument())
    {
        p.engine.wakeSfzOnChannel(channel);
        showSfzChange(page, slot, solo);
        return;
    }
    const auto path = p.engine.getSfzFile(channel);
    // The path is tested first because juce::File expects an absolute one and asserts on a
    // relative path in debug builds.
    if (path.isEmpty() || ! juce::File::isAbsolutePath(path))
        return;
    juce::String error, name;
    if (p.engine.loadSfzOnChannel(channel, juce::File(path), error, name))
        showSfzChange(page, slot, solo);
}

void chooseSfz(CorvinthalProcessor& p, SoundsTab& page, int slot, bool solo)
{
    const auto folder = p.folderManager.rootFolder.getChildFile(kSfzFolder);
    // Browsing starts in the program's own sfz folder when it exists, else in the user's music
    // folder.
    const auto start = folder.isDirectory() ? folder : juce::File::getSpecialLocation(juce::File::userMusicDirectory);
    page.sfzChooser.open(&page,
                         {"Load an SFZ instrument", start, "*.sfz",
                          juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles},
                         [&p, &page, slot, solo](const juce::File& file)
                         {
                             // The slot and the solo flag are captured by value, so the choice
                             // lands on the slot that asked for it even if another has been
                             // selected in the meantime. An empty file means the dialog was
                             // cancelled.
                             const int channel = soundsChannel(slot, solo);
                             if (file == juce::File() || channel < 0)
                                 return;
                             juce::String error, name;
                             if (p.engine.loadSfzOnChannel(channel, file, error, name))
                                 showSfzChange(page, slot, solo);
                             else
                                 dialogs::showMessage(&page, juce::MessageBoxIconType::WarningIcon,
                                                      "Could not load that SFZ", error);
                         });
}

void bindSfz(CorvinthalProcessor& p, SoundsTab& page)
{
    page.getSfzState = [&p](int slot, bool solo)
    {
        const int channel = soundsChannel(slot, solo);
        if (channel < 0)
            return SoundsTab::SfzState();
        const auto path = p.engine.getSfzFile(channel);
        return SoundsTab::SfzState(path, p.engine.sfzActive[(size_t) channel].load());
    };
    page.onChooseSfz = [&p, &page](int slot, bool solo) { chooseSfz(p, page, slot, solo); };
    page.setSfzAwake = [&p, &page](int slot, bool solo, bool on)
    {
        if (on)
        {
            wakeSfz(p, page, slot, solo);
            return;
        }
        p.engine.sleepSfzOnChannel(soundsChannel(slot, solo));
        // The ordinary record sounds again: the engine and the editor take it.
        if (soundsChannel(slot, solo) >= 0)
            showSfzChange(page, slot, solo);
    };
}
} // namespace

void bindSoundChoice(MainComponent& window, SoundsTab& page)
{
    auto& p = window.processor;
    bindLibrary(p, page);
    bindChoice(window, page);
    bindSfz(p, page);
}

// Only the caption changes here, never the sound. Nothing happens while there is no mixer page or
// when the slot is out of range.
void showOnMixer(MainComponent& w, bool solo, int slot, int number)
{
    if (w.mixerTab == nullptr || soundsChannel(slot, solo) < 0)
        return;
    auto name = w.processor.engine.getInstrumentName(number);
    // The double remainder keeps the index inside the table for any number, negative ones
    // included. With 128 programs, 130 gives entry 2, and -1 gives (-1 + 128) % 128 = 127.
    if (name.isEmpty())
        name = SoundsTab::kInstrNames[(size_t) ((number % SoundsTab::kPrograms + SoundsTab::kPrograms) %
                                                SoundsTab::kPrograms)];
    if (solo)
        w.mixerTab->setSoloSlotLabel(slot, name);
    else
        w.mixerTab->setStyleSlotLabel(slot, name);
}
} // namespace Corvi::bindings
