#pragma once

namespace Corvi
{

// Band-pass filter swept by the input level and an LFO, blended with the dry signal.
class AutoWahFx
{
public:
    // Channel prepare: clears the filter states, the envelope and the LFO phase.
    void reset();

    // Audio thread: in place on both channels. rate and baseHz in Hz; sensitivity, lfoDepth, q, mix 0..1.
    void process(float* left, float* right, int numSamples, float sensitivity, float rate, float lfoDepth, float baseHz,
                 float q, float mix, double sampleRate);

private:
    float lowLeft = 0.0f, bandLeft = 0.0f, lowRight = 0.0f, bandRight = 0.0f;
    float envelope = 0.0f;
    double lfoPhase = 0.0;
};

// Four first-order all-pass sections per channel swept by a sine LFO, with feedback.
class PhaserFx
{
public:
    // Channel prepare: takes the rate and clears phase, sections and feedback.
    void prepare(double rate);

    // Audio thread: in place on both channels; every setting 0..1.
    void process(float* left, float* right, int numSamples, float rate, float depth, float feedback, float mix,
                 double hostRate);

private:
    struct Section
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

        float run(float in)
        {
            const float y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    static constexpr int kSectionsPerSide = 4;

    float runSide(int firstSection, float in);

    double sampleRate = 44100.0;
    float lfoPhase = 0.0f;
    float lfoIncrement = 0.0f;
    Section sections[2 * kSectionsPerSide];
    float feedbackLeft = 0.0f, feedbackRight = 0.0f;
};

} // namespace Corvi
