#include "ui/widgets/WhileShowing.h"

#include "tests/support/Desktop.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kHz = 25;

struct Ticking : juce::Component, juce::Timer
{
    void timerCallback() override { ++ticks; }
    int ticks = 0;
    Corvi::WhileShowing showing{*this, *this, kHz};
};
} // namespace

// A timer runs while its component shows, in a window on the desktop with
// every parent visible, and ticks once as soon as it shows.
TEST(WhileShowing, ATimerRunsOnlyWhileItsComponentShows)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    juce::Component window, page;
    Ticking widget;
    window.setSize(200, 100);
    window.addAndMakeVisible(page);
    page.addAndMakeVisible(widget);
    window.setVisible(true);
    EXPECT_FALSE(widget.isTimerRunning()) << "visible, but on no window";

    window.addToDesktop(0);
    EXPECT_TRUE(widget.isTimerRunning());
    EXPECT_EQ(widget.ticks, 1) << "a tick at once";

    struct Step
    {
        const char* what;
        std::function<void()> step;
        bool runs;
    };
    const Step steps[] = {
        {"its page hidden", [&] { page.setVisible(false); }, false},
        {"its page shown", [&] { page.setVisible(true); }, true},
        {"itself hidden", [&] { widget.setVisible(false); }, false},
        {"itself shown", [&] { widget.setVisible(true); }, true},
        {"its window hidden", [&] { window.setVisible(false); }, false},
        {"its window shown", [&] { window.setVisible(true); }, true},
        {"its page hidden again", [&] { page.setVisible(false); }, false},
        {"moved onto its window", [&] { window.addAndMakeVisible(widget); }, true},
        {"back under the hidden page", [&] { page.addAndMakeVisible(widget); }, false},
    };
    for (const auto& s : steps)
    {
        s.step();
        EXPECT_EQ(widget.isTimerRunning(), s.runs) << s.what;
    }
    EXPECT_EQ(widget.ticks, 5) << "one at each showing";
    window.removeFromDesktop();
}
