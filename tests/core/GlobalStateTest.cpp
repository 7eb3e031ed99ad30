/*
 * Captures the global part of a set into a tree and applies trees back, checking ranges, older
 * keys and the side effects on the engine and channels. The fixture joins the performance objects
 * of its base with a fake channel set and style hooks that only record loads. Most tests apply a
 * tree with a few properties and read the live fields, so they also show that a missing property
 * usually leaves its value alone. The round trip captures, resets through the capture of a fresh
 * set of objects, applies again and compares.
 */
#include "core/state/GlobalState.h"
#include "tests/core/PerformanceFixture.h"
#include "tests/core/SetEngineFake.h"
#include "tests/support/TempRoot.h"

#include <cmath>
#include <functional>

using namespace Corvi;

namespace
{
struct GlobalCase : test::PerformanceFixture
{
    // The tempo checks count from this value: a manual tempo of 127.5 goes with a delta of 7.5.
    GlobalCase() { play.styleBpm = 120.0f; }

    // The hooks capture this, so they read styleLoaded at the time of the call and a test may
    // change it between two applies. Both loaders report success but leave stylePath untouched; a
    // test that needs the path a load would have set must assign it itself.
    GlobalState::Styles makeStyles()
    {
        GlobalState::Styles hooks;
        hooks.loaded = [this] { return styleLoaded; };
        hooks.loadFile = [this](const juce::File& f, juce::String&)
        {
            loads.push_back("file " + f.getFileName());
            return true;
        };
        // Only this key is known to the library, so another reference, such as Rock/Unknown, is
        // not loaded.
        hooks.libraryHas = [](const juce::String& key) { return key == "Pop/8Beat"; };
        hooks.loadByRef = [this](const juce::String& key, juce::String&)
        {
            loads.push_back("ref " + key);
            return true;
        };
        return hooks;
    }

    juce::ValueTree tree(std::initializer_list<std::pair<const char*, juce::var>> props) const
    {
        juce::ValueTree t(GlobalState::kType);
        for (const auto& [name, value] : props)
            t.setProperty(name, value, nullptr);
        return t;
    }

    // Declaration order matters from here on: channels must exist before stylePlayer is built on
    // it, and global comes last because it is given the members above. The stylePlayer here hides
    // the one of the base fixture.
    test::SetEngineFake channels;
    // The set's player, on the channels the set's voices go to, as in the processor.
    StylePlayer stylePlayer{channels};
    juce::String comments;
    juce::String stylePath;
    bool styleLoaded = false;
    std::vector<juce::String> loads;
    GlobalState::Styles styles = makeStyles();
    GlobalState global{{play, remote, engine, channels, channels, sequencer, stylePlayer, comments, stylePath, styles}};
};
} // namespace

TEST_F(GlobalCase, RoundTripRestoresEveryValue)
{
    play.activeSoloSlot = 3;
    stylePath = "/styles/a.pst";
    stylePlayer.overridePreset[2] = 40;
    comments = "Verse twice";
    play.harmonyOn = true;
    play.harmonyType = 2;
    play.harmonyBelow = false;
    play.harmonyLevel = 64;
    play.multiSplitOn = true;
    play.bassSplitPoint = 40;
    play.bassZoneSlot = 2;
    play.bassInversionOn = true;
    play.bassInversionMode = 1;
    play.manualBassOn = true;
    play.globalTranspose = -3;
    play.userBpmDelta = 7.5f;
    play.manualBPM = 127.5f;
    play.styleEnergy200 = 150;
    play.tempoSpeedMult = 1.25f;
    sequencer.transitionQuant = 2;
    sequencer.fillLength = 1;
    play.soloEnableMask = 0x05;
    play.pianoMode = true;
    play.dawStartFollow = true;
    play.bypassInstrumentChain = true;
    stylePlayer.elementMute = 0x12;
    // Channel 18 is written as scale_2_11, because the key counts channels from 16. The -50 on
    // channel 16 becomes scale_0_4 in the same way.
    channels.ch[18].scale[11] = 0.5f;
    channels.ch[16].scale[4] = -50.0f;

    const auto saved = global.capture();
    // The positions are checked as well as the names: the comparison of saved bytes depends on
    // property order, so a property inserted in the middle would move the later ones.
    EXPECT_EQ(saved.getPropertyName(0).toString(), "activeSoloSlot");
    EXPECT_EQ(saved.getPropertyName(1).toString(), "currentStylePath");
    EXPECT_EQ(saved.getPropertyName(2).toString(), "subFlag0");
    EXPECT_EQ(saved.getPropertyName(10).toString(), "comments");
    EXPECT_EQ(saved.getPropertyName(17).toString(), "bassZoneSlot");
    EXPECT_EQ(saved.getPropertyName(21).toString(), "globalTranspose");
    EXPECT_EQ(saved.getPropertyName(32).toString(), "mute0");
    EXPECT_EQ(saved.getPropertyName(saved.getNumProperties() - 1).toString(), "scale_2_11");
    EXPECT_TRUE(saved["scale_2_11"].isDouble());
    EXPECT_EQ(static_cast<double>(saved["scale_2_11"]), 0.5);
    EXPECT_FALSE(saved.hasProperty("scale_2_10")); // zero offsets are not written
    EXPECT_TRUE(saved["userBpmDelta"].isDouble());
    EXPECT_TRUE(saved["mute1"].isBool());

    // Everything back to the defaults of a new processor, then the set again.
    struct Fresh : test::PerformanceFixture
    {
        // TestBody is pure virtual in the test base class, so an override is needed before the
        // fixture can be created as a plain object.
        void TestBody() override {}
    } fresh;
    const juce::ValueTree defaults = [&]
    {
        test::SetEngineFake other;
        juce::String c, s;
        GlobalState g{
            {fresh.play, fresh.remote, fresh.engine, other, other, fresh.sequencer, fresh.stylePlayer, c, s, styles}};
        return g.capture();
    }();
    // With a style marked as loaded, only a changed path could start a load, and the saved path
    // names no file or library entry here.
    styleLoaded = true;
    global.apply(defaults);
    // Proves that the defaults really replaced the values; otherwise the comparison after the
    // second apply would pass without restoring anything.
    EXPECT_FALSE(global.capture().isEquivalentTo(saved));
    global.apply(saved);
    EXPECT_EQ(loads, std::vector<juce::String>{}) << "the style path did not resolve here";
    stylePath = "/styles/a.pst"; // what a load would have set
    EXPECT_TRUE(global.capture().isEquivalentTo(saved));
    // The bypass flag reaches the channels too, checked at the first and the last of them.
    EXPECT_TRUE(channels.ch[0].bypass && channels.ch[23].bypass);
}

TEST_F(GlobalCase, DamagedAndOlderValues)
{
    struct Case
    {
        const char* name;
        juce::var value;
        std::function<int()> read;
        int expected;
    };
    // The lambdas read the live atomics after the apply, so one table can cover fields of
    // different types.
    auto zone = [this] { return play.bassZoneSlot.load(); };
    auto transpose = [this] { return play.globalTranspose.load(); };
    auto energy = [this] { return play.styleEnergy200.load(); };
    auto level = [this] { return play.harmonyLevel.load(); };
    // Numbers out of range go to the nearest limit, for example transpose -20 to -11 and harmony
    // level 300 to 100. Text that is not a finite number keeps the present value, as "inf" leaves
    // the level at 82. The older styleEnergy key is doubled: 30 becomes 60, and 140 would be 280
    // and ends at 200.
    const Case cases[] = {
        {"bassZoneSlot", 7, zone, 4},
        {"bassZoneSlot", 9, zone, 4},
        {"bassZoneSlot", -3, zone, 0},
        {"bassZoneSlot", "nan", zone, 4},
        {"globalTranspose", -20, transpose, -11},
        {"globalTranspose", 14, transpose, 11},
        {"styleEnergy", 30, energy, 60},
        {"styleEnergy", 140, energy, 200},
        {"styleEnergy200", 250, energy, 200},
        {"harmonyLevel", 300, level, 100},
        {"harmonyLevel", "inf", level, 82},
        {"activeSoloSlot", 12, [this] { return play.activeSoloSlot.load(); }, 7},
        {"bassInversionMode", 5, [this] { return play.bassInversionMode.load(); }, 1},
        {"harmonyType", -1, [this] { return play.harmonyType.load(); }, 0},
        {"bassSplitPoint", 200, [this] { return play.bassSplitPoint.load(); }, 127},
        {"soloEnableMask", 0x1FF, [this] { return int(play.soloEnableMask.load()); }, 0xFF},
    };
    for (const auto& c : cases)
    {
        // Known start values for each pass keep one case from leaking into the next and make a
        // kept value visible.
        play.bassZoneSlot = 4;
        play.globalTranspose = 0;
        play.styleEnergy200 = 100;
        play.harmonyLevel = 82;
        global.apply(tree({{c.name, c.value}}));
        EXPECT_EQ(c.read(), c.expected) << c.name << " = " << c.value.toString();
    }
}

TEST_F(GlobalCase, EnergyReachesTheStyleChannels)
{
    global.apply(tree({{"styleEnergy", 30}}));
    const auto bias = engine.notes("bias");
    ASSERT_EQ(bias.size(), 16u);
    // 30 on the old scale is 60 percent, and 60/100 - 1 gives a bias of -0.4 on each style
    // channel.
    EXPECT_NEAR(bias[15].value, -0.4f, 1e-6);
    // When both keys are present the newer one wins, so the result is 180 and not 60.
    global.apply(tree({{"styleEnergy", 30}, {"styleEnergy200", 180}}));
    EXPECT_EQ(play.styleEnergy200.load(), 180);
    EXPECT_EQ(engine.notes("transpose").size(), 2u);
}

TEST_F(GlobalCase, Tempo)
{
    global.apply(tree({{"userBpmDelta", 500.0}}));
    // The delta is limited to 270 by itself; 120 + 270 would be 390, so the resulting tempo is
    // limited again to 300.
    EXPECT_FLOAT_EQ(play.userBpmDelta, 270.0f);
    EXPECT_FLOAT_EQ(play.manualBPM, 300.0f);
    global.apply(tree({{"manualBPM", 10.0}}));
    EXPECT_FLOAT_EQ(play.manualBPM, 30.0f);
    // A manual tempo alone sets the delta: 10 is raised to 30, and 30 - 120 is -90.
    EXPECT_FLOAT_EQ(play.userBpmDelta, -90.0f);
    global.apply(tree({{"userBpmDelta", -4.0}, {"manualBPM", 200.0}}));
    // With both given the delta decides, 120 - 4, and the stored 200 is ignored.
    EXPECT_FLOAT_EQ(play.manualBPM, 116.0f);
    global.apply(tree({{"userBpmDelta", "nan"}}));
    EXPECT_FLOAT_EQ(play.userBpmDelta, -4.0f);

    // A speed factor that is zero, negative or not finite ends at 1, since the tempo is scaled by
    // it.
    for (const juce::var& speed : {juce::var(0.0), juce::var(-2.0), juce::var("inf")})
    {
        global.apply(tree({{"tempoSpeedMult", speed}}));
        EXPECT_FLOAT_EQ(play.tempoSpeedMult, 1.0f) << speed.toString();
    }
    global.apply(tree({{"tempoSpeedMult", 0.5}}));
    EXPECT_FLOAT_EQ(play.tempoSpeedMult, 0.5f);
}

TEST_F(GlobalCase, EmptyChildResetsScalesAndReferenceVoicesOnly)
{
    play.harmonyLevel = 50;
    play.manualBPM = 99.0f;
    stylePlayer.overridePreset[1] = 30;
    stylePlayer.slotOverridden[1] = true;
    stylePlayer.stylePreset[1] = 12;
    // Slot 0 has no style voice, so the reset selects nothing there; slot 1 returns to its voice
    // 12, the only selection in the log.
    stylePlayer.stylePreset[0] = -1;
    channels.ch[20].scale[3] = 25.0f;
    global.apply(tree({}));

    EXPECT_EQ(play.harmonyLevel.load(), 50);
    EXPECT_FLOAT_EQ(play.manualBPM, 99.0f);
    EXPECT_EQ(channels.ch[20].scale[3], 0.0f);
    EXPECT_EQ(stylePlayer.overridePreset[1].load(), -1);
    EXPECT_FALSE(stylePlayer.slotOverridden[1]);
    EXPECT_EQ(channels.log, std::vector<std::string>{"select 1 12"});
}

TEST_F(GlobalCase, ReferenceVoiceReplacesTheStyleVoice)
{
    // The channel starts as a drum channel to show that taking a reference voice also clears that
    // mark.
    channels.ch[5].drum = true;
    global.apply(tree({{"subFlag5", 41}}));
    EXPECT_EQ(stylePlayer.overridePreset[5].load(), 41);
    EXPECT_TRUE(stylePlayer.slotOverridden[5]);
    EXPECT_FALSE(channels.ch[5].drum);
    EXPECT_EQ(channels.ch[5].preset, 41);
}

TEST_F(GlobalCase, MutesReleaseOnlyNewlyMutedElements)
{
    stylePlayer.elementMute = 0x01;
    // Element 0 is muted already and gets no second release; only element 3 is new, so the mask
    // goes from 0x01 to 0x09 with one all-notes-off.
    global.apply(tree({{"mute0", true}, {"mute3", true}}));
    EXPECT_EQ(stylePlayer.elementMute.load(), 0x09);
    const auto released = engine.notes("allOff");
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].channel, 3);

    engine.take();
    // mute0 is missing from this tree and stays set, so only bit 3 is cleared.
    global.apply(tree({{"mute3", false}}));
    EXPECT_EQ(stylePlayer.elementMute.load(), 0x01);
    global.apply(tree({{"mute0", true}}));
    EXPECT_TRUE(engine.notes("allOff").empty());
}

TEST_F(GlobalCase, StyleIsLoadedOnlyWhenItChanged)
{
    test::TempRoot root;
    const juce::File file = root.file("styles/b.pst");
    ASSERT_TRUE(file.create().wasOk());

    styleLoaded = true;
    stylePath = file.getFullPathName();
    // Neither the path already in use nor an empty path starts a load.
    global.apply(tree({{"currentStylePath", file.getFullPathName()}}));
    global.apply(tree({{"currentStylePath", ""}}));
    EXPECT_TRUE(loads.empty());

    global.apply(tree({{"currentStylePath", root.file("styles/missing.pst").getFullPathName()}}));
    global.apply(tree({{"currentStylePath", "Rock/Unknown"}}));
    EXPECT_TRUE(loads.empty());

    global.apply(tree({{"currentStylePath", "Pop/8Beat"}}));
    // The hooks never changed stylePath, so the next path equals the current one; it is loaded all
    // the same because no style is loaded.
    styleLoaded = false;
    global.apply(tree({{"currentStylePath", file.getFullPathName()}}));
    EXPECT_EQ(loads, (std::vector<juce::String>{"ref Pop/8Beat", "file b.pst"}));
}

TEST_F(GlobalCase, InvalidTreeChangesNothing)
{
    play.harmonyLevel = 10;
    channels.ch[16].scale[0] = 3.0f;
    // An invalid tree differs from the empty but valid one above: it does not even reset the scale
    // offsets.
    global.apply({});
    EXPECT_EQ(play.harmonyLevel.load(), 10);
    EXPECT_EQ(channels.ch[16].scale[0], 3.0f);
    EXPECT_TRUE(engine.calls.empty());
}
