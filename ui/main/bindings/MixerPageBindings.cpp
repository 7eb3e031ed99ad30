#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

namespace Corvi::bindings
{
// The MIXER tab keeps the empty page until its page is installed here.
void installMixerPage(MainComponent& window)
{
    (void) window;
}
} // namespace Corvi::bindings
