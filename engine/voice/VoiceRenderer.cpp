/*
 * Adds a channel's active voices into two output buffers, in batches of up to eight. For each
 * voice, render hands a slot of the shared work buffer to planVoice, which picks source, gain and
 * filter, then to renderVoice, which reads the sample, builds the gain curve and steps envelopes
 * and oscillators. Plans wait in pending until flushPending runs their static filters side by side
 * and mixes them. Modulated filters run earlier, inside renderVoice, because their coefficients
 * change per sample. Plans hold raw pointers into the voices and the work buffer, so neither may
 * move before the flush.
 */
#include "engine/voice/VoiceRenderer.h"

#include "engine/voice/SampleReader.h"
#include "engine/voice/VoiceMath.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
using sampleread::readConstant;
using sampleread::Reader;
using sampleread::readOne;

namespace
{
// The two open limits lie just inside 20 and 20000 Hz, so a filter set a hair off its end stop
// still counts as open and costs nothing.
constexpr float kOpenHighPass = 20.01f;
constexpr float kOpenLowPass = 19999.0f;
constexpr float kMinHz = 20.0f;
constexpr float kMaxHz = 20000.0f;
constexpr float kResonantTransparentHz = 18000.0f;
constexpr float kMinKeytrack = 0.1f;
constexpr float kMinResonance = 0.01f;
constexpr float kMinDepth = 0.001f;
constexpr float kEnvelopeSpanHz = 10000.0f;
constexpr float kButterworthDamping = 1.41421356f;
constexpr int kLanes = 4;

int roundUpToLanes(int n)
{
    // Integer division drops the remainder: 5 gives 8 / 4 * 4 = 8, and 8 gives 11 / 4 * 4 = 8.
    return (n + kLanes - 1) / kLanes * kLanes;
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

// Splits the signal into mid and side: the pan gains act on mid alone, width on side alone. With
// both gains and width at 0.7071, an input of l = 1, r = 0 gives mid 0.5 and side 0.354, so left
// gets 0.707 and right gets 0, the same level a centred mono voice has.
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
    // Zeroing capacity forces ensureCapacity past its early return, so the slots take the new size
    // even when it is smaller than the last one.
    capacity = 0;
    ensureCapacity(maxBlock);
}

void VoiceRenderer::ensureCapacity(int n)
{
    // At least one sample is assumed, so a block of 0 still leaves valid buffers of one lane
    // group.
    const int needed = roundUpToLanes(std::max(n, 1));
    if (needed <= capacity)
        return;
    capacity = needed;
    constexpr int kBuffersPerSlot = 3;
    // A block of 512 takes 512 * 3 * 8 = 12288 floats. The assign may move the storage and clears
    // it, so it must not run while plans are pending.
    work.assign(static_cast<size_t>(capacity) * kBuffersPerSlot * kBatchVoices, 0.0f);
    zeros.assign(static_cast<size_t>(capacity), 0.0f);
}

// Fills the plan for one block without moving the voice's playback; false means there is nothing
// to play, and render then deactivates the voice. Filter state is handed over as pointers into the
// voice, so the filters carry on from the last block.
bool VoiceRenderer::planVoice(ChannelVoice& voice, const BlockValues& b, const DrumKeyTable& drumKeys,
                              const PresetVoice* current, Plan& plan) const
{
    if (voice.zoneIndex < 0)
        return false;
    // The voice's own instrument wins over the current one, so a sounding note keeps its samples
    // when the channel's instrument changes. The zone index is checked against whichever was
    // chosen.
    const PresetVoice* inst = voice.instrument != nullptr ? voice.instrument.get() : current;
    if (inst == nullptr || voice.zoneIndex >= static_cast<int>(inst->samples.size()))
        return false;
    const SampleData& sample = inst->samples[static_cast<size_t>(voice.zoneIndex)];
    plan.frames = sample.buffer.getNumSamples();
    if (plan.frames <= 0)
        return false;
    plan.stereo = sample.numChannels >= 2 && sample.buffer.getNumChannels() >= 2;
    plan.source[0] = sample.buffer.getReadPointer(0);
    // For a mono sample both pointers name the same data, so the reader gets two valid sources
    // either way.
    plan.source[1] = plan.stereo ? sample.buffer.getReadPointer(1) : plan.source[0];

    float gain = 1.0f;
    float cutoff = b.cutoffHz;
    float lp = kMaxHz;
    float hp = kMinHz;
    if (b.drumKit && voice.note >= 0 && voice.note < static_cast<int>(drumKeys.size()))
    {
        const DrumKeyParams& key = drumKeys[static_cast<size_t>(voice.note)];
        // A negative value means the key has no cutoff of its own and the channel's stays in
        // force.
        const float cutoffNorm = key.cutoffNorm.load();
        if (cutoffNorm >= 0.0f)
            cutoff = voicemath::normToHz(std::min(cutoffNorm, 1.0f));
        gain = std::max(key.gain.load(), 0.0f);
        lp = voicemath::normToHz(std::clamp(key.lpNorm.load(), 0.0f, 1.0f));
        hp = voicemath::normToHz(std::clamp(key.hpNorm.load(), 0.0f, 1.0f));
    }
    // An exact comparison works here because a voice without variation holds exactly 1, set at its
    // start.
    if (voice.cutoffVariation != 1.0f)
        cutoff = std::clamp(cutoff * voice.cutoffVariation, kMinHz, kMaxHz);
    // The resonant filter is left out when it would barely be heard: low-pass mode, hardly any
    // resonance, no modulation or keytracking, and a cutoff of 18000 Hz or more. At 17000 Hz it
    // runs. Keytracking need not be in the cutoff yet, since any that matters already rules the
    // skip out.
    const bool resonantSkipped =
        b.bypassChain ||
        (b.filterLfoDepth < kMinDepth && std::abs(b.envAmount) < kMinDepth && std::abs(b.keytrack) < kMinKeytrack &&
         b.resonance <= kMinResonance && b.filterMode == 0 && cutoff >= kResonantTransparentHz);
    gain *= std::max(voice.noteGain, 0.0f);
    const bool voicePairOpen = ! b.drumKit || b.bypassChain || (lp >= kOpenLowPass && hp <= kOpenHighPass);

    // Bypass drops the velocity response only; zone, key, layer and channel gains still apply.
    const float velocity = b.bypassChain ? 1.0f : voice.velocityGain;
    plan.gain = velocity * voice.zoneGain * gain * voice.layerGain * b.gain;

    const auto planPair = [&plan, &b, &voice](float highHz, float lowHz)
    {
        // With the high-pass at or above the low-pass no band is left, for example 5000 against
        // 3000 Hz. The voice is marked silent rather than refused, so it still advances and ends
        // on time.
        if (highHz >= lowHz)
        {
            plan.filter = FilterKind::kSilent;
            return;
        }
        plan.sectionCount = 0;
        if (highHz > kOpenHighPass)
        {
            // The high-pass takes the first section when it is needed, and the low-pass takes the
            // next free one, so an open filter leaves no gap in the array.
            plan.sections[plan.sectionCount] =
                FilterSection::at(highHz, kButterworthDamping, b.sampleRate).withMode(1, kButterworthDamping);
            plan.sectionState[plan.sectionCount][0] = voice.highPassState[0];
            plan.sectionState[plan.sectionCount][1] = voice.highPassState[1];
            ++plan.sectionCount;
        }
        if (lowHz < kOpenLowPass)
        {
            plan.sections[plan.sectionCount] =
                FilterSection::at(lowHz, kButterworthDamping, b.sampleRate).withMode(0, 0.0f);
            // The low-pass shares svfState with the resonant filter. That works because a plan
            // uses either the pair or the resonant filter, not both.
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
    // On the resonant route, a drum key whose own pair is narrowed uses that pair in place of the
    // resonant filter.
    if (! voicePairOpen)
    {
        planPair(hp, lp);
        return true;
    }
    if (resonantSkipped)
        return true;
    float c = cutoff;
    // Keytrack is in cents per key around note 60: at 100, note 72 gives 12 * 100 / 1200 = 1
    // octave and doubles the cutoff.
    if (std::abs(b.keytrack) > kMinKeytrack)
        c *= std::exp2((voice.note - 60) * b.keytrack / 1200.0f);
    // Kept unclamped, because modulation may bring an out-of-range cutoff back; the clamp follows
    // where the coefficients are made.
    plan.baseCutoff = c;
    plan.sectionState[0][0] = voice.svfState[0];
    plan.sectionState[0][1] = voice.svfState[1];
    if (std::abs(b.envAmount) > kMinDepth || b.filterLfoDepth > kMinDepth)
    {
        plan.filter = FilterKind::kModulated;
        return true;
    }
    plan.sections[0] =
        FilterSection::at(std::clamp(c, kMinHz, kMaxHz), b.damping, b.sampleRate).withMode(b.filterMode, b.damping);
    plan.sectionCount = 1;
    plan.filter = FilterKind::kStatic;
    return true;
}

// Reads the sample and steps every modulator by the same number of samples, whichever path is
// taken. The envelope goes first, since the sample at which it falls idle limits how far the
// sample data is read.
void VoiceRenderer::renderVoice(ChannelVoice& voice, const BlockValues& b, Plan& plan, int n)
{
    float* ampEnvLevels = plan.amp;
    // The envelope runs over the whole block before the sample's end is known; this copy lets it
    // be rewound if the data runs out first.
    const AHDSREnvelope ampAtStart = voice.ampEnv;
    const int untilIdle = voice.ampEnv.render(ampEnvLevels, n);
    const int count = std::min(n, untilIdle);

    const Reader reader{plan.source[0],
                        plan.source[1],
                        plan.frames,
                        voice.loop,
                        static_cast<double>(voice.loopStart),
                        static_cast<double>(voice.loopEnd)};
    // With a steady pitch one ratio serves the whole block. Otherwise it is recomputed per sample,
    // and the pitch envelope and oscillator are stepped inside the loop.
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
        // Mono reads still need somewhere to send the right side, and plan.sides[1] stays
        // untouched.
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
    // The sample that discovers the end makes no output but still steps the modulators. With n =
    // 64 and an envelope idle after 40, produced is 40 and steps is 41.
    const int steps = ended ? produced + 1 : n;
    if (! pitchMoves)
    {
        voice.pitchEnv.advance(steps);
        voice.pitchLfo.advance(steps);
    }
    if (endedBySample)
    {
        // Replays the envelope from the block's start by the steps really taken, undoing the
        // surplus from the full-block render.
        voice.ampEnv = ampAtStart;
        voice.ampEnv.advance(steps);
    }

    // The curve is built in place over the envelope levels; each level is read before its own slot
    // is overwritten.
    float* gainCurve = plan.amp;
    if (b.ampLfoOn)
    {
        // The oscillator only lowers the level: at depth 0.4, a value of 1 gives a factor of 1 and
        // a value of -1 gives 0.6.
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
        // The filter loop stepped these once per produced sample, so only the ending sample, if
        // there was one, remains.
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
// follows, so the voice stays as a per-sample render would leave it.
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
        // Both modulators step even when one of them is switched off, which keeps their timing in
        // line with the static path.
        const float envelope = voice.filterEnv.process();
        const float lfo = voice.filterLfo.process();
        float hz = plan.baseCutoff;
        // The envelope adds hertz, then the oscillator scales the sum. From 1000 Hz, envelope 1 at
        // amount 0.5 gives 6000, and an oscillator value of 0.5 at depth 0.2 makes that 6600.
        if (envelopeOn)
            hz += envelope * b.envAmount * kEnvelopeSpanHz;
        if (lfoOn)
            hz *= 1.0f + lfo * b.filterLfoDepth;
        const FilterSection section = FilterSection::at(std::clamp(hz, kMinHz, kMaxHz), b.damping, b.sampleRate)
                                          .withMode(b.filterMode, b.damping);
        for (int side = 0; side < sides; ++side)
            plan.sides[side][s] = section.process(plan.sectionState[0][side], plan.sides[side][s]);
    }
    // The audio is already filtered, so kNone keeps flushPending from filtering it again, while a
    // section count of 1 lets mirrorMonoState copy the state.
    plan.sectionCount = 1;
    plan.filter = FilterKind::kNone;
}

void VoiceRenderer::flushPending(const BlockValues& b, float* left, float* right)
{
    // Eight stereo voices need 16 lanes, and padding adds at most three to a smaller count, so the
    // array cannot overflow.
    std::array<FilterLane, 2 * kBatchVoices + kLanes> lanes{};
    const FilterSection identity{};
    // Sections run in series: every first section finishes before any second one starts, since the
    // second reads what the first wrote into the same buffer.
    for (int section = 0; section < 2; ++section)
    {
        int laneCount = 0;
        int length = 0;
        for (int v = 0; v < pendingCount; ++v)
        {
            Plan& plan = pending[static_cast<size_t>(v)];
            if (plan.filter != FilterKind::kStatic || section >= plan.sectionCount)
                continue;
            length = std::max(length, plan.produced);
            for (int side = 0; side < (plan.stereo ? 2 : 1); ++side)
                lanes[static_cast<size_t>(laneCount++)] = {plan.sides[side], &plan.sections[section],
                                                           plan.sectionState[section][side]};
        }
        if (laneCount == 0)
            continue;
        int padded = laneCount;
        while (padded % kLanes != 0)
        {
            // Padding lanes share one buffer of zeros but need separate state. Six real lanes, for
            // example, take two spares to reach eight.
            auto& spare = spareLanes[static_cast<size_t>(padded - laneCount)];
            spare.state[0] = spare.state[1] = 0.0f;
            lanes[static_cast<size_t>(padded)] = {zeros.data(), &identity, spare.state};
            ++padded;
        }
        filterLanes(lanes.data(), padded, length);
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
                           const PresetVoice* current, float* left, float* right, int n, bool fadingOnly)
{
    // Must come before any slot pointer is taken, because growing may move the work buffer.
    ensureCapacity(n);
    pendingCount = 0;
    const auto slotSize = static_cast<size_t>(capacity);
    for (auto& voice : voices)
    {
        if (! voice.active || (fadingOnly && ! voice.fading))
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
        // Runs even for a silent plan, so position, envelopes and end of voice stay right while
        // nothing is heard.
        renderVoice(voice, b, plan, n);
        // pendingCount has not moved yet, so the next voice simply reuses this slot.
        if (plan.produced == 0 || plan.filter == FilterKind::kSilent)
            continue;
        // A voice that ended early meets zeros in a batch that runs on.
        for (int side = 0; side < 2; ++side)
            std::fill(plan.sides[side] + plan.produced, plan.sides[side] + n, 0.0f);
        if (++pendingCount == kBatchVoices)
            flushPending(b, left, right);
    }
    // Mixes the last, partly filled batch; with none pending it does nothing.
    flushPending(b, left, right);
}
} // namespace Corvi
