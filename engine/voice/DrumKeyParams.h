#pragma once

// The per-key settings of a drum kit on a channel. A negative time or sustain
// leaves the channel's own value in force; a negative cutoff the channel's.

#include <atomic>

namespace Corvi
{
struct DrumKeyParams
{
    std::atomic<float> gain{1.0f};
    std::atomic<float> pitch{0.0f}; // semitones
    std::atomic<float> cutoffNorm{-1.0f};
    std::atomic<float> hpNorm{0.0f};
    std::atomic<float> lpNorm{1.0f};
    std::atomic<float> attackMs{-1.0f};
    std::atomic<float> decayMs{-1.0f};
    std::atomic<float> sustain{-1.0f};
    std::atomic<float> releaseMs{-1.0f};
    std::atomic<float> velCurve{0.0f};
    std::atomic<int> roundRobinAmt{0}; // percent
    std::atomic<bool> oneShot{true};   // note-offs of the key are ignored
    std::atomic<float> fxSend{0.0f};
    std::atomic<bool> kickMixEnabled{false};
    std::atomic<float> kickMixAmount{50.0f}; // percent
    std::atomic<int> kickMixVariant{0};
};
} // namespace Corvi
