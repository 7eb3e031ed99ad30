/*
 * Shows the jump table as a grid with one lit button per row and converts between grid positions
 * and section numbers. Clicks, setDestination and setConfig all end in selectDestination, which
 * updates selectedColumn and the row's buttons together; a click is the one that asks for
 * onJumpChanged. getDestination and getConfig read selectedColumn and never the buttons. resized
 * places the cells, and paint derives its separator lines from the placed labels, so the lines
 * follow the layout.
 */
#include "ui/main/pages/JumpsTab.h"

namespace
{
const std::array<const char*, JumpsTab::kRows> kRowCaptions{"INTRO A", "INTRO B", "INTRO C", "FILL AA",
                                                            "FILL BB", "FILL CC", "FILL DD", "BREAK"};
const std::array<const char*, JumpsTab::kColumns> kColumnCaptions{"MAIN A",  "MAIN B",  "MAIN C",  "MAIN D",
                                                                  "INTRO A", "INTRO B", "INTRO C", "FILL AA",
                                                                  "FILL BB", "FILL CC", "FILL DD", "BREAK"};
// Indexed by section number minus 4: section 4 is row 3 (FILL AA) and section 9 is row 0 (INTRO
// A). It has to stay the inverse of kJumpSourceSections, which turns rows back into sections.
constexpr std::array<int, 8> kRowOfSource{3, 4, 5, 6, 7, 0, 1, 2};                 // sections 4-11
// Indexed by section number: section 4 is column 7 and section 9 is column 4. It has to stay the
// inverse of kJumpDestSections, or a loaded jump would read back as a different section.
constexpr std::array<int, 12> kColumnOfDest{0, 1, 2, 3, 7, 8, 9, 10, 11, 4, 5, 6}; // sections 0-11
constexpr int kFirstSourceSection = 4;
constexpr int kMinSize = 100;
constexpr int kMinGridWidth = 107;
constexpr int kMargin = 8;
constexpr int kTitleHeight = 20;
constexpr int kLabelsY = 34;
constexpr int kLabelsHeight = 24;
constexpr int kGridX = 98;
// What the cells cannot use: 98 px on the left, 11 gaps of 2, three group gaps of 10 and the 8 px
// margin, together 158.
constexpr int kGridSpare = 158;
constexpr int kMinCell = 20;
constexpr int kGap = 2;
constexpr int kGroupExtra = 10;
constexpr int kFirstRowY = 62;
constexpr int kRowHeight = 34;
constexpr int kRowPitch = 38;
constexpr int kRowGroupExtra = 4;
constexpr int kRowLabelWidth = 86;
constexpr float kRuleAlpha = 0.18f;
constexpr float kGroupRuleAlpha = 0.22f;

void styleLabel(juce::Label& label, const juce::String& text, float height, float alpha, juce::Justification j)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(juce::Font(height, juce::Font::bold));
    label.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(alpha));
    label.setJustificationType(j);
    label.setMinimumHorizontalScale(0.7f);
}
} // namespace

JumpsTab::JumpsTab()
{
    styleLabel(title, juce::String::fromUTF8("JUMPS \xe2\x80\x94 POST-TRANSITION DESTINATIONS"), 13.5f, 0.92f,
               juce::Justification::centredLeft);
    addAndMakeVisible(title);
    for (int c = 0; c < kColumns; ++c)
    {
        styleLabel(columnLabels[static_cast<size_t>(c)], kColumnCaptions[static_cast<size_t>(c)], 10.5f, 0.7f,
                   juce::Justification::centred);
        addAndMakeVisible(columnLabels[static_cast<size_t>(c)]);
    }
    for (int r = 0; r < kRows; ++r)
    {
        styleLabel(rowLabels[static_cast<size_t>(r)], kRowCaptions[static_cast<size_t>(r)], 12.0f, 0.92f,
                   juce::Justification::centredLeft);
        addAndMakeVisible(rowLabels[static_cast<size_t>(r)]);
        for (int c = 0; c < kColumns; ++c)
        {
            auto& b = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
            b.setButtonText(kColumnCaptions[static_cast<size_t>(c)]);
            b.lampMode = kGridLampMode;
            // JUCE flips the button before onClick runs, so a click on the lit button turns it
            // off; selectDestination then lights it again.
            b.setClickingTogglesState(true);
            b.onClick = [this, r, c] { selectDestination(r, c, true); };
            addAndMakeVisible(b);
        }
        // Lights the default column of the row. Without notify, so building the page reports no
        // change.
        selectDestination(r, selectedColumn[static_cast<size_t>(r)], false);
    }
    setOpaque(false);
}

void JumpsTab::selectDestination(int row, int column, bool notify)
{
    // Callers rely on this check: a failed lookup arrives as -1 and leaves the row with its former
    // column.
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return;
    selectedColumn[static_cast<size_t>(row)] = column;
    for (int c = 0; c < kColumns; ++c)
        grid[static_cast<size_t>(row)][static_cast<size_t>(c)].setToggleState(c == column, juce::dontSendNotification);
    if (notify && onJumpChanged)
        onJumpChanged(static_cast<Section>(Corvi::kJumpSourceSections[static_cast<size_t>(row)]),
                      static_cast<Section>(Corvi::kJumpDestSections[static_cast<size_t>(column)]));
}

int JumpsTab::sourceRowIndex(Section source) const
{
    const int s = static_cast<int>(source) - kFirstSourceSection;
    return s >= 0 && s < static_cast<int>(kRowOfSource.size()) ? kRowOfSource[static_cast<size_t>(s)] : -1;
}

int JumpsTab::destColIndex(Section destination) const
{
    const int d = static_cast<int>(destination);
    return d >= 0 && d < kColumns ? kColumnOfDest[static_cast<size_t>(d)] : -1;
}

void JumpsTab::setDestination(Section source, Section destination)
{
    const int row = sourceRowIndex(source);
    const int column = destColIndex(destination);
    if (row < 0 || column < 0)
        return;
    selectDestination(row, column, false);
}

JumpsTab::Section JumpsTab::getDestination(Section source) const
{
    const int row = sourceRowIndex(source);
    // A source that has no row, such as a main section, is answered with MainA.
    if (row < 0)
        return Section::MainA;
    return static_cast<Section>(
        Corvi::kJumpDestSections[static_cast<size_t>(selectedColumn[static_cast<size_t>(row)])]);
}

Corvi::JumpsConfig JumpsTab::getConfig() const
{
    Corvi::JumpsConfig config;
    for (int r = 0; r < kRows; ++r)
        config.dest[static_cast<size_t>(r)] =
            Corvi::kJumpDestSections[static_cast<size_t>(selectedColumn[static_cast<size_t>(r)])];
    return config;
}

// The config is indexed by row, not by section number. A destination without a column gives -1, so
// that row keeps its present choice.
void JumpsTab::setConfig(const Corvi::JumpsConfig& config)
{
    for (int r = 0; r < kRows; ++r)
        selectDestination(r, destColIndex(static_cast<Section>(config.dest[static_cast<size_t>(r)])), false);
}

// Columns 0-3 are the mains, 4-6 the intros, 7-10 the fills and 11 the break. The result is also
// the number of wide gaps to the left of the column.
int JumpsTab::groupOf(int column)
{
    if (column < 4)
        return 0;
    if (column < 7)
        return 1;
    return column < 11 ? 2 : 3;
}

void JumpsTab::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // Below this size the children keep their previous bounds.
    if (W < kMinSize || H < kMinSize)
        return;
    title.setBounds(kMargin, kMargin, W - 2 * kMargin, kTitleHeight);
    if (W < kMinGridWidth)
        return;
    // At a width of 830 each cell gets (830 - 158) / 12 = 56 px, and column 11 runs from 766 to
    // 822, exactly 8 px before the edge.
    const int w = std::max((W - kGridSpare) / kColumns, kMinCell);
    int y = kFirstRowY;
    for (int r = 0; r < kRows; ++r)
    {
        rowLabels[static_cast<size_t>(r)].setBounds(kMargin, y, kRowLabelWidth, kRowHeight);
        for (int c = 0; c < kColumns; ++c)
        {
            const int x = kGridX + c * (w + kGap) + kGroupExtra * groupOf(c);
            // The x positions are the same in every row, so the first pass is enough to place the
            // column labels.
            if (r == 0)
                columnLabels[static_cast<size_t>(c)].setBounds(x, kLabelsY, w, kLabelsHeight);
            grid[static_cast<size_t>(r)][static_cast<size_t>(c)].setBounds(x, y, w, kRowHeight);
        }
        // Rows 2 and 6 end the intros and the fills. The rows have a fixed height: row 3 starts at
        // 180 and row 7 at 336.
        y += kRowPitch + (r == 2 || r == 6 ? kRowGroupExtra : 0);
    }
}

void JumpsTab::paint(juce::Graphics& g)
{
    if (title.getBottom() > 0)
    {
        g.setColour(juce::Colours::white.withAlpha(kRuleAlpha));
        g.fillRect(title.getX(), title.getBottom() + 1, getWidth() - kMargin - title.getX(), 1);
    }
    const auto& firstColumn = columnLabels[0];
    const auto& lastRow = rowLabels[kRows - 1];
    if (firstColumn.getWidth() > 0 && firstColumn.getHeight() > 0)
    {
        g.setColour(juce::Colours::white.withAlpha(kGroupRuleAlpha));
        // The last column of each group but the final one; these must match groupOf. The line goes
        // in the middle of the 12 px gap: with 56 px cells, column 3 ends at 328, column 4 starts
        // at 340 and the line is at 334.
        for (int last : {3, 6, 10})
        {
            const int x = (columnLabels[static_cast<size_t>(last)].getRight() +
                           columnLabels[static_cast<size_t>(last + 1)].getX()) /
                          2;
            g.fillRect(x, firstColumn.getY(), 1, lastRow.getBottom() - firstColumn.getY());
        }
    }
    const auto& firstRow = rowLabels[0];
    if (firstRow.getWidth() > 0 && firstRow.getHeight() > 0)
    {
        g.setColour(juce::Colours::white.withAlpha(kRuleAlpha));
        // The same rows after which resized adds extra space. Row 2 ends at 172 and row 3 starts
        // at 180, which puts the line at 176.
        for (int above : {2, 6})
        {
            const int y =
                (rowLabels[static_cast<size_t>(above)].getBottom() + rowLabels[static_cast<size_t>(above + 1)].getY()) /
                2;
            g.fillRect(firstRow.getX(), y, getWidth() - kMargin - firstRow.getX(), 1);
        }
    }
}
