#pragma once

// What an idle editor costs: the process's share of one core while the
// message loop runs as a host's does, and the banner frames drawn meanwhile.
// Shared by the window test and the benchmark.

#include "tests/support/MessagePump.h"
#include "ui/widgets/SpaceAnimationComponent.h"

#include <algorithm>
#include <ctime>

namespace Corvi::test
{
struct IdleFigure
{
    double share = 0.0;  // of one core: process CPU time (every thread) over wall time
    double frames = 0.0; // banner frames drawn in the span
    double seconds = 0.0;

    double framesPerSecond() const { return frames / std::max(seconds, 1.0e-3); }

    // The share the span would have taken had the banner kept its full frame
    // rate: a machine too busy to give the window its frames makes the share
    // smaller, not the cost of a frame.
    double atFullFrameRate() const
    {
        return share * SpaceAnimationComponent::kFramesPerSecond * seconds / std::max(frames, 1.0);
    }
};

inline IdleFigure idleFor(const SpaceAnimationComponent& banner, int seconds)
{
    const auto cpuStart = std::clock();
    const float framesStart = banner.time;
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    runMessageLoop(seconds * 1000);
    IdleFigure figure;
    figure.seconds = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    figure.share = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / figure.seconds;
    figure.frames = banner.time - framesStart;
    return figure;
}
} // namespace Corvi::test
