/*
 * Checks that what is chosen or edited on the instrument page reaches the engine's channels, the
 * style player and the open editor, and that changes made by the style or a set come back to the
 * page, the mixer and the MAIN buttons. Each test builds its own SoundsRig, acts through the page
 * or writes to the engine as a style would, then reads the result from rendered sound or from the
 * stored values. What is written to the engine directly shows on screen only after the window's
 * timerCallback, which the tests call themselves. rig.open() comes before references to the page
 * or window are taken, and it is also used to start again from an unedited state.
 */
#include "tests/ui/main/SoundsRig.h"

#include "engine/ChannelParams.h"
#include "model/OctaveBias.h"
#include "tests/support/MessagePump.h"
#include "ui/main/bindings/SetsWorkflow.h"

#include <gtest/gtest.h>

using Corvi::test::SoundsRig;

namespace
{
// Solo slot n plays on engine channel 16 + n, while a style part's slot number is its channel
// number.
constexpr int kSoloChannel = 16;
constexpr int kHeld = 40;
// Counted in samples, whereas kHeld counts blocks. Measurements start this far in, to leave out
// the attack and what remains of an earlier sound.
constexpr int kSettle = 8 * SoundsRig::kBlock;

TEST(SoundsBindings, ChoosingAnInstrumentChangesWhatTheSoloSlotPlays)
{
    SoundsRig rig;
    auto& page = *rig.page;
    page.selectTimbre(0);
    page.selectInstrument(0);
    const auto piano = rig.play(SoundsRig::kRootKey, kHeld);
    // The third argument is the block in which the key is released, as in tailDb. Releasing at
    // once ends the held piano note, so it does not sound into the next measurement.
    rig.play(SoundsRig::kRootKey, 4, 0);

    page.selectInstrument(SoundsRig::kBright);
    EXPECT_EQ(page.patch[SoundsTab::patchBank(true)][0], SoundsRig::kBright);
    const auto bright = rig.play(SoundsRig::kRootKey, kHeld);

    EXPECT_NEAR(SoundsRig::pitchOf(piano, kSettle), SoundsRig::kPianoHz, 2.0);
    EXPECT_NEAR(SoundsRig::pitchOf(bright, kSettle), SoundsRig::kBrightHz, 2.0);
    // A difference of levels in dB equals 20 log10 of the amplitude ratio, so a ratio of 2 would
    // give about 6 dB. This shows that the instrument's own level is heard as well as its pitch.
    const double dropDb =
        SoundsRig::dbOf(piano, kSettle, (int) piano.size()) - SoundsRig::dbOf(bright, kSettle, (int) bright.size());
    EXPECT_NEAR(dropDb, 20.0 * std::log10(SoundsRig::kPianoAmp / SoundsRig::kBrightAmp), 1.0);
}

TEST(SoundsBindings, ChoosingAStyleSlotsInstrumentOverridesThePart)
{
    SoundsRig rig;
    auto& page = *rig.page;
    page.setMode(false);
    page.selectSlot(3);
    page.selectInstrument(SoundsRig::kBright);
    EXPECT_EQ(rig.processor->stylePlayer.overridePreset[3].load(), SoundsRig::kBright);
    EXPECT_TRUE(rig.processor->stylePlayer.slotOverridden[3].load());

    // Sounds the part through the editor's keyboard path, so no style has to be running to hear
    // the override.
    page.onEditorNoteOn(3, false, SoundsRig::kRootKey, 100);
    const auto bright = rig.render(kHeld);
    EXPECT_NEAR(SoundsRig::pitchOf(bright, kSettle), SoundsRig::kBrightHz, 2.0);

    // Picking -1 takes the override away: the stored preset goes back to -1 and the slot's flag is
    // cleared with it.
    page.onReferencePicked(false, 3, -1);
    EXPECT_EQ(rig.processor->stylePlayer.overridePreset[3].load(), -1);
    EXPECT_FALSE(rig.processor->stylePlayer.slotOverridden[3].load());
}
} // namespace

namespace
{
constexpr int kNoteBlocks = 10;
constexpr int kTailBlocks = 90;

// The level of what sounds from 0.5 s after a short note was released on.
double tailDb(SoundsRig& rig)
{
    // The note is released at block 10 of 100 and measuring starts half a second later. The 90
    // tail blocks must therefore last longer than 0.5 s, or nothing would be left to measure.
    const auto s = rig.play(SoundsRig::kRootKey, kNoteBlocks + kTailBlocks, kNoteBlocks);
    const int from = (kNoteBlocks * SoundsRig::kBlock) + (int) (0.5 * SoundsRig::kRate);
    return SoundsRig::dbOf(s, from, (int) s.size());
}

juce::ValueTree snapshotOf(SoundsRig& rig)
{
    // The set is taken as a tree in memory. Together with applySet this tests what a set holds
    // without writing a file.
    return rig.window->sets->tree.buildSnapshot();
}

void applySet(SoundsRig& rig, const juce::ValueTree& set)
{
    rig.window->sets->tree.applyPayload(set);
}

TEST(SoundsBindings, AReverbSendIsStillHeardAfterTheSetIsSavedAndLoaded)
{
    SoundsRig rig;
    const double dry = tailDb(rig);

    // `auto` makes a copy, so the edit reaches neither the slot nor the engine until
    // saveCurrentSlotParams is called.
    auto params = rig.page->currentRecord(0, true);
    params.reverbEnabled = true;
    params.reverbWet = 1.0f;
    rig.page->saveCurrentSlotParams(params);
    const double wet = tailDb(rig);
    EXPECT_GT(wet, dry + 20.0) << "dry " << dry << " dB, wet " << wet << " dB";

    const auto file = rig.root.file("sets/reverb.cset");
    ASSERT_TRUE(rig.window->sets->commands.writeSetToFile(file));
    // Reopening must bring back the dry tail first. Otherwise a reverb left over from the edit
    // could pass for one loaded from the file.
    rig.open();
    EXPECT_LT(tailDb(rig), dry + 1.0);
    rig.window->sets->commands.applySetFromFile(file);
    const double reloaded = tailDb(rig);
    EXPECT_NEAR(reloaded, wet, 1.5);
    RecordProperty("tailDb", (juce::String(dry, 1) + " dry, " + juce::String(wet, 1) + " wet, " +
                              juce::String(reloaded, 1) + " reloaded")
                                 .toStdString());
}
} // namespace

namespace
{
// An instrument editor face that remembers what the page last showed it.
struct ShownEditor : Corvi::MelodicEditorPort
{
    // Written by the overrides below as the page calls them. A test reads them to see the last
    // state shown, and the overrides with empty bodies only complete the interface.
    bool shown = false, sfzOn = false;
    Corvi::SlotParams params;
    juce::String text;
    bool isShown() const override { return shown; }
    void hide() override { shown = false; }
    void openCentredOver(juce::Component*, float) override { shown = true; }
    void setFrozen(bool) override {}
    void setSlotParams(const Corvi::SlotParams& p) override { params = p; }
    void setNoteRangeMode(int) override {}
    void setBandMode(bool) override {}
    void setSoloMode(bool) override {}
    void setGainVisible(bool) override {}
    void setStyleEnergy(float) override {}
    void setEditingText(const juce::String& t) override { text = t; }
    void setSfzState(const juce::String&, bool active) override { sfzOn = active; }
    void flashSaved(const juce::String&) override {}
    void setSweetenerGr(float, float, float, float) override {}
};

// Opens the page's editor window with a ShownEditor in it. The page owns the editor, so the
// returned reference is good only while the page keeps it.
ShownEditor& openShownEditor(SoundsTab& page)
{
    auto editor = std::make_unique<ShownEditor>();
    auto& shown = *editor;
    // The factory moves out of a local variable, so it has to run before this function returns,
    // and only once. The toggle on the next line makes it do so. `shown` stays valid because
    // moving the pointer does not move the object.
    page.makeMelodicEditor = [&editor]() -> std::unique_ptr<Corvi::MelodicEditorPort> { return std::move(editor); };
    page.toggleMelodicEditorWindow();
    return shown;
}

juce::File writeSfz(const Corvi::test::TempRoot& root)
{
    const auto wav = root.file("sfz/tone.wav");
    // The output stream creates the file but not its folder, so the folder has to exist first.
    wav.getParentDirectory().createDirectory();
    juce::AudioBuffer<float> tone(1, (int) SoundsRig::kRate);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.5f * std::sin(juce::MathConstants<float>::twoPi * 550.0f * (float) i / 44100.0f));
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(new juce::FileOutputStream(wav), SoundsRig::kRate, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    // Destroying the writer completes the WAV header and closes the file, which must happen before
    // an engine reads it.
    writer.reset();
    const auto sfz = root.file("sfz/tone.sfz");
    // One region covers all keys, and key 69 plays the sample at its recorded pitch. A measured
    // 550 Hz thus tells that the SFZ is what sounds.
    sfz.replaceWithText("<region> sample=tone.wav lokey=0 hikey=127 pitch_keycenter=69\n");
    return sfz;
}

Corvi::Channel& soloChannel(SoundsRig& rig, int slot)
{
    return rig.processor->engine.channels[(size_t) (kSoloChannel + slot)];
}

// The bias is the instrument's, on whichever road the channel took it: the
// page's choice, or a program change that no page commits.
TEST(SoundsBindings, TheChannelPlaysItsInstrumentsOctaveBiasPlusTheEditorsOct)
{
    struct Case
    {
        int program, editorOct, expected;
    };
    // Program 33 has a bias of 1 and program 38 a bias of 2. The editor's OCT is added and the sum
    // stops at 3: 38 with OCT 2 would be 4 and plays 3, while 38 with OCT -3 plays -1.
    const Case cases[] = {{0, 0, 0}, {0, -3, -3}, {33, 0, 1}, {33, 1, 2}, {38, 2, 3}, {38, -1, 1}, {38, -3, -1}};
    SoundsRig rig;
    // Both files are written before rig.open(), so that the instruments are there when the window
    // and page are made.
    rig.writeInstrument("sounds_gm/033-Finger.prb", "Finger", 110.0, 0.5);
    rig.writeInstrument("sounds_gm/038-Synth.prb", "Synth", 220.0, 0.5);
    rig.open();
    auto& page = *rig.page;
    for (const auto& c : cases)
    {
        page.setSlotPatch(true, 0, c.program);
        page.onPatchSelected(true, 0, c.program);
        auto params = page.currentRecord(0, true);
        params.octaveOffset = c.editorOct;
        page.saveCurrentSlotParams(params);
        EXPECT_EQ(soloChannel(rig, 0).playedOctaves(), c.expected) << c.program << " " << c.editorOct;
        // Committing again must leave the octaves as they were: the bias is worked out from the
        // record each time and not added to what the channel already has.
        page.commitAllSlotParamsToEngine();
        EXPECT_EQ(soloChannel(rig, 0).playedOctaves(), c.expected) << c.program << " " << c.editorOct;
        // A program change from MIDI gives the slot the instrument's own sound, OCT 0.
        rig.processor->engine.selectChannelPreset(kSoloChannel, 0);
        // Coming from program 0, this is a real change for programs 33 and 38. The editor's OCT is
        // dropped: 38 with OCT -3 played -1 above and now plays its bias alone, 2.
        rig.processor->engine.selectChannelPreset(kSoloChannel, c.program);
        EXPECT_EQ(soloChannel(rig, 0).playedOctaves(), Corvi::octaveBiasFor(true, 0, c.program)) << c.program;
    }
}

TEST(SoundsBindings, AfterAChoiceTheEngineAndTheEditorHoldTheSlotsRecord)
{
    SoundsRig rig;
    auto& page = *rig.page;
    auto& editor = openShownEditor(page);
    // Set before the instrument is chosen, to show that the mixer's gain survives the choice. The
    // engine holds it as the factor 1.5 and the editor shows it as 150 percent.
    page.setSoloGainFromMixer(0, 1.5f);
    page.selectInstrument(SoundsRig::kBright);

    const auto& record = page.currentRecord(0, true);
    // The expected values go through the same conversion the engine's parameters use, so the test
    // does not depend on the numbers in the instrument's preset.
    const auto expected = Corvi::slotParamsToChannelParams(record);
    auto& channel = soloChannel(rig, 0);
    EXPECT_FLOAT_EQ(channel.live.sustain.load(), expected.sustain);
    EXPECT_FLOAT_EQ(channel.live.decayMs.load(), expected.decayMs);
    EXPECT_FLOAT_EQ(channel.presetGain.load(), 1.5f);
    EXPECT_EQ(editor.params.gainPercent, 150.0f);
    EXPECT_EQ(editor.text, page.buildSlotLabel());
}

TEST(SoundsBindings, SwitchingTheSfzOffPutsTheOrdinaryRecordInEngineAndEditor)
{
    SoundsRig rig;
    auto& page = *rig.page;
    auto& editor = openShownEditor(page);
    juce::String error, name;
    ASSERT_TRUE(rig.processor->engine.loadSfzOnChannel(kSoloChannel, writeSfz(rig.root), error, name)) << error;
    // The slot has two records, one for the SFZ and one for the ordinary instrument. Different
    // attacks tell which is in use: 0.25 s reaches the channel as 250 ms, and 0 as 0.
    page.sfzSoloSlots[0].attack = 0.25f;
    page.soloSlots[0].attack = 0.0f;
    page.setSfzAwake(0, true, true);
    EXPECT_TRUE(editor.sfzOn);
    EXPECT_FLOAT_EQ(editor.params.attack, 0.25f);
    EXPECT_FLOAT_EQ(soloChannel(rig, 0).live.attackMs.load(), 250.0f);
    EXPECT_NEAR(SoundsRig::pitchOf(rig.play(SoundsRig::kRootKey, 20), kSettle), 550.0, 2.0);

    // Called as the editor would call it when its SFZ switch is turned off, so the page's own
    // handler does the work.
    editor.onSfzToggled(false);
    EXPECT_FALSE(editor.sfzOn);
    EXPECT_FLOAT_EQ(editor.params.attack, 0.0f);
    EXPECT_FLOAT_EQ(soloChannel(rig, 0).live.attackMs.load(), 0.0f);

    // The next edit lands in the ordinary record, not the sleeping SFZ one.
    auto edited = editor.params;
    edited.release = 2.0f;
    editor.onParamsChanged(edited);
    EXPECT_FLOAT_EQ(page.soloSlots[0].release, 2.0f);
    EXPECT_FLOAT_EQ(page.sfzSoloSlots[0].attack, 0.25f);

    // Another slot shows its own SFZ state.
    page.setSfzAwake(0, true, true);
    EXPECT_TRUE(editor.sfzOn);
    page.selectSlot(1);
    EXPECT_FALSE(editor.sfzOn);
}

TEST(SoundsBindings, AnActiveSfzSlotsRecordTravelsWithTheSet)
{
    SoundsRig rig;
    EXPECT_FALSE(snapshotOf(rig).getChildWithName("SfzParams").isValid());
    juce::String error, name;
    const auto sfz = writeSfz(rig.root);
    // Solo slot 2 is channel 18. A slot other than 0 shows that the index is stored and not taken
    // for granted.
    ASSERT_TRUE(rig.processor->engine.loadSfzOnChannel(kSoloChannel + 2, sfz, error, name)) << error;
    rig.page->selectSlot(2);
    auto params = rig.page->currentRecord(2, true);
    params.attack = 0.3f;
    rig.page->saveCurrentSlotParams(params);
    // With an SFZ active on the slot, the save goes to the SFZ record.
    EXPECT_FLOAT_EQ(rig.page->sfzSoloSlots[2].attack, 0.3f);

    const auto set = snapshotOf(rig);
    const auto child = set.getChildWithName("SfzParams");
    ASSERT_TRUE(child.isValid());
    // Only the slot with an active SFZ is written, so a set without one has no such child at all.
    ASSERT_EQ(child.getNumChildren(), 1);
    EXPECT_EQ((int) child.getChild(0)["index"], 2);
    EXPECT_TRUE((bool) child.getChild(0)["solo"]);

    rig.open();
    applySet(rig, set);
    EXPECT_FLOAT_EQ(rig.page->sfzSoloSlots[2].attack, 0.3f);
    EXPECT_TRUE(rig.processor->engine.sfzActive[kSoloChannel + 2].load());
    EXPECT_FLOAT_EQ(soloChannel(rig, 2).live.attackMs.load(), 300.0f);
}
} // namespace

namespace
{
TEST(SoundsBindings, AnInstrumentTheStylePutsOnAPartShowsOnThePage)
{
    SoundsRig rig;
    auto& page = *rig.page;
    page.setMode(false);
    page.selectSlot(4);
    rig.processor->engine.selectChannelPreset(4, SoundsRig::kBright); // as the style's program change does
    // The same change on channel 0, the drum slot, as a counter-check: the page must not take it
    // for an instrument.
    rig.processor->engine.selectChannelPreset(0, SoundsRig::kBright);
    rig.window->timerCallback();
    EXPECT_EQ(page.patch[SoundsTab::patchBank(false)][4], SoundsRig::kBright);
    EXPECT_EQ(page.instrumentColumn.selectedRow, SoundsRig::kBright);
    EXPECT_EQ(page.patch[SoundsTab::patchBank(false)][0], 0) << "a drum slot keeps its kit";
}
} // namespace

namespace
{
// A style program change reaches the mixer's caption at the next tick and the
// part's MAIN button one tick later; the slot's sound, octave bias included,
// goes to the channel again for the new instrument.
TEST(SoundsBindings, AProgramTheStyleChangesNamesThePartAndTakesTheSlotsSound)
{
    SoundsRig rig;
    rig.writeInstrument("sounds_gm/033-Finger.prb", "Finger", 110.0, 0.5);
    rig.open();
    auto& window = *rig.window;
    auto& engine = rig.processor->engine;
    constexpr int kChordPart = 4, kFingerBass = 33;
    engine.selectChannelPreset(kChordPart, kFingerBass); // as the style's program change does
    window.timerCallback();
    ASSERT_NE(window.mixerTab, nullptr);
    EXPECT_EQ(window.mixerTab->styleFaders[kChordPart].caption, "Finger");
    // The slot's bias for the new program plus the OCT in its record, so a style's program change
    // keeps the user's octave setting.
    EXPECT_EQ(engine.channels[kChordPart].playedOctaves(), SoundsTab::octaveBiasFor(false, kChordPart, kFingerBass) +
                                                               rig.page->currentRecord(kChordPart, false).octaveOffset);
    window.timerCallback();
    EXPECT_EQ(window.mainTab.styleElementButtons[kChordPart].getButtonText(), "Finger");
}

TEST(SoundsBindings, AStyleDrumPartIsNamedAfterItsKit)
{
    SoundsRig rig;
    auto& window = *rig.window;
    auto& engine = rig.processor->engine;
    engine.channels[0].drumKit = true;
    // With no kit name the mixer's caption falls back on the program number in three digits, 8
    // becoming "008", while the MAIN button keeps its general name.
    engine.channelDrumProgram[0] = 8; // a style's kit change without a published name
    window.timerCallback();
    ASSERT_NE(window.mixerTab, nullptr);
    EXPECT_EQ(window.mixerTab->styleFaders[0].caption, SoundsTab::displayNameForKit("008"));
    EXPECT_EQ(window.mainTab.styleElementButtons[0].getButtonText(), "DRUMS");

    engine.channels[0].kitName = "Jazz";
    window.timerCallback();
    EXPECT_EQ(window.mixerTab->styleFaders[0].caption, SoundsTab::displayNameForKit("Jazz"));
    EXPECT_EQ(window.mainTab.styleElementButtons[0].getButtonText(), SoundsTab::displayNameForKit("Jazz"));
}

TEST(SoundsBindings, AStyleKitReachesTheSoundsPageThatShowsItsSlot)
{
    SoundsRig rig;
    auto& page = *rig.page;
    auto& engine = rig.processor->engine;
    page.setMode(false);
    page.selectSlot(0);
    // Checked first, so that the selected cell seen after the tick is a change made by the style's
    // kit.
    ASSERT_TRUE(page.kitCells[0].selected) << "Standard before the style's kit";
    engine.channels[0].drumKit = true;
    engine.channelDrumProgram[0] = 8; // the style's kit change
    rig.window->timerCallback();
    EXPECT_EQ(page.instrumentNameForSlot(false, 0), "Room");
    EXPECT_EQ(page.kitCells[1].getButtonText(), "Room");
    EXPECT_TRUE(page.kitCells[1].selected) << "the page's kit cells follow the style";
    EXPECT_FALSE(page.kitCells[0].selected);
    EXPECT_TRUE(page.instrImage.image.isValid()) << "and its picture";
}

TEST(SoundsBindings, AStylePartsNoteRangeSpansAtLeastElevenSemitones)
{
    struct Case
    {
        int lo, hi, bottom, top;
    };
    // A narrow range grows upwards to low + 11: 60..62 becomes 60..71. At the top of the keyboard
    // it grows down instead, 120..125 becoming 116..127. Reversed ends are put in order first, so
    // 70, 60 becomes 60..70 and then 60..71. A wide range such as 30..90 is left alone.
    const Case cases[] = {{60, 62, 60, 71}, {120, 125, 116, 127}, {0, 5, 0, 11}, {70, 60, 60, 71}, {30, 90, 30, 90}};
    SoundsRig rig;
    auto& player = rig.processor->stylePlayer;
    for (const auto& c : cases)
    {
        auto params = rig.page->styleSlots[3];
        params.noteRangeLo = c.lo;
        params.noteRangeHi = c.hi;
        // Off only for the case that starts at 0, which shows that the limits are passed on even
        // when the range is switched off.
        params.noteRangeOn = c.lo != 0;
        rig.page->applySlotParams(3, false, params);
        EXPECT_EQ(player.rangeLow[3].load(), c.bottom) << c.lo << ".." << c.hi;
        EXPECT_EQ(player.rangeHigh[3].load(), c.top) << c.lo << ".." << c.hi;
        EXPECT_EQ(player.rangeOn[3].load(), params.noteRangeOn);
    }
}

TEST(SoundsBindings, RestoreStyleInstrumentGivesThePartBackToTheStyle)
{
    SoundsRig rig;
    auto& page = *rig.page;
    auto& player = rig.processor->stylePlayer;
    // The preset a restore goes back to. It is set by hand because no style is loaded in this
    // test.
    player.stylePreset[3] = SoundsRig::kPiano; // what the style's voice setup put on CHORD 1
    page.setMode(false);
    page.selectSlot(3);
    page.selectInstrument(SoundsRig::kBright);
    ASSERT_TRUE(player.slotOverridden[3].load());

    // Calling the handler directly runs it at once, so no messages need pumping before the checks.
    page.restoreStyleButton.onClick();
    EXPECT_EQ(player.overridePreset[3].load(), -1);
    EXPECT_FALSE(player.slotOverridden[3].load());
    EXPECT_EQ(page.patch[SoundsTab::patchBank(false)][3], SoundsRig::kPiano);
    EXPECT_EQ(page.instrumentColumn.selectedRow, SoundsRig::kPiano);
    page.onEditorNoteOn(3, false, SoundsRig::kRootKey, 100);
    EXPECT_NEAR(SoundsRig::pitchOf(rig.render(kHeld), kSettle), SoundsRig::kPianoHz, 2.0);
}

TEST(SoundsBindings, RestoreStyleInstrumentKeepsAMegaVoicePartsBank)
{
    SoundsRig rig;
    auto& page = *rig.page;
    auto& player = rig.processor->stylePlayer;
    constexpr int kMegaVoiceBank = 8;
    // Both values are set, so the part starts as one whose voice setup has already taken effect.
    player.voices.setupMsb[3] = player.voices.appliedMsb[3] = kMegaVoiceBank;
    page.setMode(false);
    page.selectSlot(3);
    page.selectInstrument(SoundsRig::kBright);
    page.restoreStyleButton.onClick();
    // Without this block the check below would only read back the value written above.
    player.dispatchBlock({}, Corvi::Chord{}, 0, 240, true); // the next block takes the reset
    EXPECT_EQ(player.voices.appliedMsb[3], kMegaVoiceBank) << "the velocity and effect-key mapping stay on";
}
} // namespace

namespace
{
// A preset file written for an instrument is taken, once the presets were
// read again, by every solo slot that plays it and does not ignore preset changes.
TEST(SoundsBindings, ARewrittenPresetReachesTheSoloSlotsThatPlayItUnlessFrozen)
{
    // The presets are read again while messages are pumped, so this wait has to outlast the delay
    // before that reading.
    constexpr int kReloadWaitMs = 900;
    SoundsRig rig;
    auto& page = *rig.page;
    for (int slot : {0, 1})
    {
        page.selectSlot(slot);
        page.selectInstrument(SoundsRig::kBright);
    }
    // Slot 1 plays the same instrument as slot 0 and differs only in being frozen, so an unchanged
    // attack there is due to the freeze.
    page.frozen[SoundsTab::biasBank(true)][1] = true;
    const float frozenAttack = page.soloSlots[1].attack;

    auto preset = page.soloSlots[0];
    preset.attack = 0.3f;
    ASSERT_TRUE(rig.processor->saveChannelAsDefault(kSoloChannel, preset).isNotEmpty());
    // Checked before any message is pumped. The new attack found later therefore comes from
    // reading the presets again and not from the save.
    EXPECT_NE(page.soloSlots[0].attack, 0.3f) << "the file alone changes no slot";
    Corvi::test::pumpMessages(kReloadWaitMs);
    EXPECT_FLOAT_EQ(page.soloSlots[0].attack, 0.3f);
    EXPECT_FLOAT_EQ(soloChannel(rig, 0).live.attackMs.load(), 300.0f);
    EXPECT_FLOAT_EQ(page.soloSlots[1].attack, frozenAttack);
}
} // namespace
