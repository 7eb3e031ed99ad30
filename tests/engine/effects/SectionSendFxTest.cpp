/*
 * Exercises the SectionSendFx rack of chorus, delay and reverb, and the SectionFxBridge that moves
 * settings between it and FamilyFxParams. RackFixture feeds a signal into one send buffer block by
 * block, lets the rack mix its return into an empty bus and collects both channels. Each block
 * must go through clearSends, filling and process in that order. Since the rack lives as long as
 * the fixture, one render continues where the last one stopped, and the sleep test is built on
 * that.
 */
#include "engine/effects/SectionSendFx.h"
#include "model/FamilyFxParams.h"
#include "tests/engine/effects/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Corvi
{
namespace
{
using test::kRate;
constexpr int kBlock = 512;

// A rack with only the named effect switched on, prepared at the test rate.
struct RackFixture
{
    // The switches are set before prepare, and the effects not asked for are off, so what reaches
    // the bus belongs to the effect under test.
    explicit RackFixture(bool chorus, bool delay, bool reverb)
    {
        rack.chorusOn = chorus;
        rack.delayOn = delay;
        rack.reverbOn = reverb;
        rack.prepare(kRate, kBlock);
    }

    // Renders `seconds` of the bus with `send` fed into the left channel of the chosen send input.
    std::vector<std::vector<float>> render(juce::AudioBuffer<float> SectionSendFx::*input,
                                           const std::vector<float>& send, double seconds, double bpm = 120.0)
    {
        // Tails and sleep state carry over from an earlier call, while the send signal is read
        // from its beginning each time. An empty send therefore plays out whatever still rings.
        const int total = static_cast<int>(seconds * kRate);
        std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(total)));
        juce::AudioBuffer<float> bus(2, kBlock);
        for (int start = 0; start < total; start += kBlock)
        {
            const int n = std::min(kBlock, total - start);
            bus.clear();
            // The loop below writes only as long as send lasts. Without clearing, samples of an
            // earlier block would stay in the buffer and be fed again.
            rack.clearSends(n);
            for (int i = 0; i < n; ++i)
                if (start + i < static_cast<int>(send.size()))
                    (rack.*input).setSample(0, i, send[static_cast<size_t>(start + i)]);
            rack.process(bus, n, bpm);
            for (int c = 0; c < 2; ++c)
                std::copy(bus.getReadPointer(c), bus.getReadPointer(c) + n,
                          out[static_cast<size_t>(c)].begin() + start);
        }
        return out;
    }

    SectionSendFx rack;
};

TEST(SectionSendFx, QuarterNoteDelayEchoesLeftThenRight)
{
    RackFixture f(false, true, false);
    f.rack.delayDiv = 2;
    f.rack.delayFeedback = 0.5f;
    // A quarter note at 120 BPM lasts 0.5 s, so the echoes fall at 0.5 s on the left and 1.0 s on
    // the right. The render stops at 1.3 s, before a third repeat.
    const auto out = f.render(&SectionSendFx::delaySendBuffer, test::impulse(1), 1.3);

    const int halfSecond = static_cast<int>(0.5 * kRate);
    // The search ends at 0.75 s, halfway between the first two repeats, so only the first can be
    // found.
    const int leftEcho = test::indexOfPeak(out[0], 0, static_cast<int>(0.75 * kRate));
    const int rightEcho = test::indexOfPeak(out[1]);
    EXPECT_NEAR(leftEcho, halfSecond, 3);
    EXPECT_NEAR(rightEcho, 2 * halfSecond, 6);
    // The first repeat is on the left only; the right side is silent until the second repeat.
    EXPECT_LT(test::peakLevel(out[1].data(), halfSecond + halfSecond / 2), 1.0e-6);
    EXPECT_GT(std::abs(out[1][static_cast<size_t>(rightEcho)]), 0.05f);
}

TEST(SectionSendFx, RepeatLengthFollowsTempoDivisionAndSignature)
{
    struct Case
    {
        double bpm;
        int timeSig, division;
        double seconds;
    };
    // Division 0 is a whole bar: four beats with signature 0, three with signature 1, so 1.5 s at
    // 120 BPM. Division 2 is one beat, 3 half a beat and 7 a quarter. Divisions out of range are
    // limited, so -3 acts as 0 and 9 gives the same quarter beat as 7. Tempo has a floor of 20
    // BPM, which is why 10 BPM gives 3 s and not 6.
    const Case cases[] = {
        {120.0, 0, 2, 0.5},
        {120.0, 1, 0, 1.5},
        {120.0, 0, 7, 0.125},
        {120.0, 0, -3, 2.0},
        {10.0, 0, 2, 3.0},
        {60.0, 0, 3, 0.5},
        {90.0, 1, 9, 60.0 / 90.0 * 0.25},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SectionSendFx::delaySamplesFor(kRate, c.bpm, c.timeSig, c.division), c.seconds * kRate, 0.5)
            << c.bpm << " " << c.timeSig << " " << c.division;
}

TEST(SectionSendFx, RepeatsLongerThanTheLimitAreCut)
{
    RackFixture f(false, true, false);
    f.rack.delayDiv = 0; // four beats at 20 BPM would be 12 s
    // The tempo of 10 is raised to 20 first. The render is just long enough to contain an echo at
    // 2.4 s.
    const auto out = f.render(&SectionSendFx::delaySendBuffer, test::impulse(1), 2.6, 10.0);
    // This limit belongs to the running delay and not to delaySamplesFor, which returns 3 s in the
    // table above.
    EXPECT_NEAR(test::indexOfPeak(out[0]), 2.4 * kRate, 3);
}

TEST(SectionSendFx, BusWithOneChannelIsLeftAlone)
{
    SectionSendFx rack;
    rack.prepare(kRate, kBlock);
    juce::AudioBuffer<float> bus(1, kBlock);
    bus.clear();
    rack.clearSends(kBlock);
    // The impulse gives the reverb something to return, yet process must neither add it to a mono
    // bus nor touch a second channel that does not exist.
    rack.reverbSendBuffer.setSample(0, 0, 1.0f);
    rack.process(bus, kBlock, 120.0);
    EXPECT_EQ(bus.getMagnitude(0, kBlock), 0.0f);
}

TEST(SectionSendFx, ChorusOffAddsNothingAndTailsRingOnWhileSwitchedOn)
{
    RackFixture chorusOff(false, false, false);
    // The send carries a sine although the chorus is off, so silence shows that the switch blocks
    // the return.
    const auto silent = chorusOff.render(&SectionSendFx::chorusSendBuffer, test::sine(440.0, 4800), 0.1);
    EXPECT_EQ(test::peakLevel(silent[0].data(), static_cast<int>(silent[0].size())), 0.0);

    RackFixture chorusOn(true, false, false);
    const auto wet = chorusOn.render(&SectionSendFx::chorusSendBuffer, test::sine(440.0, 4800), 0.1);
    EXPECT_GT(test::rmsLevel(wet[0].data() + 2400, 2400), 0.1);

    RackFixture reverb(false, false, true);
    const auto tail = reverb.render(&SectionSendFx::reverbSendBuffer, test::impulse(1), 1.0);
    EXPECT_GT(test::rmsLevel(tail[0].data() + 24000, 24000), 1.0e-5); // still ringing half a second later
}

TEST(SectionSendFx, ClearSendsGrowsForLongerBlocks)
{
    SectionSendFx rack;
    rack.prepare(kRate, 64);
    // 1000 samples are far more than the 64 announced to prepare, so the buffers have to grow here
    // before a caller writes into them.
    rack.clearSends(1000);
    EXPECT_GE(rack.delaySendBuffer.getNumSamples(), 1000);
    EXPECT_EQ(rack.delaySendBuffer.getNumChannels(), 2);
}

TEST(SectionFxBridge, LevelsUsePerceptualCurveBothWays)
{
    FamilyFxParams fx;
    fx.chorusMix = 0.5f;
    fx.reverbWet = 1.0f;
    fx.delayWet = 0.0f;
    fx.chorusRate = 0.5f;
    // This value and most of those below lie outside their ranges, so the checks after write show
    // the limits: delayTimeSig 3 becomes 1, delayDiv -2 becomes 0, feedback 2 becomes 0.95, 50 Hz
    // becomes 200 Hz and size 1.5 becomes 1.
    fx.delayTimeSig = 3;
    fx.delayDiv = -2;
    fx.delayFeedback = 2.0f;
    fx.delayDampHz = 50.0f;
    fx.reverbSize = 1.5f;
    SectionSendFx rack;
    SectionFxBridge::write(fx, rack);
    // The mix is not linear: half way up gives a level of 0.1, while the ends stay at 0 and 1.
    // Reading back has to undo the curve and return 0.5.
    EXPECT_NEAR(rack.chorusLevel.load(), 0.1f, 1.0e-6f);
    EXPECT_NEAR(rack.reverbLevel.load(), 1.0f, 1.0e-6f);
    EXPECT_EQ(rack.delayLevel.load(), 0.0f);
    EXPECT_NEAR(rack.chorusRateHz.load(), 1.55f, 1.0e-6f);
    EXPECT_EQ(rack.delayTimeSig.load(), 1);
    EXPECT_EQ(rack.delayDiv.load(), 0);
    EXPECT_EQ(rack.delayFeedback.load(), 0.95f);
    EXPECT_EQ(rack.delayDampHz.load(), 200.0f);
    EXPECT_EQ(rack.reverbSize.load(), 1.0f);
    EXPECT_EQ(rack.chorusCentre.load(), 7.5f); // untouched

    FamilyFxParams back;
    SectionFxBridge::read(rack, back);
    EXPECT_NEAR(back.chorusMix, 0.5f, 1.0e-5f);
    EXPECT_NEAR(back.reverbWet, 1.0f, 1.0e-5f);
    EXPECT_NEAR(back.chorusRate, 0.5f, 1.0e-5f);
    // The rack has no dry path of its own to report, so read fills the dry fields with 0 and the
    // wet bases with 1.
    EXPECT_EQ(back.reverbDry, 0.0f);
    EXPECT_EQ(back.delayDry, 0.0f);
    EXPECT_EQ(back.reverbWetBase, 1.0f);
    EXPECT_EQ(back.delayWetBase, 1.0f);
}

TEST(SectionFxBridge, NumbersThatAreNotFiniteLeaveTheRackAsItWas)
{
    SectionSendFx rack;
    // Writing the defaults first gives the rack a known state. It is then read back through the
    // same conversion as the later values, so exact equality can be asked for.
    SectionFxBridge::write(FamilyFxParams{}, rack);
    FamilyFxParams before;
    SectionFxBridge::read(rack, before);
    for (float hostile : {std::nanf(""), INFINITY, -INFINITY})
    {
        FamilyFxParams fx;
        // Each pass puts the same bad value into the fields at once. If NaN got through to a
        // checked one, the comparison would fail, because NaN equals nothing, not even itself.
        fx.chorusMix = fx.chorusRate = fx.chorusDepth = fx.reverbWet = fx.reverbSize = fx.reverbDamp = hostile;
        fx.reverbTail = fx.reverbPreDelay = fx.reverbHpNorm = fx.reverbLpNorm = fx.delayWet = hostile;
        fx.delayFeedback = fx.delayDampHz = fx.delayHpHz = fx.delaySmoothMs = hostile;
        SectionFxBridge::write(fx, rack);
        FamilyFxParams after;
        SectionFxBridge::read(rack, after);
        EXPECT_EQ(after.chorusMix, before.chorusMix) << hostile;
        EXPECT_EQ(after.chorusRate, before.chorusRate) << hostile;
        EXPECT_EQ(after.reverbWet, before.reverbWet) << hostile;
        EXPECT_EQ(after.reverbSize, before.reverbSize) << hostile;
        EXPECT_EQ(after.reverbLpNorm, before.reverbLpNorm) << hostile;
        EXPECT_EQ(after.delayFeedback, before.delayFeedback) << hostile;
        EXPECT_EQ(after.delayDampHz, before.delayDampHz) << hostile;
        EXPECT_EQ(after.delaySmoothMs, before.delaySmoothMs) << hostile;
    }
}

} // namespace
} // namespace Corvi

namespace Corvi
{
namespace
{
// Each effect sleeps through silence once its tail is below the floor, and
// the next sound wakes it, as loud as in a rack that never slept.
TEST(SectionSendFx, EffectsSleepAfterTheirTailAndWakeAtTheNextSend)
{
    // Pointers to members select the send buffer and the gate, so one test body serves the three
    // effects.
    struct Case
    {
        const char* name;
        bool chorus, delay, reverb;
        juce::AudioBuffer<float> SectionSendFx::*input;
        const QuietGate SectionSendFx::*gate;
    };
    const Case cases[] = {
        {"chorus", true, false, false, &SectionSendFx::chorusSendBuffer, &SectionSendFx::chorusGate},
        {"delay", false, true, false, &SectionSendFx::delaySendBuffer, &SectionSendFx::delayGate},
        {"reverb", false, false, true, &SectionSendFx::reverbSendBuffer, &SectionSendFx::reverbGate},
    };
    const auto burst = test::sine(440.0, static_cast<int>(0.1 * kRate));
    const auto rms = [](const std::vector<float>& s)
    {
        double sum = 0.0;
        for (const float v : s)
            sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(s.size()));
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RackFixture sleepy(c.chorus, c.delay, c.reverb);
        // The render is as long as the burst and ends without a pause, so the gate has had no
        // silence to close on.
        sleepy.render(c.input, burst, 0.1);
        EXPECT_FALSE((sleepy.rack.*c.gate).asleep());

        // Block by block through the silence: it may fall asleep only once
        // what it returns has died away.
        float lastPeak = 1.0f;
        int sleptAfterBlocks = 0;
        // Stops at the first block after which the gate sleeps. The limit of 4000 blocks, about 43
        // s at 48 kHz, keeps an effect that never sleeps from hanging the test; the check after
        // the loop then fails.
        for (int block = 0; block < 4000 && ! (sleepy.rack.*c.gate).asleep(); ++block, ++sleptAfterBlocks)
        {
            const auto out = sleepy.render(c.input, {}, static_cast<double>(kBlock) / kRate);
            // Looks at both signs, so a tail that swings mostly negative is not taken for a quiet
            // one. After the loop this is the left peak of the very block in which the gate fell
            // asleep.
            lastPeak = std::max(std::abs(*std::max_element(out[0].begin(), out[0].end())),
                                std::abs(*std::min_element(out[0].begin(), out[0].end())));
        }
        EXPECT_TRUE((sleepy.rack.*c.gate).asleep());
        EXPECT_LT(lastPeak, QuietGate::kFloor);
        // One silent block must not be enough, or a short gap in the sound would already put the
        // effect to sleep.
        EXPECT_GT(sleptAfterBlocks, 1);

        RackFixture fresh(c.chorus, c.delay, c.reverb);
        // The sleeping rack gets the burst with no other preparation, so the sound itself has to
        // open the gate.
        const auto woken = sleepy.render(c.input, burst, 1.0);
        const auto reference = fresh.render(c.input, burst, 1.0);
        // Makes sure the ratio below compares two audible signals; with a silent reference it
        // would mean nothing.
        EXPECT_GT(rms(reference[0]), 0.01);
        // The overall level is compared and not single samples, since the two racks have run for
        // different times. Half a dB is about 6 percent.
        EXPECT_NEAR(20.0 * std::log10(rms(woken[0]) / rms(reference[0])), 0.0, 0.5);
    }
}
} // namespace
} // namespace Corvi
