#pragma once

#include "model/SlotParams.h"
#include "ui/widgets/EditorSliders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The MODULATION tab of the instrument editor: the amplitude and filter
// LFOs and, for solo sounds, the attack glide. It has no pitch modulation:
// `readInto` clears those fields. Loading is quiet; every user change fires
// `onChanged`. Message thread only.
class ModulationPanel : public juce::Component
{
public:
    ModulationPanel();

    std::function<void()> onChanged;

    void loadParams(const Corvi::SlotParams& p);
    void readInto(Corvi::SlotParams& p) const;

    void setSoloMode(bool solo);
    void setBandMode(bool band);

    void paint(juce::Graphics& g) override;
    void resized() override;

    enum Slider
    {
        ampRate,
        ampDepth,
        ampDelay,
        filtRate,
        filtDepth,
        filtDelay,
        glideDepth,
        glideTime,
        glideShape,
        glideEvery,
        glideOdds,
        glideVel,
        sliderCount
    };
    static constexpr int kGlideModes = 5;

    GoldSlider& slider(Slider which) { return *sliders[which]; }
    juce::TextButton& ampEnableButton() { return ampEnable; }
    juce::TextButton& glideModeButton(int mode) { return modeButtons[static_cast<size_t>(mode)]; }
    int glideModeShown() const { return glideMode; }

    // EVERY and ODDS: N = min(round(clamp(v) x 0.14), 14) + 2.
    static int everyCount(float v);

private:
    std::array<std::unique_ptr<GoldSlider>, sliderCount> sliders;
    juce::TextButton ampEnable{"OFF"}, filtEnable{"OFF"};
    std::array<juce::TextButton, kGlideModes> modeButtons;
    bool ampLfo = false;
    bool filtLfo = false;
    int glideMode = 0;
    bool soloFlag = false;
    bool bandMode = false;

    std::function<void(float)> notifyFn();
    void fireChanged();
    void refreshEnable(juce::TextButton& button, bool on);
    void wireEnable(juce::TextButton& button, bool& flag);
    void refreshGlideMode();
    int lfoHeight() const;
};
