#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

namespace Corvi::bindings
{
// The TUTORIAL tab keeps the empty page until its page is installed here.
void installTutorialPage(MainComponent& window)
{
    (void) window;
}
} // namespace Corvi::bindings
