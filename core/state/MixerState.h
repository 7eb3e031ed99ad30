#pragma once

// The set's "MixerState" child: the channel faders and style base levels,
// the bus gains, the style base unity, the master fader and boost, the
// style-bus ducker and the master finisher. Message thread only.

#include "core/state/SetStateEngine.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Corvi
{
class Finisher;
class PerformanceEngine;
class RemoteDispatcher;
struct PlayState;

class MixerState
{
public:
    static inline const juce::Identifier kType{"MixerState"};
    static constexpr float kStyleBaseUnityRangeDb = 24.0f;
    static constexpr float kBaseLevelRangeDb = 40.0f;

    MixerState(PlayState& play, PerformanceEngine& mix, SetStateEngine& engine, Finisher& finisher,
               RemoteDispatcher& remote)
        : play(play), mix(mix), engine(engine), finisher(finisher), remote(remote)
    {
    }

    juce::ValueTree capture() const;
    // Ignores an invalid tree or one of another type. Channel, bus, master
    // and finisher values keep their current value when missing; the style
    // base unity falls back to 0 dB and the ducker to off with its factory bands.
    void apply(const juce::ValueTree& tree);

private:
    void captureDucker(juce::ValueTree& tree) const;
    void captureFinisher(juce::ValueTree& tree) const;
    void applyChannels(const juce::ValueTree& tree);
    void applyBusesAndMaster(const juce::ValueTree& tree);
    void applyDucker(const juce::ValueTree& tree);
    void applyFinisher(const juce::ValueTree& tree);

    PlayState& play;
    PerformanceEngine& mix;
    SetStateEngine& engine;
    Finisher& finisher;
    RemoteDispatcher& remote;
};
} // namespace Corvi
