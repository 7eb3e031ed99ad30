#pragma once

// Attack, hold, decay, sustain and release, one value per sample.
// The attack approaches an overshoot target exponentially; decay and release
// follow the curveShape of curveK.

namespace Corvi
{
class AHDSREnvelope
{
public:
    enum Stage : int
    {
        kIdle = 0,
        kAttack,
        kHold,
        kDecay,
        kSustain,
        kRelease
    };

    // Audio thread (and prepare): back to idle at level 0 with curveK 6.
    void reset();
    // Audio thread: starts the attack from the current level.
    void noteOn(float attackMs, float holdMs, float decayMs, float sustain, double sampleRate);
    // Audio thread: one sample; returns the level.
    float process();
    // Audio thread: starts a release segment of ms milliseconds (unless idle).
    void release(float ms, double sampleRate);

    // Audio thread: n steps of process() with the levels written to out.
    // Returns how many samples passed before the envelope went idle: n when it
    // never did, else m < n, where the step of sample m made it idle (and out
    // holds nothing from m on).
    int render(float* out, int n);
    // Audio thread: n steps of process() whose levels nobody reads.
    void advance(int n);

    bool isIdle() const { return stage == kIdle; }
    bool isReleasing() const { return stage == kRelease; }
    // Neither idle nor releasing: a held note.
    bool isHeld() const { return stage != kIdle && stage != kRelease; }

    static constexpr float kDefaultCurveK = 6.0f;

    int stage = kIdle;
    float curveK = kDefaultCurveK;
    float level = 0.0f;
    float attackCoeff = 1.0f;
    float sustainLevel = 0.0f;
    float holdSamples = 0.0f;
    int holdCount = 0;
    float segmentStart = 0.0f;
    float segmentEnd = 0.0f;
    double phase = 0.0;
    double phaseStep = 0.0;
    float decayStep = 0.0f;

private:
    void enterDecay();
    float curveLevel() const;
    // Runs the current decay or release segment for at most n samples through
    // a recurrence; returns the samples used. out may be null.
    int renderSegment(float* out, int n);
};
} // namespace Corvi
