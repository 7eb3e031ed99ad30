#pragma once

// The small panel of the left column that switches and sets the three
// keyboard features: HARMONY, MULTI SPLIT and BASS. Clicking a name in its
// left column shows that feature's controls. It writes nothing itself; the
// main window binds its hooks and pushes the processor's values back through
// the three setters. Message thread only.

#include "style/Harmonizer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvi
{
class StatusLED : public juce::Component
{
public:
    StatusLED() { setInterceptsMouseClicks(false, false); }
    bool lit = false;
    void paint(juce::Graphics& g) override;
};

class PowerButton : public juce::Button
{
public:
    PowerButton();
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

class FeaturePanel : public juce::Component
{
public:
    enum Page
    {
        harmonyPage = 0,
        splitPage = 1,
        bassPage = 2
    };
    static constexpr int kTypes = 5;
    static constexpr int kBassSlots = 7;
    static constexpr int kColumnWidth = 90;

    FeaturePanel();

    std::function<void(bool)> onHarmonyToggled;
    std::function<void(Harmonizer::Type)> onHarmonyTypeChanged;
    std::function<void(int)> onHarmonyLevelChanged;
    std::function<void(bool)> onMultiSplitToggled;
    std::function<void(int)> onBassSplitChanged;
    std::function<void(int)> onBassSlotChanged;
    std::function<void(bool)> onBassInversionToggled;
    std::function<void(bool)> onManualBassToggled;

    void setHarmonyState(bool on, Harmonizer::Type type, int level);
    void setMultiSplitState(bool on, int splitPoint, int slot);
    void setBassState(bool inversion, bool manual);
    void refreshBassLed();
    static juce::String typeCaption(int type);

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    int32_t page = harmonyPage;
    int32_t harmonyType = Harmonizer::duet;
    StatusLED harmonyLed, splitLed, bassLed;
    PowerButton harmonyPower, splitPower;
    juce::Slider bassSplitSlider;
    juce::TextButton bassSlotButton;
    PowerButton bassPower;
    juce::TextButton manualBassButton{"MANUAL BASS"};
    int32_t bassSlot = 6;
    juce::TextButton harmonyTypeButton;
    juce::Slider harmonyLevelSlider;

private:
    void showPage(int shown, bool harmony);
    void setLed(StatusLED& led, bool lit);
    void showSlot();
};
} // namespace Corvi
