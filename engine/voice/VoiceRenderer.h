#pragma once

// Renders the voices of a channel for one block. What stays put for a block
// (pitch ratio, gains, filter coefficients) is computed once per voice,
// envelopes run as recurrences, and static filters run four voice sides at a
// time. The result equals a plain per-sample render up to float rounding.

#include "engine/voice/DrumKeyParams.h"
#include "engine/voice/FilterLanes.h"
#include "engine/voice/VoicePool.h"

#include <array>
#include <vector>

namespace Corvi
{
// The channel's settings for one block, read once from its atomics.
struct BlockValues
{
    double sampleRate = 44100.0;
    bool drumKit = false;
    bool bypassChain = false;
    bool resonantRoute = false; // the slot's resonant filter, else the channel's normalised pair
    float cutoffHz = 20000.0f;
    float resonance = 0.0f;
    float damping = 2.0f;
    int filterMode = 0; // low-pass, high-pass, band-pass, notch
    float keytrack = 0.0f;
    float envAmount = 0.0f;
    bool bendOn = false;
    double bendSemis = 0.0;
    bool pitchEnvOn = false;
    float pitchEnvDepth = 0.0f;
    bool pitchLfoOn = false;
    float pitchLfoDepth = 0.0f;
    bool ampLfoOn = false;
    float ampLfoDepth = 0.0f;
    float filterLfoDepth = 0.0f;
    float gain = 1.0f;
    float gainLeft = 0.70710677f;
    float gainRight = 0.70710677f;
    float width = 0.70710677f;
    float highPassHz = 20.0f;
    float lowPassHz = 20000.0f;
};

using DrumKeyTable = std::array<DrumKeyParams, 128>;

class VoiceRenderer
{
public:
    // prepare: sizes the work buffers for blocks of up to maxBlock samples.
    void prepare(int maxBlock);

    // Audio thread: adds every active voice (with fadingOnly, every fading
    // one) into left and right over n samples; voices that end become
    // inactive. `current` serves voices that hold no instrument of their own.
    // Grows the work buffers only for a block longer than any prepared one.
    void render(VoicePool& voices, const BlockValues& block, const DrumKeyTable& drumKeys, const PresetVoice* current,
                float* left, float* right, int n, bool fadingOnly = false);

private:
    enum class FilterKind
    {
        kNone,
        kSilent,
        kStatic,   // one or two fixed sections
        kModulated // the resonant filter under envelope or oscillator
    };

    struct Plan
    {
        const float* source[2] = {};
        bool stereo = false;
        int64_t frames = 0;
        FilterKind filter = FilterKind::kNone;
        FilterSection sections[2];
        float* sectionState[2][2] = {}; // [section][side] -> two floats
        int sectionCount = 0;
        float baseCutoff = 0.0f; // resonant filter before modulation, keytrack applied
        float gain = 1.0f;       // every gain factor but the envelope and oscillator
        int produced = 0;
        float* sides[2] = {};
        float* amp = nullptr;
    };

    bool planVoice(ChannelVoice& voice, const BlockValues& block, const DrumKeyTable& drumKeys,
                   const PresetVoice* current, Plan& plan) const;
    void renderVoice(ChannelVoice& voice, const BlockValues& block, Plan& plan, int n);
    void runModulatedFilter(ChannelVoice& voice, const BlockValues& block, Plan& plan);
    static void mirrorMonoState(const Plan& plan);
    void flushPending(const BlockValues& block, float* left, float* right);
    void ensureCapacity(int n);

    static constexpr int kBatchVoices = 8;

    int capacity = 0;
    std::vector<float> work;  // per batch slot: two sides and the gain curve
    std::vector<float> zeros; // input of the lanes that only fill a group of four
    struct SpareLane
    {
        float state[2] = {};
    };
    std::array<SpareLane, 4> spareLanes{};
    std::array<Plan, kBatchVoices> pending{};
    int pendingCount = 0;
};
} // namespace Corvi
