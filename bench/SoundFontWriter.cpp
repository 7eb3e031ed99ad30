/*
 * Turns float frames into 16-bit sample data and wraps them in three nested records, sample,
 * instrument and preset, where each record names the one below it by the index its add call
 * returned, so they must be added in that order before build.
 */
#include "bench/SoundFontWriter.h"

#include "tests/support/SoundFontBuilder.h"

#include <algorithm>
#include <cmath>

namespace Corvi::bench
{
std::vector<uint8_t> loopedMonoSoundFont(const std::vector<float>& frames, int sampleRate, int loopStart, int loopEnd,
                                         int rootKey)
{
    using test::SoundFontBuilder;
    SoundFontBuilder::Sample sample;
    sample.name = "Loop";
    // Clamping comes first because a value past full scale would not fit int16_t: 1.5 becomes 1.0
    // and then 32767, while -1.0 becomes -32767.
    for (const float v : frames)
        sample.frames.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
    sample.rate = static_cast<uint32_t>(sampleRate);
    sample.pitch = static_cast<uint8_t>(rootKey);
    sample.loopStart = static_cast<uint32_t>(loopStart);
    sample.loopEnd = static_cast<uint32_t>(loopEnd);

    SoundFontBuilder bank;
    const auto s = static_cast<uint16_t>(bank.addSample(std::move(sample)));
    const auto i = static_cast<uint16_t>(
        bank.addInstrument("Loop", {{{SoundFontBuilder::kSampleModes, SoundFontBuilder::kLoopContinuously},
                                     {SoundFontBuilder::kOverridingRootKey, static_cast<uint16_t>(rootKey)},
                                     {SoundFontBuilder::kSampleId, s}}}));
    bank.addPreset("Loop", 0, 0, {{{SoundFontBuilder::kInstrument, i}}});
    return bank.build();
}
} // namespace Corvi::bench
