/*
 * Plays notes into a small channel and reads its voices directly, to pin down which of them start,
 * move, release or fade. A note-on settles velocity, key and zone and then takes a voice; a
 * note-off releases one voice or, in mono, may hand it back to a key that is still down. Held keys
 * are also kept in a note book apart from the voices, so several tests check both. Releases and
 * fades advance only while audio is rendered, which is why tests render between stopping a voice
 * and expecting it gone.
 */
#include "engine/voice/VoiceMath.h"
#include "tests/engine/ChannelFixture.h"
#include "tests/support/Measure.h"

#include <gtest/gtest.h>

#include <limits>

namespace Corvi::test
{
namespace
{
// The voice that plays the note (a voice fading out plays none).
const Channel::Voice* voiceOf(const Channel& ch, int sourceNote)
{
    // Looks for the key that was played, not the one that sounds: a drum key 25 moved up to 37 is
    // found under 25. A voice in its release is still found until it has ended, so callers check
    // isHeld or isReleasing as well.
    for (const auto& v : ch.voices)
        if (v.active && ! v.fading && v.sourceNote == sourceNote)
            return &v;
    return nullptr;
}

int heldVoices(const Channel& ch)
{
    int held = 0;
    for (const auto& v : ch.voices)
        held += v.isHeld() ? 1 : 0;
    return held;
}

// A drum kit with one zone per listed key.
std::shared_ptr<PresetVoice> kitWithKeys(std::initializer_list<int> keys)
{
    auto inst = std::make_shared<PresetVoice>();
    // At 44100 Hz, 20000 frames last about 0.45 s without a loop. That is longer than these tests
    // render, so a drum voice that is gone was stopped and did not simply run out.
    for (const int key : keys)
        addZone(*inst, ZoneSpec{key, key, key}, 20000, [](int) { return 0.5f; });
    return inst;
}

// Index 0 makes this a style channel, and the flag makes its instrument a drum kit.
struct DrumRig : ChannelRig
{
    explicit DrumRig(std::shared_ptr<PresetVoice> kit) : ChannelRig(0, std::move(kit)) { channel.drumKit.store(true); }
};
} // namespace

TEST(ChannelNotes, VelocityCurves)
{
    struct Case
    {
        int velocity;
        float curve;
        int expected;
    };
    // The edges matter most: a curve as small as 0.0005 counts as none, 0 stays 0, 1 does not sink
    // to 0 under a negative curve, and 200 is held at 127.
    for (const Case c : {Case{64, 1.0f, 97}, Case{64, 0.0f, 64}, Case{64, 0.0005f, 64}, Case{0, 1.0f, 0},
                         Case{1, -1.0f, 1}, Case{127, -1.0f, 127}, Case{200, 0.5f, 127}})
        EXPECT_EQ(voicemath::velocityCurve(c.velocity, c.curve), c.expected) << c.velocity << " " << c.curve;

    ChannelRig rig;
    rig.channel.live.velCurve.store(1.0f);
    rig.channel.noteOn(60, 64, false, 1.0f);
    EXPECT_EQ(voiceOf(rig.channel, 60)->velocity, 97);
}

TEST(ChannelNotes, VelocityGainIsMelodicOrLinear)
{
    ChannelRig melodic;
    melodic.channel.noteOn(60, 127, false, 1.0f);
    EXPECT_FLOAT_EQ(voiceOf(melodic.channel, 60)->velocityGain, 0.7f);
    DrumRig drum(kitWithKeys({38}));
    drum.channel.noteOn(38, 127, false, 1.0f);
    EXPECT_FLOAT_EQ(voiceOf(drum.channel, 38)->velocityGain, 1.0f);
}

TEST(ChannelNotes, ZoneLookupPrefersTheNarrowestAndEarliest)
{
    auto inst = std::make_shared<PresetVoice>();
    const auto flat = [](int) { return 0.1f; };
    // findRegion answers with the index of a zone, which is the order of these calls counted from
    // 0.
    addZone(*inst, ZoneSpec{0, 127, 60}, 10, flat);
    addZone(*inst, ZoneSpec{50, 70, 60}, 10, flat);
    addZone(*inst, ZoneSpec{55, 65, 60, false, 0, 0, 0.0f, -1, 0, 63}, 10, flat);
    addZone(*inst, ZoneSpec{55, 65, 60, false, 0, 0, 0.0f, -1, 64, 127}, 10, flat);
    addZone(*inst, ZoneSpec{60, 60, 60, false, 0, 0, 0.0f, 0}, 10, flat); // a kick layer: never looked up
    ChannelRig rig(16, inst);
    // Zones 0, 1 and 2 fit key 60 at velocity 30, spanning 128, 21 and 11 keys, and the narrowest
    // wins. Zone 3 starts only at velocity 64. Zone 4 spans a single key and would win, but for
    // its layer tag.
    EXPECT_EQ(rig.channel.findRegion(60, 30), 2);
    EXPECT_EQ(rig.channel.findRegion(60, 100), 3);
    EXPECT_EQ(rig.channel.findRegion(52, 100), 1);
    EXPECT_EQ(rig.channel.findRegion(10, 100), 0);
}

TEST(ChannelNotes, DrumKeysMoveUpByOctavesUnlessStrict)
{
    // Key 25 has no zone, so it moves up an octave at a time until one fits: 25 + 12 = 37. The
    // voice keeps 25 as its source note, the key by which it is found again.
    DrumRig rig(kitWithKeys({37, 40}));
    rig.channel.noteOn(25, 100, false, 1.0f);
    ASSERT_NE(voiceOf(rig.channel, 25), nullptr);
    EXPECT_EQ(voiceOf(rig.channel, 25)->note, 37);
    rig.channel.noteOn(16, 100, false, 1.0f); // 16 -> 28 -> 40
    EXPECT_EQ(voiceOf(rig.channel, 16)->note, 40);
    // Melodic fallback is off on a kit: key 38 has no zone and is dropped.
    rig.channel.noteOn(38, 100, false, 1.0f);
    EXPECT_EQ(voiceOf(rig.channel, 38), nullptr);

    // Key 37 would fit one octave up, but strict keys do not move, so the note is dropped.
    DrumRig strict(kitWithKeys({37}));
    strict.channel.strictDrumKeys.store(true);
    strict.channel.noteOn(25, 100, false, 1.0f);
    EXPECT_EQ(strict.channel.activeVoiceCount(), 0);
}

TEST(ChannelNotes, StealingTakesReleasingThenOldestThenPreviews)
{
    ChannelRig rig;
    rig.channel.noteOn(20, 100, true, 1.0f); // an editor preview, the oldest of all
    // With the preview this fills all kMaxVoices places, so each further note has to steal one.
    for (int k = 0; k < Channel::kMaxVoices - 1; ++k)
        rig.channel.noteOn(30 + k, 100, false, 1.0f);
    // Key 40 is released before 35, yet 35 is stolen first: the age of a voice counts from its
    // start, not from its release.
    rig.channel.noteOff(40, false);
    rig.channel.noteOff(35, false);
    rig.channel.noteOn(100, 100, false, 1.0f); // the oldest releasing voice: 35
    EXPECT_EQ(voiceOf(rig.channel, 35), nullptr);
    EXPECT_NE(voiceOf(rig.channel, 40), nullptr);
    rig.channel.noteOn(101, 100, false, 1.0f); // then 40
    EXPECT_EQ(voiceOf(rig.channel, 40), nullptr);
    rig.channel.noteOn(102, 100, false, 1.0f); // then the oldest held ordinary voice: 30
    EXPECT_EQ(voiceOf(rig.channel, 30), nullptr);
    EXPECT_NE(voiceOf(rig.channel, 20), nullptr);
    // The three stolen sounds fade out beside the 48 that play.
    int fading = 0;
    for (const auto& v : rig.channel.voices)
        fading += v.active && v.fading ? 1 : 0;
    EXPECT_EQ(fading, 3);
    // A stolen voice gives up its place at once but fades out in addition to the limit, so the
    // count may exceed kMaxVoices for a while.
    EXPECT_EQ(rig.channel.activeVoiceCount(), Channel::kMaxVoices + 3);
}

TEST(ChannelNotes, EachNoteOffReleasesOneVoiceOfItsKind)
{
    ChannelRig rig;
    rig.channel.noteOn(60, 100, false, 1.0f);
    rig.channel.noteOn(60, 100, false, 1.0f);
    rig.channel.noteOn(60, 100, true, 1.0f);
    // One note-off for two voices on the key: one ordinary voice and the preview stay held. The
    // flag decides which kind is released.
    rig.channel.noteOff(60, false);
    EXPECT_EQ(heldVoices(rig.channel), 2);
    rig.channel.noteOff(60, false);
    EXPECT_EQ(heldVoices(rig.channel), 1); // the preview stays
    rig.channel.noteOff(60, true);
    EXPECT_EQ(heldVoices(rig.channel), 0);
}

TEST(ChannelNotes, DrumKeysIgnoreNoteOffsAndChokeTheirGroup)
{
    DrumRig rig(kitWithKeys({42, 44, 46}));
    // The three keys share group 1, so a new note on one of them stops what the others are
    // playing.
    for (const int key : {42, 44, 46})
        rig.channel.chokeGroup[static_cast<size_t>(key)].store(1);
    rig.channel.noteOn(46, 100, false, 1.0f);
    rig.channel.noteOff(46, false);
    EXPECT_TRUE(voiceOf(rig.channel, 46)->isHeld());
    rig.channel.noteOn(44, 100, false, 1.0f);
    EXPECT_TRUE(voiceOf(rig.channel, 46)->ampEnv.isReleasing());
    // The choke fades within 4 ms, 176 frames at this rate, and two more cover the rounding.
    rig.render(static_cast<int>(kRate * 0.004) + 2, 64);
    EXPECT_EQ(voiceOf(rig.channel, 46), nullptr);
    EXPECT_TRUE(voiceOf(rig.channel, 44)->isHeld());
    // A key whose record is not one-shot takes its own release time.
    rig.channel.drumKeys[44].oneShot.store(false);
    rig.channel.drumKeys[44].releaseMs.store(1.0f);
    rig.channel.noteOff(44, false);
    rig.render(kBlock);
    EXPECT_EQ(rig.channel.activeVoiceCount(), 0);
}

TEST(ChannelNotes, KickLayerCrossfadesWithItsVariant)
{
    auto kit = kitWithKeys({36});
    addZone(*kit, ZoneSpec{30, 40, 36, false, 0, 0, 0.0f, 0}, 100, [](int) { return 0.2f; });
    addZone(*kit, ZoneSpec{30, 40, 36, false, 0, 0, 0.0f, 1}, 100, [](int) { return 0.3f; });
    DrumRig rig(kit);
    auto& key = rig.channel.drumKeys[36];
    key.kickMixEnabled.store(true);
    // The amount is a share of a quarter turn: a third of 90 degrees. The main voice gets cos 30 =
    // 0.866 and the layer sin 30 = 0.5, whose squares add up to 1, so the power stays even.
    // Variant 1 picks the zone tagged 1, which is index 2.
    key.kickMixAmount.store(100.0f / 3.0f); // 30 degrees
    key.kickMixVariant.store(1);
    rig.channel.noteOn(36, 100, false, 1.0f);
    ASSERT_EQ(rig.channel.activeVoiceCount(), 2);
    EXPECT_NEAR(rig.channel.voices[0].layerGain, std::cos(voicemath::kPi / 6), 1.0e-6);
    EXPECT_NEAR(rig.channel.voices[1].layerGain, 0.5, 1.0e-6);
    EXPECT_EQ(rig.channel.voices[1].zoneIndex, 2);
    // A full kit plays no layer.
    rig.channel.allNotesOff();
    // Lets the two stopped voices fade out, or they would be counted with the next note.
    rig.render(kBlock);
    rig.channel.fullKit.store(true);
    rig.channel.noteOn(36, 100, false, 1.0f);
    EXPECT_EQ(rig.channel.activeVoiceCount(), 1);
}

TEST(ChannelNotes, MonoLegatoGlidesAndReturns)
{
    for (const bool holdStolen : {true, false})
    {
        // The zone's root is 69, so key 69 sits at pitch 0 and key 71 at 2.
        ChannelRig rig(16, sineInstrument(440.0, ZoneSpec{0, 127, 69}));
        rig.channel.live.mono.store(true);
        rig.channel.live.monoHoldStolen.store(holdStolen);
        rig.channel.noteOn(69, 100, false, 1.0f);
        rig.render(kBlock * 4);
        rig.channel.noteOn(71, 100, false, 1.0f);
        ASSERT_EQ(rig.channel.activeVoiceCount(), 1);
        // Kept as a pointer to the voice itself, since a legato note moves that voice and its
        // source note changes under it.
        const auto* voice = voiceOf(rig.channel, 71);
        ASSERT_NE(voice, nullptr);
        EXPECT_TRUE(voice->gliding);
        // After the portamento time the remaining distance is e^-5 of the step.
        rig.render(static_cast<int>(kRate * 0.1), 1);
        // The step is 2 semitones, so 2 x e^-5, about 0.0135, is left. Blocks of a single frame
        // let the render end exactly at the chosen time.
        EXPECT_NEAR(voice->targetPitch - voice->currentPitch, 2.0 * std::exp(-5.0), 2.0e-4);
        rig.channel.noteOff(71, false);
        // With monoHoldStolen the voice goes back to 69, which is still down. Without it, letting
        // go of the sounding key ends the voice even though 69 is held.
        if (holdStolen)
        {
            EXPECT_EQ(voice->sourceNote, 69);
            EXPECT_TRUE(voice->isHeld());
        }
        else
        {
            EXPECT_TRUE(voice->ampEnv.isReleasing());
        }
        rig.channel.noteOff(69, false);
        EXPECT_FALSE(voice->isHeld());
        EXPECT_TRUE(rig.channel.notes.heldNotes.empty());
    }
}

TEST(ChannelNotes, MonoRetriggerGlidesFromThePreviousPitch)
{
    // Two zones with different roots: the second note needs another zone, so
    // a new voice starts and glides from where the first one sounded.
    auto inst = std::make_shared<PresetVoice>();
    addZone(*inst, ZoneSpec{0, 64, 60, true, 0, 1000}, 1000, [](int) { return 0.5f; });
    addZone(*inst, ZoneSpec{65, 127, 72, true, 0, 1000}, 1000, [](int) { return 0.5f; });
    ChannelRig rig(16, inst);
    rig.channel.live.mono.store(true);
    rig.channel.noteOn(62, 100, false, 1.0f);
    rig.render(kBlock);
    rig.channel.noteOn(70, 100, false, 1.0f);
    const auto* first = voiceOf(rig.channel, 62);
    const auto* second = voiceOf(rig.channel, 70);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->ampEnv.isReleasing());
    EXPECT_TRUE(second->gliding);
    // Pitches are semitones from the root of the voice's own zone. The new voice has root 72, so
    // it starts at 62 - 72 = -10 and glides to 70 - 72 = -2. Copying the old voice's pitch of 2
    // would start it at 74.
    EXPECT_DOUBLE_EQ(second->currentPitch + second->rootKey, 62.0);
    EXPECT_DOUBLE_EQ(second->targetPitch, -2.0);

    // Releasing 70 returns to 62 in the first zone: the pitch is measured
    // from that zone's root, so the voice keeps sounding where it was.
    rig.render(kBlock);
    const double sounding = second->currentPitch + second->rootKey;
    rig.channel.noteOff(70, false);
    EXPECT_EQ(second->zoneIndex, 0);
    EXPECT_DOUBLE_EQ(second->currentPitch + second->rootKey, sounding);
    // Measured from the first zone's root again: 62 - 60 = 2.
    EXPECT_DOUBLE_EQ(second->targetPitch, 2.0);
}

TEST(ChannelNotes, MonoRetrigNewStartsEveryNoteAfresh)
{
    ChannelRig rig;
    rig.channel.live.mono.store(true);
    rig.channel.live.monoRetrigNew.store(true);
    rig.channel.noteOn(60, 100, false, 1.0f);
    rig.channel.noteOn(62, 100, false, 1.0f);
    // Both keys share a zone, so plain mono would have moved the one voice. With monoRetrigNew the
    // old voice is released instead and fades within 5 ms.
    EXPECT_TRUE(voiceOf(rig.channel, 60)->ampEnv.isReleasing());
    rig.render(static_cast<int>(kRate * 0.005) + 2, 64);
    EXPECT_EQ(voiceOf(rig.channel, 60), nullptr);
    EXPECT_EQ(rig.channel.activeVoiceCount(), 1);
}

TEST(ChannelNotes, LegatoNeverMovesAVoiceOfAReplacedInstrument)
{
    ChannelRig rig;
    rig.channel.live.mono.store(true);
    rig.channel.noteOn(60, 100, false, 1.0f);
    // The sounding voice holds on to the instrument it started with. Moving it to key 62 would
    // play that key with the old sound, so a new voice has to start.
    install(rig.channel, constantInstrument(0.25f));
    rig.channel.noteOn(62, 100, false, 1.0f);
    const auto* old = voiceOf(rig.channel, 60);
    const auto* fresh = voiceOf(rig.channel, 62);
    ASSERT_NE(old, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(old->instrument, fresh->instrument);
    EXPECT_TRUE(old->ampEnv.isReleasing());
}

TEST(ChannelNotes, MonoReturnLooksTheZoneUpInTheVoicesOwnInstrument)
{
    ChannelRig rig; // one zone over every key
    rig.channel.live.mono.store(true);
    rig.channel.noteOn(60, 100, false, 1.0f);
    rig.channel.noteOn(62, 100, false, 1.0f); // legato on the same voice
    const auto* voice = voiceOf(rig.channel, 62);
    ASSERT_NE(voice, nullptr);
    const auto playing = voice->instrument;
    // The new instrument would give key 60 its second zone, which the
    // sounding voice's instrument does not have.
    auto other = std::make_shared<PresetVoice>();
    addZone(*other, ZoneSpec{0, 50, 40}, 100, [](int) { return 0.1f; });
    addZone(*other, ZoneSpec{51, 127, 70}, 100, [](int) { return 0.1f; });
    install(rig.channel, other);
    rig.channel.noteOff(62, false);
    EXPECT_EQ(voice->sourceNote, 60);
    EXPECT_EQ(voice->zoneIndex, 0);
    EXPECT_EQ(voice->instrument, playing);
    // A voice sent to zone 1, which its own instrument lacks, would have nothing valid to read
    // here.
    rig.render(kBlock);
    EXPECT_TRUE(voice->isHeld());
}

TEST(ChannelNotes, NoteOffsLeaveTheMonoListAfterAModeSwitch)
{
    ChannelRig rig;
    rig.channel.live.mono.store(true);
    rig.channel.noteOn(60, 100, false, 1.0f);
    rig.channel.live.mono.store(false);
    // The key was entered in mono but is released after the switch. If it stayed in the list, the
    // release of 64 below would find 60 still down and return to it, and that voice would not end.
    rig.channel.noteOff(60, false);
    EXPECT_TRUE(rig.channel.notes.heldNotes.empty());
    // Back in mono, one new note and its note-off release everything.
    rig.channel.live.mono.store(true);
    rig.channel.noteOn(64, 100, false, 1.0f);
    rig.channel.noteOff(64, false);
    EXPECT_EQ(heldVoices(rig.channel), 0);
}

TEST(ChannelNotes, RetuneMovesAHeldVoiceOnly)
{
    ChannelRig rig;
    rig.channel.noteOn(60, 100, false, 1.0f);
    const auto* voice = voiceOf(rig.channel, 60);
    const double pitch = voice->currentPitch;
    // Moves voice and note book together. If only the voice moved, the count for 60 would stay up
    // and the note-off for 62 would find nothing to take away.
    EXPECT_TRUE(rig.channel.retuneVoice(60, 62));
    EXPECT_EQ(voice->sourceNote, 62);
    EXPECT_EQ(voice->note, 62);
    EXPECT_DOUBLE_EQ(voice->currentPitch, pitch + 2.0);
    EXPECT_EQ(rig.channel.notes.heldCountOf(NoteBook::kOrdinary, 62), 1);
    EXPECT_EQ(rig.channel.notes.heldCountOf(NoteBook::kOrdinary, 60), 0);
    // No voice plays 60 any more, so there is nothing to move, and the result tells the caller so.
    EXPECT_FALSE(rig.channel.retuneVoice(60, 64));
    // The note-off of the new key finds the voice through the offset.
    rig.channel.noteOff(62, false);
    EXPECT_TRUE(voice->ampEnv.isReleasing());
    EXPECT_EQ(rig.channel.notes.heldCountOf(NoteBook::kOrdinary, 62), 0);
    // A releasing voice is not moved.
    EXPECT_FALSE(rig.channel.retuneVoice(62, 63));
    EXPECT_FALSE(rig.channel.retuneVoice(-1, 63));
}

TEST(ChannelNotes, ScoopEveryFourthNoteStartsLow)
{
    ChannelRig rig;
    rig.channel.live.glideMode.store(2);
    // With 4, the fourth and the eighth note scoop, which are i = 3 and i = 7.
    rig.channel.live.glideEveryN.store(4);
    std::vector<bool> scooped;
    for (int i = 0; i < 8; ++i)
    {
        rig.channel.noteOn(60 + i, 100, false, 1.0f);
        const auto* v = voiceOf(rig.channel, 60 + i);
        scooped.push_back(v->scooping);
        if (v->scooping)
        {
            EXPECT_FLOAT_EQ(v->scoopOffset, -3.0f);
        }
    }
    EXPECT_EQ(scooped, (std::vector<bool>{false, false, false, true, false, false, false, true}));
    // A style channel never scoops.
    ChannelRig style(3);
    style.channel.live.glideMode.store(1);
    style.channel.noteOn(60, 100, false, 1.0f);
    EXPECT_FALSE(voiceOf(style.channel, 60)->scooping);
}

TEST(ChannelNotes, VariationStartsFromAFreshCutoff)
{
    ChannelRig rig;
    rig.channel.live.variationAmount.store(100);
    rig.channel.noteOn(60, 100, false, 1.0f);
    EXPECT_NE(voiceOf(rig.channel, 60)->cutoffVariation, 1.0f);
    rig.channel.allNotesOff();
    // The first voice has to end so that its slot is free for the next note. A cutoff factor left
    // over from it would then show as something other than 1.
    rig.render(kBlock);
    rig.channel.live.variationAmount.store(0);
    rig.channel.noteOn(61, 100, false, 1.0f);
    EXPECT_EQ(voiceOf(rig.channel, 61)->cutoffVariation, 1.0f);
}

TEST(ChannelNotes, AllNotesOffFadesWithinFiveMilliseconds)
{
    ChannelRig rig;
    for (int k = 0; k < 5; ++k)
        rig.channel.noteOn(60 + k, 100, k == 0, 1.0f);
    rig.render(kBlock);
    // The note book is cleared at once, but the voices still need rendering to fade. The preview
    // on key 60 is stopped along with the others.
    rig.channel.allNotesOff();
    EXPECT_TRUE(rig.channel.notes.heldNotes.empty());
    EXPECT_EQ(rig.channel.notes.heldCountOf(NoteBook::kOrdinary, 61), 0);
    rig.render(static_cast<int>(kRate * 0.005) + 2, 1);
    EXPECT_EQ(rig.channel.activeVoiceCount(), 0);
}

// A choke stops every played voice of its key as all-notes-off does, whatever
// the release time, and leaves the other keys and the editor's preview alone.
TEST(ChannelNotes, ChokeStopsItsKeysVoicesWithinFiveMilliseconds)
{
    ChannelRig rig;
    // An ordinary release would sound on for up to two seconds, so voices gone after 222 frames
    // can only have been choked.
    rig.channel.live.releaseMs.store(2000.0f);
    rig.channel.noteOn(60, 100, false, 1.0f);
    rig.channel.noteOn(60, 100, false, 1.0f);
    rig.channel.noteOn(60, 100, true, 1.0f);
    rig.channel.noteOn(62, 100, false, 1.0f);
    rig.render(kBlock);
    rig.channel.chokeNote(60);
    EXPECT_EQ(rig.channel.notes.heldCountOf(NoteBook::kOrdinary, 60), 0);
    rig.render(static_cast<int>(kRate * 0.005) + 2, 1);
    // Left are the preview on 60 and the note on 62.
    EXPECT_EQ(rig.channel.activeVoiceCount(), 2);
    EXPECT_TRUE(voiceOf(rig.channel, 62)->isHeld());
    // Keys outside 0 to 127 are ignored and stop nothing.
    for (const int key : {-1, 128})
        rig.channel.chokeNote(key);
    EXPECT_EQ(rig.channel.activeVoiceCount(), 2);
}

TEST(ChannelNotes, BadInputIsDropped)
{
    ChannelRig rig;
    for (const int key : {-1, 128, 1000})
    {
        rig.channel.noteOn(key, 100, false, 1.0f);
        rig.channel.noteOff(key, false);
    }
    // Three octaves up make 100 + 36 = 136, past the last key, so the check comes after the offset
    // and not only on the key that was sent.
    rig.channel.live.octaveOffset.store(3);
    rig.channel.noteOn(100, 100, false, 1.0f); // plays 136
    EXPECT_EQ(rig.channel.activeVoiceCount(), 0);
    // A tuning that is not a number ends the voice instead of reading at a
    // position that is not one.
    auto once = std::make_shared<PresetVoice>();
    addZone(*once, ZoneSpec{0, 127, 60}, 4000, [](int) { return 0.5f; });
    ChannelRig bent(16, once);
    // The table goes by pitch class, and 60 is a C, which is entry 0.
    bent.channel.scaleTuneCents[0].store(std::numeric_limits<float>::quiet_NaN());
    bent.channel.noteOn(60, 100, false, 1.0f);
    const auto audio = bent.render(kBlock);
    EXPECT_EQ(bent.channel.activeVoiceCount(), 0);
    EXPECT_TRUE(std::isfinite(audio.getSample(0, 0)));

    // An instrument without zones has nothing to play, so the note is dropped before it takes a
    // voice.
    ChannelRig empty(16, std::make_shared<PresetVoice>());
    empty.channel.noteOn(60, 100, false, 1.0f);
    EXPECT_EQ(empty.channel.activeVoiceCount(), 0);
}
} // namespace Corvi::test
