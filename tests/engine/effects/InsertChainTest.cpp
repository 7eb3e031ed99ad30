/*
 * Runs InsertChain::finishBlock on known buffers and checks what arrives in the output and in the
 * send buffers of a SectionSendFx rack. ChainFixture owns the chain, rack, buffers and settings; a
 * test fills mix or kit, adjusts the settings and calls finish. The rack's own process is never
 * called, so its send buffers still hold exactly what the chain put there. The last test runs many
 * blocks in a row to follow the chain into sleep and out again.
 */
#include "engine/effects/InsertChain.h"
#include "engine/effects/SectionSendFx.h"
#include "tests/engine/effects/Signals.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
using test::kRate;
constexpr int kBlock = 256;

struct ChainFixture
{
    // Only the output changes its channel count; mix and kit stay stereo. Freshly sized JUCE
    // buffers have undefined contents, so all three are cleared, and clearSends does the same for
    // the rack's inputs.
    explicit ChainFixture(int outChannels = 2) : out(outChannels, kBlock)
    {
        chain.prepare(kRate, kBlock);
        rack.prepare(kRate, kBlock);
        rack.clearSends(kBlock);
        out.clear();
        mix.setSize(2, kBlock);
        kit.setSize(2, kBlock);
        mix.clear();
        kit.clear();
    }
    void fill(juce::AudioBuffer<float>& b, float left, float right)
    {
        // A constant level per channel lets one sample stand for the whole block. Both channels
        // are written, so the buffer must have two.
        for (int i = 0; i < kBlock; ++i)
        {
            b.setSample(0, i, left);
            b.setSample(1, i, right);
        }
    }
    void finish() { chain.finishBlock(mix, kit, out, kBlock, &rack, settings); }

    InsertChain chain;
    SectionSendFx rack;
    juce::AudioBuffer<float> mix, kit, out;
    InsertChain::BlockSettings settings;
};

TEST(InsertChain, MixReachesTheBusAndEachSendAtItsLevel)
{
    ChainFixture f;
    f.fill(f.mix, 0.5f, -0.25f);
    // A send this low counts as closed. If it were applied, 0.5 * 0.0001 would leave 0.00005 in
    // the buffer, and the test expects exactly zero.
    f.settings.chorusSend = 0.0001f;
    f.settings.reverbSend = 0.5f;
    f.settings.delaySend = 1.0f;
    f.finish();
    EXPECT_FLOAT_EQ(f.out.getSample(0, 10), 0.5f);
    EXPECT_FLOAT_EQ(f.out.getSample(1, 10), -0.25f);
    EXPECT_EQ(f.rack.chorusSendBuffer.getMagnitude(0, kBlock), 0.0f);
    EXPECT_FLOAT_EQ(f.rack.reverbSendBuffer.getSample(0, 10), 0.25f);
    EXPECT_FLOAT_EQ(f.rack.reverbSendBuffer.getSample(1, 10), -0.125f);
    EXPECT_FLOAT_EQ(f.rack.delaySendBuffer.getSample(1, 10), -0.25f);
}

TEST(InsertChain, MonoOutputTakesOnlyTheLeftSignalAndSends)
{
    ChainFixture f(1);
    f.fill(f.mix, 0.5f, -0.25f);
    f.settings.reverbSend = 1.0f;
    f.finish();
    // The right signal is dropped, not folded in: adding or averaging the two sides would give
    // 0.25 or 0.125 instead of 0.5. The right half of the send stays empty as well.
    EXPECT_FLOAT_EQ(f.out.getSample(0, 3), 0.5f);
    EXPECT_FLOAT_EQ(f.rack.reverbSendBuffer.getSample(0, 3), 0.5f);
    EXPECT_EQ(f.rack.reverbSendBuffer.getMagnitude(1, 0, kBlock), 0.0f);
}

TEST(InsertChain, DrumKitWetLevelBlendsTheKitBus)
{
    const auto render = [](float wet)
    {
        ChainFixture f;
        f.settings.drumKit = true;
        f.settings.kitWet = wet;
        // Make-up gain needs a ratio above one to act at all, which is why the ratio is set too.
        f.chain.drumBus.compMakeupDb = 6.0f; // with ratio 2 and threshold 0 dB: a plain +6 dB on a quiet kit
        f.chain.drumBus.compRatio = 2.0f;
        f.fill(f.kit, 0.1f, 0.1f);
        f.finish();
        return f.out.getSample(0, 100);
    };
    const float boost = std::pow(10.0f, 6.0f / 20.0f);
    EXPECT_FLOAT_EQ(render(0.0f), 0.1f);
    // The blend is linear: with a boost of about 1.995, half wet gives 0.05 + 0.0998, about 0.15.
    EXPECT_NEAR(render(0.5f), 0.05f + 0.05f * boost, 1.0e-6f);
    EXPECT_NEAR(render(1.0f), 0.1f * boost, 1.0e-6f);
}

TEST(InsertChain, BypassSkipsEveryInsertButKeepsTheSends)
{
    ChainFixture f;
    // The inserts below are set to extremes, so one that still ran would change the bytes. The
    // send at 1.0 must carry the same untouched tone, as bypass does not close the sends.
    f.settings.bypassChain = true;
    f.settings.eqEnabled = true;
    f.settings.eqGain = {12.0f, 12.0f, 12.0f, 12.0f, 12.0f};
    f.settings.wahEnabled = true;
    f.settings.wahMix = 1.0f;
    f.settings.phaserEnabled = true;
    f.settings.phaserMix = 1.0f;
    f.settings.sweetener.swEnabled = true;
    f.settings.sweetener.swRoundDrive = 1.0f;
    f.settings.delaySend = 1.0f;
    const auto tone = test::sine(1000.0, kBlock);
    f.mix.copyFrom(0, 0, tone.data(), kBlock);
    f.mix.copyFrom(1, 0, tone.data(), kBlock);
    f.finish();
    EXPECT_EQ(0, std::memcmp(f.out.getReadPointer(0), tone.data(), kBlock * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(f.rack.delaySendBuffer.getReadPointer(1), tone.data(), kBlock * sizeof(float)));
}

TEST(InsertChain, MelodicChainRunsEqualiserOnlyWhenEnabled)
{
    const auto level = [](bool enabled)
    {
        ChainFixture f;
        f.settings.eqEnabled = enabled;
        f.settings.eqGain[2] = 12.0f;
        double db = 0.0;
        // Only the last block's level counts, when the filter has settled. At 48 kHz a block holds
        // exactly 8 cycles of 1500 Hz, so starting the tone anew each time causes no jump.
        for (int block = 0; block < 20; ++block)
        {
            const auto tone = test::sine(1500.0, kBlock, 0.1f);
            f.mix.copyFrom(0, 0, tone.data(), kBlock);
            f.mix.copyFrom(1, 0, tone.data(), kBlock);
            f.out.clear();
            f.finish();
            db = test::toDb(test::rmsLevel(f.out.getReadPointer(0), kBlock) / test::rmsLevel(tone.data(), kBlock));
        }
        return db;
    };
    EXPECT_NEAR(level(true), 12.0, 0.5);
    // The 12 dB are still set here; only the switch keeps them out of the signal.
    EXPECT_NEAR(level(false), 0.0, 0.01);
}

} // namespace
} // namespace Corvi

namespace Corvi
{
namespace
{
// A channel whose sound has died away skips its inserts; the next note
// sounds as it does through a chain that never slept.
TEST(InsertChain, SleepsOnceItsTailIsGoneAndWakesForTheNextNote)
{
    // Plays the note from its start and silence after its end, so an empty note gives pure
    // silence. The chain keeps its state between calls, and the left output of all blocks is
    // returned in one piece.
    const auto play = [](ChainFixture& f, const std::vector<float>& note, int blocks)
    {
        std::vector<float> left;
        for (int b = 0; b < blocks; ++b)
        {
            f.mix.clear();
            f.out.clear();
            for (int i = 0; i < kBlock; ++i)
            {
                const auto at = static_cast<size_t>(b * kBlock + i);
                const float v = at < note.size() ? note[at] : 0.0f;
                f.mix.setSample(0, i, v);
                f.mix.setSample(1, i, v);
            }
            f.finish();
            left.insert(left.end(), f.out.getReadPointer(0), f.out.getReadPointer(0) + kBlock);
        }
        return left;
    };
    const auto withEq = [](ChainFixture& f)
    {
        f.settings.eqEnabled = true;
        f.settings.eqGain = {6.0f, -3.0f, 0.0f, 2.0f, 0.0f};
    };
    const auto note = test::sine(220.0, kBlock * 8);

    ChainFixture sleepy;
    withEq(sleepy);
    play(sleepy, note, 8);
    EXPECT_FALSE(sleepy.chain.asleep());
    // The block count is cut to a whole number; at 48 kHz it is 187.
    const auto tail = play(sleepy, {}, static_cast<int>(kRate / kBlock)); // one second of silence
    EXPECT_TRUE(sleepy.chain.asleep());
    EXPECT_LT(*std::max_element(tail.end() - kBlock, tail.end()), QuietGate::kFloor);

    // This chain plays the note without any history and so shows how it has to sound after waking.
    ChainFixture fresh;
    withEq(fresh);
    const auto woken = play(sleepy, note, 8);
    const auto reference = play(fresh, note, 8);
    EXPECT_FALSE(sleepy.chain.asleep());
    double worst = 0.0;
    for (size_t i = 0; i < woken.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::abs(woken[i] - reference[i])));
    EXPECT_LT(worst, 1.0e-5) << "the equaliser's state had died away, not been cut";
}
} // namespace
} // namespace Corvi
