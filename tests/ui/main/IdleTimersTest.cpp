// What a main window on screen keeps awake: the animations and polls of what
// shows, and the window's mirror of the audio thread, which runs whatever
// shows. A page or a window that is hidden runs none of its own, and what
// runs on screen rides on the window's frames. (The
// editor's shell is left out: its OpenGL context leaves the software
// driver's allocations to a leak checker.)

#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/main/SoundsRig.h"
#include "ui/editors/InstrEditorWindow.h"
#include "ui/editors/MixerTab.h"
#include "ui/main/MainComponent.h"
#include "ui/sounds/SoundsTab.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kSettleMs = 300;
constexpr int kWidth = 1600;
constexpr int kHeight = 853;
// Several of the mirror's ticks.
constexpr int kMirrorTicksMs = 200;

struct WindowOnScreen
{
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> window;

    WindowOnScreen()
    {
        processor.prepareToPlay(kRate, kBlock);
        window = std::make_unique<MainComponent>(processor);
        window->setSize(kWidth, kHeight);
        window->addToDesktop(0);
        window->setVisible(true);
        Corvi::test::pumpMessages(kSettleMs);
    }

    ~WindowOnScreen() { window->removeFromDesktop(); }

    MainComponent& main() { return *window; }

    // The names of the timers that run now, in a fixed order.
    std::string running()
    {
        auto& m = main();
        auto& sounds = dynamic_cast<SoundsTab&>(m.page(MainComponent::soundsPage));
        const std::pair<const char*, bool> timers[] = {
            {"banner", m.spaceBanner.animates()},
            {"link box", m.midiLinkBox.polls()},
            {"picture", sounds.instrImage.animates()},
            {"stars", sounds.spaceAnimation.animates()},
            {"tooltips", sounds.tooltipWindow != nullptr},
            {"mixer", m.mixerTab != nullptr && m.mixerTab->followsLevels()},
        };
        return namesOf(timers);
    }

    // The names of those that wake the message thread with a timer of their own.
    std::string ownTimers()
    {
        auto& m = main();
        auto& sounds = dynamic_cast<SoundsTab&>(m.page(MainComponent::soundsPage));
        const std::pair<const char*, bool> timers[] = {
            {"mirror", ! m.mirrorsOnFrames()},
            {"banner", m.spaceBanner.isTimerRunning()},
            {"link box", m.midiLinkBox.isTimerRunning()},
            {"picture", sounds.instrImage.isTimerRunning()},
            {"stars", sounds.spaceAnimation.isTimerRunning()},
        };
        return namesOf(timers);
    }

    // The names of those ticked both by the window's frames and by a timer of
    // their own, or by neither. Which of the two ticks one depends on whether
    // the frames keep its rate, as on a busy machine they may not.
    std::string tickedTwiceOrNot()
    {
        auto& m = main();
        auto& sounds = dynamic_cast<SoundsTab&>(m.page(MainComponent::soundsPage));
        const std::pair<const char*, bool> timers[] = {
            {"banner", m.spaceBanner.animatesOnFrames() == m.spaceBanner.isTimerRunning()},
            {"link box", m.midiLinkBox.pollsOnFrames() == m.midiLinkBox.isTimerRunning()},
            {"picture", sounds.instrImage.isShowing() &&
                            sounds.instrImage.animatesOnFrames() == sounds.instrImage.isTimerRunning()},
            {"stars", sounds.spaceAnimation.isShowing() &&
                          sounds.spaceAnimation.animatesOnFrames() == sounds.spaceAnimation.isTimerRunning()},
        };
        return namesOf(timers);
    }

    template <size_t n>
    static std::string namesOf(const std::pair<const char*, bool> (&timers)[n])
    {
        std::string names;
        for (const auto& [name, on] : timers)
            if (on)
                names += names.empty() ? name : std::string(", ") + name;
        return names;
    }
};

int textFieldsIn(const juce::Component& c)
{
    int fields = dynamic_cast<const juce::TextEditor*>(&c) != nullptr ? 1 : 0;
    for (const auto* child : c.getChildren())
        fields += textFieldsIn(*child);
    return fields;
}
} // namespace

TEST(IdleTimers, APageAnimatesAndPollsOnlyWhileItShows)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    WindowOnScreen s;
    auto& m = s.main();
    ASSERT_NE(m.mixerTab, nullptr);
    const std::pair<int, const char*> pages[] = {
        {MainComponent::mainPage, "banner, link box"},
        {MainComponent::soundsPage, "banner, link box, picture, stars, tooltips"},
        {MainComponent::mixerPage, "banner, link box, mixer"},
        {MainComponent::settingsPage, "banner, link box"},
    };
    for (const auto& [page, expected] : pages)
    {
        m.selectTab(page);
        EXPECT_EQ(s.running(), expected) << MainComponent::kTabNames[static_cast<size_t>(page)];
        EXPECT_EQ(s.tickedTwiceOrNot(), "")
            << "ticked by the window's frames, or by its own timer where they fall short";
    }

    // The window's frames tick the mirror.
    s.processor.chordTracker.chord = static_cast<uint16_t>(7 | (10 << 8));
    Corvi::test::runMessageLoop(kMirrorTicksMs);
    EXPECT_EQ(m.chordLabel.text, "Gm7") << "the mirror keeps the shown window in line";

    // A host hides the window without closing it.
    m.selectTab(MainComponent::soundsPage);
    m.setVisible(false);
    EXPECT_EQ(s.running(), "");
    EXPECT_EQ(s.ownTimers(), "mirror");
    s.processor.chordTracker.chord = static_cast<uint16_t>(2 | (10 << 8));
    Corvi::test::pumpMessages(kMirrorTicksMs);
    EXPECT_EQ(m.chordLabel.text, "Dm7") << "the mirror keeps the window in line";

    m.setVisible(true);
    EXPECT_EQ(s.running(), "banner, link box, picture, stars, tooltips");
}

// A text field watches the mouse over the whole desktop for as long as it
// exists: a window holds none but the one of a page that shows.
TEST(IdleTimers, ATextFieldExistsOnlyWhileItShows)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    WindowOnScreen s;
    auto& m = s.main();
    for (int page = 0; page < MainComponent::kTabCount; ++page)
    {
        m.selectTab(page);
        const int expected = page == MainComponent::settingsPage ? 1 : 0; // the control-note map
        EXPECT_EQ(textFieldsIn(m), expected) << MainComponent::kTabNames[static_cast<size_t>(page)];
    }
}

// A poll that starts again takes its first look at once: the mixer's style
// faders show the levels that changed while the page was hidden.
TEST(IdleTimers, AShownPageIsCurrentAtOnce)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    WindowOnScreen s;
    auto& m = s.main();
    ASSERT_NE(m.mixerTab, nullptr);
    auto& fader = m.mixerTab->styleFaders[2];
    const float level = fader.getLevel() > 1.5f ? 1.0f : 2.0f;
    m.mixerTab->getStyleLevel = [level](int) { return level; };
    m.selectTab(MainComponent::mixerPage);
    EXPECT_FLOAT_EQ(fader.getLevel(), level);
}

// The instrument editor's keyboard lights what sounds only while its window shows.
TEST(IdleTimers, AHiddenEditorWindowsKeyboardStopsPolling)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    Corvi::test::SoundsRig rig;
    rig.page->editButton.triggerClick();
    Corvi::test::pumpMessages(30);
    InstrEditorWindow* window = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents() && window == nullptr; ++i)
        window = dynamic_cast<InstrEditorWindow*>(desktop.getComponent(i));
    ASSERT_NE(window, nullptr);
    auto& keyboard = window->canvas()->keyboard;
    EXPECT_TRUE(keyboard.polls());
    rig.page->editButton.triggerClick();
    Corvi::test::pumpMessages(30);
    ASSERT_FALSE(window->isVisible());
    EXPECT_FALSE(keyboard.polls());
}
