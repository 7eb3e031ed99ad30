/*
 * Implements helpers for toggles, dimming, slider construction and the SHAPE mapping, where shapeK
 * and shapePosition are inverses over 0..100 and curveText names the result.
 */
#include "ui/editors/EditorParts.h"

#include <algorithm>

namespace Corvi::editors
{
namespace
{
constexpr float kShapeCentre = 50.0f;
constexpr float kShapeScale = 0.4f;
constexpr float kShapeFloor = -20.0f;
constexpr float kSwellMax = -8.0f;
constexpr float kLinearSpan = 2.0f;
constexpr float kTightMin = 9.0f;
} // namespace

void makeStateToggle(juce::TextButton& button)
{
    button.setClickingTogglesState(true);
    button.setColour(juce::TextButton::buttonColourId, kDarkColour);
    button.setColour(juce::TextButton::buttonOnColourId, kLitColour);
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    button.setColour(juce::TextButton::textColourOnId, juce::Colours::black);
}

void setActive(juce::Component& c, bool active, float dimAlpha)
{
    c.setEnabled(active);
    // Without interception, clicks pass through to whatever lies behind the control.
    c.setInterceptsMouseClicks(active, active);
    c.setAlpha(active ? 1.0f : dimAlpha);
}

std::unique_ptr<GoldSlider> makeSlider(const char* caption, float lo, float hi, float def, float step, bool horizontal)
{
    // Created with empty bounds, so the caller must place it.
    auto s = std::make_unique<GoldSlider>(caption, "", juce::Rectangle<int>(), def);
    s->minValue = lo;
    s->maxValue = hi;
    s->step = step;
    s->horizontal = horizontal;
    return s;
}

float shapeK(float v)
{
    if (v < 0.0f)
        return kShapeFloor;
    return (std::min(v, kFullScale) - kShapeCentre) * kShapeScale;
}

// k 6 gives 65; k 30 gives 125, which the caller must limit.
float shapePosition(float k)
{
    return k / kShapeScale + kShapeCentre;
}

juce::String curveText(float k)
{
    const char* name = "LIN";
    // The outer ranges are tested first, since -8 would also pass the LOG test: -8 is SWELL, -7.9
    // LOG, -2 to 2 LIN and 9 TIGHT.
    if (k <= kSwellMax)
        name = "SWELL";
    else if (k < -kLinearSpan)
        name = "LOG";
    else if (k >= kTightMin)
        name = "TIGHT";
    else if (k > kLinearSpan)
        name = "EXP";
    return juce::String(name) + " " + juce::String(k, 1);
}
} // namespace Corvi::editors
