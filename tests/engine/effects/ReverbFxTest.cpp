/*
 * Renders ReverbFx in blocks and measures its impulse response: decay time, onset, dry path and
 * early reflections. Most tests change a few fields of Settings, call impulseResponse and evaluate
 * the left channel. Tests on changes during playback drive a ReverbFx themselves, because
 * impulseResponse keeps its settings fixed for the whole run. The last test covers
 * EarlyReflectionsFx on its own before any prepare.
 */
#include "engine/effects/ReverbFx.h"
#include "tests/engine/effects/Signals.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
using test::kRate;
constexpr int kBlock = 512;

// The defaults leave out damping, pre-delay, early reflections and dry signal, so a test hears the
// part it switches on. The fields go to process as a long row of floats, where two swapped
// arguments would still compile; keep the order there in mind.
struct Settings
{
    float size = 0.5f, damp = 0.0f, preDelay = 0.0f, tail = 0.5f, hpNorm = 0.0f, lpNorm = 1.0f;
    float erMix = 0.0f, erSize = 0.5f, dry = 0.0f;
    int mode = 0;
};

// Impulse response of a freshly prepared reverb, left channel.
std::vector<float> impulseResponse(const Settings& s, double seconds)
{
    ReverbFx reverb;
    reverb.prepare(kRate, true);
    reverb.setRequestedMode(s.mode);
    const int total = static_cast<int>(seconds * kRate);
    std::vector<float> left(static_cast<size_t>(total), 0.0f), right(static_cast<size_t>(total), 0.0f);
    left[0] = right[0] = 1.0f;
    // The last block may be shorter than kBlock, so process is also called with a partial length.
    for (int start = 0; start < total; start += kBlock)
        reverb.process(left.data() + start, right.data() + start, std::min(kBlock, total - start), s.size, s.damp, 1.0f,
                       s.preDelay, s.dry, s.tail, s.hpNorm, s.lpNorm, s.erMix, s.erSize);
    return left;
}

// Reverberation time from the energy decay between two windows of the impulse response.
double reverberationSeconds(const std::vector<float>& ir, double from, double to)
{
    // The drop between two 50 ms windows is extended to 60 dB. A fall of 40 dB over 0.3 s, for
    // example, gives 60 * 0.3 / 40 = 0.45 s. The later window must end within the response, and
    // the level must really fall between the two, or the division makes no sense.
    const int window = static_cast<int>(0.05 * kRate);
    const double a = test::toDb(test::rmsLevel(ir.data() + static_cast<int>(from * kRate), window));
    const double b = test::toDb(test::rmsLevel(ir.data() + static_cast<int>(to * kRate), window));
    return 60.0 * (to - from) / (a - b);
}

TEST(ReverbFx, TailSetsTheReverberationTime)
{
    Settings shortTail;
    shortTail.tail = 0.0f;
    Settings longTail;
    longTail.tail = 1.0f;
    EXPECT_NEAR(reverberationSeconds(impulseResponse(shortTail, 1.0), 0.15, 0.45), 0.45, 0.12);
    // The loop's damping and low cut take their share per pass, so the broadband decay of the 8 s setting
    // measures shorter than the line gains alone would give.
    const double longSeconds = reverberationSeconds(impulseResponse(longTail, 3.0), 0.5, 2.5);
    EXPECT_GT(longSeconds, 4.0);
    EXPECT_LT(longSeconds, 8.5);
}

TEST(ReverbFx, NegativeTailFollowsTheSize)
{
    Settings followsSize;
    followsSize.tail = -1.0f;
    followsSize.size = 1.0f;
    // The copy keeps size at 1, so the two runs differ only in tail. A negative tail takes its
    // value from size, and the samples must then be equal, not merely close.
    Settings explicitTail = followsSize;
    explicitTail.tail = 1.0f;
    EXPECT_EQ(impulseResponse(followsSize, 0.5), impulseResponse(explicitTail, 0.5));
}

TEST(ReverbFx, StandardModeNeverPreDelaysLessThan25Ms)
{
    const auto onset = [](int mode)
    {
        Settings s;
        s.mode = mode;
        return test::firstIndexAbove(impulseResponse(s, 0.3).data(), static_cast<int>(0.3 * kRate), 1.0e-4f);
    };
    const int extended = onset(1), standard = onset(0);
    // The dry level is zero, so nothing may sound at index 0; without a real onset the difference
    // below would mean nothing.
    ASSERT_GT(extended, 0);
    // Both modes ask for no pre-delay, so the gap is the standard mode's minimum, 1200 samples at
    // 48 kHz.
    EXPECT_NEAR(standard - extended, 0.025 * kRate, 2.0);
}

TEST(ReverbFx, EarlyReflectionsStartAtTheFirstTapScaledBySize)
{
    Settings s;
    s.erMix = 1.0f; // the network is faded out entirely: only the reflections sound
    s.erSize = 0.5f;
    const auto ir = impulseResponse(s, 0.1);
    // With erSize at 0.5 the scale is 0.35 + 0.575 = 0.925, which moves the first tap from 3.7 to
    // about 3.42 ms, or 164 samples at 48 kHz.
    const double firstTap = 3.7e-3 * kRate * (0.35 + 1.15 * 0.5);
    EXPECT_NEAR(test::firstIndexAbove(ir.data(), static_cast<int>(ir.size()), 1.0e-3f), firstTap, 2.0);
    // From 60 ms to the end of the response there is next to nothing, so neither later taps nor
    // the network are heard.
    EXPECT_LT(test::peakLevel(ir.data() + static_cast<int>(0.06 * kRate), static_cast<int>(0.04 * kRate)), 1.0e-3);
}

TEST(ReverbFx, DryPathPassesTheInput)
{
    Settings s;
    s.dry = 1.0f;
    const auto ir = impulseResponse(s, 0.02);
    // The impulse comes out in the very first sample, so the dry path has no delay.
    EXPECT_FLOAT_EQ(ir[0], 1.0f);
}

TEST(ReverbFx, StaysBoundedAtItsLongestSetting)
{
    ReverbFx reverb;
    reverb.prepare(kRate, true);
    // The signal is a sine despite its name. Its block does not hold whole cycles at 48 kHz, so
    // each repeat adds a jump with energy over a wide range.
    auto noise = test::sine(313.0, kBlock, 0.5f);
    std::vector<float> l(kBlock), r(kBlock);
    float peak = 0.0f;
    for (int block = 0; block < 1000; ++block)
    {
        const bool feeding = block < 200;
        for (int i = 0; i < kBlock; ++i)
            l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = feeding ? noise[static_cast<size_t>(i)] : 0.0f;
        reverb.process(l.data(), r.data(), kBlock, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 1.0f);
        // Only the free ringing after block 200 is judged; a loop gain above one would let it grow
        // over the remaining 800 blocks.
        if (! feeding)
            peak = std::max(peak, static_cast<float>(test::peakLevel(l.data(), kBlock)));
    }
    EXPECT_TRUE(std::isfinite(peak));
    EXPECT_LT(peak, 10.0f);
}

TEST(ReverbFx, ModeChangeWhileRunningFadesInsteadOfJumping)
{
    ReverbFx reverb;
    reverb.prepare(kRate, true);
    const auto in = test::sine(500.0, kBlock, 0.3f);
    std::vector<float> l(kBlock), r(kBlock);
    const auto run = [&]
    {
        l = in;
        r = in;
        reverb.process(l.data(), r.data(), kBlock, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.5f);
    };
    for (int i = 0; i < 20; ++i)
        run();
    // run overwrites l, so the level before the change has to be taken here.
    const double before = test::rmsLevel(l.data(), kBlock);
    reverb.setRequestedMode(1);
    run(); // fading out over 20 ms
    // Two blocks are 1024 samples, at 48 kHz about 21.3 ms and just longer than the fade. Only the
    // last quarter of that span is measured.
    run();
    EXPECT_LT(test::rmsLevel(l.data() + kBlock / 2, kBlock / 2), 0.1 * before); // silent after the reset
}

TEST(ReverbFx, PreDelayMovesBelowHalfAMillisecondChangeNothing)
{
    const auto render = [](float laterPreDelay)
    {
        ReverbFx reverb;
        reverb.prepare(kRate, true);
        std::vector<float> out;
        for (int block = 0; block < 40; ++block)
        {
            auto l = test::sine(700.0, kBlock, 0.3f), r = l;
            // Both renders start with the same ten blocks, so the pre-delay moves while the reverb
            // is already sounding. One unit stands for 175 ms.
            const float preDelay = block < 10 ? 0.5f : laterPreDelay;
            reverb.process(l.data(), r.data(), kBlock, 0.5f, 0.5f, 1.0f, preDelay, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.5f);
            out.insert(out.end(), l.begin(), l.end());
        }
        return out;
    };
    const auto steady = render(0.5f);
    EXPECT_EQ(render(0.5f + 0.002f), steady); // 0.35 ms
    EXPECT_NE(render(0.5f + 0.004f), steady); // 0.7 ms
}

TEST(EarlyReflectionsFx, SilentUntilPrepared)
{
    EarlyReflectionsFx er;
    // The outputs start at 1 to show that tick overwrites them with silence instead of leaving
    // them as they were.
    float l = 1.0f, r = 1.0f;
    er.tick(1.0f, 1.0f, l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
}

} // namespace
} // namespace Corvi
