/*
 * Clicks through the crash page on its own and then inside the main window, comparing labels, hook
 * calls and processor values. Clicks call the hooks, while loading values from outside must not.
 */
#include "ui/main/pages/CrashTab.h"
#include "tests/support/MessagePump.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

namespace
{
// triggerClick posts a message instead of calling back at once, so without the pump the checks
// would run before the click.
void click(juce::Button& b)
{
    b.triggerClick();
    Corvi::test::pumpMessages(20);
}

TEST(CrashTab, EveryNStaysWithinOneToSixtyFourAndNamesItsCycles)
{
    CrashTab page;
    std::vector<int> sent;
    page.onAutoCrashEveryNChanged = [&sent](int n) { sent.push_back(n); };
    EXPECT_EQ(page.everyNLabel.getText(), "4 cycles");
    // Writing the field leaves the label at 4 cycles. The press at the limit must keep 1, rewrite
    // the label and still report.
    page.everyN = 1;
    click(page.minusButton);
    EXPECT_EQ(page.everyNLabel.getText(), "1 cycle");
    page.everyN = 64;
    click(page.plusButton);
    EXPECT_EQ(page.everyNLabel.getText(), "64 cycles");
    EXPECT_EQ(sent, (std::vector<int>{1, 64}));
}

TEST(CrashTab, CymbalsMakeTheMaskAndTheToggleShowsItsState)
{
    CrashTab page;
    std::vector<int> masks;
    page.onNoteMaskChanged = [&masks](uint8_t m) { masks.push_back(m); };
    click(page.cymbalButtons[0]);
    click(page.cymbalButtons[3]);
    // The masks show that bit 3 was set at the start: the first click adds bit 0 to 0x08, the
    // second takes bit 3 away.
    EXPECT_EQ(masks, (std::vector<int>{0x09, 0x01}));
    page.setCrashNotesMask(0xF6);
    EXPECT_EQ(page.noteMask(), 0x06);
    EXPECT_EQ(masks.size(), 2u);

    click(page.transitionToggle);
    EXPECT_EQ(page.transitionToggle.getButtonText(), "ON");
    EXPECT_EQ(page.transitionToggle.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff3aa8c9));
}

TEST(CrashTab, BaseUnityLevelsAndInput)
{
    // A gain of 75 adds 0 dB to the base and 100 adds 6 dB; 0 gives the floor of -100 dB. A base
    // of 55 comes out as 40.
    for (auto [gain, base, db] :
         {std::tuple{100.0, 0.0, 6.0}, {75.0, -6.0, -6.0}, {0.0, 0.0, -100.0}, {75.0, 55.0, 40.0}})
        EXPECT_NEAR(CrashTab::effectiveLevelDb(gain, base), db, 1e-9);
    EXPECT_TRUE(CrashTab::baseUnityMessage(75.0f, 0.0f).endsWith("Fader now at 75, giving 0.00 dB."));
    EXPECT_FLOAT_EQ(CrashTab::clampBaseUnity(55.0), 40.0f);
    EXPECT_FLOAT_EQ(CrashTab::clampBaseUnity(-41.0), -40.0f);
    EXPECT_FLOAT_EQ(CrashTab::clampBaseUnity(-3.5), -3.5f);
}

TEST(CrashTab, TheWindowLoadsItQuietlyAndItsHooksReachTheProcessor)
{
    CorvinthalProcessor processor;
    MainComponent window(processor);
    auto& page = window.crashTab;
    int gainCalls = 0;
    page.onGainChanged = [&gainCalls](float) { ++gainCalls; };
    processor.crash.crashGainPct2 = 20.0f;
    processor.crash.autoCrashEveryN = 99;
    processor.crash.crashNoteMask = 0x05;
    window.refreshCrashFromProcessor();
    EXPECT_EQ(gainCalls, 0);
    EXPECT_FLOAT_EQ(page.gainSlider.value, 20.0f);
    EXPECT_EQ(page.everyN, 64);
    EXPECT_EQ(page.noteMask(), 0x05);

    // Bit 1 joins 0x05 to make 0x07, and the processor receives it through the page's hook.
    click(page.cymbalButtons[1]);
    EXPECT_EQ(processor.crash.crashNoteMask.load(), 0x07);
    click(page.saveButton);
    EXPECT_EQ(page.statusLabel.getText(), "saved as the default template");
}
} // namespace
