/*
 * Tests how the voices stored in a style reach the parts of a player. StyleFixture builds a style
 * in memory, finish() hands out its data, StylePlayer resolves channels and programs from it, and
 * RecordingEngine keeps a text log and the latest values for the checks. applyVoiceSetup acts in
 * two steps: engine calls such as select and clear show up at once, while player.voices takes the
 * new setup at the next dispatchBlock, so a test that reads it or sends a program change runs a
 * block first. Channels and elements are numbered differently: channel 9 lands on element 0, and
 * 10 to 14 land on 2 to 6.
 */
#include "style/StylePlayer.h"

#include "tests/style/RecordingEngine.h"
#include "tests/style/StyleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Corvi
{
namespace
{
using namespace Corvi::test;

TEST(BankProgramMap, VoiceNamesMegaVoiceAndBassRole)
{
    // -1 means that the name suggests no program; an unknown name, an empty one and null all give
    // it.
    const std::pair<const char*, int> names[] = {
        {"SlapBass", 36},  {"FretlessBs", 35}, {"PickBass", 34}, {"SynBass", 38},  {"AcouBass", 32},
        {"Bass", 33},      {"Brass", 61},      {"SynBrass", 62}, {"Nylon Gt", 24}, {"Echoes", 52},
        {"HarpsiChd", 46}, {"Bsn", 33},        {"Qwerty", -1},   {"", -1}};
    for (auto [name, program] : names)
        EXPECT_EQ(BankProgramMap::voiceNameToGmFamilyBase(name), program) << name;
    EXPECT_EQ(BankProgramMap::voiceNameToGmFamilyBase(nullptr), -1);

    BankProgramMap map;
    EXPECT_EQ(map.resolve(8, 0, 3, nullptr), 27);
    EXPECT_EQ(map.resolve(8, 5, 20, "Pad"), 32) << "fallback by program";
    EXPECT_EQ(map.resolve(8, 5, 40, "Strings"), 48) << "then the name";
    // Programs out of range are treated differently at the two ends: 140 comes out as 12, which is
    // 140 - 128, while -4 becomes 0 instead of wrapping to 124.
    EXPECT_EQ(map.resolve(0, 0, 140, nullptr), 12);
    EXPECT_EQ(map.resolve(0, 0, -4, nullptr), 0);

    // On a bass part 48 becomes 32 and 85 becomes 38, but 33 is kept even under the name Piano. A
    // name that tells which bass it is decides the result: program 0 gives 36 with SlapBass and 33
    // with no name.
    EXPECT_EQ(BankProgramMap::correctFlagForBassRole(48, "Strings"), 32);
    EXPECT_EQ(BankProgramMap::correctFlagForBassRole(85, "Lead"), 38);
    EXPECT_EQ(BankProgramMap::correctFlagForBassRole(33, "Piano"), 33);
    EXPECT_EQ(BankProgramMap::correctFlagForBassRole(0, nullptr), 33);
    EXPECT_EQ(BankProgramMap::correctFlagForBassRole(0, "SlapBass"), 36);
}

TEST(VoiceSetup, DestinationsFollowTheSectionsInOrder)
{
    StyleFixture f(480);
    f.section(kMainA, 1920).section(kFillAA, 1920);
    CasmEntry lead = StyleFixture::transposing(11, 14);
    std::strcpy(lead.voiceName, "Brass");
    // Source channel 11 gets a rule in each section, to destination 11 in one and 14 in the other,
    // so a single source feeds two elements.
    f.rule(kMainA, StyleFixture::transposing(11, 11)).rule(kFillAA, lead);
    const StyleData& style = f.finish();
    int elements[StylePlayer::kElements];
    ASSERT_EQ(StylePlayer::collectDestChannels(style, 11, elements), 2);
    EXPECT_EQ(elements[0], 3);
    EXPECT_EQ(elements[1], 6);
    // Where a source has several destinations, the single answer is the first one collected.
    EXPECT_EQ(StylePlayer::resolveDestChannel(style, 11), 3);
    EXPECT_EQ(StylePlayer::resolveDestChannel(style, 12), 4) << "without a rule, the channel's own element";
    EXPECT_STREQ(StylePlayer::casmVoiceNameFor(style, 11, 6), "Brass");
    EXPECT_STREQ(StylePlayer::casmVoiceNameFor(style, 11, 3), "Brass") << "the first named rule of any section";
    EXPECT_EQ(StylePlayer::casmVoiceNameFor(style, 12, -1), nullptr);
}

// Gives each test its own engine and player. The engine is declared before the player because the
// player is built on it and keeps calling it, so it must be constructed first and destroyed last.
class VoiceSetupTest : public ::testing::Test
{
protected:
    // Drums on a kit, a bass, a chord part and a pad; lead 2 is silent.
    StyleFixture makeStyle(const juce::String& path)
    {
        StyleFixture f(480);
        f.data().sourcePath = path;
        // The values are bank MSB, bank LSB, program and volume; an entry with three values leaves
        // the volume unset.
        f.data().voiceSetup[9] = StyleVoiceSetup{127, 0, 16, 110};
        f.data().voiceSetup[10] = StyleVoiceSetup{0, 0, 48, 127};
        f.data().voiceSetup[11] = StyleVoiceSetup{8, 0, 3};
        // 300 is above the volume limit, so that the cap at 254 can be seen.
        f.data().voiceSetup[13] = StyleVoiceSetup{0, 0, 89, 300};
        f.data().chordalDestinations[13] = true;
        f.section(kMainA, 1920).note(kMainA, 0, 9, 36, 100, 10).note(kMainA, 0, 13, 60, 90, 10);
        // A program change inside the section, on the channel that was set up with bank 8. The
        // bank stays in force, so program 5 has to resolve to 30 and not to a plain 5.
        f.event(kMainA, 500, 0xC0, 11, 5, 0);
        CasmEntry bass = StyleFixture::transposing(10, 10);
        // Neither program 48 nor this name points to a bass, so a result of 32 can only come from
        // the part's role.
        std::strcpy(bass.voiceName, "Strings");
        f.rule(kMainA, StyleFixture::fixed(9, 9)).rule(kMainA, bass).rule(kMainA, StyleFixture::transposing(11, 11));
        f.rule(kMainA, StyleFixture::transposing(13, 13));
        f.data().buildVoiceManifest();
        return f;
    }

    RecordingEngine engine;
    StylePlayer player{engine};
};

TEST_F(VoiceSetupTest, GivesEachElementItsVoiceKitAndLevel)
{
    StyleFixture f = makeStyle("/styles/one.sty");
    int fullKitTries = 0;
    // Refuses each full kit it is asked for; the kit must then still arrive through preloadKit and
    // publishKit, as the log checks below require.
    player.fullKitLoader = [&](int, int, int, int, bool)
    {
        ++fullKitTries;
        return false;
    };
    player.applyVoiceSetup(f.finish());

    EXPECT_TRUE(engine.drum[0]);
    EXPECT_TRUE(engine.logged("publishKit 0 16"));
    EXPECT_TRUE(engine.logged("preloadKit 0 16"));
    EXPECT_GE(fullKitTries, 2) << "tried at preload and at setup";
    EXPECT_FLOAT_EQ(engine.volume[0], 110 / 127.0f);
    EXPECT_TRUE(engine.logged("select 2 32")) << "program 48 named Strings on the bass becomes an acoustic bass";
    EXPECT_TRUE(engine.logged("select 3 27")) << "MegaVoice bank 8";
    EXPECT_TRUE(engine.logged("preload 3 30")) << "the voice the part switches to (bank 8, program 5) is preloaded";
    EXPECT_FLOAT_EQ(engine.volume[5], 254 / 127.0f) << "volume capped at 254";
    EXPECT_FLOAT_EQ(engine.controllerGain[5], 254 / 127.0f);
    EXPECT_TRUE(engine.forcePoly[5]);
    EXPECT_FALSE(engine.forcePoly[3]);
    // stylePreset holds the resolved program, 32 and not the stored 48. An element that plays a
    // kit has no program and reads -1.
    EXPECT_EQ(player.stylePreset[2].load(), 32);
    EXPECT_EQ(player.stylePreset[0].load(), -1);
    EXPECT_TRUE(engine.logged("clear 7")) << "an element the style does not use loses its instrument";
    EXPECT_FALSE(engine.logged("clear 2"));
    EXPECT_FLOAT_EQ(engine.levelFactor, 1.0f);
    // 0.24 * 80 is 19.2 dB, a gain of about 9.12.
    EXPECT_NEAR(engine.boostGain, std::pow(10.0f, 0.24f * 80.0f / 20.0f), 1e-4);
}

TEST_F(VoiceSetupTest, PercussionKitsShadowedSourcesAndIgnoredSlots)
{
    StyleFixture f(480);
    f.data().voiceSetup[9] = StyleVoiceSetup{126, 0, 5};
    // Channel 2 is routed to channel 12, which has a voice of its own. Both compete for element 4,
    // with programs 10 and 20.
    f.data().voiceSetup[2] = StyleVoiceSetup{0, 0, 10};
    f.data().voiceSetup[12] = StyleVoiceSetup{0, 0, 20, 64};
    f.data().voiceSetup[11] = StyleVoiceSetup{0, 0, 30};
    f.section(kMainA, 1920);
    f.rule(kMainA, StyleFixture::fixed(9, 9)).rule(kMainA, StyleFixture::transposing(2, 12));
    f.data().buildVoiceManifest();
    player.ignoreProgramChanges[3] = true;
    // Answers for bank 126 with program 5 only; -1 means that the map has no kit for the voice.
    player.kitNumberMap = [](int msb, int, int program) { return msb == 126 && program == 5 ? 36 : -1; };
    const StyleData& style = f.finish();
    player.applyVoiceSetup(style);

    EXPECT_TRUE(engine.logged("preloadKit 0 36")) << "the kit number map picks the percussion kit to preload";
    EXPECT_TRUE(engine.logged("publishKit 0 0")) << "bank 126 on the drum element sets up kit 0";
    EXPECT_TRUE(engine.logged("select 4 20"));
    EXPECT_FALSE(engine.logged("select 4 10")) << "a source below 8 gives way to a voiced source above";
    EXPECT_FALSE(engine.logged("select 3 30"));
    EXPECT_FALSE(engine.logged("clear 3")) << "a slot that ignores program changes keeps its sound";

    player.refreshLevels(style);
    EXPECT_FLOAT_EQ(engine.volume[4], 64 / 127.0f);
    // Slot 3 gets its level although it ignores the style's program changes: 100 / 127 is about
    // 0.79.
    EXPECT_FLOAT_EQ(engine.volume[3], 100 / 127.0f) << "an unset volume counts as 100";
}

TEST_F(VoiceSetupTest, SlotOverridesBelongToOneStyle)
{
    StyleFixture first = makeStyle("/styles/one.sty");
    player.applyVoiceSetup(first.finish());
    player.overridePreset[3] = 11;
    // Applying the style again must not undo the override: setup sees the preset written above and
    // marks the slot as overridden.
    player.applyVoiceSetup(first.finish());
    EXPECT_TRUE(player.slotOverridden[3].load());
    EXPECT_EQ(engine.instrument[3], 11) << "the same style keeps the player's choice";

    // The content is the same and only the path differs, which is enough to count as another
    // style. The override is dropped and element 3 returns to 27, its voice from bank 8, program
    // 3.
    StyleFixture second = makeStyle("/styles/two.sty");
    player.applyVoiceSetup(second.finish());
    EXPECT_EQ(player.overridePreset[3].load(), -1);
    EXPECT_FALSE(player.slotOverridden[3].load());
    EXPECT_EQ(engine.instrument[3], 27);
}

// An override that ends gives the part back what the style's setup gave it:
// its kit, its voice, or nothing; a part that ignores the style's program
// changes keeps what it plays.
TEST_F(VoiceSetupTest, AnEndedOverrideGivesThePartTheStylesOwnVoice)
{
    StyleFixture f = makeStyle("/styles/one.sty");
    player.ignoreProgramChanges[6] = true;
    player.applyVoiceSetup(f.finish());
    struct Case
    {
        int element;
        bool drum;
        int instrument;
        const char* last;
    };
    // Element 6 is not used by the style, but it ignores program changes, so ending its override
    // logs nothing new: the last entry is still the select made by the override itself. Element 7
    // is just as unused and gets cleared.
    const Case cases[] = {{0, true, 5, "publishKit 0 16"},
                          {2, false, 32, "select 2 32"},
                          {7, false, -1, "clear 7"},
                          {6, false, 5, "select 6 5"}};
    for (const auto& c : cases)
    {
        player.overridePart(c.element, 5);
        EXPECT_TRUE(player.slotOverridden[c.element].load());
        // An override turns even the drum element into a melodic one, so ending it has to bring
        // back the flag as well as the kit.
        EXPECT_FALSE(engine.drum[c.element]);
        // No style is passed here, so what is restored comes from what the player kept at the last
        // setup.
        player.endOverride(c.element);
        EXPECT_FALSE(player.slotOverridden[c.element].load()) << c.element;
        EXPECT_EQ(player.overridePreset[c.element].load(), -1) << c.element;
        EXPECT_EQ(engine.drum[c.element], c.drum) << c.element;
        EXPECT_EQ(engine.instrument[c.element], c.instrument) << c.element;
        EXPECT_EQ(engine.log.back(), c.last) << c.element;
    }
}

TEST_F(VoiceSetupTest, AudioThreadTakesTheNewMemoriesAtABlock)
{
    StyleFixture f = makeStyle("/styles/one.sty");
    const StyleData& style = f.finish();
    player.applyVoiceSetup(style);
    EXPECT_EQ(player.voices.setupProgram[3], -1) << "nothing changes under the audio thread";
    // Any value other than 0 would do; it lets a reset in the next block show.
    player.trackedCount = 1;
    player.dispatchBlock({}, Chord{0, 0}, 0, 240, true);
    // This memory holds the stored program 3, while resolveStyleSlotFlags below gives the resolved
    // 27 for the same element.
    EXPECT_EQ(player.voices.setupProgram[3], 3);
    EXPECT_TRUE(player.voices.isDrum[0]);
    EXPECT_EQ(player.voices.megaVoiceLow[5], 60);
    EXPECT_EQ(player.trackedCount, 1) << "tracked notes are not reset by a voice setup";

    int programs[StylePlayer::kElements];
    StylePlayer::resolveStyleSlotFlags(style, player.bankMap, programs);
    EXPECT_EQ(programs[0], -1);
    EXPECT_EQ(programs[2], 32);
    EXPECT_EQ(programs[3], 27);
    EXPECT_EQ(programs[5], 89);
}
} // namespace
} // namespace Corvi

#include "tests/support/TempRoot.h"

namespace Corvi
{
namespace
{
using namespace Corvi::test;

TEST(StyleBalance, VoiceSetupAndProgramChangesApplyTheTrims)
{
    TempRoot root;
    root.makeProcessRoot();
    ASSERT_TRUE(root.file("balance.veskv").replaceWithText("025 Steel=-6\n042 Cello=-99\nD036 Kick=-40\n"));

    RecordingEngine engine;
    StylePlayer player(engine);
    StyleFixture f(480);
    f.data().voiceSetup[11] = StyleVoiceSetup{0, 0, 25};
    f.data().voiceSetup[12] = StyleVoiceSetup{0, 0, 42};
    f.data().voiceSetup[13] = StyleVoiceSetup{0, 0, 50};
    f.section(kMainA, 1920);
    const StyleData& style = f.finish();
    // The trims must be loaded before the setup that applies them.
    player.reloadBalanceFile();
    player.applyVoiceSetup(style);
    // -6 dB is a factor of about 0.501. Element 5 plays program 50, which has no line in the file,
    // so its factor stays at 1.
    EXPECT_NEAR(engine.balance[3], std::pow(10.0f, -6.0f / 20.0f), 1e-5);
    EXPECT_EQ(engine.balance[4], 0.0f) << "a trim at -99 dB is -40 and silences the program on style channels";
    EXPECT_EQ(engine.balance[5], 1.0f);
    const StyleEvent change{0, 0xC0, 13, 25, 0};
    // An empty block first takes over the pending setup, so that the program change in the second
    // block acts on a player already set up.
    player.dispatchBlock({}, Chord{0, 0}, 0, 240, true);
    EmittedStyleEvent e;
    // The emitted event only points to the style event, so `change` has to live until the block is
    // dispatched.
    e.event = &change;
    player.dispatchBlock(std::vector{e}, Chord{0, 0}, 0, 240, true);
    EXPECT_NEAR(engine.balance[5], std::pow(10.0f, -6.0f / 20.0f), 1e-5) << "and so does a program change";
}
} // namespace
} // namespace Corvi
