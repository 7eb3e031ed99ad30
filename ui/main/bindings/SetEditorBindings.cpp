#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

namespace Corvi::bindings
{
// The SET EDITOR sub-page stays empty until its page is mounted here.
void mountSetEditor(MainComponent& window, SettingsTab& tab)
{
    (void) window;
    (void) tab;
}
} // namespace Corvi::bindings
