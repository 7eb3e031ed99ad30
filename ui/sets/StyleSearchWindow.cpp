/*
 * Builds the search window: a query field with its buttons above two scrolling lists, the matches
 * on the left and the past searches on the right. A search trims the query, stores it in the
 * search history and passes it to onSearch; matches come in through setResults, which fills the
 * list and the status line. Titles and keys are kept in step, so the index of a clicked row finds
 * the key for onChoose. Replaying a past search puts its text in the field and takes the same path
 * as typing it.
 */
#include "ui/sets/StyleSearchWindow.h"

#include "core/settings/SearchHistory.h"
#include "ui/sets/FlatLook.h"

namespace Corvi
{
namespace
{
const juce::Colour kBackground{0xff1a1a1a};
const juce::Colour kPanel{0xff141414};
const juce::Colour kAccent{0xff3aa8c9};
const juce::Colour kRed{0xffe53935};
const juce::Colour kHeaderText{0xff6ec9e5};
const juce::Colour kFieldBackground{0xff101010};
const juce::Colour kFieldOutline{0xff555555};
const juce::Colour kPlaceholder{0xff777777};
constexpr int kInset = 10;
constexpr int kTopRow = 34;
constexpr int kButtonWidth = 84;
constexpr int kSmallGap = 6;
constexpr int kFieldGap = 8;
constexpr int kStatusHeight = 18;
constexpr int kPanelGap = 10;
constexpr double kResultsShare = 0.6;
constexpr int kPanelInset = 6;
constexpr int kHeaderHeight = 16;
constexpr int kHeaderGap = 2;
constexpr int kMinListWidth = 10;
constexpr int kRowGap = 2;
constexpr float kButtonText = 12.0f;
constexpr float kPanelCorner = 5.0f;
constexpr float kDividerAlpha = 0.08f;
constexpr int kMinWidth = 520, kMinHeight = 340, kMaxWidth = 1400, kMaxHeight = 1000;

} // namespace

void StyleSearchContent::FlatButton::paintButton(juce::Graphics& g, bool hovered, bool pressed)
{
    flat::paintButton(g, *this, hovered, pressed, kButtonText);
}

StyleSearchContent::TrashButton::TrashButton() : juce::Button("delete")
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void StyleSearchContent::TrashButton::paintButton(juce::Graphics& g, bool hovered, bool pressed)
{
    g.setColour(pressed ? kRed : hovered ? kRed.withAlpha(0.85f) : juce::Colours::white.withAlpha(0.4f));
    // The bin is drawn in fractions of the button, so it scales with it. A 26 by 26 button leaves
    // a 20 pixel square starting at 3: the lid lies at 3 + 3.6 = 6.6, and the body runs from 8.6
    // down to 22.2.
    const auto r = getLocalBounds().toFloat().reduced(3.0f);
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const float lid = y + 0.18f * h;
    g.drawLine(x, lid, x + w, lid, 1.4f);
    g.drawLine(x + 0.36f * w, y + 0.04f * h, x + 0.64f * w, y + 0.04f * h, 1.4f);
    const float bodyTop = lid + 0.1f * h;
    g.drawRoundedRectangle(x + 0.14f * w, bodyTop, 0.72f * w, y + 0.96f * h - bodyTop, 1.5f, 1.3f);
    for (const float at : {0.38f, 0.62f})
        g.drawLine(x + at * w, bodyTop + 0.14f * h, x + at * w, y + 0.86f * h, 1.1f);
}

void StyleSearchContent::RowList::RowButton::paintButton(juce::Graphics& g, bool hovered, bool pressed)
{
    flat::paintBody(g, *this,
                    pressed   ? kAccent
                    : hovered ? juce::Colour(0xff333333)
                              : juce::Colour(0xff232323),
                    juce::Colour(0xff444444));
    g.setColour(pressed ? juce::Colours::black : juce::Colours::white.withAlpha(0.85f));
    g.setFont(juce::Font(13.0f));
    g.drawFittedText(getButtonText(), getLocalBounds().reduced(8, 2), juce::Justification::centredLeft, 1);
}

// The hook is captured by reference, so it must be a member of this list and not a temporary.
// Whatever is bound when the delayed call runs is what gets called.
void StyleSearchContent::RowList::handOn(const std::function<void(int)>& hook, int row)
{
    // The hook may rebuild this list; it runs once the clicked row's own callback has returned.
    clicks.after(0,
                 [&hook, row]
                 {
                     if (hook)
                         hook(row);
                 });
}

void StyleSearchContent::RowList::setRows(const juce::StringArray& labels)
{
    // Each trash button is a member of its row button though it is a child of the list, so
    // destroying the row removes both from the list.
    while (! rows.empty())
        rows.pop_back();
    for (int j = 0; j < labels.size(); ++j)
    {
        auto row = std::make_unique<RowButton>();
        row->setButtonText(labels[j]);
        row->onClick = [this, j] { handOn(onRowClicked, j); };
        addAndMakeVisible(*row);
        // Trash buttons are added only if onDeleteRow is bound by now, so a list that allows
        // deleting needs its hook before its first setRows.
        if (onDeleteRow)
        {
            row->trash.onClick = [this, j] { handOn(onDeleteRow, j); };
            addAndMakeVisible(row->trash);
        }
        rows.push_back(std::move(row));
    }
    // Ten rows give a height of 290; an empty list keeps the height of one row, 26. The width is
    // left for layoutPanel to fit to the view.
    setSize(juce::jmax(getWidth(), kMinListWidth), juce::jmax(kRowPitch * (int) rows.size(), kRowHeight));
    // setSize lays out only when the size changes. Three rows replaced by three others keep the
    // same size, and without this call the new buttons would have no bounds.
    resized();
}

void StyleSearchContent::RowList::resized()
{
    const int w = getWidth();
    const int t = juce::jmin(w, kRowHeight);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const int y = kRowPitch * (int) i;
        if (onDeleteRow)
        {
            // The trash takes a square at the right end: in a list 200 wide it starts at 174, and
            // the row button gets 200 - 26 - 2 = 172.
            rows[i]->trash.setBounds(w - t, y, t, kRowHeight);
            rows[i]->setBounds(0, y, juce::jmax(w - t - kRowGap, 0), kRowHeight);
        }
        else
            rows[i]->setBounds(0, y, w, kRowHeight);
    }
}

StyleSearchContent::StyleSearchContent()
{
    queryEditor.setMultiLine(false);
    queryEditor.setReturnKeyStartsNewLine(false);
    queryEditor.setFont(juce::Font(16.0f));
    queryEditor.setJustification(juce::Justification::centredLeft);
    queryEditor.setColour(juce::TextEditor::backgroundColourId, kFieldBackground);
    queryEditor.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    queryEditor.setColour(juce::TextEditor::outlineColourId, kFieldOutline);
    queryEditor.setColour(juce::TextEditor::focusedOutlineColourId, kAccent);
    queryEditor.setTextToShowWhenEmpty("Type a style name...", kPlaceholder);
    queryEditor.onReturnKey = [this] { runSearch(); };
    addAndMakeVisible(queryEditor);

    searchButton.setButtonText("SEARCH");
    searchButton.onClick = [this] { runSearch(); };
    clearButton.setButtonText("CLEAR");
    clearButton.onClick = [this] { clearQuery(); };
    addAndMakeVisible(searchButton);
    addAndMakeVisible(clearButton);

    for (auto* header : {&resultsHeader, &historyHeader})
    {
        header->setFont(juce::Font(12.0f, juce::Font::bold));
        header->setColour(juce::Label::textColourId, kHeaderText);
        header->setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(header);
    }
    resultsHeader.setText("RESULTS", juce::dontSendNotification);
    historyHeader.setText("LAST SEARCHES", juce::dontSendNotification);
    statusLabel.setFont(juce::Font(12.0f));
    statusLabel.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.55f));
    statusLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(statusLabel);

    // The hooks are bound before refreshHistory fills the list below, because setRows looks at
    // onDeleteRow to decide on trash buttons.
    resultsList.onRowClicked = [this](int i) { chooseResult(i); };
    historyList.onRowClicked = [this](int i) { replaySearch(i); };
    historyList.onDeleteRow = [this](int i) { deleteSearch(i); };
    for (auto* view : {&resultsView, &historyView})
    {
        view->setScrollBarsShown(true, false);
        addAndMakeVisible(view);
    }
    // The false keeps ownership here: the lists are members, and a view must not delete them.
    resultsView.setViewedComponent(&resultsList, false);
    historyView.setViewedComponent(&historyList, false);
    refreshHistory();
}

StyleSearchContent::~StyleSearchContent()
{
    // Members are destroyed in reverse order, the lists before the views, so the views let go of
    // the lists first.
    resultsView.setViewedComponent(nullptr, false);
    historyView.setViewedComponent(nullptr, false);
}

// Copies the terms under the history's lock, so callers can rebuild rows or change the history
// without holding it.
juce::StringArray StyleSearchContent::historyCopy()
{
    auto& history = SearchHistory::get();
    const juce::ScopedLock hold(history.lock);
    return history.terms;
}

void StyleSearchContent::runSearch()
{
    const juce::String query = queryEditor.getText().trim();
    // A blank query empties the results and the status and is not stored in the history.
    if (query.isEmpty())
    {
        setResults({}, {}, {});
        return;
    }
    // Stored before the search runs, so a query without matches is listed too.
    SearchHistory::get().add(query);
    refreshHistory();
    if (onSearch)
        onSearch(query);
}

// For the query waltz, 0 reads: No style matches "waltz". 1 reads: 1 match for "waltz". 2 reads: 2
// matches for "waltz". An empty query gives an empty status, which is how clearing wipes the line.
juce::String StyleSearchContent::statusFor(int count, const juce::String& query)
{
    if (query.isEmpty())
        return {};
    const juce::String quoted = "\"" + query + "\".";
    if (count == 0)
        return "No style matches " + quoted;
    return juce::String(count) + (count == 1 ? " match" : " matches") + " for " + quoted;
}

// Both arrays must have the same order and length, since chooseResult uses one index for both.
void StyleSearchContent::setResults(const juce::StringArray& titles, const juce::StringArray& keys,
                                    const juce::String& query)
{
    resultTitles = titles;
    resultKeys = keys;
    resultsList.setRows(titles);
    resultsView.setViewPosition(0, 0);
    setStatus(statusFor(titles.size(), query));
    // The new rows may need a scroll bar or no longer need one, so the list is fitted to the
    // view's width again.
    resized();
}

void StyleSearchContent::setStatus(const juce::String& text)
{
    statusLabel.setText(text, juce::dontSendNotification);
}

void StyleSearchContent::chooseResult(int index)
{
    // Clicks arrive late, so the results may have changed since the row was pressed; an index past
    // the end is dropped.
    if (index < 0 || index >= resultKeys.size())
        return;
    if (isArrangerPlaying && isArrangerPlaying())
    {
        setStatus("STOP the arranger to change style.");
        return;
    }
    // The choice may write its own status; "Loaded:" only follows a load that took.
    setStatus({});
    // Copied before onChoose runs, as that call may replace the results.
    const juce::String title = resultTitles[index];
    if (onChoose && onChoose(resultKeys[index]))
        setStatus("Loaded: " + title);
}

void StyleSearchContent::replaySearch(int index)
{
    const auto terms = historyCopy();
    if (index < 0 || index >= terms.size())
        return;
    // runSearch reads its query from the field, so the term has to be placed there first.
    queryEditor.setText(terms[index], juce::dontSendNotification);
    runSearch();
}

void StyleSearchContent::deleteSearch(int index)
{
    const auto terms = historyCopy();
    if (index < 0 || index >= terms.size())
        return;
    // Removes by text, not by index, because the index belongs to the copy and not to the history
    // itself.
    SearchHistory::get().remove(terms[index]);
    refreshHistory();
}

void StyleSearchContent::refreshHistory()
{
    historyList.setRows(historyCopy());
    historyView.setViewPosition(0, 0);
    resized();
}

void StyleSearchContent::clearQuery()
{
    // Only the field, the results and the status are cleared; the past searches stay.
    queryEditor.clear();
    setResults({}, {}, {});
    queryEditor.grabKeyboardFocus();
}

void StyleSearchContent::paint(juce::Graphics& g)
{
    g.fillAll(kBackground);
    g.setColour(kPanel);
    g.fillRoundedRectangle(resultsPanel.toFloat(), kPanelCorner);
    g.fillRoundedRectangle(historyPanel.toFloat(), kPanelCorner);
    g.setColour(juce::Colours::white.withAlpha(kDividerAlpha));
    g.drawVerticalLine(dividerX, (float) resultsPanel.getY(), (float) resultsPanel.getBottom());
}

void StyleSearchContent::layoutPanel(juce::Rectangle<int> panel, juce::Label& header, juce::Viewport& view,
                                     RowList& list)
{
    // Sizes are held at zero or above, so a panel smaller than its insets gives empty bounds
    // instead of negative ones.
    const int inner = juce::jmax(0, panel.getWidth() - 2 * kPanelInset);
    const int headerH = juce::jmax(0, juce::jmin(kHeaderHeight, panel.getHeight() - 2 * kPanelInset));
    header.setBounds(panel.getX() + kPanelInset, panel.getY() + kPanelInset, inner, headerH);
    const int viewTop = panel.getY() + kPanelInset + headerH + kHeaderGap;
    view.setBounds(panel.getX() + kPanelInset, viewTop, inner,
                   juce::jmax(0, panel.getBottom() - kPanelInset - viewTop));
    // The visible width leaves out the vertical scroll bar, so the trash buttons at the right end
    // are not covered by it.
    list.setSize(juce::jmax(view.getMaximumVisibleWidth(), kMinListWidth),
                 juce::jmax(kRowPitch * (int) list.rows.size(), kRowHeight));
}

void StyleSearchContent::resized()
{
    auto area = getLocalBounds().reduced(kInset);
    // Takes at most the height that is left, so in a very low window the later strips come out
    // empty.
    const auto take = [](juce::Rectangle<int>& from, int height)
    { return from.removeFromTop(juce::jmax(0, juce::jmin(height, from.getHeight()))); };
    auto top = take(area, kTopRow);
    // The top row is cut from the right: CLEAR, then SEARCH, and the query field takes the rest.
    // Of 640 pixels it keeps 640 - 84 - 6 - 84 - 8 = 458.
    clearButton.setBounds(top.removeFromRight(juce::jmin(kButtonWidth, top.getWidth())));
    top.removeFromRight(juce::jmin(kSmallGap, top.getWidth()));
    searchButton.setBounds(top.removeFromRight(juce::jmin(kButtonWidth, top.getWidth())));
    top.removeFromRight(juce::jmin(kFieldGap, top.getWidth()));
    queryEditor.setBounds(top);
    take(area, kSmallGap);
    statusLabel.setBounds(take(area, kStatusHeight));
    take(area, kSmallGap);

    const int w = area.getWidth();
    // With a content width of 660 the area is 640 wide: the results get (640 - 10) * 0.6 = 378,
    // the history 252, and the divider lies at 10 + 378 + 5 = 393, in the middle of the gap.
    const int left = juce::jmax(0, juce::jmin(w, (int) ((w - kPanelGap) * kResultsShare)));
    resultsPanel = area.removeFromLeft(left);
    area.removeFromLeft(juce::jmin(kPanelGap, area.getWidth()));
    historyPanel = area;
    dividerX = resultsPanel.getX() + left + kPanelGap / 2;
    layoutPanel(resultsPanel, resultsHeader, resultsView, resultsList);
    layoutPanel(historyPanel, historyHeader, historyView, historyList);
}

StyleSearchWindow::StyleSearchWindow()
    : juce::DocumentWindow("Style Search", kBackground,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar(true);
    content = new StyleSearchContent();
    // The window owns the content and deletes it; the content member is only a way to reach it.
    // The false keeps the window from taking its size from the content, which has none yet.
    setContentOwned(content, false);
    setResizable(true, false);
    setResizeLimits(kMinWidth, kMinHeight, kMaxWidth, kMaxHeight);
    centreWithSize(kWidth, kHeight);
    setVisible(true);
    // Comes after setVisible, since a component can take the keyboard focus only while it is
    // showing.
    content->queryEditor.grabKeyboardFocus();
}

void StyleSearchWindow::raise()
{
    setVisible(true);
    toFront(true);
    content->queryEditor.grabKeyboardFocus();
}

void StyleSearchWindow::closeButtonPressed()
{
    // The window does not hide itself: with no onClose bound, the close button does nothing.
    if (onClose)
        onClose();
}
} // namespace Corvi
