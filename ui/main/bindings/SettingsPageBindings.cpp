/*
 * Creates the SETTINGS page, hands it to the window and routes its MIDI map buttons to the
 * window's prompts.
 */
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

namespace Corvi::bindings
{
void installSettingsPage(MainComponent& window)
{
    auto page = std::make_unique<SettingsTab>();
    // Taken before the move below empties the pointer; the bindings after it still need the page.
    auto& tab = *page;
    window.settingsTab = &tab;
    window.installPage(MainComponent::settingsPage, std::move(page));
    tab.onSaveMidiMap = [&window] { window.promptSaveMidiMap(); };
    tab.onLoadMidiMap = [&window] { window.promptLoadMidiMap(); };
    tab.onUnlearnAll = [&window] { window.promptUnlearnAllMidi(); };
    mountGlobalSettings(window, tab);
    mountSetEditor(window, tab);
}
} // namespace Corvi::bindings
