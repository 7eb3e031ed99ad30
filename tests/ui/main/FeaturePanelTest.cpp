/*
 * Tests the feature panel alone through its callbacks and hit areas, then inside a main window,
 * where its controls write to the processor and a timer tick brings stored values back to the
 * widgets.
 */
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

namespace
{
void click(juce::Button& b)
{
    // The click is posted rather than run at once, so the button's handler has not run until the
    // message loop turns.
    b.triggerClick();
    Corvi::test::pumpMessages(20);
}

TEST(FeaturePanel, TypeAndSlotStepRoundAndThePageFollowsTheLeftColumn)
{
    Corvi::FeaturePanel panel;
    panel.setSize(263, 121);
    std::vector<int> types, slots;
    panel.onHarmonyTypeChanged = [&types](Corvi::Harmonizer::Type t) { types.push_back(t); };
    panel.onBassSlotChanged = [&slots](int s) { slots.push_back(s); };
    // Five clicks make one full round: 1, 2, 3, 4, then back to 0.
    for (int i = 0; i < 5; ++i)
        click(panel.harmonyTypeButton);
    EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(panel.harmonyTypeButton.getButtonText(), "DUET");
    click(panel.bassSlotButton);
    EXPECT_EQ(slots, std::vector<int>{0});
    EXPECT_EQ(panel.bassSlotButton.getButtonText(), "BASS -> SOLO 1");

    // Both presses use y 100, so x alone picks the page.
    panel.mouseDown(Corvi::test::mouseAt(panel, 95.0f, 100.0f));
    EXPECT_EQ(panel.page, Corvi::FeaturePanel::harmonyPage);
    panel.mouseDown(Corvi::test::mouseAt(panel, 40.0f, 100.0f));
    EXPECT_EQ(panel.page, Corvi::FeaturePanel::bassPage);
    EXPECT_TRUE(panel.manualBassButton.isVisible());
    EXPECT_FALSE(panel.harmonyLevelSlider.isVisible());
}

TEST(FeaturePanel, BassSplitStaysBelowTheSplitAndTheLampKeepsManualBass)
{
    CorvinthalProcessor processor;
    MainComponent window(processor);
    auto& panel = window.featurePanel;
    // With the split at 60 the highest bass split is 59, so 70 is stored as 59.
    processor.chordTracker.splitPoint = 60;
    panel.bassSplitSlider.setValue(70.0, juce::sendNotificationSync);
    EXPECT_EQ(processor.bassSplitPoint.load(), 59);
    window.timerCallback();
    EXPECT_EQ(static_cast<int>(panel.bassSplitSlider.getValue()), 59);

    // The two power clicks make a round trip that must come back to manual bass, not inversion.
    click(panel.manualBassButton);
    click(panel.bassPower);
    click(panel.bassPower);
    EXPECT_TRUE(processor.manualBassOn.load());
    EXPECT_FALSE(processor.bassInversionOn.load());
    EXPECT_TRUE(panel.bassLed.lit);
}
} // namespace
