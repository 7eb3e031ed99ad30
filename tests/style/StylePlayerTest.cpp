/*
 * Hand-made style events go through a StylePlayer into a RecordingEngine, and the tests read back
 * the notes, controllers, programs and kits that arrived. The fixture's play() dispatches one
 * block under a chord, so successive calls are successive blocks on the same player, and notes
 * left sounding carry over from one to the next. The engine is indexed by element, not by the
 * event's channel: channel 11 arrives as element 3, 13 as 5, 9 as 0 and 8 as 1. Tests that need
 * voices or kits hand over a finished style with applyVoiceSetup before their first block.
 */
#include "style/StylePlayer.h"
#include "style/NoteTransposer.h"

#include "tests/style/RecordingEngine.h"
#include "tests/style/StyleFixture.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
using namespace Corvi::test;

// Root in semitones above C, then the chord type. The type indexes a rule's chordTypePlay, so
// clearing entry 8 silences a part under kAMin.
const Chord kCMaj{0, 0}, kAMin{9, 8}, kGSeven{7, 19};

StyleEvent noteOn(int channel, int key, int velocity = 100)
{
    return StyleEvent{0, 0x90, static_cast<uint8_t>(channel), static_cast<uint8_t>(key),
                      static_cast<uint8_t>(velocity)};
}
StyleEvent noteOff(int channel, int key)
{
    return StyleEvent{0, 0x80, static_cast<uint8_t>(channel), static_cast<uint8_t>(key), 0};
}
StyleEvent control(int channel, int controller, int value)
{
    return StyleEvent{0, 0xB0, static_cast<uint8_t>(channel), static_cast<uint8_t>(controller),
                      static_cast<uint8_t>(value)};
}
StyleEvent program(int channel, int number)
{
    return StyleEvent{0, 0xC0, static_cast<uint8_t>(channel), static_cast<uint8_t>(number), 0};
}

// Stores the address of the event, not a copy, so the StyleEvent must live until the block is
// dispatched; the tests keep theirs in named locals. A null casm sends the event without a rule.
EmittedStyleEvent entry(const StyleEvent& e, const CasmEntry* casm)
{
    EmittedStyleEvent out;
    out.event = &e;
    out.casm = casm;
    return out;
}

EmittedStyleEvent marker(bool newSection)
{
    EmittedStyleEvent out;
    out.marker = 1;
    out.reassertVoices = newSection ? 1 : 0;
    return out;
}

class StylePlayerTest : public ::testing::Test
{
protected:
    // Overwrites the member block on each call, so only the state of the player and the engine
    // carries over. An empty list still dispatches a block, which lets a chord change act on its
    // own.
    void play(std::initializer_list<EmittedStyleEvent> events, const Chord& chord = kCMaj)
    {
        block.assign(events);
        player.dispatchBlock(block, chord, 0, 240, true);
    }

    // Takes the element index, whatever the parameter is called: notes sent on channel 11 are read
    // with keys(3).
    std::multiset<int> keys(int channel) const { return engine.sounding[static_cast<size_t>(channel)]; }

    // Drums and percussion on kits, a block played.
    void setUpTwoKits(StyleFixture& f)
    {
        f.data().voiceSetup[9] = StyleVoiceSetup{127, 0, 0};
        f.data().voiceSetup[8] = StyleVoiceSetup{127, 0, 0};
        f.section(kMainA, 1920).note(kMainA, 0, 9, 36, 100, 10);
        // The fixture belongs to the calling test, so the style handed over here outlives this
        // helper.
        player.applyVoiceSetup(f.finish());
        play({});
    }

    // Must stay above player: members are built in this order, and the player's constructor
    // already calls the engine.
    RecordingEngine engine;
    StylePlayer player{engine};
    std::vector<EmittedStyleEvent> block;
    CasmEntry chordRule = StyleFixture::transposing(11, 11);
    CasmEntry padRule = StyleFixture::transposing(13, 13);
    CasmEntry bassRule = StyleFixture::transposing(10, 10, static_cast<uint8_t>(1 | NoteTransposer::kBassFlag));
};

TEST_F(StylePlayerTest, ConstructionPutsTheBassIntoMonoPlay)
{
    EXPECT_TRUE(engine.logged("mono 2 110"));
    EXPECT_TRUE(player.rangeOn[StylePlayer::kBass].load());
    EXPECT_EQ(player.rangeLow[StylePlayer::kBass].load(), 24);
    EXPECT_FALSE(player.rangeOn[StylePlayer::kPad].load());
}

TEST_F(StylePlayerTest, SilentPlayByteDropsNotesAndControllersUntilAChordEnablesThem)
{
    chordRule.chordTypePlay[8] = 0; // not under minor chords
    const StyleEvent c = noteOn(11, 60), volume = control(11, 7, 64);
    play({entry(volume, &chordRule), entry(c, &chordRule)}, kAMin);
    EXPECT_TRUE(engine.silent());
    EXPECT_EQ(engine.volume[3], 0.0f);
    play({entry(volume, &chordRule), entry(c, &chordRule)}, kGSeven);
    // The C at 60 comes out as 55, the G that is the root of G7.
    EXPECT_EQ(keys(3), std::multiset<int>{55});
    EXPECT_FLOAT_EQ(engine.volume[3], 64 / 127.0f);

    // The rule still admits G7 by chord type, as the note above showed, so only the family byte
    // can stop the next one. The 55 expected afterwards is the earlier note, which nothing has
    // released.
    player.fingered = false;
    chordRule.familyPlay[4] = 0; // one-finger: the seventh family
    const StyleEvent e = noteOn(11, 64);
    block.assign({entry(e, &chordRule)});
    player.dispatchBlock(block, kGSeven, 0, 240, false);
    EXPECT_EQ(keys(3), std::multiset<int>{55}) << "one-finger mode reads the family byte";
}

TEST_F(StylePlayerTest, MarkerReleasesNotesWhoseNoteOffNeverComes)
{
    const StyleEvent a = noteOn(11, 60), b = noteOn(13, 64);
    play({entry(a, &chordRule), entry(b, &padRule)});
    EXPECT_EQ(player.trackedCount, 2);
    // No note-off is sent for either note; the marker alone has to silence them and empty the
    // table.
    play({marker(true)});
    EXPECT_TRUE(engine.silent());
    EXPECT_EQ(player.trackedCount, 0);
}

TEST_F(StylePlayerTest, ChordChangeRetunesPadsOnlyAndNoteOffsFindTheirKeys)
{
    const StyleEvent padC = noteOn(13, 60), padE = noteOn(13, 64), chordC = noteOn(11, 60);
    play({entry(padC, &padRule), entry(padE, &padRule), entry(chordC, &chordRule)});
    // No events, only a new chord. C and E, the root and third of C major, become A and C, the
    // root and third of A minor: 57 and 60.
    play({}, kAMin);
    EXPECT_EQ(keys(5), (std::multiset<int>{57, 60})) << "pad voices follow the chord";
    EXPECT_EQ(keys(3), std::multiset<int>{60}) << "chord parts keep their notes";

    // The engine now refuses to retune a sounding voice, so the player has to end the note and
    // start it on the new key: G and B, 55 and 59.
    engine.retuneWorks = false;
    play({}, kGSeven);
    EXPECT_EQ(keys(5), (std::multiset<int>{55, 59})) << "restarted when a voice cannot be retuned";

    // Note-offs name the source key 60, while the pad note now sounds on 55 and the chord note
    // still on 60. Translating the note-off under G7 would give 55 for the chord part as well and
    // leave its 60 hanging.
    const StyleEvent offPad = noteOff(13, 60), offChord = noteOff(11, 60);
    play({entry(offPad, &padRule), entry(offChord, &chordRule)}, kGSeven);
    EXPECT_EQ(keys(5), std::multiset<int>{59});
    EXPECT_TRUE(keys(3).empty()) << "released on the key it was played on, not the one the new chord gives";
}

TEST_F(StylePlayerTest, BassInversionManualBassAndRanges)
{
    const StyleEvent bassC = noteOn(10, 36), offC = noteOff(10, 36);
    player.inversionKey = 40; // E
    play({entry(bassC, &bassRule)});
    EXPECT_EQ(keys(2), std::multiset<int>{40}) << "translated as for E Maj";
    // Released while the inversion is still set; after that -1 switches it off.
    play({entry(offC, &bassRule)});
    player.inversionKey = -1;

    player.manualBassKey = 43;
    play({entry(bassC, &bassRule), entry(offC, &bassRule)});
    // 50 lies above the top of the range, 45, so it drops an octave to 38. The 43 before it fits
    // and passes unchanged.
    player.manualBassKey = 50;
    play({entry(bassC, &bassRule)});
    ASSERT_GE(engine.noteOns.size(), 3u);
    EXPECT_EQ(engine.noteOns[1].key, 43);
    EXPECT_EQ(engine.noteOns[2].key, 38) << "folded into the bass range 24-45";
}

TEST_F(StylePlayerTest, ControllersVolumeExpressionAndBend)
{
    const StyleEvent vol = control(11, 7, 100), expr = control(11, 11, 20),
                     bend = StyleEvent{0, 0xE0, 11, 0, 0x60}; // 14-bit 12288
    play({entry(vol, &chordRule), entry(expr, &chordRule), entry(bend, &chordRule)});
    EXPECT_FLOAT_EQ(engine.volume[3], 100 / 127.0f);
    EXPECT_FLOAT_EQ(engine.controllerGain[3], 100 / 127.0f);
    EXPECT_FLOAT_EQ(engine.expression[3], 1.0f) << "controller 11 leaves the expression at 1";
    // The centre of a 14-bit bend is 8192, so (12288 - 8192) / 8192 gives 0.5.
    EXPECT_FLOAT_EQ(engine.bends[3], 0.5f);

    // Bit 3 stands for element 3, the one that channel 11 plays.
    player.elementMute = 1u << 3;
    const StyleEvent quiet = control(11, 7, 10), c = noteOn(11, 60);
    play({entry(quiet, &chordRule), entry(c, &chordRule)});
    EXPECT_FLOAT_EQ(engine.volume[3], 100 / 127.0f) << "a muted element drops its controllers";
    EXPECT_TRUE(engine.silent());
}

TEST_F(StylePlayerTest, DrumProgramChangesComposeAtMostOneKitPerBlock)
{
    StyleFixture f(480);
    setUpTwoKits(f);

    // Channel 9 drives element 0 and channel 8 element 1. Both kits ask for a change in one block;
    // the first in the list gets it and the other waits in pendingDrumPc.
    const StyleEvent kitA = program(9, 8), kitB = program(8, 16), kick = noteOn(9, 36);
    play({entry(kitA, nullptr), entry(kitB, nullptr), entry(kick, nullptr)});
    EXPECT_TRUE(engine.logged("drum 0 8"));
    EXPECT_FALSE(engine.logged("drum 1 16"));
    EXPECT_EQ(player.pendingDrumPc[1], 16);
    // Emptied so that front() is the first call of the next block, which shows that the waiting
    // kit comes before that block's kick.
    engine.log.clear();
    play({entry(kick, nullptr)});
    ASSERT_FALSE(engine.log.empty());
    EXPECT_EQ(engine.log.front(), "drum 1 16") << "served first in the next block";

    // Pairs of element and program. Kits in the pool do not use up the one change a block may
    // compose, so both arrive in the same block.
    engine.pooledKits.insert({0, 24});
    engine.pooledKits.insert({1, 32});
    const StyleEvent pooledA = program(9, 24), pooledB = program(8, 32);
    play({entry(pooledA, nullptr), entry(pooledB, nullptr)});
    EXPECT_TRUE(engine.logged("drum 0 24"));
    EXPECT_TRUE(engine.logged("drum 1 32")) << "pooled kits change at once";
}

// A block played in spans composes one kit in all: its spans share the budget.
TEST_F(StylePlayerTest, ABlockInSpansComposesOneKit)
{
    StyleFixture f(480);
    setUpTwoKits(f);

    const StyleEvent kitA = program(9, 8), kitB = program(8, 16);
    const std::vector<EmittedStyleEvent> first{entry(kitA, nullptr)}, second{entry(kitB, nullptr)};
    player.beginBlock();
    player.dispatchSpan(first, kCMaj, true);
    player.dispatchSpan(second, kCMaj, true);
    EXPECT_TRUE(engine.logged("drum 0 8"));
    EXPECT_FALSE(engine.logged("drum 1 16")) << "the second span's kit waits";
    engine.log.clear();
    // No span follows: beginBlock itself serves the waiting kit.
    player.beginBlock();
    ASSERT_FALSE(engine.log.empty());
    EXPECT_EQ(engine.log.front(), "drum 1 16") << "served at the next block's start";
}

TEST_F(StylePlayerTest, MegaVoicePartsRemapVelocityAndEffectKeys)
{
    StyleFixture f(480);
    f.data().voiceSetup[14] = StyleVoiceSetup{8, 0, 3};
    // The lowest and highest notes, 60 and 70, set the key range that the effect note is folded
    // into below.
    f.section(kMainA, 1920).note(kMainA, 0, 14, 60, 100, 10).note(kMainA, 100, 14, 70, 100, 10);
    f.rule(kMainA, StyleFixture::transposing(14, 14));
    const StyleData& style = f.finish();
    player.applyVoiceSetup(style);
    EXPECT_TRUE(engine.logged("select 6 27")) << "MegaVoice table: LSB 0, program 3";
    play({});

    // Fresh from the voice setup, then once the part is given back to the
    // style's own voice (a set restore, RESTORE STYLE INSTRUMENT).
    const CasmEntry& rule = style.sections[0].casm[0];
    // Key 100 is an E, which A minor turns into a C. Between 60 and 70 the only C is 60.
    const StyleEvent loud = noteOn(14, 60, 127), effect = noteOn(14, 100, 80), loudOff = noteOff(14, 60),
                     effectOff = noteOff(14, 100);
    for (const bool backToStyle : {false, true})
    {
        if (backToStyle)
            player.forgetAppliedProgram(6, true);
        engine.noteOns.clear();
        play({entry(loud, &rule), entry(effect, &rule)}, kAMin);
        ASSERT_EQ(engine.noteOns.size(), 2u);
        EXPECT_EQ(engine.noteOns[0].velocity, 72) << backToStyle;
        EXPECT_EQ(engine.noteOns[1].key, 60) << "a chord tone (C) folded into the part's keys 60-70";
        // Ends both notes so that the second pass starts from silence.
        play({entry(loudOff, &rule), entry(effectOff, &rule)}, kAMin);
    }
}

TEST_F(StylePlayerTest, FullNoteTableReleasesTheOldest)
{
    std::vector<StyleEvent> notes;
    for (int i = 0; i < StylePlayer::kMaxTracked + 1; ++i)
        notes.push_back(noteOn(11, i % 128, 100));
    // Addresses are taken only now that the vector has stopped growing. Filling the block in the
    // loop above would leave dangling pointers each time the vector reallocates.
    block.clear();
    for (const auto& n : notes)
        block.push_back(entry(n, nullptr));
    player.dispatchBlock(block, kCMaj, 0, 240, true);
    EXPECT_EQ(player.trackedCount, StylePlayer::kMaxTracked);
    EXPECT_EQ(engine.noteOffCount, 1);
    // Source key 0 was the oldest and has gone, so key 1 now heads the table.
    EXPECT_EQ(player.trackedNotes[0].sourceKey, 1);
}
} // namespace
} // namespace Corvi

namespace Corvi
{
namespace
{
TEST_F(StylePlayerTest, ForgottenProgramIsTakenAgain)
{
    StyleFixture f(480);
    f.data().voiceSetup[11] = StyleVoiceSetup{0, 0, 5};
    f.section(kMainA, 1920).note(kMainA, 0, 11, 60, 100, 10);
    player.applyVoiceSetup(f.finish());
    play({});
    const auto again = program(11, 5);
    engine.log.clear();
    play({entry(again, nullptr)});
    EXPECT_TRUE(engine.log.empty()) << "the setup's own program is a repeat";

    // With false the element forgets its program without going back to the setup's, so the same
    // program 5 counts as a change.
    player.forgetAppliedProgram(3, false);
    play({entry(again, nullptr)});
    EXPECT_FALSE(engine.log.empty()) << "a forgotten program is taken";
    EXPECT_EQ(player.voices.appliedProgram[3], 5);

    player.forgetAppliedProgram(3, true);
    // kElements is one past the last valid index.
    player.forgetAppliedProgram(StylePlayer::kElements, true); // ignored
    play({});
    EXPECT_EQ(player.voices.appliedProgram[3], player.voices.setupProgram[3]);
    EXPECT_EQ(player.voices.appliedMsb[3], player.voices.setupMsb[3]);
    // Unlike the MSB and the program, the LSB does not read as the setup's 0; -2 lies outside
    // 0-127, so it equals no LSB that MIDI can send.
    EXPECT_EQ(player.voices.appliedLsb[3], -2);
}
} // namespace
} // namespace Corvi
