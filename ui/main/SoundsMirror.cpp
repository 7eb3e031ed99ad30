#include "ui/main/MainComponent.h"
#include "ui/main/StateMirror.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/sounds/SoundsTab.h"

namespace Corvi::mirror
{
namespace
{
// A program change from the style or from MIDI put another instrument on the
// slot's channel: the page records it, and a solo slot takes its preset.
bool followSlotInstrument(CorvinthalProcessor& p, SoundsTab& page, int slot, bool solo)
{
    const int channel = solo ? SamplePlayerEngine::kFirstSoloChannel + slot : slot;
    const auto& ch = p.engine.channels[(size_t) channel];
    const int number = ch.presetNumber.load();
    if (number < 0 || ch.drumKit.load() || page.isDrumStyleSlot(slot, solo) ||
        number == page.patch[SoundsTab::patchBank(solo)][slot])
        return false;
    page.setSlotPatch(solo, slot, number);
    SlotParams preset;
    if (solo && p.getPresetParamsForChannel(channel, preset))
        page.adoptPresetParams(true, slot, preset);
    return true;
}
} // namespace

void followSounds(MainComponent& w)
{
    auto* page = bindings::soundsTab(w);
    if (page == nullptr)
        return;
    page->refreshSweetenerMeters();
    bool changed = false;
    for (const bool solo : {false, true})
        for (int slot = 0; slot < SoundsTab::kSlots; ++slot)
            changed = followSlotInstrument(w.processor, *page, slot, solo) || changed;
    if (! changed)
        return;
    page->refreshInstrDisplay();
    page->reloadInstrImage();
    page->pushDrumEditorMode();
}
} // namespace Corvi::mirror
