/*
 * Puts a pooled voice into its starting state for a new note. startVoiceOn sets gains first, then
 * takes the zone, works out the target pitch, applies random variation, and only then settles
 * glide, scoop, filter state and modulation. The order matters because later steps multiply or add
 * to what earlier ones assigned, and a reused voice still carries its last note's values.
 */
#include "engine/voice/VoiceStart.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
constexpr float kMinPortamentoMs = 0.1f;
constexpr float kSilentZoneDb = -100.0f;
// A pack's attenuation may be any float; a zone is never lifted further than this.
constexpr float kLoudestZoneDb = 40.0f;
constexpr float kRoundRobinCents = 14.0f;
constexpr float kRoundRobinDb = 1.6f;
constexpr double kRoundRobinStartMs = 1.8;
constexpr double kRoundRobinStartShare = 0.25; // of the frames after the start
constexpr float kVariationCents = 0.6f * 4.0f;
constexpr float kVariationCutoffCents = 150.0f;
constexpr float kMinScoopMs = 1.0f;
constexpr float kMaxScoopMs = 500.0f;
constexpr float kMaxScoopDepth = 12.0f;

void setGains(ChannelVoice& voice, const Region& zone, int velocity, bool drumKit)
{
    const float x = velocity / 127.0f;
    // The melodic curve flattens towards full velocity and peaks at 0.7, while drums are linear.
    // Velocity 64 gives about 0.528 melodic and 0.504 on a drum kit.
    voice.velocityGain = drumKit ? x : x * (1.4f - 0.7f * x);
    voice.zoneGain =
        zone.gainDb > kSilentZoneDb ? std::pow(10.0f, std::min(zone.gainDb, kLoudestZoneDb) / 20.0f) : 0.0f;
    // Both return to neutral here because the voice may be reused; varyMelodicNote may change the
    // cutoff factor afterwards.
    voice.layerGain = 1.0f;
    voice.cutoffVariation = 1.0f;
}

// Needs zoneGain, targetPitch and position already set, since it changes them in place. At full
// round robin, draws of 1 add 0.14 semitones and 1.6 dB.
void varyDrumKey(ChannelVoice& voice, const Region& zone, const SampleData& sample, const VoiceStartSettings& s,
                 Xorshift32& random)
{
    const float r = s.roundRobin;
    const float pitch = random.bipolar();
    const float level = random.bipolar();
    const float start = random.bipolar();
    voice.targetPitch += pitch * r * kRoundRobinCents / 100.0f;
    voice.zoneGain *= std::pow(10.0f, level * r * kRoundRobinDb / 20.0f);
    const double frames = std::max<double>(sample.buffer.getNumSamples() - zone.sampleStart, 0.0);
    // Maps a draw of -1..1 to 0..1, so the start only moves forward. At 44100 Hz the limit is 79.4
    // frames; a sample with 100 frames left is held to 25, which keeps most of a short hit.
    voice.position +=
        (start + 1.0f) / 2.0f * r * std::min(frames * kRoundRobinStartShare, s.sampleRate * kRoundRobinStartMs * 0.001);
}

void varyMelodicNote(ChannelVoice& voice, const VoiceStartSettings& s, Xorshift32& random)
{
    const float w = s.variation;
    // One draw drives both values, so a sharper note is also brighter: at full variation a draw of
    // 1 gives 2.4 cents and a cutoff factor of about 1.09.
    const float d = random.bipolar();
    voice.targetPitch += d * w * kVariationCents / 100.0f;
    voice.cutoffVariation = std::exp2(d * w * kVariationCutoffCents / 1200.0f);
}

void startScoop(ChannelVoice& voice, const VoiceStartSettings& s)
{
    // Cleared before the early return, or a scoop left from the previous note would go on.
    voice.scooping = false;
    voice.scoopOffset = 0.0f;
    if (! s.scoop || s.drumKit)
        return;
    voice.scoopStart = -std::clamp(s.scoopDepth, 0.0f, kMaxScoopDepth);
    voice.scoopProgress = 0.0f;
    const double t = std::clamp(s.scoopTimeMs, kMinScoopMs, kMaxScoopMs) * s.sampleRate / 1000.0;
    // Progress per sample: 100 ms at 44100 Hz is 4410 samples, so each step is 1 / 4410. A span of
    // one sample or less finishes in a single step.
    voice.scoopStep = t > 1.0 ? static_cast<float>(1.0 / t) : 1.0f;
    voice.scoopShapeK = s.scoopShapeK;
    voice.scoopOffset = voice.scoopStart;
    voice.scooping = voice.scoopStart < 0.0f;
}

void startModulation(ChannelVoice& voice, const VoiceStartSettings& s)
{
    voice.ampEnv.curveK = s.ampCurveK;
    s.amp.startOn(voice.ampEnv, s.sampleRate);
    s.filter.startOn(voice.filterEnv, s.sampleRate);
    s.pitch.startOn(voice.pitchEnv, s.sampleRate);
    voice.ampLfo.start(s.ampLfo.rateHz, s.ampLfo.delayMs, s.sampleRate);
    voice.filterLfo.start(s.filterLfo.rateHz, s.filterLfo.delayMs, s.sampleRate);
    voice.pitchLfo.start(s.pitchLfo.rateHz, s.pitchLfo.delayMs, s.sampleRate);
}
} // namespace

double glideCoefficient(float portamentoMs, double sampleRate)
{
    // Times below 1 ms count as 1 ms, and the span is at least one sample, so the result stays
    // between 0 and 1. 100 ms at 44100 Hz gives about 0.00113.
    const double samples = std::max(sampleRate, 1.0) * std::max(portamentoMs / 1000.0, 0.001);
    return 1.0 - std::exp(-5.0 / std::max(samples, 1.0));
}

void startVoiceOn(ChannelVoice& voice, const Region& zone, const SampleData& sample, int note, int velocity, bool glide,
                  const VoiceStartSettings& s, Xorshift32& random)
{
    // Saved before anything is overwritten, as a glide starts from here.
    const double previousPitch = voice.currentPitch;
    voice.active = true;
    voice.fading = false;
    voice.note = note;
    voice.velocity = velocity;
    setGains(voice, zone, velocity, s.drumKit);

    voice.takeZone(zone, sample);
    voice.position = zone.sampleStart;
    // In semitones: note 64 on root key 60 with 50 cents of tuning and no offset gives 4.5. The
    // root key and tuning are read from the voice, so takeZone has to come first.
    voice.targetPitch = (note - voice.rootKey) + voice.tuneCents / 100.0 + s.pitchOffset;
    if (s.drumKit && s.roundRobin > 0.0f)
        varyDrumKey(voice, zone, sample, s, random);
    if (! s.drumKit && s.variation > 0.0f)
        varyMelodicNote(voice, s, random);

    if (glide && s.portamentoMs > kMinPortamentoMs && ! s.drumKit)
    {
        voice.currentPitch = previousPitch;
        voice.glideCoeff = glideCoefficient(s.portamentoMs, s.sampleRate);
        voice.gliding = true;
    }
    else
    {
        // Copies the target after variation was added, so a note without glide starts on its
        // varied pitch.
        voice.currentPitch = voice.targetPitch;
        voice.gliding = false;
    }
    startScoop(voice, s);

    // Clears two floats for each of two sides; leftovers from the last note would otherwise sound
    // at the start of this one.
    std::fill(&voice.svfState[0][0], &voice.svfState[0][0] + 4, 0.0f);
    std::fill(&voice.highPassState[0][0], &voice.highPassState[0][0] + 4, 0.0f);
    startModulation(voice, s);
}
} // namespace Corvi
