#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"
#include "tests/ui/main/SoundsRig.h"
#include "ui/editors/InstrEditorWindow.h"

#include <gtest/gtest.h>

using Corvi::test::SoundsRig;

namespace
{
constexpr int kSoloChannel = 16;

InstrEditorWindow* findInstrEditor()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<InstrEditorWindow*>(desktop.getComponent(i)))
            return w;
    return nullptr;
}

juce::Colour editColour(SoundsTab& page)
{
    return page.editButton.findColour(juce::TextButton::buttonColourId);
}

void clickEdit(SoundsTab& page)
{
    page.editButton.triggerClick();
    Corvi::test::pumpMessages(30);
}

// A rig whose solo slot 1 is open in the real instrument editor.
struct OpenEditor
{
    SoundsRig rig;
    SoundsTab& page = *rig.page;
    InstrEditorWindow* window = nullptr;

    OpenEditor()
    {
        clickEdit(page);
        window = findInstrEditor();
    }
};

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

    page.soloSlots[2].release = 1.5f;
    clickEdit(page);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FLOAT_EQ(window->content()->editParams.release, 1.5f);
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(editColour(page), juce::Colour(SoundsTab::kActionOff));
}

TEST(SoundEditorWindows, AnEditReachesSlotAndEngineAndOnlyAGainChangeMovesTheFader)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    OpenEditor open;
    ASSERT_NE(open.window, nullptr);
    auto& [rig, page, window] = open;
    auto& engine = rig.processor->engine;

    auto params = window->content()->editParams;
    params.release = 2.0f;
    window->onParamsChanged(params);
    EXPECT_FLOAT_EQ(page.soloSlots[0].release, 2.0f);
    EXPECT_FLOAT_EQ(engine.channels[kSoloChannel].live.releaseMs.load(), 2000.0f);
    EXPECT_FLOAT_EQ(engine.channelFaderGain[kSoloChannel].load(), 1.0f);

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
    page.soloSlots[0].gainPercent = 130.0f;

    window->onBaseUnityRequested();
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "BASE UNITY");
    EXPECT_EQ(alert->getTextEditorContents("db"), "0.00");
    alert->getTextEditor("db")->setText("55");
    alert->triggerButtonClick("SAVE");
    Corvi::test::pumpMessages(60);

    EXPECT_FLOAT_EQ(rig.processor->getInstrumentBaseUnity(kSoloChannel), 40.0f);
    EXPECT_FLOAT_EQ(page.soloSlots[0].baseUnityDb, 40.0f);
    EXPECT_FLOAT_EQ(page.soloSlots[0].gainPercent, 100.0f);
    EXPECT_FLOAT_EQ(window->content()->editParams.gainPercent, 100.0f);

    page.setMode(false);
    page.selectSlot(3);
    window->onBaseUnityRequested();
    EXPECT_EQ(openAlert(), nullptr);
}

TEST(SoundEditorWindows, PicturesOfBothBanksAndTheEditor)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    SoundsRig rig;
    auto& main = *rig.window;
    main.selectTab(MainComponent::soundsPage);
    main.setSize(1600, 853);
    EXPECT_TRUE(Corvi::test::savePng(Corvi::test::snapshot(main), "sounds_page_solo_bank").existsAsFile());
    rig.page->setMode(false);
    rig.page->selectSlot(2);
    EXPECT_TRUE(Corvi::test::savePng(Corvi::test::snapshot(main), "sounds_page_style_bank").existsAsFile());
    clickEdit(*rig.page);
    auto* window = findInstrEditor();
    ASSERT_NE(window, nullptr);
    window->setSize(1320, 832);
    EXPECT_TRUE(Corvi::test::savePng(Corvi::test::snapshot(*window), "sounds_bass_editor").existsAsFile());
}
} // namespace
