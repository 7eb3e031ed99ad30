#pragma once

// What runs only while a component is on screen. It is told each time the
// component starts or stops showing: when the component, one of its parents
// or its window is shown or hidden, and when its window is put on the
// desktop. A timer given to it runs at its rate while the component shows,
// with one tick at once so that what the component shows is current, and is
// stopped when it no longer shows. Declare it after everything that its
// callback reads, so that it goes first. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvi
{
class WhileShowing : private juce::ComponentMovementWatcher
{
public:
    using Changed = std::function<void(bool showing)>;

    WhileShowing(juce::Component& watched, Changed changed);
    WhileShowing(juce::Component& watched, juce::Timer& timer, int hz);

    // Starts `timer` at `hz` with a tick at once, or stops it.
    static void run(juce::Timer& timer, int hz, bool showing);

private:
    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override;

    juce::Component& watched;
    Changed changed;
};
} // namespace Corvi
