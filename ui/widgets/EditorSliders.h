#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Value controls of the sound editors. Setting a value from code never calls
// a hook; hooks fire only for user gestures. Upward and rightward drags
// increase; a right-button double-click resets; a right-button drag does
// nothing. Message thread only.

// A labelled value slider with a round knob.
class GoldSlider : public juce::Component
{
public:
    GoldSlider(const juce::String& label, const juce::String& suffix, juce::Rectangle<int> bounds, float startValue);

    std::function<void(float)> onValueChange;
    std::function<juce::String(float)> valueToText;
    std::function<void()> onDoubleClick;
    juce::String label;
    juce::String suffix; // selects the value format
    float minValue = 0.0f;
    float maxValue = 100.0f;
    float value = 0.0f;
    float defaultValue = 0.0f;
    float step = 0.0f; // 0 or less: continuous
    bool horizontal = false;

    juce::String formatVal() const;

    // v limited to the range and, with a positive step, put on the grid of
    // minValue plus whole steps.
    float constrain(float v) const;
    // Shows v (constrained; not a number gives the default) without calling
    // a hook; repaints and returns true when the shown value changed.
    bool setValueQuietly(float v);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    juce::Point<int> dragStart;
    float dragStartValue = 0.0f;

    float proportion() const;
    void paintHorizontal(juce::Graphics& g);
    void paintVertical(juce::Graphics& g);
    void paintTexts(juce::Graphics& g, float labelStrip, float labelFont);
};

// One vertical track with two handles: a high-pass (low) and a low-pass
// (high) frequency, each normalised 0..1 on the scale 20 x 1000^n Hz.
class BandFilterSlider : public juce::Component
{
public:
    explicit BandFilterSlider(const juce::String& label);

    std::function<void(float low, float high)> onRangeChange;
    juce::String label;
    float low = 0.0f;
    float high = 1.0f;

    enum Handle
    {
        noHandle = 0,
        lowHandle = 1,
        highHandle = 2
    };

    // "20hz" .. "999hz", "1.0khz" .. "9.9khz", "10khz" .. "20khz".
    static juce::String freqText(float normalised);
    // The y of a handle at normalised position n.
    float handleY(float n) const;

    void paint(juce::Graphics& g) override;
    void drawHandle(juce::Graphics& g, float x, float y, juce::Colour fill, juce::Colour outline,
                    const juce::String& text);
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    int dragging = noHandle;
    float dragStartY = 0.0f;
    float dragStartValue = 0.0f;
};
