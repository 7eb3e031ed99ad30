/*
 * Feeds three send buffers through chorus, delay and reverb and mixes the results into a bus, and
 * converts the rack's settings to and from a parameter set. In each block the sends are cleared
 * first, then filled from outside, then processed in place and added to the bus. A gate per effect
 * decides whether it has to run, and the effect is reset once its gate reports that it has
 * settled. The conversion half touches only the rack's atomics, so it shares no audio state with
 * the processing half.
 */
#include "engine/effects/SectionSendFx.h"

#include "base/Numbers.h"
#include "model/FamilyFxParams.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{

namespace
{
constexpr double kSlowestBpm = 20.0;
constexpr int kSendChannels = 2;
// Shapes the control so that its middle is quiet: 0.5 gives (9 - 1) / 80 = 0.1, which is -20 dB.
constexpr float kLevelCurveBase = 81.0f;
// How long each effect can hold sound after its send falls silent.
constexpr double kChorusMemorySeconds = 0.1;
constexpr double kReverbMemorySeconds = 0.5;
// Slightly more than the 2.5 s line of the delay, where an echo can wait unheard between two
// repeats.
constexpr double kDelayMemorySeconds = 2.6;

void prepareSend(juce::AudioBuffer<float>& buffer, int numSamples)
{
    buffer.setSize(kSendChannels, std::max(numSamples, 1));
    buffer.clear();
}
} // namespace

void SectionSendFx::prepare(double rate, int maxBlockSize)
{
    sampleRate = rate;
    chorus.prepare(rate, std::max(maxBlockSize, 1));
    reverb.prepare(rate, true);
    delay.prepare(rate);
    chorusGate.prepare(rate, kChorusMemorySeconds);
    reverbGate.prepare(rate, kReverbMemorySeconds);
    delayGate.prepare(rate, kDelayMemorySeconds);
    prepareSend(chorusSendBuffer, maxBlockSize);
    prepareSend(reverbSendBuffer, maxBlockSize);
    prepareSend(delaySendBuffer, maxBlockSize);
    reset();
}

void SectionSendFx::reset()
{
    chorus.reset();
    reverb.reset();
    delay.reset();
    chorusSendBuffer.clear();
    reverbSendBuffer.clear();
    delaySendBuffer.clear();
}

void SectionSendFx::clearSends(int numSamples)
{
    for (auto* buffer : {&chorusSendBuffer, &reverbSendBuffer, &delaySendBuffer})
    {
        // Buffers only grow, so a short block after a long one keeps the larger size. The old
        // samples need not be kept, because the clear below wipes the range about to be used.
        if (buffer->getNumSamples() < numSamples)
            buffer->setSize(kSendChannels, numSamples);
        buffer->clear(0, std::min(numSamples, buffer->getNumSamples()));
    }
}

// At 120 bpm and 44100 Hz, division 2 in 4/4 is one beat, so 0.5 s or 22050 samples. A non-zero
// timeSig picks the table with four entries, where division 4 is read as 3. The tempo floor also
// keeps a bpm of 0 from dividing by zero. The result can exceed what the delay can hold;
// StereoDelayFx limits it to 2.4 s.
float SectionSendFx::delaySamplesFor(double rate, double bpm, int timeSig, int division)
{
    const float beats = timeSig != 0 ? kBeats34[static_cast<size_t>(std::clamp(division, 0, 3))]
                                     : kBeats44[static_cast<size_t>(std::clamp(division, 0, 4))];
    return static_cast<float>(rate) * (60.0f / static_cast<float>(std::max(bpm, kSlowestBpm)) * beats);
}

void SectionSendFx::addReturn(juce::AudioBuffer<float>& bus, const juce::AudioBuffer<float>& send, int numSamples,
                              float level) const
{
    for (int c = 0; c < kSendChannels; ++c)
        bus.addFrom(c, 0, send, c, 0, numSamples, level);
}

void SectionSendFx::process(juce::AudioBuffer<float>& bus, int numSamples, double bpm)
{
    if (numSamples < 1 || bus.getNumChannels() < 2)
        return;
    // The chorus buffer stands for all three, since prepare and clearSends give them the same
    // length.
    numSamples = std::min({numSamples, bus.getNumSamples(), chorusSendBuffer.getNumSamples()});

    if (chorusOn.load() && chorusGate.wake(chorusSendBuffer, numSamples))
    {
        chorus.enabled.store(true);
        chorus.rate.store(chorusRateHz.load());
        chorus.depth.store(chorusDepth.load());
        chorus.centre.store(chorusCentre.load());
        chorus.mix.store(1.0f);
        chorus.process(chorusSendBuffer, numSamples);
        addReturn(bus, chorusSendBuffer, numSamples, chorusLevel.load());
        if (chorusGate.settle(chorusSendBuffer, numSamples))
            chorus.reset();
    }
    if (delayOn.load() && delayGate.wake(delaySendBuffer, numSamples))
    {
        // Wet 1 and dry 0 leave nothing but echoes in the send buffer, so the return level scales
        // the effect alone. The reverb below is called the same way.
        const float samples = delaySamplesFor(sampleRate, bpm, delayTimeSig.load(), delayDiv.load());
        delay.process(delaySendBuffer.getWritePointer(0), delaySendBuffer.getWritePointer(1), numSamples, samples,
                      delayFeedback.load(), 1.0f, 0.0f, delayDampHz.load(), delayHpHz.load(), delaySmoothMs.load());
        addReturn(bus, delaySendBuffer, numSamples, delayLevel.load());
        if (delayGate.settle(delaySendBuffer, numSamples))
            delay.reset();
    }
    if (reverbOn.load() && reverbGate.wake(reverbSendBuffer, numSamples))
    {
        // Every algorithm number other than 1 runs as mode 0.
        reverb.setRequestedMode(reverbAlgo.load() == 1 ? 1 : 0);
        reverb.process(reverbSendBuffer.getWritePointer(0), reverbSendBuffer.getWritePointer(1), numSamples,
                       reverbSize.load(), reverbDamp.load(), 1.0f, reverbPreDelay.load(), 0.0f, reverbTail.load(),
                       reverbHpNorm.load(), reverbLpNorm.load(), reverbErMix.load(), reverbErSize.load());
        addReturn(bus, reverbSendBuffer, numSamples, reverbLevel.load());
        if (reverbGate.settle(reverbSendBuffer, numSamples))
            reverb.reset();
    }
}

// ---- bridge ----

float SectionFxBridge::levelFromControl(float m)
{
    const float c = std::clamp(m, 0.0f, 1.0f);
    return (std::pow(kLevelCurveBase, c) - 1.0f) / (kLevelCurveBase - 1.0f);
}

float SectionFxBridge::controlFromLevel(float level)
{
    // Level 0.1 gives log(9) / log(81) = 0.5, undoing the example above. The outer clamp catches
    // rounding just past the ends.
    const float l = std::clamp(level, 0.0f, 1.0f);
    return std::clamp(std::log((kLevelCurveBase - 1.0f) * l + 1.0f) / std::log(kLevelCurveBase), 0.0f, 1.0f);
}

namespace
{
// The normalised rate 0..1 covers 0.1..3.0 Hz; the rack's default of 0.8 Hz reads as 0.7 / 2.9,
// about 0.24.
constexpr float kChorusSlowestHz = 0.1f, kChorusRateSpanHz = 2.9f;
} // namespace

// Chorus centre, the early-reflection settings and the reverb algorithm are not carried in either
// direction, so a read followed by a write leaves them alone. A chorus rate above 3 Hz reads as 1
// and would come back as 3 Hz.
void SectionFxBridge::read(const SectionSendFx& rack, FamilyFxParams& fx)
{
    fx.chorusEnabled = rack.chorusOn.load();
    fx.chorusMix = controlFromLevel(rack.chorusLevel.load());
    fx.chorusRate = std::clamp((rack.chorusRateHz.load() - kChorusSlowestHz) / kChorusRateSpanHz, 0.0f, 1.0f);
    fx.chorusDepth = std::clamp(rack.chorusDepth.load(), 0.0f, 1.0f);
    fx.reverbEnabled = rack.reverbOn.load();
    fx.reverbWet = controlFromLevel(rack.reverbLevel.load());
    fx.reverbSize = rack.reverbSize.load();
    fx.reverbDamp = rack.reverbDamp.load();
    fx.reverbTail = rack.reverbTail.load();
    fx.reverbPreDelay = rack.reverbPreDelay.load();
    fx.reverbHpNorm = rack.reverbHpNorm.load();
    fx.reverbLpNorm = rack.reverbLpNorm.load();
    fx.delayEnabled = rack.delayOn.load();
    fx.delayWet = controlFromLevel(rack.delayLevel.load());
    fx.delayFeedback = rack.delayFeedback.load();
    fx.delayDampHz = rack.delayDampHz.load();
    fx.delayHpHz = rack.delayHpHz.load();
    fx.delaySmoothMs = rack.delaySmoothMs.load();
    fx.delayTimeSig = rack.delayTimeSig.load();
    fx.delayDiv = rack.delayDiv.load();
    // The rack's returns contain no direct sound, so the dry amounts are fixed at 0 and the wet
    // bases at 1.
    fx.reverbDry = 0.0f;
    fx.delayDry = 0.0f;
    fx.reverbWetBase = 1.0f;
    fx.delayWetBase = 1.0f;
}

namespace
{
// Stores x limited to lo..hi; a value that is not finite leaves the setting as it was.
void storeWithin(std::atomic<float>& setting, float x, float lo, float hi)
{
    if (const auto value = finiteWithin(x, lo, hi))
        setting.exchange(*value);
}

void storeLevel(std::atomic<float>& setting, float control)
{
    // The check has to come before the conversion, because std::clamp lets NaN through and the
    // stored level would become NaN.
    if (std::isfinite(control))
        setting.exchange(SectionFxBridge::levelFromControl(control));
}
} // namespace

// Each setting is stored on its own, so a block processed meanwhile may see some new values beside
// old ones.
void SectionFxBridge::write(const FamilyFxParams& fx, SectionSendFx& rack)
{
    rack.chorusOn.exchange(fx.chorusEnabled);
    storeLevel(rack.chorusLevel, fx.chorusMix);
    if (const auto rate = finiteWithin(fx.chorusRate, 0.0f, 1.0f))
        rack.chorusRateHz.exchange(kChorusSlowestHz + kChorusRateSpanHz * *rate);
    storeWithin(rack.chorusDepth, fx.chorusDepth, 0.0f, 1.0f);
    rack.reverbOn.exchange(fx.reverbEnabled);
    storeLevel(rack.reverbLevel, fx.reverbWet);
    storeWithin(rack.reverbSize, fx.reverbSize, 0.0f, 1.0f);
    storeWithin(rack.reverbDamp, fx.reverbDamp, 0.0f, 1.0f);
    storeWithin(rack.reverbTail, fx.reverbTail, 0.0f, 1.0f);
    storeWithin(rack.reverbPreDelay, fx.reverbPreDelay, 0.0f, 1.0f);
    storeWithin(rack.reverbHpNorm, fx.reverbHpNorm, 0.0f, 1.0f);
    storeWithin(rack.reverbLpNorm, fx.reverbLpNorm, 0.0f, 1.0f);
    rack.delayOn.exchange(fx.delayEnabled);
    storeLevel(rack.delayLevel, fx.delayWet);
    // The limits from here to the smoothing time match those that StereoDelayFx::process applies,
    // so the stored values are the ones heard.
    storeWithin(rack.delayFeedback, fx.delayFeedback, 0.0f, 0.95f);
    storeWithin(rack.delayDampHz, fx.delayDampHz, 200.0f, 20000.0f);
    storeWithin(rack.delayHpHz, fx.delayHpHz, 20.0f, 2000.0f);
    storeWithin(rack.delaySmoothMs, fx.delaySmoothMs, 1.0f, 500.0f);
    rack.delayTimeSig.exchange(fx.delayTimeSig > 0 ? 1 : 0);
    // Only the lower end is limited here; delaySamplesFor limits the upper end to the table of the
    // chosen time signature.
    rack.delayDiv.exchange(fx.delayDiv < 1 ? 0 : fx.delayDiv);
}

} // namespace Corvi
