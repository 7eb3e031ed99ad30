/*
 * Drives the mixer's saved state through apply and capture and checks what reaches the objects it
 * is bound to. Values arrive in two ways: base levels, ducker, finisher and performance gains are
 * read as plain fields, while faders, buses and the master level go out as engine calls, which the
 * fixture records and notes() returns by name. The round trip therefore copies the recorded calls
 * into the channel fake before it captures again.
 */
#include "core/state/MixerState.h"
#include "engine/effects/Finisher.h"
#include "tests/core/PerformanceFixture.h"
#include "tests/core/SetEngineFake.h"

#include <cmath>

using namespace Corvi;

namespace
{
struct MixerCase : test::PerformanceFixture
{
    juce::ValueTree tree(std::initializer_list<std::pair<const char*, juce::var>> props) const
    {
        juce::ValueTree t(MixerState::kType);
        for (const auto& [name, value] : props)
            t.setProperty(name, value, nullptr);
        return t;
    }
    // Needs at least one recorded master call, since back() on an empty list is undefined; call it
    // only after an apply that sends one.
    float lastMaster() const { return engine.notes("master").back().value; }

    // The channels and the finisher stand before the mixer because members are built in this order
    // and the mixer is handed both.
    test::SetEngineFake channels;
    Finisher finisher;
    MixerState mixer{play, engine, channels, finisher, remote};
};
} // namespace

TEST_F(MixerCase, CaptureWritesTheTableInOrder)
{
    const auto saved = mixer.capture();
    const char* expectedStart[] = {"styleGain0", "styleGain1"};
    EXPECT_EQ(saved.getPropertyName(0).toString(), expectedStart[0]);
    EXPECT_EQ(saved.getPropertyName(8).toString(), "soloGain0");
    EXPECT_EQ(saved.getPropertyName(16).toString(), "styleBaseDb0");
    EXPECT_EQ(saved.getPropertyName(24).toString(), "styleBusGain");
    EXPECT_EQ(saved.getPropertyName(29).toString(), "duckOn");
    EXPECT_EQ(saved.getPropertyName(30).toString(), "duck0On");
    EXPECT_EQ(saved.getPropertyName(38).toString(), "duck1On");
    EXPECT_EQ(saved.getPropertyName(45).toString(), "duck1Rel");
    EXPECT_EQ(saved.getPropertyName(46).toString(), "finEnabled");
    EXPECT_EQ(saved.getPropertyName(saved.getNumProperties() - 1).toString(), "finS6");
    // Sets depend on these names, so the count guards against a lost or added property. Indices 0
    // to 47 end just after finEnabled's neighbour, 12 more follow, and the last seven are finS0 to
    // finS6, which makes 67.
    EXPECT_EQ(saved.getNumProperties(), 48 + 12 + 7);
    EXPECT_TRUE(saved["styleGain0"].isDouble());
    EXPECT_TRUE(saved["finS0"].isBool());
}

TEST_F(MixerCase, RoundTrip)
{
    channels.ch[3].fader = 0.5f;
    channels.ch[19].fader = 1.5f;
    channels.ch[6].baseDb = -12.0f;
    channels.styleBus = 0.8f;
    channels.soloBus = 1.2f;
    play.styleBaseUnityDb = 6.0f;
    play.masterGain = 1.8f;
    play.masterBoostDb = 3.0f;
    channels.duck.enabled = true;
    channels.duck.bands[1].depthDb = 9.0f;
    finisher.enabled = false;
    finisher.stageValues[3] = 200.0f;
    finisher.stageOn[2] = true;
    const auto saved = mixer.capture();

    // The fake's fader store stands in for the engine: the set's values come back through the setters.
    mixer.apply(tree({}));
    // The empty set has to undo the ducker and the style unity first, or the second apply would
    // prove nothing about them.
    EXPECT_FALSE(channels.duck.enabled);
    EXPECT_FLOAT_EQ(play.styleBaseUnityDb, 0.0f);
    mixer.apply(saved);
    for (const auto& call : engine.notes("fader"))
        channels.ch[size_t(call.channel)].fader = call.value;
    channels.styleBus = engine.notes("styleBus").back().value;
    channels.soloBus = engine.notes("soloBus").back().value;
    EXPECT_TRUE(mixer.capture().isEquivalentTo(saved));
    // The boost of 3 dB is a factor of 10^(3/20) = 1.413, so a fader at 1.8 sends about 2.54.
    EXPECT_NEAR(lastMaster(), 1.8 * std::pow(10.0, 0.15), 1e-4);
    EXPECT_NEAR(channels.styleBaseUnity, std::pow(10.0, 0.3), 1e-5);
}

TEST_F(MixerCase, ClampsAndFallbacks)
{
    mixer.apply(tree({{"styleGain3", -2.0},
                      {"styleBaseDb5", -55.0},
                      {"styleBaseDb6", 60.0},
                      {"styleBaseUnityDb", 30.0},
                      {"duck1Freq", 30000.0},
                      {"duck0Q", 0.1},
                      {"duck0Thresh", 5.0},
                      {"finP9", 0.0},
                      {"finP3", 20.0},
                      {"finAmount", 120.0},
                      {"soloGain2", "nan"}}));
    // The one call is styleGain3, raised from -2 to 0. The "nan" for soloGain2 must send nothing
    // at all, not even a default.
    EXPECT_EQ(engine.notes("fader").size(), 1u);
    EXPECT_EQ(engine.notes("fader")[0].channel, 3);
    EXPECT_EQ(engine.notes("fader")[0].value, 0.0f);
    EXPECT_FLOAT_EQ(channels.ch[5].baseDb, -40.0f);
    EXPECT_FLOAT_EQ(channels.ch[6].baseDb, 40.0f);
    EXPECT_FLOAT_EQ(play.styleBaseUnityDb, 24.0f);
    // 30 dB is cut to 24 dB before it becomes a factor: 10^(24/20) is about 15.85.
    EXPECT_NEAR(channels.styleBaseUnity, std::pow(10.0, 1.2), 1e-4);
    EXPECT_FLOAT_EQ(channels.duck.bands[1].freqHz, 16000.0f);
    EXPECT_FLOAT_EQ(channels.duck.bands[0].q, 0.3f);
    EXPECT_FLOAT_EQ(channels.duck.bands[0].thresholdDb, 0.0f);
    // The upper end of this stage's range is -0.1, so 0 is already too high.
    EXPECT_FLOAT_EQ(finisher.stageValues[9], -0.1f);
    EXPECT_FLOAT_EQ(finisher.stageValues[3], 60.0f);
    EXPECT_FLOAT_EQ(finisher.amount, 100.0f);
    // New band values count only once the filter coefficients are worked out again, which this
    // flag asks for.
    EXPECT_TRUE(channels.duck.coefficientsDirty);
}

TEST_F(MixerCase, EmptyStateResetsDuckerAndStyleUnityOnly)
{
    channels.duck.enabled = true;
    channels.duck.bands[0].freqHz = 900.0f;
    channels.duck.bands[1].enabled = false;
    play.styleBaseUnityDb = 5.0f;
    play.masterGain = 0.7f;
    finisher.amount = 30.0f;
    mixer.apply(tree({}));
    EXPECT_FALSE(channels.duck.enabled);
    // A ducker missing from the set returns to its defaults, band by band, so that one set's
    // ducking does not carry over into the next. Master gain, finisher and faders keep what they
    // had, and no engine call is made for them.
    EXPECT_FLOAT_EQ(channels.duck.bands[0].freqHz, 450.0f);
    EXPECT_FLOAT_EQ(channels.duck.bands[0].q, 1.2f);
    EXPECT_FLOAT_EQ(channels.duck.bands[1].freqHz, 2600.0f);
    EXPECT_FLOAT_EQ(channels.duck.bands[1].q, 1.4f);
    EXPECT_FLOAT_EQ(channels.duck.bands[1].releaseMs, 140.0f);
    EXPECT_TRUE(channels.duck.bands[1].enabled);
    EXPECT_FLOAT_EQ(play.styleBaseUnityDb, 0.0f);
    EXPECT_FLOAT_EQ(play.masterGain, 0.7f);
    EXPECT_FLOAT_EQ(finisher.amount, 30.0f);
    EXPECT_TRUE(engine.notes("fader").empty());
    EXPECT_TRUE(engine.notes("master").empty());
}

TEST_F(MixerCase, MasterGainFollowsFaderAndBoost)
{
    mixer.apply(tree({{"masterGain", 0.5}, {"masterBoostDb", 6.0}}));
    EXPECT_NEAR(lastMaster(), 0.5 * std::pow(10.0, 0.3), 1e-4);
    mixer.apply(tree({{"masterBoostDb", -150.0}}));
    // The fader is still at 0.5 from the first set, and 0.5 * 10^(-7.5) would be about 1.6e-8; the
    // test wants an exact zero, so a boost this low has to count as silence.
    EXPECT_EQ(lastMaster(), 0.0f);
    mixer.apply(tree({{"masterGain", 2.0}, {"masterBoostDb", 0.0}}));
    EXPECT_FLOAT_EQ(lastMaster(), 2.0f);
}

TEST_F(MixerCase, OtherTreesAreIgnored)
{
    play.styleBaseUnityDb = 5.0f;
    mixer.apply(juce::ValueTree("GlobalState"));
    mixer.apply({});
    // An empty tree of the mixer's own type would have set this to 0; a foreign or invalid one
    // must not be taken for it.
    EXPECT_FLOAT_EQ(play.styleBaseUnityDb, 5.0f);
    EXPECT_TRUE(engine.calls.empty());
}
