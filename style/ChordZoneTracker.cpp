/*
 * Keeps the list of held keys, turns it into one atomic chord word, and raises the start and stop
 * callbacks. The audio thread owns the plain fields; a style reset from the message thread arrives
 * as a flag, which key events and beginBlock() take before they touch the list.
 */
#include "style/ChordZoneTracker.h"

#include <span>

namespace Corvi
{
void ChordZoneTracker::noteOn(int key)
{
    takePendingReset();
    if (isHeld(key) || heldCount >= kMaxHeld)
        return;

    const bool firstAfterSilence = heldCount == 0;
    held[heldCount++] = key;
    lowestHeld = held[0];
    for (int i = 1; i < heldCount; ++i)
        lowestHeld = held[i] < lowestHeld ? held[i] : lowestHeld;

    if (oneFinger.load())
        applyOneFinger(key);
    else
        recompute();

    if (! firstAfterSilence)
        return;
    // The exchange stands before the test, so the first key spends an armed start even when
    // syncStartStop would fire by itself. The chord update is already done when the callback runs.
    const bool armed = syncStartArmed.exchange(false);
    if ((armed || syncStartStop.load()) && onSyncStart)
        onSyncStart();
}

void ChordZoneTracker::noteOff(int key)
{
    takePendingReset();
    for (int i = 0; i < heldCount; ++i)
    {
        if (held[i] != key)
            continue;
        // The last key fills the gap, so the list stays dense but loses its playing order.
        held[i] = held[--heldCount];
        if (heldCount == 0 && syncStartStop.load() && onSyncStop)
            onSyncStop();
        return;
    }
}

void ChordZoneTracker::clearZone()
{
    takePendingReset();
    const bool hadKeys = heldCount > 0;
    heldCount = 0;
    lowestHeld = -1;
    if (hadKeys && syncStartStop.load() && onSyncStop)
        onSyncStop();
}

void ChordZoneTracker::resetForNewStyle()
{
    chord.store(0);
    resetPending = true;
}

void ChordZoneTracker::beginBlock()
{
    takePendingReset();
}

void ChordZoneTracker::takePendingReset()
{
    if (! resetPending.exchange(false))
        return;
    heldCount = 0;
    lowestHeld = -1;
    lastOneFingerPitchClass = -1;
    oneFingerMinor = false;
}

void ChordZoneTracker::recompute()
{
    const Chord found = ChordRecognizer::recognize(std::span<const int>(held, static_cast<size_t>(heldCount)));
    // Keys that name no chord leave the previous one in force.
    if (found.isChord())
        publish(found);
}

void ChordZoneTracker::publish(const Chord& c)
{
    chord.exchange(packChord(c));
}

// Repeating a pitch class, in whatever octave, flips major and minor: C, C, C gives C major, C
// minor, C major. Another pitch class starts again at major. Releasing keys does not clear this
// memory.
void ChordZoneTracker::applyOneFinger(int key)
{
    const int p = pitchClassOf(key);
    if (p == lastOneFingerPitchClass)
    {
        oneFingerMinor = ! oneFingerMinor;
        publish(Chord{p, oneFingerMinor ? ChordTypes::kMinor : ChordTypes::kMaj});
        return;
    }
    lastOneFingerPitchClass = p;
    oneFingerMinor = false;
    publish(Chord{p, ChordTypes::kMaj});
}

bool ChordZoneTracker::isHeld(int key) const
{
    for (int i = 0; i < heldCount; ++i)
        if (held[i] == key)
            return true;
    return false;
}
} // namespace Corvi
