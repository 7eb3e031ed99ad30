/*
 * Builds the codecs of a set over the processor's objects and applies the style levels.
 */
#include "core/state/SetState.h"

#include "base/StyleLevels.h"
#include "style/StylePlayer.h"

namespace Corvi
{
// The binding comes first because the other parts hold it; kitUnity precedes presets for the same
// reason.
SetState::SetState(const Parts& parts)
    : binding(parts.engine), global({parts.play, parts.remote, parts.notes, parts.channels, binding, parts.sequencer,
                                     parts.player, parts.comments, parts.currentStylePath, parts.styles}),
      mixer(parts.play, parts.notes, binding, parts.finisher, parts.remote), sectionFx(binding), sfz(binding),
      kitUnity(binding), ignorePc(binding, parts.channels, parts.player, parts.ignorePcPrograms),
      presets(binding, kitUnity, parts.folders, parts.presetReapplied), player(parts.player)
{
}

void SetState::applyStyleLevels(const juce::ValueTree& tree)
{
    auto& levels = StyleLevels::get();
    // Stored before the player applies its boost, so the new levels are already in place.
    levels.store(StyleLevels::valuesFromTree(tree, StyleLevels::Values{}));
    player.applyStyleBoost();
}
} // namespace Corvi
