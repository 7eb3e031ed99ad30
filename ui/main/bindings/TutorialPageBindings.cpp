#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/main/pages/TutorialTab.h"

namespace Corvi::bindings
{
// The manual calls nothing outside itself, so its page has no hooks to bind.
void installTutorialPage(MainComponent& window)
{
    window.installPage(MainComponent::tutorialPage, std::make_unique<TutorialTab>());
}
} // namespace Corvi::bindings
