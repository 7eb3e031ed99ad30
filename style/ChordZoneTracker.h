#pragma once

// The keys held below the split point, the chord they name, and the
// synchronised start and stop of the band on the first and last key.

#include "style/Chord.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace Corvi
{
class ChordZoneTracker
{
public:
    static constexpr int kMaxHeld = 16;
    static constexpr int kDefaultSplitPoint = 60;

    // Adds a chord-zone key, updates the lowest key and the published chord,
    // and fires a synchronised start on the first key after silence. Audio thread.
    void noteOn(int key);

    // Releases a chord-zone key; the chord stays in force (chord memory). Audio thread.
    void noteOff(int key);

    // All-notes-off: forgets every held key; the chord stays in force. Audio thread.
    void clearZone();

    // A new style: the chord becomes C "Maj" at once; the held keys and the one-finger memory are
    // forgotten when the audio thread next calls in. No callback fires. Message thread.
    void resetForNewStyle();

    // Takes a pending style reset; the processor calls it before each block's routing. Audio thread.
    void beginBlock();

    // Fingered recognition of the held keys and publication. Audio thread.
    void recompute();

    // The published chord. Any thread.
    Chord currentChord() const { return unpackChord(chord.load()); }

    std::function<void()> onSyncStart;
    std::function<void()> onSyncStop;

    int32_t held[kMaxHeld] = {};
    int32_t heldCount = 0;
    int32_t lastOneFingerPitchClass = -1;
    bool oneFingerMinor = false;
    std::atomic<int32_t> splitPoint{kDefaultSplitPoint};
    int32_t lowestHeld = -1;
    std::atomic<uint16_t> chord{0};
    std::atomic<bool> syncStartArmed{false};
    std::atomic<bool> syncStartStop{false};
    std::atomic<bool> oneFinger{false};

private:
    std::atomic<bool> resetPending{false};

    void takePendingReset();
    void publish(const Chord& c);
    void applyOneFinger(int key);
    bool isHeld(int key) const;
};
} // namespace Corvi
