/*
 * Checks the paged grid of styles, with thirty cells a page and up to six page buttons in a row.
 * Tests pass parallel lists of titles and keys to setStyles, call the click handlers directly and
 * read the state off the tab. A click turns the cell index and the current page into a style key,
 * which becomes the selection and goes to onStyleChosen unless the arranger is playing. Favourites
 * take a separate path into a store shared by the process.
 */
#include "ui/sets/StylesTab.h"

#include "core/settings/StyleFavorites.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

namespace
{
// Entry i of the titles belongs to entry i of the keys. The two texts differ, so a check can tell
// which one the tab used. The underscore in the default prefix appears as a space on the cells.
void fillStyles(StylesTab& tab, int count, const juce::String& prefix = "Style_")
{
    juce::StringArray titles, keys;
    for (int i = 0; i < count; ++i)
    {
        titles.add(prefix + juce::String(i));
        keys.add("key" + juce::String(i));
    }
    tab.setStyles(titles, keys);
}

int visiblePageButtons(const StylesTab& tab)
{
    int visible = 0;
    for (const auto& b : tab.pageButtons)
        visible += b.isVisible() ? 1 : 0;
    return visible;
}
} // namespace

TEST(StylesTab, PagesFollowTheNumberOfStyles)
{
    struct Case
    {
        int styles, pages, rows;
        bool overflow;
    };
    // Pages are the styles divided by 30 and rounded up, at least 1 and at most 18; rows are the
    // pages divided by 6 and rounded up. So 181 styles give 7 pages in 2 rows, while 541 would
    // need a 19th page and raise the notice instead.
    const Case cases[] = {{0, 1, 1, false},   {30, 1, 1, false},   {31, 2, 1, false}, {180, 6, 1, false},
                          {181, 7, 2, false}, {540, 18, 3, false}, {541, 18, 3, true}};
    for (const auto& c : cases)
    {
        StylesTab tab;
        tab.setSize(1200, 700);
        fillStyles(tab, c.styles);
        EXPECT_EQ(visiblePageButtons(tab), c.pages) << c.styles;
        EXPECT_EQ(tab.pageButtonRows, c.rows) << c.styles;
        EXPECT_EQ(tab.notice.startsWith("LIBRARY EXCEEDS 540 STYLES - RAISE kMaxPages"), c.overflow) << c.styles;
    }
}

TEST(StylesTab, ASeventhPageGrowsTheTopBarAndShrinksTheGrid)
{
    StylesTab tab;
    tab.setSize(1200, 700);
    // 180 styles fill exactly the six buttons of one row, so one more style is the smallest step
    // that opens a second row. Both heights must be read before the second fill changes the
    // layout.
    fillStyles(tab, 180);
    const int oneRow = tab.topBarArea.getHeight();
    const int cellHeight = tab.cells[0].getHeight();
    fillStyles(tab, 181);
    EXPECT_GT(tab.topBarArea.getHeight(), oneRow);
    EXPECT_LT(tab.cells[0].getHeight(), cellHeight);
    // Button 6 is the first of the second row and sits under button 0 with a gap of 4.
    EXPECT_EQ(tab.pageButtons[6].getY(), tab.pageButtons[0].getBottom() + 4);
}

TEST(StylesTab, SecondPageShowsTheThirtyFirstStyleAndAShrinkingRescanClampsThePage)
{
    StylesTab tab;
    tab.setSize(1200, 700);
    // The 31st style stands alone on page 1. Cell 1 there would be style 30 + 1 = 31, one past the
    // last index, so it is the first empty cell.
    fillStyles(tab, 31);
    tab.pageButtons[1].onClick();
    ASSERT_EQ(tab.currentPage, 1);
    EXPECT_EQ(tab.cells[0].getButtonText(), "Style 30");
    EXPECT_TRUE(tab.cells[0].isEnabled());
    EXPECT_FALSE(tab.cells[1].isEnabled());
    EXPECT_FALSE(tab.cells[1].star.isVisible());
    EXPECT_TRUE(tab.pageButtons[1].active);
    EXPECT_EQ(tab.pageButtons[1].getY(), tab.pageButtons[0].getY()) << "two buttons share the row";
    EXPECT_FALSE(tab.pageButtons[1].getBounds().intersects(tab.pageButtons[0].getBounds()));

    juce::String chosen;
    tab.onStyleChosen = [&](const juce::String& key) { chosen = key; };
    tab.onGridButtonClicked(1);
    EXPECT_TRUE(chosen.isEmpty()) << "an empty cell of the last page does nothing";
    tab.onGridButtonClicked(0);
    EXPECT_EQ(chosen, "key30");

    // Twelve styles fit on one page, so page 1 no longer exists and the tab must return to page 0.
    // Cell 0, which showed the selected key30, now holds key0.
    fillStyles(tab, 12);
    EXPECT_EQ(tab.currentPage, 0);
    EXPECT_FALSE(tab.cells[0].selected) << "key30 is gone from the list";
}

TEST(StylesTab, ClickWhilePlayingIsRefusedAndKeepsTheSelection)
{
    StylesTab tab;
    fillStyles(tab, 5);
    bool playing = false;
    int chosenCount = 0;
    // Read by reference, so the test can start and stop the arranger between clicks.
    tab.isArrangerPlaying = [&] { return playing; };
    tab.onStyleChosen = [&](const juce::String&) { ++chosenCount; };
    tab.onGridButtonClicked(2);
    ASSERT_EQ(tab.selectedKey, "key2");
    EXPECT_TRUE(tab.cells[2].selected);

    // The refusal has to come before any change. If the key or the highlight moved first, the page
    // would mark a style that was never handed on.
    playing = true;
    tab.onGridButtonClicked(4);
    EXPECT_EQ(tab.notice, "STOP the arranger to change style");
    EXPECT_EQ(tab.selectedKey, "key2");
    EXPECT_TRUE(tab.cells[2].selected);
    EXPECT_FALSE(tab.cells[4].selected);
    EXPECT_EQ(chosenCount, 1);

    playing = false;
    tab.onGridButtonClicked(4);
    EXPECT_TRUE(tab.notice.isEmpty()) << "an accepted click clears the notice";
    EXPECT_EQ(chosenCount, 2);
}

TEST(StylesTab, NoticesClearWhenTheFirstOnesTimeRunsOut)
{
    StylesTab tab;
    tab.showNotice("FIRST");
    Corvi::test::pumpMessages(1000);
    // SECOND appears about 1000 ms into the time of FIRST and gets only what is left of it. The
    // bounds below put the full time at roughly 1900 to 2800 ms, so a timer restarted here would
    // overshoot the 1800 ms limit.
    tab.showNotice("SECOND");
    const auto start = juce::Time::getMillisecondCounter();
    // The timer needs a running message loop, hence the pumping in short steps; the 3000 ms limit
    // ends the wait if the notice stays.
    while (tab.notice.isNotEmpty() && juce::Time::getMillisecondCounter() - start < 3000)
        Corvi::test::pumpMessages(20);
    const auto shownFor = juce::Time::getMillisecondCounter() - start;
    EXPECT_TRUE(tab.notice.isEmpty());
    EXPECT_LT(shownFor, 1800u) << "cleared by the first notice's timer";
    EXPECT_GT(shownFor, 900u);
}

TEST(StylesTab, RestoreSelectionPicksTheFirstTitleWithoutChoosing)
{
    StylesTab tab;
    juce::StringArray titles, keys;
    // "Shared" stands at 33 and 38, both on page 1, so the page alone cannot tell them apart. The
    // first one wins: 33 - 30 = cell 3.
    for (int i = 0; i < 40; ++i)
    {
        titles.add(i == 33 || i == 38 ? "Shared" : "T" + juce::String(i));
        keys.add("k" + juce::String(i));
    }
    tab.setStyles(titles, keys);
    int chosen = 0;
    tab.onStyleChosen = [&](const juce::String&) { ++chosen; };
    tab.restoreSelection("shared");
    EXPECT_TRUE(tab.selectedKey.isEmpty()) << "titles compare with case";
    tab.restoreSelection("Shared");
    EXPECT_EQ(tab.selectedKey, "k33");
    EXPECT_EQ(tab.currentPage, 1);
    EXPECT_TRUE(tab.cells[3].selected);
    EXPECT_EQ(chosen, 0);
}

TEST(StylesTab, AutoSelectionChoosesTheFirstStyleOnlyWhileNoneIsLoaded)
{
    for (const bool loaded : {false, true})
    {
        StylesTab tab;
        fillStyles(tab, 40);
        // Starting on page 1 shows that the first style of the list is meant, key0, and not the
        // first one in view, key30.
        tab.currentPage = 1;
        juce::String chosen;
        tab.onStyleChosen = [&](const juce::String& key) { chosen = key; };
        tab.isNoStyleLoaded = [&] { return ! loaded; };
        // The callback is called directly instead of being waited for. The timer is started first
        // so that the check below can see the callback stop it.
        tab.startTimer(StylesTab::kAutoSelectMs);
        tab.timerCallback();
        EXPECT_FALSE(tab.isTimerRunning());
        EXPECT_EQ(chosen, loaded ? juce::String() : juce::String("key0")) << loaded;
    }
}

TEST(StylesTab, StarsAreStoredUnderTheStyleKey)
{
    StylesTab tab;
    fillStyles(tab, 3);
    tab.onStarClicked(1);
    EXPECT_TRUE(Corvi::StyleFavorites::get().isFavorite("key1"));
    EXPECT_TRUE(tab.cells[1].star.favourite);
    EXPECT_TRUE(tab.selectedKey.isEmpty()) << "a star does not select";
    // Setting the same list again must bring the star back from the stored favourites, which are
    // looked up by key.
    fillStyles(tab, 3);
    EXPECT_TRUE(tab.cells[1].star.favourite);
    // The second click removes the star, so the shared store keeps no key1 for later tests.
    tab.onStarClicked(1);
    EXPECT_FALSE(Corvi::StyleFavorites::get().isFavorite("key1"));
    // Three styles leave cell 7 empty, so its star has no key to store.
    tab.onStarClicked(7);
    EXPECT_FALSE(Corvi::StyleFavorites::get().isFavorite("key7"));
}

TEST(StylesTab, Picture)
{
    StylesTab tab;
    tab.setSize(1280, 640);
    juce::StringArray titles, keys;
    for (int i = 0; i < 31; ++i)
    {
        // Every fourth title is long, so the picture shows long and short names side by side.
        titles.add(i % 4 == 0 ? "Very_Long_Style_Name_Number_" + juce::String(i) : "Pop_" + juce::String(i));
        keys.add("p" + juce::String(i));
    }
    tab.setStyles(titles, keys);
    tab.onGridButtonClicked(5);
    tab.onStarClicked(2);
    const auto file = Corvi::test::savePng(Corvi::test::snapshot(tab), "styles_page");
    EXPECT_TRUE(file.existsAsFile());
}
