#pragma once

// The set's "KitUnity" child (the base-unity trim of each drum kit program
// the user trimmed) and its "IgnorePc" child (which style slots ignore the
// style's program changes, and the kit or instrument each of them keeps).
// Message thread only.

#include "core/state/SetStateEngine.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>

namespace Corvi
{
class StyleEnginePort;
class StylePlayer;

class KitUnityState
{
public:
    static inline const juce::Identifier kType{"KitUnity"};
    static constexpr float kRangeDb = 40.0f;
    // A full-kit id: bit 24 set, bank MSB in bits 16..23, LSB in 8..15, program in 0..7.
    static constexpr int kFullKitFlag = 1 << 24;

    explicit KitUnityState(SetStateEngine& engine) : engine(engine) {}

    juce::ValueTree capture() const;
    // Replaces the engine's map and re-levels the drum channels whose kit it
    // names; ignores an invalid tree or one of another type.
    void apply(const juce::ValueTree& tree);
    // The trim of one kit program (clamped to -40..40); every drum channel
    // playing that kit takes it.
    void setTrim(int kitProgram, float db);
    // The trim of a kit program; 0 when it has none.
    float trimOf(int kitProgram) const;

private:
    void levelChannels(const KitUnityMap& map, int onlyKit);

    SetStateEngine& engine;
};

class IgnorePcState
{
public:
    static inline const juce::Identifier kType{"IgnorePc"};
    static constexpr int kSlots = SetStateEngine::kStyleSlots;
    static constexpr int32_t kNone = -1;
    // [0] the kit program, [1] the instrument number each style slot keeps.
    using Kept = std::array<std::array<int32_t, kSlots>, 2>;
    enum Row
    {
        kKitRow = 0,
        kInstrumentRow = 1
    };

    IgnorePcState(SetStateEngine& engine, StyleEnginePort& channels, StylePlayer& player, Kept& kept)
        : engine(engine), channels(channels), player(player), kept(kept)
    {
    }

    juce::ValueTree capture() const;
    // Forgets what was kept; an invalid tree or one of another type also
    // clears every slot's ignore flag.
    void apply(const juce::ValueTree& tree);
    // Puts the kept kit or instrument back on every slot that ignores
    // program changes.
    void restoreSlots();

private:
    SetStateEngine& engine;
    StyleEnginePort& channels;
    StylePlayer& player;
    Kept& kept;
};

// The letter followed by the index in decimal ("s" 3 is "s3").
juce::Identifier ignPcId(const char* letter, int index);
} // namespace Corvi
