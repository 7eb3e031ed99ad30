/*
 * Installs the SOUNDS page, starts it and lends its state to the set tree. Installation binds the
 * callbacks before the window takes the page over; startSoundsPage and bindSoundsSetHooks look it
 * up in the window afterwards, so they need it installed and otherwise do nothing.
 */
#include "ui/main/bindings/Bindings.h"
#include "ui/main/bindings/SoundsBindings.h"

namespace Corvi::bindings
{
int soundsChannel(int slot, bool solo)
{
    // Every index into the channel array rests on this test. Slot 3 gives 3, or 19 when solo; slot
    // 8 gives -1 instead of running on into the next channels.
    if (slot < 0 || slot >= SoundsTab::kSlots)
        return -1;
    return solo ? SamplePlayerEngine::kFirstSoloChannel + slot : slot;
}

SoundsTab* soundsTab(MainComponent& window)
{
    // The cast gives null when another kind of page sits in that place.
    return dynamic_cast<SoundsTab*>(&window.page(MainComponent::soundsPage));
}

void installSoundsPage(MainComponent& window)
{
    auto page = std::make_unique<SoundsTab>();
    auto& sounds = *page;
    bindSoundChoice(window, sounds);
    bindSlotPushes(window, sounds);
    bindEditorServices(window, sounds);
    window.installPage(MainComponent::soundsPage, std::move(page));
}

void startSoundsPage(MainComponent& window)
{
    auto* page = soundsTab(window);
    if (page == nullptr)
        return;
    // The records go to the engine first; choosing the harmony slot's patch after that also
    // captions its solo fader.
    page->commitAllSlotParamsToEngine();
    if (page->onPatchSelected)
        page->onPatchSelected(true, SoundsTab::kHarmonySlot,
                              page->patch[SoundsTab::patchBank(true)][SoundsTab::kHarmonySlot]);
    page->applySoundCalibration();
}

void bindSoundsSetHooks(MainComponent& window, SetTree::Hooks& hooks)
{
    auto* page = soundsTab(window);
    if (page == nullptr)
        return;
    // The hooks keep a plain pointer to the page, so they may be called only while the window
    // still holds it.
    hooks.captureSounds = [page] { return page->keptState(); };
    hooks.addSoundsToLook = [page](Corvi::SetLook& look) { page->addToLook(look); };
    hooks.releaseSounds = [page] { return page->releaseState(); };
    hooks.captureSfzParams = [page] { return page->captureSfzParams(); };
    hooks.applySounds = [page](const juce::ValueTree& tree) { page->applyState(tree); };
    hooks.applySfzParams = [page](const juce::ValueTree& tree) { page->applySfzParams(tree); };
    hooks.repushAllSlotParams = [page] { page->repushAllSlotParams(); };
    hooks.commitAllSlotParams = [page] { page->commitAllSlotParamsToEngine(); };
    hooks.applySoundCalibration = [page] { page->applySoundCalibration(); };
    hooks.refreshIgnoreToggle = [page] { page->showIgnoreProgramChangeState(); };
}
} // namespace Corvi::bindings
