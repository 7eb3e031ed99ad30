#pragma once

// Which keys a channel holds: counters for the display, the offset from a
// received key to the key it plays, and the keys held in mono mode.

#include <array>
#include <atomic>
#include <cstdint>

namespace Corvi
{
// The keys held in mono mode, oldest first. Fixed capacity: when it is full
// the oldest key is dropped, so holding keys never allocates.
class HeldNotes
{
public:
    static constexpr int kCapacity = 128;

    void append(int note);
    void removeFirst(int note);
    void replaceFirst(int oldNote, int newNote);
    void clear() { count = 0; }
    bool empty() const { return count == 0; }
    int size() const { return count; }
    int last() const { return keys[static_cast<size_t>(count - 1)]; }
    int operator[](int i) const { return keys[static_cast<size_t>(i)]; }

private:
    std::array<int, kCapacity> keys{};
    int count = 0;
};

class NoteBook
{
public:
    static constexpr int kKeys = 128;
    static constexpr int kOrdinary = 0;
    static constexpr int kPreview = 1;
    static constexpr double kGuardSeconds = 0.055;
    static constexpr int kSoundingWords = 4;

    // Audio thread: a note-on of received key `note` that plays key `played`.
    void noteStarted(int note, int played, bool editorPreview, double sampleRate);
    // Audio thread: one held count of a played key less (never below 0).
    void noteEnded(int played, bool editorPreview);
    // Audio thread: a retuned voice moves its ordinary count and guard.
    void keyMoved(int fromPlayed, int toPlayed, double sampleRate);
    // Audio thread: the key that received key `note` plays.
    int playedKey(int note) const;
    void setOffset(int note, int played) { noteOffset[static_cast<size_t>(note)] = static_cast<int8_t>(played - note); }

    // Audio thread: writes the sounding-key mask, then counts the guards down
    // by the block length. Once it has written an empty mask it does nothing
    // until a key starts or moves.
    void publishSounding(int numSamples, std::array<std::atomic<uint32_t>, kSoundingWords>& words);

    // Audio thread, prepare and release: forgets every key.
    void clear();

    int heldCountOf(int kind, int played) const
    {
        return heldCount[static_cast<size_t>(kind)][static_cast<size_t>(played)];
    }
    int guardOf(int played) const { return noteGuard[static_cast<size_t>(played)]; }

    HeldNotes heldNotes;

private:
    void raiseGuard(int played, double sampleRate);

    std::array<std::array<uint8_t, kKeys>, 2> heldCount{};
    std::array<int8_t, kKeys> noteOffset{};
    std::array<int, kKeys> noteGuard{};
    bool quiet = false; // the mask written last was empty, and nothing has started since
};
} // namespace Corvi
