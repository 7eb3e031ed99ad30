/*
 * Turns feature panel edits into atomic stores on the processor, bounding the harmony level and
 * the bass split point before they are stored.
 */
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

namespace Corvi::bindings
{
namespace
{
constexpr int kMaxLevel = 100;
constexpr int kHarmonySlot = 7;
} // namespace

void bindFeaturePanel(MainComponent& w)
{
    auto& p = w.processor;
    auto& panel = w.featurePanel;
    panel.onHarmonyToggled = [&p](bool on) { p.harmonyOn.store(on); };
    panel.onHarmonyTypeChanged = [&p](Harmonizer::Type t) { p.harmonyType.store(t); };
    panel.onHarmonyLevelChanged = [&p](int level) { p.harmonyLevel.store(std::clamp(level, 0, kMaxLevel)); };
    panel.onMultiSplitToggled = [&p](bool on) { p.multiSplitOn.store(on); };
    panel.onBassSplitChanged = [&p](int point)
    {
        // The bass split is kept at least one below the chord split, but not under 0: with a chord
        // split of 60 a request for 72 stores 59, and with a chord split of 0 it stores 0.
        const int split = p.chordTracker.splitPoint.load();
        p.bassSplitPoint.store(std::clamp(point, 0, std::max(split - 1, 0)));
    };
    panel.onBassSlotChanged = [&p](int slot)
    {
        // Slot 7 is refused, which leaves the previous bass slot in force.
        if (slot != kHarmonySlot)
            p.bassZoneSlot.store(slot);
    };
    panel.onBassInversionToggled = [&p](bool on) { p.bassInversionOn.store(on); };
    panel.onManualBassToggled = [&p](bool on) { p.manualBassOn.store(on); };
}
} // namespace Corvi::bindings
