/*
 * Drives the jump grid first on its own and then inside a full window, checking that a row's lit
 * column, the stored destination and the sequencer's table agree. Destinations are section
 * numbers, so column and number differ: column 4 is section 9, Intro A. Clicks arrive through the
 * message loop and need a short pump, whereas the window's mirror is ticked by calling
 * timerCallback directly.
 */
#include "ui/main/pages/JumpsTab.h"
#include "tests/support/MessagePump.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using Corvi::JumpsConfig;
using Section = Corvi::StyleSection;

TEST(JumpsTab, ConfigRoundTripsAndBadEntriesLeaveTheirRow)
{
    JumpsTab page;
    EXPECT_EQ(page.getConfig(), JumpsConfig{});
    // The 12 in the third row names no destination the page accepts, so that row keeps its 2 while
    // the other seven entries are taken.
    page.setConfig(JumpsConfig{{10, 1, 12, 3, 1, 2, 3, 8}});
    EXPECT_EQ(page.getConfig(), (JumpsConfig{{10, 1, 2, 3, 1, 2, 3, 8}}));
    EXPECT_TRUE(page.grid[0][5].getToggleState()) << "Intro B is column 5";
    EXPECT_EQ(page.getDestination(Section::MainA), Section::MainA);
    // Main A is no source row of the grid: it reads back as its own destination, and setting one
    // changes nothing.
    page.setDestination(Section::MainA, Section::MainD);
    EXPECT_EQ(page.getConfig(), (JumpsConfig{{10, 1, 2, 3, 1, 2, 3, 8}}));
    page.setDestination(Section::FillInBA, Section::IntroC);
    EXPECT_EQ(page.getDestination(Section::FillInBA), Section::IntroC);
}

TEST(JumpsTab, ClickingTheLitButtonKeepsItLitAndStillReports)
{
    JumpsTab page;
    int reports = 0;
    page.onJumpChanged = [&reports](Section source, Section dest)
    {
        ++reports;
        EXPECT_EQ(source, Section::IntroA);
        EXPECT_EQ(dest, Section::MainA);
    };
    page.grid[0][0].triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(page.grid[0][0].getToggleState());
    for (int c = 1; c < JumpsTab::kColumns; ++c)
        EXPECT_FALSE(page.grid[0][static_cast<size_t>(c)].getToggleState());
}

TEST(JumpsTab, CellWidthAndRowPositions)
{
    JumpsTab page;
    // The width given to the page decides the cell width, 86 at 1200 and 20 at 300.
    for (auto [width, cell] : {std::pair{1200, 86}, {300, 20}})
    {
        page.setSize(width, 400);
        EXPECT_EQ(page.grid[0][0].getWidth(), cell);
    }
    page.setSize(918, 435);
    int ys[JumpsTab::kRows];
    for (int r = 0; r < JumpsTab::kRows; ++r)
        ys[r] = page.grid[static_cast<size_t>(r)][0].getY();
    // Rows step by 38 pixels, with 4 more before the fourth and the eighth: 138 to 180 and 294 to
    // 336 are steps of 42.
    EXPECT_EQ(std::vector<int>(ys, ys + 8), (std::vector<int>{62, 100, 138, 180, 218, 256, 294, 336}));
    EXPECT_EQ(page.grid[0][4].getX(), 98 + 4 * (page.grid[0][0].getWidth() + 2) + 10);
}

TEST(JumpsTab, AClickAndANewStyleKeepPageAndSequencerTheSame)
{
    CorvinthalProcessor processor;
    MainComponent window(processor);
    window.jumpsTab.grid[3][4].triggerClick(); // Fill AA to Intro A
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(processor.sequencer.jumps[3].load(), 9);

    // The style is destroyed before the window and the processor, so both pointers to it are
    // cleared at the end of the test.
    Corvi::StyleData style;
    processor.currentStyle = &style;
    processor.sequencer.setStyle(&style); // resets the sequencer's table
    window.timerCallback();
    for (int i = 0; i < Corvi::kJumpRows; ++i)
        EXPECT_EQ(window.jumpsTab.getConfig().dest[static_cast<size_t>(i)], processor.sequencer.jumps[i].load());
    processor.sequencer.setStyle(nullptr);
    processor.currentStyle = nullptr;
}

// JUMPS, CRASH and the feature panel lay themselves out in whole pixels; in
// the smallest window they are drawn scaled down, so that every control
// still shows whole and in its place.
TEST(JumpsTab, TheFixedPixelPagesScaleDownInTheSmallestWindow)
{
    CorvinthalProcessor processor;
    MainComponent window(processor);
    auto& crash = window.crashTab;
    auto& panel = window.featurePanel;
    // Maps a control's bounds through its parents' transforms into window coordinates, so scaled
    // and unscaled pages compare alike.
    auto shown = [&window](juce::Component& c) { return window.getLocalArea(&c, c.getLocalBounds()); };
    int designSliderWidth = 0;
    // The design size has to come first, because its pass stores the slider width that the small
    // window is measured against.
    for (const bool smallest : {false, true})
    {
        SCOPED_TRACE(smallest ? "800 x 426" : "1600 x 853");
        window.setSize(smallest ? 800 : 1600, smallest ? 426 : 853);
        EXPECT_EQ(window.jumpsTab.isTransformed(), smallest);
        const auto pages = shown(window.pageArea);
        for (auto& row : window.jumpsTab.grid)
            for (auto& button : row)
                EXPECT_TRUE(pages.contains(shown(button)));
        const std::array<juce::Component*, 4> crashControls{&crash.plusButton, &crash.gainSlider,
                                                            &crash.cymbalButtons[3], &crash.saveButton};
        for (auto* c : crashControls)
            EXPECT_TRUE(pages.contains(shown(*c)));
        EXPECT_FALSE(shown(crash.cymbalButtons[3]).intersects(shown(crash.crashNowButton)));
        EXPECT_TRUE(shown(panel).contains(shown(panel.harmonyLevelSlider)));
        if (! smallest)
            designSliderWidth = panel.harmonyLevelSlider.getWidth();
        EXPECT_NEAR(panel.harmonyLevelSlider.getWidth(), designSliderWidth, 1) << "the level slider keeps its length";
    }
}
} // namespace
