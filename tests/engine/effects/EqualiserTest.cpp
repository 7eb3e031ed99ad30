/*
 * Feeds sines through ChannelEq and DrumFxBus and compares the output with the input, either as a
 * level in dB or byte by byte. Two helpers turn one processing call into a level, so a test sets
 * some values and states the gain expected at a probe frequency. The helpers take the processor by
 * reference and leave its state behind, which the tests on kept and forgotten coefficients rely
 * on. Byte comparison is used where a stage has to be skipped, because even a tiny gain would
 * change the samples.
 */
#include "engine/effects/ChannelEq.h"
#include "engine/effects/DrumFxBus.h"
#include "tests/engine/effects/Signals.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
using test::kRate;
// One process call gets all 9600 samples, also on a bus whose prepare was given 512.
constexpr int kLength = 9600;

using Gains = std::array<float, ChannelEq::kBands>;
// The array type is shared with the gains, but these are hertz; the same index means the same band
// in both arrays.
const Gains kFreqs{200.0f, 600.0f, 1500.0f, 5000.0f, 12000.0f};

// Measures the right channel, so a result also proves that the second channel was filtered. The
// equaliser keeps its state from call to call, and process gets bare pointers, so both arrays must
// hold kBands entries.
double eqResponseDb(ChannelEq& eq, const Gains& gains, const Gains& freqs, double hz, double rate = kRate)
{
    const auto in = test::sine(hz, kLength, 0.25f, rate);
    juce::AudioBuffer<float> b(2, kLength);
    b.copyFrom(0, 0, in.data(), kLength);
    b.copyFrom(1, 0, in.data(), kLength);
    eq.process(b, kLength, gains.data(), freqs.data());
    const std::vector<float> out(b.getReadPointer(1), b.getReadPointer(1) + kLength);
    return test::gainDb(in, out);
}

TEST(ChannelEq, BandsShapeTheResponse)
{
    struct Case
    {
        int band;
        float gainDb;
        double probeHz;
        double expectedDb;
    };
    // The third row, for example, cuts band 2 by 9 dB and probes at that band's own 1500 Hz, so
    // the full -9 dB must appear; the fourth probes the same cut three octaves higher, where
    // nothing may be left of it.
    const Case cases[] = {
        {0, 6.0f, 40.0, 6.0},                              // low shelf, well below its corner
        {0, 6.0f, 5000.0, 0.0},                            // and nothing far above it
        {2, -9.0f, 1500.0, -9.0},                          // peaking band at its centre
        {2, -9.0f, 12000.0, 0.0}, {4, 4.0f, 20000.0, 4.0}, // high shelf above its corner
    };
    for (const Case& c : cases)
    {
        // A new equaliser for each row keeps filter state and coefficients of the previous row out
        // of the measurement.
        ChannelEq eq;
        eq.prepare(kRate);
        Gains gains{};
        gains[static_cast<size_t>(c.band)] = c.gainDb;
        // A shelf only approaches its full gain away from the corner, hence a tolerance of 0.35
        // dB.
        EXPECT_NEAR(eqResponseDb(eq, gains, kFreqs, c.probeHz), c.expectedDb, 0.35) << c.band << " " << c.probeHz;
    }
}

// A gain of 0.04 dB is a factor of about 1.0046 and would alter the samples if it were applied.
// Identical bytes therefore mean that bands this close to flat are skipped.
TEST(ChannelEq, NearlyFlatBandsLeaveTheSignalUntouched)
{
    ChannelEq eq;
    eq.prepare(kRate);
    const auto in = test::sine(1000.0, 512);
    juce::AudioBuffer<float> b(1, 512);
    b.copyFrom(0, 0, in.data(), 512);
    Gains gains;
    gains.fill(0.04f);
    eq.process(b, 512, gains.data(), kFreqs.data());
    EXPECT_EQ(0, std::memcmp(b.getReadPointer(0), in.data(), 512 * sizeof(float)));
}

TEST(ChannelEq, SmallFrequencyMovesKeepTheCoefficients)
{
    // Two equalisers see the same first block; then one moves band 2 slightly. Equal outputs mean
    // the band was not recomputed.
    const auto sameOutput = [](float moveHz)
    {
        // Both moves survive float rounding, as neighbouring floats near 1500 lie about 0.0001
        // apart. A move of 0.005 Hz must be ignored and one of 0.02 Hz must take effect, so the
        // limit lies between them.
        ChannelEq a, b;
        a.prepare(kRate);
        b.prepare(kRate);
        Gains gains{};
        gains[2] = 6.0f;
        Gains moved = kFreqs;
        moved[2] += moveHz;
        // These two calls are made for their side effect: they bring both equalisers to the same
        // coefficients and filter state, so a later difference can only come from the move.
        eqResponseDb(a, gains, kFreqs, 1000.0);
        eqResponseDb(b, gains, kFreqs, 1000.0);
        const auto in = test::sine(1500.0, 256);
        juce::AudioBuffer<float> x(1, 256), y(1, 256);
        x.copyFrom(0, 0, in.data(), 256);
        y.copyFrom(0, 0, in.data(), 256);
        a.process(x, 256, gains.data(), kFreqs.data());
        b.process(y, 256, gains.data(), moved.data());
        return 0 == std::memcmp(x.getReadPointer(0), y.getReadPointer(0), 256 * sizeof(float));
    };
    EXPECT_TRUE(sameOutput(0.005f));
    EXPECT_FALSE(sameOutput(0.02f));
}

TEST(ChannelEq, BandsAboveTheNyquistLimitStayStable)
{
    ChannelEq eq;
    // Half of 32 kHz is 16 kHz, so the bands at 18 and 20 kHz lie beyond what this rate can
    // represent. An unstable filter would show as a huge or non-finite level at the 1 kHz probe.
    eq.prepare(32000.0);
    Gains gains{};
    gains[3] = 12.0f;
    gains[4] = 12.0f;
    const Gains high{200.0f, 600.0f, 1500.0f, 18000.0f, 20000.0f};
    const double db = eqResponseDb(eq, gains, high, 1000.0, 32000.0);
    EXPECT_TRUE(std::isfinite(db));
    EXPECT_LT(std::abs(db), 3.0);
}

// The amplitude of 0.1 puts the sine's peak at -20 dB, a level the compressor test counts on. Only
// the left channel is measured.
double busResponseDb(DrumFxBus& bus, double hz, double rate = kRate)
{
    const auto in = test::sine(hz, kLength, 0.1f, rate);
    juce::AudioBuffer<float> b(2, kLength);
    b.copyFrom(0, 0, in.data(), kLength);
    b.copyFrom(1, 0, in.data(), kLength);
    bus.process(b, kLength);
    const std::vector<float> out(b.getReadPointer(0), b.getReadPointer(0) + kLength);
    return test::gainDb(in, out);
}

TEST(DrumFxBus, FreshBusIsTransparent)
{
    DrumFxBus bus;
    bus.prepare(kRate, 512);
    // At 0.9 a saturator or compressor left on by default would be likely to show, which a quiet
    // tone could hide.
    const auto in = test::sine(100.0, 1024, 0.9f);
    juce::AudioBuffer<float> b(2, 1024);
    b.copyFrom(0, 0, in.data(), 1024);
    b.copyFrom(1, 0, in.data(), 1024);
    bus.process(b, 1024);
    EXPECT_EQ(0, std::memcmp(b.getReadPointer(1), in.data(), 1024 * sizeof(float)));
}

TEST(DrumFxBus, BandGainShowsAtItsCentre)
{
    DrumFxBus bus;
    bus.prepare(kRate, 512);
    bus.eq[5] = 12.0f;
    EXPECT_NEAR(busResponseDb(bus, 1000.0), 12.0, 0.3);
    EXPECT_NEAR(busResponseDb(bus, 62.0), 0.0, 0.3);
    // The 12 dB stay set while the switch is off, so the flat result comes from the switch and not
    // from a zero gain.
    bus.eqEnabled = false;
    EXPECT_NEAR(busResponseDb(bus, 1000.0), 0.0, 0.01);
}

TEST(DrumFxBus, PrepareForgetsOldCoefficients)
{
    // A boosted band set back to 0 dB before a prepare must not keep its boost afterwards.
    DrumFxBus bus;
    bus.prepare(kRate, 512);
    bus.eq[5] = 12.0f;
    // The result is dropped on purpose: the call makes the bus work with the boosted band, so that
    // there are old coefficients to forget.
    busResponseDb(bus, 1000.0);
    bus.eq[5] = 0.0f;
    bus.eq[2] = 3.0f; // keeps the equaliser active
    bus.prepare(kRate, 512);
    EXPECT_NEAR(busResponseDb(bus, 1000.0), 0.0, 0.3);
}

TEST(DrumFxBus, TopBandIsLimitedAtLowRates)
{
    DrumFxBus bus;
    bus.prepare(22050.0, 512);
    bus.eq[9] = 12.0f; // 16 kHz lies above half of 22.05 kHz
    const double db = busResponseDb(bus, 1000.0, 22050.0);
    EXPECT_TRUE(std::isfinite(db));
    EXPECT_NEAR(db, 0.0, 1.0);
}

TEST(DrumFxBus, CompressorNeedsARatioAboveOne)
{
    DrumFxBus bus;
    bus.prepare(kRate, 512);
    bus.compMakeupDb = 6.0f;
    bus.compThreshDb = -40.0f;
    // A ratio this close to one counts as off, and then the 6 dB of make-up gain must not be
    // applied either.
    bus.compRatio = 1.001f;
    EXPECT_NEAR(busResponseDb(bus, 200.0), 0.0, 0.01);
    bus.compRatio = 4.0f;
    bus.compThreshDb = 0.0f; // a quiet signal: only the make-up gain applies
    EXPECT_NEAR(busResponseDb(bus, 200.0), 6.0, 0.01);
    bus.compThreshDb = -40.0f;
    // The peak at -20 dB is 20 dB over the threshold; 4:1 leaves 5 of them, a cut of 15 dB. With 6
    // dB of make-up about -9 dB remain, below the bound.
    EXPECT_LT(busResponseDb(bus, 200.0), -6.0);
}

TEST(DrumFxBus, SaturationRoundsLoudPeaks)
{
    DrumFxBus bus;
    bus.prepare(kRate, 512);
    bus.satDrive = 1.0f;
    bus.satMix = 1.0f;
    juce::AudioBuffer<float> b(1, 4);
    for (int i = 0; i < 4; ++i)
        b.setSample(0, i, 0.25f * static_cast<float>(i + 1));
    bus.process(b, 4);
    // With full drive tanh(20) is practically 1, so the divisor is about 1.312 and norm about
    // 0.762. The lower limit of 1 keeps norm from ever raising the level.
    const float norm = 1.0f / std::max(std::tanh(20.0f) / 0.762f, 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(b.getSample(0, i), std::tanh(20.0f * 0.25f * static_cast<float>(i + 1)) * norm, 1.0e-6f);
}

} // namespace
} // namespace Corvi
