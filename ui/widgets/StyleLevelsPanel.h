#pragma once

#include "ui/widgets/EditorSliders.h"

#include <functional>

// The per-style BOOST panel: a titled frame with the boost slider and a
// note. A change by the player stores the boost into the style levels and
// then calls `onChange`; loading the slider from the style levels calls
// nothing. Message thread only.
class StyleLevelsPanel : public juce::Component
{
public:
    static constexpr float kBoostMin = 0.0f;
    static constexpr float kBoostMax = 100.0f;
    static constexpr float kBoostStep = 1.0f;

    StyleLevelsPanel();

    std::function<void()> onChange;

    // Shows the style levels' current boost with the loading flag set.
    void loadBoost();
    void setStyleName(const juce::String& name);
    juce::String title() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

    GoldSlider boostSlider;
    juce::Label help;
    juce::String styleName;
    bool loading = false;

private:
    void boostMoved(float value);
};
