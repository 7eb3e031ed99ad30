/*
 * Checks the curves that turn a slider position from 0 to 100 into a stored value and back, then
 * the sweetener's sliders and meters. read and load have separate tables, so each is held to known
 * numbers and not only to the other. The meters keep their shown levels from one update to the
 * next, so the order of updates matters, and paint draws what the last one left.
 */
#include "ui/widgets/SliderSpec.h"
#include "ui/widgets/SweetenerControls.h"

#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

using Corvi::Taper;

TEST(Taper, ReadsPositionsIntoRecordValues)
{
    struct Case
    {
        Taper taper;
        float position, value;
    };
    // peakRatio is linear in 1 / value: position 50 gives 1 / (1 - 0.95 * 0.5) = 1.9048. squared
    // uses the square of the fraction: 200 + 0.49 * 0.49 * 19800 = 4953.98. Positions outside 0 to
    // 100 are clamped, so 140 reads as 100 and -5 as 0.
    const Case cases[] = {
        {Taper::kitEqGain(), 0, -60},
        {Taper::kitEqGain(), 25, -30},
        {Taper::kitEqGain(), 50, 0},
        {Taper::kitEqGain(), 75, 10},
        {Taper::kitEqGain(), 100, 20},
        {Taper::kitEqGain(), 140, 20},
        {Taper::sendCurve(), 50, 0.1f},
        {Taper::sendCurve(), 0, 0},
        {Taper::peakRatio(), 0, 1},
        {Taper::peakRatio(), 50, 1.9048f},
        {Taper::peakRatio(), 100, 20},
        {Taper::linear(0.1f, 200), 5, 10.095f},
        {Taper::linear(1500, 8000), 38, 3970},
        {Taper::linear(-12, 12), -5, -12},
        {Taper::squared(200, 20000), 49, 4953.98f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.taper.read(c.position), c.value, 2e-3f * std::max(1.0f, std::abs(c.value))) << c.position;
}

TEST(Taper, LoadsRecordValuesOntoPositions)
{
    struct Case
    {
        Taper taper;
        float value, position;
    };
    // Values out of range land on the nearer end: -70 on 0, 3 on 100. sendCurve fits (81^p - 1) /
    // 80 with p = position / 100, so 0.5 loads at 100 * ln 41 / ln 81 = 84.506.
    const Case cases[] = {
        {Taper::kitEqGain(), -70, 0},
        {Taper::kitEqGain(), 25, 100},
        {Taper::kitEqGain(), -30, 25},
        {Taper::sendCurve(), 0.1f, 50},
        {Taper::sendCurve(), 0.5f, 84.506f},
        {Taper::sendCurve(), 3, 100},
        {Taper::peakRatio(), 0.5f, 0},
        {Taper::peakRatio(), 4, 78.947f},
        {Taper::peakRatio(), 50, 100},
        {Taper::squared(200, 20000), 5000, 49.24f},
        {Taper::squared(200, 20000), 150, 0},
        {Taper::squared(20, 2000), 20, 0},
        {Taper::linear(80, 1500), 400, 22.535f},
        {Taper::linear(-12, 12), 0.3f, 51.25f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.taper.load(c.value), c.position, 0.01f) << c.value;
}

TEST(SweetenerSliders, RoundTripTheDefaultsWithoutLoss)
{
    const Corvi::SweetenerParams defaults;
    Corvi::SweetenerParams read;
    // -1 marks a field as unwritten: a spec that stored nothing, or stored into another field,
    // leaves it there and misses its default.
    read.swMix = read.swSoftenDepth = read.swSoftenMs = read.swPeakCeilDb = read.swPeakRatio = -1;
    read.swTameDepthDb = read.swTameFreqHz = read.swRoundDrive = read.swRoundMix = -1;
    for (const auto& spec : Corvi::kSweetenerSliders)
    {
        EXPECT_EQ(spec.step, 0.0f) << spec.caption;
        spec.store(read, spec.positionOf(defaults));
        EXPECT_NEAR(read.*spec.field, defaults.*spec.field, 1e-4f * std::max(1.0f, defaults.*spec.field))
            << spec.caption;
    }
    EXPECT_NEAR(Corvi::kSweetenerSliders[Corvi::swDepthSlider].positionOf(defaults), 67.5f, 1e-4f);
    EXPECT_NEAR(Corvi::kSweetenerSliders[Corvi::swRatioSlider].positionOf(defaults), 78.947f, 1e-3f);

    const auto& window = Corvi::kSweetenerSliders[Corvi::swWindowSlider];
    EXPECT_NEAR(window.taper.read(window.defaultPosition), 36.76f, 1e-3f);
    const auto& ceiling = Corvi::kSweetenerSliders[Corvi::swCeilingSlider];
    EXPECT_NEAR(ceiling.taper.read(ceiling.defaultPosition), 12.03f, 1e-3f);
}

TEST(SweetenerMeters, RiseAtOnceAndFallAQuarterOfTheWay)
{
    Corvi::SweetenerMeters meters;
    EXPECT_TRUE(meters.update(15, 3, 0, 0));
    EXPECT_EQ(meters.shown(0), 12.0f) << "15 dB shows as a full bar";
    EXPECT_EQ(meters.shown(1), 3.0f);
    // Falling towards 0 takes off a quarter of what is shown at each update: 12 - 3 = 9, then 9 -
    // 2.25 = 6.75.
    EXPECT_TRUE(meters.update(0, 3, 0, 0));
    EXPECT_FLOAT_EQ(meters.shown(0), 9.0f);
    EXPECT_TRUE(meters.update(0, 3, 0, 0));
    EXPECT_FLOAT_EQ(meters.shown(0), 6.75f);
    EXPECT_FALSE(meters.update(6.75f, 3.01f, 0.01f, 0)) << "changes of 0.02 dB or less repaint nothing";
}

TEST(SweetenerMeters, PaintRedFromSixDecibelsAndNothingWhileOff)
{
    Corvi::SweetenerMeters meters;
    meters.update(6.0f, 5.9f, 12.0f, 0.04f);
    juce::Image image(juce::Image::ARGB, 300, 18, true);
    const juce::Rectangle<int> area(0, 0, 300, 18);
    {
        juce::Graphics g(image);
        meters.paint(g, area, true);
    }
    // cell = (300 - 18) / 4 = 70, names 34 wide, bars 36 wide from x + 34.
    const auto barStart = [](int stage) { return stage * 76 + 34 + 2; };
    // 6.0 and 5.9 sit on either side of the switch to red, which includes 6 itself.
    EXPECT_EQ(image.getPixelAt(barStart(0), 9), juce::Colour(0xffcc3322));
    EXPECT_EQ(image.getPixelAt(barStart(1), 9), juce::Colour(0xff57bedd));
    EXPECT_EQ(image.getPixelAt(barStart(2) + 32, 9), juce::Colour(0xffcc3322)) << "12 dB fills the field";
    EXPECT_EQ(image.getPixelAt(barStart(3), 9), juce::Colour(0xff0c0c0c)) << "0.04 dB shows nothing";

    juce::Image off(juce::Image::ARGB, 300, 18, true);
    {
        juce::Graphics g(off);
        meters.paint(g, area, false);
    }
    // Stage 0 still holds its 6 dB; painted as off, it shows the empty field's colour.
    EXPECT_EQ(off.getPixelAt(barStart(0), 9), juce::Colour(0xff0c0c0c));
    Corvi::test::savePng(image, "sweetener_meters");
}

TEST(ReductionBar, GrowsFromTheChosenEnd)
{
    juce::Image image(juce::Image::ARGB, 120, 10, true);
    {
        juce::Graphics g(image);
        Corvi::paintReductionBar(g, {0, 0, 120, 10}, 3.0f, true);
    }
    // A quarter of 120 px is 30, so from the right the fill starts near x = 90: 85 is just clear
    // of it and 115 is inside.
    EXPECT_TRUE(image.getPixelAt(5, 5).isTransparent());
    EXPECT_EQ(image.getPixelAt(115, 5), juce::Colour(0xff57bedd));
    EXPECT_TRUE(image.getPixelAt(85, 5).isTransparent()) << "a quarter of the width at 3 dB";
}
