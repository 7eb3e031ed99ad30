#pragma once

// A composed drum kit, ready to be published on a channel: the instrument,
// its name, the kit's effect settings and the per-key settings that note-on,
// the voices and the render read.

#include "model/DrumKitParams.h"
#include "model/PresetVoice.h"

#include <array>
#include <functional>
#include <memory>

namespace Corvi
{
/** The settings of one key of a composed kit; -1 in a time or level field
    means that the channel's own setting applies. */
struct PooledDrumKey
{
    float gain = 1.0f;
    float pitch = 0.0f; // semitones
    float cutoffNorm = -1.0f;
    float attackMs = -1.0f;
    float decayMs = -1.0f;
    float sustain = -1.0f;
    float releaseMs = -1.0f;
    float fxSend = 0.0f;
    int roundRobinAmt = 0;
    bool oneShot = true; // the key ignores note-off
    bool kickMixEnabled = false;
    float kickMixAmount = 50.0f;
    int kickMixVariant = 0; // 0 the EDM layer, 1 the WOOD layer
};

struct PooledDrumKit
{
    std::shared_ptr<PresetVoice> voice;
    juce::String name;
    DrumKitFxParams fx;
    std::array<PooledDrumKey, DrumKitParams::kNumKeys> keys{};
};

/** A drum role id to a linear level; installed from the style balance file. */
using RoleGainFn = std::function<float(int roleId)>;
} // namespace Corvi
