/*
 * Works the mixer page, the finisher window and the global effects window, and compares what their
 * controls show with what the processor and its engine hold. Values travel both ways: a hook or a
 * drag writes into the engine, and a refresh, a timer tick or a reopened window brings stored
 * values back to the controls. Most checks read those values directly, while the heard fixtures
 * render notes and measure their level in dB. Tests with dialogs or extra windows use fixtures
 * that secure a display before the main window is built.
 */
#include "core/settings/MasterSettings.h"
#include "tests/support/Desktop.h"
#include "tests/support/Measure.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SineRoot.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"
#include "tests/support/WidgetProbe.h"
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/SetsWorkflow.h"
#include "ui/sounds/SoundsTab.h"

#include <gtest/gtest.h>

#include <cmath>

using Corvi::MixerTab;
using Corvi::test::leftButton;
using Corvi::test::mouseAt;

namespace
{
// Builds the window with neither prepareToPlay nor a temporary root, since these tests read values
// and render no audio. The processor is declared first because the window's initialiser refers to
// it.
struct Mixer : ::testing::Test
{
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> main = std::make_unique<MainComponent>(processor);

    MixerTab& tab() { return *main->mixerTab; }
    float fader(int channel) const { return processor.engine.channelFaderGain[static_cast<size_t>(channel)].load(); }
    // The gain the engine has worked out for the channel, as opposed to the trim in dB that was
    // typed; zero means that the channel is silent.
    float outputGain(int channel) const
    {
        return processor.engine.channels[static_cast<size_t>(channel)].outputGain.load();
    }
};

// Dialogs and windows need the display before the window's first look at
// the desktop; without one the test body does not run.
struct DesktopFirst
{
    const bool hasDesktop = Corvi::test::ensureDesktop();
};
// Bases are built in the order listed, so the display is secured before Mixer's member initialiser
// builds the window. Swapping the two bases would reverse that.
struct MixerOnDesktop : DesktopFirst, Mixer
{
    // A fatal failure in SetUp keeps the test body from running, which an assertion in a
    // constructor could not do.
    void SetUp() override { ASSERT_TRUE(hasDesktop); }
};

// Null when the front modal component is not an alert, so callers assert on it before they use it.
juce::AlertWindow* openAlert()
{
    Corvi::test::pumpMessages(30);
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

// Types into the dialog's "db" field and presses SET. The pumping afterwards lets the dialog's
// callback store the value, so callers can read the result at once.
void answer(juce::AlertWindow& alert, const juce::String& text)
{
    alert.getTextEditor("db")->setText(text);
    alert.triggerButtonClick("SET");
    Corvi::test::pumpMessages(60);
}
} // namespace

TEST_F(Mixer, ThePageIsInstalledAndEveryHookWritesItsOwnValue)
{
    ASSERT_EQ(&main->page(MainComponent::mixerPage), main->mixerTab);
    struct Case
    {
        const char* what;
        std::function<void(MixerTab&)> act;
        std::function<float(CorvinthalProcessor&)> read;
        float expected;
    };
    // The rows share one window and run in order: the boost row relies on the 0.5 left by the
    // master row. A boost of 6 dB is a factor of 10^(6/20) = 1.995, and times 0.5 that gives
    // 0.998. Solo faders sit 16 channels higher, so solo fader 2 writes channel 18. Levels below
    // zero are stored as 0.
    const Case cases[] = {
        {"style fader 3", [](MixerTab& t) { t.onStyleFaderChange(3, 1.5f); },
         [](CorvinthalProcessor& p) { return p.engine.channelFaderGain[3].load(); }, 1.5f},
        {"style fader below zero", [](MixerTab& t) { t.onStyleFaderChange(4, -2.0f); },
         [](CorvinthalProcessor& p) { return p.engine.channelFaderGain[4].load(); }, 0.0f},
        {"solo fader 2", [](MixerTab& t) { t.onSoloFaderChange(2, 1.5f); },
         [](CorvinthalProcessor& p) { return p.engine.channelFaderGain[18].load(); }, 1.5f},
        {"style volume", [](MixerTab& t) { t.onStyleVolumeChange(0.25f); },
         [](CorvinthalProcessor& p) { return p.engine.styleBusGain.load(); }, 0.25f},
        {"solo volume", [](MixerTab& t) { t.onSoloVolumeChange(-1.0f); },
         [](CorvinthalProcessor& p) { return p.engine.soloBusGain.load(); }, 0.0f},
        {"master", [](MixerTab& t) { t.onMasterChange(0.5f); },
         [](CorvinthalProcessor& p) { return p.masterGain.load(); }, 0.5f},
        {"boost 6 at master 0.5", [](MixerTab& t) { t.onBoostChange(6.0f); },
         [](CorvinthalProcessor& p) { return p.engine.masterGain.load(); }, 0.5f * std::pow(10.0f, 0.3f)},
        {"finisher off", [](MixerTab& t) { t.onFinisherEnabledChange(false); },
         [](CorvinthalProcessor& p) { return p.finisher.enabled.load() ? 1.0f : 0.0f; }, 0.0f},
    };
    for (const auto& c : cases)
    {
        // The hooks write straight into the processor, so the value is read back without pumping
        // messages.
        c.act(tab());
        EXPECT_NEAR(c.read(processor), c.expected, 1e-5f) << c.what;
    }
    EXPECT_NEAR(processor.engine.masterGain.load(), 0.998f, 0.001f);
    // The window's own master knob counts in percent and follows the mixer's master: 0.5 is shown
    // as 50.
    EXPECT_DOUBLE_EQ(main->masterKnob.value, 50.0);
    EXPECT_FLOAT_EQ(tab().getStyleLevel(3), 1.5f);
    // Index 30 belongs to no style fader and answers with unity gain.
    EXPECT_FLOAT_EQ(tab().getStyleLevel(30), 1.0f);
    tab().onSoloFaderChange(9, 3.0f); // channel 25: nothing

    // Every fader and the FINISHER button are learn targets.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&tab().styleFaders[0], &tab().soloFaders[7],
                                                                      &tab().master, &tab().finisherButton})
    {
        // The drop target has to be a direct child of the control; deeper levels are not searched.
        bool covered = false;
        for (auto* child : c->getChildren())
            covered = covered || dynamic_cast<Corvi::RemoteDropTarget*>(child) != nullptr;
        EXPECT_TRUE(covered);
    }
}

TEST_F(Mixer, RefreshMovesTheControlsBackToTheStoredValues)
{
    // Writes behind the controls' backs, as a loaded state would. Channel 21 is solo fader 5,
    // because 21 - 16 = 5.
    processor.engine.setChannelFaderGain(2, 0.5f);
    processor.engine.setChannelFaderGain(21, 1.5f);
    processor.engine.styleBusGain = 2.0f;
    processor.engine.soloBusGain = 0.0f;
    processor.masterGain = 1.2f;
    processor.masterBoostDb = 9.0f;
    processor.styleEnergy200 = 150;
    processor.finisher.enabled = false;
    main->refreshMixerFromProcessor();

    // The expected positions are level times 127, rounded, with halves going to the even
    // neighbour: 0.5 gives 63.5 and so 64, 1.5 gives 190.5 and so 190, and 1.2 gives 152.4 and so
    // 152. Unity is 127 and the top of the range, 2.0, is 254.
    EXPECT_EQ(tab().styleFaders[2].getPosition(), 64);
    EXPECT_EQ(tab().soloFaders[5].getPosition(), 190);
    EXPECT_EQ(tab().styleVolume.getPosition(), 254);
    EXPECT_EQ(tab().soloVolume.getPosition(), 0);
    EXPECT_EQ(tab().master.getPosition(), 152);
    // The boost choices lie 3 dB apart from zero, so 9 dB is choice 3.
    EXPECT_EQ(tab().selectedBoost(), 3);
    EXPECT_DOUBLE_EQ(main->masterKnob.value, 120.0);
    EXPECT_DOUBLE_EQ(main->energySlider.value, 150.0);
    EXPECT_FALSE(tab().finisherOnButton.getToggleState());

    // The page gets its bounds from the window's layout, so size and page come before the checks
    // of its geometry.
    main->setSize(1600, 853);
    main->selectTab(MainComponent::mixerPage);
    EXPECT_TRUE(tab().isVisible());
    EXPECT_EQ(tab().getBounds(), main->pageArea.getLocalBounds());
    EXPECT_GT(tab().styleFaders[7].getHeight(), 20);
    main->timerCallback();
    Corvi::test::savePng(Corvi::test::snapshot(*main), "mixer_page_in_window");
}

TEST_F(Mixer, AnAppliedMixerStateReachesTheFadersThroughTheRefresh)
{
    // Starting from a captured state keeps every other property valid, so only the four values set
    // here differ.
    auto tree = processor.captureMixerState();
    tree.setProperty("styleGain5", 0.25, nullptr);
    tree.setProperty("soloGain0", 2.0, nullptr);
    tree.setProperty("masterGain", 0.75, nullptr);
    tree.setProperty("finEnabled", false, nullptr);
    processor.applyMixerState(tree);
    // Applying the state changes the processor; the refresh then carries it to the faders. By the
    // rule of level times 127, 0.25 gives 31.75 and so 32, and 0.75 gives 95.25 and so 95.
    main->refreshMixerFromProcessor();
    EXPECT_EQ(tab().styleFaders[5].getPosition(), 32);
    EXPECT_EQ(tab().soloFaders[0].getPosition(), 254);
    EXPECT_EQ(tab().master.getPosition(), 95);
    EXPECT_FALSE(tab().finisherOnButton.getToggleState());
}

TEST_F(MixerOnDesktop, TheThreeLevelDialogsStoreTheirLimitedValues)
{
    auto& engine = processor.engine;
    struct Trim
    {
        const char* typed;
        float stored;
        bool silent;
    };
    // Four typed texts cover the edges. Exactly -40 is kept and mutes the channel, -39.9 is still
    // audible, 55 is limited to 40, and a word that is no number counts as 0 dB.
    for (const Trim t :
         {Trim{"-40", -40.0f, true}, Trim{"-39.9", -39.9f, false}, Trim{"55", 40.0f, false}, Trim{"loud", 0.0f, false}})
    {
        // A double click opens a new dialog each time, because answering the one before has closed
        // it.
        tab().styleFaders[1].mouseDoubleClick(mouseAt(tab().styleFaders[1], 5, 5, leftButton(), 2));
        auto* alert = openAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getName(), "SLOT BASE TRIM");
        answer(*alert, t.typed);
        EXPECT_NEAR(engine.channelBaseDb[1].load(), t.stored, 1e-4f) << t.typed;
        // Silence shows in the output gain only; the stored trim stays at -40 dB.
        EXPECT_EQ(outputGain(1) == 0.0f, t.silent) << t.typed;
    }

    auto& master = Corvi::MasterSettings::get();
    tab().soloVolume.mouseDoubleClick(mouseAt(tab().soloVolume, 5, 5, leftButton(), 2));
    auto* solo = openAlert();
    ASSERT_NE(solo, nullptr);
    EXPECT_EQ(solo->getName(), "SOLO BASE UNITY");
    // 30 is limited to 24 dB, and 10^(24/20) is a gain of 15.85.
    answer(*solo, "30");
    EXPECT_FLOAT_EQ(master.soloBaseUnityDb.load(), 24.0f);
    EXPECT_NEAR(engine.soloBaseUnityGain.load(), 15.85f, 0.01f);
    // The value in memory is cleared first, so the 24 found after loading can come only from the
    // file.
    master.soloBaseUnityDb = 0.0f; // the window's tick has written the raised settings
    master.load();
    EXPECT_FLOAT_EQ(master.soloBaseUnityDb.load(), 24.0f);

    tab().styleVolume.mouseDoubleClick(mouseAt(tab().styleVolume, 5, 5, leftButton(), 2));
    auto* style = openAlert();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->getName(), "STYLE BASE UNITY");
    // The dialog opens with the present value, written with two decimals.
    EXPECT_EQ(style->getTextEditor("db")->getText(), "0.00");
    answer(*style, "-6");
    // The style's base unity is kept by the processor, while the solo's is kept in MasterSettings.
    // -6 dB is a gain of 10^(-6/20) = 0.5012.
    EXPECT_FLOAT_EQ(processor.styleBaseUnityDb.load(), -6.0f);
    EXPECT_NEAR(engine.styleBaseUnityGain.load(), 0.5012f, 1e-4f);
}

TEST_F(MixerOnDesktop, FinisherWindowOpensBoundAndResetsToItsDefaults)
{
    auto& fin = processor.finisher;
    // Switched off before the window exists, so the window has to read the state when it opens.
    fin.enabled = false;
    tab().finisherButton.triggerClick();
    Corvi::test::pumpMessages(30);
    ASSERT_NE(main->finisherWindow, nullptr);
    auto& window = *main->finisherWindow;
    auto& content = window.content();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(content.onButton.getToggleState());

    // The synchronous notification runs the change handler before setValue returns, so the stored
    // values can be checked without pumping.
    content.rowFor(9)->slider->setValue(-2.5, juce::sendNotificationSync);
    content.rowFor(6)->toggle.setToggleState(false, juce::sendNotificationSync);
    // Cleared here so that the check below proves that the next slider move raises it.
    fin.settingsChanged = false;
    content.rowFor(11)->slider->setValue(6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(fin.stageValues[9].load(), -2.5f);
    EXPECT_FLOAT_EQ(fin.stageValues[11].load(), 6.0f);
    EXPECT_TRUE(fin.settingsChanged.load());
    // Calls the hook with a value beyond the stage's range; 500 is limited to 80 before it is
    // stored.
    window.onRowValueChange(0, 500.0f);
    window.onRowValueChange(12, 1.0f);
    EXPECT_FLOAT_EQ(fin.stageValues[0].load(), 80.0f);

    // The ON buttons of the window and of the mixer page show the same flag, so it is switched
    // once from each side and read on the other.
    content.onButton.triggerClick();
    Corvi::test::pumpMessages(30);
    EXPECT_TRUE(fin.enabled.load());
    EXPECT_TRUE(tab().finisherOnButton.getToggleState());
    tab().finisherOnButton.triggerClick();
    Corvi::test::pumpMessages(30);
    EXPECT_FALSE(content.onButton.getToggleState());

    // The reset has to reach both sides, so the checks cover the rows on display as well as the
    // stored stage values.
    content.resetButton.triggerClick();
    Corvi::test::pumpMessages(30);
    EXPECT_EQ(content.rowFor(9)->value.getText(), "-0.3 dB");
    EXPECT_DOUBLE_EQ(content.rowFor(11)->slider->getValue(), 0.0);
    EXPECT_TRUE(content.stageToggleState(4));
    EXPECT_TRUE(fin.stageOn[4].load());
    EXPECT_FLOAT_EQ(fin.stageValues[9].load(), -0.3f);
    EXPECT_FLOAT_EQ(fin.stageValues[0].load(), 25.0f);
    EXPECT_FALSE(fin.enabled.load()) << "RESET leaves the enabled flag";

    Corvi::test::savePng(Corvi::test::snapshot(window), "finisher_master");
    content.duckerButton.triggerClick();
    Corvi::test::pumpMessages(30);
    Corvi::test::savePng(Corvi::test::snapshot(window), "finisher_ducker");
    // Closing only hides the window. Opening it again shows the same object, so references to it
    // and to its content stay valid.
    window.closeButtonPressed();
    EXPECT_FALSE(window.isVisible());
    main->openFinisherWindow();
    EXPECT_EQ(main->finisherWindow.get(), &window);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Mixer, TheMeterTickCopiesTheFinishersReduction)
{
    processor.finisher.reductionDb = 4.0f;
    main->timerCallback();
    EXPECT_FLOAT_EQ(tab().meterDb, 4.0f);
    // A change of 0.05 dB is too small for the tick to pass on, so the meter keeps its 4.0.
    processor.finisher.reductionDb = 4.05f;
    main->timerCallback();
    EXPECT_FLOAT_EQ(tab().meterDb, 4.0f);

    auto* sounds = dynamic_cast<SoundsTab*>(&main->page(MainComponent::soundsPage));
    ASSERT_NE(sounds, nullptr);
    // Puts a wrong label in slot 4, so the test fails if the tick does not write the names again.
    tab().setSoloSlotLabel(4, "stale");
    main->timerCallback();
    for (int slot = 0; slot < MixerTab::kParts; ++slot)
    {
        const auto name = sounds->instrumentNameForSlot(true, slot);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(tab().soloFaders[static_cast<size_t>(slot)].caption, name) << slot;
    }
}

// The page's faders heard: a root with one looped sine, which the rescan
// selects on every solo channel, played by the right hand.
struct MixerHeard : ::testing::Test
{
    // A block of 512 samples at 44100 Hz lasts about 11.6 ms.
    static constexpr double kRate = 44100.0;
    static constexpr int kBlock = 512;

    MixerHeard()
    {
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kBlock);
        // The finisher works on the whole output, so it is switched off to leave the faders as the
        // only thing that changes the level.
        processor->finisher.enabled = false;
        main = std::make_unique<MainComponent>(*processor);
        // A drag's pixels are turned into fader steps by the fader's size, so the page gets a
        // fixed one.
        main->mixerTab->setSize(918, 435);
    }

    // A note's level in dB after the same time from its start, each time;
    // then the note is released and its tail rendered away.
    double noteLevel()
    {
        std::vector<float> left;
        // The loop renders 24 blocks of the note and then 200 blocks of tail, about 2.3 s, so that
        // nothing of one note sounds in the next measurement.
        for (int b = 0; b < kNoteBlocks + kTailBlocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 72, 0.8f), 0);
            if (b == kNoteBlocks)
                midi.addEvent(juce::MidiMessage::noteOff(1, 72), 0);
            juce::AudioBuffer<float> out(2, kBlock);
            processor->processBlock(out, midi);
            // Takes the last block before the release, which starts 23 * 512 = 11776 samples,
            // about 267 ms, after the note. Every call measures at this same point, so two results
            // can be compared.
            if (b == kNoteBlocks - 1)
                left.assign(out.getReadPointer(0), out.getReadPointer(0) + kBlock);
        }
        return Corvi::test::toDb(Corvi::test::rmsLevel(left.data(), kBlock));
    }
    static constexpr int kNoteBlocks = 24;
    static constexpr int kTailBlocks = 200;

    // A drag of dx pixels on a horizontal fader.
    static void drag(Corvi::MixerFader& f, int dx)
    {
        f.mouseDown(mouseAt(f, 150, 10, leftButton()));
        f.mouseDrag(mouseAt(f, static_cast<float>(150 + dx), 10, leftButton()));
        f.mouseUp(mouseAt(f, static_cast<float>(150 + dx), 10, {}));
    }

    // Declared first, so the folder with the sine exists before the constructor makes the
    // processor and is removed after the processor has gone.
    Corvi::test::SineRoot sine{kRate};
    std::unique_ptr<CorvinthalProcessor> processor;
    std::unique_ptr<MainComponent> main;
};

TEST_F(MixerHeard, DraggedFadersChangeTheRenderedLevel)
{
    // The level with all faders untouched. Later levels are taken as differences from it, so the
    // loudness of the sample itself does not matter.
    const double unity = noteLevel();
    // A difference between two silent renders would say nothing, so the note must be clearly
    // audible first.
    ASSERT_GT(unity, -40.0);
    auto& tab = *main->mixerTab;
    drag(tab.soloVolume, -45);
    const int position = tab.soloVolume.getPosition();
    // The expected change is worked out from position 64, so a drag that ends elsewhere stops the
    // test here. 20 * log10(64 / 127) is about -5.95 dB.
    ASSERT_EQ(position, 64);
    const double expected = 20.0 * std::log10(64.0 / 127.0);
    const double halved = noteLevel() - unity;
    RecordProperty("soloVolumeChangeDb", juce::String(halved, 3).toStdString());
    EXPECT_NEAR(halved, expected, 0.1);

    // The master fader is vertical: moving from y 200 to y 100 goes up and raises the level.
    tab.master.mouseDown(mouseAt(tab.master, 50, 200, leftButton()));
    tab.master.mouseDrag(mouseAt(tab.master, 50, 200 - 100, leftButton()));
    tab.master.mouseUp(mouseAt(tab.master, 50, 100, {}));
    const float masterLevel = tab.master.getLevel();
    ASSERT_GT(masterLevel, 1.0f);
    const double raised = noteLevel() - unity;
    RecordProperty("withMasterChangeDb", juce::String(raised, 3).toStdString());
    // Gains in a row multiply, so their dB values add up. At a master level of 1.5, for example,
    // -5.95 + 3.52 gives about -2.43 dB against the start.
    EXPECT_NEAR(raised, expected + 20.0 * std::log10(masterLevel), 0.1);
}

// The finisher window heard: OUTPUT is the chain's last stage, so a move of
// -6 dB lowers the note by that much, and A / B BYPASS gives back the level
// without the finisher.
struct MixerHeardOnDesktop : DesktopFirst, MixerHeard
{
    void SetUp() override { ASSERT_TRUE(hasDesktop); }
};

TEST_F(MixerHeardOnDesktop, TheFinisherWindowsOutputAndBypassAreHeard)
{
    // Measured with the finisher off; the bypass at the end has to come back to this level.
    const double without = noteLevel();
    ASSERT_GT(without, -40.0);
    main->openFinisherWindow();
    ASSERT_NE(main->finisherWindow, nullptr);
    auto& content = main->finisherWindow->content();
    content.onButton.triggerClick();
    Corvi::test::pumpMessages(20);
    ASSERT_TRUE(processor->finisher.enabled.load());
    // The other stages may change the level too, so the move of OUTPUT is compared with this
    // render and not with the one without the finisher.
    const double on = noteLevel();

    content.rowFor(Corvi::Finisher::kOutputStage)->slider->setValue(-6.0, juce::sendNotificationSync);
    const double lowered = noteLevel() - on;
    RecordProperty("finisherOutputChangeDb", juce::String(lowered, 3).toStdString());
    EXPECT_NEAR(lowered, -6.0, 0.1);

    // OUTPUT still stands at -6 dB here. The level returns all the same, because bypass clears the
    // enabled flag and the chain is left out.
    content.bypassButton.triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_FALSE(processor->finisher.enabled.load());
    const double bypassed = noteLevel() - without;
    RecordProperty("finisherBypassedDb", juce::String(bypassed, 3).toStdString());
    EXPECT_NEAR(bypassed, 0.0, 0.05);
}

TEST_F(MixerOnDesktop, GlobalEffectsWindowFollowsTheChosenHandsRack)
{
    auto& engine = processor.engine;
    // The two racks get different depths, so the slider tells which one is shown: 80 for the left
    // hand's, 20 for the right hand's.
    engine.styleSends.chorusDepth = 0.8f;
    engine.soloSends.chorusDepth = 0.2f;
    engine.soloSends.reverbErMix = 3.0f; // shown limited to 0..1

    // The SOUNDS page's GLOBAL EFFECTS button opens the rack of the bank it shows.
    auto& sounds = dynamic_cast<SoundsTab&>(main->page(MainComponent::soundsPage));
    // False selects the left hand's bank, whose effects are the style sends; true selects the
    // right hand's, the solo sends.
    sounds.setMode(false);
    sounds.globalEffectsButton.onClick();
    ASSERT_NE(main->globalEffectsWindow, nullptr);
    auto& window = *main->globalEffectsWindow;
    auto& panel = window.content().effects();
    EXPECT_EQ(window.getName(), "GLOBAL EFFECTS - LEFT HAND");
    EXPECT_EQ(panel.shownEffect(), EffectsPanel::chorusPage);
    // The global racks offer chorus, delay and reverb only, so the selectors of the panel's other
    // effects must be hidden.
    for (int id = 0; id < EffectsPanel::kEffects; ++id)
        EXPECT_EQ(panel.selector(id).isVisible(),
                  id == EffectsPanel::chorusPage || id == EffectsPanel::delayPage || id == EffectsPanel::reverbPage)
            << id;
    EXPECT_NEAR(panel.slider(EffectsPanel::chorusDepth).value, 80.0f, 0.5f);

    sounds.setMode(true);
    sounds.globalEffectsButton.onClick();
    // The same window is bound to the other rack instead of a second one being made, so `panel`
    // can still be used below.
    EXPECT_EQ(main->globalEffectsWindow.get(), &window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.getName(), "GLOBAL EFFECTS - RIGHT HAND");
    EXPECT_NEAR(panel.slider(EffectsPanel::chorusDepth).value, 20.0f, 0.5f);
    // The stored 3.0 is limited to 1 for display, which is 100 percent.
    EXPECT_NEAR(panel.slider(EffectsPanel::reverbEr).value, 100.0f, 0.5f);

    auto& depth = panel.slider(EffectsPanel::chorusDepth);
    // Setting the field does not report a change, so the callback is called by hand as a drag
    // would do it. 50 percent is stored as 0.5.
    depth.value = 50.0f;
    depth.onValueChange(depth.value);
    EXPECT_NEAR(engine.soloSends.chorusDepth.load(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(engine.styleSends.chorusDepth.load(), 0.8f);

    // Only the slider's field is changed here. The callback of the other early reflection slider
    // below writes both values, which is why the size arrives in the engine as well.
    panel.slider(EffectsPanel::reverbErSize).value = 0.0f;
    auto& er = panel.slider(EffectsPanel::reverbEr);
    er.value = 100.0f;
    er.onValueChange(er.value);
    EXPECT_FLOAT_EQ(engine.soloSends.reverbErMix.load(), 1.0f);
    EXPECT_FLOAT_EQ(engine.soloSends.reverbErSize.load(), 0.0f);
    // The left hand's rack keeps its own size, so the edit went to the shown rack alone.
    EXPECT_FLOAT_EQ(engine.styleSends.reverbErSize.load(), 0.5f);

    window.closeButtonPressed();
    EXPECT_FALSE(window.isVisible());
    // Changed while the window is hidden, so the slider still holds the old 50 until the window is
    // shown again.
    engine.soloSends.chorusDepth = 0.9f;
    window.setVisible(true);
    EXPECT_NEAR(panel.slider(EffectsPanel::chorusDepth).value, 90.0f, 0.5f) << "becoming visible pulls again";
    Corvi::test::savePng(Corvi::test::snapshot(window), "global_effects");
}

// The whole road: an applied set and a chosen style move the faders back.
struct MixerWithStyles : ::testing::Test
{
    MixerWithStyles()
    {
        // The style file must be in place before the library opens the folder, and the window is
        // built last, when the style can already be found.
        root.makeProcessRoot();
        EXPECT_TRUE(Corvi::test::writeBytes(root.file("styles/Plain.pst"), Corvi::test::simplePst("Plain", 100.0f)));
        processor.folderManager.rootFolder = root.folder();
        processor.styleLibrary.openRootFolder(root.folder());
        main = std::make_unique<MainComponent>(processor);
    }

    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> main;
};

TEST_F(MixerWithStyles, AnAppliedSetAndAChosenStyleMoveTheFadersBack)
{
    auto& tab = *main->mixerTab;
    auto set = main->buildSetSnapshot();
    // A ValueTree is a handle to shared data, so the properties set on this child change `set`
    // itself.
    auto mixer = set.getChildWithName("MixerState");
    ASSERT_TRUE(mixer.isValid());
    mixer.setProperty("styleGain2", 0.5, nullptr);
    mixer.setProperty("soloGain3", 1.5, nullptr);
    mixer.setProperty("masterBoostDb", 12.0, nullptr);
    // Applying the payload refreshes the page by itself; no call to refreshMixerFromProcessor is
    // needed.
    main->applySetPayload(set);
    EXPECT_EQ(tab.styleFaders[2].getPosition(), 64);
    EXPECT_EQ(tab.soloFaders[3].getPosition(), 190);
    EXPECT_EQ(tab.selectedBoost(), 4);

    // The hook writes the engine and setLevel moves the fader, so both are away from unity before
    // the style is chosen.
    tab.onStyleFaderChange(6, 0.25f);
    tab.styleFaders[6].setLevel(0.25f);
    ASSERT_TRUE(main->sets->choice.chooseStyle("Plain"));
    // Choosing the style puts the channels back to unity, position 127. Fader 2, which the set had
    // moved to 64, returns as well.
    EXPECT_FLOAT_EQ(processor.engine.channelFaderGain[6].load(), 1.0f);
    EXPECT_EQ(tab.styleFaders[6].getPosition(), 127);
    EXPECT_EQ(tab.styleFaders[2].getPosition(), 127);
}
