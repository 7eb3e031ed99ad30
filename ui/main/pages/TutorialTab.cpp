/*
 * Turns the manual's marked-up texts into chapters that can be read, selected and copied. Choosing
 * a chapter points the page at that chapter's parsed lines, and layoutTo then builds one entry for
 * each line, so a line number is valid in both lists. Mouse points become line and character
 * positions through positionAt, and painting goes back from characters to x through xOfIndex; a
 * selection therefore outlives a new layout or zoom. The page's zoom, lines and minHeight have to
 * be set before layoutTo runs, because it reads all three.
 */
#include "ui/main/pages/TutorialTab.h"

#include "ui/widgets/GuardedDialogs.h"
#include "ui/widgets/InstrEditStyle.h"

#include <cmath>

namespace
{
using Line = TutorialTab::Line;
using Position = TutorialTab::Page::Position;

const juce::Colour kAccent{0xff3aa8c9};
const juce::Colour kBodyText{0xffc2c2c2};
const juce::Colour kButtonBody{0xff1a1a1a};
constexpr float kOffTextAlpha = 0.75f;
constexpr float kSelectionAlpha = 0.35f;

// Zoom is the tab's width divided by this one, held between the two limits below: 918 pixels give
// 1, 459 would give 0.5 and is raised to 0.75, and 1836 would give 2 and is cut to 1.3.
constexpr float kDesignWidth = 918.0f;
constexpr float kMinZoom = 0.75f;
constexpr float kMaxZoom = 1.3f;
constexpr int kScrollBar = 10;
constexpr int kMargin = 8;
constexpr int kMaxRowHeight = 34;
constexpr int kSmallRowHeight = 22;
// The inner height from which button rows grow with the tab. 286 / 13 is 22, exactly
// kSmallRowHeight, so the rows do not jump when this limit is crossed; they stop growing at 34,
// reached at 442.
constexpr int kTallEnough = 286;
constexpr int kRowGap = 4;
constexpr int kFrameGap = 6;
constexpr int kTextInsetX = 14;
constexpr int kTextInsetY = 12;
constexpr int kMinLayoutWidth = 40;

// From here to kBulletY the sizes hold for zoom 1 and are scaled where they are used; kBulletX is
// the exception, being a fraction of the already scaled indent (0.35 * 16 = 5.6 pixels).
constexpr float kBlankHeight = 7.0f;
constexpr float kBulletIndent = 16.0f;
constexpr float kLineSpacing = 1.5f;
constexpr float kHeadingFont = 15.0f;
constexpr float kBodyFont = 13.5f;
constexpr float kHeadingSpace = 9.0f;
constexpr float kEntryGap = 3.0f;
constexpr float kBulletDiameter = 4.4f;
constexpr float kBulletX = 0.35f;
constexpr float kBulletY = 6.0f;

constexpr int kAutoScrollMs = 30;
constexpr int kAutoScrollBorder = 12;
constexpr int kAutoScrollSpeed = 14;

// The ids start at 1 because a JUCE popup menu reports 0 when it is dismissed without a choice.
enum MenuItem
{
    copyItem = 1,
    copyChapterItem = 2,
    selectAllItem = 3
};

// The apostrophe counts as part of a word, so a double-click on "don't" takes all five characters
// instead of stopping at "don".
bool isWordCharacter(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit(c) || c == '_' || c == '\'';
}

// Returns the end of the range without its trailing blanks, and start itself when the range holds
// nothing else.
int trailingSpaceStart(const juce::String& text, int start, int end)
{
    while (end > start && juce::CharacterFunctions::isWhitespace(text[end - 1]))
        --end;
    return end;
}

std::vector<TutorialTab::Chapter> parseChapters()
{
    std::vector<TutorialTab::Chapter> chapters;
    for (const auto& source : kTutorialSources)
        chapters.push_back(
            {juce::String::fromUTF8(source.title), TutorialTab::parse(juce::String::fromUTF8(source.text))});
    return chapters;
}

// The top of laid-out line k relative to its entry, and its bottom (the next line's top).
float lineTop(const juce::TextLayout& layout, int k)
{
    const auto& line = layout.getLine(k);
    return k == 0 ? 0.0f : line.lineOrigin.y - line.ascent;
}

// Ending a line where the next one begins leaves no unpainted strip between the highlights of a
// selection that spans several lines.
float lineBottom(const juce::TextLayout& layout, int k, float entryHeight)
{
    return k + 1 < layout.getNumLines() ? lineTop(layout, k + 1) : entryHeight;
}
} // namespace

// Filled during dynamic initialisation. kTutorialSources holds only constant pointers, so it is
// ready before that, whatever order the two source files are initialised in.
const std::vector<TutorialTab::Chapter> TutorialTab::kChapters = parseChapters();

// Example: the rows "# Title", "", "one", "two", "- a" give the heading "Title", a blank, the
// paragraph "one two" and the bullet "a". Rows are trimmed first, so indentation carries no
// meaning.
std::vector<Line> TutorialTab::parse(const juce::String& text)
{
    std::vector<Line> result;
    juce::StringArray source;
    source.addLines(text);
    bool previousEmpty = false;
    for (int i = 0; i < source.size(); ++i)
    {
        const auto line = source[i].trim();
        if (line.isEmpty())
        {
            // A run of empty rows yields a single blank, and empty rows before the first text
            // yield none.
            if (! result.empty() && result.back().kind != Line::blank)
                result.push_back({Line::blank, {}});
            previousEmpty = true;
            continue;
        }
        const bool marked = line.startsWithChar('#') || line.startsWithChar('-');
        const bool starts = i == 0 || previousEmpty || marked || result.empty() || result.back().kind == Line::blank;
        previousEmpty = false;
        if (! starts)
        {
            // The row joins whatever came before it, a heading included, so a heading needs an
            // empty row below it to keep the following text out of its line.
            result.back().text << " " << line;
            continue;
        }
        if (line.startsWithChar('#'))
            result.push_back({Line::heading, line.substring(1).trim()});
        else if (line.startsWithChar('-'))
            result.push_back({Line::bullet, line.substring(1).trim()});
        else
            result.push_back({Line::paragraph, line});
    }
    while (! result.empty() && result.front().kind == Line::blank)
        result.erase(result.begin());
    while (! result.empty() && result.back().kind == Line::blank)
        result.pop_back();
    return result;
}

TutorialTab::TutorialTab()
{
    for (int i = 0; i < static_cast<int>(kChapters.size()); ++i)
    {
        auto* b = chapterButtons.add(new juce::TextButton(kChapters[static_cast<size_t>(i)].title));
        // The lit state belongs to selectChapter alone; if a click toggled it, pressing the
        // current chapter's button would switch its light off.
        b->setClickingTogglesState(false);
        b->setColour(juce::TextButton::buttonColourId, kButtonBody);
        b->setColour(juce::TextButton::buttonOnColourId, kAccent);
        b->setColour(juce::TextButton::textColourOffId, juce::Colours::white.withAlpha(kOffTextAlpha));
        b->setColour(juce::TextButton::textColourOnId, juce::Colours::black);
        b->onClick = [this, i] { selectChapter(i); };
        addAndMakeVisible(b);
    }
    // With false the viewport does not take ownership; page is a member and must not be deleted by
    // it.
    viewport.setViewedComponent(&page, false);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollBarThickness(kScrollBar);
    addAndMakeVisible(viewport);
    // The tab has no size yet, so this only chooses the chapter; the text gets its entries when
    // resized supplies a width.
    selectChapter(0);
}

float TutorialTab::zoomForWidth() const
{
    return std::clamp(static_cast<float>(getWidth()) / kDesignWidth, kMinZoom, kMaxZoom);
}

void TutorialTab::layoutPage()
{
    // The scroll bar's width is taken off whether or not the bar shows, so the text does not wrap
    // anew when it appears.
    page.layoutTo(std::max(viewport.getWidth() - viewport.getScrollBarThickness(), 1));
}

void TutorialTab::selectChapter(int index)
{
    currentChapter = std::clamp(index, 0, kChapterCount - 1);
    for (int i = 0; i < chapterButtons.size(); ++i)
        chapterButtons[i]->setToggleState(i == currentChapter, juce::dontSendNotification);
    page.zoom = zoomForWidth();
    page.lines = &kChapters[static_cast<size_t>(currentChapter)].lines;
    // Old positions index the previous chapter's lines and could lie beyond the end of the new
    // ones. Clearing dragging as well keeps a drag in progress from selecting in the new chapter.
    page.clearSelection();
    page.dragging = false;
    layoutPage();
    viewport.setViewPosition(0, 0);
    // Two chapters can come out at the same page size, and setting an unchanged size triggers no
    // repaint.
    repaint();
}

void TutorialTab::paint(juce::Graphics& g)
{
    InstrEditStyle::paintComponentFrame(g, frameBounds, {});
}

void TutorialTab::resized()
{
    const auto area = getLocalBounds();
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int iw = std::max(w - 2 * kMargin, 0);
    const int ih = std::max(h - 2 * kMargin, 0);
    const int rh = h - 2 * kMargin >= kTallEnough ? std::min(ih / kChapterCount, kMaxRowHeight) : kSmallRowHeight;
    // In a low tab the rows are squeezed rather than overlapped. With ih = 30 and rh = 22, bh is
    // 30, the first row gets 22, the gap 4 and the second row the remaining 4.
    const int bh = std::min(ih, 2 * rh + kRowGap);

    const int firstRow = std::min(rh, bh);
    const int gap = std::min(kRowGap, bh - firstRow);
    const int secondRow = std::min(rh, bh - firstRow - gap);
    const float cw = static_cast<float>(iw) / kButtonColumns;
    for (int i = 0; i < chapterButtons.size(); ++i)
    {
        const bool upper = i < kButtonColumns;
        const float rowTop = static_cast<float>(y + kMargin + (upper ? 0 : firstRow + gap));
        const float rowHeight = static_cast<float>(upper ? firstRow : secondRow);
        const int column = i % kButtonColumns;
        // Each button is inset by 2 pixels at the sides and 1 above and below. At a width of 918,
        // cw is about 128.9, so the first button covers 10 to 135 and the second starts at 139.
        chapterButtons[i]->setBounds(juce::roundToInt(static_cast<float>(x + kMargin) + column * cw) + 2,
                                     juce::roundToInt(rowTop) + 1, std::max(juce::roundToInt(cw) - 4, 0),
                                     std::max(juce::roundToInt(rowHeight) - 2, 0));
    }

    // bh is at most ih, so neither this gap nor the frame height left after it can be negative.
    const int g = std::min(ih - bh, kFrameGap);
    frameBounds = {x + kMargin, y + kMargin + bh + g, iw, ih - bh - g};
    viewport.setBounds(x + kMargin + kTextInsetX, frameBounds.getY() + kTextInsetY,
                       iw >= 2 * kTextInsetX + 1 ? iw - 2 * kTextInsetX : 0,
                       std::max(frameBounds.getHeight() - 2 * kTextInsetY, 0));
    page.zoom = zoomForWidth();
    // Read after the viewport has its new bounds, as is the width in layoutPage. A page at least
    // as tall as the view also receives clicks below a short text.
    page.minHeight = viewport.getHeight();
    layoutPage();
}

TutorialTab::Page::Page()
{
    setOpaque(false);
    setWantsKeyboardFocus(true);
}

const juce::String& TutorialTab::Page::textOf(int line) const
{
    return (*lines)[static_cast<size_t>(line)].text;
}

void TutorialTab::Page::clearSelection()
{
    anchor = caret = {};
}

void TutorialTab::Page::layoutTo(int width)
{
    entries.clear();
    // Below the minimum width there are no entries, which is why the mouse, paint and menu code
    // copes with an empty list. The selection is left alone and shows again at the next usable
    // width.
    if (lines == nullptr || width < kMinLayoutWidth)
    {
        setSize(std::max(width, 1), 1);
        return;
    }
    float y = 0.0f;
    for (const auto& line : *lines)
    {
        Entry entry;
        entry.kind = line.kind;
        entry.length = line.text.length();
        if (line.kind == Line::blank)
        {
            entry.y = y;
            entry.height = kBlankHeight * zoom;
            y += entry.height;
            entries.push_back(std::move(entry));
            continue;
        }
        const bool heading = line.kind == Line::heading;
        entry.indent = line.kind == Line::bullet ? kBulletIndent * zoom : 0.0f;
        juce::AttributedString text;
        text.setWordWrap(juce::AttributedString::byWord);
        text.setJustification(juce::Justification::topLeft);
        text.setLineSpacing(kLineSpacing * zoom);
        text.append(line.text,
                    juce::Font(heading ? kHeadingFont * zoom : kBodyFont * zoom,
                               heading ? juce::Font::bold : juce::Font::plain),
                    heading ? kAccent : kBodyText);
        entry.layout.createLayout(text, std::max(static_cast<float>(width) - entry.indent, 40.0f));
        // The extra space goes above the heading and outside its entry, so even a chapter's first
        // heading starts 9 * zoom pixels down.
        if (heading)
            y += kHeadingSpace * zoom;
        entry.y = y;
        entry.height = entry.layout.getHeight();
        y += entry.height + kEntryGap * zoom;
        entries.push_back(std::move(entry));
    }
    setSize(width, std::max(minHeight, static_cast<int>(std::ceil(y)) + 4));
}

namespace
{
// The layout keeps no glyphs for the blanks between words: glyph k is the
// k-th letter of the run, and a blank starts where the letter before it ends.
// When the glyphs do not pair up with the letters, the run's font measures.
float xBetweenBlanks(const juce::TextLayout::Run& run, const juce::String& text, int index, int n)
{
    // Example: for "to be" the glyphs are t, o, b, e. Index 3 has two letters before it and takes
    // glyph 2, the b; index 2 is the blank and takes the right edge of glyph 1, the o.
    const int start = run.stringRange.getStart();
    int letters = 0, before = 0;
    for (int i = start; i < start + n; ++i)
        if (! juce::CharacterFunctions::isWhitespace(text[i]))
        {
            before += i < index ? 1 : 0;
            ++letters;
        }
    const auto& glyphs = run.glyphs;
    if (letters != glyphs.size())
        return glyphs.getReference(0).anchor.x + run.font.getStringWidthFloat(text.substring(start, index));
    if (! juce::CharacterFunctions::isWhitespace(text[index]))
        return glyphs.getReference(before).anchor.x;
    if (before == 0)
        return glyphs.getReference(0).anchor.x;
    const auto& last = glyphs.getReference(before - 1);
    return last.anchor.x + last.width;
}
} // namespace

float TutorialTab::Page::xOfIndex(const juce::TextLayout::Line& line, const juce::String& text, int index)
{
    const juce::TextLayout::Run* chosen = nullptr;
    // Takes the last run that starts at or before the index. Runs without glyphs are passed over,
    // so the code below can read the first glyph.
    for (const auto* run : line.runs)
        if (run->stringRange.getStart() <= index && ! run->glyphs.isEmpty())
            chosen = run;
    if (chosen == nullptr)
        return line.lineOrigin.x;

    const int start = chosen->stringRange.getStart();
    const int n = trailingSpaceStart(text, start, chosen->stringRange.getEnd()) - start;
    const auto extent = chosen->getRunBoundsX();
    const int offset = index - start;
    float x;
    // An index at or past the last visible character maps to the run's right edge, which gives the
    // caret a place after the final letter.
    if (offset >= n)
        x = extent.getEnd();
    else if (n == chosen->glyphs.size())
        x = chosen->glyphs.getReference(offset).anchor.x;
    else
        x = xBetweenBlanks(*chosen, text, index, n);
    return x + line.lineOrigin.x;
}

Position TutorialTab::Page::positionAt(juce::Point<float> point) const
{
    // Above the first entry the result is the start of the text; below the last one, the end of
    // the text.
    if (entries.empty() || point.y < entries.front().y)
        return {};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        if (point.y >= entry.y + entry.height)
            continue;
        const int lineIndex = static_cast<int>(i);
        if (entry.kind == Line::blank || entry.layout.getNumLines() == 0)
            return {lineIndex, 0};
        const float py = point.y - entry.y;
        // A point in the gap above an entry has a negative py. No line top passes the test then,
        // and k stays at the entry's first line.
        int k = 0;
        for (int j = 0; j < entry.layout.getNumLines(); ++j)
            if (lineTop(entry.layout, j) <= py)
                k = j;
        const auto& line = entry.layout.getLine(k);
        const auto& text = textOf(lineIndex);
        const int start = line.stringRange.getStart();
        const int end = trailingSpaceStart(text, start, std::min(line.stringRange.getEnd(), text.length()));
        const float px = point.x - entry.indent;
        int best = start;
        float bestDistance = std::numeric_limits<float>::max();
        // The end index is tried too, so a click can land behind the last letter. On equal
        // distances the lower index wins.
        for (int index = start; index <= end; ++index)
        {
            const float distance = std::abs(xOfIndex(line, text, index) - px);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = index;
            }
        }
        return {lineIndex, best};
    }
    const int last = static_cast<int>(entries.size()) - 1;
    return {last, entries.back().length};
}

std::pair<Position, Position> TutorialTab::Page::unitAround(Position p) const
{
    if (selectionUnit == 0 || entries.empty())
        return {p, p};
    const auto& text = textOf(p.line);
    if (selectionUnit == 2)
        return {{p.line, 0}, {p.line, text.length()}};
    // The scan goes both ways from the position, so a click just behind a word still finds it.
    // Between two characters that belong to no word, the one after the position is taken.
    int s = p.index, e = p.index;
    while (s > 0 && isWordCharacter(text[s - 1]))
        --s;
    while (e < text.length() && isWordCharacter(text[e]))
        ++e;
    if (s == e && e < text.length())
        ++e;
    return {{p.line, s}, {p.line, e}};
}

juce::String TutorialTab::Page::getSelectedText() const
{
    if (! hasSelection() || lines == nullptr)
        return {};
    // The caret may lie before the anchor after a backward drag; positions compare by line first,
    // then by index.
    const auto s = std::min(anchor, caret);
    const auto e = std::max(anchor, caret);
    if (s.line == e.line)
        return textOf(s.line).substring(s.index, e.index);

    const auto& first = (*lines)[static_cast<size_t>(s.line)];
    juce::String out;
    // A bullet's dash is not in its text, so it is put back, but only when the copy spans lines
    // and takes the bullet from its start.
    if (first.kind == Line::bullet && s.index == 0 && first.text.isNotEmpty())
        out << "- ";
    out << first.text.substring(s.index);
    const int last = std::min(e.line, static_cast<int>(lines->size()) - 1);
    for (int k = s.line + 1; k <= last; ++k)
    {
        const auto& line = (*lines)[static_cast<size_t>(k)];
        const auto part = k == e.line ? line.text.substring(0, e.index) : line.text;
        out << "\n";
        if (line.kind == Line::bullet && part.isNotEmpty())
            out << "- ";
        out << part;
    }
    return out;
}

void TutorialTab::Page::selectAll()
{
    if (entries.empty())
        return;
    anchor = {};
    caret = {static_cast<int>(entries.size()) - 1, entries.back().length};
    repaint();
}

void TutorialTab::Page::copySelection() const
{
    const auto text = getSelectedText();
    if (text.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard(text);
}

void TutorialTab::Page::mouseDown(const juce::MouseEvent& e)
{
    dragging = false;
    if (e.source.isTouch())
        return;
    // Tested before the left button, so a Ctrl-click opens the menu too. The selection stays,
    // which gives Copy something to work on.
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        showMenu();
        return;
    }
    if (! e.mods.isLeftButtonDown() || entries.empty())
        return;
    dragging = true;
    const auto p = positionAt(e.position);
    if (e.mods.isShiftDown())
    {
        // Shift keeps the old anchor and extends by single characters, whatever unit the last
        // click chose.
        selectionUnit = 0;
        caret = p;
    }
    else
    {
        const int clicks = e.getNumberOfClicks();
        selectionUnit = clicks <= 1 ? 0 : clicks == 2 ? 1 : 2;
        const auto [s, end] = unitAround(p);
        anchor = unitStart = s;
        unitEnd = caret = end;
    }
    repaint();
}

juce::Point<float> TutorialTab::Page::remapAfterScroll(juce::Point<float> point)
{
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (viewport == nullptr)
        return point;
    // Scrolling moves the page under a still mouse. The point is held in viewport coordinates
    // across the scroll and converted back, so it names the text now under the pointer.
    const auto inViewport = viewport->getLocalPoint(this, point);
    viewport->autoScroll(juce::roundToInt(inViewport.x), juce::roundToInt(inViewport.y), kAutoScrollBorder,
                         kAutoScrollSpeed);
    // Repeats the drag event while the button is held, so scrolling goes on when the mouse rests
    // near an edge.
    beginDragAutoRepeat(kAutoScrollMs);
    return getLocalPoint(viewport, inViewport);
}

void TutorialTab::Page::mouseDrag(const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    const auto [s, end] = unitAround(positionAt(remapAfterScroll(e.position)));
    if (selectionUnit == 0)
        caret = end;
    else if (s < unitStart)
    {
        // The unit first clicked stays selected in both directions. In "one two three" with "two"
        // (4 to 7) double-clicked, dragging to "one" gives anchor 7 and caret 0; dragging to
        // "three" gives anchor 4 and caret 13.
        anchor = unitEnd;
        caret = s;
    }
    else
    {
        anchor = unitStart;
        caret = std::max(end, unitEnd);
    }
    repaint();
}

void TutorialTab::Page::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
}

juce::MouseCursor TutorialTab::Page::getMouseCursor()
{
    return juce::MouseCursor::IBeamCursor;
}

void TutorialTab::Page::paintSelection(juce::Graphics& g, const Entry& entry, int lineIndex) const
{
    const auto s = std::min(anchor, caret);
    const auto e = std::max(anchor, caret);
    if (lineIndex < s.line || lineIndex > e.line)
        return;
    const auto& text = textOf(lineIndex);
    const int selectedEnd = lineIndex == e.line ? e.index : entry.length;
    const int selectedStart = lineIndex == s.line ? s.index : 0;
    g.setColour(kAccent.withAlpha(kSelectionAlpha));
    for (int k = 0; k < entry.layout.getNumLines(); ++k)
    {
        const auto& line = entry.layout.getLine(k);
        const int a = std::max(line.stringRange.getStart(), selectedStart);
        const int b = std::min(
            trailingSpaceStart(text, line.stringRange.getStart(), std::min(line.stringRange.getEnd(), text.length())),
            selectedEnd);
        if (a >= b)
            continue;
        const float x0 = entry.indent + xOfIndex(line, text, a);
        const float x1 = entry.indent + xOfIndex(line, text, b);
        const float top = entry.y + lineTop(entry.layout, k);
        const float bottom = entry.y + lineBottom(entry.layout, k, entry.height);
        g.fillRect(juce::Rectangle<float>(x0, top, x1 - x0, bottom - top));
    }
}

void TutorialTab::Page::paint(juce::Graphics& g)
{
    const auto clip = g.getClipBounds().toFloat();
    const bool selection = hasSelection();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        if (entry.y + entry.height < clip.getY())
            continue;
        // Entries are stored from top to bottom, so nothing after this one can be visible.
        if (entry.y > clip.getBottom())
            break;
        if (entry.kind == Line::blank)
            continue;
        if (entry.kind == Line::bullet)
        {
            const float d = kBulletDiameter * zoom;
            g.setColour(kAccent);
            g.fillEllipse(kBulletX * entry.indent, entry.y + kBulletY * zoom, d, d);
        }
        // The highlight is drawn before the text so that it lies behind the letters.
        if (selection)
            paintSelection(g, entry, static_cast<int>(i));
        entry.layout.draw(g, {entry.indent, entry.y, static_cast<float>(getWidth()) - entry.indent, entry.height});
    }
}

bool TutorialTab::Page::keyPressed(const juce::KeyPress& key)
{
    const bool copy = key == juce::KeyPress('c', juce::ModifierKeys::commandModifier, 0) ||
                      key == juce::KeyPress(juce::KeyPress::insertKey, juce::ModifierKeys::ctrlModifier, 0);
    if (copy)
    {
        // Returning false passes the key on, so without a selection the copy keys and Escape
        // remain free for other components.
        if (! hasSelection())
            return false;
        copySelection();
        return true;
    }
    if (key == juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0))
    {
        selectAll();
        return true;
    }
    if (key == juce::KeyPress::escapeKey)
    {
        if (! hasSelection())
            return false;
        anchor = caret;
        repaint();
        return true;
    }
    return false;
}

void TutorialTab::Page::showMenu()
{
    juce::PopupMenu menu;
    menu.addItem(copyItem, "Copy", hasSelection());
    menu.addItem(copyChapterItem, "Copy whole chapter", ! entries.empty());
    menu.addSeparator();
    menu.addItem(selectAllItem, "Select all", ! entries.empty());
    Corvi::dialogs::showMenu(std::move(menu), this, nullptr,
                             [this](int result)
                             {
                                 // Copying the chapter first selects all of it and then runs the
                                 // ordinary copy, so the whole chapter stays selected afterwards.
                                 if (result == copyChapterItem || result == selectAllItem)
                                     selectAll();
                                 if (result == copyItem || result == copyChapterItem)
                                     copySelection();
                             });
}
