// The editor in a real window. Runs only with a display and a folder for the
// screen pictures (VESK_SHOT_DIR); elsewhere it is skipped.

#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/main/EditorOnDesktop.h"
#include "tests/ui/main/IdleWindow.h"
#include "ui/main/pages/TutorialTab.h"
#include "ui/sounds/SoundsTab.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kIdleSeconds = 10;

struct OnScreen
{
    juce::File shots;
    CorvinthalProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::AudioBuffer<float> buffer{2, kBlock};

    OnScreen()
    {
        shots = juce::File(juce::SystemStats::getEnvironmentVariable("VESK_SHOT_DIR", {}));
        processor.prepareToPlay(kRate, kBlock);
        editor = Corvi::test::editorOnDesktop(processor);
        settle(400);
    }

    ~OnScreen() { editor->removeFromDesktop(); }

    MainComponent& main() { return Corvi::test::mainOf(*editor); }

    void blocks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            juce::MidiBuffer midi;
            buffer.clear();
            processor.processBlock(buffer, midi);
        }
    }

    void settle(int ms)
    {
        for (int t = 0; t < ms; t += 20)
        {
            blocks(2);
            Corvi::test::pumpMessages(20);
        }
    }

    // A real click of the pointer in the middle of a component on screen.
    void clickOnScreen(juce::Component& c)
    {
        const auto centre = c.getScreenBounds().getCentre();
        // The pointer arrives first, so that the window knows where it is before the press.
        xdotool({"mousemove", juce::String(centre.x), juce::String(centre.y)});
        xdotool({"click", "1"});
    }

    void xdotool(const juce::StringArray& args)
    {
        juce::StringArray command{"xdotool"};
        command.addArray(args);
        juce::ChildProcess tool;
        ASSERT_TRUE(tool.start(command));
        tool.waitForProcessToFinish(5000);
        settle(200);
    }

    void shoot(const juce::String& name)
    {
        settle(300);
        juce::ChildProcess grab;
        const auto file = shots.getChildFile(name + ".png").getFullPathName();
        ASSERT_TRUE(grab.start(juce::StringArray{
            "import", "-window", "root", "-crop",
            juce::String(editor->getWidth()) + "x" + juce::String(editor->getHeight()) + "+0+0", file}));
        grab.waitForProcessToFinish(10000);
        EXPECT_TRUE(juce::File(file).existsAsFile());
    }
};

// A style whose sections hold no notes: enough for the lamps and pads.
std::unique_ptr<Corvi::StyleData> silentStyle()
{
    auto style = std::make_unique<Corvi::StyleData>();
    style->name = "Silent";
    for (auto& section : style->sections)
    {
        section.present = true;
        section.startTick = 0;
        section.endTick = 4 * style->ppqn;
    }
    style->sections[2].present = false; // no Main C
    return style;
}

bool shotsWanted()
{
    return juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty() &&
           juce::SystemStats::getEnvironmentVariable("VESK_SHOT_DIR", {}).isNotEmpty();
}

void walkThrough(int width, int height, const juce::String& tag)
{
    SCOPED_TRACE(tag);
    OnScreen s;
    s.editor->setSize(width, height);
    auto& m = s.main();
    s.shoot("idle_" + tag);

    m.mainTab.playButton.triggerClick();
    s.settle(200);
    EXPECT_EQ(m.currentTab, MainComponent::stylesPage);
    s.shoot("no_styles_" + tag);

    s.clickOnScreen(m.tabButtons[MainComponent::mainPage]);
    EXPECT_EQ(m.currentTab, MainComponent::mainPage);
    m.splitKnob.onValueChange(60.0);
    // The chord mode is kept from the last session: switch to fingered chords.
    if (! m.mainTab.fingeredButton.getToggleState())
        s.clickOnScreen(m.mainTab.fingeredButton);
    EXPECT_TRUE(m.mainTab.fingeredButton.getToggleState());
    EXPECT_FALSE(s.processor.chordTracker.oneFinger.load());
    for (int key : {45, 48, 52}) // A, C and E below the split
        s.processor.keyboardState.noteOn(1, key, 0.8f);
    s.settle(200);
    EXPECT_EQ(m.chordLabel.text, "Am");
    s.shoot("chord_" + tag);

    auto style = silentStyle();
    s.processor.currentStyle = style.get();
    s.processor.sequencer.setStyle(style.get());
    s.processor.sequencer.start();
    s.settle(200);
    m.mainTab.variationPads[9].triggerClick(); // FILL 2
    s.settle(60);
    EXPECT_TRUE(m.mainTab.variationPads[9].lampState);
    EXPECT_FALSE(m.mainTab.variationPads[6].isEnabled()) << "the style has no Main C";
    s.shoot("lamps_" + tag);
    s.processor.sequencer.stop();
    s.settle(200);
    s.processor.sequencer.setStyle(nullptr);
    s.processor.currentStyle = nullptr;
    s.settle(100);

    m.selectTab(MainComponent::soundsPage);
    s.shoot("sounds_" + tag); // the selected slot's instrument picture
    auto& sounds = dynamic_cast<SoundsTab&>(m.page(MainComponent::soundsPage));
    sounds.setMode(false);
    sounds.selectSlot(0);
    s.shoot("sounds_drums_" + tag); // EDIT and the style bank's two buttons whole in the panel
    sounds.selectSlot(3);
    s.shoot("sounds_style_" + tag);
    sounds.setMode(true);

    m.selectTab(MainComponent::mixerPage);
    s.shoot("mixer_" + tag); // every fader shows, at the smallest size too
    m.selectTab(MainComponent::settingsPage);
    s.shoot("settings_" + tag);
    m.selectTab(MainComponent::jumpsPage);
    s.shoot("jumps_" + tag);
    m.selectTab(MainComponent::crashPage);
    s.shoot("crash_" + tag);

    m.selectTab(MainComponent::tutorialPage);
    auto& tutorial = dynamic_cast<TutorialTab&>(m.page(MainComponent::tutorialPage));
    tutorial.selectChapter(2);
    auto& page = tutorial.page;
    page.anchor = {2, 20};
    page.caret = {2, 200}; // across the wrap of the first paragraph
    page.repaint();
    EXPECT_TRUE(page.getSelectedText().isNotEmpty());
    s.shoot("tutorial_" + tag);
}

TEST(OnScreen, WalkThroughAtTheDesignAndTheSmallestSize)
{
    if (! shotsWanted())
        GTEST_SKIP() << "needs DISPLAY and VESK_SHOT_DIR";
    walkThrough(1600, 853, "1600");
    walkThrough(800, 426, "800");
}

// The mirror repaints only what changed: with the banner's animation paused
// an idle window draws nothing, and the animating banner costs what its own
// area costs. The software OpenGL driver runs one thread, so that the figure
// is the same on any number of cores; the benchmark measures about 7 % of one
// core animating and 2 % paused, where drawing the whole window through the
// driver for every frame took 90 % (and more for each driver thread).
TEST(OnScreen, IdleWindowCpuShare)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A share of a core says nothing about a sanitized build, and the software
    // OpenGL driver leaves allocations that the leak checker finds after the
    // driver is unloaded, where no suppression can name them.
    GTEST_SKIP() << "a sanitized build's speed says nothing of the window's";
#endif
    // Read by the driver once, when the editor's context first starts it.
    ::setenv("LP_NUM_THREADS", "1", 1);
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    OnScreen s;
    auto& banner = s.main().spaceBanner;
    const auto animated = Corvi::test::idleFor(banner, kIdleSeconds);
    banner.setVisible(false); // a hidden banner does not animate
    const auto still = Corvi::test::idleFor(banner, kIdleSeconds / 2);
    banner.setVisible(true);
    std::printf("idle window: %.1f %% of one core at %.1f frames a second (%.1f %% at the full rate), "
                "%.1f %% with the banner paused\n",
                100.0 * animated.share, animated.framesPerSecond(), 100.0 * animated.atFullFrameRate(),
                100.0 * still.share);
    ASSERT_GE(animated.frames, SpaceAnimationComponent::kFramesPerSecond) << "the banner must animate";
    EXPECT_LT(animated.atFullFrameRate(), 0.35) << "the banner costs what its own area costs";
    EXPECT_LT(still.share, 0.1) << "an idle window repaints nothing but its banner";
}
} // namespace
