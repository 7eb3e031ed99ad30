/*
 * Checks the piano strip's key layout, playing by mouse, and lighting. Mouse and timer handlers
 * are called directly, and note callbacks write into a list of strings, so both the order and the
 * number of events are checked. Playing and lighting are separate paths: the mouse sends notes
 * out, while the lights follow the notes that getSoundingNotes reports at each tick.
 */
#include "ui/widgets/PianoStrip.h"

#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Corvi::test::leftButton;
using Corvi::test::mouseAt;

namespace
{
struct Strip : ::testing::Test
{
    // Declared before the strip, which reports its held note when it goes.
    std::vector<std::string> events;
    PianoStrip strip;

    void SetUp() override
    {
        strip.setBounds(0, 0, 430, 60); // white keys 10 px wide
        strip.onNoteOn = [this](int note, int velocity)
        { events.push_back("on " + std::to_string(note) + " " + std::to_string(velocity)); };
        strip.onNoteOff = [this](int note) { events.push_back("off " + std::to_string(note)); };
    }
};
} // namespace

TEST_F(Strip, LaysOutFortyThreeWhiteAndThirtyBlackKeys)
{
    // Notes 24 to 96 span six octaves and a final C: 6 * 7 + 1 = 43 white keys and 6 * 5 = 30
    // black ones.
    ASSERT_EQ(strip.whiteKeys().size(), 43u);
    ASSERT_EQ(strip.blackKeys().size(), 30u);
    EXPECT_EQ(strip.whiteKeys().front().note, 24);
    EXPECT_EQ(strip.whiteKeys().back().note, 96);
    EXPECT_FLOAT_EQ(strip.whiteKeys()[2].x, 20.0f);
    const auto& cSharp = strip.blackKeys().front();
    EXPECT_EQ(cSharp.note, 25);
    // A black key is 0.62 of a white key wide and centred on the line between two of them: half of
    // 6.2 is taken off 10.
    EXPECT_FLOAT_EQ(cSharp.x, 10.0f - 3.1f);
    EXPECT_FLOAT_EQ(cSharp.width, 6.2f);
    EXPECT_FLOAT_EQ(cSharp.height, 60 * 0.62f);

    strip.setSize(1, 60);
    EXPECT_TRUE(strip.whiteKeys().empty());
}

TEST_F(Strip, PlaysAGlissandoOfSingleNotes)
{
    strip.mouseDown(mouseAt(strip, 5, 55, leftButton()));  // C1, white
    strip.mouseDrag(mouseAt(strip, 6, 50, leftButton()));  // still C1
    // Black keys are tested before white ones: C#1 spans x 6.9 to 13.1 and reaches down to y 37.2,
    // so this point hits it, while the points at y 50 and 55 miss it.
    strip.mouseDrag(mouseAt(strip, 9, 10, leftButton()));  // the black C#1 over it
    strip.mouseDrag(mouseAt(strip, 15, 55, leftButton())); // D1
    // Leaving and letting go both end the note, yet the list holds a single "off 26".
    strip.mouseExit(mouseAt(strip, 500, 55, leftButton()));
    strip.mouseUp(mouseAt(strip, 500, 55, {}));
    EXPECT_EQ(events, (std::vector<std::string>{"on 24 100", "off 24", "on 25 100", "off 25", "on 26 100", "off 26"}));
}

TEST_F(Strip, ReleasesItsNoteWhenDestroyed)
{
    {
        PianoStrip dying;
        dying.setBounds(0, 0, 430, 60);
        dying.onNoteOff = [this](int note) { events.push_back("off " + std::to_string(note)); };
        dying.mouseDown(mouseAt(dying, 5, 55, leftButton()));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"off 24"}));
}

TEST_F(Strip, LightsWhatTheChannelSoundsAndFadesAfterTwoTicks)
{
    PianoStrip::NoteSet sounding{};
    strip.getSoundingNotes = [&](PianoStrip::NoteSet& out) { out = sounding; };
    PianoStrip::add(sounding, 60);
    // The set covers notes beyond the strip's top key, 96.
    PianoStrip::add(sounding, 127);
    EXPECT_TRUE(PianoStrip::contains(sounding, 127));
    EXPECT_FALSE(PianoStrip::contains(sounding, 61));

    strip.timerCallback();
    EXPECT_TRUE(strip.isLit(60));
    sounding = {};
    strip.timerCallback();
    EXPECT_TRUE(strip.isLit(60)) << "lit through the first tick after the note stops";
    strip.timerCallback();
    EXPECT_FALSE(strip.isLit(60));

    strip.mouseDown(mouseAt(strip, 5, 55, leftButton()));
    strip.timerCallback();
    EXPECT_FALSE(strip.isLit(24)) << "pressing alone lights nothing";
    Corvi::test::savePng(Corvi::test::snapshot(strip), "piano_strip");
}
