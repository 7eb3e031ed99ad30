/*
 * Runs a channel's insert effects in place and adds the result to the channel's output and its
 * three sends. finishBlock() drives it: the gate first looks at the dry input and may skip the
 * block, then either the melodic or the drum kit path leaves its result in the mix buffer, which
 * goes to the output, back to the gate and on to the sends. The effects and the gate carry state
 * from one block to the next, so prepare() has to come before the first block and blocks have to
 * arrive in order.
 */
#include "engine/effects/InsertChain.h"

#include "engine/ChannelParams.h"
#include "engine/effects/SectionSendFx.h"

#include <algorithm>

namespace Corvi
{

namespace
{
constexpr float kMinLevel = 0.0001f;
constexpr int kChannelsUsed = 2;
// Longer than any insert effect rings after its input falls silent.
constexpr double kChainMemorySeconds = 0.5;
} // namespace

// Each atomic is loaded separately, so the values need not stem from one moment, but each stays
// fixed for the whole block. Fields not loaded here keep their defaults, continuesBlock among
// them.
InsertChain::BlockSettings InsertChain::fromLive(const LiveParams& live)
{
    BlockSettings s;
    s.eqEnabled = live.eqEnabled.load();
    for (size_t b = 0; b < ChannelEq::kBands; ++b)
    {
        s.eqGain[b] = live.eqGain[b].load();
        s.eqFreq[b] = live.eqFreq[b].load();
    }
    s.wahEnabled = live.wahEnabled.load();
    s.wahSensitivity = live.wahSensitivity.load();
    s.wahRate = live.wahRate.load();
    s.wahLfoDepth = live.wahLfoDepth.load();
    s.wahBaseHz = live.wahBaseHz.load();
    s.wahQ = live.wahQ.load();
    s.wahMix = live.wahMix.load();
    s.phaserEnabled = live.phaserEnabled.load();
    s.phaserRate = live.phaserRate.load();
    s.phaserDepth = live.phaserDepth.load();
    s.phaserFeedback = live.phaserFeedback.load();
    s.phaserMix = live.phaserMix.load();
    s.chorusSend = live.chorusSend.load();
    s.reverbSend = live.reverbSend.load();
    s.delaySend = live.delaySend.load();
    return s;
}

void InsertChain::prepare(double rate, int blockSize)
{
    sampleRate = rate;
    sweetener.prepare(rate);
    autoWah.reset();
    phaser.prepare(rate);
    drumBus.prepare(rate, blockSize);
    eq.prepare(rate);
    gate.prepare(rate, kChainMemorySeconds);
    // Sized here so that runDrumKit() has its dry copy ready without allocating on the audio
    // thread; a block size of zero still gives one sample.
    kitDryBuffer.setSize(kChannelsUsed, std::max(blockSize, 1));
    kitDryBuffer.clear();
}

void InsertChain::applySweetenerInPlace(juce::AudioBuffer<float>& buffer, int numSamples, const SweetenerParams& p,
                                        bool continuesBlock)
{
    if (! p.swEnabled || buffer.getNumChannels() < 1)
        return;
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer(1) : nullptr;
    sweetener.process(buffer.getWritePointer(0), right, numSamples, p, continuesBlock);
}

void InsertChain::applyEqInPlace(juce::AudioBuffer<float>& buffer, int numSamples, const BlockSettings& s)
{
    eq.process(buffer, numSamples, s.eqGain.data(), s.eqFreq.data());
}

// The sweetener and the equaliser accept a mono buffer, while the wah and the phaser need a left
// and a right pointer, so a mono mix leaves after the equaliser.
void InsertChain::runMelodic(juce::AudioBuffer<float>& mix, int numSamples, const BlockSettings& s)
{
    applySweetenerInPlace(mix, numSamples, s.sweetener, s.continuesBlock);
    if (s.eqEnabled)
        applyEqInPlace(mix, numSamples, s);
    if (mix.getNumChannels() < kChannelsUsed)
        return;
    float* left = mix.getWritePointer(0);
    float* right = mix.getWritePointer(1);
    if (s.wahEnabled && s.wahMix > kMinLevel)
        autoWah.process(left, right, numSamples, s.wahSensitivity, s.wahRate, s.wahLfoDepth, s.wahBaseHz, s.wahQ,
                        s.wahMix, sampleRate);
    if (s.phaserEnabled && s.phaserMix > kMinLevel)
        phaser.process(left, right, numSamples, s.phaserRate, s.phaserDepth, s.phaserFeedback, s.phaserMix, sampleRate);
}

void InsertChain::runDrumKit(juce::AudioBuffer<float>& kit, juce::AudioBuffer<float>& mix, int numSamples,
                             const BlockSettings& s)
{
    applySweetenerInPlace(kit, numSamples, s.sweetener, s.continuesBlock);
    const int channels = std::min({kChannelsUsed, kit.getNumChannels(), mix.getNumChannels()});
    const float wet = std::clamp(s.kitWet, 0.0f, 1.0f);
    // With next to no wet level the kit is added unchanged and the bus does not run, which also
    // spares the dry copy.
    if (wet < kMinLevel)
    {
        for (int c = 0; c < channels; ++c)
            mix.addFrom(c, 0, kit, c, 0, numSamples);
        return;
    }
    if (kitDryBuffer.getNumSamples() < numSamples)
        kitDryBuffer.setSize(kChannelsUsed, numSamples);
    // The bus overwrites the kit in place, so the dry signal has to be saved before it runs. The
    // two are then blended linearly: a wet level of 0.25 adds 0.75 of the copy and 0.25 of the
    // processed kit.
    for (int c = 0; c < channels; ++c)
        kitDryBuffer.copyFrom(c, 0, kit, c, 0, numSamples);
    drumBus.process(kit, numSamples);
    for (int c = 0; c < channels; ++c)
    {
        mix.addFrom(c, 0, kitDryBuffer, c, 0, numSamples, 1.0f - wet);
        mix.addFrom(c, 0, kit, c, 0, numSamples, wet);
    }
}

void InsertChain::sendInto(const juce::AudioBuffer<float>& mix, juce::AudioBuffer<float>& send, int outChannels,
                           int numSamples, float level)
{
    if (level <= kMinLevel)
        return;
    const int channels = std::min({kChannelsUsed, outChannels, send.getNumChannels(), mix.getNumChannels()});
    for (int c = 0; c < channels; ++c)
        send.addFrom(c, 0, mix, c, 0, numSamples, level);
}

void InsertChain::finishBlock(juce::AudioBuffer<float>& mixBuffer, juce::AudioBuffer<float>& kitBuffer,
                              juce::AudioBuffer<float>& out, int numSamples, SectionSendFx* sends,
                              const BlockSettings& s)
{
    if (numSamples <= 0)
        return;
    // The gate must listen to what feeds the inserts: the kit buffer when the kit runs through
    // them, otherwise the mix buffer.
    const bool kitInput = s.drumKit && ! s.bypassChain;
    if (! gate.wake(kitInput ? kitBuffer : mixBuffer, numSamples))
        return;
    if (! s.bypassChain)
    {
        if (s.drumKit)
            runDrumKit(kitBuffer, mixBuffer, numSamples, s);
        else
            runMelodic(mixBuffer, numSamples, s);
    }

    const int outChannels = std::min({kChannelsUsed, out.getNumChannels(), mixBuffer.getNumChannels()});
    for (int c = 0; c < outChannels; ++c)
        out.addFrom(c, 0, mixBuffer, c, 0, numSamples);
    // Measured after the inserts, so a ringing effect keeps the chain awake although its input is
    // silent. It comes before the check for sends, because a channel without sends has to be able
    // to fall asleep too.
    gate.settle(mixBuffer, numSamples);

    if (sends == nullptr)
        return;
    sendInto(mixBuffer, sends->chorusSendBuffer, outChannels, numSamples, s.chorusSend);
    sendInto(mixBuffer, sends->reverbSendBuffer, outChannels, numSamples, s.reverbSend);
    sendInto(mixBuffer, sends->delaySendBuffer, outChannels, numSamples, s.delaySend);
}

} // namespace Corvi
