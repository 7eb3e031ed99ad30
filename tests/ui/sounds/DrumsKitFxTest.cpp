/*
 * Tests the effects pages of the drum kit editor: how slider positions become effect values, how
 * loaded values become positions, and what the pages and meters show. Sliders run from 0 to 100
 * whatever the unit of their field. A gesture goes through the slider's hook to onKitFxChanged,
 * which delivers the whole set of effect values, and the fixture collects these in reports.
 * Loading runs the other way through setKitState and must not report.
 */
#include "tests/support/WidgetProbe.h"
#include "tests/ui/sounds/DrumsFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Corvi;
using namespace Corvi::test;
using Content = DrumsPopup::Content;

namespace
{
struct KitFxTest : DrumsEditorTest
{
    std::vector<DrumKitFxParams> reports;

    void SetUp() override
    {
        // The base SetUp has to run first, because it creates the window whose hook is bound next.
        DrumsEditorTest::SetUp();
        window->onKitFxChanged = [this](const DrumKitFxParams& fx) { reports.push_back(fx); };
    }

    GoldSlider& slider(int tab, int index)
    {
        return *content().fxSliders[static_cast<size_t>(tab)][static_cast<size_t>(index)];
    }

    // Loads a kit whose effects `edit` has changed.
    void load(const std::function<void(DrumKitFxParams&)>& edit)
    {
        // Each load starts from a fresh kit, so edits from an earlier load do not carry over.
        auto kit = kitFrom("Standard");
        edit(kit.fx);
        content().setKitState(kit);
    }
};
} // namespace

TEST_F(KitFxTest, PositionsWriteTheirFields)
{
    struct Case
    {
        int tab, index;
        float position;
        std::function<float(const DrumKitFxParams&)> field;
        float expected;
    };
    // The EQ has two straight halves: positions 0 to 50 cover -60 to 0, and 50 to 100 cover 0 to
    // 20, so 25 gives -30 and 75 gives 10. The peak ratio is 1 / (1 - 0.95 * position / 100),
    // which makes 1 / 0.525, about 1.9, at 50 and 20 at 100. The send curve is not linear, as its
    // middle gives 0.1. The sends page has no ON button, so revEnabled follows the slider and goes
    // off at 0.
    const Case cases[] = {
        {Content::eqTab, 0, 0, [](auto& f) { return f.eq[0]; }, -60.0f},
        {Content::eqTab, 3, 25, [](auto& f) { return f.eq[3]; }, -30.0f},
        {Content::eqTab, 5, 50, [](auto& f) { return f.eq[5]; }, 0.0f},
        {Content::eqTab, 8, 75, [](auto& f) { return f.eq[8]; }, 10.0f},
        {Content::eqTab, 9, 100, [](auto& f) { return f.eq[9]; }, 20.0f},
        {Content::satTab, 0, 30, [](auto& f) { return f.satDrive; }, 0.3f},
        {Content::compTab, 0, 50, [](auto& f) { return f.compThreshDb; }, -30.0f},
        {Content::compTab, 3, 100, [](auto& f) { return f.compReleaseMs; }, 2000.0f},
        {Content::sweetTab, 3, 50, [](auto& f) { return f.sweetener.swTameDepthDb; }, 6.0f},
        {Content::sweetTab, 8, 0, [](auto& f) { return f.sweetener.swPeakRatio; }, 1.0f},
        {Content::sweetTab, 8, 50, [](auto& f) { return f.sweetener.swPeakRatio; }, 1.0f / (1.0f - 0.475f)},
        {Content::sweetTab, 8, 100, [](auto& f) { return f.sweetener.swPeakRatio; }, 20.0f},
        {Content::panTab, 0, 0, [](auto& f) { return f.pan; }, -1.0f},
        {Content::sendsTab, 1, 50, [](auto& f) { return f.revWet; }, 0.1f},
        {Content::sendsTab, 1, 50, [](auto& f) { return f.revEnabled ? 1.0f : 0.0f; }, 1.0f},
        {Content::sendsTab, 1, 0, [](auto& f) { return f.revEnabled ? 1.0f : 0.0f; }, 0.0f},
        {Content::sendsTab, 2, 0, [](auto& f) { return f.delWet; }, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, so the count below means one report for one gesture.
        reports.clear();
        userSets(slider(c.tab, c.index), c.position);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NEAR(c.field(reports[0]), c.expected, 1e-4f) << "tab " << c.tab << " slider " << c.index;
    }
}

TEST_F(KitFxTest, FieldsLoadAsRoundedPositionsWithoutReports)
{
    // -80 and 30 lie outside the EQ range of -60 to 20 and must land on the end positions 0 and
    // 100. The ratio of 0.5 is likewise held at the position for 1, the smallest ratio.
    load(
        [](DrumKitFxParams& f)
        {
            f.eq[0] = -80.0f;
            f.eq[1] = 30.0f;
            f.revWet = 0.1f;
            f.delWet = 0.5f;
            f.sweetener.swPeakRatio = 0.5f;
            f.eqEnabled = true;
            f.sweetener.swPeakOn = true;
        });
    EXPECT_EQ(slider(Content::eqTab, 0).value, 0.0f);
    EXPECT_EQ(slider(Content::eqTab, 1).value, 100.0f);
    EXPECT_EQ(slider(Content::sendsTab, 1).value, 50.0f);
    EXPECT_EQ(slider(Content::sendsTab, 2).value, 85.0f) << "84.5 rounds away from zero";
    EXPECT_EQ(slider(Content::sweetTab, 8).value, 0.0f) << "a ratio below 1";
    EXPECT_EQ(content().fxEnableButtons[Content::eqTab].getButtonText(), "ON");
    EXPECT_EQ(content().fxEnableButtons[Content::satTab].getButtonText(), "OFF");
    // Stage button 1 belongs to swPeakOn, and this colour marks a button that is on.
    EXPECT_EQ(content().sweetStageButtons[1].findColour(juce::TextButton::buttonColourId), juce::Colour(0xff3aa8c9));
    for (int tab = 0; tab < DrumsPopup::kFxTabs; ++tab)
        content().selectFxTab(tab);
    EXPECT_TRUE(reports.empty()) << "neither loading nor switching tabs reports";
}

TEST_F(KitFxTest, RightDoubleClicksRestoreDefaultsAndHiddenFieldsAreNormalised)
{
    load(
        [](DrumKitFxParams& f)
        {
            f.revWetBase = 0.5f;
            f.delDiv = 7;
            f.delTimeSig = 2;
            f.revSize = 0.333f;
            f.revHpNorm = 0.9f;
            f.revLpNorm = 0.2f;
            f.delFb = 2.0f;
            f.wahSend = 0.7f;
        });
    // Loading alone leaves the stored value as it came. The corrected 1.0 shows up only in the
    // reports that a gesture sends.
    EXPECT_FLOAT_EQ(content().kitState.fx.revWetBase, 0.5f);

    struct Default
    {
        int tab, index;
        std::function<float(const DrumKitFxParams&)> field;
        float expected;
    };
    const Default defaults[] = {
        {Content::compTab, 2, [](auto& f) { return f.compAttackMs; }, 10.095f},
        {Content::sweetTab, 4, [](auto& f) { return f.sweetener.swTameFreqHz; }, 3970.0f},
        {Content::sweetTab, 7, [](auto& f) { return f.sweetener.swPeakCeilDb; }, 12.03f},
        {Content::sweetTab, 2, [](auto& f) { return f.sweetener.swSoftenMs; }, 36.76f},
    };
    for (const auto& d : defaults)
    {
        auto& s = slider(d.tab, d.index);
        // The quiet move to 90 sends no report, so it gives the double click something to restore
        // without adding to the reports.
        s.setValueQuietly(90.0f);
        s.mouseDoubleClick(mouseAt(s, 5, 5, rightButton(), 2));
        ASSERT_FALSE(reports.empty());
        EXPECT_NEAR(d.field(reports.back()), d.expected, 1e-3f);
    }
    // A report corrects the whole set, not just the field that was moved. The signature 2 becomes
    // 1, revHpNorm and revLpNorm swap because 0.9 and 0.2 were in the wrong order, and the
    // feedback of 2.0 stops at 0.95.
    const auto& fx = reports.back();
    EXPECT_EQ(fx.revWetBase, 1.0f);
    EXPECT_EQ(fx.delWetBase, 1.0f);
    EXPECT_EQ(fx.delTimeSig, 1);
    EXPECT_EQ(fx.delDiv, 3) << "limited to 3 once the signature is triple";
    EXPECT_FLOAT_EQ(fx.revSize, 0.33f);
    EXPECT_FLOAT_EQ(fx.revHpNorm, 0.2f);
    EXPECT_FLOAT_EQ(fx.revLpNorm, 0.9f);
    EXPECT_FLOAT_EQ(fx.delFb, 0.95f);
    EXPECT_FLOAT_EQ(fx.wahSend, 0.7f) << "kept as it was";

    // With the signature left at its default, delDiv may go up to 4 instead of 3, so 7 becomes 4.
    // Moving the pan is enough to trigger it.
    load([](DrumKitFxParams& f) { f.delDiv = 7; });
    userSets(slider(Content::panTab, 0), 50.0f);
    EXPECT_EQ(reports.back().delDiv, 4);
}

TEST_F(KitFxTest, PagesShowTheirOwnControls)
{
    auto& c = content();
    // The flag says whether a page has an ON/OFF button of its own; the pan and sends pages have
    // none.
    const std::pair<int, bool> pages[] = {{Content::eqTab, true},   {Content::satTab, true},
                                          {Content::compTab, true}, {Content::sweetTab, true},
                                          {Content::panTab, false}, {Content::sendsTab, false}};
    for (const auto& [tab, onOff] : pages)
    {
        c.selectFxTab(tab);
        EXPECT_EQ(c.fxEnableButtons[static_cast<size_t>(tab)].isVisible(), onOff) << tab;
        EXPECT_EQ(c.fxWet.isVisible(), tab != Content::sendsTab) << tab;
        EXPECT_TRUE(c.kitGainSlider.isVisible());
        EXPECT_EQ(c.sweetStageButtons[0].isVisible(), tab == Content::sweetTab);
        EXPECT_EQ(c.meterArea.isEmpty(), tab != Content::sweetTab) << tab;
        // Slider 0 of every page is checked under each tab, which catches a page that stays
        // visible beneath another.
        for (int other = 0; other < DrumsPopup::kFxTabs; ++other)
            EXPECT_EQ(slider(other, 0).isVisible(), other == tab) << tab << " " << other;
        EXPECT_EQ(c.fxTabButtons[static_cast<size_t>(tab)].findColour(juce::TextButton::buttonColourId),
                  juce::Colour(0xff3aa8c9));
    }
    // 9 is no valid tab. The loop ended on the sends page, and that page must stay active.
    c.selectFxTab(9);
    EXPECT_EQ(c.activeFxTab, Content::sendsTab);

    // Switching tabs sends no report, so the one counted below comes from the click.
    reports.clear();
    c.selectFxTab(Content::satTab);
    click(c.fxEnableButtons[Content::satTab]);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].satEnabled);
    EXPECT_EQ(c.fxEnableButtons[Content::satTab].getButtonText(), "ON");
    c.selectFxTab(Content::sweetTab);
    click(c.sweetStageButtons[2]);
    // A stage and the sweetener as a whole have separate switches: turning on the stage must leave
    // swEnabled off.
    EXPECT_TRUE(reports.back().sweetener.swTameOn);
    EXPECT_FALSE(reports.back().sweetener.swEnabled);
}

TEST_F(KitFxTest, MetersRiseAtOnceAndFallBackByAQuarter)
{
    auto& c = content();
    c.selectFxTab(Content::sweetTab);
    // The second and third readings lie outside the meter range of 0 to 12 on purpose: 20 is shown
    // as 12 and -3 as 0.
    c.setSweetenerGr(8.0f, 20.0f, -3.0f, 0.01f);
    EXPECT_FLOAT_EQ(c.sweetenerGr.shown(0), 8.0f);
    EXPECT_FLOAT_EQ(c.sweetenerGr.shown(1), 12.0f);
    EXPECT_FLOAT_EQ(c.sweetenerGr.shown(2), 0.0f);
    // A lower reading does not show at once. The first meter keeps three quarters of its 8, so it
    // stands at 6 although the new reading is 0.
    c.setSweetenerGr(0.0f, 12.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(c.sweetenerGr.shown(0), 6.0f);

    // The bars show only while the sweetener is on.
    const auto meterPixels = [&c]
    {
        // A pixel counts as lit when its red is above 150. This works as long as the background
        // stays darker, which the zero count with the sweetener off confirms.
        const auto image = c.createComponentSnapshot(c.meterArea, true, 1.0f);
        int lit = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getRed() > 150)
                    ++lit;
        return lit;
    };
    // The meters still hold values above zero here, so no lit pixels means that the bars are
    // hidden and not merely empty.
    EXPECT_EQ(meterPixels(), 0);
    click(c.fxEnableButtons[Content::sweetTab]);
    EXPECT_GT(meterPixels(), 0);
}
