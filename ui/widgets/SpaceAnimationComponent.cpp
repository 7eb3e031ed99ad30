/*
 * Simulates and paints drifting stars and orbs. The constructor seeds the generator and scatters
 * the particles; then each timer tick advances time by one frame, moves every particle once and
 * asks for a repaint. Motion is counted in ticks rather than seconds, and paint only reads the
 * state, so extra repaints do not speed it up.
 */
#include "ui/widgets/SpaceAnimationComponent.h"

#include <cmath>

namespace
{
const juce::Colour kOrbPalette[] = {juce::Colour(0xffffaa44), juce::Colour(0xff44aaff), juce::Colour(0xff88ffcc),
                                    juce::Colour(0xffffee88), juce::Colour(0xffdd88ff), juce::Colour(0xffff6688),
                                    juce::Colour(0xff66ffaa), juce::Colour(0xffaaddff)};
constexpr int kPaletteSize = static_cast<int>(std::size(kOrbPalette));

// Wraps a coordinate into [0, 1).
float wrapUnit(float v)
{
    // -0.25 becomes 0.75. fmod keeps the sign of its input, so a value below -1 needs the second
    // step.
    float wrapped = std::fmod(v + 1.0f, 1.0f);
    if (wrapped < 0.0f)
        wrapped += 1.0f;
    return wrapped >= 1.0f ? 0.0f : wrapped;
}

float wrapOrb(float v)
{
    // The jump happens 0.05 outside the edge, where an orb's core, at most 0.018 of the shorter
    // side in radius, is out of view: past 1.05 it restarts at -0.05.
    const float m = SpaceAnimationComponent::kOrbWrapMargin;
    if (v < -m)
        return 1.0f + m;
    if (v > 1.0f + m)
        return -m;
    return v;
}

void fillGlow(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha)
{
    if (radius <= 0.0f)
        return;
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(alpha), centre, colour.withAlpha(0.0f),
                                           centre.translated(radius, 0.0f), true));
    g.fillEllipse(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
}
} // namespace

SpaceAnimationComponent::SpaceAnimationComponent() : random(std::random_device{}())
{
    setOpaque(false);
    setInterceptsMouseClicks(false, false);
    initParticles();
}

SpaceAnimationComponent::~SpaceAnimationComponent()
{
    stopTimer();
}

void SpaceAnimationComponent::initParticles()
{
    stars.resize(kStarCount);
    orbs.resize(kOrbCount);
    for (auto& s : stars)
    {
        s.x = u();
        s.y = u();
        s.brightness = u();
        // Ties drift to brightness: the brightest stars move at up to 1.3 times the base range,
        // the dimmest at 0.3 times.
        const float f = s.brightness + 0.3f;
        s.vx = f * (u() * 0.00012f - 0.00006f);
        s.vy = f * (u() * 0.00006f - 0.00003f);
    }
    for (auto& o : orbs)
    {
        o.x = u();
        o.y = u();
        o.vx = u() * 0.00024f - 0.00012f;
        o.vy = u() * 0.00016f - 0.00008f;
        o.size = u() * 0.012f + 0.006f;
        o.speed = u() * 0.037f + 0.018f;
        o.phase = u() * juce::MathConstants<float>::twoPi;
        // The float distribution can round up to 1, which would give index 8; jmin holds it at 7.
        o.colour = kOrbPalette[juce::jmin(kPaletteSize - 1, static_cast<int>(u() * kPaletteSize))];
    }
}

void SpaceAnimationComponent::moveStar(Star& s)
{
    s.x = wrapUnit(s.x + s.vx);
    s.y = wrapUnit(s.y + s.vy);
}

void SpaceAnimationComponent::moveOrb(Orb& o)
{
    o.x += o.vx;
    o.y += o.vy;
    // A small random nudge each frame bends the path, and the limit keeps the nudges from adding
    // up to a high speed.
    o.vx = juce::jlimit(-kOrbMaxVx, kOrbMaxVx, o.vx + u() * 0.000016f - 0.000008f);
    o.vy = juce::jlimit(-kOrbMaxVy, kOrbMaxVy, o.vy + u() * 0.000012f - 0.000006f);
    o.x = wrapOrb(o.x);
    o.y = wrapOrb(o.y);
}

void SpaceAnimationComponent::timerCallback()
{
    time += 1.0f;
    for (auto& s : stars)
        moveStar(s);
    for (auto& o : orbs)
        moveOrb(o);
    repaint();
}

float SpaceAnimationComponent::pulse(const Orb& o) const
{
    // speed is in radians per frame: 0.018 takes about 349 frames a cycle, near 5.8 seconds at 60
    // frames per second.
    return 0.45f * std::sin(time * o.speed + o.phase) + 0.55f;
}

void SpaceAnimationComponent::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    for (const auto& s : stars)
    {
        const float d = 1.8f * s.brightness + 0.6f;
        g.setColour(
            juce::Colours::white.withAlpha(juce::jlimit(0.0f, 1.0f, (0.65f * s.brightness + 0.2f) * starOpacity)));
        g.fillEllipse(s.x * w - d / 2, s.y * h - d / 2, d, d);
    }
    if (! orbsVisible)
        return;
    for (const auto& o : orbs)
        paintOrb(g, o, w, h);
}

void SpaceAnimationComponent::paintOrb(juce::Graphics& g, const Orb& o, float w, float h) const
{
    const float p = pulse(o);
    // In a 400 by 200 area, size 0.01 at full pulse gives a radius of 2 pixels, with glows of 7
    // and 3.6 painted under the core.
    const float r = o.size * juce::jmin(w, h) * p;
    const juce::Point<float> c(o.x * w, o.y * h);
    fillGlow(g, c, 3.5f * r, o.colour, 0.18f * p);
    fillGlow(g, c, 1.8f * r, o.colour, 0.45f * p);
    g.setColour(o.colour.withAlpha(0.9f * p));
    g.fillEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
    g.setColour(juce::Colours::white.withAlpha(0.5f * p));
    g.fillEllipse(c.x - 0.35f * r, c.y - 0.55f * r, 0.5f * r, 0.5f * r);
}
