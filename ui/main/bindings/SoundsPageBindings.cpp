#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

namespace Corvi::bindings
{
// The SOUNDS tab keeps the empty page until its page is installed here.
void installSoundsPage(MainComponent& window)
{
    (void) window;
}
} // namespace Corvi::bindings
