#pragma once

// How a host's note velocities (0..1) become MIDI velocities (0..127). A
// note-on keeps at least 1, since MIDI reads velocity 0 as a note-off.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Corvi::clap
{
inline constexpr int kMaxMidiVelocity = 127;

inline uint8_t midiVelocity(double velocity)
{
    if (! std::isfinite(velocity))
        return 0;
    const double scaled = std::round(std::clamp(velocity, 0.0, 1.0) * kMaxMidiVelocity);
    return static_cast<uint8_t>(scaled);
}

inline uint8_t noteOnVelocity(double velocity)
{
    return std::max<uint8_t>(1, midiVelocity(velocity));
}
} // namespace Corvi::clap
