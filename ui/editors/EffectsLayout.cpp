/*
 * Computes the bounds of the panel's controls and draws its two frames. `resized` takes a page
 * area out of the left side, gives the same rectangle to each page's layout and stacks the offered
 * selectors in a column at the right. EQ, reverb and delay start from `placeSwitch`, which returns
 * the space left under the button. The division buttons follow the current time signature, so a
 * new signature needs another `resized`; `meterArea`, set here, tells the painting code where the
 * meters go.
 */
#include "ui/editors/EffectsPanel.h"

#include "ui/widgets/InstrEditStyle.h"

#include <algorithm>

// Every page is laid out on every resize, whatever page is shown, so that a
// page switch needs no layout of its own. Integer divisions truncate.
namespace
{
// The page area keeps 14 px inside the page frame on both sides: the frame runs from 6 to w - 174,
// the area from 20 to w - 188. Change these offsets together.
constexpr int kAreaX = 20, kAreaY = 36, kAreaWidthLoss = 208, kAreaHeightLoss = 50;
constexpr int kPageFrameX = 6, kPageFrameWidthLoss = 180;
constexpr int kSelectorFrameFromRight = 166, kSelectorFrameWidth = 160;
constexpr int kSelectorFromRight = 152, kSelectorWidth = 132, kSelectorTop = 36, kSelectorLoss = 46;
constexpr int kSelectorGap = 4;
constexpr int kSwitchWidth = 70, kSwitchHeight = 24, kSwitchGap = 4;
constexpr int kWideSwitchHeight = 26, kBelowWideSwitch = 34, kCellLoss = 4;
constexpr int kFreqLabelHeight = 20, kFreqLabelRoom = 24;
constexpr int kBandMinHeight = 34, kReverbColumns = 7, kDelayColumns = 5, kColumnGap = 6;
constexpr int kTimeSigHeight = 26, kDivisionTop = 30, kDivisionHeight = 24, kDelaySlidersTop = 60;
constexpr int kPanMinSide = 60;
constexpr int kStageGap = 8, kStageMinWidth = 44, kStageSpacing = 4, kSweetenerRowGap = 6;
constexpr int kMeterNeed = 60, kMeterMinRoom = 10, kMeterHeight = 18, kMeterGap = 4;
constexpr int kSweetenerColumns = 9, kSweetenerMinColumn = 40, kSweetenerGap = 4;

struct Top
{
    int y1, h1;
};

// The ON/OFF button at the top left and the rows below it.
Top placeSwitch(juce::TextButton& button, juce::Rectangle<int> a)
{
    // Button and gap are each cut to the height still left, so h1 does not go below 0 for an area
    // of non-negative height. A height of 100 gives h1 = 72; a height of 26 gives t = 24, g = 2
    // and h1 = 0.
    const int t = std::min(a.getHeight(), kSwitchHeight);
    button.setBounds(a.getX(), a.getY(), std::min(a.getWidth(), kSwitchWidth), t);
    const int g = std::min(a.getHeight() - t, kSwitchGap);
    return {a.getY() + t + g, a.getHeight() - t - g};
}

// Sliders side by side, each c wide at pitch c + gap, the last one taking
// what is left of the width.
void placeColumns(std::initializer_list<GoldSlider*> row, juce::Rectangle<int> a, int columns, int gap)
{
    const int w = a.getWidth();
    // `columns` has to match the length of `row`, because only index columns - 1 takes the
    // remainder. At w = 405 with 7 columns and a gap of 6, c = 52; the last slider starts at 348
    // and is 57 wide.
    const int c = (w - (columns - 1) * gap) / columns;
    int k = 0;
    for (auto* s : row)
    {
        const bool last = k == columns - 1;
        s->setBounds(a.getX() + k * (c + gap), a.getY(), last ? w - k * (c + gap) : c, a.getHeight());
        ++k;
    }
}
// n sliders in one row of equal cells below a full-width switch.
void placeCells(const std::unique_ptr<GoldSlider>* row, int n, juce::Rectangle<int> a)
{
    const int c = a.getWidth() / n;
    const int h = std::max(0, a.getHeight() - kBelowWideSwitch) - kCellLoss;
    for (int k = 0; k < n; ++k)
        row[k]->setBounds(a.getX() + k * c, a.getY() + kBelowWideSwitch, c - kCellLoss, h);
}
} // namespace

void EffectsPanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    InstrEditStyle::paintComponentFrame(g, {kPageFrameX, 0, w - kPageFrameWidthLoss, h}, pageTitle());
    InstrEditStyle::paintComponentFrame(g, {w - kSelectorFrameFromRight, 0, kSelectorFrameWidth, h}, "EFFECTS");
    if (currentEffect == sweetenerPage)
        paintSweetenerMeters(g);
}

void EffectsPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Rectangle<int> a(kAreaX, kAreaY, w - kAreaWidthLoss, h - kAreaHeightLoss);
    layoutEQ(a);
    layoutReverb(a);
    layoutDelay(a);
    layoutChorus(a);
    layoutWah(a);
    layoutPhaser(a);
    // PAN has a single centred slider: in an area 600 wide it is 200 wide and starts 200 px in.
    const int side = std::max(kPanMinSide, a.getWidth() / 3);
    slider(panSlider).setBounds(a.getX() + (a.getWidth() - side) / 2, a.getY(), side, a.getHeight());
    layoutSweetener(a);

    const int shown = static_cast<int>(std::count(selectorVisible.begin(), selectorVisible.end(), true));
    // At least 1, since n is a divisor below even when no selector is shown. With h = 400 and 8
    // selectors, m = (400 - 46 - 32) / 8 = 40. k counts only the shown ones, so hidden selectors
    // leave no hole.
    const int n = std::max(1, shown);
    const int m = (h - kSelectorLoss - kSelectorGap * n) / n;
    int k = 0;
    for (int id = 0; id < kEffects; ++id)
    {
        if (! selectorVisible[static_cast<size_t>(id)])
            continue;
        selector(id).setBounds(w - kSelectorFromRight, kSelectorTop + k * (m + kSelectorGap), kSelectorWidth, m);
        ++k;
    }
}

void EffectsPanel::layoutEQ(juce::Rectangle<int> a)
{
    const auto [y1, h1] = placeSwitch(switches[eqSwitch], a);
    // The 16 is four gaps of kSwitchGap and has to change with it: 416 px give c = 80, and the
    // fifth band ends at 4 * 84 + 80 = 416.
    const int c = (a.getWidth() - 16) / 5;
    for (int i = 0; i < 5; ++i)
    {
        const int x = a.getX() + i * (c + kSwitchGap);
        slider(eqLo + i).setBounds(x, y1, c, h1 - kFreqLabelRoom);
        freqLabel(i).setBounds(x, y1 + h1 - kFreqLabelHeight, c, kFreqLabelHeight);
    }
}

void EffectsPanel::layoutReverb(juce::Rectangle<int> a)
{
    const auto [y1, h1] = placeSwitch(switches[reverbSwitch], a);
    // The send band takes a third of the height, at least 34 px but no more than there is: h1 =
    // 300 gives 100, 90 gives 34, 20 gives 20.
    const int s = std::min(h1, std::max(kBandMinHeight, h1 / 3));
    band.setBounds(a.getX(), y1 + h1 - s, a.getWidth(), s);
    const int h2 = h1 - s - std::min(h1 - s, kSwitchGap);
    // reverbDry gets no place because `showEffect` keeps it hidden; the delay row leaves out
    // delayDry likewise.
    placeColumns({&slider(reverbSize), &slider(reverbTail), &slider(reverbDamp), &slider(reverbWet), &slider(reverbPre),
                  &slider(reverbEr), &slider(reverbErSize)},
                 {a.getX(), y1, a.getWidth(), h2}, kReverbColumns, kColumnGap);
}

void EffectsPanel::layoutDelay(juce::Rectangle<int> a)
{
    const auto [y1, h1] = placeSwitch(switches[delaySwitch], a);
    const int x = a.getX();
    const int w = a.getWidth();
    const int d = (w - kColumnGap) / 2;
    fourFour.setBounds(x, y1, d, kTimeSigHeight);
    threeFour.setBounds(x + d + kColumnGap, y1, w - kColumnGap - d, kTimeSigHeight);
    // Five buttons in 4/4, four in 3/4: at w = 400 their pitch is 80 or 100 px.
    const int n = divisionTable().size();
    const int q = w / n;
    for (int i = 0; i < n; ++i)
        divisionButton(i).setBounds(x + i * q, y1 + kDivisionTop, q - 1, kDivisionHeight);
    placeColumns({&slider(delayFb), &slider(delayWet), &slider(delayDamp), &slider(delayHp), &slider(delaySmooth)},
                 {x, y1 + kDelaySlidersTop, w, h1 - kDelaySlidersTop}, kDelayColumns, kColumnGap);
}

void EffectsPanel::layoutChorus(juce::Rectangle<int> a)
{
    switches[chorusSwitch].setBounds(a.getX(), a.getY(), a.getWidth(), kWideSwitchHeight);
    // Relies on the chorus sliders being adjacent in `FxSlider`, from chorusRate on; the wah and
    // phaser pages rely on the same for theirs.
    placeCells(sliders.data() + chorusRate, 3, a);
}

void EffectsPanel::layoutWah(juce::Rectangle<int> a)
{
    switches[wahSwitch].setBounds(a.getX(), a.getY(), a.getWidth(), kWideSwitchHeight);
    const int r = std::max(0, a.getHeight() - kBelowWideSwitch) / 2;
    const int c = a.getWidth() / 3;
    for (int k = 0; k < 6; ++k)
    {
        // Two rows of three in enum order: k = 4, wahQ, lands in row 1, column 1.
        const int row = k / 3;
        const int col = k % 3;
        slider(wahSens + k)
            .setBounds(a.getX() + col * c, a.getY() + kBelowWideSwitch + row * r, c - kCellLoss, r - kCellLoss);
    }
}

void EffectsPanel::layoutPhaser(juce::Rectangle<int> a)
{
    switches[phaserSwitch].setBounds(a.getX(), a.getY(), a.getWidth(), kWideSwitchHeight);
    placeCells(sliders.data() + phaserRate, 4, a);
}

void EffectsPanel::layoutSweetener(juce::Rectangle<int> a)
{
    const int x = a.getX();
    const int y = a.getY();
    const int w = a.getWidth();
    const int h = a.getHeight();
    const int t = std::min(h, kSwitchHeight);
    const int e = std::min(w, kSwitchWidth);
    switches[sweetenSwitch].setBounds(x, y, e, t);
    const int gap = std::min(w - e, kStageGap);
    // At w = 400 the stage buttons share 400 - 70 - 8 - 12 = 310 px, 77 each.
    const int u = std::max(kStageMinWidth, (w - e - gap - 3 * kStageSpacing) / kStages);
    for (int st = 0; st < kStages; ++st)
        stageButton(st).setBounds(x + e + gap + st * (u + kStageSpacing), y, u, t);

    const int rowGap = std::min(h - t, kSweetenerRowGap);
    const int y2 = y + t + rowGap;
    int h2 = h - t - rowGap;
    // Emptied first, so that when the height is too small for meters `setSweetenerGr` finds an
    // empty strip and asks for no repaint.
    meterArea = {};
    if (h2 - kMeterNeed >= kMeterMinRoom)
    {
        // The strip gets what exceeds 60 px, up to 18. h2 = 75 gives a strip of 15 and, after the
        // gap, sliders 56 high; h2 = 69 gives no strip.
        const int m = std::min(h2 - kMeterNeed, kMeterHeight);
        meterArea = {x, y2 + h2 - m, w, m};
        h2 -= m;
        h2 -= std::min(h2, kMeterGap);
    }
    const int c = std::max(kSweetenerMinColumn, (w - (kSweetenerColumns - 1) * kSweetenerGap) / kSweetenerColumns);
    for (int k = 0; k < Corvi::swSliderCount; ++k)
        sweetenerSlider(k).setBounds(x + k * (c + kSweetenerGap), y2, c, h2);
}
