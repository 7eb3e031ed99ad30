#pragma once

// The processor's parts of a set and its preset and kit services, built once
// over the processor's own objects. Each child of the set has its own codec;
// the processor's operations of the same names forward to them. Message
// thread only.

#include "core/state/EngineSetBinding.h"
#include "core/state/GlobalState.h"
#include "core/state/KitState.h"
#include "core/state/MixerState.h"
#include "core/state/PresetServices.h"
#include "core/state/SectionFxState.h"

namespace Corvi
{
class SetState
{
public:
    struct Parts
    {
        PlayState& play;
        RemoteDispatcher& remote;
        PerformanceEngine& notes;
        StyleEnginePort& channels;
        SamplePlayerEngine& engine;
        Finisher& finisher;
        StyleSequencer& sequencer;
        StylePlayer& player;
        IgnorePcState::Kept& ignorePcPrograms;
        juce::String& comments;
        const juce::String& currentStylePath;
        const CorviFolderManager& folders;
        std::shared_ptr<std::atomic<bool>> alive;
        const PresetServices::ReappliedFn& presetReapplied;
        GlobalState::Styles styles;
    };

    explicit SetState(const Parts& parts);

    // The "StyleLevels" child: stored for the whole process and heard at once,
    // also when the set keeps the loaded style.
    void applyStyleLevels(const juce::ValueTree& tree);

    EngineSetBinding binding;
    GlobalState global;
    MixerState mixer;
    SectionFxState sectionFx;
    SfzState sfz;
    KitUnityState kitUnity;
    IgnorePcState ignorePc;
    PresetServices presets;

private:
    StylePlayer& player;
};
} // namespace Corvi
