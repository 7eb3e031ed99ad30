/*
 * Builds whole main windows on a processor and checks the traffic between them in both directions.
 * Control hooks are called directly and must write the processor; values written to the processor
 * must show on the controls after one timerCallback, which stands for a tick of the mirror.
 * Further tests cover the scaled layout, tab and page handling, and what a window reads or pushes
 * when it is built or the root folder changes. Master settings, macros, the controller map and the
 * favourites are shared by the whole process, so tests set or compare the values they depend on.
 */
#include "core/settings/CcMap.h"
#include "core/settings/MasterSettings.h"
#include "core/settings/StyleFavorites.h"
#include "engine/macros/GlobalMacros.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempRoot.h"
#include "ui/editors/GlobalMacrosPanel.h"
#include "ui/main/DesignSpace.h"
#include "ui/main/MainComponent.h"
#include "ui/main/StateMirror.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/main/bindings/SetsWorkflow.h"
#include "ui/sounds/SoundsTab.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A processor with its window. The processor is declared first because the window is built on it
// and has to be destroyed before it.
struct Window
{
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> main = std::make_unique<MainComponent>(processor);
};

TEST(MainWindowLayout, ChildrenSitOnTheirScaledDesignRectangles)
{
    Window w;
    auto& m = *w.main;
    m.setSize(1600, 853);
    EXPECT_EQ(m.tabButtons[2].getX(), 782);
    EXPECT_EQ(m.pageArea.getBounds(), juce::Rectangle<int>(585, 289, 918, 435));
    EXPECT_EQ(m.recordButton.getBounds(), juce::Rectangle<int>(240, 772, 131, 38)); // halves away from zero

    // The smaller of the two ratios sets the scale, here 853 / 853 = 1, and the spare width is
    // split evenly: (3200 - 1600) / 2 = 800 on the left.
    m.setSize(3200, 853);
    EXPECT_FLOAT_EQ(m.getUiScale(), 1.0f);
    EXPECT_EQ(m.pageArea.getX(), 800 + 585);

    // Now the width decides: scale 0.5 makes the design 426.5 high, rounded to 427, and its top
    // lies at (853 - 426.5) / 2, about 213.
    m.setSize(800, 853);
    EXPECT_EQ(m.getUiTargetRect(), juce::Rectangle<int>(0, 213, 800, 427));
    EXPECT_EQ(m.tempoKnob.getBounds(), juce::Rectangle<int>(51, 213 + 53, 62, 44));

    // A window without width must give empty bounds, not negative or undefined ones.
    m.setSize(0, 400);
    EXPECT_TRUE(m.pageArea.getBounds().isEmpty());
}

TEST(MainWindowShell, TabsClampAndTheDKeyTogglesTheOverlay)
{
    Window w;
    auto& m = *w.main;
    EXPECT_TRUE(m.mainTab.isVisible());
    // Tab numbers outside the range are clamped to the first or last tab, so -1 shows 0 and 12
    // shows 7. Exactly one page is visible and one button selected after each change.
    for (auto [asked, shown] : {std::pair{-1, 0}, {12, 7}, {4, 4}})
    {
        m.selectTab(asked);
        EXPECT_EQ(m.currentTab, shown);
        for (int k = 0; k < MainComponent::kTabCount; ++k)
        {
            EXPECT_EQ(m.page(k).isVisible(), k == shown);
            EXPECT_EQ(m.tabButtons[static_cast<size_t>(k)].selected, k == shown);
        }
    }
    m.tabButtons[1].triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(m.currentTab, 1);

    EXPECT_TRUE(m.keyPressed(juce::KeyPress('d', {}, 'd')));
    EXPECT_TRUE(m.showDebugOverlay);
    EXPECT_TRUE(m.keyPressed(juce::KeyPress('d', juce::ModifierKeys::shiftModifier, 'D')));
    EXPECT_FALSE(m.showDebugOverlay);
    // Returning false leaves the key unconsumed, so JUCE can offer it to other components or the
    // host.
    EXPECT_FALSE(m.keyPressed(juce::KeyPress('e', {}, 'e')));
}

TEST(MainWindowShell, AnInstalledPageTakesOnlyAnEmptyTabsPlace)
{
    Window w;
    auto* sounds = &w.main->page(MainComponent::soundsPage);
    // The tab already has a real page, so the component handed over here is not put in its place.
    w.main->installPage(MainComponent::soundsPage, std::make_unique<juce::Component>());
    EXPECT_EQ(&w.main->page(MainComponent::soundsPage), sounds) << "a bound page stays";

    int empty = -1;
    // A PageSeam marks a tab still without a page. The search stops at the first one, and the rest
    // of the test is skipped if there is none.
    for (int k = 0; k < MainComponent::kTabCount && empty < 0; ++k)
        if (dynamic_cast<PageSeam*>(&w.main->page(k)) != nullptr)
            empty = k;
    if (empty < 0)
        GTEST_SKIP() << "every tab has its page";
    auto page = std::make_unique<juce::Component>();
    // Ownership moves into the window with the call below; the raw pointer is kept only to
    // recognise the page afterwards.
    auto* raw = page.get();
    w.main->installPage(empty, std::move(page));
    w.main->selectTab(empty);
    EXPECT_EQ(&w.main->page(empty), raw);
    EXPECT_TRUE(raw->isVisible());
    EXPECT_EQ(raw->getParentComponent(), &w.main->pageArea);
}

TEST(LeftPanel, HooksWriteTheProcessorByTheirRules)
{
    Window w;
    auto& m = *w.main;
    auto& p = w.processor;
    // The knob stores the tempo and its distance from the style's own: 300 - 140 = 160. Reset goes
    // back to whatever the style's tempo is by then, here 120.
    p.styleBpm = 140.0f;
    m.tempoKnob.onValueChange(300.0);
    EXPECT_FLOAT_EQ(p.manualBPM.load(), 300.0f);
    EXPECT_FLOAT_EQ(p.userBpmDelta.load(), 160.0f);
    p.styleBpm = 120.0f;
    m.resetTempoButton.onClick();
    EXPECT_FLOAT_EQ(p.manualBPM.load(), 120.0f);

    // Index 5 is no entry of the selector and falls back to normal speed.
    for (auto [index, factor] : {std::pair{0, 1.0f}, {1, 2.0f}, {2, 0.5f}, {5, 1.0f}})
    {
        m.speedSelector.onSelectionChanged(index);
        EXPECT_FLOAT_EQ(p.tempoSpeedMult.load(), factor);
    }
    // Neither end reaches 12: 11.5 gives 11 and -11.5 gives -11. The -10.4 rules out rounding
    // down, which would give -11.
    for (auto [value, semis] : {std::pair{11.5, 11}, {-11.5, -11}, {-10.4, -10}})
    {
        m.transposeKnob.onValueChange(value);
        EXPECT_EQ(p.globalTranspose.load(), semis);
    }

    // The knob is in percent and the processor keeps the plain gain, 2.0. The engine gets it with
    // the boost applied: 6 dB is a factor of about 1.995, hence 3.99.
    p.masterBoostDb = 6.0f;
    m.masterKnob.onValueChange(200.0);
    EXPECT_FLOAT_EQ(p.masterGain.load(), 2.0f);
    EXPECT_NEAR(p.engine.masterGain.load(), 3.99f, 0.01f);

    // Cleared first, so that the flag found set after the loop comes from the split knob and not
    // from an earlier change.
    Corvi::MasterSettings::get().dirty = false;
    // The bass split has to stay below the chord split: a split of 40 pulls 52 down to 39. At
    // split 0 there is no lower note, so it stops at 0 instead of -1.
    for (auto [split, bassBefore, bassAfter] : {std::tuple{40, 52, 39}, {1, 52, 0}, {0, 10, 0}})
    {
        p.bassSplitPoint = bassBefore;
        m.splitKnob.onValueChange(split);
        EXPECT_EQ(p.bassSplitPoint.load(), bassAfter);
        EXPECT_EQ(p.chordTracker.splitPoint.load(), split);
        EXPECT_EQ(m.keyboard.splitNote, split);
    }
    EXPECT_TRUE(Corvi::MasterSettings::get().dirty.load());

    m.energySlider.onValueChange(0.0);
    EXPECT_EQ(p.styleEnergy200.load(), 0);
    m.keyboardModeSelector.onSelectionChanged(1);
    EXPECT_TRUE(p.pianoMode.load());
    EXPECT_TRUE(m.keyboard.pianoMode);
    m.quantSelector.onSelectionChanged(2);
    EXPECT_EQ(p.sequencer.transitionQuant.load(), 2);
}

TEST(StateMirror, ChordNamesAndSectionLamps)
{
    using Corvi::mirror::chordText;
    // The low byte is the root and the high byte the chord type. Type 0xFF has no suffix to show,
    // which leaves the bare root.
    EXPECT_EQ(chordText(0xFF00), "C");
    EXPECT_EQ(chordText(static_cast<uint16_t>(1 | (10 << 8))), "C#m7");
    EXPECT_EQ(chordText(static_cast<uint16_t>(9 | (8 << 8))), "Am");
    EXPECT_EQ(chordText(static_cast<uint16_t>(7 | (19 << 8))), "G7");
    // 14 is taken modulo 12, giving 2, which is D.
    EXPECT_EQ(chordText(static_cast<uint16_t>(14 | (0 << 8))), "D") << "a root above B wraps";

    using Corvi::mirror::litPad;
    // Sections and pads are numbered differently: main sections start at pad 4, so Main C, section
    // 2, is pad 6, while fill section 5 is pad 9 and Intro A, section 9, is pad 0.
    EXPECT_EQ(litPad(5, 0, true, true, 0), 9) << "FILL 2 queued while VAR 1 plays";
    EXPECT_EQ(litPad(2, 2, false, true, 2), 6) << "stopped on Main C";
    EXPECT_EQ(litPad(9, 9, true, true, 0), 0) << "Intro A playing";
    // With no section at all, the last argument comes back unchanged as the pad.
    EXPECT_EQ(litPad(-1, 0, false, false, 7), 7);
}

TEST(StateMirror, ControlsFollowTheProcessorWhateverMovedIt)
{
    Window w;
    auto& m = *w.main;
    auto& p = w.processor;
    // A learned remote moves these without raising the controller flag.
    p.masterGain = 1.0f;
    p.globalTranspose = -3;
    p.chordTracker.splitPoint = 48;
    p.styleEnergy200 = 150;
    p.manualBPM = 97.0f;
    p.sequencer.hold = true;
    p.chordTracker.chord = static_cast<uint16_t>(2 | (10 << 8));
    // No solo is enabled in the mask, so the active slot alone decides which button is lit.
    p.soloEnableMask = 0;
    p.activeSoloSlot = 3;
    const auto setFile =
        juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("Evening Show.cset");
    ASSERT_TRUE(setFile.replaceWithText("<CorviSet/>"));
    // The label shows the file's name without folder or extension.
    m.sets->commands.currentSetFile = setFile;
    m.timerCallback();
    EXPECT_DOUBLE_EQ(m.masterKnob.value, 100.0);
    EXPECT_DOUBLE_EQ(m.transposeKnob.value, -3.0);
    EXPECT_DOUBLE_EQ(m.splitKnob.value, 48.0);
    EXPECT_EQ(m.keyboard.splitNote, 48);
    EXPECT_DOUBLE_EQ(m.energySlider.value, 150.0);
    EXPECT_DOUBLE_EQ(m.tempoKnob.value, 97.0);
    EXPECT_TRUE(m.holdButton.getToggleState());
    EXPECT_EQ(m.chordLabel.text, "Dm7");
    EXPECT_EQ(m.setNameLabel.text, "Evening Show");
    for (int i = 0; i < MainTab::kSolos; ++i)
        EXPECT_EQ(m.mainTab.soloButtons[static_cast<size_t>(i)].getToggleState(), i == 3);

    // Toggling an element that is on switches it off, and its neighbour must not change with it.
    p.toggleStyleElement(2);
    m.timerCallback();
    EXPECT_FALSE(m.mainTab.styleElementButtons[2].getToggleState());
    EXPECT_TRUE(m.mainTab.styleElementButtons[1].getToggleState());
}

// The test relies on a root folder without styles and does not set one up itself. The refused
// press must put the button back to PLAY, and the window then moves to the STYLES page to say why.
TEST(StateMirror, PlayWithoutAStyleInAnEmptyRootShowsTheNoticeOnTheStylesPage)
{
    Window w;
    auto& m = *w.main;
    m.mainTab.playButton.triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_FALSE(m.mainTab.playButton.getToggleState());
    EXPECT_EQ(m.mainTab.playButton.getButtonText(), "PLAY");
    m.timerCallback();
    EXPECT_EQ(m.currentTab, MainComponent::stylesPage);
    auto* styles = dynamic_cast<StylesTab*>(&m.page(MainComponent::stylesPage));
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->notice, "NO STYLES FOUND - CHECK THE ROOT FOLDER");
    EXPECT_FALSE(m.mainTab.variationPads[3].isEnabled()) << "INTRO 4 never plays";
}

TEST(MainWindowShell, OnlyTheFirstWindowDoesTheFirstStart)
{
    CorvinthalProcessor processor;
    {
        MainComponent first(processor);
        EXPECT_TRUE(processor.uiInitialised);
    }
    // Without a tree left behind, nothing but the first start could move the slot.
    processor.pendingTree = juce::ValueTree();
    processor.activeSoloSlot = 5;
    MainComponent second(processor);
    EXPECT_EQ(processor.activeSoloSlot.load(), 5);
}

// Applying a project with no window open makes the processor build one through its factory,
// exactly once. The tree is still pending afterwards, compared by content and not by identity.
TEST(MainWindowShell, AFactoryBuiltHiddenWindowAppliesARestoreWithoutADisplay)
{
    CorvinthalProcessor processor;
    int built = 0;
    processor.mainWindowFactory = [&built](CorvinthalProcessor& p) -> std::unique_ptr<juce::Component>
    {
        ++built;
        return std::make_unique<MainComponent>(p);
    };
    juce::ValueTree tree("CorviSet");
    tree.setProperty("currentStylePath", "nowhere", nullptr);
    processor.applyProjectState(tree);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(processor.pendingTree.isEquivalentTo(tree));
}
} // namespace

namespace
{
TEST(MainWindowShell, StartUpPushesTheRightHandsMasterSettings)
{
    CorvinthalProcessor processor;
    auto& master = Corvi::MasterSettings::get();
    // Both values are set before the window is built, because building it is what pushes them to
    // the engine. The boost is in hundredths: 40 becomes a velocity bias of 0.4.
    master.lowVelBoost = 40;
    master.pitchBendRange = 7;
    processor.engine.channels[3].velocityBias = -0.5f; // the style energy's, left alone
    MainComponent main(processor);
    // The right hand's eight parts play on channels 16 to 23.
    for (int ch = 16; ch < 24; ++ch)
    {
        EXPECT_FLOAT_EQ(processor.engine.channels[static_cast<size_t>(ch)].velocityBias.load(), 0.4f) << ch;
        EXPECT_FLOAT_EQ(processor.engine.channels[static_cast<size_t>(ch)].bendRange.load(), 7.0f) << ch;
    }
    EXPECT_FLOAT_EQ(processor.engine.channels[3].velocityBias.load(), -0.5f);
}

// Another instance may have saved the controller map or the favourites since
// this processor read them; a new window takes what the files hold now.
TEST(MainWindowShell, EachWindowReadsTheControllerMapAndFavouritesAgain)
{
    // Declared before the processor, so that the folder is still there when the processor is
    // destroyed.
    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    processor.folderManager.rootFolder = root.folder();
    processor.rescanFromFolderManager();
    // The files are written only after this first read has found no assignment, so a number seen
    // later must come from the window's own reading.
    ASSERT_EQ(processor.ccNumbers[2].load(), -1);

    ASSERT_TRUE(root.file("solvane_cc_map.xml").replaceWithText("<VeskCcMap cc2=\"21\" cc3=\"300\"/>"));
    ASSERT_TRUE(root.file("solvane_style_favorites.xml")
                    .replaceWithText("<VeskStyleFavorites><Fav key=\"Pop/Ballad.sty\"/></VeskStyleFavorites>"));
    MainComponent main(processor);
    EXPECT_EQ(processor.ccNumbers[2].load(), 21);
    EXPECT_EQ(processor.ccNumbers[3].load(), -1) << "out of range";
    EXPECT_EQ(Corvi::CcMap::get().numbers[2].load(), 21);
    // The file stores the key relative to the root's styles folder, while the lookup takes a full
    // path.
    EXPECT_TRUE(Corvi::StyleFavorites::get().isFavorite(root.file("styles/Pop/Ballad.sty").getFullPathName()));
}

// Locating another root reads its settings: the 1 FINGER button and the sync
// selector show the chord mode and sync now in force.
TEST(MainWindowShell, LocatingARootShowsItsChordModeAndSync)
{
    Corvi::test::TempRoot first, second;
    CorvinthalProcessor processor;
    processor.folderManager.rootFolder = first.folder();
    processor.rescanFromFolderManager();
    MainComponent main(processor);
    ASSERT_FALSE(main.mainTab.fingeredButton.getToggleState());
    ASSERT_EQ(main.syncSelector.selectedIndex, 0);

    ASSERT_TRUE(
        second.file("solvane_master.xml").replaceWithText("<VeskMaster fingeredChord=\"1\" tempoSynced=\"1\"/>"));
    // No timerCallback follows, so the controls must be up to date by the time the call returns.
    // The setting is the inverse of the tracker's flag: fingeredChord 1 means oneFinger false.
    processor.folderManager.setRootFolder(second.folder());
    EXPECT_FALSE(processor.chordTracker.oneFinger.load());
    EXPECT_TRUE(main.mainTab.fingeredButton.getToggleState());
    EXPECT_EQ(main.syncSelector.selectedIndex, 1);
}
} // namespace

namespace
{
// The chord mode is a setting of the rig, so a window may start on either;
// each click switches the button, the tracker and the saved setting together.
TEST(MainPage, OneFingerSwitchesTheChordTracker)
{
    CorvinthalProcessor processor;
    MainComponent main(processor);
    auto& button = main.mainTab.fingeredButton;
    // Two clicks cover both directions whichever mode the window starts in, and leave the shared
    // setting as it was found.
    for (int click = 0; click < 2; ++click)
    {
        const bool before = button.getToggleState();
        EXPECT_EQ(processor.chordTracker.oneFinger.load(), ! before);
        button.triggerClick();
        Corvi::test::pumpMessages(50);
        EXPECT_NE(button.getToggleState(), before);
        EXPECT_EQ(processor.chordTracker.oneFinger.load(), before);
        EXPECT_EQ(Corvi::MasterSettings::get().fingeredChord.load(), ! before);
    }
}
} // namespace

namespace
{
TEST(StateMirror, MixerFadersFollowTheMasterTheStyleBusAndANewStyle)
{
    Window w;
    auto& m = *w.main;
    auto& p = w.processor;
    ASSERT_NE(m.mixerTab, nullptr);
    auto& mixer = *m.mixerTab;
    // Position is gain times 127, rounded and held within 0 to 254: 0.5 gives 63.5 and so 64, 5.0
    // stops at 254 and -1.0 at 0.
    for (auto [gain, position] : {std::pair{1.0f, 127}, {-1.0f, 0}, {5.0f, 254}, {0.5f, 64}})
    {
        p.masterGain = gain; // as a learned controller moves it
        m.timerCallback();
        EXPECT_EQ(mixer.master.getPosition(), position) << gain;
    }
    EXPECT_DOUBLE_EQ(m.masterKnob.value, 50.0);
    m.masterKnob.onValueChange(200.0);
    EXPECT_EQ(mixer.master.getPosition(), 254) << "the knob moves the fader at once";

    p.engine.styleBusGain = 0.5f;
    m.timerCallback();
    EXPECT_EQ(mixer.styleVolume.getPosition(), 64);

    // The fader gains a set or style brings are shown when the style changes.
    p.engine.channelFaderGain[3] = 2.0f;
    // Solo faders belong to the channels from 16 up, so channel 17 is solo fader 1.
    p.engine.channelFaderGain[17] = 0.0f;
    const Corvi::StyleData before;
    // Pretends that another style was shown last, so the next tick sees a change without a style
    // being loaded.
    m.shownStyle = &before;
    m.timerCallback();
    EXPECT_EQ(mixer.styleFaders[3].getPosition(), 254);
    EXPECT_EQ(mixer.soloFaders[1].getPosition(), 0);
    // This channel's gain was not touched, so its fader rests at 127, a gain of 1.
    EXPECT_EQ(mixer.styleFaders[2].getPosition(), 127);
}

TEST(StateMirror, SoloButtonsNameTheirInstrumentsAndMarkTheBassZone)
{
    Window w;
    auto& m = *w.main;
    auto& p = w.processor;
    auto* sounds = Corvi::bindings::soundsTab(m);
    ASSERT_NE(sounds, nullptr);
    sounds->patch[SoundsTab::patchBank(true)][2] = 40;
    sounds->patch[SoundsTab::patchBank(true)][6] = 1;
    p.multiSplitOn = true;
    // Slots count from 0, so slot 6 is the button tagged SOLO 7.
    p.bassZoneSlot = 6;
    m.timerCallback();
    auto& solos = m.mainTab.soloButtons;
    EXPECT_EQ(solos[2].getButtonText(), SoundsTab::kInstrNames[40]);
    EXPECT_EQ(solos[6].getButtonText(), SoundsTab::kInstrNames[1]);
    EXPECT_EQ(solos[7].getButtonText(), "HARMONY") << "slot 8 keeps its caption";
    EXPECT_EQ(solos[6].tagText, "SOLO 7  M. BASS");
    EXPECT_EQ(solos[6].fillColour, juce::Colour(0xff7a4fa8));
    EXPECT_EQ(solos[5].tagText, "SOLO 6");
    EXPECT_EQ(solos[5].fillColour, juce::Colours::transparentBlack);

    // The bass slot is still 6; switching the split off is enough to remove both the tag and the
    // colour.
    p.multiSplitOn = false;
    m.timerCallback();
    EXPECT_EQ(solos[6].tagText, "SOLO 7");
    EXPECT_EQ(solos[6].fillColour, juce::Colours::transparentBlack);
}

TEST(MainWindowShell, TheMacroButtonAndTheGlobalSettingsPanelShowTheStoredMode)
{
    Window w;
    auto& m = *w.main;
    ASSERT_NE(m.settingsTab, nullptr);
    auto* panel = dynamic_cast<GlobalMacrosPanel*>(m.settingsTab->globalSettingsPanel());
    ASSERT_NE(panel, nullptr);
    auto& macros = Corvi::GlobalMacros::get();
    // The colour is taken before the macros are engaged, as the reference for the unlit button at
    // both checks below.
    const auto unlit = panel->macroButton.findColour(juce::TextButton::buttonColourId);
    macros.engaged = true;
    Corvi::MasterSettings::get().pitchBendRange = 9;
    m.refreshMacroButtons();
    EXPECT_TRUE(m.mainTab.zestorButton.getToggleState());
    EXPECT_DOUBLE_EQ(panel->bendSlider.getValue(), 9.0);
    EXPECT_NE(panel->macroButton.findColour(juce::TextButton::buttonColourId), unlit);
    // Calls the page's hook directly, without a click, so the button and the panel must be brought
    // into line by the hook itself.
    m.mainTab.onZestorToggled(false);
    EXPECT_FALSE(macros.engaged.load());
    EXPECT_FALSE(m.mainTab.zestorButton.getToggleState());
    EXPECT_EQ(panel->macroButton.findColour(juce::TextButton::buttonColourId), unlit);
}
} // namespace

namespace
{
// The SOUNDS page keeps the library's full kits it read; a new root folder
// makes it read them again.
TEST(LeftPanel, ANewRootFolderRefreshesTheSoundsPagesLibrary)
{
    Corvi::test::TempRoot first, second;
    ASSERT_TRUE(first.file("sounds_gm/drums/127-0-25_Jazz").createDirectory());
    ASSERT_TRUE(second.file("sounds_gm/drums/127-0-26_Rock").createDirectory());
    CorvinthalProcessor processor;
    processor.folderManager.rootFolder = first.folder();
    processor.rescanFromFolderManager();
    MainComponent main(processor);
    auto* sounds = Corvi::bindings::soundsTab(main);
    ASSERT_NE(sounds, nullptr);
    // The kit cells are filled for the drum side's first slot, so both choices come before the
    // library is looked at.
    sounds->setMode(false);
    sounds->selectSlot(0);
    ASSERT_EQ(sounds->fullKits.size(), 1u);
    EXPECT_EQ(sounds->fullKitCells[0].getButtonText(), "Jazz");

    ASSERT_TRUE(processor.folderManager.setRootFolder(second.folder()));
    // Still one kit: the new root's list replaces the old one and is not added to it. The cell
    // shows the part of the folder name after the underscore.
    ASSERT_EQ(sounds->fullKits.size(), 1u);
    EXPECT_EQ(sounds->fullKitCells[0].getButtonText(), "Rock");
}
} // namespace
