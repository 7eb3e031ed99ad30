/*
 * Shows the style library as numbered pages of buttons and keeps the title and key of the selected
 * style. Titles and keys are parallel arrays replaced together by setStyles, and the current page
 * and a cell number give the index into them. A click on a cell, chooseIndex and the timer all
 * lead to chooseStyleAt, which refuses while the arranger plays and otherwise passes the key to
 * onStyleChosen. Where the page can change, the page buttons are refreshed before the grid,
 * because that step limits the page number the grid reads.
 */
#include "ui/sets/StylesTab.h"

#include "core/settings/DisplayNames.h"
#include "core/settings/StyleFavorites.h"
#include "ui/sets/FlatLook.h"

namespace
{
const juce::Colour kAccent{0xff3aa8c9};
const juce::Colour kNoticeRed{0xffe53935};
const juce::String kMissingStyle{"STYLE NOT FOUND: "};
const juce::Colour kOutline{0xff555555};
constexpr int kMargin = 6;
constexpr int kCellGap = 3;
constexpr int kPageGap = 4;
constexpr int kMinBarHeight = 26;
constexpr int kNarrowWidth = 630;
constexpr int kNarrowSearchWidth = 70;
constexpr int kMaxSearchWidth = 110;
constexpr int kStarPoints = 5;
constexpr float kStarInner = 0.42f;

// Ten points at steps of 36 degrees, alternately on the outer and the inner radius, make five
// tips. Angle 0 points straight up because the cosine is subtracted from y. An area of 20 by 20
// gives radii of 10 and 4.2.
juce::Path starPath(juce::Rectangle<float> area)
{
    juce::Path p;
    const float outer = juce::jmin(area.getWidth(), area.getHeight()) * 0.5f;
    const float inner = outer * kStarInner;
    const auto centre = area.getCentre();
    for (int i = 0; i < kStarPoints * 2; ++i)
    {
        const float radius = (i % 2 == 0) ? outer : inner;
        const float angle = juce::degreesToRadians(36.0f * (float) i);
        const juce::Point<float> point{centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
        if (i == 0)
            p.startNewSubPath(point);
        else
            p.lineTo(point);
    }
    p.closeSubPath();
    return p;
}
} // namespace

StylesTab::StarButton::StarButton() : juce::Button("fav")
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void StylesTab::StarButton::paintButton(juce::Graphics& g, bool hovered, bool pressed)
{
    const auto star = starPath(getLocalBounds().toFloat().reduced(1.0f));
    if (favourite)
    {
        g.setColour(kNoticeRed);
        g.fillPath(star);
    }
    else
    {
        g.setColour(juce::Colours::white.withAlpha(hovered ? 0.75f : 0.35f));
        g.strokePath(star, juce::PathStrokeType(1.2f));
    }
    if (pressed)
    {
        g.setColour(juce::Colours::white.withAlpha(0.35f));
        g.strokePath(star, juce::PathStrokeType(1.2f));
    }
}

void StylesTab::PageButton::paintButton(juce::Graphics& g, bool hovered, bool pressed)
{
    const auto fill = active    ? kAccent
                      : pressed ? juce::Colour(0xff444444)
                      : hovered ? juce::Colour(0xff2e2e2e)
                                : juce::Colour(0xff222222);
    g.setColour(fill);
    g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 4.0f);
    g.setColour(active ? juce::Colours::black : juce::Colours::white.withAlpha(0.75f));
    g.setFont(juce::Font(juce::jmin(15.0f, 0.52f * (float) getHeight()), juce::Font::bold));
    g.drawFittedText(getButtonText(), getLocalBounds().reduced(4, 2), juce::Justification::centred, 1);
}

StylesTab::SmallButton::SmallButton()
{
    // The star is a child of the cell, so a click on it goes to the star and does not choose the
    // style.
    addAndMakeVisible(star);
}

void StylesTab::SmallButton::resized()
{
    const int h = getHeight();
    // Cells under 36 pixels high get a star of 12; above that it is a third of the height, at most
    // 20: a height of 45 gives 15, and 60 or more gives 20.
    const int z = h < 36 ? 12 : juce::jmin(h / 3, 20);
    star.setBounds(getWidth() - z - 3, 3, z, z);
}

void StylesTab::SmallButton::paintButton(juce::Graphics& g, bool hovered, bool pressed)
{
    const auto fill = selected  ? kAccent
                      : pressed ? juce::Colour(0xff444444)
                      : hovered ? juce::Colour(0xff333333)
                                : juce::Colour(0xff252525);
    Corvi::flat::paintBody(g, *this, fill, kOutline);
    g.setColour(selected ? juce::Colours::black : juce::Colours::white.withAlpha(0.8f));
    g.setFont(juce::Font(juce::jmin(12.0f, 0.34f * (float) getHeight()), juce::Font::bold));
    // The text stops short of the star: a cell 100 wide with a star of 12 leaves 100 - 6 - 14 = 80
    // pixels.
    const juce::Rectangle<int> textArea{3, 2, getWidth() - 6 - (star.getWidth() + 2), getHeight() - 4};
    g.drawFittedText(getButtonText(), textArea, juce::Justification::centred, 2);
}

void StylesTab::FlatButton::paintButton(juce::Graphics& g, bool hovered, bool pressed)
{
    Corvi::flat::paintButton(g, *this, hovered, pressed, juce::jmin(12.0f, 0.44f * (float) getHeight()));
}

StylesTab::StylesTab()
{
    for (int k = 0; k < kMaxPages; ++k)
    {
        auto& button = pageButtons[(size_t) k];
        button.setButtonText(juce::String(k + 1));
        button.setClickingTogglesState(false);
        button.onClick = [this, k] { onPageButtonClicked(k); };
        // All page buttons are made once and start hidden; refreshPageButtons shows as many as the
        // library needs.
        addChildComponent(button);
    }
    for (int i = 0; i < kCellsPerPage; ++i)
    {
        auto& cell = cells[(size_t) i];
        cell.setClickingTogglesState(false);
        // The callbacks hold the cell number, not a style. The style is worked out at the click,
        // so they stay right when the page or the library changes.
        cell.onClick = [this, i] { onGridButtonClicked(i); };
        cell.star.onClick = [this, i] { onStarClicked(i); };
        addAndMakeVisible(cell);
    }
    searchButton.setButtonText("SEARCH");
    searchButton.onClick = [this]
    {
        if (onOpenSearch)
            onOpenSearch();
    };
    addAndMakeVisible(searchButton);
    refreshPageButtons();
}

StylesTab::~StylesTab()
{
    stopTimer();
}

// Rounds up, so one style more than a full page needs a second page. An empty library still counts
// as one page, which keeps the page limits and the layout's divisions valid.
int StylesTab::pageCount() const
{
    const int n = titles.size();
    if (n <= 0)
        return 1;
    return juce::jmin((n + kCellsPerPage - 1) / kCellsPerPage, kMaxPages);
}

void StylesTab::setStyles(const juce::StringArray& newTitles, const juce::StringArray& newKeys)
{
    titles = newTitles;
    keys = newKeys;
    // Styles beyond the limit stay in the arrays without a cell; chooseIndex can still reach them.
    if (titles.size() > kMaxStyles)
        showNotice("LIBRARY EXCEEDS " + juce::String(kMaxStyles) + " STYLES - RAISE kMaxPages");
    refreshPageButtons();
    refreshGrid();
}

// The key decides which cell is lit, the name only what the header shows. Without a name the title
// is derived from the key.
void StylesTab::setSelectedStylePath(const juce::String& key, const juce::String& name)
{
    selectedKey = key;
    if (name.isNotEmpty())
        selectedTitle = name;
    else if (key.isNotEmpty())
        selectedTitle = Corvi::displayNameForPath(key);
    refreshGrid();
}

// Marks a style as selected without loading it. The title must match in upper and lower case; the
// first match counts, and an unknown title changes nothing.
void StylesTab::restoreSelection(const juce::String& title)
{
    if (title.isEmpty())
        return;
    const int idx = titles.indexOf(title, false);
    if (idx < 0)
        return;
    // The timer is left running only when isNoStyleLoaded is bound and returns true, so that it
    // can still choose the first style.
    if (! isNoStyleLoaded || ! isNoStyleLoaded())
        stopTimer();
    selectedTitle = title;
    selectedKey = keyAt(idx);
    currentPage = idx / kCellsPerPage;
    refreshPageButtons();
    refreshGrid();
}

void StylesTab::showNotice(const juce::String& text)
{
    notice = text;
    repaint();
    noticeClearings.after(kNoticeMs,
                          [this]
                          {
                              // chooseStyleAt may have cleared the notice before this call comes
                              // due.
                              if (notice.isEmpty())
                                  return;
                              notice.clear();
                              repaint();
                          });
}

// Unlike a notice, this text has no time limit: it stands until another name is set or
// chooseStyleAt clears it with an empty one.
void StylesTab::showMissingStyle(const juce::String& name)
{
    if (name == missingStyle)
        return;
    missingStyle = name;
    repaint();
}

void StylesTab::refreshPageButtons()
{
    const int pages = pageCount();
    // The library may have shrunk, so the current page is brought back into range before anything
    // reads it.
    currentPage = juce::jlimit(0, pages - 1, currentPage);
    for (int k = 0; k < kMaxPages; ++k)
    {
        auto& button = pageButtons[(size_t) k];
        button.setVisible(pages > k);
        button.active = currentPage == k;
        button.repaint();
    }
    const int rows = juce::jmax(1, (pages + kPageButtonsPerRow - 1) / kPageButtonsPerRow);
    // The button width follows the number of columns as well as the rows, so
    // a change of either lays the page out again; otherwise a new button
    // would lie under the grid.
    const int columns = juce::jlimit(1, kPageButtonsPerRow, pages);
    if (rows == pageButtonRows && columns == laidOutColumns)
        return;
    pageButtonRows = rows;
    // Before the component has a size there is nothing to lay out; its first resized call does it
    // then.
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void StylesTab::refreshGrid()
{
    const int n = titles.size();
    for (int i = 0; i < kCellsPerPage; ++i)
    {
        auto& cell = cells[(size_t) i];
        const int idx = styleIndex(i);
        const bool filled = idx < n;
        const juce::String key = filled ? keyAt(idx) : juce::String();
        cell.setButtonText(filled ? Corvi::prettyName(titles[idx]) : juce::String());
        cell.setEnabled(filled);
        // An empty key never counts as selected. Otherwise, with nothing selected, every blank
        // cell would match the empty selectedKey and light up.
        cell.selected = key.isNotEmpty() && key == selectedKey;
        cell.repaint();
        cell.star.setVisible(filled);
        cell.star.favourite = key.isNotEmpty() && Corvi::StyleFavorites::get().isFavorite(key);
        cell.star.repaint();
    }
    repaint();
}

void StylesTab::onGridButtonClicked(int cell)
{
    chooseStyleAt(styleIndex(cell));
}

void StylesTab::chooseStyleAt(int idx)
{
    if (idx < 0 || idx >= titles.size())
        return;
    if (isArrangerPlaying && isArrangerPlaying())
    {
        showNotice("STOP the arranger to change style");
        return;
    }
    // A choice cancels the pending automatic one, which would otherwise replace it with the first
    // style.
    stopTimer();
    if (notice.isNotEmpty())
    {
        notice.clear();
        repaint();
    }
    showMissingStyle({});
    // The selection is stored and drawn before the hook runs, so the hook can correct it through
    // setSelectedStylePath and its values remain.
    selectedTitle = titles[idx];
    selectedKey = keyAt(idx);
    refreshGrid();
    if (onStyleChosen && selectedKey.isNotEmpty())
        onStyleChosen(selectedKey);
}

void StylesTab::chooseIndex(int idx)
{
    if (idx < 0 || idx >= titles.size())
        return;
    // Styles beyond the grid's last page have no cell: they are chosen as they stand.
    if (idx >= kMaxStyles)
    {
        chooseStyleAt(idx);
        return;
    }
    // The page is turned first, because onGridButtonClicked works out the style from the current
    // page and the cell.
    currentPage = idx / kCellsPerPage;
    refreshPageButtons();
    refreshGrid();
    onGridButtonClicked(idx % kCellsPerPage);
}

void StylesTab::onStarClicked(int cell)
{
    const int idx = styleIndex(cell);
    const juce::String key = keyAt(idx);
    if (idx >= keys.size() || key.isEmpty())
        return;
    auto& favourites = Corvi::StyleFavorites::get();
    const bool state = ! favourites.isFavorite(key);
    // Favourites are stored by key, so a star follows its style to another cell or page. Only this
    // star needs repainting.
    favourites.setFavorite(key, state);
    auto& star = cells[(size_t) cell].star;
    star.favourite = state;
    star.repaint();
}

void StylesTab::onPageButtonClicked(int page)
{
    // Turning a page by hand stops the timer, which would otherwise jump back to the first page
    // and choose a style there.
    stopTimer();
    currentPage = juce::jlimit(0, pageCount() - 1, page);
    refreshPageButtons();
    refreshGrid();
}

void StylesTab::timerCallback()
{
    // Fires once. It chooses the first style unless the library is empty or isNoStyleLoaded
    // reports that a style is loaded; with that hook unbound it goes ahead.
    stopTimer();
    if ((isNoStyleLoaded && ! isNoStyleLoaded()) || keys.isEmpty())
        return;
    currentPage = 0;
    refreshPageButtons();
    onGridButtonClicked(0);
}

void StylesTab::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // At 900 by 600 the bar is 40 high, since 40.8 is cut to a whole number. The search button is
    // 100 wide and starts at 794, and the header spans 6 to 790.
    const int h = juce::jmax(kMinBarHeight, (int) (0.068 * H));
    const int s = W < kNarrowWidth ? kNarrowSearchWidth : juce::jmin(W / 9, kMaxSearchWidth);
    searchButton.setBounds(W - s - kMargin, kMargin, s, h);
    headerArea = {kMargin, kMargin, juce::jmax(W - s - 16, 160), h};

    const int b = juce::jmax(kMinBarHeight, (int) (0.078 * H));
    const int pages = pageCount();
    const int c = juce::jlimit(1, kPageButtonsPerRow, pages);
    const int r = juce::jmax(1, (pages + kPageButtonsPerRow - 1) / kPageButtonsPerRow);
    // With 900 pixels and four columns each button is (900 - 16 - 8) / 4 = 219 wide; the last one
    // ends at 6 + 3 * 223 + 219 = 894, which leaves the same margin on the right.
    const int w = (W - kPageGap * c - 8) / c;
    // Kept for refreshPageButtons, which compares it with the columns now needed to decide on a
    // new layout.
    laidOutColumns = c;
    for (int k = 0; k < kMaxPages; ++k)
        pageButtons[(size_t) k].setBounds(kMargin + (k % c) * (w + kPageGap), h + 10 + (k / c) * (b + kPageGap), w, b);

    // At a height of 600, one row of page buttons 46 high starts at 50 and ends at 96; the bar is
    // 40 + 50 + 9 = 99 high, and the grid background begins at 101.
    topBarArea = {0, 0, W, h + r * (b + kPageGap) + 9};
    const int T = topBarArea.getHeight();
    gridArea = {0, T + 2, W, H - T - 6};

    const int cw = (W - 27) / kColumns;
    const int ch = (H - T - 22) / kRows;
    for (int i = 0; i < kCellsPerPage; ++i)
    {
        const int row = i / kColumns;
        const int col = i % kColumns;
        cells[(size_t) i].setBounds(kMargin + col * (cw + kCellGap), T + 4 + row * (ch + kCellGap), cw, ch);
    }
    refreshGrid();
}

void StylesTab::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff1a1a1a));
    g.fillRoundedRectangle(topBarArea.toFloat(), 5.0f);
    g.setColour(juce::Colour(0xff181818));
    g.fillRoundedRectangle(gridArea.toFloat(), 5.0f);
    g.setColour(juce::Colour(0xff2a2a2a));
    g.fillRoundedRectangle(headerArea.toFloat(), 6.0f);
    g.setColour(kOutline);
    g.drawRoundedRectangle(headerArea.toFloat(), 6.0f, 1.0f);
    paintHeader(g);
}

void StylesTab::paintHeader(juce::Graphics& g)
{
    const auto& a = headerArea;
    const float hh = (float) a.getHeight();
    const juce::String shownTitle = Corvi::prettyName(selectedTitle);
    // A passing notice hides the missing style's name, which shows again once the notice clears;
    // both come before the selected title.
    const juce::String standing =
        missingStyle.isNotEmpty() ? kMissingStyle + missingStyle.toUpperCase() : juce::String();
    const juce::String shown = notice.isNotEmpty() ? notice : standing;
    g.setColour(shown.isNotEmpty() ? kNoticeRed : juce::Colours::white);
    g.setFont(juce::Font(juce::jmin(13.0f, hh / 2.0f), juce::Font::bold));
    const juce::String text = shown.isNotEmpty() ? shown : shownTitle.isNotEmpty() ? shownTitle : "No Style Selected";
    // The title ends 84 pixels before the header's right edge. The count is drawn up to 8 pixels
    // from that edge, so it has 76 pixels before it would meet the title.
    g.drawFittedText(text,
                     {a.getX() + 8, a.getY() + 2, juce::jmax(0, a.getWidth() - 92), juce::jmax(0, a.getHeight() - 4)},
                     juce::Justification::centredLeft, 1);

    const int n = titles.size();
    g.setColour(juce::Colours::white.withAlpha(0.55f));
    g.setFont(juce::Font(juce::jmin(11.0f, 0.42f * hh), juce::Font::bold));
    g.drawFittedText(juce::String(n) + (n == 1 ? " style" : " styles"),
                     {a.getX() + 8, a.getY() + 2, juce::jmax(0, a.getWidth() - 16), juce::jmax(0, a.getHeight() - 4)},
                     juce::Justification::centredRight, 1);
}
