/*
 * Tests the instrument editor's sliders, curve display and frequency label by handing made-up
 * mouse events straight to their handlers. A drag is measured from the preceding mouseDown, so
 * each gesture starts with one, and the values that come out are collected through the control's
 * change hook. Expected numbers follow from the control's size, which fixes how many pixels cover
 * its range. Formatting and parsing are checked through plain function calls, and a last test
 * paints the controls together.
 */
#include "ui/widgets/EditorDisplays.h"
#include "ui/widgets/EditorSliders.h"
#include "ui/widgets/InstrEditStyle.h"
#include "ui/widgets/WidgetLook.h"

#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <vector>

using Corvi::test::leftButton;
using Corvi::test::mouseAt;
using Corvi::test::rightButton;

namespace
{
// Returns the slider as a temporary on purpose of the language rules: JUCE components can be
// neither copied nor moved, so a named local could not be returned, while a temporary is built in
// place in the caller.
GoldSlider vertical(float height)
{
    return GoldSlider("GAIN", {}, {0, 0, 60, static_cast<int>(height)}, 50.0f);
}
} // namespace

TEST(GoldSlider, FormatsItsValueByStepSuffixAndFormatter)
{
    struct Case
    {
        const char* suffix;
        float step, value;
        const char* text;
    };
    // Whole steps drop the decimals only when there is no suffix: 49.5 becomes "50", but 50 with a
    // percent sign stays "50.00%". Seconds below one switch to milliseconds, 0.25 to "250ms", and
    // ms and BPM cut the fraction off, 12.9 to "12ms".
    const Case cases[] = {
        {"", 1, 49.5f, "50"},   {"%", 1, 50, "50.00%"},        {"", 0, 0.5f, "0.50"},  {"s", 0, 0.25f, "250ms"},
        {"s", 0, 1.5f, "1.5s"}, {"ms", 0, 12.9f, "12ms"},      {"Hz", 0, 2, "2.00Hz"}, {"dB", 0, -3.25f, "-3.2dB"},
        {"st", 0, 7, "7.0st"},  {"BPM", 0, 120.7f, "120 BPM"},
    };
    for (const auto& c : cases)
    {
        GoldSlider s("X", c.suffix, {}, c.value);
        s.step = c.step;
        EXPECT_EQ(s.formatVal(), c.text) << c.suffix << " " << c.value;
    }

    // The formatter replaces the suffix rule, 10 * 2 giving "20 x" with no percent sign.
    GoldSlider formatted("X", "%", {}, 10);
    formatted.valueToText = [](float v) { return juce::String(v * 2, 0) + " x"; };
    EXPECT_EQ(formatted.formatVal(), "20 x");
    formatted.step = 1;
    formatted.suffix = {};
    EXPECT_EQ(formatted.formatVal(), "10") << "whole steps win over the formatter";
}

TEST(GoldSlider, DragsOverItsTrackAndReportsEveryDragEvent)
{
    auto s = vertical(188); // 100 px of travel
    std::vector<float> calls;
    s.onValueChange = [&](float v) { calls.push_back(v); };

    s.mouseDown(mouseAt(s, 30, 100, leftButton()));
    s.mouseDrag(mouseAt(s, 30, 90, leftButton()));
    s.mouseDrag(mouseAt(s, 30, 90, leftButton()));
    s.mouseDrag(mouseAt(s, 30, -500, leftButton()));
    // Ten pixels up on a 100 pixel track adds 10 to the starting 50. The repeated event is
    // reported again although the value is still 60, and the far drag stops at the maximum.
    EXPECT_EQ(calls, (std::vector<float>{60, 60, 100}));

    // From 100, 40 pixels down gives 60, and the nearest multiple of 7 is 63. The grid counts from
    // the minimum, not from the value at the start of the drag.
    s.step = 7;
    s.mouseDown(mouseAt(s, 30, 100, leftButton()));
    s.mouseDrag(mouseAt(s, 30, 140, leftButton()));
    EXPECT_FLOAT_EQ(s.value, 63.0f) << "on the grid of minValue plus whole steps";

    s.mouseDrag(mouseAt(s, 30, 0, rightButton()));
    EXPECT_FLOAT_EQ(s.value, 63.0f) << "a right-button drag does nothing";

    // A width of 144 gives 100 pixels of travel, so 25 to the right adds 25. The pointer also
    // moves 30 pixels up, which has no effect here.
    GoldSlider horizontal("PAN", {}, {0, 0, 144, 80}, 0);
    horizontal.horizontal = true;
    horizontal.mouseDown(mouseAt(horizontal, 50, 40, leftButton()));
    horizontal.mouseDrag(mouseAt(horizontal, 75, 10, leftButton()));
    EXPECT_FLOAT_EQ(horizontal.value, 25.0f) << "rightwards increases";
}

TEST(GoldSlider, AShortVerticalSliderIgnoresDrags)
{
    // A height of 188 gave 100 pixels of travel, so 88 leaves none, and there is no distance to
    // turn into a value.
    auto s = vertical(88);
    bool called = false;
    s.onValueChange = [&](float) { called = true; };
    s.mouseDown(mouseAt(s, 30, 60, leftButton()));
    s.mouseDrag(mouseAt(s, 30, 0, leftButton()));
    EXPECT_FALSE(called);
    EXPECT_EQ(s.value, 50.0f);
}

TEST(GoldSlider, RightDoubleClickResetsAndOtherDoubleClicksCallTheOwner)
{
    auto s = vertical(200);
    // The default lies above the maximum of 100, so the reset has to clamp it: the hook receives
    // 100, not 140.
    s.defaultValue = 140;
    std::vector<float> calls;
    int doubleClicks = 0;
    s.onValueChange = [&](float v) { calls.push_back(v); };
    s.onDoubleClick = [&] { ++doubleClicks; };

    s.mouseDoubleClick(mouseAt(s, 30, 60, leftButton(), 2));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(s.value, 50.0f);

    s.mouseDoubleClick(mouseAt(s, 30, 60, rightButton(), 2));
    EXPECT_EQ(calls, (std::vector<float>{100}));
    EXPECT_EQ(doubleClicks, 1);
}

TEST(GoldSlider, QuietSetsSnapAndCallNoHook)
{
    auto s = vertical(200);
    s.step = 1;
    bool called = false;
    s.onValueChange = [&](float) { called = true; };
    // The result tells whether the value changed after snapping: 51.25 snaps to 51, and 50.9 then
    // snaps to the same 51 and returns false.
    EXPECT_TRUE(s.setValueQuietly(51.25f));
    EXPECT_EQ(s.value, 51.0f);
    EXPECT_FALSE(s.setValueQuietly(50.9f));
    EXPECT_TRUE(s.setValueQuietly(250.0f));
    EXPECT_EQ(s.value, 100.0f);
    EXPECT_TRUE(s.setValueQuietly(std::nanf("")));
    EXPECT_EQ(s.value, 50.0f) << "not a number shows the default";
    EXPECT_FALSE(called);
}

TEST(GoldSlider, CaptionsShrinkToTheirWidthWithoutBeingSquashed)
{
    const juce::Rectangle<int> narrow(0, 0, 35, 24);
    // The last argument forbids squashing, so the font has to shrink until the text really fits 35
    // pixels. With it left out, the measured width may exceed the box.
    const auto kept = Corvi::look::fittedFont("SHAPE", narrow, 16.0f, true, 1, false);
    EXPECT_LE(kept.getStringWidthFloat("SHAPE"), 35.0f);
    EXPECT_GE(kept.getHeight(), 9.0f);
    const auto squashed = Corvi::look::fittedFont("SHAPE", narrow, 16.0f, true, 1);
    EXPECT_GT(squashed.getStringWidthFloat("SHAPE"), 35.0f) << "the main window's captions may squash to 70 %";
}

TEST(BandFilterSlider, NamesFrequenciesOnItsThousandfoldScale)
{
    // The frequency is 20 * 1000^n: 0.5 gives 632 and 0.75 gives 3557, shown as 3.6khz. Positions
    // outside 0 to 1 are clamped to the ends.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "20hz"},  {0.5f, "632hz"}, {1.0f, "20khz"},   {-1.0f, "20hz"},
        {2.0f, "20khz"}, {0.4f, "317hz"}, {0.75f, "3.6khz"}, {0.9f, "10khz"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(BandFilterSlider::freqText(n), text) << n;
}

TEST(BandFilterSlider, PicksAHandleAndNeverLetsThemCross)
{
    BandFilterSlider band("FILTER");
    band.setBounds(0, 0, 60, 254); // travel 200 px
    std::vector<std::pair<float, float>> calls;
    band.onRangeChange = [&](float lo, float hi) { calls.emplace_back(lo, hi); };

    // With both handles on one spot, the place of the press decides which is taken: on the pair
    // the low one, just above it the high one. Over 200 pixels, a 40 pixel drag is worth 0.2.
    band.low = band.high = 0.5f;
    const float at = band.handleY(0.5f);
    band.mouseDown(mouseAt(band, 30, at, leftButton()));
    band.mouseDrag(mouseAt(band, 30, at - 40, leftButton()));
    EXPECT_FLOAT_EQ(band.low, 0.5f) << "the low handle, taken on the pair, stops at the high one";
    band.mouseDrag(mouseAt(band, 30, at + 40, leftButton()));
    EXPECT_FLOAT_EQ(band.low, 0.3f);
    band.mouseUp(mouseAt(band, 30, at + 40, {}));

    band.low = band.high = 0.5f;
    band.mouseDown(mouseAt(band, 30, at - 1, leftButton()));
    band.mouseDrag(mouseAt(band, 30, at + 60, leftButton()));
    EXPECT_FLOAT_EQ(band.high, 0.5f) << "the high handle, taken above the pair, stops at the low one";
    // The press was 1 pixel above the pair, so this is 20 pixels of movement, or 0.1, and the
    // handle does not jump to the pointer.
    band.mouseDrag(mouseAt(band, 30, at - 21, leftButton()));
    EXPECT_FLOAT_EQ(band.high, 0.6f);
    band.mouseUp(mouseAt(band, 30, at, {}));

    band.mouseDoubleClick(mouseAt(band, 30, at, leftButton(), 2));
    EXPECT_FLOAT_EQ(band.high, 0.6f);
    band.mouseDoubleClick(mouseAt(band, 30, at, rightButton(), 2));
    EXPECT_EQ(calls.back(), std::make_pair(0.0f, 1.0f));
    // Four drags and the right double click. Drags held back by the other handle still report;
    // presses, releases and the left double click do not.
    EXPECT_EQ(calls.size(), 5u);
}

TEST(VelCurveDisplay, CaptionsTheCurveWithTheEnergyOffset)
{
    struct Case
    {
        float curve, energy;
        const char* text;
    };
    // The number is curve plus energy in percent, 0.35 + 0.2 giving 55, and it stops at 100 for
    // 0.9 + 0.5. A sum of -0.01 still reads LINEAR, and an energy that rounds to 0 is not
    // mentioned.
    const Case cases[] = {
        {0.35f, 0.2f, "HARD 55 (ENERGY +20)"},
        {-0.01f, 0.0f, "LINEAR"},
        {-0.5f, 0.0f, "SOFT 50"},
        {0.9f, 0.5f, "HARD 100 (ENERGY +50)"},
        {0.0f, -0.2f, "SOFT 20 (ENERGY -20)"},
        {0.3f, 0.004f, "HARD 30"},
    };
    for (const auto& c : cases)
    {
        VelCurveDisplay d;
        d.curve = c.curve;
        d.energy = c.energy;
        EXPECT_EQ(d.label(), c.text) << c.curve << " " << c.energy;
    }
    // A curve this close to zero is treated as a straight line, and one beyond 1 bends no further
    // than 1 does.
    EXPECT_FLOAT_EQ(VelCurveDisplay::response(0.5f, 0.0005f), 0.5f);
    EXPECT_GT(VelCurveDisplay::response(0.5f, 1.0f), 0.5f) << "positive bends upwards";
    EXPECT_FLOAT_EQ(VelCurveDisplay::response(0.5f, 3.0f), VelCurveDisplay::response(0.5f, 1.0f));
}

TEST(VelCurveDisplay, DragsTheCurveAndResetsItOnDoubleClick)
{
    VelCurveDisplay d;
    d.setBounds(0, 0, 120, 100);
    // A nonzero energy shows that dragging changes the curve alone; the value must be the same
    // afterwards.
    d.energy = 0.5f;
    std::vector<float> calls;
    d.onCurveChange = [&](float c) { calls.push_back(c); };

    d.mouseDoubleClick(mouseAt(d, 10, 10, leftButton(), 2));
    EXPECT_TRUE(calls.empty()) << "already linear";
    d.mouseDown(mouseAt(d, 10, 50, rightButton()));
    d.mouseDrag(mouseAt(d, 10, 25, rightButton()));
    d.mouseDrag(mouseAt(d, 10, 25, rightButton()));
    d.mouseDrag(mouseAt(d, 10, -500, rightButton()));
    EXPECT_FLOAT_EQ(d.energy, 0.5f);
    d.mouseDoubleClick(mouseAt(d, 10, 10, leftButton(), 2));
    // 25 of 100 pixels give 0.25. The repeated event at the same height is not reported, unlike
    // with GoldSlider, and the reset sends 0.
    EXPECT_EQ(calls, (std::vector<float>{0.25f, 1.0f, 0.0f}));
}

TEST(FreqLabel, FormatsAndParsesFrequencies)
{
    // From 1000 up the text has one decimal and a k; below that the fraction is cut off. Text
    // without a number parses as 0.
    EXPECT_EQ(FreqLabel::formatHz(1500), "1.5k");
    EXPECT_EQ(FreqLabel::formatHz(440.9f), "440Hz");
    EXPECT_EQ(FreqLabel::formatHz(1000), "1.0k");
    EXPECT_FLOAT_EQ(FreqLabel::parseHz(" 2.5K "), 2500);
    EXPECT_FLOAT_EQ(FreqLabel::parseHz("440 Hz"), 440);
    EXPECT_FLOAT_EQ(FreqLabel::parseHz("abc"), 0);
}

struct EditedLabel : FreqLabel
{
    using FreqLabel::FreqLabel;
    // Sets the text silently and then calls the handler JUCE runs after an edit, so no text editor
    // has to be opened.
    void type(const juce::String& text)
    {
        setText(text, juce::dontSendNotification);
        textWasEdited();
    }
};

TEST(FreqLabel, TakesTypedFrequenciesInRangeAndReportsEitherWay)
{
    EditedLabel label(1000);
    std::vector<float> calls;
    label.onFrequencyChange = [&](float hz) { calls.push_back(hz); };
    // 15 is below the lowest frequency, so the old value and its text come back, yet the hook is
    // still called, with the unchanged 1000.
    label.type("15");
    EXPECT_EQ(label.hz, 1000.0f);
    EXPECT_EQ(label.getText(), "1.0k");
    label.type("12k");
    EXPECT_EQ(label.hz, 12000.0f);
    EXPECT_EQ(label.getText(), "12.0k");
    EXPECT_EQ(calls, (std::vector<float>{1000, 12000}));
}

TEST(FreqLabel, DragsThreeDecadesPerEightyPixels)
{
    FreqLabel label(20);
    label.setBounds(0, 0, 60, 20);
    label.mouseDown(mouseAt(label, 10, 100, leftButton()));
    // A decade takes 80 / 3 pixels, about 26.7, so this drag multiplies 20 by ten. The scale ends
    // at 20 and 20000, which also bounds quiet sets.
    label.mouseDrag(mouseAt(label, 10, 100 - 80.0f / 3, leftButton()));
    EXPECT_NEAR(label.hz, 200.0f, 0.05f);
    label.mouseDrag(mouseAt(label, 10, -1000, leftButton()));
    EXPECT_NEAR(label.hz, 20000.0f, 0.5f);
    EXPECT_EQ(label.getText(), "20.0k");
    label.setHzQuietly(5);
    EXPECT_EQ(label.getText(), "20Hz");
}

TEST(EditorGallery, PaintsTheEditorControls)
{
    juce::Component panel;
    panel.setSize(560, 300);
    // Added to the panel before the controls, so it is painted behind them.
    struct Framed : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            InstrEditStyle::paintComponentFrame(g, getLocalBounds(),
                                                "SENDS TO GLOBAL EFFECTS  (chorus / reverb / delay)");
        }
    } frame;
    frame.setBounds(0, 0, 560, 300);
    panel.addAndMakeVisible(frame);

    GoldSlider gain("GAIN", {}, {14, 40, 58, 240}, 100), window("WINDOW", {}, {76, 40, 40, 240}, 24),
        pan("AMOUNT", "%", {120, 40, 40, 240}, 50), attack("ATK", "ms", {164, 40, 40, 240}, 10);
    gain.maxValue = 200;
    gain.step = 1;
    GoldSlider wide("CEILING", "dB", {210, 40, 200, 80}, -0.3f);
    wide.minValue = -12;
    wide.maxValue = 0;
    wide.horizontal = true;
    BandFilterSlider band("FILTER");
    band.setBounds(420, 40, 60, 240);
    band.low = 0.2f;
    band.high = 0.8f;
    VelCurveDisplay curve;
    curve.setBounds(210, 130, 200, 150);
    curve.curve = 0.35f;
    curve.energy = 0.2f;
    FreqLabel freq(1500);
    freq.setBounds(490, 40, 54, 20);
    for (auto* c : std::initializer_list<juce::Component*>{&gain, &window, &pan, &attack, &wide, &band, &curve, &freq})
        panel.addAndMakeVisible(c);

    const auto picture = Corvi::test::snapshot(panel);
    Corvi::test::savePng(picture, "editor_widgets");
    // The point lies inside the curve display, 70 across and 20 down from its corner.
    EXPECT_EQ(picture.getPixelAt(280, 150), juce::Colour(0xff101010)) << "the curve field is dark";
}
