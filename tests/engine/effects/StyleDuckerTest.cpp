/*
 * Checks how far a style signal is turned down in a frequency band while a solo signal sounds
 * there, and what the band meters report. Most tests take a fixture with the effect on and band 1
 * off, set the fields of band 0, then send one second of two sine tones through the ducker and
 * compare the end of the result with the input. The others make a single call to process and look
 * at the samples it must leave alone. Meters are read after the last block, so they show the state
 * at that point.
 */
#include "engine/effects/StyleDucker.h"
#include "tests/engine/effects/Signals.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
using test::kRate;
constexpr int kBlock = 480;

// Copies the same mono signal into every channel, so a test may look at either side.
juce::AudioBuffer<float> toBuffer(const std::vector<float>& s, int channels = 2)
{
    juce::AudioBuffer<float> b(channels, static_cast<int>(s.size()));
    for (int c = 0; c < channels; ++c)
        b.copyFrom(c, 0, s.data(), static_cast<int>(s.size()));
    return b;
}

// Runs one second of a style tone against a solo tone in blocks; returns the style level of the last
// half second in dB relative to its input.
double duckedStyleDb(StyleDucker& ducker, double styleHz, double soloHz, float soloAmplitude)
{
    const int total = static_cast<int>(kRate);
    const auto styleIn = test::sine(styleHz, total, 0.25f);
    const auto soloIn = test::sine(soloHz, total, soloAmplitude);
    std::vector<float> styleOut(static_cast<size_t>(total));
    // 48000 samples make exactly 100 blocks of 480, so the last slice ends at the end of the
    // input.
    for (int start = 0; start < total; start += kBlock)
    {
        auto style = toBuffer(std::vector<float>(styleIn.begin() + start, styleIn.begin() + start + kBlock));
        const auto solo = toBuffer(std::vector<float>(soloIn.begin() + start, soloIn.begin() + start + kBlock));
        // One ducker takes all blocks in order and changes style in place, so its level tracking
        // runs on from block to block.
        ducker.process(style, solo, kBlock);
        std::copy(style.getReadPointer(0), style.getReadPointer(0) + kBlock, styleOut.begin() + start);
    }
    return test::gainDb(styleIn, styleOut);
}

struct DuckerFixture
{
    DuckerFixture()
    {
        ducker.enabled = true;
        // With this band off, a measured cut comes from band 0 alone.
        ducker.bands[1].enabled = false;
        // Tests set depth and ratio after this call as they like, but those that change frequency
        // or Q also raise coefficientsDirty.
        ducker.prepare(kRate);
    }
    StyleDucker ducker;
};

TEST(StyleDucker, DepthLimitsTheCutInsideTheBand)
{
    DuckerFixture f;
    f.ducker.bands[0].depthDb = 12.0f;
    f.ducker.bands[0].ratio = 20.0f;
    // At a ratio of 20 this loud solo asks for more than 12 dB, so the depth is what sets the
    // result.
    EXPECT_NEAR(duckedStyleDb(f.ducker, 450.0, 450.0, 0.8f), -12.0, 0.7);
    EXPECT_NEAR(f.ducker.bands[0].reductionDb.load(), 12.0f, 0.01f);
    EXPECT_GT(f.ducker.bands[0].keyLevelDb.load(), -10.0f);
}

TEST(StyleDucker, CutStaysInsideTheBand)
{
    DuckerFixture f;
    f.ducker.bands[0].depthDb = 12.0f;
    f.ducker.bands[0].ratio = 20.0f;
    // The solo still drives band 0 at 450 Hz, but a style tone at 6000 Hz must lose less than 0.5
    // dB.
    EXPECT_GT(duckedStyleDb(f.ducker, 6000.0, 450.0, 0.8f), -0.5);
}

TEST(StyleDucker, NoCutWithoutDepthRatioOrSoloSignal)
{
    struct Case
    {
        float depth, ratio, soloAmplitude;
    };
    // Each case takes away one condition for a cut: the depth, a ratio above 1, or the solo
    // signal.
    for (const Case c : {Case{0.0f, 4.0f, 0.8f}, Case{12.0f, 1.0f, 0.8f}, Case{12.0f, 4.0f, 0.0f}})
    {
        DuckerFixture f;
        f.ducker.bands[0].depthDb = c.depth;
        f.ducker.bands[0].ratio = c.ratio;
        EXPECT_NEAR(duckedStyleDb(f.ducker, 450.0, 450.0, c.soloAmplitude), 0.0, 0.05);
        EXPECT_EQ(f.ducker.bands[0].reductionDb.load(), 0.0f);
        if (c.soloAmplitude > 0.0f)
            EXPECT_GT(f.ducker.bands[0].keyLevelDb.load(), -10.0f); // the meter still follows the solo band
        else
            EXPECT_EQ(f.ducker.bands[0].keyLevelDb.load(), StyleDucker::kIdleLevelDb);
    }
}

TEST(StyleDucker, MasterSwitchOffIsBitExactWithIdleMeters)
{
    // Built without the fixture, because the test relies on the master switch being off by
    // default.
    StyleDucker ducker;
    ducker.prepare(kRate);
    ducker.bands[0].depthDb = 12.0f;
    // A stale reading, planted so that the zero below shows that process resets the meter even
    // when switched off.
    ducker.bands[0].reductionDb = 3.0f;
    auto style = toBuffer(test::sine(450.0, kBlock));
    const auto dry = toBuffer(test::sine(450.0, kBlock));
    ducker.process(style, toBuffer(test::sine(450.0, kBlock, 0.9f)), kBlock);
    EXPECT_EQ(0, std::memcmp(style.getReadPointer(0), dry.getReadPointer(0), kBlock * sizeof(float)));
    EXPECT_EQ(ducker.bands[0].reductionDb.load(), 0.0f);
    EXPECT_EQ(ducker.bands[1].keyLevelDb.load(), StyleDucker::kIdleLevelDb);
}

TEST(StyleDucker, OnlyTheBlocksSamplesAreProcessed)
{
    DuckerFixture f;
    f.ducker.bands[0].depthDb = 24.0f;
    f.ducker.bands[0].ratio = 20.0f;
    // 0.01 ms is about half a sample at 48 kHz, so the cut is in place well within the first
    // block.
    f.ducker.bands[0].attackMs = 0.01f;
    // The buffers hold four blocks but process is told of one, so samples 480 to 1919 must keep
    // their bits.
    const int bus = 4 * kBlock;
    auto style = toBuffer(test::sine(450.0, bus));
    const auto dry = toBuffer(test::sine(450.0, bus));
    const auto solo = toBuffer(test::sine(450.0, bus, 0.9f));
    f.ducker.process(style, solo, kBlock);
    EXPECT_EQ(
        0, std::memcmp(style.getReadPointer(1, kBlock), dry.getReadPointer(1, kBlock), (bus - kBlock) * sizeof(float)));
    // Looks at samples 240 to 479, after the attack; a factor of 0.4 is a cut of about 8 dB.
    EXPECT_LT(style.getMagnitude(0, kBlock / 2, kBlock / 2), 0.4f * dry.getMagnitude(0, kBlock / 2, kBlock / 2));
}

TEST(StyleDucker, ShortSoloBusCountsAsSilenceBeyondItsEnd)
{
    DuckerFixture f;
    f.ducker.bands[0].depthDb = 24.0f;
    f.ducker.bands[0].ratio = 20.0f;
    auto style = toBuffer(test::sine(450.0, kBlock));
    // The solo holds 120 silent samples for a block of 480, so a level on the meter could only
    // come from past its end.
    f.ducker.process(style, toBuffer(std::vector<float>(kBlock / 4, 0.0f)), kBlock);
    EXPECT_EQ(f.ducker.bands[0].keyLevelDb.load(), StyleDucker::kIdleLevelDb);
    EXPECT_EQ(f.ducker.bands[0].reductionDb.load(), 0.0f);
}

TEST(StyleDucker, FrequencyAndQAreLimited)
{
    // A 5 Hz band acts as a 10 Hz band and a Q of 0.01 as 0.05: the filters stay finite and pass audio.
    DuckerFixture f;
    f.ducker.bands[0].freqHz = 5.0f;
    f.ducker.bands[0].q = 0.01f;
    f.ducker.bands[0].depthDb = 12.0f;
    f.ducker.coefficientsDirty = true;
    // At 10 Hz the measured half second holds five whole cycles, which keeps the RMS comparison
    // fair.
    const double cut = duckedStyleDb(f.ducker, 10.0, 10.0, 0.8f);
    EXPECT_TRUE(std::isfinite(cut));
    EXPECT_LT(cut, -3.0);
}

TEST(StyleDucker, EqualBandsMultiplyTheirCuts)
{
    DuckerFixture f;
    for (auto& band : f.ducker.bands)
    {
        band.enabled = true;
        band.freqHz = 1000.0f;
        band.q = 1.0f;
        band.depthDb = 6.0f;
        band.ratio = 20.0f;
    }
    f.ducker.coefficientsDirty = true;
    // Two cuts of 6 dB halve the level twice, 0.5 * 0.5 = 0.25, which is about -12 dB.
    EXPECT_NEAR(duckedStyleDb(f.ducker, 1000.0, 1000.0, 0.8f), -12.0, 0.8);
}

} // namespace
} // namespace Corvi
