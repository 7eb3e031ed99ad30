/*
 * Checks the settings tab: one of four sub-pages shows at a time, two of them mounted from outside
 * and owned by the tab. Mounted pages bring a refresh callback, which runs when the page is
 * selected. Other tests cover the hooks behind the buttons, the lifetime of the note map's text
 * field, the columns of its text and the centred layout. triggerClick is delivered through the
 * message loop, so clicks are followed by a pump before anything is counted.
 */
#include "ui/sets/SettingsTab.h"

#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
// Counts the lit buttons instead of testing one, so a button left on by the previous page is
// noticed.
int buttonsOn(const SettingsTab& tab)
{
    int on = 0;
    for (const auto& b : tab.subPageButtons)
        on += b.getToggleState() ? 1 : 0;
    return on;
}
} // namespace

TEST(SettingsTab, SelectPageClampsAndShowsExactlyOneSubPage)
{
    SettingsTab tab;
    auto panel = std::make_unique<juce::Component>();
    auto editor = std::make_unique<juce::Component>();
    // Taken before the move, because the tab owns the components afterwards; the pointers are good
    // as long as it keeps them.
    auto* panelSeen = panel.get();
    auto* editorSeen = editor.get();
    // The empty refresh callbacks also require that selecting a page copes with having nothing to
    // call.
    tab.mountGlobalSettings(std::move(panel), {});
    tab.mountSetEditor(std::move(editor), {});

    struct Case
    {
        int asked, shown;
    };
    // Requests outside 0 to 3 go to the nearest end: -1 shows page 0 and 7 shows page 3. Ending on
    // 0 checks that the first page comes back after the others.
    for (const Case c : {Case{-1, 0}, Case{1, 1}, Case{2, 2}, Case{7, 3}, Case{0, 0}})
    {
        SCOPED_TRACE(c.asked);
        tab.selectPage(c.asked);
        EXPECT_EQ(tab.shownPage, c.shown);
        EXPECT_EQ(buttonsOn(tab), 1);
        EXPECT_TRUE(tab.subPageButtons[(size_t) c.shown].getToggleState());
        EXPECT_EQ(tab.noteMapArea.isVisible(), c.shown == 0);
        EXPECT_EQ(tab.assignHelp.isVisible(), c.shown == 1);
        EXPECT_EQ(tab.unlearnAllButton.isVisible(), c.shown == 1);
        EXPECT_EQ(panelSeen->isVisible(), c.shown == 2);
        EXPECT_EQ(editorSeen->isVisible(), c.shown == 3);
    }
}

// A text field watches the mouse over the whole desktop for as long as it
// exists, waking the message thread ten times a second: the note map's is
// there only while the map shows, with the map in it.
TEST(SettingsTab, TheNoteMapsTextFieldExistsOnlyWhileTheMapShows)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    SettingsTab tab;
    tab.setSize(918, 435);
    // The map is the selected page already, yet the tab is on no desktop and so not showing.
    EXPECT_EQ(tab.noteMapText, nullptr) << "on no window";
    tab.addToDesktop(0);
    tab.setVisible(true);
    ASSERT_NE(tab.noteMapText, nullptr);
    EXPECT_EQ(tab.noteMapText->getText(), SettingsTab::buildNoteMapText());
    EXPECT_EQ(tab.noteMapText->getBounds(), tab.noteMapArea.getLocalBounds());
    EXPECT_TRUE(tab.noteMapText->isShowing());

    tab.selectPage(SettingsTab::midiAssigningPage);
    EXPECT_EQ(tab.noteMapText, nullptr) << "another sub-page";
    // Coming back has to build a new field, since the old one was deleted and not merely hidden.
    tab.selectPage(SettingsTab::controlNoteMapPage);
    EXPECT_NE(tab.noteMapText, nullptr);
    tab.setVisible(false);
    EXPECT_EQ(tab.noteMapText, nullptr) << "the page hidden";
    tab.removeFromDesktop();
}

TEST(SettingsTab, MountedSubPagesRefreshEveryTimeTheyAreShown)
{
    SettingsTab tab;
    int panelRefreshes = 0, editorRefreshes = 0;
    tab.mountGlobalSettings(std::make_unique<juce::Component>(), [&] { ++panelRefreshes; });
    tab.mountSetEditor(std::make_unique<juce::Component>(), [&] { ++editorRefreshes; });
    tab.subPageButtons[2].triggerClick();
    Corvi::test::pumpMessages(20);
    tab.selectPage(2);
    tab.selectPage(0);
    tab.selectPage(3);
    // One refresh comes from the click and one from selecting page 2 again, so reselecting the
    // shown page refreshes too. Mounting added none, because page 0 was showing then.
    EXPECT_EQ(panelRefreshes, 2);
    EXPECT_EQ(editorRefreshes, 1);

    // A page mounted while its sub-page shows appears at once.
    auto late = std::make_unique<juce::Component>();
    auto* seen = late.get();
    // Page 3 is still selected, so this mount replaces the first editor in view and must refresh
    // at once: the count goes from 1 to 2.
    tab.mountSetEditor(std::move(late), [&] { ++editorRefreshes; });
    EXPECT_TRUE(seen->isVisible());
    EXPECT_EQ(editorRefreshes, 2);
}

TEST(SettingsTab, ButtonsReachTheirHooksAndUnboundHooksDoNothing)
{
    SettingsTab tab;
    tab.saveMapButton.triggerClick();
    Corvi::test::pumpMessages(20);

    int saves = 0, loads = 0, unlearns = 0;
    tab.onSaveMidiMap = [&] { ++saves; };
    tab.onLoadMidiMap = [&] { ++loads; };
    tab.onUnlearnAll = [&] { ++unlearns; };
    tab.saveMapButton.triggerClick();
    tab.loadMapButton.triggerClick();
    tab.unlearnAllButton.triggerClick();
    // The second click is queued before the first is delivered, and both must arrive.
    tab.unlearnAllButton.triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(unlearns, 2);

    // What a mounted panel's hook is set to.
    std::function<void(int)> panelHook = SettingsTab::forwardTo(tab.onPitchBendRangeChanged);
    // No hook is bound yet, so this call must do nothing. The same panelHook reaches the one bound
    // below, which means forwardTo looks the hook up at call time and does not copy it.
    panelHook(5);
    int range = 0;
    tab.onPitchBendRangeChanged = [&](int n) { range = n; };
    panelHook(7);
    EXPECT_EQ(range, 7);
}

TEST(SettingsTab, NoteMapTextLinesUpEveryLabel)
{
    const auto lines = juce::StringArray::fromLines(SettingsTab::buildNoteMapText());
    // 45 lines are 35 notes and 10 others: four before note 1, and two each between notes 1 and 9,
    // 14 and 18, and 30 and 35.
    ASSERT_EQ(lines.size(), 45);
    EXPECT_FALSE(SettingsTab::buildNoteMapText().endsWith("\n"));
    EXPECT_EQ(lines[0] + " " + lines[1],
              "Reserved MIDI notes 0-35 trigger arranger controls (note-on only).  Note 0 is unused.");
    EXPECT_EQ(lines[4], "  1    DRUMS");
    EXPECT_EQ(lines[14], "  9    Solo channel 1");
    EXPECT_EQ(lines[19], "  14   Solo channel 6");
    EXPECT_EQ(lines[25], "  18   INTRO 4");
    EXPECT_EQ(lines[37], "  30   BREAK");
    EXPECT_EQ(lines[44], "  35   SYNCED PLAY        (arm)");
    int noteLines = 0;
    for (const auto& line : lines)
    {
        if (! line.startsWith("  "))
            continue;
        // A note line is two spaces, the number padded to five characters and then the label, so
        // every label starts at index 7 with a space before it.
        ++noteLines;
        EXPECT_NE(line[7], ' ') << line;
        EXPECT_EQ(line[6], ' ') << line;
    }
    EXPECT_EQ(noteLines, 35);
    // Padding also cuts, so an overlong number can't push its label out of the column.
    EXPECT_EQ(SettingsTab::pad("123456"), "12345");
    EXPECT_EQ(SettingsTab::pad("7"), "7    ");
}

TEST(SettingsTab, AssigningColumnIsAtMost420WideAndCentred)
{
    SettingsTab tab;
    struct Case
    {
        int width, column;
    };
    // Width 300 leaves 300 - 2 x 22 = 256, less than the limit of 420. At 918 the column runs from
    // 249 to 669, and 249 + 669 = 918 is the centring sum checked below.
    for (const Case c : {Case{918, 420}, Case{1400, 420}, Case{300, 256}})
    {
        SCOPED_TRACE(c.width);
        tab.setSize(c.width, 435);
        const auto save = tab.saveMapButton.getBounds();
        const auto load = tab.loadMapButton.getBounds();
        const auto unlearn = tab.unlearnAllButton.getBounds();
        EXPECT_EQ(load.getRight() - save.getX(), c.column);
        EXPECT_EQ(save.getX() + load.getRight(), c.width) << "centred";
        EXPECT_EQ(unlearn.getCentreX() * 2, c.width);
        EXPECT_EQ(tab.assignHelp.getWidth(), c.column);
        EXPECT_LT(save.getBottom(), unlearn.getY());
    }
    tab.setSize(918, 435);
    EXPECT_EQ(tab.subPageButtons[0].getBounds(), juce::Rectangle<int>(13, 12, 218, 32));
    EXPECT_EQ(tab.noteMapArea.getBounds(), juce::Rectangle<int>(22, 64, 874, 349));
}
