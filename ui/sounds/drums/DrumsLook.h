#pragma once

#include "ui/widgets/InstrEditStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Colours and layout rules of the drum kit editor. Message thread only.
namespace Corvi::drums
{
inline const juce::Colour kOnGreen{0xff2e8b2e};
inline const juce::Colour kOffGrey{0xff9a9a9a};

// The sound editors' own looks and layout rule, under this editor's names.
inline constexpr auto showLit = &InstrEditStyle::showLit;
inline constexpr auto take = &InstrEditStyle::take;
inline const juce::Colour& kDarkGrey = InstrEditStyle::kDark;

// A toggle's backgrounds and texts, off and on.
inline void colourToggle(juce::TextButton& b, juce::Colour off, juce::Colour on, juce::Colour textOff,
                         juce::Colour textOn)
{
    b.setColour(juce::TextButton::buttonColourId, off);
    b.setColour(juce::TextButton::buttonOnColourId, on);
    b.setColour(juce::TextButton::textColourOffId, textOff);
    b.setColour(juce::TextButton::textColourOnId, textOn);
}
} // namespace Corvi::drums
