/*
 * Clicks EDIT on the SOUNDS page, with a real processor behind it, and checks which editor window
 * shows, what it loads and what its callbacks write back. A melodic slot opens InstrEditorWindow
 * and a drum slot opens DrumsPopup; both are looked up among the desktop's components, since the
 * page hands out no pointer to them here. Edits are then fed in by calling the window's callbacks
 * directly, and the results are read from the page's slots and from the engine's atomics. Clicks
 * and dialogs are delivered through the message queue, so messages must be pumped before anything
 * is checked.
 */
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"
#include "tests/ui/main/SoundsRig.h"
#include "ui/editors/InstrEditorWindow.h"
#include "ui/sounds/drums/DrumsPopup.h"

#include <gtest/gtest.h>

using Corvi::test::SoundsRig;

namespace
{
// Engine channel behind solo slot 0. The style slots used below sit on the channel of their own
// index, so style slot 2 is channel 2 while solo slot 0 is channel 16.
constexpr int kSoloChannel = 16;

// Returns the first desktop component of this type, or null when there is none. Visibility is not
// looked at, so a window that was merely hidden can still be found; callers check isVisible
// themselves.
template <typename Window>
Window* findOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<Window*>(desktop.getComponent(i)))
            return w;
    return nullptr;
}

InstrEditorWindow* findInstrEditor()
{
    return findOnDesktop<InstrEditorWindow>();
}

juce::Colour editColour(SoundsTab& page)
{
    return page.editButton.findColour(juce::TextButton::buttonColourId);
}

// triggerClick posts the click instead of running it, so without the pump the caller would look at
// the state from before the click.
void clickEdit(SoundsTab& page)
{
    page.editButton.triggerClick();
    Corvi::test::pumpMessages(30);
}

// A rig whose solo slot 1 is open in the real instrument editor.
struct OpenEditor
{
    SoundsRig rig;
    // Bound once, when the rig is built. rig.open() sets rig.page anew but cannot rebind this
    // reference, so a test using OpenEditor must not call it. The rig has to stay declared above
    // for this initialiser to work.
    SoundsTab& page = *rig.page;
    InstrEditorWindow* window = nullptr;

    // Selects no slot and so relies on the page starting on the first solo slot. The window may
    // come back null; a constructor cannot report that through ASSERT, so each test asserts it
    // first.
    OpenEditor()
    {
        clickEdit(page);
        window = findInstrEditor();
    }
};

// Gives the modal component in front if it is an alert. Null means either that nothing is modal or
// that something other than an alert is, which lets a test use it to show that no dialog came up.
juce::AlertWindow* openAlert()
{
    Corvi::test::pumpMessages(30);
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

TEST(SoundEditorWindows, EditOpensAndHidesTheInstrumentEditorLoadedWithTheSlot)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    SoundsRig rig;
    auto& page = *rig.page;
    // Slots count from 0 and captions from 1, so index 2 reads SOLO 3 below.
    page.selectSlot(2);
    clickEdit(page);
    auto* window = findInstrEditor();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(editColour(page), juce::Colour(SoundsTab::kAccent));
    EXPECT_EQ(window->canvas()->editingLabel.getText(), "Editing: SOLO 3  |  Acoustic Grand Piano");

    clickEdit(page);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(editColour(page), juce::Colour(SoundsTab::kActionOff));

    // The slot changes while the window is hidden. Opening it again must load the slot afresh, or
    // the editor would show the old release and a later edit could write it back.
    page.soloSlots[2].release = 1.5f;
    clickEdit(page);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FLOAT_EQ(window->content()->editParams.release, 1.5f);
    // Closing from the window's own button does not pass through EDIT, yet the button must lose
    // its accent just the same.
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(editColour(page), juce::Colour(SoundsTab::kActionOff));
}

TEST(SoundEditorWindows, AnEditReachesSlotAndEngineAndOnlyAGainChangeMovesTheFader)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    OpenEditor open;
    ASSERT_NE(open.window, nullptr);
    // The names bind to OpenEditor's members in the order they are declared, so adding or moving a
    // member there breaks this line and its like.
    auto& [rig, page, window] = open;
    auto& engine = rig.processor->engine;

    // A copy that gathers the edits: the second callback carries the release of 2 s as well as the
    // new gain.
    auto params = window->content()->editParams;
    params.release = 2.0f;
    window->onParamsChanged(params);
    EXPECT_FLOAT_EQ(page.soloSlots[0].release, 2.0f);
    // The slot holds seconds and the engine milliseconds, so 2.0 becomes 2000.
    EXPECT_FLOAT_EQ(engine.channels[kSoloChannel].live.releaseMs.load(), 2000.0f);
    // The release edit left the gain as it was, so the fader must stay put; otherwise any tweak in
    // the editor would undo a level set in the mixer.
    EXPECT_FLOAT_EQ(engine.channelFaderGain[kSoloChannel].load(), 1.0f);

    // A changed gain does reach the fader, as a factor: 150 percent is 1.5. The preset gain beside
    // it stays in percent.
    params.gainPercent = 150.0f;
    window->onParamsChanged(params);
    EXPECT_FLOAT_EQ(engine.channelFaderGain[kSoloChannel].load(), 1.5f);
    EXPECT_FLOAT_EQ(engine.channelPresetGainPct[kSoloChannel].load(), 150.0f);
}

TEST(SoundEditorWindows, TheBaseUnityDialogLimitsTheLevelAndResetsTheGain)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    OpenEditor open;
    ASSERT_NE(open.window, nullptr);
    auto& [rig, page, window] = open;
    // Moved off 100 so that the reset after SAVE can be seen.
    page.soloSlots[0].gainPercent = 130.0f;

    window->onBaseUnityRequested();
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "BASE UNITY");
    EXPECT_EQ(alert->getTextEditorContents("db"), "0.00");
    // Above the upper limit: 55 is stored as 40, in the processor and in the slot alike.
    alert->getTextEditor("db")->setText("55");
    alert->triggerButtonClick("SAVE");
    // The alert's button click is posted too, and the result is handled once messages run.
    Corvi::test::pumpMessages(60);

    EXPECT_FLOAT_EQ(rig.processor->getInstrumentBaseUnity(kSoloChannel), 40.0f);
    EXPECT_FLOAT_EQ(page.soloSlots[0].baseUnityDb, 40.0f);
    EXPECT_FLOAT_EQ(page.soloSlots[0].gainPercent, 100.0f);
    EXPECT_FLOAT_EQ(window->content()->editParams.gainPercent, 100.0f);

    // With a style slot selected, the same request from the still existing editor must bring up no
    // dialog. The null also shows that the first alert is no longer modal.
    page.setMode(false);
    page.selectSlot(3);
    window->onBaseUnityRequested();
    EXPECT_EQ(openAlert(), nullptr);
}

// Checks that the pictures get written, not what they look like; they are there to be viewed.
TEST(SoundEditorWindows, PicturesOfBothBanksAndTheEditor)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    SoundsRig rig;
    auto& main = *rig.window;
    main.selectTab(MainComponent::soundsPage);
    main.setSize(1600, 853);
    EXPECT_TRUE(Corvi::test::savePng(Corvi::test::snapshot(main), "sounds_page_solo_bank").existsAsFile());
    rig.page->setMode(false);
    // Style slot 2 is melodic, so EDIT below opens the instrument editor and not the kit editor.
    rig.page->selectSlot(2);
    EXPECT_TRUE(Corvi::test::savePng(Corvi::test::snapshot(main), "sounds_page_style_bank").existsAsFile());
    clickEdit(*rig.page);
    auto* window = findInstrEditor();
    ASSERT_NE(window, nullptr);
    window->setSize(1320, 832);
    EXPECT_TRUE(Corvi::test::savePng(Corvi::test::snapshot(*window), "sounds_bass_editor").existsAsFile());
}
} // namespace

namespace
{
DrumsPopup* findDrumsPopup()
{
    return findOnDesktop<DrumsPopup>();
}

TEST(SoundEditorWindows, EditOnADrumSlotOpensTheKitEditorSizedToTheWindow)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    SoundsRig rig;
    auto& page = *rig.page;
    page.setMode(false);
    page.styleSlots[0].gainPercent = 140.0f;
    page.styleSlots[0].drumKit.lastLoadedKit = "Jazz";
    page.styleSlots[0].drumKit.keys[38].sourceKit = "032";
    rig.window->addToDesktop(0);
    rig.window->setVisible(true);

    struct Case
    {
        int topW, topH, w, h;
    };
    // The popup takes 78 percent of the main window, held between 1000 x 620 and 2200 x 1400. 1600
    // x 900 gives 1248 x 702; 1000 x 700 would give 780 x 546 and is raised to the minimum; 3000 x
    // 2000 would give 2340 x 1560 and is cut to the maximum.
    for (const auto& c : {Case{1000, 700, 1000, 620}, Case{1600, 900, 1248, 702}, Case{3000, 2000, 2200, 1400}})
    {
        rig.window->setSize(c.topW, c.topH);
        clickEdit(page);
        auto* popup = findDrumsPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->getWidth(), c.w) << c.topW;
        EXPECT_EQ(popup->getHeight(), c.h) << c.topH;
        EXPECT_EQ(editColour(page), juce::Colour(SoundsTab::kAccent));
        // Hidden again before the next size, so that each round measures a fresh opening.
        clickEdit(page);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(editColour(page), juce::Colour(SoundsTab::kActionOff));
    }
    clickEdit(page);
    auto& content = findDrumsPopup()->content();
    EXPECT_EQ(content.headerText, "Editing: DRUMS  |  Jazz kit");
    EXPECT_FLOAT_EQ(content.kitGainSlider.value, 140.0f);
    EXPECT_EQ(content.kitState.keys[38].sourceKit, "032");
    rig.window->removeFromDesktop();
}

// Opening either editor hides the other. Both pointers are kept through the test because the
// windows are hidden and shown again, not rebuilt.
TEST(SoundEditorWindows, OneEditorWindowAtATime)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    SoundsRig rig;
    auto& page = *rig.page;
    page.setMode(false);
    clickEdit(page);
    auto* popup = findDrumsPopup();
    ASSERT_NE(popup, nullptr);
    page.selectSlot(2);
    clickEdit(page);
    auto* editor = findInstrEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(popup->isVisible());
    // Slot 1 is a drum slot as well, but no kit was loaded into it, which the caption must say.
    page.selectSlot(1);
    clickEdit(page);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(popup->content().headerText, "Editing: PERC  |  (no kit)");
}

TEST(SoundEditorWindows, TheKitEditorNeverActsOnAMelodicSlot)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    SoundsRig rig;
    auto& page = *rig.page;
    auto& engine = rig.processor->engine;
    page.setMode(false);
    clickEdit(page);
    auto* popup = findDrumsPopup();
    ASSERT_NE(popup, nullptr);

    // First shows that the callback does work on a drum slot; without this, the unchanged values
    // below would prove nothing.
    popup->onKitGainChanged(150.0f);
    EXPECT_FLOAT_EQ(page.styleSlots[0].gainPercent, 150.0f);
    EXPECT_FLOAT_EQ(engine.channelPresetGainPct[0].load(), 150.0f);

    page.selectSlot(2); // BASS, while the kit editor stays open
    // Taken as copies before the callbacks run, so the comparison is with the old state and not
    // with the slot itself.
    const auto bass = page.styleSlots[2];
    const float bassGain = engine.channelPresetGainPct[2].load();
    Corvi::DrumKitParams kit;
    kit.lastLoadedKit = "Power";
    kit.keys[36].sourceKit = "016";
    // From here each callback arrives while a melodic slot is selected. Had one gone through, the
    // bass slot would have taken on a gain of 60, the Power kit or a source for key 36, or its
    // channel would have turned into a drum channel.
    popup->onKitGainChanged(60.0f);
    popup->onKitReplaced(kit);
    popup->onKeySourceChanged(36, "016", 1);
    popup->onKeyParamsChanged(36, kit.keys[36]);
    popup->onKitFxChanged(kit.fx);
    EXPECT_FLOAT_EQ(page.styleSlots[2].gainPercent, bass.gainPercent);
    EXPECT_EQ(page.styleSlots[2].drumKit.lastLoadedKit, bass.drumKit.lastLoadedKit);
    EXPECT_TRUE(page.styleSlots[2].drumKit.keys[36].sourceKit.isEmpty());
    EXPECT_FLOAT_EQ(engine.channelPresetGainPct[2].load(), bassGain);
    EXPECT_FALSE(engine.channels[2].drumKit.load());
}
} // namespace
