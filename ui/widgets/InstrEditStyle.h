#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The shared look of the sound editors: the caption colour and the titled
// frame that every editor panel paints behind its controls.
struct InstrEditStyle
{
    // Caption texts of the editor panels and of the main window's controls.
    static inline const juce::Colour kPanelLabel{0xffc2c2c2};
    // Selected, lit and flashing states, and frame titles.
    static inline const juce::Colour kAccent{0xff3aa8c9};
    // Values and meters.
    static inline const juce::Colour kValueBlue{0xff57bedd};

    // A rounded dark frame one pixel smaller than `area`, outlined on the
    // half pixel, with `title` (when not empty) centred in its top band.
    static void paintComponentFrame(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title);
};
