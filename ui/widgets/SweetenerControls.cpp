/*
 * Holds the sweetener's slider and toggle tables and draws its four reduction meters. update
 * smooths new readings into values, and paint draws those through paintReductionBar, so the speed
 * of a fall depends on how often update is called. The stage order soften, peak, tame, round is
 * shared by update's arguments, the meter names and the toggle table, and must stay the same in
 * each.
 */
#include "ui/widgets/SweetenerControls.h"

#include "ui/widgets/InstrEditStyle.h"

namespace Corvi
{
namespace
{
using S = SweetenerParams;

constexpr float kShownFrom = 0.05f;
constexpr float kRedFrom = 6.0f;
constexpr float kFallFraction = 0.25f;
constexpr float kRepaintStep = 0.02f;
const juce::Colour kRed(0xffcc3322);
const juce::Colour kFieldFill(0xff0c0c0c);
const juce::Colour kFieldRim(0xff2e2e2e);
const juce::Colour kNameColour(0xff8a8a8a);
constexpr int kMinCell = 30;
constexpr int kCellGap = 6;
constexpr int kMaxNameWidth = 34;
constexpr float kNameFont = 10.0f;
} // namespace

// Rows must stay in the order of the SweetenerSlider enum. Defaults are positions, not values:
// WINDOW 24 stands for 1 + 0.24 * 149 = 36.76 and FREQ 38 for 1500 + 0.38 * 6500 = 3970.
const std::array<SliderSpec<SweetenerParams>, swSliderCount> kSweetenerSliders{{
    {"MIX", 100, 0, &S::swMix, Taper::unit()},
    {"DEPTH", 50, 0, &S::swSoftenDepth, Taper::linear(-1, 1)},
    {"WINDOW", 24, 0, &S::swSoftenMs, Taper::linear(1, 150)},
    {"CEILING", 43, 0, &S::swPeakCeilDb, Taper::linear(3, 24)},
    {"RATIO", 0, 0, &S::swPeakRatio, Taper::peakRatio()},
    {"TAME", 0, 0, &S::swTameDepthDb, Taper::linear(0, 12)},
    {"FREQ", 38, 0, &S::swTameFreqHz, Taper::linear(1500, 8000)},
    {"DRIVE", 0, 0, &S::swRoundDrive, Taper::unit()},
    {"AMOUNT", 100, 0, &S::swRoundMix, Taper::unit()},
}};

const std::array<FlagSpec<SweetenerParams>, 4> kSweetenerStages{{
    {"SOFTEN", &S::swSoftenOn},
    {"PEAK", &S::swPeakOn},
    {"TAME", &S::swTameOn},
    {"ROUND", &S::swRoundOn},
}};

void paintReductionBar(juce::Graphics& g, juce::Rectangle<float> field, float db, bool fromRight)
{
    // The negated test makes NaN draw nothing too.
    if (! (db > kShownFrom))
        return;
    const float width = juce::jmin(1.0f, db / SweetenerMeters::kMaxDb) * field.getWidth();
    g.setColour(db >= kRedFrom ? kRed : InstrEditStyle::kValueBlue);
    g.fillRect(fromRight ? field.removeFromRight(width) : field.removeFromLeft(width));
}

bool SweetenerMeters::update(float soften, float peak, float tame, float round)
{
    const float incoming[kStages] = {soften, peak, tame, round};
    bool changed = false;
    for (size_t i = 0; i < kStages; ++i)
    {
        // NaN has to be replaced first: it would pass through the limit and stick in the stored
        // value.
        const float v = juce::jlimit(0.0f, kMaxDb, std::isnan(incoming[i]) ? 0.0f : incoming[i]);
        auto& stored = values[i];
        const float candidate = v > stored ? v : stored + (v - stored) * kFallFraction;
        // Small steps are dropped, not stored, so a slow rise still counts once it exceeds 0.02 in
        // total. With input 0, a shown 8 falls to 6, then 4.5, and rests once 0.08 or less
        // remains, a quarter of which is 0.02.
        if (std::abs(candidate - stored) <= kRepaintStep)
            continue;
        stored = candidate;
        changed = true;
    }
    return changed;
}

void SweetenerMeters::paint(juce::Graphics& g, juce::Rectangle<int> area, bool sweetenerOn) const
{
    if (area.isEmpty())
        return;
    const int cell = juce::jmax(kMinCell, (area.getWidth() - 3 * kCellGap) / kStages);
    // At width 258 a cell is 60: 34 for the name and 26 for the bar. A cell of 34 or less leaves
    // the bar no width.
    const int nameWidth = juce::jmin(cell, kMaxNameWidth);
    const int barWidth = cell - nameWidth;
    for (int i = 0; i < kStages; ++i)
    {
        const int cx = area.getX() + i * (cell + kCellGap);
        g.setColour(kNameColour);
        g.setFont(juce::Font(kNameFont, juce::Font::bold));
        g.drawText(kSweetenerMeterNames[i], cx, area.getY(), nameWidth, area.getHeight(),
                   juce::Justification::centredLeft, false);
        const juce::Rectangle<int> field(cx + nameWidth, area.getY(), barWidth, area.getHeight());
        g.setColour(kFieldFill);
        g.fillRect(field);
        if (sweetenerOn)
            paintReductionBar(g, field.toFloat(), values[static_cast<size_t>(i)], false);
        g.setColour(kFieldRim);
        g.drawRect(field, 1);
    }
}
} // namespace Corvi
