#include "engine/voice/VoiceRenderer.h"

#include "engine/voice/VoiceMath.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvi
{
namespace
{
constexpr float kExactFraction = 1.0e-6f;
constexpr float kOpenHighPass = 20.01f;
constexpr float kOpenLowPass = 19999.0f;
constexpr float kMinHz = 20.0f;
constexpr float kMaxHz = 20000.0f;
constexpr float kResonantTransparentHz = 18000.0f;
constexpr float kMinKeytrack = 0.1f;
constexpr float kMinResonance = 0.01f;
constexpr float kMinDepth = 0.001f;
constexpr float kEnvelopeSpanHz = 10000.0f;
constexpr float kNyquistGuard = 0.45f;
constexpr float kButterworthDamping = 1.41421356f;
constexpr int kLanes = 4;

int roundUpToLanes(int n)
{
    return (n + kLanes - 1) / kLanes * kLanes;
}

// g = tan(pi f / fs) with f kept below the Nyquist guard.
VoiceRenderer::Section makeSection(float hz, float damping, double sampleRate)
{
    const double fs = sampleRate;
    const float g = static_cast<float>(std::tan(voicemath::kPi * std::min<double>(hz, kNyquistGuard * fs) / fs));
    VoiceRenderer::Section s;
    s.a1 = 1.0f / (1.0f + g * (g + damping));
    s.a2 = g * s.a1;
    s.a3 = g * s.a2;
    return s;
}

VoiceRenderer::Section withMode(VoiceRenderer::Section s, int mode, float damping)
{
    switch (mode)
    {
    case 1: // high-pass
        s.m0 = 1.0f, s.m1 = -damping, s.m2 = -1.0f;
        break;
    case 2: // band-pass
        s.m0 = 0.0f, s.m1 = 1.0f, s.m2 = 0.0f;
        break;
    case 3: // notch
        s.m0 = 1.0f, s.m1 = -damping, s.m2 = 0.0f;
        break;
    default: // low-pass
        s.m0 = 0.0f, s.m1 = 0.0f, s.m2 = 1.0f;
        break;
    }
    return s;
}

inline float filterSample(const VoiceRenderer::Section& s, float* state, float x)
{
    const float t3 = x - state[1];
    const float t1 = s.a1 * state[0] + s.a2 * t3;
    const float t2 = state[1] + s.a2 * state[0] + s.a3 * t3;
    state[0] = 2.0f * t1 - state[0];
    state[1] = 2.0f * t2 - state[1];
    return s.m0 * x + s.m1 * t1 + s.m2 * t2;
}

// ---- Sample reading ----

struct Reader
{
    const float* left;
    const float* right;
    int64_t frames;
    bool loop;
    double loopStart;
    double loopEnd;
};

// One sample at the voice's position, with the edge rules; false at the end
// of a sample that does not loop.
template <bool Stereo>
inline bool readOne(const Reader& r, double& pos, double ratio, float& outL, float& outR)
{
    // The end test comes before any cast, so a runaway position cannot
    // overflow the index (and NaN counts as the end).
    if (! (pos < static_cast<double>(r.frames - 1)))
    {
        if (! r.loop)
            return false;
        pos = r.loopStart;
        const auto i = static_cast<int64_t>(pos);
        outL = r.left[i];
        if constexpr (Stereo)
            outR = r.right[i];
    }
    else if (pos < 0.0)
    {
        outL = 0.0f;
        if constexpr (Stereo)
            outR = 0.0f;
    }
    else
    {
        const auto i = static_cast<int64_t>(pos);
        const auto f = static_cast<float>(pos - static_cast<double>(i));
        const auto value = [&](const float* x)
        {
            if (f < kExactFraction)
                return x[i];
            if (i == 0 || i >= r.frames - 2)
                return voicemath::lerp(x[i], x[i + 1], f);
            return voicemath::catmullRom(x[i - 1], x[i], x[i + 1], x[i + 2], f);
        };
        outL = value(r.left);
        if constexpr (Stereo)
            outR = value(r.right);
    }
    pos += ratio;
    if (r.loop && pos >= r.loopEnd)
        pos -= r.loopEnd - r.loopStart;
    return true;
}

inline float cubicAt(const float* x, int64_t i, float f)
{
    const float v = voicemath::catmullRom(x[i - 1], x[i], x[i + 1], x[i + 2], f);
    return f < kExactFraction ? x[i] : v;
}

// Catmull-Rom of four samples at once; taps holds x[i-1..i+2] of each.
inline __m128 cubicQuad(__m128 y0, __m128 y1, __m128 y2, __m128 y3, __m128 f)
{
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 c1 = _mm_mul_ps(_mm_sub_ps(y2, y0), half);
    const __m128 c2 =
        _mm_sub_ps(_mm_add_ps(_mm_sub_ps(y0, _mm_mul_ps(_mm_set1_ps(2.5f), y1)), _mm_mul_ps(_mm_set1_ps(2.0f), y2)),
                   _mm_mul_ps(y3, half));
    const __m128 c3 =
        _mm_add_ps(_mm_mul_ps(_mm_sub_ps(y3, y0), half), _mm_mul_ps(_mm_set1_ps(1.5f), _mm_sub_ps(y1, y2)));
    const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(c3, f), c2), f), c1), f), y1);
    // At a whole frame the frame itself, exactly.
    const __m128 exact = _mm_cmplt_ps(f, _mm_set1_ps(kExactFraction));
    return _mm_or_ps(_mm_and_ps(exact, y1), _mm_andnot_ps(exact, v));
}

inline __m128 cubicAtFour(const float* x, const int32_t* i, __m128 f)
{
    __m128 y0 = _mm_loadu_ps(x + i[0] - 1);
    __m128 y1 = _mm_loadu_ps(x + i[1] - 1);
    __m128 y2 = _mm_loadu_ps(x + i[2] - 1);
    __m128 y3 = _mm_loadu_ps(x + i[3] - 1);
    _MM_TRANSPOSE4_PS(y0, y1, y2, y3);
    return cubicQuad(y0, y1, y2, y3, f);
}

// run samples that all lie inside the cubic's reach. Four at a time, the
// positions step by four ratios from two starting pairs, which only rounds
// differently from stepping one ratio at a time.
template <bool Stereo>
void cubicRun(const Reader& r, double& pos, double ratio, float* outL, float* outR, int run)
{
    int j = 0;
    if (r.frames < std::numeric_limits<int32_t>::max() && run >= kLanes)
    {
        __m128d p01 = _mm_set_pd(pos + ratio, pos);
        __m128d p23 = _mm_set_pd(pos + 3.0 * ratio, pos + 2.0 * ratio);
        const __m128d step = _mm_set1_pd(4.0 * ratio);
        alignas(16) int32_t index[kLanes];
        for (; j + kLanes <= run; j += kLanes)
        {
            const __m128i i01 = _mm_cvttpd_epi32(p01);
            const __m128i i23 = _mm_cvttpd_epi32(p23);
            const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(p01, _mm_cvtepi32_pd(i01))),
                                           _mm_cvtpd_ps(_mm_sub_pd(p23, _mm_cvtepi32_pd(i23))));
            _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_unpacklo_epi64(i01, i23));
            _mm_storeu_ps(outL + j, cubicAtFour(r.left, index, f));
            if constexpr (Stereo)
                _mm_storeu_ps(outR + j, cubicAtFour(r.right, index, f));
            p01 = _mm_add_pd(p01, step);
            p23 = _mm_add_pd(p23, step);
        }
        pos = _mm_cvtsd_f64(p01);
    }
    for (; j < run; ++j)
    {
        const auto i = static_cast<int64_t>(pos);
        const auto f = static_cast<float>(pos - static_cast<double>(i));
        outL[j] = cubicAt(r.left, i, f);
        if constexpr (Stereo)
            outR[j] = cubicAt(r.right, i, f);
        pos += ratio;
    }
}

// count samples at a fixed ratio; returns how many were read before the
// sample ended (count when it did not).
template <bool Stereo>
int readConstant(const Reader& r, double& pos, double ratio, float* outL, float* outR, int count)
{
    const double cubicLimit =
        std::min(static_cast<double>(r.frames - 2), r.loop ? r.loopEnd : std::numeric_limits<double>::infinity());
    int s = 0;
    while (s < count)
    {
        if (pos >= 1.0 && pos < cubicLimit)
        {
            // A run whose every position lies inside the cubic's reach and
            // before the loop end; the wrap is checked once after it.
            const double room = (cubicLimit - pos) / ratio;
            const int run = room >= count - s ? count - s : static_cast<int>(room);
            if (run >= 1)
            {
                cubicRun<Stereo>(r, pos, ratio, outL + s, outR + s, run);
                if (r.loop && pos >= r.loopEnd)
                    pos -= r.loopEnd - r.loopStart;
                s += run;
                continue;
            }
        }
        float dummy = 0.0f;
        if (! readOne<Stereo>(r, pos, ratio, outL[s], Stereo ? outR[s] : dummy))
            return s;
        ++s;
    }
    return count;
}

// ---- Four filter lanes at a time ----

struct Lane
{
    float* data;
    const VoiceRenderer::Section* section;
    float* state;
};

inline __m128 gatherCoefficient(const Lane* lanes, float VoiceRenderer::Section::*field)
{
    return _mm_setr_ps(lanes[0].section->*field, lanes[1].section->*field, lanes[2].section->*field,
                       lanes[3].section->*field);
}

struct LaneGroup
{
    __m128 a1, a2, a3, m0, m1, m2, ic1, ic2;

    explicit LaneGroup(const Lane* lanes)
    {
        using S = VoiceRenderer::Section;
        a1 = gatherCoefficient(lanes, &S::a1);
        a2 = gatherCoefficient(lanes, &S::a2);
        a3 = gatherCoefficient(lanes, &S::a3);
        m0 = gatherCoefficient(lanes, &S::m0);
        m1 = gatherCoefficient(lanes, &S::m1);
        m2 = gatherCoefficient(lanes, &S::m2);
        ic1 = _mm_setr_ps(lanes[0].state[0], lanes[1].state[0], lanes[2].state[0], lanes[3].state[0]);
        ic2 = _mm_setr_ps(lanes[0].state[1], lanes[1].state[1], lanes[2].state[1], lanes[3].state[1]);
    }

    __m128 step(__m128 x)
    {
        const __m128 t3 = _mm_sub_ps(x, ic2);
        const __m128 t1 = _mm_add_ps(_mm_mul_ps(a1, ic1), _mm_mul_ps(a2, t3));
        const __m128 t2 = _mm_add_ps(_mm_add_ps(ic2, _mm_mul_ps(a2, ic1)), _mm_mul_ps(a3, t3));
        ic1 = _mm_sub_ps(_mm_add_ps(t1, t1), ic1);
        ic2 = _mm_sub_ps(_mm_add_ps(t2, t2), ic2);
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, x), _mm_mul_ps(m1, t1)), _mm_mul_ps(m2, t2));
    }

    void store(const Lane* lanes) const
    {
        alignas(16) float a[kLanes];
        alignas(16) float b[kLanes];
        _mm_store_ps(a, ic1);
        _mm_store_ps(b, ic2);
        for (int l = 0; l < kLanes; ++l)
        {
            lanes[l].state[0] = a[l];
            lanes[l].state[1] = b[l];
        }
    }
};

// Four samples of four lanes: rows in, filtered rows out.
inline void filterQuad(LaneGroup& g, const Lane* lanes, int s)
{
    __m128 r0 = _mm_loadu_ps(lanes[0].data + s);
    __m128 r1 = _mm_loadu_ps(lanes[1].data + s);
    __m128 r2 = _mm_loadu_ps(lanes[2].data + s);
    __m128 r3 = _mm_loadu_ps(lanes[3].data + s);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    r0 = g.step(r0);
    r1 = g.step(r1);
    r2 = g.step(r2);
    r3 = g.step(r3);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(lanes[0].data + s, r0);
    _mm_storeu_ps(lanes[1].data + s, r1);
    _mm_storeu_ps(lanes[2].data + s, r2);
    _mm_storeu_ps(lanes[3].data + s, r3);
}

// Eight lanes as two independent groups, so that one hides the other's
// latency. length is a multiple of four.
void filterEightLanes(const Lane* lanes, int length)
{
    LaneGroup first(lanes);
    LaneGroup second(lanes + kLanes);
    for (int s = 0; s < length; s += kLanes)
    {
        filterQuad(first, lanes, s);
        filterQuad(second, lanes + kLanes, s);
    }
    first.store(lanes);
    second.store(lanes + kLanes);
}

void filterFourLanes(const Lane* lanes, int length)
{
    LaneGroup group(lanes);
    for (int s = 0; s < length; s += kLanes)
        filterQuad(group, lanes, s);
    group.store(lanes);
}

// ---- Mixing ----

void mixMono(const float* x, const float* amp, float gl, float gr, float* left, float* right, int n)
{
    for (int s = 0; s < n; ++s)
    {
        const float a = x[s] * amp[s];
        left[s] += a * gl;
        right[s] += a * gr;
    }
}

void mixStereo(const float* xl, const float* xr, const float* amp, const BlockValues& b, float* left, float* right,
               int n)
{
    const float gl = b.gainLeft;
    const float gr = b.gainRight;
    const float w = b.width;
    for (int s = 0; s < n; ++s)
    {
        const float l = xl[s] * amp[s];
        const float r = xr[s] * amp[s];
        const float mid = (l + r) * 0.5f;
        const float side = (l - r) * 0.5f * w;
        left[s] += mid * gl + side;
        right[s] += mid * gr - side;
    }
}
} // namespace

void VoiceRenderer::prepare(int maxBlock)
{
    capacity = 0;
    ensureCapacity(maxBlock);
}

void VoiceRenderer::ensureCapacity(int n)
{
    const int needed = roundUpToLanes(std::max(n, 1));
    if (needed <= capacity)
        return;
    capacity = needed;
    constexpr int kBuffersPerSlot = 3;
    work.assign(static_cast<size_t>(capacity) * kBuffersPerSlot * kBatchVoices, 0.0f);
    zeros.assign(static_cast<size_t>(capacity), 0.0f);
}

bool VoiceRenderer::planVoice(ChannelVoice& voice, const BlockValues& b, const DrumKeyTable& drumKeys,
                              const PresetVoice* current, Plan& plan) const
{
    if (voice.zoneIndex < 0)
        return false;
    const PresetVoice* inst = voice.instrument != nullptr ? voice.instrument.get() : current;
    if (inst == nullptr || voice.zoneIndex >= static_cast<int>(inst->samples.size()))
        return false;
    const SampleData& sample = inst->samples[static_cast<size_t>(voice.zoneIndex)];
    plan.frames = sample.buffer.getNumSamples();
    if (plan.frames <= 0)
        return false;
    plan.stereo = sample.numChannels >= 2 && sample.buffer.getNumChannels() >= 2;
    plan.source[0] = sample.buffer.getReadPointer(0);
    plan.source[1] = plan.stereo ? sample.buffer.getReadPointer(1) : plan.source[0];

    float gain = 1.0f;
    float cutoff = b.cutoffHz;
    float lp = kMaxHz;
    float hp = kMinHz;
    if (b.drumKit && voice.note >= 0 && voice.note < static_cast<int>(drumKeys.size()))
    {
        const DrumKeyParams& key = drumKeys[static_cast<size_t>(voice.note)];
        const float cutoffNorm = key.cutoffNorm.load();
        if (cutoffNorm >= 0.0f)
            cutoff = voicemath::normToHz(std::min(cutoffNorm, 1.0f));
        gain = std::max(key.gain.load(), 0.0f);
        lp = voicemath::normToHz(std::clamp(key.lpNorm.load(), 0.0f, 1.0f));
        hp = voicemath::normToHz(std::clamp(key.hpNorm.load(), 0.0f, 1.0f));
    }
    if (voice.cutoffVariation != 1.0f)
        cutoff = std::clamp(cutoff * voice.cutoffVariation, kMinHz, kMaxHz);
    const bool resonantSkipped =
        b.bypassChain ||
        (b.filterLfoDepth < kMinDepth && std::abs(b.envAmount) < kMinDepth && std::abs(b.keytrack) < kMinKeytrack &&
         b.resonance <= kMinResonance && b.filterMode == 0 && cutoff >= kResonantTransparentHz);
    gain *= std::max(voice.noteGain, 0.0f);
    const bool voicePairOpen = ! b.drumKit || b.bypassChain || (lp >= kOpenLowPass && hp <= kOpenHighPass);

    const float velocity = b.bypassChain ? 1.0f : voice.velocityGain;
    plan.gain = velocity * voice.zoneGain * gain * voice.layerGain * b.gain;

    const auto planPair = [&plan, &b, &voice](float highHz, float lowHz)
    {
        if (highHz >= lowHz)
        {
            plan.filter = FilterKind::kSilent;
            return;
        }
        plan.sectionCount = 0;
        if (highHz > kOpenHighPass)
        {
            auto s = makeSection(highHz, kButterworthDamping, b.sampleRate);
            plan.sections[plan.sectionCount] = withMode(s, 1, kButterworthDamping);
            plan.sectionState[plan.sectionCount][0] = voice.highPassState[0];
            plan.sectionState[plan.sectionCount][1] = voice.highPassState[1];
            ++plan.sectionCount;
        }
        if (lowHz < kOpenLowPass)
        {
            plan.sections[plan.sectionCount] = withMode(makeSection(lowHz, kButterworthDamping, b.sampleRate), 0, 0);
            plan.sectionState[plan.sectionCount][0] = voice.svfState[0];
            plan.sectionState[plan.sectionCount][1] = voice.svfState[1];
            ++plan.sectionCount;
        }
        plan.filter = plan.sectionCount > 0 ? FilterKind::kStatic : FilterKind::kNone;
    };

    plan.filter = FilterKind::kNone;
    if (! b.resonantRoute)
    {
        planPair(b.highPassHz, b.lowPassHz);
        return true;
    }
    if (! voicePairOpen)
    {
        planPair(hp, lp);
        return true;
    }
    if (resonantSkipped)
        return true;
    float c = cutoff;
    if (std::abs(b.keytrack) > kMinKeytrack)
        c *= std::exp2((voice.note - 60) * b.keytrack / 1200.0f);
    plan.baseCutoff = c;
    plan.sectionState[0][0] = voice.svfState[0];
    plan.sectionState[0][1] = voice.svfState[1];
    if (std::abs(b.envAmount) > kMinDepth || b.filterLfoDepth > kMinDepth)
    {
        plan.filter = FilterKind::kModulated;
        return true;
    }
    plan.sections[0] =
        withMode(makeSection(std::clamp(c, kMinHz, kMaxHz), b.damping, b.sampleRate), b.filterMode, b.damping);
    plan.sectionCount = 1;
    plan.filter = FilterKind::kStatic;
    return true;
}

void VoiceRenderer::renderVoice(ChannelVoice& voice, const BlockValues& b, Plan& plan, int n)
{
    float* ampEnvLevels = plan.amp;
    const AHDSREnvelope ampAtStart = voice.ampEnv;
    const int untilIdle = voice.ampEnv.render(ampEnvLevels, n);
    const int count = std::min(n, untilIdle);

    const Reader reader{plan.source[0],
                        plan.source[1],
                        plan.frames,
                        voice.loop,
                        static_cast<double>(voice.loopStart),
                        static_cast<double>(voice.loopEnd)};
    const bool pitchMoves = voice.gliding || voice.scooping || b.pitchEnvOn || b.pitchLfoOn;
    int read = 0;
    if (! pitchMoves)
    {
        double semis = voice.currentPitch;
        if (b.bendOn)
            semis += b.bendSemis;
        const double ratio = voicemath::pitchRatio(semis, voice.sampleRate, b.sampleRate);
        read = plan.stereo ? readConstant<true>(reader, voice.position, ratio, plan.sides[0], plan.sides[1], count)
                           : readConstant<false>(reader, voice.position, ratio, plan.sides[0], plan.sides[1], count);
    }
    else
    {
        float dummy = 0.0f;
        for (; read < count; ++read)
        {
            voice.stepGlide();
            const float pitchLevel = voice.pitchEnv.process();
            const float pitchLfo = voice.pitchLfo.process();
            voice.stepScoop();
            double semis = voice.currentPitch;
            if (voice.scooping)
                semis += voice.scoopOffset;
            if (b.bendOn)
                semis += b.bendSemis;
            if (b.pitchEnvOn)
                semis += b.pitchEnvDepth * pitchLevel;
            if (b.pitchLfoOn)
                semis += b.pitchLfoDepth * pitchLfo;
            const double ratio = voicemath::pitchRatio(semis, voice.sampleRate, b.sampleRate);
            float& right = plan.stereo ? plan.sides[1][read] : dummy;
            const bool more = plan.stereo ? readOne<true>(reader, voice.position, ratio, plan.sides[0][read], right)
                                          : readOne<false>(reader, voice.position, ratio, plan.sides[0][read], right);
            if (! more)
                break;
        }
        if (read == count && untilIdle < n)
        {
            // The sample that found the envelope idle still moved the pitch.
            voice.stepGlide();
            voice.pitchEnv.process();
            voice.pitchLfo.process();
        }
    }

    const bool endedBySample = read < count;
    const bool ended = endedBySample || untilIdle < n;
    const int produced = endedBySample ? read : count;
    const int steps = ended ? produced + 1 : n;
    if (! pitchMoves)
    {
        voice.pitchEnv.advance(steps);
        voice.pitchLfo.advance(steps);
    }
    if (endedBySample)
    {
        voice.ampEnv = ampAtStart;
        voice.ampEnv.advance(steps);
    }

    float* gainCurve = plan.amp;
    if (b.ampLfoOn)
    {
        const float half = b.ampLfoDepth / 2.0f;
        for (int s = 0; s < produced; ++s)
            gainCurve[s] = (1.0f - half + half * voice.ampLfo.process()) * ampEnvLevels[s] * plan.gain;
        voice.ampLfo.advance(steps - produced);
    }
    else
    {
        for (int s = 0; s < produced; ++s)
            gainCurve[s] = ampEnvLevels[s] * plan.gain;
        voice.ampLfo.advance(steps);
    }

    plan.produced = produced;
    if (plan.filter == FilterKind::kModulated)
    {
        runModulatedFilter(voice, b, plan);
        voice.filterEnv.advance(steps - produced);
        voice.filterLfo.advance(steps - produced);
    }
    else
    {
        voice.filterEnv.advance(steps);
        voice.filterLfo.advance(steps);
    }
    if (ended)
        voice.active = false;
}

// A mono voice filters one side; the other side's state, which equals it,
// follows so that the voice stays as the definition leaves it.
void VoiceRenderer::mirrorMonoState(const Plan& plan)
{
    for (int section = 0; section < plan.sectionCount; ++section)
    {
        float* const* state = plan.sectionState[section];
        if (state[0] != nullptr && state[1] != nullptr)
            std::copy(state[0], state[0] + 2, state[1]);
    }
}

void VoiceRenderer::runModulatedFilter(ChannelVoice& voice, const BlockValues& b, Plan& plan)
{
    const bool envelopeOn = std::abs(b.envAmount) > kMinDepth;
    const bool lfoOn = b.filterLfoDepth > kMinDepth;
    const int sides = plan.stereo ? 2 : 1;
    for (int s = 0; s < plan.produced; ++s)
    {
        const float envelope = voice.filterEnv.process();
        const float lfo = voice.filterLfo.process();
        float hz = plan.baseCutoff;
        if (envelopeOn)
            hz += envelope * b.envAmount * kEnvelopeSpanHz;
        if (lfoOn)
            hz *= 1.0f + lfo * b.filterLfoDepth;
        const Section section =
            withMode(makeSection(std::clamp(hz, kMinHz, kMaxHz), b.damping, b.sampleRate), b.filterMode, b.damping);
        for (int side = 0; side < sides; ++side)
            plan.sides[side][s] = filterSample(section, plan.sectionState[0][side], plan.sides[side][s]);
    }
    plan.sectionCount = 1;
    plan.filter = FilterKind::kNone;
}

void VoiceRenderer::flushPending(const BlockValues& b, float* left, float* right)
{
    std::array<Lane, 2 * kBatchVoices + kLanes> lanes{};
    const Section identity{};
    for (int section = 0; section < 2; ++section)
    {
        int laneCount = 0;
        int length = 0;
        for (int v = 0; v < pendingCount; ++v)
        {
            Plan& plan = pending[static_cast<size_t>(v)];
            if (plan.filter != FilterKind::kStatic || section >= plan.sectionCount)
                continue;
            length = std::max(length, roundUpToLanes(plan.produced));
            for (int side = 0; side < (plan.stereo ? 2 : 1); ++side)
                lanes[static_cast<size_t>(laneCount++)] = {plan.sides[side], &plan.sections[section],
                                                           plan.sectionState[section][side]};
        }
        if (laneCount == 0)
            continue;
        int padded = laneCount;
        while (padded % kLanes != 0)
        {
            auto& spare = spareLanes[static_cast<size_t>(padded - laneCount)];
            spare.state[0] = spare.state[1] = 0.0f;
            lanes[static_cast<size_t>(padded)] = {zeros.data(), &identity, spare.state};
            ++padded;
        }
        int l = 0;
        for (; l + 2 * kLanes <= padded; l += 2 * kLanes)
            filterEightLanes(&lanes[static_cast<size_t>(l)], length);
        if (l < padded)
            filterFourLanes(&lanes[static_cast<size_t>(l)], length);
    }
    for (int v = 0; v < pendingCount; ++v)
    {
        const Plan& plan = pending[static_cast<size_t>(v)];
        if (! plan.stereo)
            mirrorMonoState(plan);
        if (plan.stereo)
            mixStereo(plan.sides[0], plan.sides[1], plan.amp, b, left, right, plan.produced);
        else
            mixMono(plan.sides[0], plan.amp, b.gainLeft, b.gainRight, left, right, plan.produced);
    }
    pendingCount = 0;
}

void VoiceRenderer::render(VoicePool& voices, const BlockValues& b, const DrumKeyTable& drumKeys,
                           const PresetVoice* current, float* left, float* right, int n)
{
    ensureCapacity(n);
    pendingCount = 0;
    const auto slotSize = static_cast<size_t>(capacity);
    for (auto& voice : voices)
    {
        if (! voice.active)
            continue;
        Plan& plan = pending[static_cast<size_t>(pendingCount)];
        plan = Plan{};
        float* slot = work.data() + static_cast<size_t>(pendingCount) * 3 * slotSize;
        plan.sides[0] = slot;
        plan.sides[1] = slot + slotSize;
        plan.amp = slot + 2 * slotSize;
        if (! planVoice(voice, b, drumKeys, current, plan))
        {
            voice.active = false;
            continue;
        }
        renderVoice(voice, b, plan, n);
        if (plan.produced == 0 || plan.filter == FilterKind::kSilent)
            continue;
        // Zeros after the last sample keep the filter lanes finite.
        const int padded = roundUpToLanes(plan.produced < n ? n : plan.produced);
        for (int side = 0; side < 2; ++side)
            std::fill(plan.sides[side] + plan.produced, plan.sides[side] + padded, 0.0f);
        if (++pendingCount == kBatchVoices)
            flushPending(b, left, right);
    }
    flushPending(b, left, right);
}
} // namespace Corvi
