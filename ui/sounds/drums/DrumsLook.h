#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

// Colours and layout arithmetic of the drum kit editor. Message thread only.
namespace Corvi::drums
{
inline const juce::Colour kDarkGrey{0xff2a2a2a};
inline const juce::Colour kAccentBlue{0xff3aa8c9};
inline const juce::Colour kOnGreen{0xff2e8b2e};
inline const juce::Colour kOffGrey{0xff9a9a9a};

// A button's background and text, the same in both states.
inline void colourButton(juce::TextButton& b, juce::Colour fill, juce::Colour text)
{
    b.setColour(juce::TextButton::buttonColourId, fill);
    b.setColour(juce::TextButton::buttonOnColourId, fill);
    b.setColour(juce::TextButton::textColourOffId, text);
    b.setColour(juce::TextButton::textColourOnId, text);
}

// A toggle's backgrounds and texts, off and on.
inline void colourToggle(juce::TextButton& b, juce::Colour off, juce::Colour on, juce::Colour textOff,
                         juce::Colour textOn)
{
    b.setColour(juce::TextButton::buttonColourId, off);
    b.setColour(juce::TextButton::buttonOnColourId, on);
    b.setColour(juce::TextButton::textColourOffId, textOff);
    b.setColour(juce::TextButton::textColourOnId, textOn);
}

// Lit: accent with black text; dark: dark grey with white text.
inline void showLit(juce::TextButton& b, bool lit)
{
    colourButton(b, lit ? kAccentBlue : kDarkGrey, lit ? juce::Colours::black : juce::Colours::white);
}

// min(size, remaining), taken from `remaining`: no piece of a layout goes negative.
inline int take(int size, int& remaining)
{
    const int taken = std::max(0, std::min(size, remaining));
    remaining -= taken;
    return taken;
}
} // namespace Corvi::drums
