/*
 * Exercises the finisher window through its real widgets and checks both what it shows and what it
 * reports back. The fixture opens a window on a ducker record and wires the window's callbacks to
 * vectors and counters; a test then loads values, clicks or drags, and compares what was recorded.
 * Loading is expected to stay silent, while user gestures must report. The layout and meter tests
 * resize the content and read bounds or snapshot pixels instead. SetUp demands a desktop before
 * any window is made.
 */
#include "ui/editors/FinisherWindow.h"
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Corvi::StyleDucker;
using Corvi::test::leftButton;
using Corvi::test::mouseAt;
using Content = FinisherWindow::Content;

namespace
{
struct Finisher : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE(Corvi::test::ensureDesktop()); }

    StyleDucker ducker;
    // Declared after ducker, so it is destroyed first and the record it was built on outlives it.
    std::unique_ptr<FinisherWindow> window;
    std::vector<bool> enabled;
    std::vector<std::pair<int, float>> rows;
    std::vector<std::pair<int, bool>> stages;
    int resets = 0;
    int duckerChanges = 0;

    Content& open()
    {
        window = std::make_unique<FinisherWindow>(ducker);
        window->onEnabledChange = [this](bool on) { enabled.push_back(on); };
        window->onRowValueChange = [this](int row, float v) { rows.emplace_back(row, v); };
        window->onStageToggle = [this](int stage, bool on) { stages.emplace_back(stage, on); };
        window->onReset = [this] { ++resets; };
        window->onDuckerChange = [this] { ++duckerChanges; };
        return window->content();
    }

    // triggerClick only posts a message, so the click takes effect while messages are pumped;
    // without that the next expectation would read the old state.
    static void click(juce::Button& b)
    {
        b.triggerClick();
        Corvi::test::pumpMessages(20);
    }

    // Meant for rows that have a slider: rowFor returns null for a row without a control, such as
    // 3.
    static juce::Slider& slider(Content& c, int row) { return *c.rowFor(row)->slider; }
};

// Moves a slider as the user would: the value changes and its listeners run.
void userMoves(juce::Slider& s, double v)
{
    s.setValue(v, juce::sendNotificationSync);
}
} // namespace

TEST_F(Finisher, BypassSendsOffAndThenWhateverOnShows)
{
    auto& c = open();
    c.setFinisherEnabled(true);
    click(c.bypassButton);
    click(c.bypassButton);
    click(c.bypassButton);
    click(c.onButton); // ON goes off while bypassed: sends its own state
    click(c.onButton);
    // Starting from ON, bypass sends false, releasing it sends the ON state true, and bypassing
    // again sends false. ON then reports its own false and true although bypass stays lit.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_TRUE(c.bypassButton.getToggleState());
}

TEST_F(Finisher, LoadingIsQuietAndUserMovesReportRowAndDb)
{
    auto& c = open();
    c.setRowValue(9, -0.3f);
    c.setRowValue(10, 4.0f);
    // Row 3 has no widget, so this load has nothing to show and must pass without harm or report.
    c.setRowValue(3, 99.0f);
    c.setStageValue(4, false);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(stages.empty());
    EXPECT_EQ(c.rowFor(9)->value.getText(), "-0.3 dB");
    EXPECT_EQ(c.rowFor(10)->value.getText(), "4.0 dB");
    EXPECT_FALSE(c.stageToggleState(4));

    userMoves(slider(c, 11), 7.5);
    userMoves(slider(c, 9), -5.0); // limited by the slider's range
    EXPECT_EQ(rows, (std::vector<std::pair<int, float>>{{11, 7.5f}, {9, -3.0f}}));
    EXPECT_EQ(c.rowFor(11)->value.getText(), "7.5 dB");

    // The toggle of stage 4 sits on row 6, and the report carries the stage number, not the row.
    // The stage was loaded as off above, hence true.
    c.rowFor(6)->toggle.triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(stages, (std::vector<std::pair<int, bool>>{{4, true}}));
    click(c.resetButton);
    EXPECT_EQ(resets, 1);
}

TEST_F(Finisher, OnlyTheGlueStageHasAControl)
{
    auto& c = open();
    // A stage without a control ignores the load and goes on reading as on.
    c.setStageValue(3, false);
    EXPECT_TRUE(c.stageToggleState(3));
    EXPECT_TRUE(c.stageToggleState(4));
    EXPECT_EQ(c.rowFor(3), nullptr);
    EXPECT_TRUE(Content::formatValue(4, 1.0f).isEmpty());
    EXPECT_EQ(Content::formatValue(10, -12.0f), "-12.0 dB");
}

TEST_F(Finisher, DuckerPageTakesThePlaceOfTheMasterControls)
{
    auto& c = open();
    c.setSize(720, 520);
    EXPECT_TRUE(c.onButton.isVisible());
    EXPECT_FALSE(c.duckerPage().isVisible());

    // The record changes while the window is already open, so the page has to pick the values up
    // when it is shown. duckerChanges staying 0 proves that this refresh is not reported as an
    // edit.
    ducker.enabled = true;
    ducker.bands[1].ratio = 12.0f;
    click(c.duckerButton);
    EXPECT_EQ(c.currentPage(), Content::kDuckerPage);
    EXPECT_TRUE(c.duckerPage().isVisible());
    for (juce::Component* master : std::initializer_list<juce::Component*>{
             &c.onButton, &c.bypassButton, &c.resetButton, c.rowFor(9)->slider.get(), &c.rowFor(6)->toggle})
        EXPECT_FALSE(master->isVisible());
    EXPECT_TRUE(c.duckerPage().duckerOnButton().getToggleState());
    EXPECT_EQ(c.duckerPage().column(1).controls[2].value.getText(), "12.0:1");
    // The page keeps 14 px free at the left, right and bottom and 48 px at the top: 720 - 28 = 692
    // and 520 - 48 - 14 = 458.
    EXPECT_EQ(c.duckerPage().getBounds(), juce::Rectangle<int>(14, 48, 692, 458));
    EXPECT_EQ(duckerChanges, 0);

    click(c.masterButton);
    EXPECT_TRUE(c.onButton.isVisible());
    EXPECT_FALSE(c.duckerPage().isVisible());

    c.showPage(Content::kDuckerPage);
    EXPECT_TRUE(c.duckerButton.getToggleState()) << "the page buttons follow the page shown";
    EXPECT_FALSE(c.masterButton.getToggleState());
}

TEST_F(Finisher, PageButtonsNarrowContentAndMeterRepaintArea)
{
    auto& c = open();
    // A page button takes a quarter of the width inside the 14 px margins, held to 90..160. 387
    // gives 89 and is raised to 90, 388 gives exactly 90, 720 gives 173 and is cut to 160, 600
    // gives 143.
    c.setSize(387, 520);
    EXPECT_EQ(c.masterButton.getWidth(), 90);
    c.setSize(388, 520);
    EXPECT_EQ(c.masterButton.getWidth(), 90);
    c.setSize(720, 520);
    EXPECT_EQ(c.masterButton.getWidth(), 160);
    EXPECT_EQ(c.duckerButton.getX(), 14 + 160 + 4);
    c.setSize(600, 520);
    EXPECT_EQ(c.masterButton.getWidth(), (600 - 28) / 4);

    // The dB figure beside the bar is repainted with it.
    EXPECT_TRUE(c.meterRepaintArea().contains(c.meterReadoutArea()));
    EXPECT_TRUE(c.meterRepaintArea().contains(c.meterArea()));
    EXPECT_EQ(c.meterReadoutArea().getX(), c.meterArea().getRight() + 6);
}

TEST_F(Finisher, MeterBarAndFigureFollowTheReduction)
{
    const juce::Colour blue{0xff57bedd}, red{0xffcc3322}, ground{0xff0c0c0c};
    auto& c = open();
    c.setSize(720, 520);
    const auto m = c.meterArea();
    ASSERT_GT(m.getHeight(), 0);
    const int y = m.getCentreY();
    // Samples the bar's middle row at a fraction of its width counted from the right edge, the
    // side the bar grows from. One is taken off because getRight lies just past the last pixel.
    auto colourAt = [&](float fromRight)
    {
        const auto image = Corvi::test::snapshot(c);
        const int x = m.getRight() - 1 - static_cast<int>(fromRight * static_cast<float>(m.getWidth()));
        return image.getPixelAt(x, y).withAlpha(1.0f);
    };
    c.setFinisherEnabled(false);
    c.setFinisherMeter(14.0f);
    // While the finisher is off, even 14 dB leaves the bar's starting end at the ground colour.
    EXPECT_EQ(colourAt(0.01f), ground);
    c.setFinisherEnabled(true);
    c.setFinisherMeter(3.0f);
    // The bar for 3 dB must end between 20 % and 30 % of the width, which fits a scale that 12 dB
    // fills: 3 / 12 = 0.25.
    EXPECT_EQ(colourAt(0.2f), blue);
    EXPECT_EQ(colourAt(0.3f), ground);
    c.setFinisherMeter(12.0f);
    EXPECT_EQ(colourAt(0.98f), red);
    EXPECT_FLOAT_EQ(c.meterValue(), 12.0f);
}
