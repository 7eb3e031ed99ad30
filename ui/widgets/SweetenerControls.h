#pragma once

#include "model/SweetenerParams.h"
#include "ui/widgets/SliderSpec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The sweetener's controls as the instrument editor and the drum kit editor
// both show them, and the gain-reduction bar of every meter.
namespace Corvi
{
// The nine sweetener sliders, continuous, in this order; the panels arrange
// them as their layouts say.
enum SweetenerSlider
{
    swMixSlider,
    swDepthSlider,
    swWindowSlider,
    swCeilingSlider,
    swRatioSlider,
    swTameSlider,
    swFreqSlider,
    swDriveSlider,
    swAmountSlider,
    swSliderCount
};
extern const std::array<SliderSpec<SweetenerParams>, swSliderCount> kSweetenerSliders;

// The switch of the whole sweetener and its four stage toggles (soften,
// peak, tame, round).
inline constexpr FlagSpec<SweetenerParams> kSweetenerSwitch{"", &SweetenerParams::swEnabled};
extern const std::array<FlagSpec<SweetenerParams>, 4> kSweetenerStages;
// The captions of the four stage meters.
inline const char* const kSweetenerMeterNames[4] = {"SOFT", "PEAK", "TAME", "RND"};

// Fills a gain-reduction bar into `field`: nothing up to 0.05 dB, full at
// 12 dB, red from 6 dB and blue below; it grows from the right end when
// `fromRight` is set, else from the left.
void paintReductionBar(juce::Graphics& g, juce::Rectangle<float> field, float db, bool fromRight);

// The four stage meters of the sweetener: they rise at once and fall back a
// quarter of the way per update.
class SweetenerMeters
{
public:
    static constexpr int kStages = 4;
    static constexpr float kMaxDb = 12.0f;

    // Takes the current reductions in dB (soften, peak, tame, round); true
    // when a shown value moved by more than 0.02 dB.
    bool update(float soften, float peak, float tame, float round);

    // Names, fields and bars in `area`; bars only while the sweetener is on.
    void paint(juce::Graphics& g, juce::Rectangle<int> area, bool sweetenerOn) const;

    float shown(int stage) const { return values[static_cast<size_t>(stage)]; }

private:
    std::array<float, kStages> values{};
};
} // namespace Corvi
