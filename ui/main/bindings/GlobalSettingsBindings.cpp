#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

namespace Corvi::bindings
{
// The GLOBAL SETTINGS sub-page stays empty until its panel is mounted here.
void mountGlobalSettings(MainComponent& window, SettingsTab& tab)
{
    (void) window;
    (void) tab;
}
} // namespace Corvi::bindings
