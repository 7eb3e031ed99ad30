#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/main/bindings/SetsWorkflow.h"

namespace Corvi::bindings
{
// The SET EDITOR sub-page: the set workflow's editor, refreshed each time it is shown.
void mountSetEditor(MainComponent& window, SettingsTab& tab)
{
    if (window.sets == nullptr)
        return;
    auto editor = std::make_unique<SetEditorTab>();
    auto& shown = *editor;
    window.sets->bindSetEditor(shown);
    window.midiLearn.styleLevelsBoost = &shown.levelsPanel.boostSlider;
    tab.mountSetEditor(std::move(editor), [&shown] { shown.refreshFromState(); });
}
} // namespace Corvi::bindings
