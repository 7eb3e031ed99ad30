/*
 * Drives the style search panel through its members and checks what it records, shows and hands
 * on. A query goes from the editor through runSearch into the search history and out to the
 * onSearch hook; titles and keys come back through setResults, and a chosen row leaves through
 * onChoose. The last test covers the window around the panel, which leaves closing to its owner.
 */
#include "ui/sets/StyleSearchWindow.h"

#include "core/settings/SearchHistory.h"
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempRoot.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

namespace
{
using Corvi::StyleSearchContent;

struct SearchContent : ::testing::Test
{
    SearchContent()
    {
        root.makeProcessRoot();
        // The history is one object shared by the whole process, so terms from an earlier test
        // would otherwise upset the counts and the order checked here.
        Corvi::SearchHistory::get().terms.clear();
        content.setSize(640, 420);
        content.onSearch = [this](const juce::String& q) { searches.add(q); };
    }

    juce::StringArray history() const { return Corvi::SearchHistory::get().terms; }
    void search(const juce::String& text)
    {
        // Set without notification, so the explicit runSearch call is what starts the search.
        content.queryEditor.setText(text, juce::dontSendNotification);
        content.runSearch();
    }

    Corvi::test::TempRoot root;
    StyleSearchContent content;
    juce::StringArray searches;
};
} // namespace

TEST_F(SearchContent, SearchesAreRecordedTrimmedOnceEachNewestFirstAndTwentyAtMost)
{
    search("  bossa  ");
    // A repeat that differs only in case replaces the older entry and keeps the newer spelling,
    // yet both queries are still handed to onSearch.
    search("BOSSA");
    EXPECT_EQ(history(), juce::StringArray("BOSSA"));
    EXPECT_EQ(searches, juce::StringArray("bossa", "BOSSA"));
    search("   ");
    EXPECT_EQ(searches.size(), 2) << "a blank query searches nothing";
    EXPECT_EQ(history().size(), 1);

    // With BOSSA already recorded, 21 more terms make 22, two over the limit. BOSSA and "term 0"
    // drop out, which leaves "term 20" down to "term 1".
    for (int i = 0; i < 21; ++i)
        search("term " + juce::String(i));
    ASSERT_EQ(history().size(), Corvi::SearchHistory::kMaxTerms);
    EXPECT_EQ(history()[0], "term 20");
    EXPECT_FALSE(history().contains("BOSSA")) << "the oldest went";
    EXPECT_EQ(content.historyList.rows.size(), 20u);
}

TEST_F(SearchContent, HistoryRowsReplayAndDeleteAfterTheirClickHasReturned)
{
    for (const char* term : {"waltz", "polka", "samba", "tango"})
        search(term);
    ASSERT_EQ(history(), juce::StringArray("tango", "samba", "polka", "waltz"));
    searches.clear();

    // The third row's own click rebuilds the list it sits in.
    content.historyList.rows[2]->onClick();
    EXPECT_TRUE(searches.isEmpty()) << "handed on, not run inside the click";
    // The replay waits in the message loop, so it has to be pumped. Row 2 of tango, samba, polka,
    // waltz is polka; running it again moves it to the front and gives polka, tango, samba, waltz.
    Corvi::test::pumpMessages(50);
    EXPECT_EQ(searches, juce::StringArray("polka"));
    EXPECT_EQ(history()[0], "polka");
    EXPECT_EQ(content.queryEditor.getText(), "polka");

    auto& shared = Corvi::SearchHistory::get();
    shared.terms.add("WALTZ"); // left by an older history file
    // A term added straight to the shared list needs this refresh to reach the rows. Row 3 is then
    // waltz, and deleting it must take WALTZ along, since terms are matched without regard to
    // case.
    content.refreshHistory();
    content.historyList.rows[3]->trash.onClick();
    Corvi::test::pumpMessages(50);
    EXPECT_EQ(history(), juce::StringArray("polka", "tango", "samba")) << "both spellings went";
    EXPECT_EQ(content.historyList.rows.size(), 3u);
    EXPECT_EQ(content.resultsList.rows.size(), 0u);
}

TEST_F(SearchContent, TheStatusLineCountsMatchesAndTellsWhatAChoiceDid)
{
    // Covers singular, plural, a query without matches and no query at all. The last must leave
    // the label blank instead of claiming that nothing matched.
    const struct
    {
        juce::StringArray titles;
        juce::String query, status;
    } cases[] = {
        {{"Slow Rock"}, "rock", "1 match for \"rock\"."},
        {{"Slow Rock", "Rock Ballad"}, "rock", "2 matches for \"rock\"."},
        {{}, "zydeco", "No style matches \"zydeco\"."},
        {{}, "", ""},
    };
    for (const auto& c : cases)
    {
        content.setResults(c.titles, c.titles, c.query);
        EXPECT_EQ(content.statusLabel.getText(), c.status);
        EXPECT_EQ((int) content.resultsList.rows.size(), c.titles.size());
    }
    EXPECT_EQ(content.resultsList.getHeight(), StyleSearchContent::kRowHeight)
        << "an empty list keeps one row's height";

    // The hooks read both flags by reference, so each choice below can meet a different state.
    // loads is the answer of onChoose, which decides whether the status may say "Loaded:".
    bool playing = true, loads = false;
    juce::StringArray chosen;
    content.isArrangerPlaying = [&] { return playing; };
    content.onChoose = [&](const juce::String& key)
    {
        chosen.add(key);
        return loads;
    };
    // The second list holds the keys: row 1 shows Rock Ballad but hands k2 to onChoose.
    content.setResults({"Slow Rock", "Rock Ballad"}, {"k1", "k2"}, "rock");
    content.chooseResult(1);
    EXPECT_EQ(content.statusLabel.getText(), "STOP the arranger to change style.");
    EXPECT_TRUE(chosen.isEmpty());
    playing = false;
    content.chooseResult(1);
    EXPECT_EQ(chosen, juce::StringArray("k2"));
    EXPECT_FALSE(content.statusLabel.getText().startsWith("Loaded:")) << "the style did not load";
    loads = true;
    content.chooseResult(0);
    EXPECT_EQ(content.statusLabel.getText(), "Loaded: Slow Rock");
    // Two results have rows 0 and 1, so row 2 is the first invalid one. The count stays at the two
    // earlier choices, k2 and k1.
    content.chooseResult(2);
    EXPECT_EQ(chosen.size(), 2) << "out of range";
}

TEST(StyleSearchWindow, OpensFocusedAndItsCloseButtonOnlyTellsItsOwner)
{
    // Before any component: the desktop's displays are read when it is first used.
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    Corvi::test::TempRoot root;
    root.makeProcessRoot();
    Corvi::StyleSearchWindow window;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.getName(), "Style Search");
    EXPECT_TRUE(window.isUsingNativeTitleBar());
    EXPECT_EQ(window.getContentComponent(), window.content);
    int closed = 0;
    window.closeButtonPressed();
    EXPECT_TRUE(window.isVisible()) << "not bound: nothing happens";
    window.onClose = [&] { ++closed; };
    window.closeButtonPressed();
    EXPECT_EQ(closed, 1);

    // The test plays the searcher itself and supplies the results after runSearch, so that the
    // saved picture shows a filled list.
    auto& c = *window.content;
    c.queryEditor.setText("bossa", juce::dontSendNotification);
    c.runSearch();
    c.setResults({"Bossa Nova", "Bossa Light", "Jazz Bossa"}, {"a", "b", "c"}, "bossa");
    c.setSize(640, 420);
    Corvi::test::savePng(Corvi::test::snapshot(c), "style_search_window");
}
