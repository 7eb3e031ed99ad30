/*
 * Opens one window that edits the effects racks of both hands, creating it on the first call and
 * reusing it afterwards. The window's content reaches the racks through hooks that take a section
 * number, so a single set of bindings serves both the solo and the style bus. The two reverbEr
 * values are limited to 0..1 when read as well as when written.
 */
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

#include <algorithm>

namespace Corvi::bindings
{
namespace
{
// Section 1 is the solo bus's rack; every other value the style bus's.
SectionSendFx& rackOf(MainComponent& w, int section)
{
    auto& engine = w.processor.engine;
    return section == GlobalEffectsContent::kSoloSection ? engine.soloSends : engine.styleSends;
}

float unitRange(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

void bindRacks(MainComponent& w, GlobalEffectsContent& content)
{
    // The rack is looked up on each call, so changing the window's section needs no new binding.
    content.getRackFx = [&w](int section, FamilyFxParams& out) { SectionFxBridge::read(rackOf(w, section), out); };
    content.setRackFx = [&w](int section, const FamilyFxParams& fx) { SectionFxBridge::write(fx, rackOf(w, section)); };
    content.getRackEr = [&w](int section, float& level, float& size)
    {
        auto& rack = rackOf(w, section);
        level = unitRange(rack.reverbErMix.load());
        size = unitRange(rack.reverbErSize.load());
    };
    content.setRackEr = [&w](int section, float level, float size)
    {
        auto& rack = rackOf(w, section);
        rack.reverbErMix = unitRange(level);
        rack.reverbErSize = unitRange(size);
    };
}
} // namespace

void openGlobalEffects(MainComponent& w, bool rightHand)
{
    if (w.globalEffectsWindow == nullptr)
    {
        w.globalEffectsWindow = std::make_unique<GlobalEffectsWindow>("GLOBAL EFFECTS");
        bindRacks(w, w.globalEffectsWindow->content());
    }
    auto& window = *w.globalEffectsWindow;
    window.setName(rightHand ? "GLOBAL EFFECTS - RIGHT HAND" : "GLOBAL EFFECTS - LEFT HAND");
    auto& content = window.content();
    // The section has to be set before pullFromRack, or the controls would be filled for the hand
    // shown last time.
    content.section = rightHand ? GlobalEffectsContent::kSoloSection : GlobalEffectsContent::kStyleSection;
    content.pullFromRack();
    window.showInFront(true);
}
} // namespace Corvi::bindings
