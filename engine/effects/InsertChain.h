#pragma once

#include "engine/effects/ChannelEq.h"
#include "engine/effects/DrumFxBus.h"
#include "engine/effects/QuietGate.h"
#include "engine/effects/SweetenerFx.h"
#include "engine/effects/SweptFilters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace Corvi
{

class SectionSendFx;
struct LiveParams;

// The end of a channel's block: the insert effects on the channel's buffers, the channel's output into
// its bus and its three sends into the bus's send rack. The channel owns one and calls it from its render.
class InsertChain
{
public:
    // The channel's settings of one block, read once from its atomics.
    struct BlockSettings
    {
        bool drumKit = false;
        bool bypassChain = false;
        SweetenerParams sweetener{};
        bool eqEnabled = false;
        std::array<float, ChannelEq::kBands> eqGain{};
        std::array<float, ChannelEq::kBands> eqFreq{200.0f, 600.0f, 1500.0f, 5000.0f, 12000.0f};
        bool wahEnabled = false;
        float wahSensitivity = 0.5f, wahRate = 1.0f, wahLfoDepth = 0.0f, wahBaseHz = 400.0f, wahQ = 0.6f;
        float wahMix = 0.0f;
        bool phaserEnabled = false;
        float phaserRate = 0.4f, phaserDepth = 0.8f, phaserFeedback = 0.5f, phaserMix = 0.0f;
        float kitWet = 0.0f; // drum kit bus wet level
        float chorusSend = 0.0f, reverbSend = 0.0f, delaySend = 0.0f;
        bool continuesBlock = false; // a later span of a block: the meters keep the block's readings
    };

    // Audio thread: the equaliser, auto-wah, phaser and send values of a channel's live parameters; the
    // caller adds the drum kit, bypass, sweetener and kit wet values.
    static BlockSettings fromLive(const LiveParams& live);

    // Channel prepare: every effect to its initial state at the rate; sizes the kit dry copy.
    void prepare(double sampleRate, int blockSize);

    // Audio thread: runs the inserts on mixBuffer (melodic) or on kitBuffer and mixes it into mixBuffer
    // (drum kit), then adds mixBuffer into `out` and, when `sends` is given, into its send inputs.
    void finishBlock(juce::AudioBuffer<float>& mixBuffer, juce::AudioBuffer<float>& kitBuffer,
                     juce::AudioBuffer<float>& out, int numSamples, SectionSendFx* sends, const BlockSettings& s);

    // Audio thread: the sweetener on the first one or two channels, when the settings enable it.
    void applySweetenerInPlace(juce::AudioBuffer<float>& buffer, int numSamples, const SweetenerParams& p,
                               bool continuesBlock = false);
    // Audio thread: the five-band equaliser on the first one or two channels.
    void applyEqInPlace(juce::AudioBuffer<float>& buffer, int numSamples, const BlockSettings& s);

    // Audio thread: whether the chain sleeps, with nothing sounding and its tails gone.
    bool asleep() const { return gate.asleep(); }

    SweetenerFx sweetener;
    AutoWahFx autoWah;
    PhaserFx phaser;
    DrumFxBus drumBus;

private:
    void runMelodic(juce::AudioBuffer<float>& mix, int numSamples, const BlockSettings& s);
    void runDrumKit(juce::AudioBuffer<float>& kit, juce::AudioBuffer<float>& mix, int numSamples,
                    const BlockSettings& s);
    static void sendInto(const juce::AudioBuffer<float>& mix, juce::AudioBuffer<float>& send, int outChannels,
                         int numSamples, float level);

    ChannelEq eq;
    // A channel with nothing sounding and its tails gone skips the chain.
    QuietGate gate;
    juce::AudioBuffer<float> kitDryBuffer;
    double sampleRate = 44100.0;
};

} // namespace Corvi
