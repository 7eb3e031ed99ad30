/*
 * Drives the value controls with made-up mouse events and checks the resulting value together with
 * the calls to the change hook. A knob's drag counts from the value at the press, is rounded to
 * whole steps and clamped to the range. The hook is expected only when the value or selection
 * really changes, so the recorded calls show both the order of changes and the absence of repeats.
 * Assigning value directly does not call it.
 */
#include "ui/widgets/ValueControls.h"

#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <vector>

using Corvi::test::dragVertically;
using Corvi::test::leftButton;
using Corvi::test::mouseAt;

namespace
{
struct Tempo : ::testing::Test
{
    // Range 30 to 300, default 120, step 1. gtest builds a new fixture for each test, so the value
    // and the calls start afresh.
    RectangleKnob knob{"TEMPO", 30, 300, 120, 1};
    std::vector<double> calls;

    void SetUp() override
    {
        knob.setBounds(0, 0, 80, 60);
        knob.onValueChange = [this](double v) { calls.push_back(v); };
    }
};
} // namespace

TEST(RectangleKnob, ShowsItsValueByStepAndDecimals)
{
    EXPECT_EQ(RectangleKnob::formatValue(120, 1, -1), "120");
    // Decimals of -1 leave the choice to the step: a step of 1 drops the fraction without
    // rounding, 0.5 shows one digit. An explicit 2 wins over the step.
    EXPECT_EQ(RectangleKnob::formatValue(120.9, 1, -1), "120");
    EXPECT_EQ(RectangleKnob::formatValue(120.5, 0.5, -1), "120.5");
    EXPECT_EQ(RectangleKnob::formatValue(120.5, 0.5, 2), "120.50");
    EXPECT_EQ(RectangleKnob::formatValue(-3, 1, 0), "-3");
}

TEST_F(Tempo, DragsOneStepPerFourPixelsAndFourTimesSlowerWithShift)
{
    dragVertically(knob, 40, 30, 26);
    EXPECT_EQ(knob.value, 121);

    const auto shift = leftButton(juce::ModifierKeys::shiftModifier);
    // With Shift a step takes 16 px: 7 / 16 = 0.44 rounds to 0, while the next drag of 16 px gives
    // 1.
    dragVertically(knob, 40, 30, 23, shift);
    EXPECT_EQ(knob.value, 121) << "7 px with Shift round to no step";
    dragVertically(knob, 40, 30, 14, shift);
    EXPECT_EQ(knob.value, 122);
    EXPECT_EQ(calls, (std::vector<double>{121, 122}));
}

TEST_F(Tempo, StopsAtTheMaximumAndCallsTheHookOnceOnReachingIt)
{
    knob.value = 298;
    knob.mouseDown(mouseAt(knob, 40, 30, leftButton()));
    // Measured from the press at 30, 4 px give 299 and 8 px give 300; the later moves ask for
    // more, stay at 300 and make no call.
    for (int y : {26, 22, 18, 10, -100, -400})
        knob.mouseDrag(mouseAt(knob, 40, static_cast<float>(y), leftButton()));
    EXPECT_EQ(knob.value, 300);
    EXPECT_EQ(calls, (std::vector<double>{299, 300}));
}

TEST_F(Tempo, DoubleClickRestoresTheDefaultAndADisabledKnobIgnoresDrags)
{
    // 20 px up is 5 steps, so the double click has 125 to bring back.
    dragVertically(knob, 40, 30, 10);
    knob.mouseDoubleClick(mouseAt(knob, 40, 30, leftButton(), 2));
    EXPECT_EQ(knob.value, 120);
    EXPECT_EQ(calls.back(), 120);

    const auto before = calls.size();
    knob.mouseDoubleClick(mouseAt(knob, 40, 30, leftButton(), 2));
    EXPECT_EQ(calls.size(), before) << "already at the default";

    knob.setEnabled(false);
    dragVertically(knob, 40, 30, 10);
    EXPECT_EQ(knob.value, 120);
}

TEST(RectangleKnob, StepperModeStepsOnItsOuterThirdsOnly)
{
    RectangleKnob transpose({}, -11, 11, 0, 1);
    transpose.stepperMode = true;
    transpose.setBounds(0, 0, 40, 90);
    std::vector<double> calls;
    transpose.onValueChange = [&](double v) { calls.push_back(v); };

    transpose.mouseDown(mouseAt(transpose, 20, 45, leftButton()));
    transpose.mouseDrag(mouseAt(transpose, 20, 0, leftButton()));
    transpose.mouseDoubleClick(mouseAt(transpose, 20, 10, leftButton(), 2));
    EXPECT_TRUE(calls.empty());

    // The thirds are 30 px high: 29 is the last row of the upper one and steps up, 60 the first of
    // the lower one and steps down.
    transpose.mouseDown(mouseAt(transpose, 20, 29, leftButton()));
    transpose.mouseDown(mouseAt(transpose, 20, 60, leftButton()));
    transpose.mouseDown(mouseAt(transpose, 20, 60, leftButton()));
    EXPECT_EQ(calls, (std::vector<double>{1, 0, -1}));

    transpose.value = 11;
    transpose.mouseDown(mouseAt(transpose, 20, 5, leftButton()));
    EXPECT_EQ(transpose.value, 11);
    EXPECT_EQ(calls.size(), 3u) << "a step past the maximum changes nothing";
}

TEST(EnergySlider, MovesATenthOfAUnitPerPixelAndResetsToTheCentre)
{
    EnergySlider energy;
    energy.setBounds(0, 0, 30, 30); // too short to draw, still reacts
    std::vector<double> calls;
    energy.onValueChange = [&](double v) { calls.push_back(v); };

    energy.mouseDoubleClick(mouseAt(energy, 10, 10, leftButton(), 2));
    EXPECT_TRUE(calls.empty()) << "already at 100";

    dragVertically(energy, 10, 20, 14);
    EXPECT_EQ(energy.value, 110);
    dragVertically(energy, 10, 0, 1000);
    EXPECT_EQ(energy.value, 0);
    energy.mouseDoubleClick(mouseAt(energy, 10, 10, leftButton(), 2));
    EXPECT_EQ(calls, (std::vector<double>{110, 0, 100}));

    const auto picture = energy.createComponentSnapshot(energy.getLocalBounds());
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ASSERT_TRUE(picture.getPixelAt(x, y).isTransparent()) << "drawn at " << x << "," << y;
}

TEST(SplitKnob, MovesOneNotePerThreePixelsAndResetsToSixty)
{
    SplitKnob split;
    split.setBounds(0, 0, 60, 24);
    dragVertically(split, 30, 12, 3);
    EXPECT_EQ(split.value, 63);
    // Shift makes a note take 8 px here, not four times 3: 16 px down is 2 notes, from 63 to 61.
    dragVertically(split, 30, 12, 12 + 8 * 2, leftButton(juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(split.value, 61);
    dragVertically(split, 30, 12, 1000);
    EXPECT_EQ(split.value, 36);
    split.mouseDoubleClick(mouseAt(split, 30, 12, leftButton(), 2));
    EXPECT_EQ(split.value, 60);
}

TEST(SelectorGroup, SelectsTheRowUnderThePress)
{
    SelectorGroup speed({"x1", "x2", "x1/2"}, 7);
    EXPECT_EQ(speed.selectedIndex, 2) << "the initial index is clamped";
    speed.setBounds(0, 0, 60, 90);
    std::vector<int> calls;
    speed.onSelectionChanged = [&](int i) { calls.push_back(i); };

    // Rows are 30 px high, so 0, 89 and 45 fall in rows 0, 2 and 1; the second press on row 0
    // makes no call.
    speed.mouseDown(mouseAt(speed, 30, 0, leftButton()));
    speed.mouseDown(mouseAt(speed, 30, 0, leftButton()));
    speed.mouseDown(mouseAt(speed, 30, 89, leftButton()));
    speed.mouseDown(mouseAt(speed, 30, 45, leftButton()));
    EXPECT_EQ(calls, (std::vector<int>{0, 2, 1}));
}

TEST(SelectorGroup, WithoutOptionsIgnoresPressesAndDrawsNothing)
{
    SelectorGroup empty({}, 0);
    empty.setBounds(0, 0, 40, 40);
    bool called = false;
    empty.onSelectionChanged = [&](int) { called = true; };
    empty.mouseDown(mouseAt(empty, 10, 10, leftButton()));
    EXPECT_FALSE(called);
    // The index stays 0 with no option behind it, so an index of 0 does not prove that one exists.
    EXPECT_EQ(empty.selectedIndex, 0);
    const auto picture = empty.createComponentSnapshot(empty.getLocalBounds());
    EXPECT_TRUE(picture.getPixelAt(20, 20).isTransparent());
}
