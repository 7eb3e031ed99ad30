#include "engine/kits/KitFamilies.h"
#include "ui/main/MainComponent.h"
#include "ui/main/StateMirror.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/main/bindings/SoundsBindings.h"
#include "ui/sounds/SoundsTab.h"

namespace Corvi::mirror
{
namespace
{
constexpr int kFullKitBit = 1 << 24;
constexpr int kByte = 0xFF;
constexpr int kFirstRecommittedStyleSlot = 2;
constexpr int kPercussionSlot = 1;

// The label of a kit program as the engine publishes it: a full kit's label
// from the full-kit map (empty when the map lacks it), else the kit family.
juce::String kitLabel(const SamplePlayerEngine& engine, int channel, int program)
{
    if ((program & kFullKitBit) != 0)
    {
        const auto* entry =
            engine.getFullKitMap().find((program >> 16) & kByte, (program >> 8) & kByte, program & kByte);
        return entry != nullptr ? FullKitMap::prettyLabel(*entry) : juce::String();
    }
    return engine.drumFamilyFor(program, engine.channels[(size_t) channel].strictDrumKeys.load());
}

// The SOUNDS page shows a style slot's new kit name when that slot is the one
// on show: the drum slots redraw their kit cells, picture and open kit editor.
void redrawStyleKit(SoundsTab& page, int slot, bool labelEmpty)
{
    if (page.soloMode || page.selectedSlot != slot)
        return;
    if (slot <= kPercussionSlot)
    {
        page.refreshInstrDisplay();
        page.reloadInstrImage();
        page.pushDrumEditorMode();
    }
    else if (labelEmpty)
        return;
    page.repaint();
}

// A style channel that plays a drum kit: the SOUNDS page shows the kit
// programs and names the engine publishes (the set keeps what the player or
// a set chose), and they name the part on its MAIN button and mixer fader.
void followStyleKit(MainComponent& w, SoundsTab& page, int slot)
{
    const auto& engine = w.processor.engine;
    const auto& kitName = page.styleSlots[(size_t) slot].drumKit.lastLoadedKit;
    const int program = engine.channelDrumProgram[(size_t) slot].load();
    if (program >= 0 && program != w.shownKitProgram[(size_t) slot])
    {
        w.shownKitProgram[(size_t) slot] = program;
        const auto label = kitLabel(engine, slot, program);
        if (page.showStyleKit(slot, label) || label.isEmpty())
            redrawStyleKit(page, slot, label.isEmpty());
    }
    const auto published = engine.channels[(size_t) slot].getKitName();
    if (page.showStyleKit(slot, published))
        redrawStyleKit(page, slot, false);
    if (published.isNotEmpty())
        showCaption(w.mainTab.styleElementButtons[(size_t) slot], SoundsTab::displayNameForKit(published));
    auto* mixer = w.mixerTab;
    if (const auto shown = SoundsTab::displayNameForKit(kitName);
        mixer != nullptr && shown.isNotEmpty() && mixer->styleFaders[(size_t) slot].caption != shown)
        mixer->setStyleSlotLabel(slot, shown);
}

// A program change from the style or from MIDI put another instrument on the
// slot's channel: the page shows it, the mixer fader is captioned with it,
// and the page's sound of the slot goes to the channel again (a solo slot
// takes its preset's instead).
bool followSlotInstrument(MainComponent& w, SoundsTab& page, int slot, bool solo)
{
    auto& p = w.processor;
    const int channel = bindings::soundsChannel(slot, solo);
    const auto& ch = p.engine.channels[(size_t) channel];
    const int number = ch.presetNumber.load();
    if (number < 0 || ch.drumKit.load() || page.isDrumStyleSlot(slot, solo) ||
        number == page.patch[SoundsTab::patchBank(solo)][slot])
        return false;
    // A solo slot's sound chosen from MIDI is the player's; a style slot's is the style's.
    if (solo)
        page.setSlotPatch(true, slot, number);
    else
        page.showStyleVoice(slot, number);
    bindings::showOnMixer(w, solo, slot, number);
    if (solo)
    {
        SlotParams preset;
        if (p.getPresetParamsForChannel(channel, preset))
            page.adoptPresetParams(true, slot, preset);
    }
    else if (slot >= kFirstRecommittedStyleSlot && ! page.frozen[SoundsTab::biasBank(false)][slot])
    {
        page.commitSlotParamsToEngine(slot, false, page.currentRecord(slot, false));
    }
    return true;
}

// One style slot: its MAIN button and mixer fader name what its channel plays.
bool followStyleSlot(MainComponent& w, SoundsTab& page, int slot)
{
    if (w.processor.engine.channels[(size_t) slot].drumKit.load())
    {
        followStyleKit(w, page, slot);
        return false;
    }
    showCaption(w.mainTab.styleElementButtons[(size_t) slot], page.instrumentNameForSlot(false, slot));
    return followSlotInstrument(w, page, slot, false);
}
} // namespace

void followSounds(MainComponent& w)
{
    auto* page = bindings::soundsTab(w);
    if (page == nullptr)
        return;
    page->refreshSweetenerMeters();
    bool changed = false;
    for (int slot = 0; slot < SoundsTab::kSlots; ++slot)
    {
        changed = followStyleSlot(w, *page, slot) || changed;
        changed = followSlotInstrument(w, *page, slot, true) || changed;
    }
    if (! changed)
        return;
    page->refreshInstrDisplay();
    page->reloadInstrImage();
    page->pushDrumEditorMode();
}
} // namespace Corvi::mirror
