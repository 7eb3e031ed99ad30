#include "ui/widgets/WhileShowing.h"

#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kHz = 25;
constexpr int kSpanMs = 1000;
// Ticks counted over the span: the rate within what a loaded machine allows.
constexpr int kFewestTicks = kHz * kSpanMs / 1000 / 2;
constexpr int kMostTicks = kHz * kSpanMs / 1000 * 3 / 2;
// Long enough for the looks at the frames that would leave them.
constexpr int kLooksMs = 300;

struct Ticking : juce::Component, juce::Timer
{
    explicit Ticking(int hz = kHz, Corvi::WhileShowing::Hidden hidden = Corvi::WhileShowing::stoppedWhileHidden)
        : showing(*this, *this, hz, hidden)
    {
    }

    void timerCallback() override { ++ticks; }

    int countFor(int milliseconds)
    {
        ticks = 0;
        Corvi::test::runMessageLoop(milliseconds);
        return ticks;
    }

    int ticks = 0;
    Corvi::WhileShowing showing;
};

// A window on the desktop holding one ticked widget.
struct Window
{
    juce::Component window;
    Ticking& widget;

    explicit Window(Ticking& w) : widget(w)
    {
        window.setSize(200, 100);
        window.addAndMakeVisible(widget);
        widget.setBounds(window.getLocalBounds());
    }

    void show()
    {
        window.addToDesktop(0);
        window.setVisible(true);
    }

    ~Window() { window.removeFromDesktop(); }
};
} // namespace

// The ticks run while the component shows, in a window on the desktop with
// every parent visible, and one comes as soon as it shows.
TEST(WhileShowing, TicksRunOnlyWhileTheComponentShows)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    juce::Component window, page;
    Ticking widget;
    window.setSize(200, 100);
    window.addAndMakeVisible(page);
    page.addAndMakeVisible(widget);
    window.setVisible(true);
    EXPECT_FALSE(widget.showing.isTicking()) << "visible, but on no window";

    window.addToDesktop(0);
    EXPECT_TRUE(widget.showing.isTicking());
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
        EXPECT_EQ(widget.showing.isTicking(), s.runs) << s.what;
        EXPECT_EQ(widget.showing.onFrames(), s.runs) << s.what;
        EXPECT_FALSE(widget.isTimerRunning()) << s.what << ": no wake-up of its own";
    }
    EXPECT_EQ(widget.ticks, 5) << "one at each showing";
    window.removeFromDesktop();
}

// A shown widget gets its ticks at its rate from the window's frames, with
// its own timer never started; hidden, it gets none, unless it is kept
// ticking while hidden, on its own timer.
TEST(WhileShowing, AShownWidgetTicksAtItsRateOnTheFrames)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    const std::pair<Corvi::WhileShowing::Hidden, bool> cases[] = {
        {Corvi::WhileShowing::stoppedWhileHidden, false},
        {Corvi::WhileShowing::keptWhileHidden, true},
    };
    for (const auto& [hidden, runsHidden] : cases)
    {
        SCOPED_TRACE(runsHidden ? "kept while hidden" : "stopped while hidden");
        Ticking widget(kHz, hidden);
        Window w(widget);
        EXPECT_EQ(widget.isTimerRunning(), runsHidden) << "on no window";
        w.show();
        const int shown = widget.countFor(kSpanMs);
        EXPECT_GE(shown, kFewestTicks);
        EXPECT_LE(shown, kMostTicks);
        EXPECT_TRUE(widget.showing.onFrames());
        EXPECT_FALSE(widget.isTimerRunning()) << "no wake-up of its own";

        w.window.setVisible(false);
        EXPECT_EQ(widget.isTimerRunning(), runsHidden);
        EXPECT_EQ(widget.countFor(kSpanMs / 2) > 0, runsHidden);
    }
}

// Ticks faster than the window's frames (a display slower than the rate)
// are not held to the frames: the timer runs by itself at its rate.
TEST(WhileShowing, TicksFasterThanTheFramesRunOnTheirOwnTimer)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    constexpr int kFasterThanAnyFrames = 1000;
    Ticking widget(kFasterThanAnyFrames);
    Window w(widget);
    w.show();
    widget.countFor(kLooksMs);
    EXPECT_FALSE(widget.showing.onFrames());
    EXPECT_TRUE(widget.isTimerRunning());
    EXPECT_GT(widget.countFor(kSpanMs / 2), 0);
}

// Counted from the frames' times, ticks keep their rate on frames of any
// rate at least as fast, the frames a little uneven; slower frames do not
// keep up, and ticks missed behind a stall are not made up.
TEST(TickSchedule, TicksKeepTheirRateOnFramesOfAnyFasterRate)
{
    constexpr double kSeconds = 10.0;
    constexpr double kJitterMs = 1.0;
    const std::pair<int, double> cases[] = {
        {30, 30.0}, {30, 59.94}, {30, 100.0}, {25, 60.0}, {25, 144.0}, {60, 60.0}, {60, 100.0}, {10, 240.0},
    };
    for (const auto& [hz, frameHz] : cases)
    {
        SCOPED_TRACE(std::to_string(hz) + " Hz on frames at " + std::to_string(frameHz) + " Hz");
        Corvi::TickSchedule schedule(hz);
        schedule.start(0.0);
        int ticks = 0, frames = 0;
        const double frameMs = 1000.0 / frameHz;
        for (double t = frameMs; t < kSeconds * 1000.0; t += frameMs, ++frames)
            ticks += schedule.frame(t + (frames % 2 == 0 ? kJitterMs : -kJitterMs)) ? 1 : 0;
        EXPECT_NEAR(ticks, hz * kSeconds, hz * kSeconds / 100.0 + 1.0);
        EXPECT_TRUE(Corvi::TickSchedule::framesKeepUp(frames, kSeconds * 1000.0, hz));
    }

    EXPECT_FALSE(Corvi::TickSchedule::framesKeepUp(30, 1000.0, 60)) << "frames at half the rate";
    EXPECT_FALSE(Corvi::TickSchedule::framesKeepUp(0, 1000.0, 10)) << "no frames";
    EXPECT_TRUE(Corvi::TickSchedule::framesKeepUp(5, 100.0, 60)) << "a short span a frame short";

    Corvi::TickSchedule schedule(kHz);
    schedule.start(0.0);
    EXPECT_TRUE(schedule.frame(2000.0)) << "the frame after a stall ticks once";
    EXPECT_FALSE(schedule.frame(2010.0)) << "and does not make up what the stall missed";
    EXPECT_TRUE(schedule.frame(2040.0));
}
