#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

namespace Corvi::bindings
{
// The STYLES tab keeps the empty page until its page is installed here.
void installStylesPage(MainComponent& window)
{
    (void) window;
}
} // namespace Corvi::bindings
