/*
 * Plays MIDI messages into a processor, arms the last source in the link box, releases it on
 * controls, and checks the map, its settings file and the assign popup. A processed block leaves
 * the source where the link box's poll finds it, a click arms it, and a drop target assigns it.
 * The Learn tests call the poll and the mouse handlers by hand; the LearnOnScreen tests need a
 * display, a running message loop and the xdotool program. Both fixtures make the temporary
 * process root before they build the window.
 */
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempRoot.h"
#include "tests/support/WidgetProbe.h"
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/SetsWorkflow.h"
#include "ui/sets/AssignPopup.h"

#include <gtest/gtest.h>

// MIDI learn through the main window: the link box, the drop targets and the
// assign popup; on a display also a source dragged with the real mouse from
// the link box onto a control, and the MIDI map commands of the SETTINGS page
// with their dialogs.

using Corvi::RemoteId;
using Corvi::RemoteMap;

namespace
{
// A block of 480 samples at 48000 Hz is 10 ms of audio.
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;

// The number a map file holds for an action, -1 when none.
int storedNumber(const juce::File& file, RemoteId id)
{
    // A missing or unreadable file parses to null, so -1 can mean no file, no entry for the
    // action, or an entry without a number.
    const auto stored = juce::parseXML(file);
    if (stored == nullptr)
        return -1;
    // Entries are matched by the key text of the action, not by their place in the file.
    for (auto* entry : stored->getChildIterator())
        if (entry->getStringAttribute("id") == Corvi::remoteEntries()[(size_t) id].key)
            return entry->getIntAttribute("n", -1);
    return -1;
}

// The window here is never put on the desktop: mouse events are built by hand and the link box is
// polled by a direct call.
struct Learn : ::testing::Test
{
    Learn()
    {
        // The members already exist when this body runs, but the window is made in it, after the
        // process root and after the processor knows its rate and block size.
        root.makeProcessRoot();
        processor.prepareToPlay(kRate, kBlock);
        main = std::make_unique<MainComponent>(processor);
        main->setSize(1600, 853);
    }

    // One block with this message, then the link box's poll.
    void play(const juce::MidiMessage& message)
    {
        juce::MidiBuffer midi;
        midi.addEvent(message, 0);
        juce::AudioBuffer<float> out(2, kBlock);
        processor.processBlock(out, midi);
        // Calling the poll directly makes the box show the new source as soon as play returns,
        // with no wait for a timer.
        main->midiLinkBox.timerCallback();
    }

    // A press and release on the link box, the release `moved` pixels away.
    void clickBox(float moved = 0.0f, juce::ModifierKeys mods = Corvi::test::leftButton())
    {
        auto& box = main->midiLinkBox;
        // With `moved` at 3 the press is at (20, 30) and the release at (23, 30).
        const juce::Point<float> down(20.0f, 30.0f), up = down.translated(moved, 0.0f);
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        // Each event carries `down` as its press position, so the box can measure how far the
        // pointer has gone since the press.
        auto at = [&](juce::Point<float> p, juce::ModifierKeys m)
        { return juce::MouseEvent(source, p, m, 1.0f, 0, 0, 0, 0, &box, &box, now, down, now, 1, false); };
        box.mouseDown(at(down, mods));
        // Without a move no drag event is sent, which leaves a plain press and release.
        if (moved > 0.0f)
            box.mouseDrag(at(up, mods));
        box.mouseUp(at(up, {}));
    }

    // The target is looked up by its type inside the control, so a test needs to know only the
    // control.
    Corvi::RemoteDropTarget& targetOn(juce::Component& control)
    {
        auto* target = Corvi::test::findChild<Corvi::RemoteDropTarget>(control);
        EXPECT_NE(target, nullptr);
        return *target;
    }

    // Gives the time for the popup to appear, then looks for the popup inside its box. Null means
    // that there is no box or that the box holds no AssignPopup.
    Corvi::AssignPopup* openPopup()
    {
        Corvi::test::pumpMessages(30);
        auto* box = main->midiLearn.popupBox.getComponent();
        return box == nullptr ? nullptr : Corvi::test::findChild<Corvi::AssignPopup>(*box);
    }

    // Pumps until the dismissed popup's box has gone (it is deleted after its own callback).
    bool popupClosed()
    {
        // Gives up after 200 rounds of 10, so a popup that stays open fails the test instead of
        // hanging it.
        for (int waited = 0; main->midiLearn.popupBox != nullptr && waited < 2000; waited += 10)
            Corvi::test::pumpMessages(10);
        return main->midiLearn.popupBox == nullptr;
    }

    // Read the number together with the kind: an action without an assignment is marked by the
    // kind `none`, not by a special number.
    int numberOf(RemoteId id) const { return RemoteMap::get().number[(size_t) id].load(); }
    int kindOf(RemoteId id) const { return RemoteMap::get().kind[(size_t) id].load(); }

    // Members are destroyed in reverse order: the window goes before the processor it refers to,
    // and the temporary root goes last.
    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> main;
};
} // namespace

// Follows one link box through its states: empty, showing a source, armed, disarmed by another
// source, disarmed by a second click, and asked for its menu.
TEST_F(Learn, TheLinkBoxShowsTheLastSourceAndArmsIt)
{
    auto& box = main->midiLinkBox;
    auto& armed = main->midiLearn.armedSource;
    EXPECT_EQ(box.sourceText(), "--");
    clickBox();
    EXPECT_EQ(armed.first, RemoteMap::none) << "nothing shown, nothing armed";

    play(juce::MidiMessage::noteOn(1, 60, 0.5f));
    EXPECT_EQ(box.sourceText(), "PAD 60");
    clickBox();
    EXPECT_EQ(armed, std::make_pair(RemoteMap::note, 60));
    EXPECT_TRUE(box.armed);

    // The word differs after every message, even from the same pad. The box must therefore compare
    // the source alone, or each repeated hit would disarm it.
    const int32_t word = box.lastWord;
    play(juce::MidiMessage::noteOn(1, 60, 0.5f));
    play(juce::MidiMessage::noteOff(1, 60));
    EXPECT_NE(box.lastWord, word) << "the running count moves";
    EXPECT_TRUE(box.armed) << "the same source stays armed";

    // A different source replaces the shown one and drops the arming, so a drop cannot assign a
    // source that is no longer on display.
    play(juce::MidiMessage::controllerEvent(1, 7, 90));
    EXPECT_EQ(box.sourceText(), "CC 7");
    EXPECT_FALSE(box.armed);
    EXPECT_EQ(armed, Corvi::MidiLearn::kNoSource);

    clickBox(3.0f);
    EXPECT_EQ(armed, std::make_pair(RemoteMap::controller, 7)) << "a move under 6 px is a click";
    // The click before this one armed CC 7, so this one switches it off again.
    clickBox();
    EXPECT_EQ(armed, Corvi::MidiLearn::kNoSource);

    // The hook is replaced by a counter, so no real menu opens. The 20 px move would be a drag
    // with the left button.
    int menus = 0;
    box.onMenu = [&] { ++menus; };
    clickBox(20.0f, Corvi::test::rightButton());
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(armed, Corvi::MidiLearn::kNoSource) << "a menu click neither arms nor drags";
    clickBox(0.0f, Corvi::test::leftButton(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(menus, 2) << "a click with the control key held is a menu click too";
    EXPECT_EQ(armed, Corvi::MidiLearn::kNoSource);

    // Note 0 is a valid source, so zero must not be taken for "nothing played".
    play(juce::MidiMessage::noteOn(1, 0, 0.5f));
    EXPECT_EQ(box.sourceText(), "PAD 0");
    clickBox();
    EXPECT_EQ(armed, std::make_pair(RemoteMap::note, 0));
}

// Runs the whole learn for each control in turn: arm, release on the target, check the popup and
// the map, cancel.
TEST_F(Learn, EveryLearnableControlCarriesADropTarget)
{
    auto& m = *main;
    const std::pair<juce::Component*, RemoteId> controls[] = {
        {&m.tempoKnob, RemoteId::tempo},
        {&m.energySlider, RemoteId::styleEnergy},
        {&m.transposeKnob, RemoteId::transpose},
        {&m.splitKnob, RemoteId::splitPoint},
        {&m.holdButton, RemoteId::hold},
        {&m.keyboardModeSelector, RemoteId::pianoMode},
        {&m.commentsButton, RemoteId::comments},
        {&m.orientalButton, RemoteId::oriental},
        {&m.dawStartButton, RemoteId::dawStart},
        {&m.mainTab.variationPads[5], RemoteId::var2},
        {&m.sets->setEditor->levelsPanel.boostSlider, RemoteId::styleBoost},
    };
    // Every pass learns the same CC 21. Cancelling the popup takes it back before the next control
    // is tried.
    for (const auto& [control, id] : controls)
    {
        SCOPED_TRACE(RemoteMap::get().describe(id));
        auto& target = targetOn(*control);
        // A hit test that answers false lets the mouse event go through to the control beneath, so
        // the target must answer true only while a source is armed.
        EXPECT_FALSE(target.hitTest(1, 1)) << "nothing armed: the control takes the click";
        m.setArmedMidiSource(RemoteMap::controller, 21);
        EXPECT_TRUE(target.hitTest(1, 1));
        // The release alone is enough for the target to take the source; no press on it comes
        // first.
        target.mouseUp(Corvi::test::mouseAt(target, 1, 1));
        auto* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->remoteId, (int) id);
        EXPECT_EQ(kindOf(id), RemoteMap::controller);
        EXPECT_EQ(numberOf(id), 21);
        EXPECT_EQ(m.midiLearn.armedSource, Corvi::MidiLearn::kNoSource) << "opening the popup disarms";
        popup->cancel();
        EXPECT_TRUE(popupClosed());
    }
    EXPECT_EQ(kindOf(RemoteId::styleFollow), RemoteMap::none) << "FOLLOW has no control";
}

// Note 19 belongs to VAR 1 at the start. Dropped on the pad of VAR 2 it changes owner, since one
// source may drive one action only.
TEST_F(Learn, AnArmedNoteMovesToTheClickedControlAndIsWrittenAtOnce)
{
    auto& m = *main;
    EXPECT_EQ(numberOf(RemoteId::var1), 19) << "the factory map";
    play(juce::MidiMessage::noteOn(1, 19, 0.5f));
    clickBox();
    auto& pad = targetOn(m.mainTab.variationPads[5]);
    pad.mouseUp(Corvi::test::mouseAt(pad, 1, 1));
    auto* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title.getText(), "VAR 2");
    EXPECT_EQ(popup->assignment.getText(), "PAD 19");
    EXPECT_EQ(kindOf(RemoteId::var1), RemoteMap::none);
    // The popup is still open here, so the file was written by the drop and not by closing the
    // popup.
    EXPECT_EQ(storedNumber(RemoteMap::settingsFile(), RemoteId::var2), 19) << "written at once";

    // Cancel restores only the popup's own action: VAR 2 goes from 19 back to 20, but VAR 1, which
    // lost its note to the drop, does not get it back.
    popup->cancel();
    ASSERT_TRUE(popupClosed());
    EXPECT_EQ(numberOf(RemoteId::var2), 20) << "back to its own";
    EXPECT_EQ(kindOf(RemoteId::var1), RemoteMap::none) << "the removal stays";

    // A right double click shows the present assignment and assigns nothing.
    auto& hold = targetOn(m.holdButton);
    hold.mouseDoubleClick(Corvi::test::mouseAt(hold, 1, 1, Corvi::test::rightButton(), 2));
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->assignment.getText(), "PAD 33");
    // CLOSE keeps the assignment as it stands, here the 33 that HOLD had before.
    popup->closeButton.triggerClick();
    EXPECT_TRUE(popupClosed());
    EXPECT_EQ(numberOf(RemoteId::hold), 33);
}

namespace
{
juce::AlertWindow* openAlert()
{
    // Index 0 is the front modal component. The cast gives null when nothing is modal or when it
    // is another kind of window.
    Corvi::test::pumpMessages(100);
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

// The same window as in Learn, but placed on the real desktop, where pointer, timers and dialogs
// work as they do for a user.
struct LearnOnScreen : ::testing::Test
{
    LearnOnScreen()
    {
        hasDesktop = Corvi::test::ensureDesktop();
        root.makeProcessRoot();
        processor.prepareToPlay(kRate, kBlock);
        main = std::make_unique<MainComponent>(processor);
        main->setSize(1600, 853);
        // Without a display the window stays off the desktop, and each test then stops at its
        // first assertion.
        if (! hasDesktop)
            return;
        main->addToDesktop(0);
        main->setTopLeftPosition(0, 0);
        main->setVisible(true);
        Corvi::test::pumpMessages(300);
    }

    ~LearnOnScreen() override
    {
        // The window goes first and the loop runs once more, so messages still waiting are handled
        // while the processor and the root exist.
        main.reset();
        Corvi::test::pumpMessages(50);
    }

    // Does not poll the link box, so the message loop must run before the box shows the new
    // source.
    void play(const juce::MidiMessage& message)
    {
        juce::MidiBuffer midi;
        midi.addEvent(message, 0);
        juce::AudioBuffer<float> out(2, kBlock);
        processor.processBlock(out, midi);
    }

    // Moves the real pointer with the left button held from one point of the
    // screen to another, in steps, while the message loop runs.
    bool dragOnScreen(juce::Point<int> from, juce::Point<int> to)
    {
        // All moves and pauses form one xdotool command line, which runs in its own process. The
        // pauses are in seconds.
        juce::StringArray args{"xdotool", "mousemove", juce::String(from.x), juce::String(from.y),
                               "sleep",   "0.3",       "mousedown",          "1"};
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i)
        {
            // Multiplying before dividing makes the last step land exactly on `to`. For 100 px the
            // steps are 8, 16, 25 and so on up to 100; dividing first would stop at 96.
            const auto p = from + (to - from) * i / kSteps;
            args.addArray({"sleep", "0.05", "mousemove", juce::String(p.x), juce::String(p.y)});
        }
        args.addArray({"sleep", "0.3", "mouseup", "1"});
        juce::ChildProcess xdotool;
        if (! xdotool.start(args))
            return false;
        // The loop has to run during the drag, because the window handles the pointer's events on
        // this same thread.
        for (int waited = 0; xdotool.isRunning() && waited < 10000; waited += 20)
            Corvi::test::pumpMessages(20);
        Corvi::test::pumpMessages(300);
        // True says that xdotool ran without an error, not that the drop had an effect; the caller
        // checks that.
        return xdotool.getExitCode() == 0;
    }

    bool hasDesktop = false;
    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> main;
};
} // namespace

TEST_F(LearnOnScreen, Note60DraggedFromTheLinkBoxOntoHoldIsLearnedAndWritten)
{
    ASSERT_TRUE(hasDesktop);
    auto& m = *main;
    EXPECT_EQ(RemoteMap::get().number[(size_t) RemoteId::hold].load(), 33) << "the factory map";
    play(juce::MidiMessage::noteOn(1, 60, 0.7f));
    // The box has to show the note before the drag begins, because the drag takes the shown
    // source.
    Corvi::test::pumpMessages(100);
    EXPECT_EQ(m.midiLinkBox.sourceText(), "PAD 60") << "polled by the box's own timer";
    Corvi::test::savePng(m.createComponentSnapshot(m.midiLinkBox.getBounds().expanded(12)), "midi_link_box");

    ASSERT_TRUE(dragOnScreen(m.midiLinkBox.getScreenBounds().getCentre(), m.holdButton.getScreenBounds().getCentre()));
    auto* box = m.midiLearn.popupBox.getComponent();
    ASSERT_NE(box, nullptr) << "the drop opened the assign popup";
    auto* popup = Corvi::test::findChild<Corvi::AssignPopup>(*box);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title.getText(), "HOLD");
    EXPECT_EQ(popup->assignment.getText(), "PAD 60");
    EXPECT_EQ(RemoteMap::get().kind[(size_t) RemoteId::hold].load(), RemoteMap::note);
    EXPECT_EQ(RemoteMap::get().number[(size_t) RemoteId::hold].load(), 60);
    EXPECT_EQ(RemoteMap::get().mode[(size_t) RemoteId::hold].load(), RemoteMap::toggle);
    EXPECT_EQ(storedNumber(RemoteMap::settingsFile(), RemoteId::hold), 60);
    Corvi::test::pumpMessages(100);
    Corvi::test::savePng(m.createComponentSnapshot(box->getBounds().getUnion(m.holdButton.getBounds()).expanded(20)),
                         "assign_popup");

    // Learned: note 60 now toggles HOLD instead of sounding.
    popup->closeButton.triggerClick();
    Corvi::test::pumpMessages(100);
    // Only a flip is expected, so the test works from either state. The block is processed inside
    // play, so the flag can be read directly afterwards.
    const bool holdBefore = processor.sequencer.hold.load();
    play(juce::MidiMessage::noteOn(1, 60, 0.7f));
    EXPECT_NE(processor.sequencer.hold.load(), holdBefore);
}

TEST_F(LearnOnScreen, TheSettingsPageSavesLoadsAndUnlearnsTheMap)
{
    ASSERT_TRUE(hasDesktop);
    auto& m = *main;
    auto& tab = *m.settingsTab;
    m.selectTab(MainComponent::settingsPage);
    tab.selectPage(SettingsTab::midiAssigningPage);
    // Puts CC 21 on the tempo directly in the map; the save, cancel, unlearn and load below are
    // all judged by this one value.
    RemoteMap::get().assign(RemoteId::tempo, RemoteMap::controller, 21, RemoteMap::knob);

    // triggerClick only posts the click, so the dialog opens while messages are pumped and not
    // inside this call.
    tab.saveMapButton.triggerClick();
    ASSERT_TRUE(Corvi::test::answerFileDialog("Stage", "Save"));
    // The name typed was "Stage"; the command adds the extension and the "midi maps" folder.
    const juce::File stage = root.file("midi maps/Stage.veskmidi");
    EXPECT_EQ(storedNumber(stage, RemoteId::tempo), 21);

    tab.unlearnAllButton.triggerClick();
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Unlearn all MIDI assignments");
    alert->triggerButtonClick("CANCEL");
    Corvi::test::pumpMessages(100);
    EXPECT_EQ(RemoteMap::get().number[(size_t) RemoteId::tempo].load(), 21) << "cancelled";

    // Arms a source first, to see that unlearning everything also disarms it.
    m.setArmedMidiSource(RemoteMap::note, 60);
    tab.unlearnAllButton.triggerClick();
    alert = openAlert();
    ASSERT_NE(alert, nullptr);
    alert->triggerButtonClick("UNLEARN ALL");
    Corvi::test::pumpMessages(100);
    EXPECT_EQ(RemoteMap::get().kind[(size_t) RemoteId::tempo].load(), RemoteMap::none);
    EXPECT_EQ(RemoteMap::get().number[(size_t) RemoteId::hold].load(), 33) << "the factory map is back";
    // The tempo has no number in the settings file any more, while Stage.veskmidi still holds its
    // 21 for the load below.
    EXPECT_EQ(storedNumber(RemoteMap::settingsFile(), RemoteId::tempo), -1);
    EXPECT_EQ(m.midiLearn.armedSource, Corvi::MidiLearn::kNoSource);

    tab.loadMapButton.triggerClick();
    ASSERT_TRUE(Corvi::test::answerFileDialog("Stage.veskmidi", "Open"));
    EXPECT_EQ(RemoteMap::get().number[(size_t) RemoteId::tempo].load(), 21);
    EXPECT_EQ(storedNumber(RemoteMap::settingsFile(), RemoteId::tempo), 21) << "the loaded map is the stored one";
}

TEST_F(LearnOnScreen, TheLinkBoxMenuLeadsToTheMapCommands)
{
    ASSERT_TRUE(hasDesktop);
    auto& m = *main;
    m.toFront(true); // a menu of a window without focus closes itself
    Corvi::test::pumpMessages(200);
    m.showMidiMapMenu();
    Corvi::test::pumpMessages(50);
    EXPECT_TRUE(root.file("midi maps").isDirectory()) << "made when the menu opens";
    // The menu is a desktop window of its own, so it is found as a showing component other than
    // the main window.
    juce::Component* menu = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent(i); c != main.get() && c->isShowing())
            menu = c;
    ASSERT_NE(menu, nullptr) << "the menu is on the screen";
    // Its last item, "Unlearn all (back to factory)", clicked with the real pointer.
    const auto bottom = menu->getScreenBounds();
    // Aims at the middle of the menu's width, 14 px above its lower edge, which falls inside the
    // last item.
    const juce::Point<int> item(bottom.getCentreX(), bottom.getBottom() - 14);
    juce::ChildProcess click;
    ASSERT_TRUE(click.start(juce::StringArray{"xdotool", "mousemove", juce::String(item.x), juce::String(item.y),
                                              "sleep", "0.4", "click", "1"}));
    for (int waited = 0; click.isRunning() && waited < 5000; waited += 20)
        Corvi::test::pumpMessages(20);
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr) << "the last item asks before unlearning";
    EXPECT_EQ(alert->getName(), "Unlearn all MIDI assignments");
    // Cancelling closes the modal alert, so none is left open when the fixture tears the window
    // down.
    alert->triggerButtonClick("CANCEL");
    Corvi::test::pumpMessages(100);
}
