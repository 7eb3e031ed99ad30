/*
 * Drives single faders and a whole mixer page through their own mouse handlers, timer callback and
 * setters, then compares positions, reported levels, bounds and drawn pixels with fixed values. A
 * fader position runs from 0 to 254 with 127 as level 1.0, so a level is its position divided by
 * 127. Button clicks arrive as messages, so the test that uses them pumps the queue before it
 * looks.
 */
#include "ui/editors/MixerTab.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <vector>

using Corvi::MixerFader;
using Corvi::MixerTab;
using Corvi::test::leftButton;
using Corvi::test::mouseAt;
using Corvi::test::rightButton;

namespace
{
struct Reports
{
    std::vector<float> levels;
    int doubleClicks = 0;
};

// Both lambdas keep a reference to r, so the record has to stay alive while the fader still gets
// events.
void listen(MixerFader& f, Reports& r, bool withDoubleClickHook)
{
    f.onChange = [&r](float level) { r.levels.push_back(level); };
    if (withDoubleClickHook)
        f.onDoubleClick = [&r] { ++r.doubleClicks; };
}

// A pixel colour as red, green and blue.
juce::Colour pixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).withAlpha(1.0f);
}
} // namespace

TEST(MixerFader, DoubleClickResetsUnlessTheOwnerTakesIt)
{
    struct Case
    {
        const char* what;
        bool ownerHook;
        juce::ModifierKeys buttons;
        int position;
        int hooked;
        std::vector<float> reported;
    };
    // Without a hook, or with the right button, a double click returns the fader from 40 to 127
    // and reports 1.0. A left double click with a hook calls the hook once, leaves 40 alone and
    // reports nothing.
    const Case cases[] = {
        {"solo or master, left", false, leftButton(), 127, 0, {1.0f}},
        {"style, left", true, leftButton(), 40, 1, {}},
        {"style, right", true, rightButton(), 127, 0, {1.0f}},
    };
    for (const auto& c : cases)
    {
        MixerFader f;
        f.setBounds(0, 0, 400, 30);
        Reports r;
        listen(f, r, c.ownerHook);
        // Setting the level from code must not call onChange: the first and third rows expect the
        // reset as the sole report.
        f.setLevel(40.0f / 127.0f);
        f.mouseDoubleClick(mouseAt(f, 200, 15, c.buttons, 2));
        EXPECT_EQ(f.getPosition(), c.position) << c.what;
        EXPECT_EQ(r.doubleClicks, c.hooked) << c.what;
        EXPECT_EQ(r.levels, c.reported) << c.what;
    }
}

TEST(MixerFader, UprightDragMovesByTravelAndReportsEveryEvent)
{
    MixerFader f;
    f.vertical = true;
    f.setBounds(0, 0, 102, 300);
    Reports r;
    listen(f, r, false);
    // The first expected position rests on this travel, so the test stops here if it differs: 25 /
    // 250 * 254 gives 25.4, and the fraction is lost on the way to 152.
    ASSERT_FLOAT_EQ(f.travel(), 250.0f);

    f.mouseDown(mouseAt(f, 50, 150, leftButton()));
    f.mouseDrag(mouseAt(f, 50, 125, leftButton())); // 25 px up: 25.4 positions
    EXPECT_EQ(f.getPosition(), 127 + 25);
    EXPECT_TRUE(f.isDragging());
    f.mouseDrag(mouseAt(f, 50, -400, leftButton()));
    EXPECT_EQ(f.getPosition(), 254);
    f.mouseDrag(mouseAt(f, 50, -500, leftButton()));
    EXPECT_EQ(f.getPosition(), 254);
    f.mouseDrag(mouseAt(f, 50, 900, leftButton()));
    EXPECT_EQ(f.getPosition(), 0);
    f.mouseUp(mouseAt(f, 50, 900, {}));
    EXPECT_FALSE(f.isDragging());
    EXPECT_EQ(r.levels, (std::vector<float>{152.0f / 127.0f, 2.0f, 2.0f, 0.0f}));
}

TEST(MixerFader, HorizontalTravelLeavesCaptionAndValueBoxes)
{
    MixerFader f;
    f.setBounds(0, 0, 400, 30);
    EXPECT_FLOAT_EQ(f.travel(), 400.0f - 96.0f - 58.0f - 12.0f);
    // At 20 px the boxes leave 20 - 166 px, so there is no travel to divide by. The drag must then
    // move and report nothing.
    f.setBounds(0, 0, 20, 30);
    Reports r;
    listen(f, r, false);
    f.mouseDown(mouseAt(f, 5, 15, leftButton()));
    f.mouseDrag(mouseAt(f, 15, 15, leftButton()));
    EXPECT_TRUE(r.levels.empty());
    EXPECT_EQ(f.getPosition(), 127);
}

// The rows of a page at the window's smallest size (458 x 217) are 13 px
// high: their strips are drawn compact. Only below 8 px is nothing drawn.
TEST(MixerFader, LowStripsStillShowTheirHandleUntilEightPixels)
{
    MixerTab page;
    page.setSize(458, 217);
    const auto& row = page.styleFaders[0];
    ASSERT_EQ(row.getHeight(), 13);
    const juce::Colour dot{0xff57bedd};
    const auto dotPixels = [&](int height)
    {
        MixerFader f;
        f.setSize(row.getWidth(), height);
        const auto image = Corvi::test::snapshot(f);
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt(x, y) == dot ? 1 : 0;
        return n;
    };
    EXPECT_GT(dotPixels(13), 4);
    EXPECT_GT(dotPixels(8), 0);
    EXPECT_EQ(dotPixels(7), 0);
}

TEST(MixerTab, StyleFadersFollowStoredLevelsButNotWhileDragged)
{
    struct Case
    {
        float level;
        int position;
    };
    // Levels outside 0 to 2 are held at the ends. Halves go to the even neighbour: 1.5 * 127 =
    // 190.5 gives 190, while 0.5 * 127 = 63.5 gives 64. An excess of 0.003 is 0.38 of a position
    // and leaves the fader at 127.
    const Case cases[] = {{1.5f, 190}, {3.0f, 254}, {-1.0f, 0}, {1.0f + 0.003f, 127}, {0.5f, 64}};
    for (const auto& c : cases)
    {
        MixerTab tab;
        tab.setSize(900, 430);
        tab.getStyleLevel = [&c](int part) { return part == 2 ? c.level : 1.0f; };
        tab.timerCallback();
        EXPECT_EQ(tab.styleFaders[2].getPosition(), c.position) << c.level;
        EXPECT_EQ(tab.styleFaders[1].getPosition(), 127);
    }

    MixerTab tab;
    tab.setSize(900, 430);
    auto& f = tab.styleFaders[0];
    // A press without movement already counts as holding the fader, so the stored 2.0 read by the
    // next timer call must not pull it to 254.
    f.mouseDown(mouseAt(f, 10, 10, leftButton()));
    tab.getStyleLevel = [](int) { return 2.0f; };
    tab.timerCallback();
    EXPECT_EQ(f.getPosition(), 127);
    EXPECT_EQ(tab.soloFaders[0].getPosition(), 127);
}

TEST(MixerTab, FadersReachTheirHooksWithTheirIndex)
{
    MixerTab tab;
    tab.setSize(900, 430);
    std::vector<std::pair<int, float>> style, solo;
    std::vector<int> doubleClicked;
    std::vector<float> groups;
    tab.onStyleFaderChange = [&](int n, float v) { style.emplace_back(n, v); };
    tab.onSoloFaderChange = [&](int n, float v) { solo.emplace_back(n, v); };
    tab.onStyleFaderDoubleClick = [&](int n) { doubleClicked.push_back(n); };
    tab.onStyleVolumeChange = [&](float v) { groups.push_back(v); };
    // The master's value is stored negated so that one list can tell it from the style volume:
    // both report 1.0, kept as 1.0 and -1.0.
    tab.onMasterChange = [&](float v) { groups.push_back(-v); };

    tab.styleFaders[5].mouseDoubleClick(mouseAt(tab.styleFaders[5], 5, 5, leftButton(), 2));
    tab.soloFaders[6].mouseDoubleClick(mouseAt(tab.soloFaders[6], 5, 5, leftButton(), 2));
    tab.styleVolume.mouseDoubleClick(mouseAt(tab.styleVolume, 5, 5, rightButton(), 2));
    tab.master.mouseDoubleClick(mouseAt(tab.master, 5, 5, leftButton(), 2));
    EXPECT_EQ(doubleClicked, std::vector<int>{5});
    EXPECT_TRUE(style.empty());
    EXPECT_EQ(solo, (std::vector<std::pair<int, float>>{{6, 1.0f}}));
    EXPECT_EQ(groups, (std::vector<float>{1.0f, -1.0f}));
}

TEST(MixerTab, BoostChoiceLabelsAndTheFinisherButton)
{
    MixerTab tab;
    EXPECT_EQ(tab.selectedBoost(), 0);
    // Values past either end settle on index 0 or 4. The borders between choices are exact: 4.5 dB
    // still selects index 1, while 7.5 dB already selects index 3.
    const std::pair<float, int> boosts[] = {{4.4f, 1}, {4.5f, 1}, {7.5f, 3}, {1.5f, 1}, {-3.0f, 0}, {30.0f, 4}};
    for (auto [db, index] : boosts)
    {
        tab.setBoostDb(db);
        EXPECT_EQ(tab.selectedBoost(), index) << db;
    }

    std::vector<float> chosen;
    tab.onBoostChange = [&](float db) { chosen.push_back(db); };
    tab.boostButtons[2].triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(chosen, std::vector<float>{6.0f});

    tab.setSoloSlotLabel(7, "");
    EXPECT_EQ(tab.soloFaders[7].caption, "SOLO 8");
    // Slots count from 0, so 8 is past the last one. No check belongs to this call; it just has to
    // return without failing.
    tab.setSoloSlotLabel(8, "Nothing");
    tab.setSoloSlotLabel(2, "Grand Piano");
    EXPECT_EQ(tab.soloFaders[2].caption, "Grand Piano");
    tab.setStyleSlotLabel(3, "Strings");
    tab.setStyleSlotLabel(3, "");
    EXPECT_EQ(tab.styleFaders[3].caption, "CHORD 1");

    std::vector<bool> states;
    int opened = 0;
    tab.onFinisherEnabledChange = [&](bool on) { states.push_back(on); };
    tab.onOpenFinisher = [&] { ++opened; };
    tab.finisherOnButton.triggerClick();
    tab.finisherButton.triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(states, std::vector<bool>{true});
    EXPECT_EQ(opened, 1);
    // The setter changes the state without calling the hook, so the count stays at the one click
    // above.
    tab.setFinisherEnabled(false);
    EXPECT_EQ(states.size(), 1u);
}

TEST(MixerTab, LayoutPlacesTheColumnsAndDropsFadersOnAShortPage)
{
    MixerTab tab;
    tab.setSize(918, 435);
    // Worked through, half is 376, a row is (435 - 66 - 31) / 9 = 37 px high, the style volume
    // starts at 44 + 296 + 31 = 371 and the master at 794.
    const int half = (918 - 166) / 2;
    EXPECT_EQ(tab.styleFaders[0].getBounds(), juce::Rectangle<int>(22, 44, half - 28, (435 - 66 - 31) / 9));
    EXPECT_EQ(tab.soloVolume.getX(), half + 32);
    EXPECT_EQ(tab.styleVolume.getY(), 44 + 8 * ((435 - 66 - 31) / 9) + 31);
    EXPECT_EQ(tab.master.getX(), 2 * half + 42);
    EXPECT_FALSE(tab.meterArea.isEmpty());
    EXPECT_GT(tab.finisherButton.getHeight(), 0);
    for (auto& b : tab.boostButtons)
        EXPECT_FALSE(b.isVisible());

    MixerTab shortPage;
    // Here a row would get (132 - 66 - 31) / 9 = 3 px. The rows then have empty bounds, style
    // volume included, while the master keeps its place.
    shortPage.setSize(918, 132);
    for (int n = 0; n < MixerTab::kParts; ++n)
    {
        EXPECT_TRUE(shortPage.styleFaders[static_cast<size_t>(n)].getBounds().isEmpty());
        EXPECT_TRUE(shortPage.soloFaders[static_cast<size_t>(n)].getBounds().isEmpty());
    }
    EXPECT_TRUE(shortPage.styleVolume.getBounds().isEmpty());
    EXPECT_FALSE(shortPage.master.getBounds().isEmpty());
}

TEST(MixerTab, MeterShowsReductionFromTheRightOnlyWhileTheFinisherIsOn)
{
    struct Case
    {
        bool on;
        float db;
        float filled; // fraction from the right
        juce::Colour colour;
    };
    const juce::Colour blue{0xff57bedd}, red{0xffcc3322}, ground{0xff101010};
    // The bar is full at 12 dB: 3 / 12 fills a quarter, 6 / 12 a half, and 15 is held at the whole
    // width. It is blue at 3 dB and red at 6 dB. With the finisher off, a stored 15 dB draws
    // nothing.
    const Case cases[] = {
        {false, 15.0f, 0.0f, ground}, {true, 3.0f, 0.25f, blue}, {true, 6.0f, 0.5f, red}, {true, 15.0f, 1.0f, red}};
    for (const auto& c : cases)
    {
        MixerTab tab;
        tab.setSize(918, 435);
        tab.setFinisherEnabled(c.on);
        tab.setFinisherMeter(c.db);
        const auto image = Corvi::test::snapshot(tab);
        const auto m = tab.meterArea;
        const int y = m.getCentreY();
        const int edge = m.getRight() - static_cast<int>(c.filled * static_cast<float>(m.getWidth()));
        EXPECT_EQ(pixel(image, m.getRight() - 2, y), c.filled > 0.0f ? c.colour : ground) << c.db;
        // A full bar has its edge at the meter's left end, so no ground is left to sample. The 2
        // and 3 px offsets keep the samples off the edge itself.
        if (edge - 3 > m.getX())
        {
            EXPECT_EQ(pixel(image, edge - 3, y), ground) << c.db;
        }
        if (c.filled > 0.0f)
        {
            EXPECT_EQ(pixel(image, edge + 2, y), c.colour) << c.db;
        }
    }
}
