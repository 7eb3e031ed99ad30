#pragma once

// The plug-in's editor window as the host sees it: a thin shell around the
// main window, held at the design aspect ratio and painted through OpenGL.
// The context is attached again after the message thread stalled. A driver
// that rasterises on the processor gets the framework's own renderer instead:
// the context redraws and copies the whole window for every frame, which such
// a driver pays for in full, where the framework's renderer redraws only what
// changed.

#include "core/CorvinthalProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <optional>

class ProportionalConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    static constexpr int kDesignWidth = 1600;
    static constexpr int kDesignHeight = 853;
    static constexpr double kRatio = static_cast<double>(kDesignWidth) / kDesignHeight;
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 426;

    // The maximum follows the given display area (the primary display by default),
    // each side clamped to one and two design sizes.
    explicit ProportionalConstrainer(std::optional<juce::Rectangle<int>> displayArea = primaryDisplayArea());
    ~ProportionalConstrainer() override = default;

    static std::optional<juce::Rectangle<int>> primaryDisplayArea();
};

class CorvinthalEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int kStallCheckMs = 1000;
    static constexpr juce::uint32 kStallMs = 10000;

    // Message thread.
    explicit CorvinthalEditor(CorvinthalProcessor& processor);
    ~CorvinthalEditor() override;

    // Attaches the OpenGL context once the editor is on screen with a peer,
    // unless its driver was found to rasterise on the processor.
    void attachOpenGLWhenReady();
    // True for the renderer name of a driver that rasterises on the processor.
    static bool isSoftwareRenderer(const juce::String& rendererName);
    // One stall check with the millisecond counter `now` (the timer passes the clock).
    void checkForStall(juce::uint32 now);

    void visibilityChanged() override { attachOpenGLWhenReady(); }
    void parentHierarchyChanged() override { attachOpenGLWhenReady(); }
    void paint(juce::Graphics&) override {}
    void resized() override;

    bool isOpenGLAttached() const { return glAttached; }
    juce::Component& getMainComponent() { return *mainComponent; }

private:
    void timerCallback() override { checkForStall(juce::Time::getMillisecondCounter()); }
    // Asks the attached context for its driver; a software one hands the
    // window to the framework's renderer (paintWithoutOpenGL).
    void checkDriver();
    void paintWithoutOpenGL();

    CorvinthalProcessor& processor;
    std::unique_ptr<juce::Component> mainComponent;
    ProportionalConstrainer constrainer;
    juce::OpenGLContext glContext;
    bool glAttached = false;
    juce::uint32 lastTick = 0;
    bool softwareDriver = false;
};
