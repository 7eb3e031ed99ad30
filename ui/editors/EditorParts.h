#pragma once

#include "ui/widgets/EditorSliders.h"
#include "ui/widgets/InstrEditStyle.h"
#include "ui/widgets/SliderSpec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Pieces the instrument editor's panels share: the lit and dark looks of
// their toggles, dimmed controls, slider construction and the curve-shape
// mapping of the SHAPE sliders. Message thread only.
namespace Corvi::editors
{
inline const juce::Colour& kLitColour = InstrEditStyle::kAccent;
inline const juce::Colour& kDarkColour = InstrEditStyle::kDark;
// "Saved" confirmations.
inline const juce::Colour kSavedGreen{0xff57d46a};
inline constexpr float kFullScale = 100.0f;

// The five equaliser bands, LO to HI, and their gain slider's taper: 0 dB at
// the middle, -12 to +12 dB over the travel.
inline constexpr int kEqBands = 5;
inline const char* const kEqBandCaptions[kEqBands] = {"LO", "MLO", "MID", "MHI", "HI"};
inline constexpr Taper kEqGainTaper = Taper::linear(-12.0f, 12.0f);

// Lit: accent with black text; dark: dark grey with white text.
inline constexpr auto showLit = &InstrEditStyle::showLit;

// A button that toggles on click and shows its state in those two looks.
void makeStateToggle(juce::TextButton& button);

// An active control is enabled, takes clicks and is opaque; an inactive one
// is disabled, ignores clicks and is drawn at `dimAlpha`.
void setActive(juce::Component& c, bool active, float dimAlpha);

// A vertical (or horizontal) slider over lo..hi starting at `def`.
std::unique_ptr<GoldSlider> makeSlider(const char* caption, float lo, float hi, float def, float step,
                                       bool horizontal = false);

using Corvi::unitOf;

// The curve constant of a SHAPE position: (min(v, 100) - 50) x 0.4, -20 below 0.
float shapeK(float v);
// The position that shows a curve constant (not yet limited).
float shapePosition(float k);
// "SWELL -20.0", "LIN 0.0", "EXP 6.0", ...
juce::String curveText(float k);

// min(size, remaining) taken from `remaining`: layouts never go negative.
inline constexpr auto take = &InstrEditStyle::take;
} // namespace Corvi::editors
