/*
 * Counts, for each played key, its held notes and a short guard time, and turns both into a bit
 * mask of sounding keys. Starts, ends and retunings change the counters; publishSounding reads
 * them, runs the guards down and then idles once an empty mask is out. The mono list of held keys
 * is kept apart from these counters.
 */
#include "engine/voice/NoteBook.h"

#include <algorithm>
#include <limits>

namespace Corvi
{
namespace
{
constexpr uint8_t kCountLimit = std::numeric_limits<uint8_t>::max();
constexpr int kBitsPerWord = 32;
} // namespace

void HeldNotes::append(int note)
{
    if (count == kCapacity)
        removeFirst(keys[0]);
    keys[static_cast<size_t>(count++)] = note;
}

void HeldNotes::removeFirst(int note)
{
    auto* first = keys.begin();
    auto* end = keys.begin() + count;
    auto* found = std::find(first, end, note);
    if (found == end)
        return;
    // Closing the gap keeps the order by age: 60, 64, 67 without 64 becomes 60, 67.
    std::copy(found + 1, end, found);
    --count;
}

void HeldNotes::replaceFirst(int oldNote, int newNote)
{
    auto* end = keys.begin() + count;
    auto* found = std::find(keys.begin(), end, oldNote);
    if (found != end)
        *found = newNote;
}

void NoteBook::raiseGuard(int played, double sampleRate)
{
    auto& guard = noteGuard[static_cast<size_t>(played)];
    // A longer guard already running is kept; at 44100 Hz the new one is 2425 samples.
    guard = std::max(guard, static_cast<int>(sampleRate * kGuardSeconds));
    quiet = false;
}

void NoteBook::noteStarted(int note, int played, bool editorPreview, double sampleRate)
{
    setOffset(note, played);
    auto& held = heldCount[editorPreview ? kPreview : kOrdinary][static_cast<size_t>(played)];
    if (held < kCountLimit)
        ++held;
    noteGuard[static_cast<size_t>(played)] = static_cast<int>(sampleRate * kGuardSeconds);
    quiet = false;
}

void NoteBook::noteEnded(int played, bool editorPreview)
{
    auto& held = heldCount[editorPreview ? kPreview : kOrdinary][static_cast<size_t>(played)];
    // An end without a matching start is ignored, since 0 would wrap to 255 and leave the key lit.
    if (held > 0)
        --held;
}

void NoteBook::keyMoved(int fromPlayed, int toPlayed, double sampleRate)
{
    auto& from = heldCount[kOrdinary][static_cast<size_t>(fromPlayed)];
    if (from == 0)
        return;
    --from;
    auto& to = heldCount[kOrdinary][static_cast<size_t>(toPlayed)];
    if (to < kCountLimit)
        ++to;
    raiseGuard(toPlayed, sampleRate);
}

int NoteBook::playedKey(int note) const
{
    return std::clamp(note + noteOffset[static_cast<size_t>(note)], 0, kKeys - 1);
}

void NoteBook::publishSounding(int numSamples, std::array<std::atomic<uint32_t>, kSoundingWords>& words)
{
    if (quiet)
        return;
    bool anySounding = false;
    for (int word = 0; word < kSoundingWords; ++word)
    {
        uint32_t bits = 0;
        for (int bit = 0; bit < kBitsPerWord; ++bit)
        {
            const auto key = static_cast<size_t>(word * kBitsPerWord + bit);
            // Read before the countdown, so a key struck and released between two calls still
            // shows once. A guard of 100 in a block of 512 shows now, then drops to -412, which
            // counts as expired.
            const bool sounding = heldCount[kOrdinary][key] > 0 || noteGuard[key] > 0 || heldCount[kPreview][key] > 0;
            if (noteGuard[key] > 0)
                noteGuard[key] -= numSamples;
            bits |= sounding ? (1u << bit) : 0u;
        }
        words[static_cast<size_t>(word)].store(bits);
        anySounding = anySounding || bits != 0;
    }
    // Set only after the empty mask is stored, so readers see the last key go out.
    quiet = ! anySounding;
}

void NoteBook::clear()
{
    heldNotes.clear();
    for (auto& counts : heldCount)
        counts.fill(0);
    noteOffset.fill(0);
    noteGuard.fill(0);
    quiet = false;
}
} // namespace Corvi
