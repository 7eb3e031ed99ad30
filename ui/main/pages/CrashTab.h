#pragma once

// The CRASH page: the automatic crash cymbals added to the style's drums.
// Each control calls one hook; the main window binds them and loads the
// page from the processor. Message thread only.

#include "ui/widgets/EditorSliders.h"

#include <array>
#include <cstdint>
#include <functional>

class CrashTab : public juce::Component
{
public:
    static constexpr int kCymbals = 4;
    static constexpr int kMinN = 1;
    static constexpr int kMaxN = 64;
    static constexpr float kGainUnity = 75.0f;
    static constexpr float kBaseUnityLimitDb = 40.0f;

    CrashTab();

    std::function<void(bool)> onCrashOnTransitionToggled;
    std::function<void(bool)> onAutoCrashToggled;
    std::function<void(int)> onAutoCrashEveryNChanged;
    std::function<void(int)> onVelocityChanged;
    std::function<void(float)> onGainChanged;
    std::function<void()> onGainUnityRequested;
    std::function<void()> onSave;
    std::function<void()> onCrashNow;
    std::function<void(uint8_t)> onNoteMaskChanged;

    void setCrashNotesMask(uint8_t mask);
    uint8_t noteMask() const;
    void refreshToggle(juce::TextButton& button, bool on);
    void refreshN();
    void paintSection(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title);
    // Shows the result of SAVE.
    void showSaveResult(bool saved);

    // The level in dB of gain g (0..100, unity 75) with base unity b dB.
    static double effectiveLevelDb(double gain, double baseUnityDb);
    // The base-unity dialog's message for gain g and base unity b.
    static juce::String baseUnityMessage(float gain, float baseUnityDb);
    // The dialog's number as stored: clamped to -40..40.
    static float clampBaseUnity(double typed);

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton transitionToggle, autoToggle, minusButton{"-"}, plusButton{"+"};
    juce::TextButton crashNowButton{"CRASH NOW"}, saveButton{"SAVE"};
    juce::Label statusLabel;
    std::array<int32_t, 3> divider{}; // x, y, height
    std::array<juce::TextButton, kCymbals> cymbalButtons;
    std::array<bool, kCymbals> cymbalOn{false, false, false, true};
    juce::Label everyNLabel;
    bool crashOnTransition = false;
    bool autoCrash = false;
    int32_t everyN = 4;
    GoldSlider velocitySlider{"VEL", "", {}, 110.0f};
    GoldSlider gainSlider{"GAIN", "", {}, kGainUnity};
    bool loading = false;

private:
    void recolour(juce::TextButton& button, bool on);
    void stepN(int delta);
    juce::Rectangle<int> leftBox() const;
    juce::Rectangle<int> rightBox() const;
};
