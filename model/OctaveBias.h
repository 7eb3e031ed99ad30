#pragma once

// The octaves an instrument sounds above the keys a slot plays: bass voices
// sound one octave up, Synth Bass 1 two, and everything on the band's BASS
// part at least one.

namespace Corvi
{
inline constexpr int kBassStyleSlot = 2;

constexpr int octaveBiasFor(bool solo, int slot, int program)
{
    constexpr int kSynthBass1 = 38;
    constexpr int kFirstBass = 32, kLastBass = 39;
    if (program == kSynthBass1)
        return 2;
    if (! solo && slot == kBassStyleSlot)
        return 1;
    return program >= kFirstBass && program <= kLastBass ? 1 : 0;
}
} // namespace Corvi
