/*
 * Maps design units to window pixels with one scale for both axes, centres the scaled area, and
 * shrinks a component by transform when its area is too small.
 */
#include "ui/main/DesignSpace.h"

#include <algorithm>
#include <cmath>

namespace Corvi::design
{
namespace
{
int roundAway(float v)
{
    return static_cast<int>(std::round(v));
}
} // namespace

float scaleFor(int width, int height)
{
    return std::min(static_cast<float>(width) / kWidth, static_cast<float>(height) / kHeight);
}

juce::Rectangle<int> targetRect(int width, int height)
{
    const float s = scaleFor(width, height);
    const int dw = roundAway(kWidth * s);
    const int dh = roundAway(kHeight * s);
    // At 1600 x 900 the scale is 1, and the spare 47 pixels of height put the top edge at 23.
    return {(width - dw) / 2, (height - dh) / 2, dw, dh};
}

juce::Rectangle<int> toPixels(juce::Rectangle<float> r, int width, int height)
{
    const float s = scaleFor(width, height);
    const auto area = targetRect(width, height);
    return {area.getX() + roundAway(r.getX() * s), area.getY() + roundAway(r.getY() * s), roundAway(r.getWidth() * s),
            roundAway(r.getHeight() * s)};
}

void fitScaledDown(juce::Component& c, juce::Rectangle<int> area, juce::Rectangle<float> design)
{
    const float k = std::min({1.0f, static_cast<float>(area.getWidth()) / design.getWidth(),
                              static_cast<float>(area.getHeight()) / design.getHeight()});
    // A k of zero or less comes from an empty area and must not reach the divisions below.
    if (k >= 1.0f || k <= 0.0f)
    {
        c.setTransform({});
        c.setBounds(area);
        return;
    }
    // Dividing by k makes the scaled result fill the area: 800 x 100 for a 1000 x 100 design gives
    // k = 0.8 and bounds of 1000 x 125.
    c.setBounds(0, 0, roundAway(static_cast<float>(area.getWidth()) / k),
                roundAway(static_cast<float>(area.getHeight()) / k));
    c.setTransform(
        juce::AffineTransform::scale(k).translated(static_cast<float>(area.getX()), static_cast<float>(area.getY())));
}
} // namespace Corvi::design
