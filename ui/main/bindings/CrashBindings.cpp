/*
 * Routes the crash page's controls into the processor's crash settings, limiting numeric values on
 * the way so that the stored ones stay in range. Edits travel from page to processor through the
 * hooks set in bindCrash, while pushCrashPage copies the page's current note mask and velocity
 * across without waiting for an edit. The hooks hold references, so the component and its
 * processor must outlive them.
 */
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/widgets/GuardedDialogs.h"

namespace Corvi::bindings
{
namespace
{
constexpr int kMinVelocity = 1;
constexpr int kMaxVelocity = 127;
constexpr float kMaxGain = 100.0f;
constexpr int kNoteBits = 0x0F;

void askBaseUnity(MainComponent& w)
{
    auto& crash = w.processor.crash;
    const float b = crash.crashBaseUnityDb.load();
    const float g = crash.crashGainPct2.load();
    dialogs::askDb(&w, "CRASH BASE UNITY", CrashTab::baseUnityMessage(g, b), b,
                   [&crash](double typed) { crash.crashBaseUnityDb = CrashTab::clampBaseUnity(typed); });
}
} // namespace

void bindCrash(MainComponent& w)
{
    auto& page = w.crashTab;
    auto& p = w.processor;
    auto& crash = p.crash;
    page.onCrashOnTransitionToggled = [&crash](bool on) { crash.crashOnTransition = on; };
    page.onAutoCrashToggled = [&crash](bool on) { crash.autoCrashEnabled = on; };
    // A count below 1 is stored as 1, so an entry of 0 or -3 becomes 1.
    page.onAutoCrashEveryNChanged = [&crash](int n) { crash.autoCrashEveryN = std::max(n, 1); };
    page.onVelocityChanged = [&crash](int v) { crash.crashVelocity = std::clamp(v, kMinVelocity, kMaxVelocity); };
    page.onGainChanged = [&crash](float g) { crash.crashGainPct2 = std::clamp(g, 0.0f, kMaxGain); };
    page.onGainUnityRequested = [&w] { askBaseUnity(w); };
    page.onSave = [&page, &p] { page.showSaveResult(p.saveCrashSettings()); };
    page.onCrashNow = [&p] { p.triggerCrash(); };
    // Only the low four bits survive: 0x1F is stored as 0x0F.
    page.onNoteMaskChanged = [&crash](uint8_t mask) { crash.crashNoteMask = static_cast<uint8_t>(mask & kNoteBits); };
}

void pushCrashPage(MainComponent& w)
{
    auto& crash = w.processor.crash;
    crash.crashNoteMask = w.crashTab.noteMask();
    crash.crashVelocity = std::clamp(static_cast<int>(w.crashTab.velocitySlider.value), kMinVelocity, kMaxVelocity);
}
} // namespace Corvi::bindings
