#pragma once

// Which composed kit a drum program means: a drum preset of the program's
// family that sources keys, else the family's kit in the registry (kit "000"
// when the family has none), with the keys it leaves free filled from the
// registry's named kits, low-zone kits first.

#include "model/DrumKitParams.h"

#include <juce_core/juce_core.h>

namespace Corvi
{
class DrumKitRegistry;

namespace DrumProgramResolver
{
/** The kit of `family`. `presetKit` is the kit of the drum preset numbered
    like the family, null when there is none. `strict` takes the low zone of
    "revo_first" kits in place of "gm_first" ones. */
DrumKitParams resolve(const DrumKitRegistry& registry, const juce::String& family, bool strict,
                      const DrumKitParams* presetKit);
} // namespace DrumProgramResolver
} // namespace Corvi
