/*
 * Installs the styles page and builds the set workflow with a reference to it. bindSetTree has to
 * run afterwards, because without the workflow it returns with nothing bound.
 */
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/main/bindings/SetsWorkflow.h"

namespace Corvi::bindings
{
// The STYLES page, and with it the window's set workflow.
void installStylesPage(MainComponent& window)
{
    auto page = std::make_unique<StylesTab>();
    // Taken before the move below, which leaves page null.
    auto& styles = *page;
    window.installPage(MainComponent::stylesPage, std::move(page));
    window.sets = std::make_unique<SetsWorkflow>(window, styles);
}

void bindSetTree(MainComponent& window)
{
    if (window.sets == nullptr)
        return;
    auto hooks = window.sets->treeHooks();
    bindSoundsSetHooks(window, hooks);
    bindMixerSetHooks(window, hooks);
    window.sets->tree.setHooks(std::move(hooks));
}
} // namespace Corvi::bindings
