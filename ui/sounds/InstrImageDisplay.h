#pragma once

#include "ui/widgets/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <random>
#include <vector>

// The picture of what the selected slot plays, with soft smoke rising in
// front of a faint glow. Ignores the mouse. Message thread only; it
// animates 30 times a second while it shows.
class InstrImageDisplay : public juce::Component, public juce::Timer
{
public:
    struct SmokeParticle
    {
        float x, y, vy, radius, alpha;
    };

    static constexpr int kFramesPerSecond = 30;
    static constexpr size_t kMaxParticles = 16;

    InstrImageDisplay();
    ~InstrImageDisplay() override;

    juce::Image image;
    std::vector<SmokeParticle> particles;
    float spawnCounter = 0.0f;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;
    // True while it animates, which it does while it shows.
    bool animates() const { return animating.isTicking(); }
    // True while the window's frames tick it, with no timer of its own.
    bool animatesOnFrames() const { return animating.onFrames(); }

    // The compiled-in picture named `resourceName` ("_052_png", "D025_png", ...),
    // decoded once and cached; empty when no such picture exists or it does not decode.
    static juce::Image compiledInPicture(const juce::String& resourceName);

private:
    std::mt19937 rng;
    std::uniform_real_distribution<float> uniform{0.0f, 1.0f};

    float draw() { return uniform(rng); }
    void spawn();

    Corvi::WhileShowing animating{*this, *this, kFramesPerSecond};
};
