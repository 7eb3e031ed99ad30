#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The main window's buttons. They report through the framework's click and
// toggle mechanism; owners write the state members and repaint. Message
// thread only.

namespace Corvi
{
// What the two flash buttons share: a press lights the button for a while.
class FlashButtonBase : public juce::TextButton, public juce::Timer
{
public:
    static constexpr int kFlashMs = 200;

    bool flashing = false;
    juce::Colour textColour;

    void mouseDown(const juce::MouseEvent& e) override;
    void timerCallback() override;

protected:
    FlashButtonBase();
    void paintFlash(juce::Graphics& g, bool highlighted, float maxFont, bool separator);
};
} // namespace Corvi

class BlinkButton : public Corvi::FlashButtonBase
{
public:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

class BlinkSeparatorButton : public Corvi::FlashButtonBase
{
public:
    bool showSeparator = false;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

// Clicking toggles its state.
class DawStartButton : public juce::TextButton
{
public:
    DawStartButton();

    juce::Colour textColour;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

// A page tab; clicking does not toggle, the owner sets `selected`.
class TabButton : public juce::TextButton
{
public:
    TabButton();

    bool selected = false;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

// A lamp without caption; clicking toggles its state.
class HoldButton : public juce::TextButton
{
public:
    HoldButton();

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

// A pad with a lamp strip along its top, a caption, an optional sub-caption
// and an optional corner tag. A new one has an empty caption and toggles.
class LedButton : public juce::TextButton
{
public:
    enum LampMode
    {
        toggleLamp = 0,   // lit by the toggle state
        momentaryLamp = 1 // lit while held down
    };

    LedButton();

    int lampMode = toggleLamp;
    juce::Colour lampColour{0xff35c2eb};
    juce::String subCaption;
    juce::Colour fillColour = juce::Colours::transparentBlack; // transparent = the default grey body
    std::unique_ptr<juce::Component> overlay;                  // kept covering the whole button
    juce::String tagText;
    juce::String litCaption;
    bool pageDrivenLamp = false;
    bool lampState = false;

    // Longer than 10 characters: the first 8 without trailing blanks and "..".
    static juce::String elideCaption(const juce::String& text);

    // The lamp logic, evaluated at every paint.
    struct Look
    {
        bool pressed, lit, pressedLook, showLitCaption;
    };
    Look look(bool heldDown) const;
    juce::String captionToDraw(bool heldDown) const;

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void paintBody(juce::Graphics& g, const Look& l, bool highlighted, bool down);
    void paintTexts(juce::Graphics& g, const juce::String& caption);
};

// A transparent click area laid over a lamp and its painted caption. A
// message in `notice` covers the caption until the owner clears it.
class InvisibleButton : public juce::Button
{
public:
    InvisibleButton();

    juce::String notice;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};
