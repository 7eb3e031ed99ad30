#pragma once

// Starting a voice on a zone: gains, pitch, variation, portamento, scoop,
// envelopes and oscillators, from settings the channel reads once per note.

#include "engine/voice/Voice.h"
#include "engine/voice/VoiceMath.h"

namespace Corvi
{
struct EnvelopeTimes
{
    float attackMs = 0.0f;
    float holdMs = 0.0f;
    float decayMs = 0.0f;
    float sustain = 0.0f;

    void startOn(AHDSREnvelope& env, double sampleRate) const
    {
        env.noteOn(attackMs, holdMs, decayMs, sustain, sampleRate);
    }
};

struct LfoSetting
{
    float rateHz = 0.0f;
    float delayMs = 0.0f;
};

struct VoiceStartSettings
{
    double sampleRate = 44100.0;
    bool drumKit = false;
    EnvelopeTimes amp;
    float ampCurveK = AHDSREnvelope::kDefaultCurveK;
    EnvelopeTimes filter;
    EnvelopeTimes pitch;
    LfoSetting ampLfo;
    LfoSetting filterLfo;
    LfoSetting pitchLfo;
    float portamentoMs = 0.0f;
    bool scoop = false;
    float scoopDepth = 0.0f; // semitones below, 0..12
    float scoopTimeMs = 0.0f;
    float scoopShapeK = 0.0f;
    double pitchOffset = 0.0; // semitones: a drum key's tuning or the scale tuning
    float roundRobin = 0.0f;  // 0..1, drum keys: pitch, level and start vary
    float variation = 0.0f;   // 0..1, melodic notes: pitch and cutoff vary
};

// Audio thread: starts `voice` on a zone for a played note. The caller
// has set the instrument reference and the start order. With glide the pitch
// moves from the voice's previous pitch (melodic notes only).
void startVoiceOn(ChannelVoice& voice, const Region& zone, const SampleData& sample, int note, int velocity, bool glide,
                  const VoiceStartSettings& s, Xorshift32& random);

// Portamento step per sample: after portamentoMs the remaining distance is e^-5.
double glideCoefficient(float portamentoMs, double sampleRate);
} // namespace Corvi
