#include "engine/effects/SectionSendFx.h"
#include "tests/engine/ChannelFixture.h"
#include "tests/support/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace Corvi::test
{
namespace
{
// Level of the left side once the default envelope has settled (attack 10 ms,
// decay 200 ms to sustain 0.8).
double sustainLevel(ChannelRig& rig)
{
    const auto audio = rig.render(kBlock * 40);
    return audio.getSample(0, audio.getNumSamples() - 1);
}
} // namespace

TEST(ChannelRender, LoopedConstantSustainsAtTheDefaultLevel)
{
    struct Case
    {
        int velocity;
        double expected;
    };
    for (const Case c : {Case{127, 0.19799}, Case{64, 0.14927}})
    {
        ChannelRig rig;
        rig.channel.noteOn(60, c.velocity, false, 1.0f);
        const auto audio = rig.render(kBlock * 40);
        const int last = audio.getNumSamples() - 1;
        EXPECT_NEAR(audio.getSample(0, last), c.expected, 1.0e-5) << "velocity " << c.velocity;
        EXPECT_NEAR(audio.getSample(1, last), c.expected, 1.0e-5) << "velocity " << c.velocity;
    }
}

TEST(ChannelRender, KeyOutsideTheZonesPlaysAnOctaveAwayAtItsOwnPitch)
{
    ChannelRig rig(16, sineInstrument(440.0, ZoneSpec{48, 72, 69}));
    EXPECT_EQ(rig.channel.findRegion(80, 100), 0);
    rig.channel.noteOn(80, 100, false, 1.0f);
    const auto audio = rig.render(kBlock * 32);
    const int skip = kBlock * 16;
    EXPECT_NEAR(measurePitchHz(audio.getReadPointer(0) + skip, audio.getNumSamples() - skip, kRate), 830.61, 0.5);
}

TEST(ChannelRender, PitchBendAndSampleRateScaleThePitch)
{
    ChannelRig rig(16, sineInstrument(440.0, ZoneSpec{0, 127, 69}));
    rig.channel.pitchBend(2.0f); // clamped to 1: two semitones at the default range
    rig.channel.noteOn(69, 100, false, 1.0f);
    const auto audio = rig.render(kBlock * 16);
    EXPECT_NEAR(measurePitchHz(audio.getReadPointer(0) + kBlock * 8, kBlock * 8, kRate), 493.88, 0.5);
}

TEST(ChannelRender, PanAndBypassPlaceTheVoice)
{
    struct Case
    {
        float pan;
        bool bypass;
        int velocity;
        double left;
        double right;
    };
    // The constant 0.5 at sustain 0.8: 0.4 before velocity and pan.
    const double atFull = 0.4 * 0.7;
    for (const Case c :
         {Case{-1.0f, false, 127, atFull, 0.0}, Case{0.0f, false, 127, atFull * 0.70710677, atFull * 0.70710677},
          Case{-1.0f, true, 30, 0.4 * 0.70710677, 0.4 * 0.70710677}})
    {
        ChannelRig rig;
        rig.channel.live.pan.store(c.pan);
        rig.channel.bypassChain.store(c.bypass);
        rig.channel.noteOn(60, c.velocity, false, 1.0f);
        const auto audio = rig.render(kBlock * 40);
        const int last = audio.getNumSamples() - 1;
        EXPECT_NEAR(audio.getSample(0, last), c.left, 1.0e-5) << "pan " << c.pan << " bypass " << c.bypass;
        EXPECT_NEAR(audio.getSample(1, last), c.right, 1.0e-5) << "pan " << c.pan << " bypass " << c.bypass;
    }
}

TEST(ChannelRender, GainFactorsMultiply)
{
    ChannelRig rig;
    rig.channel.outputGain.store(0.5f);
    rig.channel.partGain.store(0.5f);
    rig.channel.partLevel.store(2.0f);
    rig.channel.presetGain.store(0.25f);
    rig.channel.noteOn(60, 127, false, 0.5f);
    EXPECT_NEAR(sustainLevel(rig), 0.19799 * 0.125 * 0.5, 1.0e-6);
}

TEST(ChannelRender, MonoOutputTakesTheLeftSide)
{
    ChannelRig rig;
    rig.channel.live.pan.store(-1.0f);
    rig.channel.noteOn(60, 127, false, 1.0f);
    juce::AudioBuffer<float> mono(1, kBlock);
    for (int b = 0; b < 40; ++b)
    {
        mono.clear();
        rig.channel.renderBlock(mono, kBlock, 120.0, nullptr);
    }
    EXPECT_NEAR(mono.getSample(0, kBlock - 1), 0.28, 1.0e-5);
}

TEST(ChannelRender, UnityPitchReadsConsecutiveFramesAndAShortSampleEnds)
{
    // A ramp of 100 frames that does not loop: frame i sounds at sample i
    // (scaled by the envelope), and the voice ends when the read reaches
    // frame 99.
    auto inst = std::make_shared<PresetVoice>();
    addZone(*inst, ZoneSpec{0, 127, 60}, 100, [](int i) { return i / 100.0f; });
    ChannelRig rig(16, inst);
    rig.channel.live.attackMs.store(0.0f);
    rig.channel.live.sustain.store(1.0f);
    rig.channel.live.pan.store(-1.0f);
    rig.channel.bypassChain.store(true);
    rig.channel.noteOn(60, 127, false, 1.0f);
    const auto audio = rig.render(kBlock);
    for (int i : {1, 50, 98})
        EXPECT_NEAR(audio.getSample(0, i), i / 100.0f * 0.70710677f, 1.0e-6) << i;
    EXPECT_EQ(audio.getSample(0, 99), 0.0f);
    EXPECT_EQ(rig.channel.activeVoiceCount(), 0);
}

TEST(ChannelRender, LoopWrapsByItsLengthAndBadLoopPointsStayInsideTheSample)
{
    // Loop points past the end are clamped to the sample: the voice keeps
    // sounding and never reads outside it.
    for (const int64_t loopEnd : {int64_t{3000}, int64_t{1} << 40})
    {
        auto inst = std::make_shared<PresetVoice>();
        addZone(*inst, ZoneSpec{0, 127, 60, true, 500, loopEnd}, 1000, [](int) { return 0.5f; });
        ChannelRig rig(16, inst);
        rig.channel.noteOn(67, 127, false, 1.0f);
        const auto audio = rig.render(kBlock * 40);
        EXPECT_EQ(rig.channel.activeVoiceCount(), 1);
        EXPECT_NEAR(audio.getSample(0, audio.getNumSamples() - 1), 0.19799, 1.0e-5);
    }
    // A loop that is empty once clamped is off: the sample plays once.
    auto inst = std::make_shared<PresetVoice>();
    addZone(*inst, ZoneSpec{0, 127, 60, true, 5000, 6000}, 1000, [](int) { return 0.5f; });
    ChannelRig rig(16, inst);
    rig.channel.noteOn(60, 127, false, 1.0f);
    rig.render(kBlock * 4);
    EXPECT_EQ(rig.channel.activeVoiceCount(), 0);
}

TEST(ChannelRender, FilterRoutingFollowsTheChannel)
{
    // A 5 kHz sine through a 500 Hz resonant low-pass: the solo channel
    // ignores it, the bass channel runs it.
    struct Case
    {
        int index;
        float cutoff;
        bool attenuated;
    };
    for (const Case c : {Case{16, 500.0f, false}, Case{5, 500.0f, false}, Case{2, 500.0f, true},
                         Case{2, 20000.0f, false}, Case{9, 500.0f, true}})
    {
        ChannelRig rig(c.index, sineInstrument(5000.0, ZoneSpec{0, 127, 60}));
        rig.channel.live.filterCutoffHz.store(c.cutoff);
        rig.channel.live.filterReson.store(0.9f);
        rig.channel.noteOn(60, 127, false, 1.0f);
        const auto audio = rig.render(kBlock * 40);
        const double level = rmsLevel(audio.getReadPointer(0) + kBlock * 30, kBlock * 10);
        const double open = 0.5 * 0.8 * 0.7 * 0.70710677 / std::sqrt(2.0);
        if (c.attenuated)
            EXPECT_LT(toDb(level / open), -30.0) << "channel " << c.index;
        else
            EXPECT_NEAR(toDb(level / open), 0.0, 0.1) << "channel " << c.index;
    }
}

TEST(ChannelRender, TransparentResonantFilterIsSkipped)
{
    // At 18 kHz and up, flat and unmodulated, the low-pass does not run (its
    // state stays at rest); just below it runs.
    for (const float cutoff : {20000.0f, 17999.0f})
    {
        ChannelRig rig(2, sineInstrument(440.0, ZoneSpec{0, 127, 69}));
        rig.channel.live.filterCutoffHz.store(cutoff);
        rig.channel.noteOn(69, 100, false, 1.0f);
        rig.render(kBlock);
        EXPECT_EQ(rig.channel.voices[0].svfState[0][1] != 0.0f, cutoff < 18000.0f) << cutoff;
    }
}

TEST(ChannelRender, NormalisedPairSilencesWhenItCrosses)
{
    ChannelRig rig;
    rig.channel.live.highPassHz.store(1000.0f);
    rig.channel.live.lowPassHz.store(1000.0f);
    rig.channel.noteOn(60, 127, false, 1.0f);
    const auto audio = rig.render(kBlock * 4);
    EXPECT_EQ(peakLevel(audio.getReadPointer(0), audio.getNumSamples()), 0.0);
    EXPECT_EQ(rig.channel.activeVoiceCount(), 1);
}

TEST(ChannelRender, AmplitudeOscillatorSwingsTheLevel)
{
    ChannelRig rig;
    rig.channel.live.ampLfoEnabled.store(true);
    rig.channel.live.ampLfoDepth.store(1.0f);
    rig.channel.live.ampLfoRate.store(5.0f);
    rig.channel.noteOn(60, 127, false, 1.0f);
    const auto audio = rig.render(static_cast<int>(kRate));
    const float* tail = audio.getReadPointer(0) + static_cast<int>(kRate) / 2;
    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < static_cast<int>(kRate) / 2; ++i)
    {
        lo = std::min(lo, tail[i]);
        hi = std::max(hi, tail[i]);
    }
    EXPECT_NEAR(lo, 0.0, 1.0e-4);
    EXPECT_NEAR(hi, 0.19799, 1.0e-4);
}

// Numbers a damaged file may carry to a voice: each leaves the output finite
// and no louder than the largest lift, and the note still ends.
TEST(ChannelRender, HostileNumbersLeaveTheVoiceFiniteAndItsNoteEnding)
{
    struct Case
    {
        const char* what;
        float zoneGainDb;
        std::function<void(ChannelParams&)> change;
    };
    const Case cases[] = {
        {"a zone lifted by 1e38 dB", 1.0e38f, {}},
        {"a modulation rate of 1e38 Hz", 0.0f,
         [](ChannelParams& p)
         {
             p.ampLfoEnabled = true;
             p.ampLfoDepth = 1.0f;
             p.ampLfoRate = 1.0e38f;
         }},
        {"a modulation delay of 1e38 ms", 0.0f,
         [](ChannelParams& p)
         {
             p.ampLfoEnabled = true;
             p.ampLfoDelay = 1.0e38f;
         }},
        {"a sustain level of 1e38", 0.0f, [](ChannelParams& p) { p.sustain = 1.0e38f; }},
        {"a release of 1e38 ms", 0.0f, [](ChannelParams& p) { p.releaseMs = 1.0e38f; }},
    };
    constexpr double kLargestLift = 100.0; // 40 dB
    for (const auto& c : cases)
    {
        ChannelRig rig(16, constantInstrument());
        auto instrument = std::make_shared<PresetVoice>(*rig.channel.instrument.load());
        instrument->zones[0].gainDb = c.zoneGainDb;
        install(rig.channel, instrument);
        ChannelParams params;
        if (c.change)
            c.change(params);
        rig.channel.applyParams(params);
        rig.channel.noteOn(60, 127, false, 1.0f);
        const auto held = rig.render(static_cast<int>(kRate));
        rig.channel.noteOff(60, false);
        const auto released = rig.render(static_cast<int>(kRate) * 70);
        int wild = 0;
        for (const auto* audio : {&held, &released})
            for (int i = 0; i < audio->getNumSamples(); ++i)
                if (! (std::abs(audio->getSample(0, i)) <= kLargestLift))
                    ++wild;
        EXPECT_EQ(wild, 0) << c.what;
        EXPECT_EQ(rig.channel.activeVoiceCount(), 0) << c.what;
    }
}

TEST(ChannelRender, NoInstrumentFreezesTheVoices)
{
    ChannelRig rig;
    rig.channel.noteOn(60, 127, false, 1.0f);
    rig.render(kBlock);
    rig.channel.instrumentReady.store(false);
    const auto silent = rig.render(kBlock * 4);
    EXPECT_EQ(peakLevel(silent.getReadPointer(0), silent.getNumSamples()), 0.0);
    EXPECT_EQ(rig.channel.activeVoiceCount(), 1);
}

TEST(ChannelRender, ReplacedInstrumentLivesUntilItsVoiceLetsGo)
{
    ChannelRig rig;
    std::weak_ptr<PresetVoice> first = rig.channel.instrument.load();
    rig.channel.noteOn(60, 127, false, 1.0f);
    install(rig.channel, constantInstrument(0.25f));
    rig.render(kBlock);
    EXPECT_FALSE(first.expired());
    // A new note steals nothing here, but reusing the voice after its end
    // lets the old instrument go; it is freed on the message thread.
    rig.channel.allNotesOff();
    rig.render(kBlock * 2);
    rig.channel.noteOn(60, 127, false, 1.0f);
    EXPECT_FALSE(first.expired());
    rig.channel.collectReleased();
    EXPECT_TRUE(first.expired());
}

// A clear under a held note, a steal, an all-notes-off and a host's choke:
// the sound goes in a straight line to silence over its whole fade, not in
// one sample, and an instrument that is no longer current is let go of once
// the fade is over. All notes off takes 5 ms, the cuts 4.
TEST(ChannelRender, VoicesSilencedAtOnceFadeOutAndLetTheirInstrumentGo)
{
    struct Cut
    {
        const char* what;
        std::function<void(Channel&)> cut;
        float fadeMs;
        bool instrumentGoes;
    };
    const Cut cuts[] = {
        {"clear", [](Channel& ch) { ch.clearPreset(); }, 4.0f, true},
        {"all notes off", [](Channel& ch) { ch.allNotesOff(); }, 5.0f, false},
        {"choke", [](Channel& ch) { ch.chokeNote(60); }, 4.0f, false},
        {"steal",
         [](Channel& ch)
         {
             install(ch, constantInstrument(0.0f));
             for (int k = 0; k < VoicePool::kVoices; ++k)
                 ch.noteOn(30 + k, 127, false, 1.0f);
         },
         4.0f, true},
    };
    for (const auto& [what, cut, fadeMs, instrumentGoes] : cuts)
    {
        const int fade = static_cast<int>(kRate * fadeMs / 1000.0) + 1;
        ChannelRig rig;
        std::weak_ptr<PresetVoice> first = rig.channel.instrument.load();
        rig.channel.live.attackMs.store(0.0f);
        rig.channel.live.sustain.store(1.0f);
        rig.channel.noteOn(60, 127, false, 1.0f);
        const float held = rig.render(kBlock).getSample(0, kBlock - 1);
        ASSERT_GT(held, 0.1f) << what;
        cut(rig.channel);
        const auto after = rig.render(2 * kBlock);
        const float* x = after.getReadPointer(0);
        EXPECT_LT(std::abs(x[0] - held), held / 50.0f) << what << ": no step";
        for (int i = 1; i < fade; ++i)
            EXPECT_LE(x[i], x[i - 1]) << what << " at " << i;
        EXPECT_GT(x[fade - 3], 0.0f) << what << ": sounds to the end of its fade";
        EXPECT_EQ(peakLevel(x + fade, 2 * kBlock - fade), 0.0) << what;
        rig.channel.collectReleased();
        EXPECT_EQ(first.expired(), instrumentGoes) << what;
    }
}

TEST(ChannelRender, SoundingKeysIncludeTheDisplayGuard)
{
    ChannelRig rig;
    rig.channel.noteOn(61, 127, false, 1.0f);
    rig.channel.noteOff(61, false);
    const auto sounding = [&rig] { return (rig.channel.soundingNotes[1].load() >> (61 - 32)) & 1u; };
    rig.render(kBlock);
    EXPECT_EQ(sounding(), 1u);
    // 55 ms is 2425 samples: five blocks still show it, the sixth does not.
    rig.render(kBlock * 4);
    EXPECT_EQ(sounding(), 1u);
    rig.render(kBlock);
    EXPECT_EQ(sounding(), 0u);
}

TEST(ChannelRender, SendsReceiveTheMixAtTheirLevels)
{
    ChannelRig rig;
    rig.channel.live.reverbSend.store(0.5f);
    rig.channel.live.chorusSend.store(0.0001f); // at the threshold: nothing
    rig.channel.noteOn(60, 127, false, 1.0f);
    SectionSendFx sends;
    sends.prepare(kRate, kBlock);
    juce::AudioBuffer<float> out(2, kBlock);
    for (int b = 0; b < 40; ++b)
    {
        out.clear();
        sends.clearSends(kBlock);
        rig.channel.renderBlock(out, kBlock, 120.0, &sends);
    }
    EXPECT_NEAR(out.getSample(0, kBlock - 1), 0.19799, 1.0e-5);
    EXPECT_NEAR(sends.reverbSendBuffer.getSample(1, kBlock - 1), 0.19799 * 0.5, 1.0e-5);
    EXPECT_EQ(peakLevel(sends.chorusSendBuffer.getReadPointer(0), kBlock), 0.0);
    EXPECT_EQ(peakLevel(sends.delaySendBuffer.getReadPointer(0), kBlock), 0.0);
}

TEST(ChannelRender, DrumKitReachesTheMixThroughTheKitBus)
{
    // With the kit's wet level at 0 the kit buffer passes unchanged; the
    // voices of a kit ignore velocity shaping of melodic channels.
    ChannelRig rig(0);
    rig.channel.drumKit.store(true);
    rig.channel.drumKeys[60].gain.store(0.5f);
    rig.channel.noteOn(60, 127, false, 1.0f);
    EXPECT_NEAR(sustainLevel(rig), 0.5 * 0.8 * 0.5 * 0.70710677, 1.0e-5);
}
} // namespace Corvi::test
