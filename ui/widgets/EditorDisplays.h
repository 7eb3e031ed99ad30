#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A draggable velocity curve. `energy` is an offset the owner sets; it is
// added to `curve` for drawing and for the caption but never edited here.
class VelCurveDisplay : public juce::Component
{
public:
    VelCurveDisplay() = default;

    std::function<void(float curve)> onCurveChange;
    float curve = 0.0f; // -1..1, 0 linear
    float energy = 0.0f;

    // The response drawn: y = x^(2.5^-e), e = curve + energy limited to -1..1.
    static float response(float x, float e);
    // "LINEAR", "SOFT n" or "HARD n", with " (ENERGY +n)" when energy is set.
    juce::String label() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    float dragStartCurve = 0.0f;
    float dragStartY = 0.0f;
};

// An editable, draggable frequency readout: double-click to type, drag to
// move on a logarithmic scale of three decades per 80 pixels.
class FreqLabel : public juce::Label
{
public:
    explicit FreqLabel(float hz);

    std::function<void(float hz)> onFrequencyChange;
    float hz = 1000.0f;

    static constexpr float kMinHz = 20.0f;
    static constexpr float kMaxHz = 20000.0f;

    // "1.5k" at 1000 Hz and above, "440Hz" below.
    static juce::String formatHz(float hz);
    // "2.5k" gives 2500, "440 Hz" gives 440.
    static float parseHz(const juce::String& text);

    // Shows hz (limited to 20..20000; not a number keeps the old one)
    // without calling the hook.
    void setHzQuietly(float hz);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

protected:
    void textWasEdited() override;

private:
    float dragStartHz = 1000.0f;
    float dragStartY = 0.0f;
};
