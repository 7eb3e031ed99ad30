/*
 * Builds the global settings panel, hands it to the settings tab and connects its controls to the
 * engine. An edit passes from the panel through the tab's hooks to the lambdas in bindPageHooks,
 * which update the shared macro state, the master settings or the processor. commitAllSlots pushes
 * the slot parameters to the engine through the sounds page and does nothing when that page is
 * absent.
 */
#include "core/settings/MasterSettings.h"
#include "engine/macros/GlobalMacros.h"
#include "ui/editors/GlobalMacrosPanel.h"
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/sets/SettingsTab.h"
#include "ui/sounds/SoundsTab.h"
#include "ui/widgets/GuardedDialogs.h"

#include <algorithm>

namespace Corvi::bindings
{
namespace
{

// Words the result by count: 0 gives the "nothing to do" text, 1 the singular and 3 the plural.
juce::String resetReport(int presets)
{
    if (presets < 1)
        return "Nothing to do - every solo instrument was already at 0 dB.";
    return juce::String(presets) +
           (presets == 1 ? " instrument preset was reset to 0 dB." : " instrument presets were reset to 0 dB.");
}

void bindPageHooks(MainComponent& window, SettingsTab& tab, GlobalMacrosPanel& panel)
{
    auto& p = window.processor;
    tab.onMacroModeChanged = [&window](bool on)
    {
        // The flag is set first so that the commit and the button refresh both run with the new
        // state.
        GlobalMacros::get().engaged = on;
        commitAllSlots(window);
        window.refreshMacroButtons();
    };
    tab.onCommitSlotParams = [&window] { commitAllSlots(window); };
    tab.onPitchBendRangeChanged = [&p](int semitones) { p.setSoloBendRange(semitones); };
    tab.onLowVelocityChanged = [&p](int amount)
    {
        auto& master = MasterSettings::get();
        const int stored = std::clamp(amount, 0, MasterSettings::kMaxLowVelBoost);
        // exchange returns the old value, so the settings become dirty only on a real change; the
        // processor is told either way.
        if (master.lowVelBoost.exchange(stored) != stored)
            master.dirty = true;
        p.setSoloLowVelocity(stored);
    };
    tab.onResetSoloBaseUnity = [&p, &panel]
    {
        const int presets = p.resetAllSoloBaseUnity();
        dialogs::showMessage(&panel, juce::MessageBoxIconType::InfoIcon, "Reset solo base gain", resetReport(presets));
    };
}
} // namespace

void commitAllSlots(MainComponent& window)
{
    if (auto* sounds = soundsTab(window))
        sounds->commitAllSlotParamsToEngine();
}

void mountGlobalSettings(MainComponent& window, SettingsTab& tab)
{
    auto panel = std::make_unique<GlobalMacrosPanel>();
    auto& shown = *panel;
    shown.onZestorModeChanged = SettingsTab::forwardTo(tab.onMacroModeChanged);
    shown.onFamilyFxEdited = SettingsTab::forwardTo(tab.onCommitSlotParams);
    shown.onPitchBendRange = SettingsTab::forwardTo(tab.onPitchBendRangeChanged);
    shown.onLowVelocity = SettingsTab::forwardTo(tab.onLowVelocityChanged);
    shown.onResetSoloBaseGain = SettingsTab::forwardTo(tab.onResetSoloBaseUnity);
    // The panel's events were pointed at the tab's hooks above, while those hooks are filled only
    // here.
    bindPageHooks(window, tab, shown);
    // Moving the unique_ptr leaves the panel at the same address, so the reference held by the
    // refresh lambda stays good while the tab keeps the panel.
    tab.mountGlobalSettings(std::move(panel), [&shown] { shown.refreshFromState(); });
}
} // namespace Corvi::bindings
