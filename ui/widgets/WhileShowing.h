#pragma once

// What runs only while a component is on screen. It is told each time the
// component starts or stops showing: when the component, one of its parents
// or its window is shown or hidden, and when its window is put on the
// desktop.
//
// A timer given to it is ticked about `hz` times a second while the component
// shows, with one tick at once so that what the component shows is current.
// The ticks ride on the frames of the component's window, which the window
// runs anyway, so that they wake nothing of their own: the timer itself is
// not started. Where the frames do not keep the rate (a window that gets no
// frames while minimised, a display slower than the rate), which two looks
// in turn find out, the timer runs by itself at `hz` until they do again, so
// the rate does not depend on the frames. While the component does not show, the timer is stopped, or runs by
// itself at `hz` if it is `keptWhileHidden`.
//
// Declare it after everything that the timer's callback reads, so that it
// goes first. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace Corvi
{
// When a tick is due, counted from the times of the frames that come: on
// frames at any rate at least as fast as the ticks, the ticks keep their own
// rate. A frame a little before a tick is due takes it, so that frames as
// fast as the ticks give one each; ticks missed behind a stall are not made
// up.
class TickSchedule
{
public:
    explicit TickSchedule(int hz);

    // The tick of `nowMs` was taken; the next is due a period later.
    void start(double nowMs);
    // True when the frame at `nowMs` takes a tick.
    bool frame(double nowMs);

    // True when `frames` over `spanMs` are often enough for ticks at `hz`.
    static bool framesKeepUp(int frames, double spanMs, int hz);

    double periodMs() const { return period; }

private:
    double period;
    double dueMs = 0.0;
};

class WhileShowing : private juce::ComponentMovementWatcher, private juce::Timer
{
public:
    using Changed = std::function<void(bool showing)>;
    enum Hidden
    {
        stoppedWhileHidden,
        keptWhileHidden
    };

    WhileShowing(juce::Component& watched, Changed changed);
    // `changed`, if given, is told as well, after the ticks started or stopped.
    WhileShowing(juce::Component& watched, juce::Timer& timer, int hz, Hidden hidden = stoppedWhileHidden,
                 Changed changed = {});
    ~WhileShowing() override;

    // True while the timer is ticked, by the frames or by itself.
    bool isTicking() const;
    // True while the window's frames tick the timer.
    bool onFrames() const { return frames.has_value() && framesKeepRate; }

private:
    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override;
    // The look at whether the frames keep the rate.
    void timerCallback() override;

    void showingChanged(bool now);
    void startTicks();
    void stopTicks();
    void onFrame();

    juce::Component& watched;
    Changed changed;
    juce::Timer* const ticked = nullptr;
    const int hz = 0;
    const Hidden hidden = stoppedWhileHidden;
    TickSchedule schedule{1};
    // The window's frames, attached while the component shows.
    std::optional<juce::VBlankAttachment> frames;
    // Kept from one showing to the next: a window whose frames did not keep
    // the rate starts on the timer's own ticks.
    bool framesKeepRate = true;
    int framesSeen = 0;
    int shortLooks = 0; // looks in turn that found the frames short
    double lookStartMs = 0.0;
};
} // namespace Corvi
