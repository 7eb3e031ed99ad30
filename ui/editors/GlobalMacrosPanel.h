#pragma once

#include "ui/editors/MacroWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The GLOBAL SETTINGS box of the SETTINGS page: the macro mode with its two
// windows, the reset of every solo instrument's base gain, and two settings
// of the player's rig, the solo channels' pitch-bend range and the
// low-velocity response. It shows settings that live in their process-wide
// owners and changes the engine only through its hooks; of those settings it
// writes only the pitch-bend range itself. Message thread only.
class GlobalMacrosPanel : public juce::Component
{
public:
    static inline const juce::Colour kSettingYellow{0xff76d2ee};

    GlobalMacrosPanel();
    ~GlobalMacrosPanel() override;

    std::function<void(bool on)> onZestorModeChanged;
    std::function<void()> onFamilyFxEdited;
    std::function<void(int semitones)> onPitchBendRange;
    std::function<void(int amount)> onLowVelocity;
    std::function<void()> onResetSoloBaseGain;

    // Shows the macro mode, the pitch-bend range and the low-velocity
    // response as they are stored, without notification.
    void refreshFromState();
    void openZestor();
    void openFamily(int family);
    void confirmResetSoloBaseGain();

    // "+35 %" above 0, "OFF" for 0 or less.
    static juce::String lowVelText(int n);
    // "+/- 1 SEMITONE", "+/- 2 SEMITONES".
    static juce::String bendText(int n);

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton macroButton{"ZESTOR MODE"};
    juce::TextButton resetButton{"RESET SOLO BASE GAIN"};
    juce::Label bendCaption, bendValue;
    juce::Slider bendSlider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
    juce::Label lowVelCaption, lowVelValue;
    juce::Slider lowVelSlider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};

    Corvi::ZestorModeWindow* zestorWindow() const { return zestor.get(); }
    Corvi::FamilyFxWindow* familyWindow() const { return family.get(); }

private:
    std::unique_ptr<Corvi::ZestorModeWindow> zestor;
    std::unique_ptr<Corvi::FamilyFxWindow> family;

    void bendMoved();
    void lowVelMoved();
    void layoutGroup(juce::Rectangle<int> area, juce::Label& caption, juce::Slider& slider, juce::Label& value);
};
