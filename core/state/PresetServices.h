#pragma once

// The processor's instrument preset and kit services for the sound pages:
// a solo sound or a kit saved as its default preset, the level trim (base
// unity) of an instrument or a kit, the reset of every trim, the full-kit
// list. Preset files live in the root folder's preset folders and are
// re-applied to the channels that play them a moment after they change.
// Message thread only.

#include "base/DelayedCalls.h"
#include "core/state/KitState.h"
#include "core/state/SetStateEngine.h"
#include "model/SlotParams.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <tuple>

class CorviFolderManager;

namespace Corvi
{
class PresetServices
{
public:
    using FullKitLabel = std::tuple<int, int, int, juce::String>; // msb, lsb, program, label
    using ReappliedFn = std::function<void(int presetNumber, bool isDrum)>;

    static constexpr int kReloadDelayMs = 500;
    static constexpr float kRangeDb = KitUnityState::kRangeDb;

    PresetServices(SetStateEngine& engine, KitUnityState& kits, const CorviFolderManager& folders,
                   const ReappliedFn& presetReapplied)
        : engine(engine), kits(kits), folders(folders), presetReapplied(presetReapplied)
    {
    }

    // Derived from the root folder at every call.
    juce::Array<juce::File> soloFolders() const;
    juce::Array<juce::File> styleFolders() const;
    juce::File soloFolder() const;

    // The engine rescans both preset folder lists.
    void rescan();
    // A solo channel's full (not gain-only) solo preset parameters.
    bool presetParamsFor(int channel, SlotParams& out) const;
    // The path written, or empty.
    juce::String saveAsDefault(int channel, const SlotParams& params);
    // After 500 ms, unless the processor is gone: rescan, re-apply the preset
    // on the channels that play it, then tell the sound pages.
    void scheduleReload(int number, bool isDrum);
    bool setBaseUnity(int channel, float db);
    float baseUnity(int channel) const;
    // The number of preset files rewritten.
    int resetAllSoloBaseUnity();
    juce::Array<FullKitLabel> fullKitList() const;
    void clearAllSfz();

private:
    static bool isChannel(int channel) { return channel >= 0 && channel < SetStateEngine::kChannels; }
    static bool isSolo(int channel) { return channel >= SetStateEngine::kFirstSoloChannel; }
    juce::String saveKit(int channel, const SlotParams& params);
    void reload(int number, bool isDrum);
    void levelMelodic(int channel, float db);

    SetStateEngine& engine;
    KitUnityState& kits;
    const CorviFolderManager& folders;
    const ReappliedFn& presetReapplied;
    DelayedCalls pendingReloads;
};
} // namespace Corvi
