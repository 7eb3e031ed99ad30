#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The shared look of the sound editors: the caption colour, the lit and dark
// states of their toggles, the titled frame that every editor panel paints
// behind its controls and the rule by which their layouts share space.
struct InstrEditStyle
{
    // Caption texts of the editor panels and of the main window's controls.
    static inline const juce::Colour kPanelLabel{0xffc2c2c2};
    // Selected, lit and flashing states, and frame titles.
    static inline const juce::Colour kAccent{0xff3aa8c9};
    // Values and meters.
    static inline const juce::Colour kValueBlue{0xff57bedd};
    // A toggle, tab or selector that is off.
    static inline const juce::Colour kDark{0xff2a2a2a};

    // A button's background and text, the same whether it is toggled or not.
    static void colourButton(juce::TextButton& button, juce::Colour fill, juce::Colour text);
    // Lit: the accent with black text; dark: `kDark` with white text.
    static void showLit(juce::TextButton& button, bool lit);

    // The SFZ switch of both sound editors ("LOAD YOUR OWN SFZ"): dark, brown
    // while on, its text the accent while on and white while off.
    static void showSfzSwitch(juce::TextButton& button, bool on);
    // Their LOAD button, white on green with "LOAD", or the SFZ file's name
    // on the accent once one is chosen.
    static void showSfzLoad(juce::TextButton& button, const juce::String& sfzName);

    // min(size, remaining), never below 0, taken from `remaining`: a layout
    // smaller than its fixed pieces shrinks the later ones to nothing.
    static int take(int size, int& remaining);

    // A rounded dark frame one pixel smaller than `area`, outlined on the
    // half pixel, with `title` (when not empty) centred in its top band.
    static void paintComponentFrame(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title);
};
