/*
 * Works the global settings panel and the settings tab inside a real main window and follows each
 * edit to where it lands: the shared settings and macro stores, the engine's solo channels and the
 * widgets that show the value. The stores are reached through get() and do not belong to a test's
 * window, so what one test leaves in them can meet the next. Tests therefore set the values they
 * rely on before they check anything.
 */
#include "core/settings/MasterSettings.h"
#include "engine/macros/GlobalMacros.h"
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "ui/editors/GlobalMacrosPanel.h"
#include "ui/main/MainComponent.h"
#include "ui/sounds/SoundsTab.h"

#include <gtest/gtest.h>

#include <functional>

using Corvi::GlobalMacros;
using Corvi::MasterSettings;

namespace
{
constexpr int kFirstSolo = Corvi::SamplePlayerEngine::kFirstSoloChannel;
constexpr int kChannels = Corvi::SamplePlayerEngine::kNumChannels;

struct Window
{
    // Declared before the window, so it is built first and destroyed last; the window is
    // constructed on a reference to it.
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> main = std::make_unique<MainComponent>(processor);

    GlobalMacrosPanel& panel()
    {
        auto* shown = dynamic_cast<GlobalMacrosPanel*>(main->settingsTab->globalSettingsPanel());
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    const Corvi::Channel& channel(int ch) const { return processor.engine.channels[static_cast<size_t>(ch)]; }
};
} // namespace

TEST(GlobalSettingsBindings, EachControlStoresItsSettingAndReachesTheSoloChannels)
{
    Window w;
    auto& panel = w.panel();
    auto& master = MasterSettings::get();
    // One row of the table. The stored and engine values are functions, not numbers, so that they
    // are read after the gesture has run, and both are compared as floats whatever type the
    // setting has.
    struct Case
    {
        const char* what;
        std::function<void()> gesture;
        std::function<float()> stored;
        float wantStored;
        std::function<float(const Corvi::Channel&)> engine;
        float wantEngine;
    };
    auto& tab = *w.main->settingsTab;
    // The order of the rows matters. The first stores a bend of 5, and the next two send 0 and 20
    // straight to the tab's callback: the store must still say 5, while the channels get the
    // nearest end of the range 1 to 12. Low velocity is a percentage that the channels hold as a
    // fraction, so 40 becomes 0.4; 150 is stored as 100 and arrives as 1.0.
    const Case cases[] = {
        {"bend slider", [&] { panel.bendSlider.setValue(5.0, juce::sendNotificationSync); },
         [&] { return float(master.pitchBendRange.load()); }, 5.0f, [](auto& c) { return c.bendRange.load(); }, 5.0f},
        {"bend 0", [&] { tab.onPitchBendRangeChanged(0); }, [&] { return float(master.pitchBendRange.load()); }, 5.0f,
         [](auto& c) { return c.bendRange.load(); }, 1.0f},
        {"bend 20", [&] { tab.onPitchBendRangeChanged(20); }, [&] { return float(master.pitchBendRange.load()); }, 5.0f,
         [](auto& c) { return c.bendRange.load(); }, 12.0f},
        {"low velocity slider", [&] { panel.lowVelSlider.setValue(40.0, juce::sendNotificationSync); },
         [&] { return float(master.lowVelBoost.load()); }, 40.0f, [](auto& c) { return c.velocityBias.load(); }, 0.4f},
        {"low velocity 150", [&] { tab.onLowVelocityChanged(150); }, [&] { return float(master.lowVelBoost.load()); },
         100.0f, [](auto& c) { return c.velocityBias.load(); }, 1.0f},
        {"low velocity 0", [&] { tab.onLowVelocityChanged(0); }, [&] { return float(master.lowVelBoost.load()); }, 0.0f,
         [](auto& c) { return c.velocityBias.load(); }, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Channel 0 is compared with its own value from before the gesture, so the check needs no
        // knowledge of its default.
        const float styleBefore = c.engine(w.channel(0));
        master.dirty = false;
        c.gesture();
        EXPECT_FLOAT_EQ(c.stored(), c.wantStored) << c.what;
        for (int ch = kFirstSolo; ch < kChannels; ++ch)
            EXPECT_FLOAT_EQ(c.engine(w.channel(ch)), c.wantEngine) << c.what << " on channel " << ch;
        EXPECT_FLOAT_EQ(c.engine(w.channel(0)), styleBefore) << c.what << " leaves the style channels";
    }
}

TEST(GlobalSettingsBindings, MacroModeIsStoredAndShownOnTheMainPageAndThePanel)
{
    Window w;
    auto& panel = w.panel();
    auto& macros = GlobalMacros::get();
    // Starts from off, so the first pass of the loop is a real change.
    macros.engaged = false;
    for (const bool on : {true, false})
    {
        panel.onZestorModeChanged(on);
        EXPECT_EQ(macros.engaged.load(), on);
        EXPECT_EQ(w.main->mainTab.zestorButton.getToggleState(), on);
        EXPECT_EQ(panel.macroButton.findColour(juce::TextButton::buttonColourId),
                  juce::Colour(on ? 0xff3aa8c9 : 0xff2a2a2a));
    }
    auto& zestor = w.main->mainTab.zestorButton;
    for (const bool on : {true, false})
    {
        // The loop above ended with the mode off, so the first click turns it on and the second
        // off. The click is posted, hence the pump before anything is read.
        zestor.triggerClick();
        Corvi::test::pumpMessages();
        EXPECT_EQ(macros.engaged.load(), on) << "from the MAIN page";
        EXPECT_EQ(zestor.getToggleState(), on);
        EXPECT_EQ(panel.macroButton.findColour(juce::TextButton::buttonColourId),
                  juce::Colour(on ? 0xff3aa8c9 : 0xff2a2a2a))
            << "the panel follows the MAIN page's button";
    }
}

TEST(GlobalSettingsBindings, MacroModeAndFamilyEditsReachTheChannelsOfThatFamily)
{
    Window w;
    auto& panel = w.panel();
    auto& macros = GlobalMacros::get();
    auto* sounds = dynamic_cast<SoundsTab*>(&w.main->page(MainComponent::soundsPage));
    ASSERT_NE(sounds, nullptr);
    constexpr int kGuitar = 2, kNylonGuitar = 24, kPiano = 0;
    // Solo slot 0 plays on channel kFirstSolo and slot 1 on the next. The page's patch and the
    // channel's program are both set, so page and engine name the same voice.
    sounds->patch[SoundsTab::patchBank(true)][0] = kNylonGuitar;
    sounds->patch[SoundsTab::patchBank(true)][1] = kPiano;
    w.processor.engine.channels[kFirstSolo].takeProgramNumber(kNylonGuitar);
    w.processor.engine.channels[kFirstSolo + 1].takeProgramNumber(kPiano);
    macros.families[kGuitar].wahEnabled = true;
    macros.families[kGuitar].wahMix = 0.7f;
    const auto wahMix = [&w](int ch) { return w.channel(ch).live.wahMix.load(); };

    panel.onZestorModeChanged(true);
    EXPECT_FLOAT_EQ(wahMix(kFirstSolo), 0.7f) << "a guitar slot takes its family's wah";
    EXPECT_FLOAT_EQ(wahMix(kFirstSolo + 1), 0.0f) << "a piano keeps its own";
    // Writing to the store does not go through the panel, so its edit callback is called by hand
    // to carry the new mix to the channel.
    macros.families[kGuitar].wahMix = 0.3f;
    panel.onFamilyFxEdited();
    EXPECT_FLOAT_EQ(wahMix(kFirstSolo), 0.3f);
    // With the mode off the slot returns to its own wah mix, 0, though the family still holds 0.3.
    panel.onZestorModeChanged(false);
    EXPECT_FLOAT_EQ(wahMix(kFirstSolo), 0.0f);
    // The family settings outlive this window, so they are put back to their defaults for later
    // tests.
    macros.families[kGuitar] = {};
}

TEST(GlobalSettingsBindings, ShowingTheSubPageRefreshesThePanelFromTheStoredSettings)
{
    Window w;
    auto& panel = w.panel();
    // Written behind the panel's back, after it was built and with no callback, so selecting the
    // page is what has to bring 9 and 25 into its labels and slider.
    MasterSettings::get().pitchBendRange = 9;
    MasterSettings::get().lowVelBoost = 25;
    w.main->settingsTab->selectPage(SettingsTab::globalSettingsPage);
    EXPECT_EQ(panel.bendValue.getText(), "+/- 9 SEMITONES");
    EXPECT_EQ(panel.lowVelValue.getText(), "+25 %");
    EXPECT_DOUBLE_EQ(panel.lowVelSlider.getValue(), 25.0);
}

TEST(GlobalSettingsBindings, ResetReportsHowManyPresetsItReset)
{
    // The alert is a real window, so a desktop must exist before it can be shown.
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    Window w;
    w.panel().onResetSoloBaseGain();
    Corvi::test::pumpMessages(30);
    // Index 0 is the frontmost modal component, here the alert the reset has just opened.
    auto* alert = dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Reset solo base gain");
    // Leaving the modal state finishes through the message loop, so the last pump lets the alert
    // close before the window and processor are destroyed.
    alert->exitModalState(0);
    Corvi::test::pumpMessages(30);
}
