/*
 * Drives a sounds page directly through its methods and mouse handlers, without a running message
 * loop, and reads the outcome from its public state and from the hooks it calls. A selection
 * changes the page's patch table and slot records first, then leaves through the hooks, where a
 * recorder logs it in order. Since the log is read straight after each call, the hooks have to
 * fire inside that call. Other tests check the static naming, defaults and picture rules alone, or
 * lay the page out at chosen sizes. Those about visibility put the page on a real desktop and take
 * it off again before it is destroyed.
 */
#include "ui/sounds/SoundsTab.h"

#include "tests/support/Desktop.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

namespace
{
// A page with the hooks that record what leaves it.
struct RecordingPage
{
    // The hooks below capture this, so a recorder must stay where it was built: a copy or a move
    // would leave them writing into the old object.
    SoundsTab page;
    std::vector<juce::String> calls;
    std::vector<int> patches;
    // Returned by getFullKitName for any slot; it starts empty, and a test sets it to make the
    // page believe a full kit is loaded.
    juce::String fullKit;

    // Hooks are installed before setSize, so whatever the first layout sends is caught and then
    // dropped by the clear at the end. Only calls is cleared there; patches would keep an entry
    // sent during setup.
    RecordingPage()
    {
        page.onPatchSelected = [this](bool, int, int n)
        {
            calls.push_back("patch");
            patches.push_back(n);
        };
        page.onClickLayer = [this](int, bool, bool, float, float) { calls.push_back("click"); };
        page.applySweetener = [this](int, bool, const Corvi::SweetenerParams&) { calls.push_back("sweetener"); };
        page.applySlotParams = [this](int, bool, const Corvi::SlotParams&) { calls.push_back("params"); };
        page.applyDrumKitFx = [this](int, bool, const Corvi::DrumKitFxParams&) { calls.push_back("kitfx"); };
        page.setSlotGain = [this](int, bool, float, float) { calls.push_back("gain"); };
        page.getFullKitName = [this](int, bool) { return fullKit; };
        page.setSize(900, 520);
        calls.clear();
    }
};

// One row of expected defaults for a bank, slot and program. The cutoff column is compared with
// two fields of the record, filterCutoff and filterLpNorm, which have to agree.
struct GmCase
{
    bool solo;
    int slot, program;
    float sustain, release, cutoff;
    int noteLo, playMode, bias;
};
} // namespace

TEST(SoundsTabModel, GeneralMidiDefaultsFollowTheSlotAndProgram)
{
    // The slot and the program each decide part of a row. Program 0 on style slot 2 keeps the
    // piano's release of 0.9 but takes the bass settings, low note 24 and play mode 1. Program 16
    // on slot 3 gets cutoff 0.5 in the style bank and 1.0 in the solo bank, with all else equal.
    const GmCase cases[] = {
        {false, 2, 32, 1.0f, 0.12f, 1.0f, 24, 1, 1}, // first bass on the BASS part
        {false, 2, 38, 1.0f, 0.12f, 1.0f, 24, 1, 2},
        {false, 2, 0, 1.0f, 0.9f, 1.0f, 24, 1, 1}, // a piano on the BASS part still plays as a bass
        {true, 0, 33, 1.0f, 0.12f, 1.0f, 31, 1, 1},
        {true, 0, 39, 1.0f, 0.12f, 1.0f, 44, 1, 1},
        {false, 5, 0, 1.0f, 0.9f, 0.5f, 42, 0, 0},   // PAD is darkened whatever it plays
        {false, 3, 16, 0.0f, 0.45f, 0.5f, 42, 0, 0}, // organ darkened on a style part only
        {true, 3, 16, 0.0f, 0.45f, 1.0f, 42, 0, 0},
        {true, 1, 48, 0.0f, 0.9f, 0.5f, 42, 0, 0},
    };
    for (const auto& c : cases)
    {
        Corvi::SlotParams p;
        // No row expects -9, so a call that failed to write the bias would show up in every row.
        int bias = -9;
        SoundsTab::gmDefaultsInto(p, bias, c.solo, c.slot, c.program);
        // The trace carries no bank, so both rows for program 16 on slot 3 print the same text;
        // the expected cutoff tells them apart.
        SCOPED_TRACE(juce::String(c.program).toStdString() + " on slot " + juce::String(c.slot).toStdString());
        EXPECT_FLOAT_EQ(p.sustain, c.sustain);
        EXPECT_FLOAT_EQ(p.release, c.release);
        EXPECT_FLOAT_EQ(p.filterCutoff, c.cutoff);
        EXPECT_FLOAT_EQ(p.filterLpNorm, c.cutoff);
        EXPECT_EQ(p.noteRangeLo, c.noteLo);
        EXPECT_EQ(p.playMode, c.playMode);
        EXPECT_EQ(bias, c.bias);
    }

    // Program 50 also gets an amplitude curve. The table has no column for the curve fields, so
    // they are checked here.
    Corvi::SlotParams swell;
    int bias = 0;
    SoundsTab::gmDefaultsInto(swell, bias, true, 0, 50);
    EXPECT_EQ(swell.ampCurve, 2);
    EXPECT_FLOAT_EQ(swell.ampCurveK, -4.0f);
}

TEST(SoundsTabModel, NylonGuitarOpensItsNoteRangeOnlyOnAStylePart)
{
    // Same slot and program in both banks, so the bank alone makes the difference. The style
    // record gets an enabled range of 56 to 127, while the solo record has the range switched off
    // with 42 and 45 in its limits.
    Corvi::SlotParams style, solo;
    int bias = 0;
    SoundsTab::gmDefaultsInto(style, bias, false, 4, 24);
    SoundsTab::gmDefaultsInto(solo, bias, true, 4, 24);
    EXPECT_TRUE(style.noteRangeOn);
    EXPECT_EQ(style.noteRangeLo, 56);
    EXPECT_EQ(style.noteRangeHi, 127);
    EXPECT_FALSE(solo.noteRangeOn);
    EXPECT_EQ(solo.noteRangeLo, 42);
    EXPECT_EQ(solo.noteRangeHi, 45);
}

TEST(SoundsTabModel, OutOfRangeSlotOrProgramLeavesTheRecordAlone)
{
    // Each pair steps just past one end of the valid ranges, slots 0 to 7 and programs 0 to 127,
    // while the other value stays valid.
    for (auto [slot, program] : {std::pair{8, 0}, {-1, 0}, {0, 128}, {0, -1}})
    {
        Corvi::SlotParams p;
        // A marker value: it must survive, because a rejected call may not write to the record.
        // The bias is the exception and goes back to 0 even then, here from 5.
        p.release = 3.0f;
        int bias = 5;
        SoundsTab::gmDefaultsInto(p, bias, true, slot, program);
        EXPECT_FLOAT_EQ(p.release, 3.0f);
        EXPECT_EQ(bias, 0);
    }
}

TEST(SoundsTabModel, KitNamesAreShownWithoutTheirCodes)
{
    // A bare code such as 008 is looked up and replaced by its name. A prefix is cut only when it
    // has the dash, so "12-3 Big_Room" loses it and "123 Big_Room" keeps its digits. Underscores
    // turn into spaces in every case, and an empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {{"Room", "Room"},
                                                         {"008", "Room"},
                                                         {"025", "TR-808"},
                                                         {"12-3 Big_Room", "Big Room"},
                                                         {"123 Big_Room", "123 Big Room"},
                                                         {"Vintage_Kit", "Vintage Kit"},
                                                         {"Kit2 More", "Kit2 More"},
                                                         {"", ""}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(SoundsTab::displayNameForKit(name), juce::String(shown)) << name;

    // The reverse direction: a known display name gives its code, and other names are trimmed and
    // put in lower case. "room" stays "room" although code 008 is also shown as Room, so the two
    // functions are not exact inverses.
    EXPECT_EQ(SoundsTab::registryKeyForKitName("TR-808"), "025");
    EXPECT_EQ(SoundsTab::registryKeyForKitName("  MyKit "), "mykit");
    EXPECT_EQ(SoundsTab::registryKeyForKitName("room"), "room");
}

TEST(SoundsTabModel, NamesAndLabelsOfSlots)
{
    SoundsTab page;
    EXPECT_EQ(page.instrumentNameForSlot(false, 0), "DRUMS");
    EXPECT_EQ(page.instrumentNameForSlot(true, 7), "Str. Ens. 2");
    // Slot 7 is the last one; an index past it gives an empty name instead of reading beyond the
    // table.
    EXPECT_EQ(page.instrumentNameForSlot(true, 8), "");
    // The same stored code is shown in two ways: the slot name translates 040 to Brush, while the
    // editing label further down prints the code as it is stored.
    page.styleSlots[1].drumKit.lastLoadedKit = "040";
    EXPECT_EQ(page.instrumentNameForSlot(false, 1), "Brush");

    // A fresh page stands on the solo bank, slot 0, program 0; other tests here rely on that
    // starting point too.
    EXPECT_EQ(page.buildSlotLabel(), "Editing: SOLO 1  |  Acoustic Grand Piano");
    page.setMode(false);
    EXPECT_EQ(page.buildSlotLabel(), "Editing: DRUMS  |  (no kit)");
    page.selectSlot(1);
    EXPECT_EQ(page.buildSlotLabel(), "Editing: PERC  |  040 kit");
}

TEST(SoundsTabSelection, SlotSelectionIsClampedAndReported)
{
    RecordingPage r;
    std::vector<int> reported;
    // Installed after the recorder is built, so the list holds just the two selections below. The
    // hook receives the clamped slot, 7 for 9 and 0 for -3, not the number asked for.
    r.page.onSlotSelected = [&](int s) { reported.push_back(s); };
    r.page.selectSlot(9);
    EXPECT_EQ(r.page.selectedSlot, 7);
    r.page.selectSlot(-3);
    EXPECT_EQ(r.page.selectedSlot, 0);
    EXPECT_EQ(reported, (std::vector<int>{7, 0}));
    EXPECT_TRUE(r.page.slotButtons[0].selected);
    EXPECT_FALSE(r.page.slotButtons[7].selected);
}

TEST(SoundsTabSelection, CategoryMovesThePatchWithoutTouchingTheRecord)
{
    RecordingPage r;
    // Program 10 is the third of its group of eight (8 + 2). Choosing category 3 keeps that
    // offset, 3 * 8 + 2 = 26, and so row 2 of the new column is marked.
    r.page.patch[0][0] = 10;
    r.page.selectSlot(0);
    const float release = r.page.soloSlots[0].release;
    // Drops what selectSlot sent, but patches is left alone: its single entry, 26, thus also shows
    // that neither setup nor selectSlot sent a patch.
    r.calls.clear();

    r.page.selectTimbre(3);
    EXPECT_EQ(r.page.patch[0][0], 26);
    EXPECT_EQ(r.patches, (std::vector<int>{26}));
    // Only the patch goes out. Moving between categories must not send slot parameters, since the
    // record still holds what the user had there.
    EXPECT_EQ(r.calls, (std::vector<juce::String>{"patch"}));
    EXPECT_FLOAT_EQ(r.page.soloSlots[0].release, release);
    EXPECT_EQ(r.page.instrumentColumn.items[2], "El. Jazz");
    EXPECT_EQ(r.page.instrumentColumn.selectedRow, 2);
}

TEST(SoundsTabSelection, InstrumentCellWritesDefaultsAndCommitsBeforeSelecting)
{
    RecordingPage r;
    // Category 3 starts at program 24, so row 3 below means 24 + 3 = 27. Both logs are then
    // cleared to leave only what the instrument cell sends.
    r.page.selectTimbre(3);
    r.calls.clear();
    r.patches.clear();

    r.page.selectInstrument(3);
    EXPECT_EQ(r.page.patch[0][0], 27);
    EXPECT_FLOAT_EQ(r.page.soloSlots[0].release, 0.45f);
    EXPECT_FLOAT_EQ(r.page.soloSlots[0].sustain, 1.0f);
    // The order is part of the contract: the record's settings reach the engine hooks first and
    // the patch selection comes last. Reordering the commit breaks this comparison even when the
    // same calls are made.
    const std::vector<juce::String> expected{"click", "sweetener", "params", "gain", "patch"};
    EXPECT_EQ(r.calls, expected);
    EXPECT_EQ(r.page.instrumentColumn.selectedRow, 3);
}

TEST(SoundsTabSelection, ClickingAColumnRowSelectsIt)
{
    RecordingPage r;
    auto& column = r.page.categoryColumn;
    // The middle of row 4: below the title, past four whole rows, plus half a row. It is built
    // from the column's own metrics, so it holds when the row height changes.
    const int y = column.titleHeight() + 4 * column.rowStep() + column.rowStep() / 2;
    column.mouseUp(Corvi::test::mouseAt(column, 10.0f, (float) y));
    EXPECT_EQ(r.page.selectedTimbre, 4);
    EXPECT_EQ(r.page.patch[0][0], 32);
    // The second click falls on row 0, which would select category 0 if it were taken. The
    // selection staying at 4 shows that a dimmed column ignores the mouse.
    column.dimmed = true;
    column.mouseUp(Corvi::test::mouseAt(column, 10.0f, (float) column.titleHeight() + 1.0f));
    EXPECT_EQ(r.page.selectedTimbre, 4);
}

TEST(SoundsTabSelection, DrumSlotsCommitKitEffectsAndNoSweetener)
{
    RecordingPage r;
    // Style slot 0 is a drum slot: it sends kit effects after its parameters and no sweetener.
    // Melodic slot 2 sends a sweetener before the parameters and no kit effects. Click and gain
    // frame both sequences.
    r.page.commitSlotParamsToEngine(0, false, r.page.styleSlots[0]);
    EXPECT_EQ(r.calls, (std::vector<juce::String>{"click", "params", "kitfx", "gain"}));
    r.calls.clear();
    r.page.commitSlotParamsToEngine(2, false, r.page.styleSlots[2]);
    EXPECT_EQ(r.calls, (std::vector<juce::String>{"click", "sweetener", "params", "gain"}));
}

TEST(SoundsTabSelection, BaseOfTheGainComesFromTheInstrumentExceptOnMelodicStyleParts)
{
    RecordingPage r;
    std::vector<float> bases;
    // The hook answers -6 and the records hold 4, so the value that arrives tells which source was
    // used.
    r.page.getBaseUnity = [](int, bool) { return -6.0f; };
    r.page.setSlotGain = [&](int, bool, float, float base) { bases.push_back(base); };
    r.page.styleSlots[3].baseUnityDb = 4.0f;
    r.page.soloSlots[3].baseUnityDb = 4.0f;
    r.page.commitSlotParamsToEngine(3, false, r.page.styleSlots[3]);
    r.page.commitSlotParamsToEngine(3, true, r.page.soloSlots[3]);
    r.page.commitSlotParamsToEngine(1, false, r.page.styleSlots[1]);
    // In order of the commits: style slot 3 uses its own record's 4, solo slot 3 ignores its
    // record's 4 for the hook's -6, and the drum slot 1 takes the hook's -6 as well.
    EXPECT_EQ(bases, (std::vector<float>{4.0f, -6.0f, -6.0f}));
}

TEST(SoundsTabSelection, FullKitCellsMarkTheActiveKit)
{
    RecordingPage r;
    // Just two kits are offered, so cells 0 and 1 are filled, cell 2 stays hidden, and the later
    // press on cell 5 must load nothing.
    r.page.getFullKitList = [] { return std::vector<SoundsTab::FullKit>{{0, 0, 1, "Big_Kit"}, {0, 3, 7, "Dry"}}; };
    std::vector<int> loaded;
    // Plays the engine's part: loading a kit changes the name getFullKitName returns, here to
    // "0/3/7". The page reads that name back to decide which cell to mark, so without this line
    // the mark would not move.
    r.page.onLoadFullKit = [&](int, bool, int msb, int lsb, int program)
    {
        loaded = {msb, lsb, program};
        r.fullKit = juce::String(msb) + "/" + juce::String(lsb) + "/" + juce::String(program);
    };
    r.page.setMode(false);
    EXPECT_TRUE(r.page.fullKitCells[0].isVisible());
    EXPECT_FALSE(r.page.fullKitCells[2].isVisible());
    EXPECT_EQ(r.page.fullKitCells[0].getButtonText(), "Big Kit");
    // With no full kit loaded, the mark is on an ordinary kit cell; loading one takes it away from
    // there, so the two groups do not both show a selection.
    EXPECT_TRUE(r.page.kitCells[0].selected);

    r.page.pressFullKitCell(1);
    EXPECT_EQ(loaded, (std::vector<int>{0, 3, 7}));
    EXPECT_TRUE(r.page.fullKitCells[1].selected);
    EXPECT_FALSE(r.page.kitCells[0].selected);
    r.page.pressFullKitCell(5);
    EXPECT_EQ(loaded, (std::vector<int>{0, 3, 7}));
}

TEST(SoundsTabSelection, PackViewPagesThroughItsInstruments)
{
    RecordingPage r;
    SoundsTab::PackList list;
    // Eleven instruments, 200 to 210, at eight to a page give one full page and one with three.
    for (int i = 0; i < 11; ++i)
        list.add({200 + i, "Pack " + juce::String(i)});
    r.page.getInstrumentPack = [](int n) { return n >= 200 ? 1 : 0; };
    r.page.getPackCategories = [](int) { return juce::StringArray(); };
    r.page.getPackInstruments = [&](int, const juce::String& category)
    {
        // A pack without categories is asked for its instruments with an empty category, and the
        // category column stays empty.
        EXPECT_TRUE(category.isEmpty());
        return list;
    };
    // Instrument 209 is entry 9 of the list and so lies on the second page. Selecting it opens the
    // pack on its first page, where no row is marked, hence -1.
    r.page.setSlotPatch(true, 0, 209);
    EXPECT_EQ(r.page.selectedPack, 1);
    EXPECT_EQ(r.page.packPage, 0);
    EXPECT_TRUE(r.page.categoryColumn.items.isEmpty());
    EXPECT_EQ(r.page.instrumentColumn.items.size(), 8);
    EXPECT_EQ(r.page.instrumentColumn.selectedRow, -1);
    EXPECT_EQ(r.page.pageNumberLabel.getText(), "1 / 2");
    EXPECT_TRUE(r.page.pageDownButton.isVisible());
    EXPECT_FALSE(r.page.pageDownButton.isEnabled());

    // Paging up goes to the higher page, which holds entries 8 to 10; 209 is its row 1. Further
    // presses stop at the last page, and paging down stops at page 0.
    r.page.pageUp();
    EXPECT_EQ(r.page.instrumentColumn.items.size(), 3);
    EXPECT_EQ(r.page.instrumentColumn.selectedRow, 1);
    r.page.pageUp();
    EXPECT_EQ(r.page.packPage, 1);
    r.page.pageDown();
    r.page.pageDown();
    EXPECT_EQ(r.page.packPage, 0);
    r.page.selectInstrument(9);
    EXPECT_EQ(r.page.patch[0][0], 209);
    // A row counts from the start of the visible page: row 2 on page 0 is 200 + 2 = 202.
    r.page.selectInstrument(2);
    EXPECT_EQ(r.page.patch[0][0], 202);
}

TEST(SoundsTabSelection, ActiveSfzShowsItsPathAndIsTheCurrentRecord)
{
    RecordingPage r;
    // Every slot reports a file name, but only solo slot 0 reports it as active. Slot 1 therefore
    // keeps its ordinary record: the name alone does not switch records.
    r.page.getSfzState = [](int slot, bool solo) { return SoundsTab::SfzState{"strings.sfz", solo && slot == 0}; };
    r.page.refreshInstrDisplay();
    EXPECT_EQ(r.page.instrumentColumn.items, juce::StringArray{"strings.sfz"});
    // Addresses are compared because callers edit through the returned reference; equal contents
    // in some other record would not do.
    EXPECT_EQ(&r.page.currentRecord(0, true), &r.page.sfzSoloSlots[0]);
    EXPECT_EQ(&r.page.currentRecord(1, true), &r.page.soloSlots[1]);

    // Choosing a program fills the ordinary record but the engine keeps the SFZ one.
    r.page.sfzSoloSlots[0].pan = 0.7f;
    float sentPan = 0.0f;
    r.page.applySlotParams = [&](int, bool, const Corvi::SlotParams& p) { sentPan = p.pan; };
    r.page.selectInstrument(5);
    EXPECT_FLOAT_EQ(r.page.soloSlots[0].release, 0.45f);
    EXPECT_FLOAT_EQ(sentPan, 0.7f);
}

TEST(SoundsTabLayout, ArrowGapFollowsThePageWidth)
{
    SoundsTab page;
    page.setSize(700, 500);
    // Two widths pin the gap, 14 pixels at 700 and 26 at 1600. The instrument column begins
    // exactly one gap after the category column, so the arrow never overlaps either.
    EXPECT_EQ(page.categoryArrowArea.getWidth(), 14);
    page.setSize(1600, 600);
    EXPECT_EQ(page.categoryArrowArea.getWidth(), 26);
    EXPECT_EQ(page.instrumentColumn.getX(), page.categoryColumn.getRight() + 26);
}

TEST(SoundsTabLayout, ThePicturePanelGivesWayOnANarrowPage)
{
    SoundsTab page;
    // Too little width empties the picture panel and hides the edit button with it; the 150 pixel
    // height at the end empties it too. Visibility can be read without a window because isVisible
    // returns the component's own flag.
    page.setSize(250, 500);
    EXPECT_TRUE(page.picturePanel.isEmpty());
    EXPECT_FALSE(page.editButton.isVisible());
    page.setSize(900, 500);
    EXPECT_FALSE(page.picturePanel.isEmpty());
    EXPECT_TRUE(page.editButton.isVisible());
    // The ignore button belongs to the style bank, so it stays hidden on the solo bank even when
    // there is room for it.
    EXPECT_FALSE(page.ignoreProgramChangeButton.isVisible());

    page.setMode(false);
    page.selectSlot(3);
    EXPECT_TRUE(page.ignoreProgramChangeButton.isVisible());
    EXPECT_TRUE(page.restoreStyleButton.isVisible());
    page.selectSlot(0);
    EXPECT_FALSE(page.categoryColumn.isVisible());
    EXPECT_TRUE(page.kitCells[8].isVisible());
    // Kit cell 8 ends 6 pixels from the page's right edge, the same margin the last slot button
    // keeps.
    EXPECT_EQ(page.kitCells[8].getRight(), 900 - 6);
    page.setSize(900, 150);
    EXPECT_TRUE(page.picturePanel.isEmpty());
}

// The picture panel's star field animates only while the page is shown: a
// hidden page laid out again (the window resized) stays still.
TEST(SoundsTabLayout, TheAnimationRunsOnlyWhileThePageShows)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    SoundsTab page; // built hidden, as the main window builds its pages
    page.setSize(900, 500);
    // JUCE counts a top-level component as showing only when it has a desktop window, so the page
    // needs one before setVisible can mean anything here.
    page.addToDesktop(0);
    EXPECT_FALSE(page.spaceAnimation.animates());
    page.setVisible(true);
    EXPECT_TRUE(page.spaceAnimation.animates());
    page.setVisible(false);
    // Both a resize and a bank change lay the hidden page out again; neither may start the
    // animation.
    page.setSize(1000, 560);
    page.setMode(false);
    EXPECT_FALSE(page.spaceAnimation.animates());
    page.setVisible(true);
    page.setSize(900, 500);
    EXPECT_TRUE(page.spaceAnimation.animates());
    page.removeFromDesktop();
}

TEST(SoundsTabLayout, SlotCaptionsFollowTheBank)
{
    SoundsTab page;
    page.setSize(900, 500);
    // The bank decides caption and flag together: slot 7 is HARMONY on the solo bank the page
    // starts with and LEAD 2 on the style bank.
    EXPECT_EQ(page.slotButtons[7].getButtonText(), "HARMONY");
    EXPECT_TRUE(page.slotButtons[7].harmony);
    page.setMode(false);
    EXPECT_EQ(page.slotButtons[7].getButtonText(), "LEAD 2");
    EXPECT_FALSE(page.slotButtons[7].harmony);
    EXPECT_EQ(page.slotButtons[7].getRight(), 900 - 6);
}

TEST(SoundsTabLayout, IgnoreProgramChangeTogglesThroughItsHooks)
{
    SoundsTab page;
    page.setSize(900, 500);
    // Holds the setting outside the page: one hook writes it and the other reads it back.
    bool stored = false;
    page.isIgnoringProgramChange = [&](int, bool) { return stored; };
    page.setIgnoreProgramChange = [&](int slot, bool solo, bool on)
    {
        EXPECT_EQ(slot, 4);
        EXPECT_FALSE(solo);
        stored = on;
    };
    page.setMode(false);
    page.selectSlot(4);
    // Calling onClick directly runs only the handler and skips JUCE's own click handling, so the
    // toggle state checked below has to come from the page.
    page.ignoreProgramChangeButton.onClick();
    EXPECT_TRUE(stored);
    EXPECT_TRUE(page.ignoreProgramChangeButton.getToggleState());
}

// The page's own tooltip window shows the two style-bank buttons' tips inside
// the page; it watches the mouse only while the page shows.
TEST(SoundsTabLayout, StyleButtonsShowTheirTooltipsInsideThePage)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    SoundsTab page;
    page.setSize(900, 500);
    page.setMode(false);
    page.selectSlot(3);
    // Looks the tooltip window up among the page's direct children on every call, because that
    // child comes and goes with the page's visibility. Keep no pointer from it across a
    // setVisible.
    const auto tipsOf = [&page]() -> juce::TooltipWindow*
    {
        for (auto* child : page.getChildren())
            if (auto* t = dynamic_cast<juce::TooltipWindow*>(child))
                return t;
        return nullptr;
    };
    page.addToDesktop(0);
    EXPECT_EQ(tipsOf(), nullptr) << "hidden";
    page.setVisible(true);
    auto* tips = tipsOf();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(page.ignoreProgramChangeButton.getTooltip(),
              "The style cannot change this slot's instrument. Your pick is saved with the set.");
    EXPECT_EQ(page.restoreStyleButton.getTooltip(),
              "Give this slot back to the style. Undoes your instrument pick for it.");

    // displayTip takes a screen position, while the window's bounds, as a child, are relative to
    // the page and can be compared with its local bounds.
    const auto at = page.restoreStyleButton.getScreenBounds().getCentre();
    tips->displayTip(at, page.restoreStyleButton.getTooltip());
    EXPECT_TRUE(tips->isVisible());
    EXPECT_TRUE(page.getLocalBounds().contains(tips->getBounds()));
    tips->hideTip();
    page.setVisible(false);
    EXPECT_EQ(tipsOf(), nullptr);
    page.removeFromDesktop();
}

TEST(SoundsTabPictures, ResourcesFollowTheProgramAndKit)
{
    // Several programs share one picture, as 100 and 125 both give _095_png, and programs outside
    // 0 to 127 give an empty name.
    const std::pair<int, const char*> programs[] = {{53, "_052_png"},  {85, "_080_png"},  {90, "_088_png"},
                                                    {100, "_095_png"}, {125, "_095_png"}, {104, "_104_png"},
                                                    {0, "_000_png"},   {-1, ""},          {128, ""}};
    for (const auto& [program, name] : programs)
        EXPECT_EQ(SoundsTab::imageResourceForProgram(program), juce::String(name)) << program;
    EXPECT_EQ(SoundsTab::imageResourceForKit("TR-808"), "D025_png");
    EXPECT_EQ(SoundsTab::imageResourceForKit(""), "");

    juce::StringArray asked;
    // The picture source is one object shared by the whole process. It is put back at the end
    // because the replacement refers to the local list asked, which is gone once this test
    // returns. Only EXPECT checks stand between, so a failed one still reaches that line.
    const auto compiledIn = SoundsTab::imageSource();
    SoundsTab::imageSource() = [&](const juce::String& name)
    {
        asked.add(name);
        return juce::Image(juce::Image::ARGB, 4, 4, true);
    };
    RecordingPage r;
    r.fullKit = "0/0/1";
    r.page.setMode(false);
    // Earlier layouts may ask for other pictures, so only the last request counts: a loaded full
    // kit gets the shared DUNIQUE_png.
    EXPECT_EQ(asked[asked.size() - 1], "DUNIQUE_png");
    EXPECT_FALSE(r.page.instrImage.image.isNull());
    SoundsTab::imageSource() = compiledIn;
}

TEST(SoundsTabPictures, SmokeFadesBeforeItLeavesASmallPicture)
{
    InstrImageDisplay picture;
    picture.setSize(100, 100);
    picture.image = juce::Image(juce::Image::ARGB, 4, 4, true);
    // Ticks are made by calling the timer callback, so no time passes. Both limits are checked
    // after every tick, and the first tick to break one ends the test.
    for (int tick = 0; tick < 400; ++tick)
    {
        picture.timerCallback();
        ASSERT_LE(picture.particles.size(), InstrImageDisplay::kMaxParticles);
        for (const auto& p : picture.particles)
            ASSERT_GE(p.y, -20.0f);
    }
    EXPECT_FALSE(picture.particles.empty());
    // Without a picture a tick adds no particles; the old ones are cleared first so that any found
    // afterwards must be new.
    picture.image = {};
    picture.particles.clear();
    picture.timerCallback();
    EXPECT_TRUE(picture.particles.empty());
}

TEST(SoundsTabLayout, SnapshotsOfBothBanks)
{
    RecordingPage r;
    r.page.getFullKitList = [] {
        return std::vector<SoundsTab::FullKit>{{0, 0, 1, "Big_Kit"}, {0, 3, 7, "Dry_Studio"}};
    };
    r.page.setSize(1000, 560);
    // Category 5, row 2 is program 5 * 8 + 2 = 42. The files are meant to be looked at; the test
    // itself only checks that they were written.
    r.page.selectTimbre(5);
    r.page.selectInstrument(2);
    const auto solo = Corvi::test::savePng(Corvi::test::snapshot(r.page), "sounds_solo_bank");
    r.page.setMode(false);
    const auto drums = Corvi::test::savePng(Corvi::test::snapshot(r.page), "sounds_style_drums");
    r.page.selectSlot(5);
    const auto pad = Corvi::test::savePng(Corvi::test::snapshot(r.page), "sounds_style_pad");
    EXPECT_TRUE(solo.existsAsFile());
    EXPECT_TRUE(drums.existsAsFile());
    EXPECT_TRUE(pad.existsAsFile());
}
