/*
 * Tests the tutorial from its text to its screen: the parser that turns marked-up text into
 * headings, paragraphs, bullets and blanks, the built-in chapters, and the page that lays the
 * lines out and lets the reader select and copy them. Page tests go through PageFixture, which
 * parses a text, lays it out and turns a line and character index into a mouse position. That way
 * they follow whatever font metrics the machine has, with no fixed pixel positions for letters.
 * The last test joins the parts in TutorialTab, where width sets the zoom and a chapter button
 * swaps the page's lines.
 */
#include "ui/main/pages/TutorialTab.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

namespace
{
using Line = TutorialTab::Line;
using Page = TutorialTab::Page;
using Corvi::test::leftButton;
using Corvi::test::mouseAt;

// Reduces lines to pairs, which compare with == and so let a whole parse be checked in a single
// EXPECT_EQ. Nothing but the kind and the text is compared.
std::vector<std::pair<int, juce::String>> kindsAndTexts(const std::vector<Line>& lines)
{
    std::vector<std::pair<int, juce::String>> out;
    for (const auto& l : lines)
        out.emplace_back(l.kind, l.text);
    return out;
}

TEST(TutorialParse, MarkUpTable)
{
    struct Case
    {
        const char* text;
        std::vector<std::pair<int, juce::String>> expected;
    };
    // The rules the rows pin down: a line without a marker joins the one before with a space, even
    // after a heading; a run of empty lines becomes one blank, and is dropped at the start and
    // end; a marker starts a new line without an empty line before it and needs no space after it.
    const Case cases[] = {
        {"\n# Heading\nplain line\n", {{Line::heading, "Heading plain line"}}},
        {"\n\n\nOne\n\n\n\nTwo\n\n\n", {{Line::paragraph, "One"}, {Line::blank, ""}, {Line::paragraph, "Two"}}},
        {"\n- first bullet\n  goes on\n- second\n", {{Line::bullet, "first bullet goes on"}, {Line::bullet, "second"}}},
        {"\nA paragraph\n- a bullet under it\n",
         {{Line::paragraph, "A paragraph"}, {Line::bullet, "a bullet under it"}}},
        {"\n#Tight\n-tight\n", {{Line::heading, "Tight"}, {Line::bullet, "tight"}}},
        {"\n\n\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kindsAndTexts(TutorialTab::parse(c.text)), c.expected) << c.text;
}

// Guards the order as well as the wording, since chapters are reached by index. A heading added,
// renamed or moved in the text has to be changed here too.
TEST(TutorialChapters, ThirteenChaptersUnderTheirTitlesAndHeadings)
{
    const std::vector<std::pair<const char*, std::vector<const char*>>> expected{
        {"WELCOME",
         {"What Vesk Solvane is", "The screen, in two halves", "The one rule worth learning first",
          "How to use this tutorial"}},
        {"QUICK START", {"Five steps to your first sound", "The next two things to try", "If you hear nothing"}},
        {"KEYBOARD",
         {"Split point", "ARRANGER and PIANO", "1 FINGER and FINGERED", "HOLD", "Chord memory", "SINGLE and MULTI",
          "HARMONY", "MULTI SPLIT", "BASS INVERSION and MANUAL BASS", "GLOBAL SEMITONE"}},
        {"TEMPO",
         {"Setting the tempo", "What a set remembers about tempo", "FREE and SYNCED", "Half and double time",
          "Starting and stopping", "DAW START"}},
        {"SECTIONS",
         {"What a style is made of", "How to move through a song", "TRANSITIONS", "FILL LENGTH",
          "The eight style elements", "Playing live: a suggested shape", "Choosing a section before you start",
          "What the lamp is telling you"}},
        {"STYLES",
         {"The browser", "Loading is one click", "Search", "Favourites", "One selection, everywhere",
          "Loading while playing", "Every style brings its own set"}},
        {"SOUNDS",
         {"Sixteen channels", "Choosing a sound", "The sound editor: four tabs", "Where the effects actually live",
          "The reverb's EARLY REFLECTIONS", "ATTACK GLIDE", "GAIN, and where a style channel's level lives",
          "ALLOWED NOTES", "The SWEETENER", "The drum rack", "ZESTOR MODE", "Presets",
          "The set owns a style channel's voicing"}},
        {"MIXER",
         {"Three sections", "The rule the whole mixer is built on", "One scale everywhere", "Faders on a style load",
          "What unity is worth", "SLOT BASE TRIM", "ENERGY", "Working with it"}},
        {"FINISHER",
         {"What it is", "MASTER", "DUCKER -- why it exists", "How it works", "Setting a point", "Reading the display",
          "The KEY meter", "Getting it right"}},
        {"JUMPS",
         {"What jumps decide", "The defaults, and why they make sense", "Why you would change it",
          "Where it is saved"}},
        {"CRASH", {"Why this tab exists", "The three triggers", "Shaping the hit"}},
        {"SETS",
         {"What a set is", "The set manager", "COMMENTS", "The SET EDITOR", "BOOST", "BAKE MISSING and REBUILD ALL"}},
        {"SETTINGS", {"Four pages", "CONTROL NOTE MAP", "MIDI ASSIGNING", "GLOBAL SETTINGS", "Where things are saved"}},
    };
    // Must stop the test on a mismatch, as the loop indexes both lists with one counter.
    ASSERT_EQ(TutorialTab::kChapters.size(), expected.size());
    for (size_t c = 0; c < expected.size(); ++c)
    {
        const auto& chapter = TutorialTab::kChapters[c];
        EXPECT_EQ(chapter.title, expected[c].first);
        juce::StringArray headings, wanted;
        for (const auto& line : chapter.lines)
        {
            if (line.kind == Line::heading)
                headings.add(line.text);
            // Blanks are the one kind allowed to have no text.
            if (line.kind != Line::blank)
            {
                EXPECT_TRUE(line.text.isNotEmpty()) << chapter.title;
            }
        }
        for (const auto* h : expected[c].second)
            wanted.add(h);
        // Joined into one string so that a failure prints both lists whole and a swapped pair
        // fails too.
        EXPECT_EQ(headings.joinIntoString(" | "), wanted.joinIntoString(" | ")) << chapter.title;
    }
}

// A page showing its own lines, laid out at a fixed width.
struct PageFixture
{
    // The page keeps a pointer to this vector, so it is declared first and outlives the page. A
    // copied fixture would have its page pointing into the original.
    std::vector<Line> lines;
    Page page;

    explicit PageFixture(const char* text, int width = 260)
    {
        lines = TutorialTab::parse(text);
        page.lines = &lines;
        page.layoutTo(width);
    }

    // A page point just right of the left edge of character `index` of line `line`, on its laid-out line.
    juce::Point<float> at(int line, int index) const
    {
        // The page holds one entry per parsed line, in the same order, so one index serves both.
        const auto& entry = page.entries[static_cast<size_t>(line)];
        for (int k = 0; k < entry.layout.getNumLines(); ++k)
        {
            const auto& l = entry.layout.getLine(k);
            // An index at the end of a wrapped line belongs to the start of the next one. The last
            // line takes whatever is left, so the index just past the text still gets a point.
            if (index >= l.stringRange.getEnd() && k + 1 < entry.layout.getNumLines())
                continue;
            const auto& text = lines[static_cast<size_t>(line)].text;
            const float x0 = Page::xOfIndex(l, text, index);
            // Three tenths into the character, so that the nearest caret position is the one
            // before it: a letter from 10 to 20 gives 13, which is closer to 10.
            const float x = x0 + 0.3f * (Page::xOfIndex(l, text, index + 1) - x0);
            // lineOrigin.y is the baseline; 2 px above it lies within the letters of this line.
            return {entry.indent + x, entry.y + l.lineOrigin.y - 2};
        }
        return {};
    }

    void press(juce::Point<float> p, int clicks = 1, juce::ModifierKeys mods = leftButton())
    {
        page.mouseDown(mouseAt(page, p.x, p.y, mods, clicks));
    }
    void drag(juce::Point<float> p) { page.mouseDrag(mouseAt(page, p.x, p.y, leftButton())); }
};

// Compares xOfIndex with where the layout really put each glyph. If the two drift apart, the
// highlight and the caret slip away from the letters, and more so towards the end of a line.
TEST(TutorialPage, SelectionFollowsTheLettersOfAWrappedParagraph)
{
    PageFixture f("\nThe quick brown fox jumps over the lazy dog, again and again, until the line wraps twice over.\n",
                  180);
    const auto& entry = f.page.entries[0];
    // Fewer lines would leave the wrapped case untested.
    ASSERT_GE(entry.layout.getNumLines(), 3);
    const auto& text = f.lines[0].text;
    for (int k = 0; k < entry.layout.getNumLines(); ++k)
    {
        const auto& line = entry.layout.getLine(k);
        int glyph = 0;
        // The text has a single style, so the first run is taken to hold all glyphs of the line.
        const auto& run = *line.runs.getFirst();
        for (int i = line.stringRange.getStart(); i < line.stringRange.getEnd() && glyph < run.glyphs.size(); ++i)
        {
            // Whitespace has no glyph in the run, so the glyph counter stands still while the
            // character index moves on. For "The quick", q is character 4 but glyph 3.
            if (juce::CharacterFunctions::isWhitespace(text[i]))
                continue;
            // Glyph anchors are relative to the line, so the line's own origin is added.
            const float letter = run.glyphs.getReference(glyph++).anchor.x + line.lineOrigin.x;
            EXPECT_NEAR(Page::xOfIndex(line, text, i), letter, 0.75f) << "line " << k << " character " << i;
        }
    }
    // A click on a letter puts the caret before it, on the wrapped line too.
    const int lazy = text.indexOf("lazy");
    // One pixel left of the point from at() lands close to the left edge of the l, and the caret
    // must still settle before it.
    EXPECT_EQ(f.page.positionAt(f.at(0, lazy) - juce::Point<float>(1.0f, 0.0f)).index, lazy);
}

// Two clicks select by word and three by paragraph, and a drag after a double-click goes on
// growing by whole words.
TEST(TutorialPage, WordAndParagraphUnits)
{
    PageFixture f("\nsee word, then more words here\n\nsecond paragraph\n");
    const auto& text = f.lines[0].text;
    const int word = text.indexOf("word");

    f.press(f.at(0, word + 1), 2);
    EXPECT_EQ(f.page.getSelectedText(), "word") << "the comma is not part of the word";
    f.press(f.at(0, text.indexOf(" then")), 2);
    EXPECT_EQ(f.page.getSelectedText(), " ") << "a double-click on a space takes the space";
    f.press(f.at(0, 2), 3);
    EXPECT_EQ(f.page.getSelectedText(), text);

    // No release comes between the two drags: both are measured from "more", the word first
    // pressed. Forwards the selection runs from its start to the end of "here"; backwards it runs
    // from the start of "word" to the end of "more".
    f.press(f.at(0, text.indexOf("more") + 1), 2);
    f.drag(f.at(0, text.indexOf("here") + 1));
    EXPECT_EQ(f.page.getSelectedText(), "more words here");
    f.drag(f.at(0, word + 2));
    EXPECT_EQ(f.page.getSelectedText(), "word, then more") << "dragging back keeps the first word whole";
}

TEST(TutorialPage, CopyingAcrossBulletsAndKeys)
{
    PageFixture f("\n# Title\n- alpha beta\n- gamma delta\n");
    // With nothing selected, copy and escape must report themselves unused, so that the key can go
    // on to other components.
    EXPECT_FALSE(f.page.keyPressed(juce::KeyPress('c', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE(f.page.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));

    // Index 3 of "alpha beta" leaves "ha beta", and index 8 of "gamma delta" leaves "gamma de". A
    // bullet entered midway is copied without its dash, while the next one, taken from its start,
    // gets it.
    f.press(f.at(1, 3));
    f.drag(f.at(2, 8));
    EXPECT_EQ(f.page.getSelectedText(), "ha beta\n- gamma de");
    juce::SystemClipboard::copyTextToClipboard("before");
    EXPECT_TRUE(f.page.keyPressed(juce::KeyPress('c', juce::ModifierKeys::commandModifier, 0)));

    EXPECT_TRUE(f.page.keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0)));
    // Bullets get their dash back in the copied text, but a heading comes without its mark.
    EXPECT_EQ(f.page.getSelectedText(), "Title\n- alpha beta\n- gamma delta");
    EXPECT_TRUE(f.page.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(f.page.hasSelection());

    // Starting at index 0 does include the first dash. The shift-click keeps the first press as
    // its anchor and moves the other end to index 5, after "gamma".
    f.press(f.at(1, 0), 1, leftButton());
    f.press(f.at(2, 5), 1, leftButton(juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(f.page.getSelectedText(), "- alpha beta\n- gamma");
}

TEST(TutorialPage, ClicksBelowAShortChapterSelectToItsEnd)
{
    PageFixture f("\nshort text\n");
    // Taller than one line of text needs, so there is empty page below it. The height takes effect
    // at the next layoutTo.
    f.page.minHeight = 300;
    f.page.layoutTo(260);
    EXPECT_EQ(f.page.getHeight(), 300);
    f.press(f.at(0, 0));
    // Far below the last line, the drag must count as the end of the text and not be ignored.
    f.drag({100.0f, 250.0f});
    EXPECT_EQ(f.page.getSelectedText(), "short text");

    f.page.layoutTo(39);
    EXPECT_TRUE(f.page.entries.empty()) << "a page narrower than 40 px shows no text";
}

TEST(TutorialTab, ZoomFollowsTheWidthAndChaptersResetTheSelection)
{
    TutorialTab tab;
    // In proportion to 918, a width of 1400 would give about 1.53 and 600 about 0.65, yet the zoom
    // is held at 1.3 and 0.75.
    for (auto [width, zoom] : {std::pair{918, 1.0f}, {1400, 1.3f}, {600, 0.75f}})
    {
        tab.setSize(width, 435);
        EXPECT_FLOAT_EQ(tab.page.zoom, zoom) << width;
    }
    tab.setSize(918, 435);
    EXPECT_EQ(tab.page.getWidth(), tab.viewport.getWidth() - 10);
    // The page fills the viewport even for a short chapter, so a drag below the text still lands
    // on the page.
    EXPECT_GE(tab.page.getHeight(), tab.viewport.getHeight());
    // Gives the chapter change something to clear. A selection kept across it would refer to lines
    // that are no longer shown.
    tab.page.selectAll();
    tab.chapterButtons[4]->triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(tab.currentChapter, 4);
    EXPECT_TRUE(tab.chapterButtons[4]->getToggleState());
    EXPECT_FALSE(tab.chapterButtons[0]->getToggleState());
    EXPECT_FALSE(tab.page.hasSelection());
    // Compares addresses: the page shows the chapter's own lines and not a copy.
    EXPECT_EQ(tab.page.lines, &TutorialTab::kChapters[4].lines);
    for (auto* b : tab.chapterButtons)
        EXPECT_TRUE(tab.getLocalBounds().contains(b->getBounds())) << b->getButtonText();
}
} // namespace
