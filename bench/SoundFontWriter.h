#pragma once

// Writes the smallest sound font that FluidSynth plays: one preset, one
// instrument and one mono sample that loops continuously, at full level with
// no envelope, for the comparison runs.

#include <cstdint>
#include <vector>

namespace Corvi::bench
{
std::vector<uint8_t> loopedMonoSoundFont(const std::vector<float>& frames, int sampleRate, int loopStart, int loopEnd,
                                         int rootKey);
} // namespace Corvi::bench
