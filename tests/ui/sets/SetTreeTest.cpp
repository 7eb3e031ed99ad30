/*
 * Checks that a whole set can be captured as one tree and applied again, and what applying does
 * when parts are missing, out of range or unresolvable. A real processor and styles tab are used,
 * while the other pages are plain values reached through hooks. Applying writes to the pages, to
 * the engine and sequencer and to process-wide singletons, so the tests look on each side. Tests
 * that rely on singletons store known values first, since these outlive the fixture.
 */
#include "ui/sets/SetTree.h"

#include "base/StyleLevels.h"
#include "engine/macros/GlobalMacros.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace
{
// The pages' parts of the set, as plain values the hooks read and write.
struct Pages
{
    Corvi::SetTree::Jumps jumps{0, 1, 2, 3, 4, 5, 6, 7};
    int soloMode = 0;
    int soloHookCalls = 0;
    int resyncs = 0;
    juce::ValueTree sounds{"SoundsState"};
};

struct SetTreeFixture : ::testing::Test
{
    // This body runs after every member is built, so the tree already exists when the processor
    // learns its root folder.
    SetTreeFixture()
    {
        root.makeProcessRoot();
        processor.folderManager.rootFolder = root.folder();
    }

    Corvi::SetTree::Hooks hooks()
    {
        Corvi::SetTree::Hooks h;
        // ValueTree handles share their node, and a node has one parent only. Without the copy,
        // the snapshot would take the page's own node and later edits would show up in it.
        h.captureSounds = [this] { return pages.sounds.createCopy(); };
        h.applySounds = [this](const juce::ValueTree& t) { pages.sounds = t.createCopy(); };
        h.getJumps = [this] { return pages.jumps; };
        h.setJumps = [this](const Corvi::SetTree::Jumps& j) { pages.jumps = j; };
        h.soloModeIndex = [this] { return pages.soloMode; };
        h.selectSoloMode = [this](int index)
        {
            pages.soloMode = index;
            ++pages.soloHookCalls;
            // This side effect is what makes the order inside an apply matter: a mask restored
            // before the mode is selected would be lost.
            if (index == 0)
                processor.setSoloEnableMask(1); // SINGLE keeps one solo part
        };
        h.resyncControls = [this] { ++pages.resyncs; };
        return h;
    }

    juce::String xmlOf(const juce::ValueTree& t) const { return t.toXmlString(); }

    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    StylesTab styles;
    Pages pages;
    // Must stay the last member, since it is built from the processor and styles, and its hooks
    // use the pages.
    Corvi::SetTree tree{processor, styles, hooks()};
};
} // namespace

// Compares the XML text of two snapshots, so any value the tree captures but fails to restore
// shows up as a difference. Every part changed here is first moved away from its starting value.
TEST_F(SetTreeFixture, SnapshotWritesElevenChildrenInOrderAndSurvivesApply)
{
    Corvi::StyleLevels::get().store({33.0f, 44.0f});
    Corvi::GlobalMacros::get().engaged.store(true);
    pages.jumps = {11, 10, 9, 8, 7, 6, 5, 4};
    pages.soloMode = 1;
    pages.sounds.setProperty("slot0", "Piano", nullptr);
    processor.engine.setChannelFaderGain(3, 0.5f);
    styles.setStyles({"Alpha", "Beta"}, {"a", "b"});
    styles.restoreSelection("Beta");

    const auto snapshot = tree.buildSnapshot();
    const char* order[] = {"SoundsState", "GlobalState", "MixerState",  "CrashState", "KitUnity", "IgnorePc",
                           "SfzState",    "SectionFx",   "StyleLevels", "JumpsState", "UiState"};
    ASSERT_EQ(snapshot.getNumChildren(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(snapshot.getChild(i).getType().toString(), order[i]);

    // Everything changes, then the set (through its XML text) brings it back.
    Corvi::StyleLevels::get().store({1.0f, 2.0f});
    Corvi::GlobalMacros::get().engaged.store(false);
    pages.jumps = {};
    pages.soloMode = 0;
    pages.sounds = juce::ValueTree("SoundsState");
    processor.engine.setChannelFaderGain(3, 0.9f);
    styles.restoreSelection("Alpha");

    // Passing through XML turns properties into strings, as a set read from disk would have them,
    // so the apply has to convert them back.
    tree.applyPayload(juce::ValueTree::fromXml(snapshot.toXmlString()));
    EXPECT_EQ(xmlOf(tree.buildSnapshot()), xmlOf(snapshot));
    EXPECT_FLOAT_EQ(processor.engine.channelFaderGain[3].load(), 0.5f);
    // The first jump must reach the sequencer as well as the page; the snapshot comparison alone
    // does not look there.
    EXPECT_EQ(processor.sequencer.jumps[0].load(), 11);
    EXPECT_GE(pages.resyncs, 1);
}

// Absent parts do not keep the previous set's values: levels return to 80 and 100, the macros
// disengage, faders go to gain 1 and base levels to 0 dB. The solo selector is the exception
// checked here.
TEST_F(SetTreeFixture, AnEmptySetResetsLevelsMacroModeAndMixer)
{
    Corvi::StyleLevels::get().store({10.0f, 20.0f});
    Corvi::GlobalMacros::get().engaged.store(true);
    processor.engine.setChannelFaderGain(5, 0.25f);
    processor.engine.setChannelBaseDb(7, -6.0f);
    pages.soloMode = 1;
    tree.applyPayload(juce::ValueTree("CorviSet"));
    EXPECT_FLOAT_EQ(Corvi::StyleLevels::get().boost.load(), 80.0f);
    EXPECT_FLOAT_EQ(Corvi::StyleLevels::get().styleVolFollow.load(), 100.0f);
    EXPECT_FALSE(Corvi::GlobalMacros::get().engaged.load());
    EXPECT_FLOAT_EQ(processor.engine.channelFaderGain[5].load(), 1.0f);
    EXPECT_FLOAT_EQ(processor.engine.channelBaseDb[7].load(), 0.0f);
    EXPECT_EQ(pages.soloMode, 1) << "no UiState leaves the selector";
    EXPECT_EQ(pages.resyncs, 1);
    tree.applyPayload(juce::ValueTree());
    // The count staying at 1 shows that the invalid tree returned before even the resync.
    EXPECT_EQ(pages.resyncs, 1) << "an invalid tree does nothing";
}

// Valid sections run from 0 to 11: 9 is taken for row 3, while 12 and -1 are ignored, not clamped,
// so rows 4 and 5 keep their values.
TEST_F(SetTreeFixture, JumpsReplaceOnlyPresentEntriesInsideTheSectionRange)
{
    juce::ValueTree set("CorviSet");
    juce::ValueTree jumps("JumpsState");
    jumps.setProperty("d3", 9, nullptr);
    jumps.setProperty("d4", 12, nullptr);
    jumps.setProperty("d5", -1, nullptr);
    set.appendChild(jumps, nullptr);
    tree.applyPayload(set);
    const Corvi::SetTree::Jumps expected{0, 1, 2, 9, 4, 5, 6, 7};
    EXPECT_EQ(pages.jumps, expected);
    // The sequencer receives all eight rows, including those the set does not mention.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(processor.sequencer.jumps[row].load(), expected[(size_t) row]) << row;
}

TEST_F(SetTreeFixture, SoloModeIsClampedAndTheRestoredMaskStays)
{
    const std::pair<int, int> cases[] = {{5, 1}, {-3, 0}, {1, 1}, {0, 0}};
    for (const auto& [stored, shown] : cases)
    {
        // Starts on the opposite mode, so a selector that was never moved can't pass.
        pages.soloMode = 1 - shown;
        juce::ValueTree set("CorviSet");
        juce::ValueTree ui("UiState");
        ui.setProperty("singleMulti", stored, nullptr);
        set.appendChild(ui, nullptr);
        processor.setSoloEnableMask(0b1010);
        tree.applyPayload(set);
        EXPECT_EQ(pages.soloMode, shown) << stored;
        // Selecting mode 0 runs the hook that sets the mask to 1, so finding 0b1010 afterwards
        // means the mask survived the mode change.
        EXPECT_EQ(processor.soloEnableMask.load(), 0b1010) << stored;
    }
}

TEST_F(SetTreeFixture, AStyleLinkLoadsItsStyleOnceAndAnUnresolvedOneIsShown)
{
    const auto file = root.file("styles/Latin/Samba.sty");
    Corvi::test::RawStyleBuilder raw(1920);
    raw.marker(0, "SFF2").marker(1920, "Main A").noteOff(3839, 15, 0);
    Corvi::test::CasmBuilder casm;
    casm.segment("Main A");
    const auto bytes = raw.casm(casm).build();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));

    juce::ValueTree set("CorviSet");
    juce::ValueTree link("StyleLink");
    // The path is relative to the root's styles folder, not to the root itself.
    link.setProperty("relPath", "Latin/Samba.sty", nullptr);
    set.appendChild(link, nullptr);
    tree.applyPayload(set);
    ASSERT_NE(processor.currentStyle.load(), nullptr);
    EXPECT_EQ(processor.currentStylePath, file.getFullPathName());
    EXPECT_EQ(styles.selectedKey, file.getFullPathName());
    const auto* loaded = processor.currentStyle.load();
    tree.applyPayload(set);
    // The same pointer means the same style object; a second load would have replaced it and
    // disturbed playback.
    EXPECT_EQ(processor.currentStyle.load(), loaded) << "the loaded style is not read again";

    // The set sees this change without appending the link again, because both handles refer to one
    // node.
    link.setProperty("relPath", "~/Gone.sty", nullptr);
    tree.applyPayload(set);
    EXPECT_EQ(styles.notice, "SET LINKS A STYLE THAT NO LONGER RESOLVES");
    EXPECT_EQ(processor.currentStyle.load(), loaded);
}

TEST_F(SetTreeFixture, TheSetsStyleBoostIsHeardAtOnceWithoutAStyleLoad)
{
    // The style bus factor is 10^(0.24 x boost / 20); a set that keeps the
    // loaded style must still bring its own boost to the engine.
    const std::pair<juce::var, float> cases[] = {{0.0, 1.0f}, {50.0, 3.9810717f}, {{}, 9.1201084f}};
    for (const auto& [boost, factor] : cases)
    {
        // A value no case produces, so an apply that forgets the engine is caught.
        processor.engine.styleBoostGain.store(123.0f);
        juce::ValueTree set("CorviSet");
        if (! boost.isVoid())
        {
            juce::ValueTree levels("StyleLevels");
            levels.setProperty("boost", boost, nullptr);
            set.appendChild(levels, nullptr);
        }
        tree.applyPayload(set);
        EXPECT_NEAR(processor.engine.styleBoostGain.load(), factor, 1.0e-4f) << boost.toString();
    }
}
