#pragma once

#include "model/FamilyFxParams.h"
#include "ui/editors/EffectsPanel.h"
#include "ui/widgets/FloatingWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The send rack of one bus (chorus, delay and reverb with its early
// reflections) in the effects panel's three pages. The content reaches the
// racks only through its hooks; the racks are the only store, so each
// showing loads the rack of the current section and every edit writes it
// back. Section 0 is the style bus (left hand), 1 the solo bus (right hand).
// Message thread only.
class GlobalEffectsContent : public juce::Component
{
public:
    static constexpr int kStyleSection = 0;
    static constexpr int kSoloSection = 1;

    GlobalEffectsContent();

    std::function<void(int section, Corvi::FamilyFxParams& out)> getRackFx;
    std::function<void(int section, const Corvi::FamilyFxParams& fx)> setRackFx;
    std::function<void(int section, float& level, float& size)> getRackEr;
    std::function<void(int section, float level, float size)> setRackEr;

    EffectsPanel& effects() { return panel; }
    int section = kStyleSection;

    void pullFromRack();
    // Reads the rack first, so that fields the three pages do not show keep
    // their stored values.
    void pushToRack();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    EffectsPanel panel;
};

class GlobalEffectsWindow : public Corvi::FloatingWindow
{
public:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 560;

    explicit GlobalEffectsWindow(const juce::String& title);

    GlobalEffectsContent& content() { return *contentPart; }

    // Each showing loads the rack of the current section.
    void visibilityChanged() override;

private:
    GlobalEffectsContent* contentPart = nullptr;
};
