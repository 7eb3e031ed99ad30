#include "ui/widgets/WhileShowing.h"

#include <utility>

namespace Corvi
{
WhileShowing::WhileShowing(juce::Component& c, Changed onChange)
    : juce::ComponentMovementWatcher(&c), watched(c), changed(std::move(onChange))
{
    if (watched.isShowing() && changed)
        changed(true);
}

WhileShowing::WhileShowing(juce::Component& c, juce::Timer& timer, int hz)
    : WhileShowing(c, [&timer, hz](bool showing) { run(timer, hz, showing); })
{
}

void WhileShowing::run(juce::Timer& timer, int hz, bool showing)
{
    if (! showing)
    {
        timer.stopTimer();
        return;
    }
    timer.startTimerHz(hz);
    timer.timerCallback();
}

void WhileShowing::componentVisibilityChanged()
{
    if (changed)
        changed(watched.isShowing());
}
} // namespace Corvi
