#pragma once

#include "ui/widgets/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <random>
#include <vector>

// A slowly drifting star field with a few glowing, pulsing orbs, drawn
// behind the main window's banner and the SOUNDS page. Positions are in
// units of the component's width and height. It takes no clicks and
// animates itself at 60 frames per second while it shows. Message thread only.
class SpaceAnimationComponent : public juce::Component, public juce::Timer
{
public:
    struct Star
    {
        float x, y, brightness, vx, vy;
    };

    struct Orb
    {
        float x, y, vx, vy, size, speed, phase;
        juce::Colour colour;
    };

    static constexpr int kStarCount = 160;
    static constexpr int kOrbCount = 18;
    static constexpr int kFramesPerSecond = 60;
    static constexpr float kOrbMaxVx = 0.00018f;
    static constexpr float kOrbMaxVy = 0.00012f;
    static constexpr float kOrbWrapMargin = 0.05f;

    SpaceAnimationComponent();
    ~SpaceAnimationComponent() override;

    std::vector<Star> stars;
    std::vector<Orb> orbs;
    float starOpacity = 1.0f;
    bool orbsVisible = true;
    float time = 0.0f;

    // Scatters a new field.
    void initParticles();

    // The pulse of an orb at the current frame, 0.1 to 1.
    float pulse(const Orb& orb) const;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;
    // True while it animates, which it does while it shows.
    bool animates() const { return animating.isTicking(); }
    // True while the window's frames tick it, with no timer of its own.
    bool animatesOnFrames() const { return animating.onFrames(); }

private:
    std::mt19937 random;
    std::uniform_real_distribution<float> uniform{0.0f, 1.0f};

    float u() { return uniform(random); }
    void moveStar(Star& s);
    void moveOrb(Orb& o);
    void paintOrb(juce::Graphics& g, const Orb& o, float w, float h) const;

    Corvi::WhileShowing animating{*this, *this, kFramesPerSecond};
};
