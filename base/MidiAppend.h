#pragma once

// Adds the events of one MIDI buffer to another in time order. The
// framework's addEvents looks for each event's place from the front, which
// takes time in the square of the events; when every added event comes at
// or after the last one there, the events are appended as they stand, in
// time linear in their bytes. Allocates only when `to` has too little room.
// Any thread.

#include <juce_audio_basics/juce_audio_basics.h>

namespace Corvi
{
inline void appendEvents(juce::MidiBuffer& to, const juce::MidiBuffer& from)
{
    if (from.isEmpty())
        return;
    if (to.isEmpty() || to.getLastEventTime() <= from.getFirstEventTime())
        to.data.addArray(from.data);
    else
        to.addEvents(from, 0, -1, 0);
}
} // namespace Corvi
