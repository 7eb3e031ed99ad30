/*
 * Finds harmony notes by walking away from the melody key one semitone at a time and collecting
 * the keys whose pitch class is in the chord's tone mask; octave and fifth skip the chord and add
 * a fixed interval.
 */
#include "style/Harmonizer.h"

namespace Corvi
{
namespace
{
constexpr int kMaxSteps = 36;
constexpr int kFifthSemitones = 7;
constexpr int kOctaveSemitones = 12;

bool isKey(int note)
{
    return note >= 0 && note <= 127;
}

HarmonyNotes single(int note)
{
    HarmonyNotes out;
    if (isKey(note))
        out.notes[out.count++] = note;
    return out;
}
} // namespace

HarmonyNotes Harmonizer::compute(int melodyNote, const Chord& chord, Type type, bool below)
{
    if (! isKey(melodyNote))
        return {};
    const int direction = below ? -1 : 1;
    if (type == fifth)
        return single(melodyNote + kFifthSemitones * direction);
    if (type == octave)
        return single(melodyNote + kOctaveSemitones * direction);

    const int wanted = type == block ? 3 : (type == trio ? 2 : 1);
    const uint16_t tones = chordToneMask(chord.type);
    HarmonyNotes out;
    // Starting at 1 leaves out the melody itself. With a C major triad, block below 64 collects
    // 60, 55 and 52. Near the end of the keyboard fewer notes come back.
    for (int k = 1; k <= kMaxSteps && out.count < wanted; ++k)
    {
        const int candidate = melodyNote + k * direction;
        if (! isKey(candidate))
            break;
        if (tones & (1u << pitchClassOf(candidate - chord.root)))
            out.notes[out.count++] = candidate;
    }
    return out;
}
} // namespace Corvi
