/*
 * Checks the set editor tab's three duties: reporting a bake's progress and result, keeping the
 * boost slider in step with the shared style levels, and asking before a full rebuild. Handlers
 * are called directly, as the widgets would call them, and the public widgets are read back. The
 * rebuild question is a real modal box, so that test needs a desktop and a running message loop.
 */
#include "ui/sets/SetEditorTab.h"

#include "base/StyleLevels.h"
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

TEST(SetEditorTab, TheResultCountsWhatTheBakeDid)
{
    // The written count is shown even at 0, while kept and failed appear only when they aren't.
    // Any failure selects the failed colour; stopping early does not.
    const struct
    {
        int written, kept, failed;
        bool stopped;
        const char* text;
        juce::Colour colour;
    } cases[] = {
        {12, 0, 0, false, "12 written", SetEditorTab::kFinished},
        {12, 0, 3, false, "12 written, 3 failed", SetEditorTab::kFailed},
        {4, 7, 0, true, "4 written, 7 kept (stopped)", SetEditorTab::kFinished},
        {0, 2, 1, false, "0 written, 2 kept, 1 failed", SetEditorTab::kFailed},
    };
    SetEditorTab tab;
    for (const auto& c : cases)
    {
        // The same tab serves every case, so progress must also undo the previous result: bake
        // buttons off, stop button back.
        tab.setBakeProgress(3, 20);
        EXPECT_EQ(tab.status.getText(), "3 / 20");
        EXPECT_FALSE(tab.bakeMissingButton.isEnabled());
        EXPECT_TRUE(tab.stopButton.isVisible());
        tab.showBakeResult(c.written, c.kept, c.failed, c.stopped);
        EXPECT_EQ(tab.status.getText(), c.text);
        EXPECT_EQ(tab.status.findColour(juce::Label::textColourId), c.colour);
        EXPECT_TRUE(tab.rebuildAllButton.isEnabled());
        EXPECT_FALSE(tab.stopButton.isVisible());
    }
}

// The levels object is shared by the whole process, so the test stores its own starting value and
// leaves 30 behind.
TEST(SetEditorTab, BoostMovesAreStoredAndHeardButARefreshCallsNothing)
{
    auto& levels = Corvi::StyleLevels::get();
    SetEditorTab tab;
    int changes = 0;
    tab.onLevelsChanged = [&] { ++changes; };
    tab.styleName = [] { return juce::String("Bossa Nova"); };

    levels.boost.store(42.6f);
    tab.refreshFromState();
    EXPECT_EQ(tab.levelsPanel.title(), "STYLE LEVELS - BOSSA NOVA");
    EXPECT_FLOAT_EQ(tab.levelsPanel.boostSlider.value, 43.0f) << "snapped to the step";
    // The slider shows 43 while 42.6 stays stored. Writing the rounded value back would alter a
    // set just by opening the page.
    EXPECT_FLOAT_EQ(levels.boost.load(), 42.6f) << "loading stores nothing";
    EXPECT_EQ(changes, 0);

    // Calls the slider's callback as a move by the player would, which must both store the value
    // and notify once.
    tab.levelsPanel.boostSlider.onValueChange(30.0f);
    EXPECT_FLOAT_EQ(levels.boost.load(), 30.0f);
    EXPECT_EQ(changes, 1);
    tab.styleName = [] { return juce::String(); };
    tab.refreshFromState();
    EXPECT_EQ(tab.levelsPanel.title(), "STYLE LEVELS");
}

TEST(SetEditorTab, RebuildAllAsksFirstAndCancelStartsNothing)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    SetEditorTab tab;
    tab.setSize(900, 420);
    tab.addToDesktop(0);
    tab.setVisible(true);
    std::vector<bool> bakes;
    tab.onBake = [&](bool all) { bakes.push_back(all); };
    tab.bakeMissingButton.onClick();

    // 0 cancels and 1 confirms.
    for (const int answer : {0, 1})
    {
        tab.rebuildAllButton.onClick();
        // The box opens through the message loop, and its answer is delivered the same way, hence
        // a pump before looking for it and another after dismissing it.
        Corvi::test::pumpMessages(50);
        auto* box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getName(), "Rebuild every set?");
        box->exitModalState(answer);
        Corvi::test::pumpMessages(50);
    }
    // false comes from the bake-missing button, which asks nothing; the cancelled question adds no
    // entry, and the confirmed one adds true.
    EXPECT_EQ(bakes, (std::vector<bool>{false, true}));

    tab.showBakeResult(12, 0, 3, false);
    Corvi::test::savePng(Corvi::test::snapshot(tab), "set_editor");
    tab.removeFromDesktop();
}
