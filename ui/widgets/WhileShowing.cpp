#include "ui/widgets/WhileShowing.h"

#include <utility>

namespace Corvi
{
namespace
{
constexpr double kMsPerSecond = 1000.0;
// How much of a period early a frame may come and still take the tick.
constexpr double kEarlyShare = 0.25;
// The share of the ticks that the frames must reach to carry them, below
// which the timer ticks by itself; one frame more is allowed for where a
// span holds a frame less than its length would.
constexpr double kKeepUpShare = 0.9;
// The looks at the frames are rare, each one a wake-up. One comes soon after
// the component starts showing, so that a window without frames is found out
// at once, and soon after a look that found the frames short: they are left
// only when two looks in turn find them short, so that a moment in which the
// message thread was busy, and no frames could come, is not taken for frames
// that stopped.
constexpr int kLookMs = 1000;
constexpr int kSoonLookMs = 100;
constexpr int kShortLooksToLeave = 2;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

TickSchedule::TickSchedule(int hz) : period(kMsPerSecond / juce::jmax(1, hz)) {}

void TickSchedule::start(double now)
{
    dueMs = now + period;
}

bool TickSchedule::frame(double now)
{
    if (now < dueMs - kEarlyShare * period)
        return false;
    dueMs += period;
    if (dueMs <= now)
        dueMs = now + period;
    return true;
}

bool TickSchedule::framesKeepUp(int frames, double spanMs, int hz)
{
    return (frames + 1) * kMsPerSecond >= kKeepUpShare * spanMs * hz;
}

WhileShowing::WhileShowing(juce::Component& c, Changed onChange)
    : juce::ComponentMovementWatcher(&c), watched(c), changed(std::move(onChange))
{
    if (watched.isShowing())
        showingChanged(true);
}

WhileShowing::WhileShowing(juce::Component& c, juce::Timer& timer, int rate, Hidden whenHidden, Changed onChange)
    : juce::ComponentMovementWatcher(&c), watched(c), changed(std::move(onChange)), ticked(&timer), hz(rate),
      hidden(whenHidden), schedule(rate)
{
    jassert(rate > 0);
    if (watched.isShowing())
        showingChanged(true);
    else if (hidden == keptWhileHidden)
        ticked->startTimerHz(hz);
}

WhileShowing::~WhileShowing()
{
    if (ticked != nullptr)
        ticked->stopTimer();
}

bool WhileShowing::isTicking() const
{
    return onFrames() || (ticked != nullptr && ticked->isTimerRunning());
}

void WhileShowing::componentVisibilityChanged()
{
    showingChanged(watched.isShowing());
}

void WhileShowing::showingChanged(bool now)
{
    if (ticked != nullptr)
    {
        if (now)
            startTicks();
        else
            stopTicks();
    }
    if (changed)
        changed(now);
    // Last: the tick may hide or delete the component.
    if (now && ticked != nullptr)
        ticked->timerCallback();
}

void WhileShowing::startTicks()
{
    const double now = nowMs();
    schedule.start(now);
    framesSeen = 0;
    lookStartMs = now;
    frames.emplace(&watched, [this] { onFrame(); });
    if (framesKeepRate)
        ticked->stopTimer();
    else
        ticked->startTimerHz(hz);
    shortLooks = 0;
    startTimer(kSoonLookMs);
}

void WhileShowing::stopTicks()
{
    frames.reset();
    stopTimer();
    if (hidden == keptWhileHidden)
        ticked->startTimerHz(hz);
    else
        ticked->stopTimer();
}

void WhileShowing::onFrame()
{
    ++framesSeen;
    if (framesKeepRate && schedule.frame(nowMs()))
        ticked->timerCallback();
}

void WhileShowing::timerCallback()
{
    const double now = nowMs();
    const bool keepUp = TickSchedule::framesKeepUp(framesSeen, now - lookStartMs, hz);
    framesSeen = 0;
    lookStartMs = now;
    shortLooks = keepUp ? 0 : shortLooks + 1;
    const bool leave = framesKeepRate && shortLooks >= kShortLooksToLeave;
    const int nextLookMs = framesKeepRate && shortLooks > 0 && ! leave ? kSoonLookMs : kLookMs;
    if (getTimerInterval() != nextLookMs)
        startTimer(nextLookMs);
    if (leave)
    {
        framesKeepRate = false;
        ticked->startTimerHz(hz);
        return;
    }
    if (! keepUp || framesKeepRate)
        return;
    framesKeepRate = true;
    ticked->stopTimer();
    schedule.start(now);
}
} // namespace Corvi
