/*
 * Checks the global settings panel and the two windows it opens, from stored state through widgets
 * to callbacks and back. State lives in the process-wide MasterSettings and GlobalMacros objects,
 * so a test sets the fields it relies on before it builds or refreshes a panel. The panel tests
 * cover texts, quiet loading, layout and the reset question; the window tests follow a click from
 * the panel to the mode window, on to a family's effects, and finally to the saved file. Clicks
 * and alerts are asynchronous, so messages are pumped before a result is read.
 */
#include "ui/editors/GlobalMacrosPanel.h"

#include "core/settings/MasterSettings.h"
#include "engine/macros/GlobalMacros.h"
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempRoot.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

using Corvi::FamilyFxWindow;
using Corvi::GlobalMacros;
using Corvi::MasterSettings;

namespace
{
// An alert opens through the message loop, so messages run first. The result is the frontmost
// modal component, or null when there is none or it is not an alert; callers assert on that before
// using it.
juce::AlertWindow* openAlert()
{
    Corvi::test::pumpMessages(30);
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

void click(juce::Button& b)
{
    b.triggerClick();
    Corvi::test::pumpMessages(20);
}

// A panel inside a window on the desktop, as the SETTINGS page shows it.
struct Shown
{
    // The outer component goes on the desktop because screen positions and window centring need a
    // real top-level component. The panel is declared after it and is therefore destroyed first,
    // while its parent still exists.
    Shown()
    {
        top.setSize(1600, 853);
        top.addAndMakeVisible(panel);
        panel.setBounds(20, 100, 1200, 420);
        top.addToDesktop(0);
        top.setVisible(true);
    }
    ~Shown() { top.removeFromDesktop(); }

    juce::Component top;
    GlobalMacrosPanel panel;
};
} // namespace

TEST(GlobalMacrosPanel, TextsOfTheTwoRigSettings)
{
    // Zero and negative amounts both read as OFF; from there on the text carries a plus sign.
    const std::pair<int, const char*> lowVel[] = {{0, "OFF"}, {-4, "OFF"}, {35, "+35 %"}, {100, "+100 %"}};
    for (const auto& [n, text] : lowVel)
        EXPECT_EQ(GlobalMacrosPanel::lowVelText(n), text) << n;
    EXPECT_EQ(GlobalMacrosPanel::bendText(1), "+/- 1 SEMITONE");
    EXPECT_EQ(GlobalMacrosPanel::bendText(2), "+/- 2 SEMITONES");
}

TEST(GlobalMacrosPanel, ShowsStoredSettingsQuietlyAndOnlyTheBendRangeIsStoredByThePanel)
{
    auto& master = MasterSettings::get();
    // These objects are shared by the whole process, so the starting values are set here rather
    // than assumed. Clearing dirty lets the later checks tell which edit set it.
    master.pitchBendRange = 7;
    master.lowVelBoost = 35;
    master.dirty = false;
    GlobalMacros::get().engaged = true;
    GlobalMacrosPanel panel;
    int calls = 0;
    int bend = 0, low = -1;
    // The comma runs both parts, so one handler counts the call and keeps its value.
    panel.onPitchBendRange = [&](int n) { ++calls, bend = n; };
    panel.onLowVelocity = [&](int n) { ++calls, low = n; };
    panel.onZestorModeChanged = [&](bool) { ++calls; };
    panel.refreshFromState();
    // Refreshing moves the sliders and texts without running a callback. Otherwise merely opening
    // the page would count as an edit.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(panel.bendValue.getText(), "+/- 7 SEMITONES");
    EXPECT_EQ(panel.lowVelValue.getText(), "+35 %");
    EXPECT_EQ(panel.macroButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff3aa8c9));

    panel.bendSlider.setValue(1.0, juce::sendNotificationSync);
    // The bend range is written to the settings by the panel itself, which also marks them dirty,
    // and is passed to the callback as well.
    EXPECT_EQ(bend, 1);
    EXPECT_EQ(master.pitchBendRange.load(), 1);
    EXPECT_TRUE(master.dirty.load());
    EXPECT_EQ(panel.bendValue.getText(), "+/- 1 SEMITONE");

    master.dirty = false;
    panel.lowVelSlider.setValue(0.0, juce::sendNotificationSync);
    // The low-velocity amount goes out through the callback alone: the label changes, but the
    // stored 35 and the dirty flag stay as they were.
    EXPECT_EQ(low, 0);
    EXPECT_EQ(panel.lowVelValue.getText(), "OFF");
    EXPECT_EQ(master.lowVelBoost.load(), 35) << "the binding stores the low-velocity response";
    EXPECT_FALSE(master.dirty.load());
    EXPECT_EQ(calls, 2);
    // Put back because other tests in the process read the same flag.
    GlobalMacros::get().engaged = false;
}

TEST(GlobalMacrosPanel, GridAndGroupsFollowThePanelSize)
{
    GlobalMacrosPanel panel;
    panel.setBounds(0, 0, 1228, 410);
    // A cell is a fifth of the inner width and a third of the inner height: (1228 - 28) / 5 = 240
    // and (410 - 36 - 14) / 3 = 120. Buttons are inset by 7 px at the sides and 10 px above and
    // below.
    const int c = 240, r = 120;
    EXPECT_EQ(panel.macroButton.getBounds(), juce::Rectangle<int>(14 + 7, 36 + 10, c - 14, r - 20));
    EXPECT_EQ(panel.resetButton.getX(), 14 + c + 7);
    // The two slider groups share a block four cells wide, centred in the third row. With b = 960,
    // x is 134 and y is 276 + 23 = 299, and each group gets (960 - 24) / 2 = 468 px around a 24 px
    // gap.
    const int b = 4 * c, x = 14 + (1200 - b) / 2, y = 36 + 2 * r + (r - 74) / 2;
    EXPECT_EQ(panel.bendCaption.getBounds(), juce::Rectangle<int>(x, y, (b - 24) / 2, 20));
    EXPECT_EQ(panel.lowVelValue.getBounds(),
              juce::Rectangle<int>(x + (b - 24) / 2 + 24, y + 74 - 18, b - 24 - 468, 18));
    Corvi::test::savePng(Corvi::test::snapshot(panel), "global_settings_panel");

    // At the window's smallest size the panel is 414 x 131: three rows would
    // leave 7 px buttons and texts on top of each other, so the empty middle
    // row goes and the groups shrink their texts with them.
    panel.setBounds(0, 0, 414, 131);
    EXPECT_GE(panel.macroButton.getHeight(), 20);
    for (auto* group : {&panel.bendSlider, &panel.lowVelSlider})
        EXPECT_GE(group->getHeight(), 8);
    // Caption, slider and value must stay stacked without overlap, and the value must end at least
    // 10 px above the panel's lower edge.
    EXPECT_LE(panel.bendCaption.getBottom(), panel.bendSlider.getY());
    EXPECT_LE(panel.bendSlider.getBottom(), panel.bendValue.getY());
    EXPECT_LE(panel.bendValue.getBottom(), 131 - 10);
    // A font taller than its label would be clipped, so the text size has to shrink with the box.
    for (auto* text : {&panel.bendCaption, &panel.bendValue, &panel.lowVelValue})
        EXPECT_LE(text->getFont().getHeight(), static_cast<float>(text->getHeight()));
    Corvi::test::savePng(Corvi::test::snapshot(panel), "global_settings_panel_smallest");
}

TEST(GlobalMacrosPanel, ResetIsAskedFirstAndNoAnswerReachesAGonePanel)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    auto panel = std::make_unique<GlobalMacrosPanel>();
    int resets = 0;
    panel->onResetSoloBaseGain = [&] { ++resets; };
    // The numbers are running totals: No leaves the count at 0, Yes raises it to 1.
    const std::pair<const char*, int> answers[] = {{"No", 0}, {"Yes", 1}};
    for (const auto& [button, want] : answers)
    {
        panel->confirmResetSoloBaseGain();
        auto* alert = openAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getName(), "Reset solo base gain");
        alert->triggerButtonClick(button);
        // The button click and the alert's result both arrive as messages, so the count is read
        // after pumping.
        Corvi::test::pumpMessages(60);
        EXPECT_EQ(resets, want) << button;
    }
    panel->confirmResetSoloBaseGain();
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    // The panel goes away while its question is still open, and the alert is answered afterwards.
    // The answer must find out that the panel is gone instead of calling into it, so the count
    // stays at 1.
    panel.reset();
    alert->triggerButtonClick("Yes");
    Corvi::test::pumpMessages(60);
    EXPECT_EQ(resets, 1);
}

TEST(MacroWindows, ModeButtonAsksForTheInverseAndFamiliesOpenTheirSet)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    Corvi::test::TempRoot root;
    // Saving further down writes a file, and this root is where the test looks for it.
    root.makeProcessRoot();
    auto& macros = GlobalMacros::get();
    macros.engaged = false;
    Shown shown;
    auto& panel = shown.panel;
    int commits = 0, edits = 0;
    // The argument is the wanted state, the opposite of the current one. This handler stores it,
    // and the button text and the panel's colour are then expected to show the stored flag.
    panel.onZestorModeChanged = [&](bool on)
    {
        macros.engaged = on;
        ++commits;
    };
    panel.onFamilyFxEdited = [&] { ++edits; };

    panel.openZestor();
    auto* zestor = panel.zestorWindow();
    ASSERT_NE(zestor, nullptr);
    EXPECT_TRUE(zestor->isVisible());
    // The window centres on the top-level component, not on the panel. Their centres differ: (800,
    // 426) against (620, 310) inside the top component.
    EXPECT_EQ(zestor->getBounds().getCentre(), shown.top.getScreenBounds().getCentre());
    auto& content = zestor->content();
    EXPECT_EQ(content.modeButton.getButtonText(), "OFF");
    click(content.modeButton);
    EXPECT_TRUE(macros.engaged.load());
    EXPECT_EQ(content.modeButton.getButtonText(), "ON");
    EXPECT_EQ(panel.macroButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff3aa8c9));
    click(content.modeButton);
    EXPECT_FALSE(macros.engaged.load());
    EXPECT_EQ(commits, 2);
    Corvi::test::savePng(zestor->createComponentSnapshot(zestor->getLocalBounds()), "zestor_mode_window");

    // Mixes are stored as 0..1 and shown as 0..100, so 0.5 appears as 50 and 0.2 as 20. Two
    // different values show which family the sliders belong to.
    macros.families[2].wahMix = 0.5f;
    macros.families[4].wahMix = 0.2f;
    click(content.familyButtons[2]);
    auto* fx = panel.familyWindow();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getName(), "Zestor Mode - Guitar");
    EXPECT_EQ(fx->content().header.title.getText(), "ZESTOR MODE  >  Guitar");
    auto& effects = fx->content().effects;
    EXPECT_EQ(effects.shownEffect(), EffectsPanel::wahPage);
    EXPECT_FLOAT_EQ(effects.slider(EffectsPanel::wahMix).value, 50);
    for (int id = 0; id < EffectsPanel::kEffects; ++id)
        EXPECT_EQ(effects.selector(id).isVisible(), id <= EffectsPanel::reverbPage) << id;

    // Assigning value does not run the hook, so the gesture is completed by calling it by hand.
    effects.slider(EffectsPanel::wahMix).value = 80;
    effects.slider(EffectsPanel::wahMix).onValueChange(80);
    EXPECT_FLOAT_EQ(macros.families[2].wahMix, 0.8f);
    EXPECT_EQ(edits, 1);
    Corvi::test::savePng(fx->createComponentSnapshot(fx->getLocalBounds()), "family_fx_window");

    // The same window is retargeted to the other family, which is why fx and effects are still
    // used after this click.
    click(content.familyButtons[4]);
    EXPECT_EQ(fx->getName(), "Zestor Mode - Ethnic");
    EXPECT_FLOAT_EQ(effects.slider(EffectsPanel::wahMix).value, 20);
    EXPECT_EQ(edits, 1) << "showing another family edits nothing";

    click(fx->content().header.save);
    EXPECT_EQ(fx->content().header.status.getText(), "saved to solvane_zestor.xml");
    EXPECT_TRUE(root.file("solvane_zestor.xml").existsAsFile());
}

TEST(MacroWindows, FamilyWindowClampsTheFamilyAndKeepsPhaserOnly)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    FamilyFxWindow window;
    // Family indices are held to 0..5: 9 opens the last family and -1 the first.
    const std::pair<int, int> families[] = {{9, 5}, {-1, 0}};
    for (const auto& [asked, shown] : families)
    {
        window.showForFamily(asked, nullptr);
        EXPECT_EQ(window.shownFamily(), shown) << asked;
        EXPECT_EQ(window.getName(), "Zestor Mode - " + juce::String(GlobalMacros::kFamilyNames[size_t(shown)]));
    }
    auto& effects = window.content().effects;
    // Each pair holds the page left open and the page expected on reopening. The phaser page is
    // kept, while leaving on delay returns to wah. Delay comes second, so its case also shows that
    // the earlier phaser choice does not linger.
    const std::pair<int, int> pages[] = {{EffectsPanel::phaserPage, EffectsPanel::phaserPage},
                                         {EffectsPanel::delayPage, EffectsPanel::wahPage}};
    for (const auto& [left, reopened] : pages)
    {
        click(effects.selector(left));
        window.closeButtonPressed();
        window.showForFamily(3, nullptr);
        EXPECT_EQ(effects.shownEffect(), reopened) << left;
    }
}
