#pragma once

// Harmony notes for a right-hand melody note from the held chord.

#include "style/Chord.h"

#include <cstdint>

namespace Corvi
{
struct HarmonyNotes
{
    int32_t notes[3] = {};
    int32_t count = 0;
};

class Harmonizer
{
public:
    enum Type : int32_t
    {
        duet = 0,
        trio = 1,
        block = 2,
        octave = 3,
        fifth = 4
    };

    // Up to three chord tones next to the melody (duet, trio, block) or one fixed
    // interval (octave, fifth), below or above it. Audio thread; no state, no allocation.
    static HarmonyNotes compute(int melodyNote, const Chord& chord, Type type, bool below);
};
} // namespace Corvi
