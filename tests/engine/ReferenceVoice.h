/*
 * Renders a channel's active voices one sample at a time and mixes them into two output buffers.
 * The channel's settings are read once into a block, then each voice runs through pitch, sample
 * reading, filtering, gain and panning. Envelopes, LFOs, filter memories and the play position
 * live in the voice and move on with each sample, so two renders compare only if both start from
 * the same voice state. Output is added, not written, so the caller must clear the buffers first.
 */
#pragma once

// The voice render written the plain way: every value computed per sample
// in the defined order. The channel's fast render must match it.

#include "engine/Channel.h"

#include <cmath>
#include <vector>

namespace Corvi::test
{
class ReferenceRender
{
public:
    // Adds the voices of `voices` (a copy of a channel's voices, advanced in
    // place) into left/right for n samples, with the settings of `ch`.
    static void render(const Channel& ch, VoicePool& voices, float* left, float* right, int n)
    {
        const Block b = readBlock(ch);
        for (auto& voice : voices)
            if (voice.active)
                renderVoice(ch, b, voice, left, right, n);
    }

private:
    // Settings that hold still for the whole call. Per-key drum values are not here because they
    // depend on the voice's note.
    struct Block
    {
        double fs;
        bool drum, bypass, resonantRoute;
        float cutoff, reson, k, keytrack, envAmount;
        int mode;
        double bend;
        bool bendOn;
        float pitchEnvDepth, pitchLfoDepth, ampLfoDepth, filterLfoDepth, gain, gl, gr, w, hpHz, lpHz;
    };

    static Block readBlock(const Channel& ch)
    {
        Block b{};
        b.fs = ch.sampleRate;
        b.drum = ch.drumKit.load();
        b.bypass = ch.bypassChain.load();
        // Channels 0 to 2 and 8 to 15 take the per-voice filters; the others use the channel's own
        // high-pass and low-pass pair. Bypass also takes this route, where the later tests then
        // skip all filtering.
        b.resonantRoute = b.bypass || ch.index <= 2 || (ch.index >= 8 && ch.index <= 15);
        b.cutoff = ch.live.filterCutoffHz.load();
        b.reson = ch.live.filterReson.load();
        // Damping falls as resonance rises: 0 gives 2.0 and 0.99 gives 0.02. The clamp keeps it
        // above zero.
        b.k = 2.0f - 2.0f * std::clamp(b.reson, 0.0f, 0.99f);
        b.mode = ch.live.filterType.load();
        b.keytrack = ch.live.filterKeytrack.load();
        b.envAmount = ch.live.fEnvAmount.load();
        b.bendOn = std::abs(ch.bendPosition) > 0.001f;
        // In semitones: a range of 2 with the wheel at 0.5 adds 1.
        b.bend = ch.bendRange.load() * ch.bendPosition;
        b.pitchEnvDepth = ch.live.pitchEnvDepth.load();
        b.pitchLfoDepth = ch.live.pitchLfoDepth.load();
        // A disabled LFO becomes depth 0, so the render loop needs to test the depth alone.
        b.ampLfoDepth = ch.live.ampLfoEnabled.load() ? ch.live.ampLfoDepth.load() : 0.0f;
        b.filterLfoDepth = ch.live.filtLfoEnabled.load() ? ch.live.filtLfoDepth.load() : 0.0f;
        b.gain = ch.outputGain.load() * ch.partGain.load() * ch.partLevel.load() * ch.presetGain.load();
        const float p = std::clamp(ch.live.pan.load(), -1.0f, 1.0f);
        // Maps pan -1, 0, 1 to the angles 0, pi/4, pi/2. The cosine and sine then keep the summed
        // power constant, with 0.7071 on each side at the centre.
        const float theta = (p / 2.0f + 0.5f) * 3.14159265f / 2.0f;
        b.gl = b.bypass ? 0.70710677f : std::cos(theta);
        b.gr = b.bypass ? 0.70710677f : std::sin(theta);
        // The stereo difference shrinks towards the edges and is gone at full pan, where both
        // input sides fold into one output. At the centre, left comes out as 0.7071 * l.
        b.w = b.bypass ? 0.70710677f : (1.0f - std::abs(p)) * 0.70710677f;
        b.hpHz = ch.live.highPassHz.load();
        b.lpHz = ch.live.lowPassHz.load();
        return b;
    }

    // Turns a 0..1 setting into Hz on a logarithmic scale: 0 gives 20, 0.5 about 632 and 1 gives
    // 20000.
    static float norm(float n) { return 20.0f * std::pow(1000.0f, n); }

    // One state-variable step with damping k, returning (t1, t2).
    static void svf(float hz, float k, double fs, float x, float* state, float& t1, float& t2)
    {
        // The cap at 0.45 of the sample rate keeps the tangent away from its pole at half the
        // rate; at 44100 Hz it is 19845 Hz.
        const float g = static_cast<float>(std::tan(3.14159265358979 * std::min<double>(hz, 0.45 * fs) / fs));
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float t3 = x - state[1];
        t1 = a1 * state[0] + a2 * t3;
        t2 = state[1] + a2 * state[0] + a3 * t3;
        // The two integrator memories are updated last, since t1 and t2 must be computed from the
        // old values.
        state[0] = 2.0f * t1 - state[0];
        state[1] = 2.0f * t2 - state[1];
    }

    static float pair(float hp, float lp, double fs, float x, float* hpState, float* lpState)
    {
        // Crossed limits leave no pass band, so the result is silence and neither filter memory
        // moves.
        if (hp >= lp)
            return 0.0f;
        float t1 = 0.0f;
        float t2 = 0.0f;
        // A high pass at the bottom of the range, or a low pass at the top, is left out altogether
        // and its state is not advanced.
        if (hp > 20.01f)
        {
            svf(hp, 1.41421356f, fs, x, hpState, t1, t2);
            x = x - 1.41421356f * t1 - t2;
        }
        if (lp < 19999.0f)
        {
            svf(lp, 1.41421356f, fs, x, lpState, t1, t2);
            x = t2;
        }
        return x;
    }

    // Needs pos >= 0 and pos < frames - 1, which the caller checks, because x[i + 1] is read.
    static float readFrame(const float* x, int64_t frames, double pos)
    {
        const auto i = static_cast<int64_t>(pos);
        const float f = static_cast<float>(pos - static_cast<double>(i));
        if (f < 1.0e-6f)
            return x[i];
        // The cubic needs one frame before and two after, so the first interval and the last one
        // fall back to a straight line.
        if (i == 0 || i >= frames - 2)
            return x[i] + (x[i + 1] - x[i]) * f;
        const float y0 = x[i - 1], y1 = x[i], y2 = x[i + 1], y3 = x[i + 2];
        // Catmull-Rom coefficients: the curve gives y1 at f = 0 and reaches y2 at f = 1, so
        // neighbouring intervals join without a step.
        const float c1 = (y2 - y0) * 0.5f;
        const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - y3 * 0.5f;
        const float c3 = (y3 - y0) * 0.5f + 1.5f * (y1 - y2);
        return ((c3 * f + c2) * f + c1) * f + y1;
    }

    static void renderVoice(const Channel& ch, const Block& b, ChannelVoice& v, float* left, float* right, int n)
    {
        const PresetVoice* inst = v.instrument.get();
        const SampleData& sample = inst->samples[static_cast<size_t>(v.zoneIndex)];
        const int64_t frames = sample.buffer.getNumSamples();
        const bool stereo = sample.numChannels >= 2;
        const float* xl = sample.buffer.getReadPointer(0);
        const float* xr = stereo ? sample.buffer.getReadPointer(1) : xl;

        float g = 1.0f, c0 = b.cutoff, lp = 20000.0f, hp = 20.0f;
        // Only notes 0 to 127 index the key table. A negative key cutoff means the channel's
        // cutoff stays in force.
        if (b.drum && v.note >= 0 && v.note < 128)
        {
            const auto& key = ch.drumKeys[static_cast<size_t>(v.note)];
            if (key.cutoffNorm.load() >= 0.0f)
                c0 = norm(std::min(key.cutoffNorm.load(), 1.0f));
            g = std::max(key.gain.load(), 0.0f);
            lp = norm(std::clamp(key.lpNorm.load(), 0.0f, 1.0f));
            hp = norm(std::clamp(key.hpNorm.load(), 0.0f, 1.0f));
        }
        if (v.cutoffVariation != 1.0f)
            c0 = std::clamp(c0 * v.cutoffVariation, 20.0f, 20000.0f);
        // The resonant filter is left out only when nothing can move the cutoff, it is at least
        // 18000 Hz, resonance is near zero and the mode is low pass.
        const bool skipResonant =
            b.bypass || (b.filterLfoDepth < 0.001f && std::abs(b.envAmount) < 0.001f && std::abs(b.keytrack) < 0.1f &&
                         b.reson <= 0.01f && b.mode == 0 && c0 >= 18000.0f);
        g *= std::max(v.noteGain, 0.0f);
        // Non-drum voices count as open, so only a drum key with a narrowed range uses the pair,
        // and it does so in place of the resonant filter.
        const bool voicePairOpen = ! b.drum || b.bypass || (lp >= 19999.0f && hp <= 20.01f);

        for (int s = 0; s < n; ++s)
        {
            // The glide, envelopes and LFOs step even when their depth is zero, so their phase
            // does not depend on the depth settings.
            v.stepGlide();
            const float aEnv = v.ampEnv.process();
            const float fEnv = v.filterEnv.process();
            const float pEnv = v.pitchEnv.process();
            const float aLfo = v.ampLfo.process();
            const float fLfo = v.filterLfo.process();
            const float pLfo = v.pitchLfo.process();
            // Tested before anything is mixed: the sample on which the amplitude envelope goes
            // idle adds nothing.
            if (v.ampEnv.isIdle())
            {
                v.active = false;
                return;
            }
            v.stepScoop();
            double semis = v.currentPitch;
            if (v.scooping)
                semis += v.scoopOffset;
            if (b.bendOn)
                semis += b.bend;
            if (std::abs(b.pitchEnvDepth) > 0.01f && ! b.bypass)
                semis += b.pitchEnvDepth * pEnv;
            if (b.pitchLfoDepth > 0.001f && ! b.bypass)
                semis += b.pitchLfoDepth * pLfo;

            float l = 0.0f, r = 0.0f;
            // At the last frame there is no following frame to interpolate with. A looping voice
            // restarts at its loop start; any other voice ends here.
            if (v.position >= static_cast<double>(frames - 1))
            {
                if (! (v.loop && v.loopEnd > v.loopStart))
                {
                    v.active = false;
                    return;
                }
                v.position = static_cast<double>(v.loopStart);
                l = xl[v.loopStart];
                r = xr[v.loopStart];
            }
            else if (v.position >= 0.0)
            {
                l = readFrame(xl, frames, v.position);
                r = readFrame(xr, frames, v.position);
            }
            // Frames to advance per output sample. Twelve semitones up gives 2.0; a 44100 Hz
            // sample in a 48000 Hz render then gives 2 * 0.91875 = 1.8375.
            double ratio = std::exp2(semis / 12.0);
            if (v.sampleRate > 0.0 && b.fs > 0.0)
                ratio *= v.sampleRate / b.fs;
            v.position += ratio;
            if (v.loop && v.loopEnd > v.loopStart && v.position >= static_cast<double>(v.loopEnd))
                v.position -= static_cast<double>(v.loopEnd - v.loopStart);

            // Tremolo only lowers the level: at depth 0.5 an LFO value of 1 gives 1.0 and -1 gives
            // 0.5.
            const float lfo = (b.ampLfoDepth > 0.001f && ! b.bypass)
                                  ? 1.0f - b.ampLfoDepth / 2.0f + (b.ampLfoDepth / 2.0f) * aLfo
                                  : 1.0f;
            const float vel = b.bypass ? 1.0f : v.velocityGain;
            const float amp = lfo * aEnv * vel * v.zoneGain * g * v.layerGain * b.gain;

            float c = c0;
            // Key tracking is in cents per key around note 60: at 100, note 72 doubles the cutoff.
            if (std::abs(b.keytrack) > 0.1f)
                c *= std::exp2((v.note - 60) * b.keytrack / 1200.0f);
            float fc = c;
            // The envelope shifts the cutoff in Hz, so an amount of 0.5 adds 5000 at its peak of
            // 1. The LFO then scales that sum, which makes the order matter.
            if (std::abs(b.envAmount) > 0.001f)
                fc += fEnv * b.envAmount * 10000.0f;
            if (b.filterLfoDepth > 0.001f)
                fc *= 1.0f + fLfo * b.filterLfoDepth;
            fc = std::clamp(fc, 20.0f, 20000.0f);

            float* sides[2] = {&l, &r};
            for (int side = 0; side < 2; ++side)
            {
                float& x = *sides[side];
                if (! b.resonantRoute)
                {
                    x = pair(b.hpHz, b.lpHz, b.fs, x, v.highPassState[side], v.svfState[side]);
                }
                else if (! voicePairOpen)
                {
                    x = pair(hp, lp, b.fs, x, v.highPassState[side], v.svfState[side]);
                }
                else if (! skipResonant)
                {
                    float t1 = 0.0f, t2 = 0.0f;
                    svf(fc, b.k, b.fs, x, v.svfState[side], t1, t2);
                    // Low pass, high pass, band pass and notch, in the order of modes 0 to 3; the
                    // mode must lie in that range.
                    const float outs[4] = {t2, x - b.k * t1 - t2, t1, x - b.k * t1};
                    x = outs[b.mode];
                }
            }
            l *= amp;
            r *= amp;
            // Splits the voice into mid and side, so panning moves the mid while the side keeps
            // its opposite signs.
            const float mid = (l + r) / 2.0f;
            const float sideSignal = (l - r) / 2.0f * b.w;
            left[s] += mid * b.gl + sideSignal;
            right[s] += mid * b.gr - sideSignal;
        }
    }
};
} // namespace Corvi::test
