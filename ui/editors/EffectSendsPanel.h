#pragma once

#include "model/SlotParams.h"
#include "ui/widgets/EditorSliders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The EFFECT SENDS tab of the instrument editor: five equaliser gains, the
// pan position and the sends into the bus's chorus, reverb and delay.
// Loading is quiet; every user change fires `onChanged`. Message thread only.
class EffectSendsPanel : public juce::Component
{
public:
    enum Slider
    {
        lo,
        midLo,
        mid,
        midHi,
        hi,
        pan,
        chorus,
        reverb,
        delay,
        sliderCount
    };

    EffectSendsPanel();

    std::function<void()> onChanged;

    void loadParams(const Corvi::SlotParams& p);
    // Writes the equaliser gains (switching the equaliser on when any gain
    // is not 0 dB), pan, the three sends with their switches, and both wet
    // bases as 1.
    void collectInto(Corvi::SlotParams& p) const;

    GoldSlider& slider(Slider which) { return *sliders[which]; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Label eqCaption, sendsCaption;
    std::array<std::unique_ptr<GoldSlider>, sliderCount> sliders;
};
