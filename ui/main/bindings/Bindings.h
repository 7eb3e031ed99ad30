#pragma once

// The bindings units: each fills the hooks of one part of the main window
// with small function objects that reach the processor through the window.
// Message thread only.

#include "ui/sets/SetTree.h"

class MainComponent;
class SoundsTab;
class SettingsTab;

namespace Corvi::bindings
{
void bindLeftPanel(MainComponent& window);
void bindKeyboardRow(MainComponent& window);
void bindMainPage(MainComponent& window);
void bindFeaturePanel(MainComponent& window);
void bindCrash(MainComponent& window);
// Writes the CRASH page's cymbals and velocity back after the page was loaded.
void pushCrashPage(MainComponent& window);
// Binds the JUMPS page and copies its table into the sequencer.
void bindJumps(MainComponent& window);
// Copies the JUMPS page's table into the sequencer.
void pushJumps(MainComponent& window);

// Each puts its tab's page, from the library that provides it, into the tab
// row and binds the page's hooks. A tab whose page is not installed keeps
// the empty page with the notice line.
void installStylesPage(MainComponent& window);
void installSoundsPage(MainComponent& window);
void installMixerPage(MainComponent& window);
void installSettingsPage(MainComponent& window);
void installTutorialPage(MainComponent& window);

// The installed SOUNDS page; null while the tab holds the empty page.
SoundsTab* soundsTab(MainComponent& window);
// The first start of the SOUNDS page: every slot committed, the HARMONY
// instrument chosen, the sounds calibrated.
void startSoundsPage(MainComponent& window);
// Fills the SOUNDS page's hooks of the set tree.
void bindSoundsSetHooks(MainComponent& window, SetTree::Hooks& hooks);
// Fills the set tree's hooks of the MIXER page, the finisher window and
// the global effects window.
void bindMixerSetHooks(MainComponent& window, SetTree::Hooks& hooks);
// Binds the set tree to every page, once all are installed.
void bindSetTree(MainComponent& window);

// The MIXER page and the finisher window, moved back to the stored gains
// and finisher values (after a set was applied or a style was chosen).
void refreshMixer(MainComponent& window);
void openFinisher(MainComponent& window);
void refreshFinisher(MainComponent& window);
// The 30 Hz tick's part: the finisher's gain reduction into the MIXER
// page's meter and, while it shows, the finisher window's.
void followFinisherMeters(MainComponent& window);
// The 30 Hz tick's part: each solo fader captioned with its slot's
// instrument name.
void followSoloNames(MainComponent& window);
// The global effects window on the solo bus's rack (right hand) or the
// style bus's, built and bound on first use; a second call retitles,
// reloads and raises it.
void openGlobalEffects(MainComponent& window, bool rightHand);

// The two sub-pages of SETTINGS that other libraries provide, called by
// installSettingsPage: each makes its page, binds its hooks, forwards the
// hooks that SettingsTab declares for it (SettingsTab::forwardTo), and hands
// the page over with SettingsTab::mountGlobalSettings or mountSetEditor.
// Learnable controls inside them are given to window.midiLearn.
void mountGlobalSettings(MainComponent& window, SettingsTab& tab);
// Every slot's sound goes to the engine again, so that a macro-mode change
// or a family edit is heard at once.
void commitAllSlots(MainComponent& window);
void mountSetEditor(MainComponent& window, SettingsTab& tab);
} // namespace Corvi::bindings
