/*
 * Turns interleaved audio into stored per-channel samples, folding identical stereo sides into
 * one, and derives an instrument's key span from its zones.
 */
#include "model/PresetVoice.h"

#include <algorithm>

namespace Corvi
{
namespace
{
bool sidesAreEqual(const float* interleaved, int frames)
{
    for (int j = 0; j < frames; ++j)
    {
        // NaN compares unequal, so a NaN frame keeps the sample stereo.
        if (! (interleaved[2 * j] == interleaved[2 * j + 1]))
            return false;
    }
    return true;
}
} // namespace

void PresetVoice::updateKeyRange()
{
    bool found = false;
    // The span starts inverted, so the first melodic zone sets both ends: zones 36..48 and 40..60
    // give 36..60.
    int lo = kHighestKey;
    int hi = kLowestKey;
    for (const auto& zone : zones)
    {
        if (zone.layerTag >= 0)
            continue;
        found = true;
        lo = std::min(lo, std::clamp(zone.loKey, kLowestKey, kHighestKey));
        hi = std::max(hi, std::clamp(zone.hiKey, kLowestKey, kHighestKey));
    }
    if (! found || hi < lo)
    {
        keyLo = kLowestKey;
        keyHi = kHighestKey;
        return;
    }
    keyLo = lo;
    keyHi = hi;
}

void fillSampleData(SampleData& out, const float* interleaved, int channels, int frames, double rate)
{
    out.sampleRate = rate;
    if (frames <= 0 || channels <= 0 || interleaved == nullptr)
    {
        out.buffer.setSize(1, 0);
        out.numChannels = 1;
        return;
    }
    // The comparison runs for exactly two channels; other counts are stored as they come.
    const int stored = (channels == 2 && sidesAreEqual(interleaved, frames)) ? 1 : channels;
    out.buffer.setSize(stored, frames);
    for (int c = 0; c < stored; ++c)
    {
        // Sample j of channel c sits at j * channels + c, so a folded stereo sample still steps by
        // 2 and reads its left side.
        float* dest = out.buffer.getWritePointer(c);
        for (int j = 0; j < frames; ++j)
            dest[j] = interleaved[static_cast<size_t>(j) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
    }
    out.numChannels = stored;
    out.buffer.setNotClear();
}
} // namespace Corvi
