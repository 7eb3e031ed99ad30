#pragma once

// The SOUNDS page's bindings, in three units: the sound choice (instruments,
// references, full kits, SFZ instruments), the pushes of slot parameters and
// drum kits, and the editor services. Message thread only.

#include "ui/main/MainComponent.h"
#include "ui/sounds/SoundsTab.h"

#include <memory>

namespace Corvi::bindings
{
// The engine channel of a slot: 0-7 for the style slots, 16-23 for the solo
// slots; -1 for a slot outside 0-7, so that no number from a set can reach
// another bank's channel.
int soundsChannel(int slot, bool solo);

// The mixer's fader of the slot is captioned with what it now plays: the
// engine's name of the instrument, else its General MIDI short name.
void showOnMixer(MainComponent& window, bool solo, int slot, int number);

void bindSoundChoice(MainComponent& window, SoundsTab& page);
void bindSlotPushes(MainComponent& window, SoundsTab& page);
void bindEditorServices(MainComponent& window, SoundsTab& page);

// The instrument editor window behind the page's editor face.
std::unique_ptr<MelodicEditorPort> makeInstrEditorPort();
} // namespace Corvi::bindings
