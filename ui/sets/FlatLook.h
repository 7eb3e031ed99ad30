#pragma once

// The flat look that the style browser and the search window share: a
// rounded body with a one-pixel outline, and the flat text button drawn on
// it. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvi::flat
{
// The component's bounds, inset by half a pixel, filled with corner 4 and outlined 1 px.
void paintBody(juce::Graphics& g, const juce::Component& c, juce::Colour fill, juce::Colour outline);

// A flat button: the accent when pressed, 0xff444444 when hovered, else
// 0xff2a2a2a, outlined 0xff666666; its text bold at `textHeight`, centred,
// black when pressed, else white.
void paintButton(juce::Graphics& g, juce::TextButton& button, bool hovered, bool pressed, float textHeight);
} // namespace Corvi::flat
