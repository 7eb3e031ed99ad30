/*
 * Animates and draws a picture with smoke behind it. Every tick moves, grows and fades the
 * particles, drops the spent ones and asks for a repaint. Painting reads that state and changes
 * none of it, so extra repaints between ticks do not speed the smoke up. The layers go down as
 * glow, smoke, picture, so the picture covers the smoke where they overlap.
 */
#include "ui/sounds/InstrImageDisplay.h"

#include "VeskPictures.h"

#include <algorithm>

namespace
{
constexpr float kSpawnEveryTicks = 2.5f;
constexpr float kGrowPerTick = 0.12f;
constexpr float kFadePerTick = 0.0025f;
constexpr float kTopLimit = -20.0f;
constexpr float kGlowEllipse = 0.75f;
constexpr int kGlowRings = 5;
constexpr float kGlowStepPx = 5.0f;
constexpr float kGlowAlphaStep = 0.008f;
} // namespace

InstrImageDisplay::InstrImageDisplay() : rng(std::random_device{}())
{
    setInterceptsMouseClicks(false, false);
}

InstrImageDisplay::~InstrImageDisplay()
{
    stopTimer();
}

void InstrImageDisplay::spawn()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    SmokeParticle p{};
    p.x = w * (0.15f + 0.7f * draw());
    p.y = h * (0.8f + 0.1f * draw());
    // Negative is upwards: 0.25 to 0.65 pixels per tick.
    p.vy = -(0.25f + 0.4f * draw());
    p.radius = 3.0f + 5.0f * draw();
    // At 0.0025 lost per tick, a start of 0.12 to 0.20 lasts about 48 to 80 ticks, unless the
    // particle passes the top limit first.
    p.alpha = 0.12f + 0.08f * draw();
    particles.push_back(p);
}

void InstrImageDisplay::timerCallback()
{
    if (getWidth() <= 0 || image.isNull())
        return;

    spawnCounter += 1.0f;
    // The counter moves in whole ticks, so passing 2.5 means a particle on every third tick. At
    // the cap it keeps counting, and the next tick that finds room spawns at once.
    if (spawnCounter > kSpawnEveryTicks && particles.size() < kMaxParticles)
    {
        spawn();
        spawnCounter = 0.0f;
    }
    for (auto& p : particles)
    {
        p.y += p.vy;
        p.radius += kGrowPerTick;
        p.alpha -= kFadePerTick;
    }
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const SmokeParticle& p) { return p.alpha <= 0.0f || p.y < kTopLimit; }),
                    particles.end());
    repaint();
}

void InstrImageDisplay::paint(juce::Graphics& g)
{
    if (image.isNull())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Rectangle<float> core((1.0f - kGlowEllipse) * 0.5f * w, (1.0f - kGlowEllipse) * 0.5f * h,
                                      kGlowEllipse * w, kGlowEllipse * h);
    for (int ring = 0; ring < kGlowRings; ++ring)
    {
        // Ring 0 reaches 25 pixels out at alpha 0.008, ring 4 only 5 pixels at 0.04; the ellipses
        // overlap, so the glow builds up towards the middle.
        const float grow = kGlowStepPx * (float) (kGlowRings - ring);
        g.setColour(juce::Colours::white.withAlpha(kGlowAlphaStep * (float) (ring + 1)));
        g.fillEllipse(core.expanded(grow));
    }
    for (const auto& p : particles)
    {
        juce::ColourGradient smoke(juce::Colours::white.withAlpha(p.alpha), p.x, p.y,
                                   juce::Colours::white.withAlpha(0.0f), p.x + p.radius, p.y, true);
        g.setGradientFill(smoke);
        g.fillEllipse(p.x - p.radius, p.y - p.radius, 2.0f * p.radius, 2.0f * p.radius);
    }
    // Images take the opacity of the current fill: the picture itself is drawn whole.
    g.setOpacity(1.0f);
    g.drawImageWithin(image, 0, 0, getWidth(), getHeight(), juce::RectanglePlacement::centred);
}

juce::Image InstrImageDisplay::compiledInPicture(const juce::String& resourceName)
{
    int size = 0;
    const char* data = VeskPictures::getNamedResource(resourceName.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    // The cache goes by the address of the data, which stays the same for compiled-in data, so
    // later calls can reuse the decoded image.
    return juce::ImageCache::getFromMemory(data, size);
}
