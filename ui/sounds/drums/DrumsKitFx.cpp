/*
 * Keeps the effect pages of the drum editor and kitState.fx in step. buildFxControls creates the
 * sliders in the order of the tables below, and the other methods find them by tab and index, so
 * it has to run first. refreshFxSlidersFromState carries the record to the controls with
 * refreshing set; writeFxFromUi carries the controls back and hands the record to onKitFxChanged.
 * selectFxTab decides which page is visible, and layoutActiveFxTab places that page together with
 * WET, GAIN and the sweetener's buttons and meter.
 */
#include "ui/sounds/drums/DrumsLook.h"
#include "ui/sounds/drums/DrumsPopup.h"
#include "ui/widgets/SliderSpec.h"

#include <algorithm>
#include <cmath>

using Corvi::DrumKitFxParams;
using Corvi::SliderSpec;
using Corvi::SweetenerParams;
using Corvi::Taper;
using namespace Corvi::drums;

namespace
{
using F = DrumKitFxParams;

constexpr float kFullScale = 100.0f;
constexpr float kEqCentre = 50.0f;
constexpr Taper kEqTaper = Taper::kitEqGain();
const char* const kEqLabels[DrumsPopup::Content::kEqBands] = {"31", "62", "125", "250", "500",
                                                              "1k", "2k", "4k",  "8k",  "16k"};

// The first number of a row is the default slider position, not a value in the field's own unit;
// the taper converts between the two. The order of the rows is the order of the columns on the
// page and the index into fxSliders.
const SliderSpec<F> kSatSliders[] = {
    {"DRIVE", 0, 1, &F::satDrive, Taper::unit()},
    {"MIX", 100, 1, &F::satMix, Taper::unit()},
};
const SliderSpec<F> kCompSliders[] = {
    {"THRESH", 100, 1, &F::compThreshDb, Taper::linear(-60.0f, 0.0f)},
    {"RATIO", 0, 1, &F::compRatio, Taper::linear(1.0f, 20.0f)},
    {"ATK", 5, 1, &F::compAttackMs, Taper::linear(0.1f, 200.0f)},
    {"REL", 5, 1, &F::compReleaseMs, Taper::linear(5.0f, 2000.0f)},
    {"MAKE", 0, 1, &F::compMakeupDb, Taper::linear(0.0f, 24.0f)},
};
const SliderSpec<F> kPanSliders[] = {
    {"PAN", 50, 1, &F::pan, Taper::linear(-1.0f, 1.0f)},
};
const SliderSpec<F> kSendSliders[] = {
    {"CHORUS", 0, 1, &F::chorusSend, Taper::sendCurve()},
    {"REVERB", 0, 1, &F::revWet, Taper::sendCurve()},
    {"DELAY", 0, 1, &F::delWet, Taper::sendCurve()},
};
// Stands outside the page tables because the one WET slider is shared by the pages and stays in
// place when the tab changes; SENDS alone hides it.
const SliderSpec<F> kWetSlider{"WET", 100, 1, &F::fxWet, Taper::unit()};

// The sweetener's sliders as this editor orders them.
const Corvi::SweetenerSlider kSweetOrder[] = {
    Corvi::swMixSlider,   Corvi::swDepthSlider,  Corvi::swWindowSlider,  Corvi::swTameSlider,  Corvi::swFreqSlider,
    Corvi::swDriveSlider, Corvi::swAmountSlider, Corvi::swCeilingSlider, Corvi::swRatioSlider,
};
// Taken from the list itself, so the build, refresh and write loops follow when an entry is added.
// columnWidth has the nine columns written into its numbers and has to be changed with it.
constexpr int kSweetSliderCount = static_cast<int>(std::size(kSweetOrder));

// The table of a page with record sliders; null for EQ and SWEET.
const SliderSpec<F>* pageSpecs(int tab, int& count)
{
    switch (tab)
    {
    case DrumsPopup::Content::satTab:
        count = static_cast<int>(std::size(kSatSliders));
        return kSatSliders;
    case DrumsPopup::Content::compTab:
        count = static_cast<int>(std::size(kCompSliders));
        return kCompSliders;
    case DrumsPopup::Content::panTab:
        count = static_cast<int>(std::size(kPanSliders));
        return kPanSliders;
    case DrumsPopup::Content::sendsTab:
        count = static_cast<int>(std::size(kSendSliders));
        return kSendSliders;
    // A count of 0 goes with the null table, so a loop over the result does not run.
    default:
        count = 0;
        return nullptr;
    }
}

// Takes a place on the page and looks up the shared table through kSweetOrder. The index is not
// checked and has to lie below kSweetSliderCount.
const Corvi::SliderSpec<SweetenerParams>& sweetSpec(int i)
{
    return Corvi::kSweetenerSliders[static_cast<size_t>(kSweetOrder[i])];
}

// Layout inside the effect frame, in pixels.
constexpr int kInset = 14;
constexpr int kTitleBand = 36;
constexpr int kBottomRoom = 50;
constexpr int kButtonW = 80;
constexpr int kButtonH = 22;
constexpr int kGap = 4;
constexpr int kStageGapLeft = 20;
constexpr int kStageMinW = 44;
constexpr int kStageRoom = 40;
constexpr int kStageSpacing = 12;
constexpr int kRightSliderW = 58;
constexpr int kGainWetGap = 8;
constexpr int kPageGap = 10;
constexpr int kMinSlider = 40;
constexpr int kMeterMinHeight = 70;
constexpr int kMeterRoom = 60;
constexpr int kMeterMaxHeight = 18;

// The columns of a page: a page of n sliders divides l - 4 (n - 1).
int columnWidth(int tab, int l)
{
    // The subtracted numbers are the gaps: ten EQ bands have nine gaps of 4, which makes 36. With
    // l = 438 a band gets (438 - 36) / 10 = 40. The lower limit can make the page wider than l,
    // which layoutActiveFxTab corrects afterwards.
    switch (tab)
    {
    case DrumsPopup::Content::eqTab:
        return std::max(kMinSlider, (l - 36) / 10);
    case DrumsPopup::Content::satTab:
        return std::max(kMinSlider, (l - 4) / 2);
    case DrumsPopup::Content::compTab:
        return std::max(kMinSlider, (l - 16) / 5);
    case DrumsPopup::Content::sweetTab:
        return std::max(kMinSlider, (l - 32) / 9);
    case DrumsPopup::Content::panTab:
        return l >= kMinSlider + 1 ? l : kMinSlider;
    // SENDS is the page left over here: three sliders with two gaps, hence 8 and 3.
    default:
        return std::max(kMinSlider, (l - 8) / 3);
    }
}

// Rounds to the nearest multiple of grid, which must not be 0: 0.237 on a grid of 0.01 becomes
// 0.24.
float roundedTo(float v, float grid)
{
    return std::round(v / grid) * grid;
}

// The fields that no control shows, as every write-back leaves them.
void normaliseHiddenFields(F& fx)
{
    constexpr float kHundredth = 0.01f;
    constexpr float kDelayMinMs = 1.0f, kDelaySpanMs = 1999.0f;
    constexpr float kFeedbackMax = 0.95f;
    constexpr int kStraightDivisions = 4, kTripletDivisions = 3;
    // The two enable flags follow from the send amounts, so a send at 0 switches its effect off
    // and a raised one switches it on.
    fx.revEnabled = fx.revWet > 0.0f;
    fx.delEnabled = fx.delWet > 0.0f;
    fx.revWetBase = 1.0f;
    fx.delWetBase = 1.0f;
    for (float* v : {&fx.revSize, &fx.revDamp, &fx.revDry, &fx.revTail, &fx.revPreDelay, &fx.delDry})
        *v = roundedTo(std::clamp(*v, 0.0f, 1.0f), kHundredth);
    // The delay time is moved to the nearest of 101 positions between 1 and 2000 ms. For 500 ms
    // the position is 24.96, rounded to 25, which gives 500.75 ms; a second pass finds position 25
    // again and leaves the time there.
    const float delayPos =
        std::round(std::clamp((fx.delTimeMs - kDelayMinMs) * kFullScale / kDelaySpanMs, 0.0f, kFullScale));
    fx.delTimeMs = kDelayMinMs + delayPos / kFullScale * kDelaySpanMs;
    // Feedback is rounded in the same way on a scale that ends at 0.95: 0.5 lies at 52.6, becomes
    // 53 and comes back as about 0.504.
    const float feedbackPos = std::round(std::clamp(fx.delFb * kFullScale / kFeedbackMax, 0.0f, kFullScale));
    fx.delFb = feedbackPos / kFullScale * kFeedbackMax;
    // Crossed filter limits are exchanged instead of rejected: a low limit of 0.8 with a high one
    // of 0.3 becomes 0.3 and 0.8.
    const float hp = std::clamp(fx.revHpNorm, 0.0f, 1.0f), lp = std::clamp(fx.revLpNorm, 0.0f, 1.0f);
    fx.revHpNorm = std::min(hp, lp);
    fx.revLpNorm = std::max(hp, lp);
    fx.revAlgo = fx.revAlgo > 0 ? 1 : 0;
    fx.delTimeSig = fx.delTimeSig > 0 ? 1 : 0;
    // The upper limit depends on delTimeSig, so that field has to be brought to 0 or 1 first. A
    // division of 4 stays at 4 for signature 0 and becomes 3 for signature 1.
    fx.delDiv = std::clamp(fx.delDiv, 0, fx.delTimeSig == 0 ? kStraightDivisions : kTripletDivisions);
}

// The bounds are left empty, because layoutActiveFxTab sets them when the page is shown.
std::unique_ptr<GoldSlider> makeFxSlider(const char* caption, float defaultPosition)
{
    auto slider = std::make_unique<GoldSlider>(caption, juce::String(), juce::Rectangle<int>(), defaultPosition);
    slider->step = 1.0f;
    return slider;
}
} // namespace

// Indexed by tab number, so the order has to match kTabCaptions in buildFxControls.
const std::array<const char*, DrumsPopup::kFxTabs> DrumsPopup::kFxFrameTitles = {
    "10-BAND EQ", "SATURATION", "COMPRESSOR", "SWEETENER", "PAN", "SENDS TO GLOBAL EFFECTS  (chorus / reverb / delay)"};

// Meant to run once, since the sliders are appended and a second call would double the pages. The
// controls start out visible; a call of selectFxTab then hides the pages that are not open.
void DrumsPopup::Content::buildFxControls()
{
    static const char* const kTabCaptions[kFxTabs] = {"EQ", "SAT", "COMP", "SWEET", "PAN", "SENDS"};
    for (int i = 0; i < kFxTabs; ++i)
    {
        auto& tab = fxTabButtons[static_cast<size_t>(i)];
        tab.setButtonText(kTabCaptions[i]);
        tab.onClick = [this, i] { selectFxTab(i); };
        addAndMakeVisible(tab);
        auto& enable = fxEnableButtons[static_cast<size_t>(i)];
        // The button flips its own state before onClick runs, so the handler can read the new
        // state for the caption and for the record.
        enable.setClickingTogglesState(true);
        colourToggle(enable, kDarkGrey, kOnGreen, kOffGrey, juce::Colours::white);
        enable.onClick = [this, i]
        {
            refreshFxEnableBtn(i);
            writeFxFromUi();
        };
        refreshFxEnableBtn(i);
        addAndMakeVisible(enable);
    }

    for (int b = 0; b < kEqBands; ++b)
        fxSliders[eqTab].push_back(makeFxSlider(kEqLabels[b], kEqCentre));
    for (int i = 0; i < kSweetSliderCount; ++i)
        fxSliders[sweetTab].push_back(makeFxSlider(sweetSpec(i).caption, sweetSpec(i).defaultPosition));
    // The order of these four tabs does not matter, as each fills its own page; within a page the
    // push order has to be the table order.
    for (int tab : {satTab, compTab, panTab, sendsTab})
    {
        int count = 0;
        const auto* specs = pageSpecs(tab, count);
        for (int i = 0; i < count; ++i)
            fxSliders[static_cast<size_t>(tab)].push_back(makeFxSlider(specs[i].caption, specs[i].defaultPosition));
    }
    fxWet.step = 1.0f;
    fxWet.defaultValue = kWetSlider.defaultPosition;
    for (auto& page : fxSliders)
        for (auto& slider : page)
        {
            // The handler does not say which slider moved, because writeFxFromUi stores the whole
            // set of controls.
            slider->onValueChange = [this](float) { writeFxFromUi(); };
            addAndMakeVisible(*slider);
        }
    fxWet.onValueChange = [this](float) { writeFxFromUi(); };
    addAndMakeVisible(fxWet);

    for (int i = 0; i < kStages; ++i)
    {
        auto& stage = sweetStageButtons[static_cast<size_t>(i)];
        stage.setButtonText(Corvi::kSweetenerStages[static_cast<size_t>(i)].caption);
        stage.setClickingTogglesState(true);
        stage.onClick = [this]
        {
            styleSweetStages();
            writeFxFromUi();
        };
        addAndMakeVisible(stage);
    }
    styleSweetStages();
}

// A tab number out of range is clamped, so that activeFxTab can be used as an index elsewhere. It
// is set before the layout call, which reads it to choose the page.
void DrumsPopup::Content::selectFxTab(int tab)
{
    activeFxTab = std::clamp(tab, 0, kFxTabs - 1);
    for (int i = 0; i < kFxTabs; ++i)
        showLit(fxTabButtons[static_cast<size_t>(i)], i == activeFxTab);
    for (int i = 0; i < kFxTabs; ++i)
    {
        for (auto& slider : fxSliders[static_cast<size_t>(i)])
            slider->setVisible(i == activeFxTab);
        // PAN and SENDS have an enable button in the array too, but no field for it to switch, so
        // the button stays hidden there.
        fxEnableButtons[static_cast<size_t>(i)].setVisible(i == activeFxTab && i <= sweetTab);
    }
    for (auto& stage : sweetStageButtons)
        stage.setVisible(activeFxTab == sweetTab);
    fxWet.setVisible(activeFxTab != sendsTab);
    layoutActiveFxTab();
    repaint();
}

// Columns start at the inset and advance by width plus gap: with cw = 50 the third column begins
// 14 + 2 * 54 = 122 pixels from the left edge of the frame.
void DrumsPopup::Content::placeOnFxPage(GoldSlider& slider, int index, int cw, int cy, int ch)
{
    slider.setBounds(fxArea.getX() + kInset + index * (cw + kGap), cy, cw, std::max(ch, 0));
}

void DrumsPopup::Content::layoutActiveFxTab()
{
    const int x = fxArea.getX(), y = fxArea.getY(), w = fxArea.getWidth(), h = fxArea.getHeight();
    // In a frame 600 wide and 200 high the button is 80 by 22, the gap below it 4, and the sliders
    // begin 62 below the top and are 124 high. With a height under 50, bh turns negative while gap
    // and ch come out as 0, so bh is raised to 0 where bounds are set.
    const int bw = std::min(w - 2 * kInset, kButtonW), bh = std::min(h - kBottomRoom, kButtonH);
    if (activeFxTab <= sweetTab)
        fxEnableButtons[static_cast<size_t>(activeFxTab)].setBounds(x + kInset, y + kTitleBand, std::max(bw, 0),
                                                                    std::max(bh, 0));
    const int gap = std::min(h - kBottomRoom - bh, kGap);
    const int cy = y + kTitleBand + bh + gap;
    int ch = h - kBottomRoom - bh - gap;

    // The stage buttons share the width to the right of the enable button but do not shrink below
    // 44. On the other tabs they get empty bounds.
    const int sv = std::max(kStageMinW, (std::max(w - bw - kStageRoom, 0) - kStageSpacing) / kStages);
    for (int i = 0; i < kStages; ++i)
        sweetStageButtons[static_cast<size_t>(i)].setBounds(
            activeFxTab == sweetTab
                ? juce::Rectangle<int>(x + bw + kStageGapLeft + i * (sv + kGap), y + kTitleBand, sv, std::max(bh, 0))
                : juce::Rectangle<int>());

    // Room is handed out from the right: GAIN first, then WET, and the page gets the rest. At a
    // width of 600, inner is 572, GAIN and its gap leave 506, and WET and its gap leave 438 for l.
    // The min calls cut a gap down when less room than that remains. On SENDS, WET keeps its place
    // although it is hidden.
    const int inner = w - 2 * kInset;
    const int gw = std::min(inner, kRightSliderW);
    kitGainSlider.setBounds(x + kInset + inner - gw, cy, std::max(gw, 0), std::max(ch, 0));
    const int l1 = inner - gw - std::min(inner - gw, kGainWetGap);
    const int ww = std::min(l1, kRightSliderW);
    fxWet.setBounds(x + kInset + l1 - ww, cy, std::max(ww, 0), std::max(ch, 0));
    const int l = l1 - ww - std::min(l1 - ww, kPageGap);

    // Cleared first, so that the area is empty on other tabs and in a frame too low for a meter;
    // setSweetenerGr relies on this to skip repaints.
    meterArea = {};
    if (activeFxTab == sweetTab && ch >= kMeterMinHeight)
    {
        // The meter is taken from the foot of the sliders. With ch = 124 it is 18 high and the
        // sliders keep 102 after the gap; at the limit of 70 it is 10 high and they keep 56.
        const int mh = std::min(ch - kMeterRoom, kMeterMaxHeight);
        ch -= mh;
        meterArea = {x + kInset, cy + ch, l, mh};
        ch -= std::min(ch, kGap);
    }
    auto& page = fxSliders[static_cast<size_t>(activeFxTab)];
    const int n = static_cast<int>(page.size());
    int cw = columnWidth(activeFxTab, l);
    // The smallest column would push the last sliders under WET and GAIN
    // (ten bands in a narrow window): the page shares what it has instead.
    if (n > 0 && n * (cw + kGap) - kGap > l)
        cw = std::max(0, (l - kGap * (n - 1)) / n);
    for (size_t i = 0; i < page.size(); ++i)
        placeOnFxPage(*page[i], static_cast<int>(i), cw, cy, ch);
}

void DrumsPopup::Content::refreshFxSlidersFromState()
{
    // Setting controls from the record must not be taken for an edit: while the flag is up,
    // writeFxFromUi returns at once. Without it a half-loaded page could be stored over the
    // record.
    refreshing = true;
    const auto& fx = kitState.fx;
    for (int b = 0; b < kEqBands; ++b)
        fxSliders[eqTab][static_cast<size_t>(b)]->setValueQuietly(kEqTaper.load(fx.eq[static_cast<size_t>(b)]));
    for (int i = 0; i < kSweetSliderCount; ++i)
        fxSliders[sweetTab][static_cast<size_t>(i)]->setValueQuietly(sweetSpec(i).positionOf(fx.sweetener));
    for (int tab : {satTab, compTab, panTab, sendsTab})
    {
        int count = 0;
        const auto* specs = pageSpecs(tab, count);
        for (int i = 0; i < count; ++i)
            fxSliders[static_cast<size_t>(tab)][static_cast<size_t>(i)]->setValueQuietly(specs[i].positionOf(fx));
    }
    fxWet.setValueQuietly(kWetSlider.positionOf(fx));

    // The order has to match the pointer list in writeFxFromUi, or loading and storing would
    // exchange stages.
    const bool stages[kStages] = {fx.sweetener.swSoftenOn, fx.sweetener.swPeakOn, fx.sweetener.swTameOn,
                                  fx.sweetener.swRoundOn};
    for (int i = 0; i < kStages; ++i)
        sweetStageButtons[static_cast<size_t>(i)].setToggleState(stages[i], juce::dontSendNotification);
    styleSweetStages();
    // The last two entries are PAN and SENDS, which have no enable field in the record.
    const bool enabled[kFxTabs] = {fx.eqEnabled, fx.satEnabled, fx.compEnabled, fx.sweetener.swEnabled, false, false};
    for (int i = 0; i < kFxTabs; ++i)
    {
        fxEnableButtons[static_cast<size_t>(i)].setToggleState(enabled[i], juce::dontSendNotification);
        // The state was set without a notification, so onClick has not run and the ON or OFF
        // caption has to be renewed here.
        refreshFxEnableBtn(i);
    }
    refreshing = false;
}

// Stores the controls of the hidden pages as well as those in view. The controls therefore have to
// match the record before a user's edit, which is why setKitState refreshes them; a stale slider
// would overwrite its field when another one is moved.
void DrumsPopup::Content::writeFxFromUi()
{
    if (refreshing)
        return;
    auto& fx = kitState.fx;
    for (int b = 0; b < kEqBands; ++b)
        fx.eq[static_cast<size_t>(b)] = kEqTaper.read(fxSliders[eqTab][static_cast<size_t>(b)]->value);
    for (int tab : {satTab, compTab})
    {
        int count = 0;
        const auto* specs = pageSpecs(tab, count);
        for (int i = 0; i < count; ++i)
            specs[i].store(fx, fxSliders[static_cast<size_t>(tab)][static_cast<size_t>(i)]->value);
    }
    for (int i = 0; i < kSweetSliderCount; ++i)
        sweetSpec(i).store(fx.sweetener, fxSliders[sweetTab][static_cast<size_t>(i)]->value);
    for (int tab : {panTab, sendsTab})
    {
        int count = 0;
        const auto* specs = pageSpecs(tab, count);
        for (int i = 0; i < count; ++i)
            specs[i].store(fx, fxSliders[static_cast<size_t>(tab)][static_cast<size_t>(i)]->value);
    }
    kWetSlider.store(fx, fxWet.value);

    fx.eqEnabled = fxEnableButtons[eqTab].getToggleState();
    fx.satEnabled = fxEnableButtons[satTab].getToggleState();
    fx.compEnabled = fxEnableButtons[compTab].getToggleState();
    fx.sweetener.swEnabled = sweetenerOn();
    bool* stages[kStages] = {&fx.sweetener.swSoftenOn, &fx.sweetener.swPeakOn, &fx.sweetener.swTameOn,
                             &fx.sweetener.swRoundOn};
    for (int i = 0; i < kStages; ++i)
        *stages[i] = sweetStageButtons[static_cast<size_t>(i)].getToggleState();
    // Has to follow the send sliders, because the reverb and delay flags are derived from the
    // amounts just stored, and precede the callback, so that the window receives the finished
    // record.
    normaliseHiddenFields(fx);
    if (window.onKitFxChanged)
        window.onKitFxChanged(fx);
}

void DrumsPopup::Content::refreshFxEnableBtn(int tab)
{
    auto& button = fxEnableButtons[static_cast<size_t>(std::clamp(tab, 0, kFxTabs - 1))];
    button.setButtonText(button.getToggleState() ? "ON" : "OFF");
}

void DrumsPopup::Content::styleSweetStages()
{
    for (auto& stage : sweetStageButtons)
        showLit(stage, stage.getToggleState());
}

void DrumsPopup::Content::setSweetenerGr(float soften, float peak, float tame, float round)
{
    // update comes first in the condition, so it receives the new values on any tab; with the tab
    // test in front it would be skipped while another page is open.
    if (sweetenerGr.update(soften, peak, tame, round) && activeFxTab == sweetTab && ! meterArea.isEmpty())
        repaint(meterArea);
}

void DrumsPopup::Content::paintSweetenerMeters(juce::Graphics& g)
{
    sweetenerGr.paint(g, meterArea, sweetenerOn());
}
