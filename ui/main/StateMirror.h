#pragma once

// The main window's 30 Hz mirror of the processor: the audio thread only
// publishes atomics and raises flags, and each tick brings the window's
// controls in line with them, writing a control only when its shown value
// differs. Message thread only.

#include <juce_core/juce_core.h>

#include <cstdint>

class MainComponent;
class RectangleKnob;
namespace juce
{
class Button;
}

namespace Corvi::mirror
{
// Bit e of the style player's element mute mask.
inline bool elementMuted(uint16_t muteMask, int element)
{
    return ((muteMask >> element) & 1u) != 0;
}

// The feature panel from the processor's harmony, multi split and bass state.
void followFeatures(MainComponent& window);

// The SOUNDS page: its editors' sweetener meters, and the instruments that
// program changes put on the slots' channels.
void followSounds(MainComponent& window);

// One tick, in the documented order.
void tick(MainComponent& window);

// The name of a published chord word: root in bits 0-3, type in bits 8-15.
juce::String chordText(uint16_t word);
// The MAIN page pad of section 0-14; -1 for any other.
int padOfSection(int section);
// The pad to light from the sequencer's queued and current section.
int litPad(int queued, int current, bool playing, bool styleLoaded, int variation);
// Puts a name on a button as its caption when it is not empty and differs.
void showCaption(juce::Button& button, const juce::String& name);
// Shows v on the knob, snapped to its step and clamped; true when it changed.
bool showOnKnob(RectangleKnob& knob, double v);
} // namespace Corvi::mirror
