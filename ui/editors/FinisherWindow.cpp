/*
 * Builds the window, lays out and paints its master page, and moves values between the widgets and
 * the owner's hooks. The Content constructor fills the rows from kRowSpecs and then sets its own
 * size, which runs resized; that layout stores meter and rowsTop, and paint draws from them. A
 * user's edit leaves through a hook of the window, while the set functions bring values in without
 * firing one. showPage swaps the master controls for the DuckerPage child and lays out again,
 * because resized places just the page in view.
 */
#include "ui/editors/FinisherWindow.h"

#include "ui/editors/EditorParts.h"
#include "ui/widgets/InstrEditStyle.h"
#include "ui/widgets/SweetenerControls.h"

#include <algorithm>

namespace
{
using Corvi::Finisher;

const juce::Colour kBackground{0xff1a1a1a};
const juce::Colour kSeparator{0xff2e2e2e};
const juce::Colour kMeterGround{0xff0c0c0c};
const juce::Colour kNameText{0xffcccccc};
const juce::Colour kMeterCaption{0xff9a9a9a};
constexpr float kRowFont = 13.0f;
constexpr float kMeterFont = 12.0f;
constexpr float kSliderStep = 0.1f;

// Layout of the content.
constexpr int kInset = 14;
constexpr int kPageButtonHeight = 26;
constexpr int kNarrowContent = 360;
constexpr int kNarrowPageButton = 90;
constexpr int kWidestPageButton = 160;
constexpr int kButtonGap = 4;
constexpr int kPageGap = 8;
constexpr int kBottomRow = 30;
constexpr int kSetAside = 8;
constexpr int kOnRow = 30;
constexpr int kOnWidth = 60;
constexpr int kMeterGap = 6;
constexpr int kMeterStrip = 16;
constexpr int kMeterTextRoom = 30;
constexpr int kMeterValueRoom = 66;
constexpr int kRowsGap = 10;
constexpr int kRowHeight = 30;
constexpr int kRowSpacing = 2;
constexpr int kToggleColumn = 26;
constexpr int kNameWidth = 116;
constexpr int kValueWidth = 62;
constexpr int kGrBox = 26;
constexpr int kGrValueBox = 60;
constexpr int kGrValueGap = 6;
constexpr int kGrTextSlack = 4;
constexpr int kFallbackDisplayWidth = 720;
constexpr int kFallbackDisplayHeight = 600;

Corvi::FloatingWindow::Look finisherLook()
{
    Corvi::FloatingWindow::Look look;
    look.title = "Finisher";
    look.background = kBackground;
    look.resizing = Corvi::FloatingWindow::Resizing::corner;
    look.minWidth = 620;
    look.minHeight = 560;
    look.maxWidth = 1200;
    look.maxHeight = 980;
    return look;
}

// The glue stage's value row: the window shows only the stage's switch.
constexpr int kGlueRow = 6;

// The four rows of the MASTER page, in order: finisher row, stage, caption.
struct RowSpec
{
    int row;
    // kNoStage marks a slider row; any other value gives the row a switch for that stage and no
    // slider.
    int stage;
    const char* caption;
};
// Runs in step with Content::rows. If kRows grew without a new entry here, the extra spec would be
// all zero, and buildRows would take it for a switch of stage 0.
constexpr std::array<RowSpec, FinisherWindow::Content::kRows> kRowSpecs{{
    {kGlueRow, Finisher::kGlueSwitch, "GLUE"},
    {Finisher::kCeilingStage, FinisherWindow::Content::kNoStage, "CEILING"},
    {Finisher::kOutputStage, FinisherWindow::Content::kNoStage, "OUTPUT"},
    {Finisher::kPushStage, FinisherWindow::Content::kNoStage, "PUSH"},
}};

// Tests a span, so it relies on ceiling having the lowest number, push the highest and output
// lying between them.
bool isSliderRow(int row)
{
    return row >= Finisher::kCeilingStage && row <= Finisher::kPushStage;
}
} // namespace

FinisherWindow::FinisherWindow(Corvi::StyleDucker& ducker) : FloatingWindow(finisherLook())
{
    // The window takes ownership of the content and deletes it; contentPart is just a way to reach
    // it. The true argument fits the window to the content, which therefore needs its size by now.
    contentPart = new Content(*this, ducker);
    setContentOwned(contentPart, true);
    centreOnDisplay(kPreferredWidth, kPreferredHeight,
                    {kFallbackDisplayWidth - kDisplayMargin, kFallbackDisplayHeight - kDisplayMargin});
}

FinisherWindow::~FinisherWindow() = default;

void FinisherWindow::closeButtonPressed()
{
    setVisible(false);
    if (onClose)
        onClose();
}

FinisherWindow::Content::Content(FinisherWindow& owner, Corvi::StyleDucker& styleDucker)
    : window(owner), ducker(owner, styleDucker)
{
    // Added hidden, since the window starts on the master page; showPage makes it visible.
    addChildComponent(ducker);
    for (auto* b : {&masterButton, &duckerButton})
    {
        Corvi::editors::makeStateToggle(*b);
        // One radio group for both, so a click on either button turns the other off.
        b->setRadioGroupId(kPageRadioGroup, juce::dontSendNotification);
        addAndMakeVisible(b);
    }
    masterButton.setToggleState(true, juce::dontSendNotification);
    masterButton.onClick = [this] { showPage(kMasterPage); };
    duckerButton.onClick = [this] { showPage(kDuckerPage); };

    Corvi::editors::makeStateToggle(onButton);
    // Repaints because paint draws the reduction bar only while ON is lit.
    onButton.onClick = [this]
    {
        if (window.onEnabledChange)
            window.onEnabledChange(onButton.getToggleState());
        repaint();
    };
    addAndMakeVisible(onButton);
    buildRows();
    Corvi::editors::makeStateToggle(bypassButton);
    // Engaging the bypass sends false; releasing it sends the ON button's own state, which this
    // handler leaves alone. With ON lit the hook gets false, then true; with ON off it gets false
    // both times.
    bypassButton.onClick = [this]
    {
        if (window.onEnabledChange)
            window.onEnabledChange(bypassButton.getToggleState() ? false : onButton.getToggleState());
    };
    resetButton.onClick = [this]
    {
        if (window.onReset)
            window.onReset();
    };
    addAndMakeVisible(bypassButton);
    addAndMakeVisible(resetButton);
    // Comes last because it runs resized, which can place a slider only once buildRows has made
    // it.
    setSize(kContentWidth, kContentHeight);
}

// Turns each spec into a switch row or a slider row. The handlers hold a reference to their row,
// which stays valid because rows is a fixed array inside this component.
void FinisherWindow::Content::buildRows()
{
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto& r = rows[i];
        const auto& spec = kRowSpecs[i];
        r.row = spec.row;
        r.stage = spec.stage;
        r.hasToggle = spec.stage != kNoStage;
        r.name.setText(spec.caption, juce::dontSendNotification);
        r.name.setFont(juce::Font(kRowFont, juce::Font::bold));
        r.name.setColour(juce::Label::textColourId, kNameText);
        addAndMakeVisible(r.name);
        if (r.hasToggle)
        {
            r.toggle.setToggleState(true, juce::dontSendNotification);
            r.toggle.onClick = [this, &r]
            {
                if (window.onStageToggle)
                    window.onStageToggle(r.stage, stageToggleState(r.stage));
            };
            addAndMakeVisible(r.toggle);
            // The slider stays null on a switch row. showPage relies on this pairing: it uses the
            // slider of every row without a toggle, with no null check.
            continue;
        }
        // The row number is also the index of its range, so a new slider row needs an entry in
        // kStageRanges.
        const auto& range = Finisher::kStageRanges[static_cast<size_t>(r.row)];
        r.slider = std::make_unique<juce::Slider>(juce::Slider::LinearBar, juce::Slider::NoTextBox);
        r.slider->setRange(range.low, range.high, kSliderStep);
        r.slider->setValue(range.low, juce::dontSendNotification);
        r.slider->setColour(juce::Slider::trackColourId, InstrEditStyle::kAccent.withAlpha(0.6f));
        // The text follows every change, but the hook stays quiet during a load, so a value
        // brought in by the owner is not sent back as an edit.
        r.slider->onValueChange = [this, &r]
        {
            const auto v = static_cast<float>(r.slider->getValue());
            r.value.setText(formatValue(r.row, v), juce::dontSendNotification);
            if (! loading && window.onRowValueChange)
                window.onRowValueChange(r.row, v);
        };
        r.value.setText(formatValue(r.row, range.low), juce::dontSendNotification);
        r.value.setFont(juce::Font(kRowFont, juce::Font::bold));
        r.value.setJustificationType(juce::Justification::centredRight);
        r.value.setColour(juce::Label::textColourId, InstrEditStyle::kValueBlue);
        addAndMakeVisible(*r.slider);
        addAndMakeVisible(r.value);
    }
}

FinisherWindow::Content::Row* FinisherWindow::Content::rowFor(int row)
{
    for (auto& r : rows)
        if (r.row == row)
            return &r;
    return nullptr;
}

// Shows one decimal, so -1.04 in a slider row reads "-1.0 dB". Other row numbers give an empty
// string.
juce::String FinisherWindow::Content::formatValue(int row, float value)
{
    if (! isSliderRow(row))
        return {};
    return juce::String(value, 1) + " dB";
}

// Ignores rows without a slider, the glue row among them. The silent setValue does not run
// onValueChange, so the text has to be set here too.
void FinisherWindow::Content::setRowValue(int row, float value)
{
    auto* r = isSliderRow(row) ? rowFor(row) : nullptr;
    if (r == nullptr || r->slider == nullptr)
        return;
    const juce::ScopedValueSetter<bool> quiet(loading, true);
    r->slider->setValue(value, juce::dontSendNotification);
    r->value.setText(formatValue(row, value), juce::dontSendNotification);
}

// A stage without a switch in this window changes nothing and causes no repaint.
void FinisherWindow::Content::setStageValue(int stage, bool on)
{
    bool any = false;
    for (auto& r : rows)
        if (r.hasToggle && r.stage == stage)
        {
            r.toggle.setToggleState(on, juce::dontSendNotification);
            any = true;
        }
    if (any)
        repaint();
}

// A stage without a switch in this window counts as on.
bool FinisherWindow::Content::stageToggleState(int stage) const
{
    for (const auto& r : rows)
        if (r.hasToggle && r.stage == stage)
            return r.toggle.getToggleState();
    return true;
}

void FinisherWindow::Content::setFinisherEnabled(bool on)
{
    onButton.setToggleState(on, juce::dontSendNotification);
    repaint();
}

void FinisherWindow::Content::setFinisherMeter(float db)
{
    meterDb = db;
    repaint(meterRepaintArea());
}

// The 66 pixels kept free to the right of the bar are this gap and box, 6 + 60, so the box ends
// level with the rows. The slack above and below gives the text more height than the 6 pixel bar
// has.
juce::Rectangle<int> FinisherWindow::Content::meterReadoutArea() const
{
    return {meter.getRight() + kGrValueGap, meter.getY() - kGrTextSlack, kGrValueBox,
            meter.getHeight() + 2 * kGrTextSlack};
}

// At a content size of 720 x 520 the bar is 596 x 6 at (44, 89) and the figure's box 60 x 14 at
// (646, 85), so the union is 662 x 14 at (44, 85). The GR caption lies to its left and is not
// touched.
juce::Rectangle<int> FinisherWindow::Content::meterRepaintArea() const
{
    return meter.getUnion(meterReadoutArea());
}

// Serves code as well as the two buttons, so it sets both button states itself, without
// notification.
void FinisherWindow::Content::showPage(int newPage)
{
    page = newPage;
    const bool master = page == kMasterPage;
    masterButton.setToggleState(master, juce::dontSendNotification);
    duckerButton.setToggleState(page == kDuckerPage, juce::dontSendNotification);
    for (juce::Component* c : {static_cast<juce::Component*>(&onButton), static_cast<juce::Component*>(&bypassButton),
                               static_cast<juce::Component*>(&resetButton)})
        c->setVisible(master);
    for (auto& r : rows)
    {
        r.name.setVisible(master);
        if (r.hasToggle)
            r.toggle.setVisible(master);
        else
        {
            r.slider->setVisible(master);
            r.value.setVisible(master);
        }
    }
    ducker.setVisible(page == kDuckerPage);
    if (page == kDuckerPage)
        ducker.refreshFromDucker();
    // Switching pages does not change the size, so resized has to be called by hand; otherwise the
    // incoming page would keep the bounds of an earlier size.
    resized();
    repaint();
}

void FinisherWindow::Content::resized()
{
    const int innerWidth = std::max(getWidth() - 2 * kInset, 0);
    const int innerHeight = std::max(getHeight() - 2 * kInset, 0);
    const int t = std::min(kPageButtonHeight, innerHeight);
    // A quarter of the inner width, at most 160, or a fixed 90 when the inner width is below 360.
    // Both rules give 90 at 360, so the buttons do not jump there. A content 720 wide has 692
    // inside; a quarter is 173, held to 160.
    const int p =
        getWidth() - 2 * kInset < kNarrowContent ? kNarrowPageButton : std::min(innerWidth / 4, kWidestPageButton);
    const int first = std::min(innerWidth, p);
    masterButton.setBounds(kInset, kInset, first, t);
    duckerButton.setBounds(kInset + first + kButtonGap, kInset,
                           std::min(std::max(innerWidth - first - kButtonGap, 0), p), t);

    const int y1 = kInset + t + kPageGap;
    const int h1 = std::max(innerHeight - t - kPageGap, 0);
    if (page == kDuckerPage)
    {
        ducker.setBounds(kInset, y1, innerWidth, h1);
        return;
    }
    layoutMasterPage(kInset, y1, innerWidth, h1);
}

// Hands out the height in a fixed order: bottom buttons, ON, meter, then rows, with rest holding
// what is left. In a low window the rows give way first: with h1 = 100, rest goes 62, 26, 0 and
// the rows get no height. The limits at zero keep sizes from turning negative.
void FinisherWindow::Content::layoutMasterPage(int x0, int y1, int innerWidth, int h1)
{
    const int a = std::min(h1, kBottomRow);
    const int half = std::max((innerWidth - kButtonGap * 2) / 2, 0);
    const int bottomY = y1 + 3 + (h1 - a);
    bypassButton.setBounds(x0, bottomY, half, std::max(a - 6, 0));
    resetButton.setBounds(x0 + innerWidth - half, bottomY, half, std::max(a - 6, 0));

    int rest = std::max(h1 - a - kSetAside, 0);
    const int o = std::min(rest, kOnRow);
    onButton.setBounds(x0, y1 + 3, std::min(innerWidth, kOnWidth), std::max(o - 6, 0));
    rest = std::max(rest - o - kMeterGap, 0);

    const int meterY = y1 + o + kMeterGap;
    const int m = std::min(rest, kMeterStrip);
    // Leaves 5 pixels free above and below, so a full strip of 16 holds a bar of 6. A strip of 10
    // or less holds none, and paint then skips the meter with its texts.
    meter = {x0 + kMeterTextRoom, meterY + 5, std::max(innerWidth - kMeterTextRoom - kMeterValueRoom, 0),
             std::max(m - 10, 0)};
    rowsTop = meterY + m;
    rest = std::max(rest - m - kRowsGap, 0);

    int y = rowsTop + kRowsGap;
    for (auto& r : rows)
    {
        const int height = std::min(rest, kRowHeight);
        layoutRow(r, x0, y, innerWidth, height);
        y += height + kRowSpacing;
        rest = std::max(rest - height - kRowSpacing, 0);
    }
}

// The name starts after the toggle column on slider rows too, which keeps the captions in line.
// The slider gets what lies between name and value: with x0 = 14 and an inner width of 692 it runs
// from 166 to 632.
void FinisherWindow::Content::layoutRow(Row& r, int x0, int y, int innerWidth, int height)
{
    if (r.hasToggle)
        r.toggle.setBounds(x0 + 2, y + 6, 22, std::max(height - 12, 0));
    const int nameX = x0 + kToggleColumn + 4;
    const int nameWidth = std::clamp(innerWidth - kToggleColumn - 4, 0, kNameWidth);
    r.name.setBounds(nameX, y, nameWidth, height);
    if (r.slider == nullptr)
        return;
    const int valueX = x0 + std::max(innerWidth - kValueWidth, 0);
    r.value.setBounds(valueX, y, std::min(innerWidth, kValueWidth), height);
    const int sliderX = nameX + nameWidth + 6;
    r.slider->setBounds(sliderX, y + 5, std::max(valueX - 12 - sliderX, 0), std::max(height - 10, 0));
}

void FinisherWindow::Content::paint(juce::Graphics& g)
{
    g.fillAll(kBackground);
    if (page != kMasterPage)
        return;
    g.setColour(kSeparator);
    g.fillRect(kInset, rowsTop, std::max(getWidth() - 2 * kInset, 0), 1);
    if (meter.getWidth() <= 0 || meter.getHeight() <= 0)
        return;
    g.setColour(kMeterGround);
    g.fillRect(meter);
    // With ON off the ground stays empty, but the figure beside it still shows the last meterDb.
    if (onButton.getToggleState())
        Corvi::paintReductionBar(g, meter.toFloat(), meterDb, true);
    g.setColour(kMeterCaption);
    g.setFont(juce::Font(kMeterFont, juce::Font::bold));
    g.drawText("GR", kInset, meter.getY() - kGrTextSlack, kGrBox, meter.getHeight() + 2 * kGrTextSlack,
               juce::Justification::centredLeft, false);
    g.drawText(juce::String(meterDb, 1) + " dB", meterReadoutArea(), juce::Justification::centredLeft, false);
}
