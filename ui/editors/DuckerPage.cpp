/*
 * Builds a page that edits a two-band StyleDucker: a curve editor above, and below it a column of
 * toggle, key meter and sliders for each band. The ducker holds the values, and the widgets only
 * mirror them. A slider goes through sliderMoved into the field named by its row of kControlSpecs,
 * then the texts, the curve and window.onDuckerChange follow. A dragged point is written by the
 * curve itself, and the page only refreshes and passes the news on. refreshFromDucker runs the
 * other way, and the timer repaints the key meters.
 */
#include "ui/editors/EditorParts.h"
#include "ui/editors/FinisherWindow.h"
#include "ui/widgets/InstrEditStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
using Band = Corvi::StyleDucker::Band;
using Corvi::editors::take;

const juce::Colour kTitleText{0xffcccccc};
const juce::Colour kNameText{0xffaaaaaa};
const juce::Colour kHelpText{0xff808080};
const juce::Colour kReadoutText{0xff888888};
const juce::Colour kMeterGround{0xff0c0c0c};
const juce::Colour kBelowThreshold{0xff3a5a3a};
const juce::Colour kQuietText{0xff777777};
constexpr float kSmallFont = 11.0f;
constexpr float kTitleFont = 12.0f;
// Left end of the meter, equal to the lowest threshold the slider offers, so the whole threshold
// range fits on the bar.
constexpr float kMeterFloorDb = -60.0f;
// At or below this level the readout shows dashes in place of a number.
constexpr float kSilentKeyDb = -119.0f;
constexpr float kKiloHertz = 1000.0f;

// One control of a column: caption, slider range and step, the band field
// it writes (clamped to the range) and how its value reads.
struct ControlSpec
{
    const char* caption;
    float low, high, step;
    std::atomic<float> Band::*field;
    // True when a change must also raise coefficientsDirty; of the rows below only Q does.
    bool movesFilter;
    juce::String (*text)(float);
};

// The cast drops the fraction toward zero, so -17.5 reads "-17 dB".
juce::String cutDb(float v)
{
    return juce::String(static_cast<int>(v)) + " dB";
}

// The row number is the control index used throughout the page, for the column's widgets as well
// as for sliderMoved and controlText, so a new row needs kControls to grow with it. The text
// functions capture nothing, which lets them convert to plain function pointers.
const std::array<ControlSpec, FinisherWindow::DuckerPage::kControls> kControlSpecs{{
    {"Q", 0.3f, 8.0f, 0.05f, &Band::q, true, [](float v) { return juce::String(v, 2); }},
    {"THRESH", -60.0f, 0.0f, 0.5f, &Band::thresholdDb, false, cutDb},
    {"RATIO", 1.0f, 20.0f, 0.1f, &Band::ratio, false, [](float v) { return juce::String(v, 1) + ":1"; }},
    {"ATTACK", 0.5f, 200.0f, 0.5f, &Band::attackMs, false, [](float v) { return juce::String(v, 1) + " ms"; }},
    {"RELEASE", 20.0f, 1000.0f, 5.0f, &Band::releaseMs, false,
     [](float v) { return juce::String(static_cast<int>(v)) + " ms"; }},
}};

// Page layout.
constexpr int kInset = 12;
constexpr int kTopRow = 28;
constexpr int kDuckerOnWidth = 110;
constexpr int kHelpGap = 10;
constexpr int kGap = 8;
// Exactly one full column: title 22, meter 18, gap 4 and five controls of 22 + 4 make 174. Another
// control needs 26 more.
constexpr int kColumnsHeight = 174;
constexpr int kColumnGap = 14;
constexpr int kTitleRow = 22;
constexpr int kOnWidth = 54;
constexpr int kTitleWidth = 66;
constexpr int kReadoutGap = 6;
constexpr int kKeyMeterHeight = 18;
constexpr int kControlsGap = 4;
constexpr int kControlHeight = 22;
constexpr int kControlSpacing = 4;
constexpr int kNameWidth = 58;
constexpr int kValueWidth = 54;

// Key meter geometry.
constexpr float kKeyBox = 32.0f;
constexpr float kBarLeft = 34.0f;
// Width the bar gives up: 34 on its left, 50 for the level text and 2 between them.
constexpr float kBarSpare = 86.0f;
constexpr float kBarInset = 4.0f;
constexpr float kLevelBox = 50.0f;
constexpr float kThresholdLine = 1.3f;
// Must stay below kBarInset, so that the threshold mark lies inside the meter rectangle, the only
// part the timer repaints.
constexpr float kThresholdReach = 2.0f;

// Maps -60..0 dB to 0..1: -30 gives 0.5, anything lower than -60 an empty bar and anything over 0
// a full one.
float meterFraction(float db)
{
    return std::clamp((db - kMeterFloorDb) / -kMeterFloorDb, 0.0f, 1.0f);
}
} // namespace

FinisherWindow::DuckerPage::DuckerPage(FinisherWindow& owner, Corvi::StyleDucker& styleDucker)
    : window(owner), ducker(styleDucker), curve(styleDucker)
{
    addAndMakeVisible(curve);
    Corvi::editors::makeStateToggle(duckerOn);
    // The curve needs no repaint here, because it reads the switches of the bands and not this
    // one.
    duckerOn.onClick = [this]
    {
        ducker.enabled = duckerOn.getToggleState();
        changed();
    };
    addAndMakeVisible(duckerOn);
    help.setText("Drag a point: across = frequency, down = how deep it may duck. Double-click a point to zero it.",
                 juce::dontSendNotification);
    help.setFont(juce::Font(kSmallFont));
    help.setColour(juce::Label::textColourId, kHelpText);
    help.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(help);
    for (int b = 0; b < Corvi::StyleDucker::kBands; ++b)
        buildColumn(b);
    // The curve has already stored the move when it calls this, so the arguments are ignored and
    // the texts are read back from the ducker.
    curve.onPointMoved = [this](int, float, float)
    {
        if (window.onDuckerChange)
            window.onDuckerChange();
        refreshReadouts();
    };
    // Selecting changes no setting, so the window is not told.
    curve.onPointSelected = [this](int) { refreshReadouts(); };
    // Must come after the columns are built: a slider limits its value to its range, and
    // buildColumn sets the ranges.
    refreshFromDucker();
}

// Ends the meter polling before the members it reads are destroyed.
FinisherWindow::DuckerPage::~DuckerPage()
{
    stopTimer();
}

void FinisherWindow::DuckerPage::buildColumn(int band)
{
    auto& col = columns[static_cast<size_t>(band)];
    col.title.setText("POINT " + juce::String(band + 1), juce::dontSendNotification);
    col.title.setFont(juce::Font(kTitleFont, juce::Font::bold));
    col.title.setColour(juce::Label::textColourId, kTitleText);
    addAndMakeVisible(col.title);
    Corvi::editors::makeStateToggle(col.on);
    col.on.setToggleState(true, juce::dontSendNotification);
    // The lambda keeps a reference into columns, so the elements must stay where they are for as
    // long as the button lives. The curve is repainted because a band that is off drops out of it
    // and turns grey.
    col.on.onClick = [this, band, &col]
    {
        ducker.bands[static_cast<size_t>(band)].enabled = col.on.getToggleState();
        curve.repaint();
        changed();
    };
    addAndMakeVisible(col.on);
    for (int c = 0; c < kControls; ++c)
    {
        auto& ctl = col.controls[static_cast<size_t>(c)];
        const auto& spec = kControlSpecs[static_cast<size_t>(c)];
        ctl.name.setText(spec.caption, juce::dontSendNotification);
        ctl.name.setFont(juce::Font(kSmallFont));
        ctl.name.setColour(juce::Label::textColourId, kNameText);
        ctl.value.setFont(juce::Font(kSmallFont));
        ctl.value.setColour(juce::Label::textColourId, InstrEditStyle::kValueBlue);
        ctl.value.setJustificationType(juce::Justification::centredRight);
        // The range is set before onValueChange is attached, so setting up the slider cannot write
        // into the ducker.
        ctl.slider.setRange(spec.low, spec.high, spec.step);
        ctl.slider.setColour(juce::Slider::trackColourId, InstrEditStyle::kAccent.withAlpha(0.6f));
        ctl.slider.onValueChange = [this, band, c] { sliderMoved(band, c); };
        for (juce::Component* part :
             {static_cast<juce::Component*>(&ctl.name), static_cast<juce::Component*>(&ctl.value),
              static_cast<juce::Component*>(&ctl.slider)})
            addAndMakeVisible(part);
    }
}

// Carries one slider's value into its band field. The store comes first, since the readouts and
// the curve both read the ducker and not the slider.
void FinisherWindow::DuckerPage::sliderMoved(int band, int c)
{
    // Set while refreshFromDucker fills the sliders; without it a loaded value, snapped to the
    // slider's step, could be written back over the original.
    if (loading)
        return;
    const auto& spec = kControlSpecs[static_cast<size_t>(c)];
    auto& b = ducker.bands[static_cast<size_t>(band)];
    const auto v =
        static_cast<float>(columns[static_cast<size_t>(band)].controls[static_cast<size_t>(c)].slider.getValue());
    (b.*spec.field).store(std::clamp(v, spec.low, spec.high));
    // Raised after the store, so whoever acts on the flag finds the new Q.
    if (spec.movesFilter)
        ducker.coefficientsDirty = true;
    refreshReadouts();
    curve.repaint();
    if (window.onDuckerChange)
        window.onDuckerChange();
}

void FinisherWindow::DuckerPage::changed()
{
    if (window.onDuckerChange)
        window.onDuckerChange();
}

// Shows the ducker's state without changing it or calling onDuckerChange. A stored value outside a
// slider's range stays as it is: with Q at 12 the slider stands at its end, 8, while the text
// reads "12.00".
void FinisherWindow::DuckerPage::refreshFromDucker()
{
    {
        // The inner block ends the loading state before the readouts and the curve are refreshed,
        // and puts back the earlier value even if something in it throws.
        const juce::ScopedValueSetter<bool> quiet(loading, true);
        duckerOn.setToggleState(ducker.enabled.load(), juce::dontSendNotification);
        for (size_t b = 0; b < columns.size(); ++b)
        {
            auto& col = columns[b];
            const auto& band = ducker.bands[b];
            col.on.setToggleState(band.enabled.load(), juce::dontSendNotification);
            for (size_t c = 0; c < kControlSpecs.size(); ++c)
                col.controls[c].slider.setValue((band.*kControlSpecs[c].field).load(), juce::dontSendNotification);
        }
    }
    refreshReadouts();
    curve.repaint();
}

juce::String FinisherWindow::DuckerPage::controlText(int band, int c) const
{
    const auto& spec = kControlSpecs[static_cast<size_t>(c)];
    return spec.text((ducker.bands[static_cast<size_t>(band)].*spec.field).load());
}

// Sets the value labels; the closing repaint is for the frequency and depth texts, which paint
// draws directly and which have no label.
void FinisherWindow::DuckerPage::refreshReadouts()
{
    for (int b = 0; b < Corvi::StyleDucker::kBands; ++b)
        for (int c = 0; c < kControls; ++c)
            columns[static_cast<size_t>(b)].controls[static_cast<size_t>(c)].value.setText(controlText(b, c),
                                                                                           juce::dontSendNotification);
    repaint();
}

// Depth is stored as a positive number, so the minus is part of the text: 850.7 Hz at 6 dB reads
// "850 Hz   -6.0 dB", and 1500 Hz reads "1.50 kHz". A band other than 0 or 1 reads as zero for
// both.
juce::String FinisherWindow::DuckerPage::freqText(int band) const
{
    float hz = 0.0f, depth = 0.0f;
    if (band == 0 || band == 1)
    {
        hz = ducker.bands[static_cast<size_t>(band)].freqHz.load();
        depth = ducker.bands[static_cast<size_t>(band)].depthDb.load();
    }
    const juce::String frequency =
        hz < kKiloHertz ? juce::String(static_cast<int>(hz)) + " Hz" : juce::String(hz / kKiloHertz, 2) + " kHz";
    return frequency + "   -" + juce::String(depth, 1) + " dB";
}

void FinisherWindow::DuckerPage::timerCallback()
{
    const float k0 = ducker.bands[0].keyLevelDb.load();
    const float k1 = ducker.bands[1].keyLevelDb.load();
    // Measured from the last painted levels, so small changes add up until they pass the step.
    // Either band passing it repaints both meters, but not the rest of the page.
    if (std::abs(k0 - paintedKey0) <= kMeterStep && std::abs(k1 - paintedKey1) <= kMeterStep)
        return;
    paintedKey0 = k0;
    paintedKey1 = k1;
    for (const auto& col : columns)
        repaint(col.keyMeter.getSmallestIntegerContainer());
}

void FinisherWindow::DuckerPage::paint(juce::Graphics& g)
{
    g.setFont(juce::Font(kSmallFont));
    for (int b = 0; b < Corvi::StyleDucker::kBands; ++b)
    {
        g.setColour(kReadoutText);
        g.drawText(freqText(b), columns[static_cast<size_t>(b)].readout, juce::Justification::centredLeft, true);
        paintKeyMeter(g, b);
    }
}

// Draws caption, bar, threshold mark and level text. In an area 200 wide starting at x 0, the bar
// runs from 34 to 148, a -30 dB threshold is marked at 34 + 0.5 x 114 = 91, and the text takes the
// last 50.
void FinisherWindow::DuckerPage::paintKeyMeter(juce::Graphics& g, int band) const
{
    const auto area = columns[static_cast<size_t>(band)].keyMeter;
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    const auto& b = ducker.bands[static_cast<size_t>(band)];
    // Level and threshold are each read once, so colour, bar and number agree even if the ducker
    // stores a new level during the paint. A level equal to the threshold counts as below.
    const float level = b.keyLevelDb.load();
    const float threshold = b.thresholdDb.load();
    const bool above = level > threshold;

    g.setFont(juce::Font(kSmallFont));
    g.setColour(kNameText);
    g.drawText("KEY", area.withWidth(kKeyBox), juce::Justification::centredLeft, false);
    const juce::Rectangle<float> bar{area.getX() + kBarLeft, area.getY() + kBarInset,
                                     std::max(area.getWidth() - kBarSpare, 0.0f),
                                     std::max(area.getHeight() - 2.0f * kBarInset, 0.0f)};
    g.setColour(kMeterGround);
    g.fillRect(bar);
    g.setColour(above ? InstrEditStyle::kAccent : kBelowThreshold);
    g.fillRect(bar.withWidth(meterFraction(level) * bar.getWidth()));
    const float tx = bar.getX() + meterFraction(threshold) * bar.getWidth();
    g.setColour(InstrEditStyle::kValueBlue);
    g.drawLine(tx, bar.getY() - kThresholdReach, tx, bar.getBottom() + kThresholdReach, kThresholdLine);

    const juce::String text =
        level <= kSilentKeyDb ? juce::String("--") : juce::String(static_cast<int>(level)) + " dB";
    g.setColour(above ? InstrEditStyle::kAccent : kQuietText);
    g.drawText(text, area.withTrimmedLeft(std::max(area.getWidth() - kLevelBox, 0.0f)),
               juce::Justification::centredRight, false);
}

// Lays out from the top and gives the columns their height before the curve. At 600 x 400 the
// curve spans y 48 to 206 and the columns 214 to 388, each 281 wide. With 182 or less left under
// the top row the curve's height is zero.
void FinisherWindow::DuckerPage::resized()
{
    const int x0 = kInset, y0 = kInset;
    const int w = std::max(getWidth() - 2 * kInset, 0);
    int rest = std::max(getHeight() - 2 * kInset, 0);
    const int t = take(kTopRow, rest);
    const int onWidth = std::min(w, kDuckerOnWidth);
    duckerOn.setBounds(x0, y0 + 2, onWidth, std::max(t - 4, 0));
    help.setBounds(x0 + onWidth + kHelpGap, y0, std::max(w - onWidth - kHelpGap, 0), t);
    take(kGap, rest);

    const int curveTop = y0 + t + kGap;
    const int c = std::min(rest, kColumnsHeight);
    const int columnsTop = curveTop + rest - c;
    curve.setBounds(x0, curveTop, w, std::max(rest - c - kGap, 0));
    const int cw = std::max((w - kColumnGap) / 2, 0);
    layoutColumn(columns[0], {x0, columnsTop, cw, c});
    // Placed from the right edge, so the pixel lost when an odd width is halved falls into the gap
    // between the columns.
    layoutColumn(columns[1], {x0 + w - cw, columnsTop, cw, c});
}

// Each take lowers rest while y moves down by the same amount, so once the height is used up the
// remaining controls get zero height and do not spill below the area.
void FinisherWindow::DuckerPage::layoutColumn(Col& col, juce::Rectangle<int> area)
{
    const int cx = area.getX(), cw = area.getWidth();
    int rest = area.getHeight();
    int y = area.getY();
    const int titleRow = take(kTitleRow, rest);
    const int onWidth = std::min(cw, kOnWidth);
    col.on.setBounds(cx + cw - onWidth, y + 2, onWidth, std::max(titleRow - 4, 0));
    const int titleWidth = std::min(kTitleWidth, std::max(cw - onWidth, 0));
    col.title.setBounds(cx, y, titleWidth, titleRow);
    // Kept as a float rectangle, like keyMeter, because paint draws into it and no child component
    // sits there.
    col.readout =
        juce::Rectangle<int>(cx + titleWidth, y, std::max(cw - onWidth - kReadoutGap - titleWidth, 0), titleRow)
            .toFloat();
    y += titleRow;
    const int meterHeight = take(kKeyMeterHeight, rest);
    col.keyMeter = juce::Rectangle<int>(cx, y, cw, meterHeight).toFloat();
    y += meterHeight + take(kControlsGap, rest);
    for (auto& ctl : col.controls)
    {
        const int h = take(kControlHeight, rest);
        const int nameWidth = std::min(cw, kNameWidth);
        ctl.name.setBounds(cx, y, nameWidth, h);
        const int valueWidth = std::min(std::max(cw - nameWidth, 0), kValueWidth);
        ctl.value.setBounds(cx + cw - valueWidth, y, valueWidth, h);
        // Four pixels after the name and eight before the value: a column 281 wide leaves the
        // slider 157.
        const int sliderX = cx + nameWidth + 4;
        ctl.slider.setBounds(sliderX, y + 3, std::max(cx + cw - valueWidth - sliderX - 8, 0), std::max(h - 6, 0));
        y += h + take(kControlSpacing, rest);
    }
}
