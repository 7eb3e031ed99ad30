#include "tests/ui/main/SoundsRig.h"

#include "engine/ChannelParams.h"
#include "ui/sets/SetTree.h"

#include <gtest/gtest.h>

using Corvi::test::SoundsRig;

namespace
{
constexpr int kSoloChannel = 16;
constexpr int kHeld = 40;
constexpr int kSettle = 8 * SoundsRig::kBlock;

TEST(SoundsBindings, ChoosingAnInstrumentChangesWhatTheSoloSlotPlays)
{
    SoundsRig rig;
    auto& page = *rig.page;
    page.selectTimbre(0);
    page.selectInstrument(0);
    const auto piano = rig.play(SoundsRig::kRootKey, kHeld);
    rig.play(SoundsRig::kRootKey, 4, 0);

    page.selectInstrument(SoundsRig::kBright);
    EXPECT_EQ(page.patch[SoundsTab::patchBank(true)][0], SoundsRig::kBright);
    const auto bright = rig.play(SoundsRig::kRootKey, kHeld);

    EXPECT_NEAR(SoundsRig::pitchOf(piano, kSettle), SoundsRig::kPianoHz, 2.0);
    EXPECT_NEAR(SoundsRig::pitchOf(bright, kSettle), SoundsRig::kBrightHz, 2.0);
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

    page.onEditorNoteOn(3, false, SoundsRig::kRootKey, 100);
    const auto bright = rig.render(kHeld);
    EXPECT_NEAR(SoundsRig::pitchOf(bright, kSettle), SoundsRig::kBrightHz, 2.0);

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
    const auto s = rig.play(SoundsRig::kRootKey, kNoteBlocks + kTailBlocks, kNoteBlocks);
    const int from = (kNoteBlocks * SoundsRig::kBlock) + (int) (0.5 * SoundsRig::kRate);
    return SoundsRig::dbOf(s, from, (int) s.size());
}

juce::ValueTree snapshotOf(SoundsRig& rig)
{
    StylesTab styles;
    Corvi::SetTree::Hooks hooks;
    Corvi::bindings::bindSoundsSetHooks(*rig.window, hooks);
    return Corvi::SetTree(*rig.processor, styles, hooks).buildSnapshot();
}

void applySet(SoundsRig& rig, const juce::ValueTree& set)
{
    StylesTab styles;
    Corvi::SetTree::Hooks hooks;
    Corvi::bindings::bindSoundsSetHooks(*rig.window, hooks);
    Corvi::SetTree(*rig.processor, styles, hooks).applyPayload(set);
}

TEST(SoundsBindings, AReverbSendIsStillHeardAfterTheSetIsSavedAndLoaded)
{
    SoundsRig rig;
    const double dry = tailDb(rig);

    auto params = rig.page->currentRecord(0, true);
    params.reverbEnabled = true;
    params.reverbWet = 1.0f;
    rig.page->saveCurrentSlotParams(params);
    const double wet = tailDb(rig);
    EXPECT_GT(wet, dry + 20.0) << "dry " << dry << " dB, wet " << wet << " dB";

    const auto file = rig.root.file("sets/reverb.cset");
    ASSERT_TRUE(file.replaceWithText(snapshotOf(rig).toXmlString()));
    rig.open();
    EXPECT_LT(tailDb(rig), dry + 1.0);
    applySet(rig, juce::ValueTree::fromXml(file.loadFileAsString()));
    const double reloaded = tailDb(rig);
    EXPECT_NEAR(reloaded, wet, 1.5);
    RecordProperty("tailDb", (juce::String(dry, 1) + " dry, " + juce::String(wet, 1) + " wet, " +
                              juce::String(reloaded, 1) + " reloaded")
                                 .toStdString());
}
} // namespace
