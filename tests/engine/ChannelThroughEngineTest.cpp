/*
 * Plays notes through a whole SamplePlayerEngine and checks what comes out or what reaches the
 * channel's live parameters. One test compares steady level and pitch at the output with fixed
 * numbers. The other walks a single channel through a chain of voice changes and reads its wah mix
 * after each, so there the order of the steps is part of the test.
 */
#include "engine/SamplePlayerEngine.h"
#include "tests/engine/ChannelFixture.h"
#include "tests/support/Measure.h"

#include <gtest/gtest.h>

#include <functional>

namespace Corvi::test
{
namespace
{
constexpr int kSoloChannel = 16;

juce::AudioBuffer<float> renderEngine(SamplePlayerEngine& engine, int blocks)
{
    juce::AudioBuffer<float> all(2, blocks * kBlock);
    juce::AudioBuffer<float> out(2, kBlock);
    for (int b = 0; b < blocks; ++b)
    {
        // Each block starts from silence and is announced with beginBlock before it is rendered.
        // The copies are laid end to end, giving one unbroken signal longer than a block to
        // measure.
        out.clear();
        engine.beginBlock();
        engine.renderBlock(out, kBlock, 120.0);
        for (int c = 0; c < 2; ++c)
            all.copyFrom(c, b * kBlock, out, c, 0, kBlock);
    }
    return all;
}
} // namespace

// The levels and pitch a player hears, through the engine's buses at their
// default gains: the engine multiplies nothing into a solo channel at unity.
TEST(ChannelThroughEngine, DefaultLevelsAndPitchReachTheOutput)
{
    struct Case
    {
        int velocity;
        double level;
    };
    // Level does not follow velocity in a straight line: 64 is about half of 127, yet it gives
    // 0.14927 / 0.19799, or about 0.75 of the level.
    for (const Case c : {Case{127, 0.19799}, Case{64, 0.14927}})
    {
        // A new engine for each velocity, so the note of the first case cannot add to the second.
        SamplePlayerEngine engine;
        engine.prepareToPlay(kRate, kBlock);
        install(engine.channels[kSoloChannel], constantInstrument());
        engine.noteOn(kSoloChannel, 60, c.velocity, false, 1.0f);
        // After 40 blocks the constant sample is past its attack, so the last value alone gives
        // the steady level.
        const auto audio = renderEngine(engine, 40);
        for (int side = 0; side < 2; ++side)
            EXPECT_NEAR(audio.getSample(side, audio.getNumSamples() - 1), c.level, 1.0e-5) << c.velocity;
    }
    SamplePlayerEngine engine;
    engine.prepareToPlay(kRate, kBlock);
    install(engine.channels[kSoloChannel], sineInstrument(440.0, ZoneSpec{48, 72, 69}));
    // Key 80 is eleven semitones above the root 69, and 440 * 2^(11/12) = 830.61 Hz. It is also
    // higher than the zone's 72 and must sound all the same.
    engine.noteOn(kSoloChannel, 80, 100, false, 1.0f);
    const auto audio = renderEngine(engine, 32);
    const int skip = kBlock * 16;
    EXPECT_NEAR(measurePitchHz(audio.getReadPointer(0) + skip, audio.getNumSamples() - skip, kRate), 830.61, 0.5);
}

// While the macro mode is engaged, a voice of a family plays that family's
// wah and phaser whenever it comes onto a channel, also when the style
// switches voices while it plays; everything else plays the slot's own.
TEST(ChannelThroughEngine, AVoiceOfAMacroFamilyPlaysItsFamilysWahWhereverItComesOnAChannel)
{
    constexpr int kPiano = 0, kOrgan = 16, kGuitar = 24, kChordPart = 3;
    SamplePlayerEngine engine;
    auto& channel = engine.channels[kChordPart];
    // Pooled without becoming current, so the steps below decide which voice comes onto the
    // channel.
    for (const int program : {kPiano, kOrgan, kGuitar})
        channel.adoptInstrument(program, sineInstrument(440.0, ZoneSpec{}), false);
    std::array<FamilyFxParams, kMacroFamilies> families{};
    // Only the organ and guitar families are given a wah. The piano steps expect the slot's own
    // value.
    families[(size_t) macroFamilyOf(kOrgan)].wahMix = 0.5f;
    families[(size_t) macroFamilyOf(kGuitar)].wahMix = 0.9f;
    ChannelParams own;
    own.wahMix = 0.2f;
    channel.applyParams(own);
    engine.takeMacroFamilies(true, families);

    // Every step starts from the state the one before left behind, so they cannot be reordered.
    // The lambdas hold own by reference, which is why the 0.3 written halfway is still there in
    // the later steps.
    const struct
    {
        const char* what;
        std::function<void()> step;
        float wahMix;
    } steps[] = {
        {"the style switches to a guitar", [&] { channel.selectPooledPreset(kGuitar); }, 0.9f},
        {"then to a piano", [&] { channel.selectPooledPreset(kPiano); }, 0.2f},
        {"then to an organ", [&] { channel.selectPooledPreset(kOrgan); }, 0.5f},
        {"a new record of the slot on the organ",
         [&]
         {
             // The organ keeps its family's 0.5, yet the slot must remember this 0.3: it shows as
             // soon as the piano is selected in the next step.
             own.wahMix = 0.3f;
             channel.applyParams(own);
         },
         0.5f},
        {"the piano takes the slot's new own", [&] { channel.selectPooledPreset(kPiano); }, 0.3f},
        {"a guitar put on the channel",
         [&] { channel.adoptInstrument(kGuitar, sineInstrument(440.0, ZoneSpec{}), true); }, 0.9f},
        {"a drum kit keeps the slot's own",
         [&]
         {
             // The flag is set while the guitar is still the current preset. If the channel looked
             // at the preset number alone, it would go on playing the guitar's 0.9.
             channel.drumKit = true;
             channel.applyParams(own);
         },
         0.3f},
        {"the mode off",
         [&]
         {
             // The flag is taken back first, so the guitar would count as a family voice again and
             // the 0.3 can be due only to the mode being off.
             channel.drumKit = false;
             engine.takeMacroFamilies(false, families);
             channel.applyParams(own);
         },
         0.3f},
    };
    for (const auto& s : steps)
    {
        s.step();
        EXPECT_FLOAT_EQ(channel.live.wahMix.load(), s.wahMix) << s.what;
    }
}
} // namespace Corvi::test
