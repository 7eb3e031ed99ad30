/*
 * Copies the jumps page's destinations into the sequencer, once when bound and again in full after
 * each change to any row.
 */
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

namespace Corvi::bindings
{
void pushJumps(MainComponent& w)
{
    const auto config = w.jumpsTab.getConfig();
    for (int i = 0; i < kJumpRows; ++i)
        w.processor.sequencer.jumps[i] = config.dest[static_cast<size_t>(i)];
}

void bindJumps(MainComponent& w)
{
    w.jumpsTab.onJumpChanged = [&w](StyleSection, StyleSection) { pushJumps(w); };
    pushJumps(w);
}
} // namespace Corvi::bindings
