/*
 * Advances the modulation of one voice and sets up its zone and its fade. An oscillator first uses
 * up its delay and then runs its phase, either sample by sample or in one jump. Glide moves the
 * pitch towards its target and scoop brings an offset back to zero; each switches itself off on
 * arrival.
 */
#include "engine/voice/Voice.h"

#include "base/Numbers.h"
#include "engine/voice/VoiceMath.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
constexpr float kMinRateHz = 0.001f;
constexpr double kGlideSettled = 0.001;
} // namespace

void VoiceLfo::start(float rateHz, float delayMs, double sampleRate)
{
    phase = 0.0;
    // Cycles per sample; a rate of 0.001 Hz or less holds the phase at 0, so the output stays 0.
    step = rateHz > kMinRateHz ? rateHz / sampleRate : 0.0;
    // Saturating: a file may ask for a delay longer than an int counts.
    const double delay = sampleRate * delayMs / 1000.0;
    delaySamples = std::isfinite(delay) ? saturatingInt(delay) : 0;
    delayCount = 0;
}

float VoiceLfo::process()
{
    if (delayCount < delaySamples)
    {
        ++delayCount;
        return 0.0f;
    }
    const float value = std::sin(static_cast<float>(2.0 * voicemath::kPi * phase));
    // Wrapped whole, as advance does: a step of more than one cycle (a rate
    // near or above the sample rate) must not let the phase run away.
    phase += step;
    phase -= std::floor(phase);
    return value;
}

void VoiceLfo::advance(int n)
{
    // Splits n as that many process calls would: with 20 delay samples left and n = 64, the phase
    // moves 44 steps.
    const int delayed = std::min(n, std::max(delaySamples - delayCount, 0));
    delayCount += delayed;
    const int running = n - delayed;
    if (running <= 0 || step == 0.0)
        return;
    phase += running * step;
    phase -= std::floor(phase);
}

void ChannelVoice::reset()
{
    *this = ChannelVoice{};
}

bool ChannelVoice::fadeOut(float ms, double rate)
{
    // False here also keeps VoicePool from counting the same fade twice.
    if (fading || ! active)
        return false;
    fading = true;
    ampEnv.curveK = 0.0f;
    ampEnv.release(ms, rate);
    return true;
}

void ChannelVoice::takeZone(const Region& zone, const SampleData& sample)
{
    const int64_t frames = sample.buffer.getNumSamples();
    loopStart = std::clamp<int64_t>(zone.loopStart, 0, frames);
    loopEnd = std::clamp<int64_t>(zone.loopEnd, 0, frames);
    // Compared after clamping: a loop wholly past the end collapses to frames..frames and is
    // turned off.
    loop = zone.loop && loopEnd > loopStart;
    rootKey = zone.rootKey;
    tuneCents = zone.tuneCents;
    sampleRate = sample.sampleRate;
}

void ChannelVoice::stepGlide()
{
    if (! gliding)
        return;
    const double distance = targetPitch - currentPitch;
    // Each step covers only a share of the distance, so the pitch is snapped to the target once
    // close enough.
    if (std::abs(distance) < kGlideSettled)
    {
        currentPitch = targetPitch;
        gliding = false;
        return;
    }
    currentPitch += distance * glideCoeff;
}

void ChannelVoice::stepScoop()
{
    if (! scooping)
        return;
    scoopProgress += scoopStep;
    if (scoopProgress >= 1.0f)
    {
        scoopOffset = 0.0f;
        scooping = false;
        return;
    }
    const double shape = voicemath::curveShape(scoopProgress, scoopShapeK);
    // With a linear shape, a start of -2 at progress 0.25 gives -1.5.
    scoopOffset = static_cast<float>((1.0 - shape) * scoopStart);
}
} // namespace Corvi
