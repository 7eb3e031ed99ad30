#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Read-only displays of the main window. Message thread only.

// Bold text fitted into its bounds, at most two lines.
class CorviTextLabel : public juce::Component
{
public:
    CorviTextLabel(const juce::String& text, float fontHeight);

    juce::String text;
    float fontHeight = 13.0f;
    juce::Colour colour;

    void paint(juce::Graphics& g) override;
};

// The skin of the on-screen keyboard: dark keys, the chord zone tinted blue
// below the split and the bass zone purple below its own split.
class CorviMidiKeyboard : public juce::MidiKeyboardComponent
{
public:
    explicit CorviMidiKeyboard(juce::MidiKeyboardState& state);

    int splitNote = 60;
    int bassSplitNote = -1; // -1 = no bass zone
    bool pianoMode = false;

    // The tint of a key's zone; transparent when it has none.
    juce::Colour zoneTint(int note) const;

    void drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour noteFillColour) override;
};

// Green while the root folder is found, red otherwise.
class FolderLocatorLED : public juce::Component
{
public:
    bool found = false;

    void paint(juce::Graphics& g) override;
};
