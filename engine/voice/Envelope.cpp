/*
 * Produces an envelope level per sample from a small state machine. process() defines the
 * behaviour one sample at a time; render() and advance() give the same progression for whole
 * blocks, with shortcuts for sustain, decay and release. Decay and release share one set of
 * segment fields, and the sample that ends a segment always goes through process(). noteOn() must
 * set the times before the stages can run, and release() may interrupt any of them.
 */
#include "engine/voice/Envelope.h"

#include "engine/voice/VoiceMath.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
// Lying above full level, the target keeps the rise steep until it passes kAttackDone, where the
// level snaps to 1.
constexpr float kAttackTarget = 1.5f;
constexpr float kAttackDone = 0.999f;
// The attack time is scaled so that the overshooting approach reaches full
// level after attackMs.
constexpr float kAttackTimeScale = 0.9102494f;
constexpr float kShortestMs = 0.1f;
// So large a phase step that a segment ends on its first sample.
constexpr float kInstantStep = 1.0e9f;

// Phase advance per sample: 10 ms at 48 kHz is 480 samples, so 1/480. Times under 0.1 ms or one
// sample become instant, which also avoids dividing by zero.
double segmentStep(float ms, double sampleRate)
{
    const double samples = ms * sampleRate / 1000.0;
    if (ms < kShortestMs || samples < 1.0)
        return kInstantStep;
    return 1.0 / samples;
}
} // namespace

void AHDSREnvelope::reset()
{
    *this = AHDSREnvelope{};
}

// The level is left alone, so a retriggered note rises from where it was instead of jumping to 0.
// The decay step is worked out now because enterDecay has no sample rate at hand.
void AHDSREnvelope::noteOn(float attackMs, float holdMs, float decayMs, float sustain, double sampleRate)
{
    sustainLevel = sustain;
    const float a = attackMs * kAttackTimeScale;
    attackCoeff = a < kShortestMs ? 1.0f : voicemath::onePoleFactor(a, sampleRate);
    const double d = decayMs / 1000.0 * sampleRate;
    decayStep = (d < 1.0 || decayMs < kShortestMs) ? kInstantStep : static_cast<float>(1.0 / d);
    holdSamples = static_cast<float>(holdMs * sampleRate / 1000.0);
    holdCount = 0;
    stage = kAttack;
}

// Starts at the current level, so a note let go in mid-attack falls without a jump. A second call
// during a release restarts the curve from the level reached.
void AHDSREnvelope::release(float ms, double sampleRate)
{
    segmentStart = level;
    segmentEnd = 0.0f;
    phase = 0.0;
    phaseStep = segmentStep(ms, sampleRate);
    if (stage != kIdle)
        stage = kRelease;
}

void AHDSREnvelope::enterDecay()
{
    segmentStart = level;
    segmentEnd = sustainLevel;
    phase = 0.0;
    phaseStep = decayStep;
    stage = kDecay;
}

float AHDSREnvelope::curveLevel() const
{
    return segmentStart + (segmentEnd - segmentStart) * static_cast<float>(voicemath::curveShape(phase, curveK));
}

float AHDSREnvelope::process()
{
    switch (stage)
    {
    case kAttack:
        level += (kAttackTarget - level) * attackCoeff;
        if (level >= kAttackDone)
        {
            level = 1.0f;
            stage = kHold;
            holdCount = 0;
        }
        break;
    case kHold:
        holdCount += 1;
        // The count rises before the test, so even a hold time of 0 spends one sample here at full
        // level.
        if (static_cast<float>(holdCount) >= holdSamples)
            enterDecay();
        break;
    case kDecay:
    case kRelease:
        phase += phaseStep;
        if (phase >= 1.0)
        {
            level = stage == kDecay ? sustainLevel : 0.0f;
            stage = stage == kDecay ? kSustain : kIdle;
        }
        else
        {
            level = curveLevel();
        }
        break;
    case kSustain:
        level = sustainLevel;
        break;
    default:
        break;
    }
    return level;
}

int AHDSREnvelope::renderSegment(float* out, int n)
{
    // Samples before the phase reaches 1; the crossing sample itself goes
    // through process() so that the stage change stays exact.
    const double remaining = (1.0 - phase) / phaseStep;
    // Stops one step short of the end: at phase 0 and step 0.25 with n = 8, remaining is 4 and run
    // is 3, leaving the fourth sample to process(). Comparing with n first keeps a huge remaining
    // out of the cast to int.
    int run = remaining > n ? n : static_cast<int>(remaining) - 1;
    run = std::max(run, 0);
    if (run == 0)
    {
        const float value = process();
        if (out != nullptr)
            out[0] = value;
        return 1;
    }
    if (out == nullptr)
    {
        // Nobody reads the levels: jump to the end of the run.
        phase += run * phaseStep;
        level = curveLevel();
        return run;
    }
    const float span = segmentEnd - segmentStart;
    // For a nearly flat curve 1 - e^(-k) approaches 0 and the scale below would blow up, so a
    // straight line is used.
    if (std::abs(curveK) < voicemath::kCurveFlat)
    {
        for (int s = 0; s < run; ++s)
        {
            phase += phaseStep;
            level = segmentStart + span * static_cast<float>(phase);
            if (out != nullptr)
                out[s] = level;
        }
        return run;
    }
    // 1 - e^(-k t) advanced by one multiply per sample.
    const double k = curveK;
    const double scale = 1.0 / (1.0 - std::exp(-k));
    const double stepFactor = std::exp(-k * phaseStep);
    // Taken afresh from the phase on each call, so rounding in the repeated multiply does not
    // build up from one run to the next.
    double decay = std::exp(-k * phase);
    for (int s = 0; s < run; ++s)
    {
        phase += phaseStep;
        decay *= stepFactor;
        level = segmentStart + span * static_cast<float>((1.0 - decay) * scale);
        if (out != nullptr)
            out[s] = level;
    }
    return run;
}

int AHDSREnvelope::render(float* out, int n)
{
    int s = 0;
    while (s < n)
    {
        switch (stage)
        {
        case kSustain:
            level = sustainLevel;
            std::fill(out + s, out + n, level);
            return n;
        case kDecay:
        case kRelease:
            s += renderSegment(out + s, n - s);
            break;
        case kIdle:
            return s;
        default:
            out[s++] = process();
            break;
        }
        // The last sample used is the one that reached idle, so it is not counted: a release that
        // ends on its fourth sample returns 3.
        if (stage == kIdle)
            return s - 1;
    }
    return n;
}

void AHDSREnvelope::advance(int n)
{
    int s = 0;
    while (s < n && stage != kIdle)
    {
        switch (stage)
        {
        // Sustain ends only through a call from outside, so the remaining steps would change
        // nothing.
        case kSustain:
            level = sustainLevel;
            return;
        case kDecay:
        case kRelease:
            s += renderSegment(nullptr, n - s);
            break;
        default:
            process();
            ++s;
            break;
        }
    }
}
} // namespace Corvi
