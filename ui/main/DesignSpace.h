#pragma once

// The main window's fixed design space of 1600 x 853 units, scaled uniformly
// to the window and centred in it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvi::design
{
constexpr int kWidth = 1600;
constexpr int kHeight = 853;

// s = min(W / 1600, H / 853), in single precision.
float scaleFor(int width, int height);
// (OX, OY, DW, DH): the scaled design area, centred.
juce::Rectangle<int> targetRect(int width, int height);
// A design rectangle in pixels: each of its four values scaled and rounded on its own.
juce::Rectangle<int> toPixels(juce::Rectangle<float> design, int width, int height);
// For a component laid out in whole pixels for the size of its design
// rectangle: in a smaller area it is laid out at that size and drawn scaled
// down into the area; otherwise it takes the area as it is.
void fitScaledDown(juce::Component& c, juce::Rectangle<int> area, juce::Rectangle<float> design);
} // namespace Corvi::design
