/*
 * Connects the main page's performance controls to the processor, sequencing and chord tracking.
 * Most hooks pass the event straight on; play, style elements and chord fingering first check or
 * convert it.
 */
#include "core/settings/MasterSettings.h"
#include "ui/main/MainComponent.h"
#include "ui/main/StateMirror.h"
#include "ui/main/bindings/Bindings.h"

namespace Corvi::bindings
{
void bindMainPage(MainComponent& w)
{
    auto& p = w.processor;
    auto& page = w.mainTab;
    page.onPadPressed = [&p](int pad) { p.performVariation(pad); };
    page.onPlayToggled = [&p, &page](bool on)
    {
        if (! on)
        {
            p.setBandRunning(false);
            return;
        }
        if (p.currentStyle.load() != nullptr)
        {
            p.setBandRunning(true);
            return;
        }
        // With no style loaded nothing can play, so the button is put back to stopped and a notice
        // is requested instead.
        page.showPlaying(false);
        p.noStyleNotice = true;
    };
    page.onSyncPlayToggled = [&p](bool on) { p.setSyncStart(on); };
    page.onCrashPressed = [&p] { p.triggerCrash(); };
    page.onRestartPressed = [&p] { p.restartStyle(); };
    page.onStyleElementToggled = [&p](int e, bool on)
    {
        if (e < 0 || e >= MainTab::kElements)
            return;
        // The processor call is a toggle, so it may run only when the state differs from the
        // request. Switching on an element that is muted passes; switching on one that already
        // sounds returns here.
        if (mirror::elementMuted(p.stylePlayer.elementMute.load(), e) != on)
            return;
        p.toggleStyleElement(e);
    };
    page.onSoloMaskChanged = [&p](uint8_t mask) { p.setSoloEnableMask(mask); };
    page.onOnPressToggled = [&p](bool on) { p.chordTracker.syncStartStop = on; };
    page.onFingeredToggled = [&p](bool fingered)
    {
        auto& master = MasterSettings::get();
        if (master.fingeredChord.exchange(fingered) != fingered)
            master.dirty = true;
        p.chordTracker.oneFinger = ! fingered;
    };
}
} // namespace Corvi::bindings
