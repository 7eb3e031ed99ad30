/*
 * Connects the drum kit editor to a real sample engine and measures whether a replaced component
 * is heard, also after the kit is saved and loaded again. Editor and engine read the same kit
 * library. The editor's hooks write into a slot and apply it to a channel, then play renders a
 * note and returns its pitch and level. A second test saves pictures of the editor in its various
 * states.
 */
#include "engine/SamplePlayerEngine.h"
#include "tests/support/Measure.h"
#include "tests/support/WidgetProbe.h"
#include "tests/ui/sounds/DrumsFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Corvi;
using namespace Corvi::test;
using Content = DrumsPopup::Content;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr int kBlocks = 16;
constexpr int kSnare = 38;
constexpr int kStyleDrums = 0;

struct Heard
{
    double hz, db;
};

// Plays one key on the channel and measures what comes out after the onset.
Heard play(SamplePlayerEngine& engine, int channel, int key)
{
    std::vector<float> left;
    juce::AudioBuffer<float> out(2, kBlock);
    engine.noteOn(channel, key, 100, false, 1.0f);
    // 16 blocks of 512 frames make 8192 frames, about 186 ms at 44.1 kHz.
    for (int b = 0; b < kBlocks; ++b)
    {
        out.clear();
        engine.renderBlock(out, kBlock, 120.0);
        left.insert(left.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
    }
    engine.noteOff(channel, key, false);
    // Releasing the note and rendering another 16 blocks lets its tail die away, so that it does
    // not colour the next measurement.
    engine.allNotesOff(channel);
    for (int b = 0; b < kBlocks; ++b)
    {
        out.clear();
        engine.renderBlock(out, kBlock, 120.0);
    }
    // Skips the first two blocks, 1024 frames, and leaves 7168 for the measurement. The pitch
    // search covers 50 to 2000 Hz, so both snares, at 300 and 600 Hz, lie well inside it.
    const int from = kBlock * 2;
    const int count = static_cast<int>(left.size()) - from;
    return {measurePitchHz(left.data() + from, count, kRate, 50.0, 2000.0), toDb(rmsLevel(left.data() + from, count))};
}

struct DrumsKitSoundTest : DrumsEditorTest
{
    SamplePlayerEngine engine;

    void SetUp() override
    {
        DrumsEditorTest::SetUp();
        engine.prepareToPlay(kRate, kBlock);
        // The engine gets a pointer to the base fixture's library. As a member of the derived
        // class it is destroyed before that library.
        engine.setDrumKitRegistry(&kits);
    }
};
} // namespace

TEST_F(DrumsKitSoundTest, AReplacedComponentIsHeardAndSurvivesSaveKitAndLoadKit)
{
    standardLibrary(); // the snare of kit 000 sounds 300 Hz, that of kit 008 600 Hz
    auto standard = kitFrom("Standard");
    standard.keys[kSnare].sourceKit = "000";
    standard.keys[kSnare].sourceRoleId = 4;
    // standard stays as it is, to return to later, while the hooks change the copy in slot.
    auto slot = standard;

    // What the SOUNDS page does with the editor's reports: store, then compose.
    window->onKeySourceChanged = [&](int key, const juce::String& kit, juce::uint8 role)
    {
        slot.keys[static_cast<size_t>(key)].sourceKit = kit;
        slot.keys[static_cast<size_t>(key)].sourceRoleId = role;
        engine.applyDrumKitToChannel(kStyleDrums, slot);
    };
    // This hook receives a complete kit and replaces the slot, whereas the one above changes the
    // source of a single key.
    window->onKitReplaced = [&](const DrumKitParams& kit)
    {
        slot = kit;
        engine.applyDrumKitToChannel(kStyleDrums, slot);
    };
    engine.applyDrumKitToChannel(kStyleDrums, slot);
    const auto before = play(engine, kStyleDrums, kSnare);
    EXPECT_NEAR(before.hz, 300.0, 3.0);
    EXPECT_GT(before.db, -30.0);

    auto& c = content();
    c.setKitState(slot);
    // The swap names only the kit, so the component it applies to has to be selected first.
    c.selectComponent("snare");
    c.swapComponentToKit("008");
    const auto replaced = play(engine, kStyleDrums, kSnare);
    EXPECT_NEAR(replaced.hz, 600.0, 6.0) << "the kit 008 snare is heard";
    EXPECT_NEAR(replaced.db, before.db, 3.0);

    // The name is given without an extension; the saved file ends in .drm.
    c.saveChosenKit(root.file("my snare"));
    ASSERT_TRUE(root.file("my snare.drm").existsAsFile());

    // Going back to the standard kit and hearing 300 Hz again shows that the 600 Hz measured later
    // comes from the loaded file and not from the earlier swap.
    slot = standard;
    engine.applyDrumKitToChannel(kStyleDrums, slot);
    c.setKitState(slot);
    EXPECT_NEAR(play(engine, kStyleDrums, kSnare).hz, 300.0, 3.0);

    c.loadChosenKit(root.file("my snare.drm"));
    // The loaded kit has to arrive in two places: in the slot through onKitReplaced, and in the
    // editor's own state.
    EXPECT_EQ(slot.keys[kSnare].sourceKit, "008");
    EXPECT_EQ(c.kitState.keys[kSnare].sourceKit, "008");
    const auto loaded = play(engine, kStyleDrums, kSnare);
    EXPECT_NEAR(loaded.hz, 600.0, 6.0) << "the saved kit plays the replaced snare again";
    EXPECT_NEAR(loaded.db, replaced.db, 0.5);
}

TEST_F(DrumsEditorTest, SnapshotsOfEveryTab)
{
    standardLibrary();
    auto& c = content();
    auto kit = kitFrom("Standard");
    // Kit 000 has role 2 on key 36, one of the kicks in standardLibrary, so this source can be
    // found.
    kit.keys[36].sourceKit = "000";
    kit.keys[36].sourceRoleId = 2;
    c.setKitState(kit);
    c.headerText = "Editing: STYLE DRUMS - Standard";
    const std::pair<int, int> sizes[] = {{1000, 620}, {1400, 710}};
    for (const auto& [w, h] : sizes)
    {
        c.setSize(w, h);
        for (int tab = 0; tab < DrumsPopup::kFxTabs; ++tab)
        {
            c.selectFxTab(tab);
            // The button toggles and its state lasts into the second size. Without this test the
            // second pass would switch the sweetener off and the picture would lack its meters.
            if (tab == Content::sweetTab && ! c.sweetenerOn())
            {
                click(c.fxEnableButtons[Content::sweetTab]);
                c.setSweetenerGr(3.0f, 8.0f, 1.0f, 0.5f);
            }
            const auto image = snapshot(c);
            EXPECT_EQ(image.getWidth(), w);
            EXPECT_TRUE(savePng(image, "drums_" + juce::String(w) + "_tab" + juce::String(tab)).existsAsFile());
        }
    }
    window->setSize(1000, 620);
    EXPECT_TRUE(savePng(snapshot(*window), "drums_window").existsAsFile());
    c.selectComponent("snare");
    c.setSfzState("MyKit", true);
    c.setFullKit("TR 808");
    EXPECT_TRUE(savePng(snapshot(c), "drums_fullkit").existsAsFile());
}
