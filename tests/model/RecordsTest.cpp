/*
 * Checks the plain records behind a slot and a voice: the defaults, the independence of copies,
 * the key range worked out from the zones, and the filling of sample buffers from interleaved
 * frames. The tests with case tables make a new object for each case, and some plant other values
 * first so that a result can only come from the call under test.
 */
#include "model/PresetVoice.h"
#include "model/SlotParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Corvi
{
TEST(SlotParams, DefaultsMatchTheFactorySound)
{
    const SlotParams p;
    EXPECT_EQ(p.decay, 7.0f);
    EXPECT_EQ(p.release, 0.45f);
    EXPECT_EQ(p.ampCurveK, 6.0f);
    EXPECT_EQ(p.gainPercent, 100.0f);
    EXPECT_EQ(p.noteRangeLo, 42);
    EXPECT_EQ(p.noteRangeHi, 45);
    EXPECT_EQ(p.eqFreq, (std::array<float, 5>{200.0f, 600.0f, 1500.0f, 5000.0f, 12000.0f}));
    EXPECT_EQ(p.eqGain, (std::array<float, 5>{}));
    EXPECT_EQ(p.reverbHpNorm, 0.2917f);
    EXPECT_EQ(p.delayDiv, 2);
    EXPECT_TRUE(p.monoHoldStolen);
    for (bool flag : {p.eqEnabled, p.reverbEnabled, p.delayEnabled, p.chorusEnabled, p.wahEnabled, p.phaserEnabled,
                      p.clickEnabled, p.ampLfoEnabled, p.filtLfoEnabled, p.noteRangeOn, p.sweetener.swEnabled})
        EXPECT_FALSE(flag);
    // The four stages are on by default behind a master switch that is off, so turning on that one
    // switch brings in all of them.
    EXPECT_TRUE(p.sweetener.swSoftenOn && p.sweetener.swPeakOn && p.sweetener.swTameOn && p.sweetener.swRoundOn);

    const auto& key = p.drumKit.keys[36];
    EXPECT_EQ(key.attack, 0.001f);
    EXPECT_EQ(key.length, 100.0f);
    EXPECT_EQ(key.release, 0.05f);
    EXPECT_TRUE(key.fullLength);
    EXPECT_EQ(key.kickMixAmount, 50.0f);
    EXPECT_TRUE(key.sourceKit.isEmpty());
    EXPECT_TRUE(p.drumKit.lastLoadedKit.isEmpty());
    const auto& fx = p.drumKit.fx;
    EXPECT_EQ(fx.compRatio, 1.0f);
    EXPECT_EQ(fx.compAttackMs, 5.0f);
    EXPECT_EQ(fx.compReleaseMs, 50.0f);
    EXPECT_EQ(fx.delTimeMs, 250.0f);
    EXPECT_EQ(fx.fxWet, 1.0f);
}

TEST(SlotParams, CopyOwnsItsKitAndKeepsOutOfRangeValues)
{
    SlotParams a;
    a.pan = 7.5f; // far outside -1..1: the record keeps it
    // Only the copy is changed from here on. If the two shared one kit, the edits to key 38 would
    // show up in the original.
    SlotParams b = a;
    b.drumKit.keys[38].sourceKit = "Room";
    b.drumKit.keys[38].gain = 1.5f;
    b.drumKit.lastLoadedKit = "008";
    EXPECT_EQ(b.pan, 7.5f);
    EXPECT_TRUE(a.drumKit.keys[38].sourceKit.isEmpty());
    EXPECT_EQ(a.drumKit.keys[38].gain, 1.0f);
    EXPECT_TRUE(a.drumKit.lastLoadedKit.isEmpty());
}

TEST(PresetVoice, KeyRangeSpansMelodicZonesOnly)
{
    struct Case
    {
        std::vector<Region> zones;
        int lo, hi;
    };
    // Zones count as melodic unless a case passes another tag.
    auto zone = [](int lo, int hi, int tag = Region::kMelodicLayer)
    {
        Region r;
        r.loKey = lo;
        r.hiKey = hi;
        r.layerTag = tag;
        return r;
    };
    // Zones 40 to 50 and 30 to 45 give the lowest low key, 30, and the highest high key, 50. Keys
    // outside 0 to 127 are clamped. With no melodic zone, or an inverted one, the full range is
    // used.
    const Case cases[] = {
        {{}, 0, 127},
        {{zone(40, 50), zone(30, 45)}, 30, 50},
        {{zone(36, 36), zone(10, 90, 0), zone(0, 127, 1)}, 36, 36}, // kick-mix layers do not count
        {{zone(-5, 200)}, 0, 127},
        {{zone(80, 20)}, 0, 127}, // inverted
        {{zone(10, 90, 0)}, 0, 127},
    };
    for (const auto& c : cases)
    {
        PresetVoice v;
        // 55 and 56 match no expected result, so both ends must be written even when no zone
        // counts.
        v.keyLo = 55;
        v.keyHi = 56;
        v.zones = c.zones;
        v.updateKeyRange();
        EXPECT_EQ(v.keyLo, c.lo);
        EXPECT_EQ(v.keyHi, c.hi);
    }
}

TEST(SampleData, StereoWithEqualSidesIsStoredOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::vector<float> frames;
        int channels;
        int storedChannels;
    };
    // One differing pair, -0.5 and -0.4, is enough to keep both channels. NaN is not equal to
    // itself, so two NaN sides also stay separate. Sources with one or three channels are stored
    // as they come.
    const Case cases[] = {
        {{0.1f, 0.1f, -0.5f, -0.5f, 0.25f, 0.25f}, 2, 1},
        {{0.1f, 0.1f, -0.5f, -0.4f, 0.25f, 0.25f}, 2, 2},
        {{nan, nan, 0.0f, 0.0f}, 2, 2},
        {{0.1f, 0.2f, 0.3f}, 1, 1},
        {{1, 2, 3, 4, 5, 6}, 3, 3},
    };
    for (const auto& c : cases)
    {
        SampleData s;
        // The count is per channel: 6 values in 2 channels are 3 frames.
        const int frames = static_cast<int>(c.frames.size()) / c.channels;
        fillSampleData(s, c.frames.data(), c.channels, frames, 48000.0);
        ASSERT_EQ(s.buffer.getNumChannels(), c.storedChannels);
        EXPECT_EQ(s.numChannels, c.storedChannels);
        EXPECT_EQ(s.buffer.getNumSamples(), frames);
        EXPECT_EQ(s.sampleRate, 48000.0);
        for (int ch = 0; ch < c.storedChannels; ++ch)
            for (int j = 0; j < frames; ++j)
            {
                // The source is interleaved, so frame 1 of channel 1 in stereo is value 1 * 2 + 1
                // = 3. The stride is the source's channel count even when only one channel was
                // stored.
                const float expected = c.frames[static_cast<size_t>(j * c.channels + ch)];
                const float got = s.buffer.getSample(ch, j);
                // NaN fails an equality check against itself, so it needs a test of its own.
                EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected)));
            }
    }
}

TEST(SampleData, MissingDataGivesOneEmptyChannel)
{
    const float one[] = {0.5f, 0.5f};
    struct Case
    {
        const float* data;
        int channels, frames;
    };
    // Covers a null pointer, no channels, no frames and a negative frame count.
    for (const auto& c : {Case{nullptr, 2, 1}, Case{one, 0, 1}, Case{one, 2, 0}, Case{one, 2, -4}})
    {
        SampleData s;
        // The buffer starts with old content, so the checks below show that it is dropped and not
        // kept.
        s.buffer.setSize(2, 10);
        s.numChannels = 2;
        fillSampleData(s, c.data, c.channels, c.frames, 22050.0);
        EXPECT_EQ(s.buffer.getNumChannels(), 1);
        EXPECT_EQ(s.buffer.getNumSamples(), 0);
        EXPECT_EQ(s.numChannels, 1);
        // The rate is stored even when there is no audio.
        EXPECT_EQ(s.sampleRate, 22050.0);
    }
}
} // namespace Corvi
