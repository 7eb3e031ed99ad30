/*
 * Builds the sounds page's controls, gives them their bounds and paints the backdrop behind them.
 * resized() is the hub: layoutTop places the mode, slot and effects rows and reports where the
 * content starts, then layoutDrums or layoutMelodic fills the rest, depending on the selected
 * slot. They leave geometry in members such as picturePanel, actionRow and kitRowHeight, which
 * paint() and layoutInstrCells read later. A change between a drum and a melodic slot therefore
 * has to run resized() again, since the two layouts show different controls.
 */
#include "ui/sounds/SoundsTab.h"

#include "ui/sounds/drums/DrumsPopup.h"

#include <cmath>

namespace
{
// Narrowest picture panel shown. At 61 pixels the stacked buttons still get their 56 pixel minimum
// and end 3 pixels inside the panel.
constexpr int kPictureMinWidth = 61;
// Least height under the kit rows that still gets a picture panel. At 25 the panel is 21 high and
// its action buttons shrink to 17.
constexpr int kDrumPictureMinRest = 25;
// EDIT, IGNORE PROGRAM CHANGE and RESTORE STYLE INSTRUMENT stacked, with their margins.
constexpr int kStackedActionsHeight = 66;
constexpr int kEditWidth = 44, kActionHeight = 20, kActionGap = 4;
// Share of a low drum panel's free row that each style bank button takes.
constexpr double kRowButtonShare = 0.36;
// Below this page width the arrow strip stays 14 wide. At 782 the formula in layoutMelodic gives
// (782 - 12) / 55 = 14 too, so the strip does not jump at the switch.
constexpr int kNarrowPage = 782;

int R(double x)
{
    return (int) std::lround(x);
}

// A row of `count` cells across the page, 6 pixels in from each side.
juce::Rectangle<int> cellInRow(int i, int count, int width, int y, int h)
{
    // Cell width is kept fractional and rounded per cell, so rounding errors do not add up along
    // the row. With width 800 and 8 cells, c is 96.75 and the step 98.75: cell 1 starts at 99 + 6
    // = 105 and cell 2 at 198 + 6 = 204.
    const double c = (width - 12.0 - 2.0 * (count - 1)) / count;
    const double p = c + 2.0;
    const int x = R(i * p) + 6;
    // The last cell takes what is left, so the row ends exactly 6 pixels from the right edge: 800
    // - 691 - 12 = 97 wide from x 697 ends at 794.
    const int w = i == count - 1 ? width - R((count - 1) * p) - 12 : R(c);
    return {x, y, w, h};
}
} // namespace

SoundsTab::SoundsTab()
{
    // The defaults must be in place before setMode, which reads the slot's patch to pick the
    // category. setMode comes last because it also refreshes and lays out the controls built just
    // before.
    setDefaults();
    buildControls();
    setOpaque(false);
    setMode(true);
}

SoundsTab::~SoundsTab()
{
    // JUCE wants a look-and-feel detached from its components before it is destroyed, and
    // actionLook is a member that goes away with this object.
    for (auto* b : {&ignoreProgramChangeButton, &restoreStyleButton})
        b->setLookAndFeel(nullptr);
    // Destroyed by hand so that both editors go while the page's other members still exist.
    drumsPopup.reset();
    melodicEditor.reset();
}

void SoundsTab::buildControls()
{
    addAndMakeVisible(soloModeButton);
    addAndMakeVisible(styleModeButton);
    soloModeButton.onClick = [this] { setMode(true); };
    styleModeButton.onClick = [this] { setMode(false); };

    for (int i = 0; i < kFullKitCells; ++i)
    {
        // Added hidden; layoutInstrCells shows a cell once a drum slot is selected and the cell
        // has a kit.
        addChildComponent(fullKitCells[(size_t) i]);
        fullKitCells[(size_t) i].onClick = [this, i] { pressFullKitCell(i); };
    }

    packColumn.title = "PACK";
    packColumn.rowHeight = 30;
    packColumn.setItems({"GM"});
    packColumn.onSelect = [this](int row) { setPack(row); };
    addChildComponent(packColumn);
    categoryColumn.title = "CATEGORY";
    categoryColumn.rowHeight = 24;
    categoryColumn.onSelect = [this](int row) { selectTimbre(row); };
    addAndMakeVisible(categoryColumn);
    instrumentColumn.title = "INSTRUMENT";
    instrumentColumn.rowHeight = 30;
    instrumentColumn.drawRightDivider = false;
    instrumentColumn.onSelect = [this](int row) { selectInstrument(row); };
    addAndMakeVisible(instrumentColumn);

    for (auto* b : {&pageDownButton, &pageUpButton, &globalEffectsButton})
    {
        b->setColour(juce::TextButton::buttonColourId, juce::Colour(kPageYellow));
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(kPageYellow));
        b->setColour(juce::TextButton::textColourOffId, juce::Colours::black);
        b->setColour(juce::TextButton::textColourOnId, juce::Colours::black);
    }
    pageDownButton.onClick = [this] { pageDown(); };
    pageUpButton.onClick = [this] { pageUp(); };
    addAndMakeVisible(pageDownButton);
    addAndMakeVisible(pageUpButton);
    pageLabel.setJustificationType(juce::Justification::centredRight);
    pageNumberLabel.setJustificationType(juce::Justification::centredLeft);
    for (auto* l : {&pageLabel, &pageNumberLabel})
    {
        l->setColour(juce::Label::textColourId, juce::Colour(kPageYellow));
        addAndMakeVisible(*l);
    }

    for (int i = 0; i < kSlots; ++i)
    {
        addAndMakeVisible(slotButtons[(size_t) i]);
        slotButtons[(size_t) i].onClick = [this, i] { selectSlot(i); };
    }
    addAndMakeVisible(globalEffectsButton);
    globalEffectsButton.onClick = [this]
    {
        // Callback and mode are both read at click time, so the owner may set the callback after
        // construction.
        if (onOpenGlobalEffects)
            onOpenGlobalEffects(soloMode);
    };
    for (int i = 0; i < kKitCells; ++i)
    {
        addChildComponent(kitCells[(size_t) i]);
        // Kit cells and instrument rows share selectInstrument, which takes the index as a kit or
        // as a row depending on the selected slot.
        kitCells[(size_t) i].onClick = [this, i] { selectInstrument(i); };
    }
    addAndMakeVisible(spaceAnimation);
    addAndMakeVisible(instrImage);

    for (auto* b : {&editButton, &ignoreProgramChangeButton, &restoreStyleButton})
    {
        // Off and on get the same background, so a toggled button differs by its text colour
        // alone.
        b->setColour(juce::TextButton::buttonColourId, juce::Colour(kActionOff));
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(kActionOff));
        b->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        b->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        addAndMakeVisible(*b);
    }
    for (auto* b : {&ignoreProgramChangeButton, &restoreStyleButton})
        b->setLookAndFeel(&actionLook);
    // Has to follow the loop above, which would otherwise set the on colour back to white.
    ignoreProgramChangeButton.setColour(juce::TextButton::textColourOnId, juce::Colour(kAccent));
    ignoreProgramChangeButton.setTooltip(
        "The style cannot change this slot's instrument. Your pick is saved with the set.");
    restoreStyleButton.setTooltip("Give this slot back to the style. Undoes your instrument pick for it.");
    ignoreProgramChangeButton.onClick = [this] { pressIgnoreProgramChange(); };
    editButton.onClick = [this]
    {
        if (selectedIsDrum())
            toggleDrumsPopup();
        else
            toggleMelodicEditorWindow();
    };
    restoreStyleButton.onClick = [this]
    {
        if (! soloMode && onRestoreStyleInstrument)
            onRestoreStyleInstrument(selectedSlot);
    };
}

void SoundsTab::showTooltips(bool shown)
{
    // Safe to call repeatedly with the same value: an existing window is kept, and hiding destroys
    // it.
    if (! shown)
        tooltipWindow.reset();
    else if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow>(this, kTooltipDelayMs);
}

void SoundsTab::pressIgnoreProgramChange()
{
    if (soloMode)
        return;
    // Asks for the opposite of the state the owner reports. With no way to read the state, the
    // press asks for on.
    const bool on = isIgnoringProgramChange ? ! isIgnoringProgramChange(selectedSlot, false) : true;
    if (setIgnoreProgramChange)
        setIgnoreProgramChange(selectedSlot, false, on);
    // Reads the state back instead of showing `on`, so the button follows what the owner accepted.
    showIgnoreProgramChangeState();
}

void SoundsTab::layoutSlots()
{
    // setMode calls this before its own resized(), when layoutTop may not have set the row yet.
    if (slotRowHeight == 0)
        return;
    for (int i = 0; i < kSlots; ++i)
    {
        auto& b = slotButtons[(size_t) i];
        b.setBounds(cellInRow(i, kSlots, getWidth(), slotRowY, slotRowHeight));
        b.setVisible(true);
        // The harmony slot is special in solo mode only. In style mode the same button is an
        // ordinary slot with its role name.
        const bool harmony = i == kHarmonySlot && soloMode;
        if (harmony != b.harmony)
        {
            b.harmony = harmony;
            b.repaint();
        }
        if (! soloMode)
            b.setButtonText(kStyleRoleNames[(size_t) i]);
        else
            b.setButtonText(i == kHarmonySlot ? juce::String("HARMONY") : "SOLO " + juce::String(i + 1));
    }
}

void SoundsTab::layoutInstrCells()
{
    // layoutMelodic leaves kitRowHeight at 0. When selectSlot moves from a melodic to a drum slot,
    // its first call here thus keeps the cells hidden until resized() has given them a row.
    const bool drum = selectedIsDrum() && kitRowHeight > 0;
    for (int i = 0; i < kKitCells; ++i)
    {
        auto& cell = kitCells[(size_t) i];
        cell.setBounds(drum ? cellInRow(i, kKitCells, getWidth(), kitRowY, kitRowHeight) : juce::Rectangle<int>());
        cell.setVisible(drum);
    }
    for (int i = 0; i < kFullKitCells; ++i)
    {
        auto& cell = fullKitCells[(size_t) i];
        const bool shown = drum && i < (int) fullKits.size();
        const int column = i < kKitCells ? i : i - kKitCells;
        // The basic kits fill the first row, the first kKitCells full kits the second and the
        // others the third. With a row height of 40 the rows start at kitRowY, + 42 and + 84.
        const int y = kitRowY + (i < kKitCells ? 1 : 2) * (kitRowHeight + 2);
        cell.setBounds(shown ? cellInRow(column, kKitCells, getWidth(), y, kitRowHeight) : juce::Rectangle<int>());
        cell.setVisible(shown);
    }
}

// Sizes scale with the page height above fixed minimums, and the results go back to resized() for
// the content layouts. At height 600, top is 6, modeH 49, gap 13 and pageCtrlH 30: the slot row
// starts at 68, the effects button spans 120 to 150, and contentTop is 163.
void SoundsTab::layoutTop(int& contentTop, int& modeH, int& gap, int& pageCtrlH)
{
    const int W = getWidth(), H = getHeight();
    // Refilled on each pass; without the clear, dividers of earlier sizes would still be painted.
    dividerYs.clear();
    const int top = juce::jmax(4, (int) (0.01 * H));
    modeH = juce::jmax(28, (int) (0.082 * H));
    gap = juce::jmax(6, (int) (0.022 * H));
    pageCtrlH = juce::jmax(20, (int) (0.05 * H));

    const int half = (W - 14) / 2;
    soloModeButton.setBounds(6, top, half, modeH);
    // The style button takes the odd pixel of an odd page width, so its right edge stays 6 pixels
    // from the side.
    styleModeButton.setBounds(half + 8, top, W - half - 14, modeH);

    const int y = top + modeH + gap;
    dividerYs.push_back(y - gap / 2);
    slotRowY = y;
    slotRowHeight = modeH;
    layoutSlots();

    const int geH = juce::jmax(18, (int) (modeH * 0.62));
    globalEffectsButton.setBounds(6, y + modeH + 3, W - 12, geH);
    contentTop = y + modeH + gap + geH + 3;
    dividerYs.push_back(contentTop - gap / 2);
}

// Emptying picturePanel also makes paint() skip the backdrop and caption, so nothing is drawn for
// the hidden components.
void SoundsTab::hidePicturePanel()
{
    picturePanel = actionRow = {};
    for (juce::Component* c :
         {(juce::Component*) &spaceAnimation, (juce::Component*) &instrImage, (juce::Component*) &editButton,
          (juce::Component*) &ignoreProgramChangeButton, (juce::Component*) &restoreStyleButton})
        c->setVisible(false);
}

// The buttons end 22, 43 and 64 pixels below y, which is what kStackedActionsHeight has to cover.
// An empty actionRow tells paintCaption that the stacked form is in use.
void SoundsTab::placeSlotActions(int x, int y, int bw)
{
    actionRow = {};
    editButton.setBounds(x, y + 2, kEditWidth, kActionHeight);
    ignoreProgramChangeButton.setBounds(x, y + 25, bw, 18);
    restoreStyleButton.setBounds(x, y + 46, bw, 18);
    showSlotActions();
}

// One row from x to `right` inside a panel too low for the stack; the drum
// caption takes what the row leaves.
void SoundsTab::placeSlotActionsInRow(int x, int y, int right)
{
    // picturePanel must be set before this call: its bottom limits the button height in a low
    // panel.
    const int h = juce::jmin(kActionHeight, picturePanel.getBottom() - y - 4);
    // On a page 800 wide, x is 8 and `right` 540, so 480 pixels are free beside Edit and the gaps.
    // Each bank button gets 173, the row ends at 406, and the rest is left to the caption.
    const int free = right - x - kEditWidth - 2 * kActionGap;
    const int bw = juce::jmax(0, R(kRowButtonShare * free));
    editButton.setBounds(x, y + 2, kEditWidth, h);
    ignoreProgramChangeButton.setBounds(editButton.getRight() + kActionGap, y + 2, bw, h);
    restoreStyleButton.setBounds(ignoreProgramChangeButton.getRight() + kActionGap, y + 2, bw, h);
    // Covers the bank buttons even when solo mode hides them, so the caption keeps its place in
    // both modes.
    actionRow = editButton.getBounds().getUnion(restoreStyleButton.getBounds());
    showSlotActions();
}

void SoundsTab::showSlotActions()
{
    editButton.setVisible(true);
    ignoreProgramChangeButton.setVisible(! soloMode);
    restoreStyleButton.setVisible(! soloMode);
    // The buttons lie over the animation and picture, so they are raised above them; false leaves
    // the keyboard focus alone.
    for (auto* b : {&editButton, &ignoreProgramChangeButton, &restoreStyleButton})
        b->toFront(false);
    showIgnoreProgramChangeState();
}

void SoundsTab::layoutMelodic(int C, int pageCtrlH)
{
    const int W = getWidth(), H = getHeight();
    // On a very short page the columns keep a height of 60 and run past the bottom edge instead of
    // collapsing.
    const int areaH = H - C >= 65 ? H - C : 64;
    const int P = W - 12;
    // At page width 1000, P is 988: the category column is 167 wide, the arrow strip 17 and the
    // instrument column 197. The columns then end at x 387 and the picture panel runs from 393 to
    // 994.
    const int catW = juce::jlimit(98, 230, (int) (0.17 * P));
    const int instrW = juce::jlimit(112, 260, (int) (0.2 * P));
    const int colH = areaH - 4;
    const int arrowW = W < kNarrowPage ? 14 : juce::jmin(P / 55, 26);

    packArrowArea = {};
    categoryColumn.setBounds(6, C, catW, colH);
    categoryArrowArea = {catW + 6, C, arrowW, colH};
    instrumentColumn.setBounds(catW + arrowW + 6, C, instrW, colH);
    packColumn.setVisible(false);
    categoryColumn.setVisible(true);
    instrumentColumn.setVisible(true);
    packColumn.dimmed = false;

    kitRowY = C;
    // Zero height marks the kit grid as having no place, which also holds for calls made before
    // the next resized().
    kitRowHeight = 0;
    layoutInstrCells();

    // The pager lies over the bottom of the instrument column. refreshPageControls decides whether
    // it is visible, as its bounds are set either way.
    const int py = C + areaH - pageCtrlH - 2;
    const int ph = pageCtrlH - 4;
    const int z = juce::jmin(instrW / 5, 30);
    const int lw = juce::jmax(z, 26);
    const int ix = instrumentColumn.getX();
    pageLabel.setBounds(ix + 4, py, lw + 8, ph);
    pageDownButton.setBounds(ix + lw + 16, py, z, ph);
    pageUpButton.setBounds(ix + lw + z + 19, py, z, ph);
    const int nx = ix + lw + 2 * z + 25;
    pageNumberLabel.setBounds(nx, py, juce::jmax(ix + instrW - nx, 28) - 4, ph);
    refreshPageControls();

    const int right = catW + arrowW + 6 + instrW;
    const int pw = W - right - 12;
    // With all columns at their minimum widths, 242 pixels are taken, so the panel first appears
    // at a page width of 303.
    if (pw < kPictureMinWidth)
    {
        hidePicturePanel();
        return;
    }
    picturePanel = {right + 6, C, pw, colH};
    spaceAnimation.setBounds(picturePanel);
    // animPanelSplit works from picturePanel, so the panel has to be assigned first.
    instrImage.setBounds(animPanelSplit().picture);
    spaceAnimation.setVisible(true);
    instrImage.setVisible(true);
    placeSlotActions(right + 8, C, juce::jlimit(56, 168, W - right - 20));
}

void SoundsTab::layoutDrums(int C, int modeH, int gap)
{
    const int W = getWidth(), H = getHeight();
    for (juce::Component* c :
         {(juce::Component*) &packColumn, (juce::Component*) &categoryColumn, (juce::Component*) &instrumentColumn,
          (juce::Component*) &pageDownButton, (juce::Component*) &pageUpButton, (juce::Component*) &pageLabel,
          (juce::Component*) &pageNumberLabel})
        c->setVisible(false);
    packArrowArea = categoryArrowArea = {};

    kitRowY = C;
    kitRowHeight = modeH;
    layoutInstrCells();

    // Room for three kit rows with 2 pixels between them, then a gap. The height is reserved even
    // when there are no full kits to show.
    const int y2 = C + gap + 3 * modeH + 4;
    const int rest = H - y2;
    if (rest < kDrumPictureMinRest)
    {
        hidePicturePanel();
        return;
    }
    picturePanel = {6, y2, W - 12, rest - 4};
    // The picture gets the right 32 percent and the animation the rest. At width 800, pic is 252
    // and the picture starts at 548, where the animation ends.
    const int pic = (int) (0.32 * (W - 12));
    const int px = W - pic;
    spaceAnimation.setBounds(6, y2, px - 6, rest - 4);
    instrImage.setBounds(px, y2 + 6, pic - 12, rest - 16);
    spaceAnimation.setVisible(true);
    instrImage.setVisible(true);
    if (picturePanel.getHeight() >= kStackedActionsHeight)
        placeSlotActions(8, y2, juce::jlimit(56, 168, px - 14));
    else
        placeSlotActionsInRow(8, y2, px - 8);
}

// Also called directly by setMode, selectSlot and setPack to lay the page out again at an
// unchanged size. None of the refresh methods below calls back into it, which would recurse.
void SoundsTab::resized()
{
    int C = 0, modeH = 0, gap = 0, pageCtrlH = 0;
    layoutTop(C, modeH, gap, pageCtrlH);
    if (selectedIsDrum())
        layoutDrums(C, modeH, gap);
    else
        layoutMelodic(C, pageCtrlH);

    soloModeButton.selected = soloMode;
    styleModeButton.selected = ! soloMode;
    refreshSlotButtons();
    packColumn.setSelectedRow(selectedPack);
    refreshTimbreButtons();
    refreshInstrDisplay();
}

// Splits picturePanel into caption and picture inside an 8 pixel margin; a panel of 16 pixels or
// less either way gives the default split. For a 400 by 300 panel at the origin in solo mode, the
// font height is 28.8, the caption {8, 229, 384, 63} and the picture {76, 46, 248, 165}.
SoundsTab::AnimPanelSplit SoundsTab::animPanelSplit() const
{
    AnimPanelSplit split;
    const auto panel = picturePanel;
    const int x = panel.getX(), y = panel.getY(), w = panel.getWidth(), h = panel.getHeight();
    if (h <= 0 || w - 16 <= 0 || h - 16 <= 0)
        return split;
    const int iw = w - 16;
    int ih = h - 16;

    const float fontH = juce::jlimit(13.0f, 40.0f, juce::jmin(0.13f * (float) ih, 0.075f * (float) iw));
    int capH = juce::jmax(20, (int) (2.2f * fontH));
    // The caption may take a third of the inner height, though at least 20 pixels. At inner height
    // 60 the font is 13, which asks for 28, and the limit cuts it to 20.
    const int third = ih / 3;
    capH = juce::jmin(capH, juce::jmax(20, third >= 21 ? third : 20));
    capH = juce::jmin(capH, ih);
    ih -= capH;
    split.caption = {x + 8, y + ih + 8, iw, capH};

    const int picW = juce::jmin((int) (0.62 * w), iw);
    ih -= juce::jmin(ih, 4);
    // Room for the buttons on top of the panel: Edit alone ends at 22 in solo mode, the stack at
    // 64 in style mode. A quarter of the remaining height caps it, so in a low panel the picture
    // can reach under the buttons.
    const int topPad = juce::jmin(soloMode ? 24 : 68, ih / 4, ih);
    ih -= topPad;
    const int picH = juce::jmin((int) (0.55 * h), ih);
    split.picture = {x + (iw - picW) / 2 + 8, y + topPad + 8 + (ih - picH) / 2, picW, picH};
    split.fontHeight = fontH;
    return split;
}

void SoundsTab::paint(juce::Graphics& g)
{
    const auto arrow = categoryArrowArea.toFloat();
    if (! arrow.isEmpty())
    {
        const float cx = arrow.getCentreX();
        const float y0 = arrow.getY() + juce::jmin(0.1f * arrow.getHeight(), 26.0f);
        const float s = juce::jlimit(4.0f, 7.0f, 0.3f * arrow.getWidth());
        juce::Path p;
        p.addTriangle(cx - 0.6f * s, y0 - s, cx + 0.7f * s, y0, cx - 0.6f * s, y0 + s);
        // The arrow is bright when the category column has a valid selection and faint when it has
        // none.
        const bool valid = juce::isPositiveAndBelow(categoryColumn.selectedRow, categoryColumn.items.size());
        g.setColour(juce::Colours::white.withAlpha(valid ? 0.45f : 0.13f));
        g.fillPath(p);
    }
    if (picturePanel.getHeight() > 0)
    {
        const auto panel = picturePanel.toFloat();
        g.setColour(juce::Colours::black.withAlpha(0.55f));
        g.fillRoundedRectangle(panel, 6.0f);
        g.setColour(juce::Colours::white.withAlpha(0.07f));
        g.drawRoundedRectangle(panel, 6.0f, 1.0f);
        paintCaption(g);
    }
    g.setColour(juce::Colours::white.withAlpha(0.1f));
    for (int y : dividerYs)
        g.drawHorizontalLine(y, 4.0f, (float) getWidth() - 4.0f);
}

void SoundsTab::paintCaption(juce::Graphics& g)
{
    g.setColour(juce::Colour(kAccent));
    if (! selectedIsDrum())
    {
        const int n = patch[patchBank(soloMode)][selectedSlot];
        // Numbers outside the general program range have no entry in kFullInstrNames, so they get
        // no caption.
        if (n < 0 || n >= kPrograms)
            return;
        const auto split = animPanelSplit();
        g.setFont(juce::Font(split.fontHeight, juce::Font::bold));
        g.drawFittedText(kFullInstrNames[(size_t) n], split.caption, juce::Justification::centred, 2);
        return;
    }
    const auto panel = picturePanel;
    const float fontH = juce::jmin(44.0f, 0.44f * (float) panel.getHeight());
    const auto kit = displayNameForKit(currentRecord(selectedSlot, soloMode).drumKit.lastLoadedKit);
    const auto text = kit.isEmpty() ? juce::String("DRUMS") : kit + " kit";
    // Keeps the caption left of the picture's 32 percent and centres it in the panel. A panel 200
    // high gives font 44 and a box starting 52 pixels down.
    juce::Rectangle<int> area(panel.getX() + 6, panel.getY() + (panel.getHeight() - (int) (2.2f * fontH)) / 2,
                              panel.getWidth() - (int) (0.32 * panel.getWidth()) - 6, (int) (2.4f * fontH));
    if (actionRow.isEmpty())
    {
        g.setFont(juce::Font(fontH, juce::Font::bold));
        g.drawFittedText(text, area, juce::Justification::centred, 2);
        return;
    }
    // With the buttons in a row, the caption moves to the right of them and uses the full panel
    // height. withLeft keeps the right edge, so the text stays clear of the picture.
    area = area.withLeft(actionRow.getRight() + kActionGap).withY(panel.getY()).withHeight(panel.getHeight());
    Corvi::look::paintCaption(g, text, area, fontH, 1);
}
