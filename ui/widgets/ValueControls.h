#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The main window's value controls. Each reports a user change through one
// hook, called after the new value is stored and a repaint requested; owners
// write the values directly, which calls no hook. Message thread only.

namespace Corvi
{
// What the vertical-drag controls share: a value moved by dragging up or down
// from where the press started.
class DragValueControl : public juce::Component
{
public:
    std::function<void(double)> onValueChange;
    double value = 0.0;
    int dragStartY = 0;
    double dragStartValue = 0.0;

    // Stores the start of a drag and shows the up-down cursor.
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

protected:
    explicit DragValueControl(double initialValue);

    // The start value plus the upward movement, in units of `pixelsPerUnit`.
    double dragged(const juce::MouseEvent& e, double pixelsPerUnit) const;
    // Stores a user value, repaints and calls the hook, unless nothing changed.
    void change(double v);
};
} // namespace Corvi

// A boxed number with up/down marks, changed by vertical drag or, in stepper
// mode, by clicks on its upper or lower third.
class RectangleKnob : public Corvi::DragValueControl
{
public:
    RectangleKnob(const juce::String& label, double minimum, double maximum, double value, double step);

    juce::String label;
    double minimum = 0.0;
    double maximum = 1.0;
    double defaultValue = 0.0;
    double step = 1.0;
    double pixelsPerStep = 4.0;
    int decimals = -1; // digits after the point; -1 = automatic
    bool stepperMode = false;
    juce::Colour textColour = juce::Colours::white;
    juce::Colour accentColour = juce::Colours::white.withAlpha(0.85f);

    // The shown number: `decimals` digits when 0 or more, else an integer for
    // steps of 1 or more, else one decimal.
    static juce::String formatValue(double value, double step, int decimals);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    double snapped(double v) const;
    void paintDragMode(juce::Graphics& g);
    void paintStepperMode(juce::Graphics& g);
};

// Vertical slider from 0 to 200 with its centre, 100, as the style is written.
class EnergySlider : public Corvi::DragValueControl
{
public:
    EnergySlider();

    static constexpr double kMinimum = 0.0;
    static constexpr double kMaximum = 200.0;
    static constexpr double kCentre = 100.0;

    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
};

// The split-note control beside the keyboard; the owner fills the range.
class SplitKnob : public Corvi::DragValueControl
{
public:
    SplitKnob();

    static constexpr double kDefaultNote = 60.0;

    double minimum = 36.0;
    double maximum = 127.0;
    double defaultValue = kDefaultNote;

    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
};

// Options stacked vertically, exactly one selected.
class SelectorGroup : public juce::Component
{
public:
    SelectorGroup(const juce::StringArray& options, int initialIndex);

    std::function<void(int)> onSelectionChanged;
    juce::StringArray options;
    int selectedIndex = 0;
    juce::Colour textColour;
    juce::Colour highlightColour;
    juce::Colour selectedTextColour = juce::Colours::black;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
};
