/*
 * Plays the same notes through two separate channels, one rendered by Channel::renderBlock and one
 * by ReferenceRender, and requires nearly equal output. Each scenario sets up both channels alike,
 * starts its keys, and renders 120 blocks whose sizes follow a repeating list. After each block
 * the samples are compared and then the state of the voices, so a difference carried over to a
 * later block is caught even where the sound hardly shows it. Both channels need the same calls in
 * the same order, or the comparison means nothing.
 */
#include "tests/engine/ChannelFixture.h"
#include "tests/engine/ReferenceVoice.h"
#include "tests/support/Measure.h"

#include <gtest/gtest.h>

#include <functional>

namespace Corvi::test
{
namespace
{
// Relative to the peak of the reference, not to full scale; for amplitudes this is a ratio of
// about 0.00003.
constexpr double kMaxErrorDb = -90.0;

float noise(uint32_t& state)
{
    // The unsigned arithmetic wraps around by definition, so a seed gives the same sequence on
    // each run. Read as a signed number and scaled, the state lands in -0.5 up to just below 0.5.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state) * (1.0 / 2147483648.0)) * 0.5f;
}

// Mono noise below key 60, stereo noise from 60, both looped unless asked.
std::shared_ptr<PresetVoice> noiseInstrument(bool loop, int frames = 30000, double rate = 48000.0)
{
    auto inst = std::make_shared<PresetVoice>();
    // The fixed seed gives the two channels of a comparison identical samples, although each
    // builds an instrument of its own.
    uint32_t state = 12345u;
    std::vector<float> values(static_cast<size_t>(frames));
    for (auto& v : values)
        v = noise(state);
    const auto shape = [&values](int i) { return values[static_cast<size_t>(i)]; };
    // With the default 30000 frames the last figures are 27000 here and 29999 in the next zone:
    // one well short of the end, the other the last frame index.
    addZone(*inst, ZoneSpec{0, 59, 57, loop, 1000, frames - 3000}, frames, shape, 1, rate);
    addZone(*inst, ZoneSpec{60, 127, 64, loop, 500, frames - 1}, frames, shape, 2, rate);
    return inst;
}

struct Scenario
{
    const char* name;
    int channelIndex;
    bool loop;
    // Runs on both channels before their first note, so the notes start with these settings.
    std::function<void(Channel&)> setup;
    std::vector<int> keys;
    int releaseAfterBlock; // note-offs of every key after this block; -1 never
    // Used in turn and then from the start again. No size may exceed kBlock, the length of the
    // buffers in compare().
    std::vector<int> blockSizes;
};

struct Comparison
{
    double errorDb = -240.0;
    double peak = 0.0;
    // Counts voices per block, so one voice that stays different for ten blocks adds ten.
    int mismatchedStates = 0;
};

// Every value a block leaves in a voice for the next one, filter states included.
bool sameState(const ChannelVoice& a, const ChannelVoice& b)
{
    // A voice that ended in one render but not in the other is a mismatch; two inactive voices are
    // equal whatever values they still hold.
    if (a.active != b.active)
        return false;
    if (! a.active)
        return true;
    // The tolerance is absolute up to a magnitude of 1 and relative above it: at position 20000,
    // 1e-6 allows 0.02. A NaN fails the comparison and so counts as a mismatch.
    const auto near = [](double x, double y, double tolerance)
    { return std::abs(x - y) <= tolerance * std::max(1.0, std::abs(y)); };
    bool same = near(a.position, b.position, 1.0e-6) && near(a.currentPitch, b.currentPitch, 1.0e-9) &&
                near(a.ampEnv.level, b.ampEnv.level, 1.0e-5) && a.ampEnv.stage == b.ampEnv.stage &&
                near(a.filterEnv.level, b.filterEnv.level, 1.0e-5);
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 2; ++i)
            same = same && near(a.svfState[side][i], b.svfState[side][i], 1.0e-4) &&
                   near(a.highPassState[side][i], b.highPassState[side][i], 1.0e-4);
    return same;
}

// The fast render and the reference each play their own channel from the
// first note on, so that whatever a block leaves behind reaches the next.
Comparison compare(const Scenario& sc)
{
    ChannelRig fastRig(sc.channelIndex, noiseInstrument(sc.loop));
    ChannelRig refRig(sc.channelIndex, noiseInstrument(sc.loop));
    for (Channel* ch : {&fastRig.channel, &refRig.channel})
    {
        sc.setup(*ch);
        // Velocities differ from key to key but stay within 40 to 127: the first keys get 40, 53
        // and 66, and the eighth wraps around to 43.
        for (size_t i = 0; i < sc.keys.size(); ++i)
            ch->noteOn(sc.keys[i], 40 + static_cast<int>(i * 13) % 88, false, 1.0f);
    }

    Comparison result;
    double maxDiff = 0.0;
    juce::AudioBuffer<float> fast(2, kBlock);
    juce::AudioBuffer<float> ref(2, kBlock);
    for (int block = 0; block < 120; ++block)
    {
        // With the seven odd sizes, block 8 is the second of the second round and has 17 samples.
        const int n = sc.blockSizes[static_cast<size_t>(block) % sc.blockSizes.size()];
        // The note-offs come before this block is rendered, so with 30 the blocks 0 to 29 sound
        // with held keys. -1 equals no block index.
        if (block == sc.releaseAfterBlock)
            for (const int key : sc.keys)
                for (Channel* ch : {&fastRig.channel, &refRig.channel})
                    ch->noteOff(key, false);
        // Cleared for each block, so that the n samples compared below hold nothing from the block
        // before.
        fast.clear();
        ref.clear();
        fastRig.channel.renderBlock(fast, n, 120.0, nullptr);
        ReferenceRender::render(refRig.channel, refRig.channel.voices, ref.getWritePointer(0), ref.getWritePointer(1),
                                n);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < n; ++s)
            {
                maxDiff = std::max(maxDiff, static_cast<double>(std::abs(fast.getSample(c, s) - ref.getSample(c, s))));
                result.peak = std::max(result.peak, static_cast<double>(std::abs(ref.getSample(c, s))));
            }
        // All voice slots are compared, sounding or not, which also catches a voice that ends in
        // different blocks.
        for (int v = 0; v < Channel::kMaxVoices; ++v)
            result.mismatchedStates += sameState(fastRig.channel.voices[v], refRig.channel.voices[v]) ? 0 : 1;
    }
    // The lower bound keeps a silent reference from dividing by zero; the test rejects such a run
    // by its peak.
    result.errorDb = toDb(maxDiff / std::max(result.peak, 1.0e-12));
    return result;
}

// The last key is included if the step lands on it: 40 to 90 by 3 ends at 88. The step must be
// positive, or the loop doesn't end.
std::vector<int> spreadKeys(int from, int to, int step)
{
    std::vector<int> keys;
    for (int k = from; k <= to; k += step)
        keys.push_back(k);
    return keys;
}
} // namespace

TEST(FastRender, MatchesThePlainPerSampleRender)
{
    const std::vector<int> wholeBlocks{kBlock};
    // Uneven sizes move the block borders through envelopes, loops and filter changes, down to a
    // block of a single sample.
    const std::vector<int> oddBlocks{1, 17, 64, 333, kBlock, 130, 127};
    const auto none = [](Channel&) {};
    const std::vector<Scenario> scenarios{
        {"looped, unfiltered", 16, true, none, spreadKeys(40, 90, 3), -1, wholeBlocks},
        {"decay and release curves", 16, true,
         [](Channel& ch)
         {
             ch.live.attackMs.store(3.0f);
             ch.live.decayMs.store(400.0f);
             ch.live.sustain.store(0.2f);
             ch.live.ampCurveK.store(-4.0f);
             ch.live.releaseMs.store(150.0f);
             ch.live.pan.store(0.3f);
         },
         spreadKeys(45, 75, 5), 30, oddBlocks},
        {"linear curve and hold", 16, true,
         [](Channel& ch)
         {
             ch.live.ampCurveK.store(0.0f);
             ch.live.holdMs.store(20.0f);
             ch.live.decayMs.store(300.0f);
             ch.live.sustain.store(0.0f);
         },
         spreadKeys(50, 70, 4), -1, oddBlocks},
        {"resonant low-pass with keytrack", 2, true,
         [](Channel& ch)
         {
             ch.live.filterCutoffHz.store(1200.0f);
             ch.live.filterReson.store(0.7f);
             ch.live.filterKeytrack.store(50.0f);
         },
         spreadKeys(40, 90, 6), 60, oddBlocks},
        {"resonant high-pass", 8, true,
         [](Channel& ch)
         {
             ch.live.filterCutoffHz.store(3000.0f);
             ch.live.filterReson.store(0.4f);
             ch.live.filterType.store(1);
         },
         spreadKeys(40, 90, 7), -1, oddBlocks},
        {"resonant band-pass and notch under variation", 1, true,
         [](Channel& ch)
         {
             ch.live.filterCutoffHz.store(800.0f);
             ch.live.filterType.store(2);
             // Both channels receive the same notes in the same order, so whatever the variation
             // does to a note has to come out alike in both renders.
             ch.live.variationAmount.store(80);
         },
         spreadKeys(40, 90, 9), -1, oddBlocks},
        {"notch", 0, true, [](Channel& ch) { ch.live.filterType.store(3); }, spreadKeys(50, 70, 10), -1, oddBlocks},
        {"modulated resonant filter", 1, true,
         [](Channel& ch)
         {
             ch.live.filterCutoffHz.store(500.0f);
             ch.live.filterReson.store(0.5f);
             ch.live.fEnvAmount.store(0.3f);
             ch.live.fEnvDMs.store(300.0f);
             ch.live.fEnvS.store(0.2f);
             ch.live.filtLfoEnabled.store(true);
             ch.live.filtLfoDepth.store(0.5f);
             ch.live.filtLfoRate.store(3.0f);
             ch.live.filtLfoDelay.store(50.0f);
         },
         spreadKeys(45, 75, 10), 50, oddBlocks},
        {"normalised pair", 16, true,
         [](Channel& ch)
         {
             ch.live.highPassHz.store(200.0f);
             ch.live.lowPassHz.store(3000.0f);
         },
         spreadKeys(40, 90, 5), -1, oddBlocks},
        {"glide, scoop, bend, pitch envelope and amplitude oscillator", 16, true,
         [](Channel& ch)
         {
             // The settings that move pitch are combined in one scenario, since an error in the
             // order of applying them need not show when each acts alone.
             ch.live.glideMode.store(1);
             ch.live.glideTimeMs.store(80.0f);
             ch.live.glideShapeK.store(3.0f);
             ch.pitchBend(0.3f);
             ch.live.pitchEnvDepth.store(2.0f);
             ch.live.pEnvAMs.store(30.0f);
             ch.live.pEnvDMs.store(200.0f);
             ch.live.pitchLfoDepth.store(0.3f);
             ch.live.pitchLfoRate.store(5.0f);
             ch.live.ampLfoEnabled.store(true);
             ch.live.ampLfoDepth.store(0.6f);
             ch.live.ampLfoRate.store(4.0f);
             ch.live.ampLfoDelay.store(30.0f);
         },
         spreadKeys(50, 70, 5), 40, oddBlocks},
        {"drum keys with their own filters and gains", 0, false,
         [](Channel& ch)
         {
             ch.drumKit.store(true);
             // The different divisors give neighbouring keys different mixtures. Key 36 gets gain
             // 0.7, pitch -2, round robin 60, hpNorm 0.3, lpNorm 0.6 and cutoffNorm 0.5; key 38
             // gets 1.1, 0, 0, 0.3, 1.0 and -1.
             for (int k = 0; k < 128; ++k)
             {
                 auto& key = ch.drumKeys[static_cast<size_t>(k)];
                 key.gain.store(0.5f + (k % 5) * 0.2f);
                 key.pitch.store((k % 7) - 3.0f);
                 key.roundRobinAmt.store(k % 3 == 0 ? 60 : 0);
                 key.hpNorm.store(k % 2 == 0 ? 0.3f : 0.0f);
                 key.lpNorm.store(k % 3 == 0 ? 0.6f : 1.0f);
                 key.cutoffNorm.store(k % 4 == 0 ? 0.5f : -1.0f);
             }
             ch.live.filterReson.store(0.3f);
         },
         spreadKeys(36, 84, 2), -1, oddBlocks},
        {"short samples ending mid-block", 16, false, none, spreadKeys(40, 100, 4), -1, oddBlocks},
        {"bypassed chain", 2, true,
         [](Channel& ch)
         {
             ch.bypassChain.store(true);
             // A low cutoff is set together with the bypass, so that a filter still applied in
             // just one of the renders would show as an error.
             ch.live.filterCutoffHz.store(300.0f);
         },
         spreadKeys(50, 70, 5), -1, wholeBlocks},
    };
    for (const auto& sc : scenarios)
    {
        const Comparison c = compare(sc);
        // Two silent renders would agree perfectly, so a scenario has to be audible before its
        // error counts.
        EXPECT_GT(c.peak, 0.01) << sc.name;
        EXPECT_LE(c.errorDb, kMaxErrorDb) << sc.name;
        EXPECT_EQ(c.mismatchedStates, 0) << sc.name;
    }
}
} // namespace Corvi::test
