/*
 * Renders audio blocks by turning queued calls and stored gains into sound on two buses. A block
 * opens by running the posted calls and retrying deferred changes, then goes out in one or more
 * spans. A span renders both channel groups from the start of their bus, passes the buses through
 * the ducker, adds them to the caller's buffer at the span's offset and scales that stretch by the
 * master gain. The setters store their values in atomics, and the bus and master gains are read
 * again at the start of a span, so a change made during a block can take hold at its next span.
 */
#include "engine/SamplePlayerEngine.h"

#include <cmath>

namespace Corvi
{
namespace
{
constexpr int kBusChannels = 2;
constexpr double kFallbackRate = 44100.0;
constexpr float kBusUnityTolerance = 0.0001f;
constexpr float kMasterUnityTolerance = 0.000001f;
// dbGain returns true zero from here down, where the formula alone would still give 0.01.
constexpr float kSilentDb = -40.0f;
constexpr float kLargestTrimDb = 40.0f;

// Atomics cannot be copied, so std::array's own fill does not work on them. T is deduced from both
// arguments, so the value must have the exact element type: 1.0f for a float array, not 1.
template <typename T, size_t N>
void fill(std::array<std::atomic<T>, N>& values, T value)
{
    for (auto& v : values)
        v.store(value);
}
} // namespace

SamplePlayerEngine::SamplePlayerEngine()
{
    // The header gives these arrays no initialisers, and before C++20 a default-constructed atomic
    // holds no defined value, so they are set before anything can read them.
    fill(channelFaderGain, 1.0f);
    fill(channelVolumeDerived, 1.0f);
    fill(channelBaseDb, 0.0f);
    fill(channelBalanceGain, 1.0f);
    fill(channelFullKit, false);
    fill(channelPresetGainPct, 100.0f);
    fill(channelPresetBaseDb, 0.0f);
    fill(channelDrumProgram, -1);
    fill(sfzActive, false);

    for (int i = 0; i < kNumChannels; ++i)
    {
        auto& channel = channels[static_cast<size_t>(i)];
        channel.index = i;
        // Solo channels count from zero again: channel 16 gets slot 0 and channel 23 slot 7, while
        // channels 0 to 15 keep their own number.
        channel.slot = isSoloChannel(i) ? i - kFirstSoloChannel : i;
        channel.soloChannel.store(isSoloChannel(i));
        // True for channels 0 to 15, which is wider than the eight parts that reach the style bus.
        channel.styleChannel.store(i < kFirstSoloChannel);
        channel.attachEngineState(blockGuard, sfzActive[static_cast<size_t>(i)], macroInserts);
    }
    populateDefaultDrumKitPCMap();
}

SamplePlayerEngine::~SamplePlayerEngine() = default;

void SamplePlayerEngine::prepareToPlay(double rate, int size)
{
    sampleRate = rate;
    blockSize = size;
    for (auto& channel : channels)
        channel.prepare(rate, size);
    // A bus is reallocated only when its shape differs from the request. A negative size becomes
    // an empty bus.
    for (auto* bus : {&styleBus, &soloBus})
        if (bus->getNumChannels() != kBusChannels || bus->getNumSamples() != size)
            bus->setSize(kBusChannels, std::max(size, 0), false, true, false);
    styleSends.prepare(rate, size);
    soloSends.prepare(rate, size);
    // A zero, negative or NaN rate fails the comparison, so the ducker and the ramps get the
    // fallback. The channels, the sends and the sampleRate member receive the rate as given.
    ducker.prepare(rate > 0.0 ? rate : kFallbackRate);
    for (auto* ramp : {&styleBusRamp, &soloBusRamp, &masterRamp})
        ramp->prepare(rate > 0.0 ? rate : kFallbackRate);
}

void SamplePlayerEngine::releaseResources()
{
    for (auto& channel : channels)
        channel.release();
}

void SamplePlayerEngine::collectReleased()
{
    for (auto& channel : channels)
        channel.collectReleased();
}

// With no renderUntil in between, endRender renders the whole block as a single span.
void SamplePlayerEngine::renderBlock(juce::AudioBuffer<float>& out, int numSamples, double bpm)
{
    beginRender(out, numSamples, bpm);
    endRender();
}

void SamplePlayerEngine::beginRender(juce::AudioBuffer<float>& out, int numSamples, double bpm)
{
    beginBlock();
    span = Span{&out, std::max(numSamples, 0), 0, bpm};
    // An empty block leaves the posted calls queued for the next block that has samples.
    if (span.length == 0)
        return;
    runPostedCalls();
    retryDeferredChanges();
}

void SamplePlayerEngine::renderUntil(int sample)
{
    // Positions past the block are cut to its length, and one at or before the rendered point does
    // nothing. In a block of 512, renderUntil(100) renders 0 to 99, a following renderUntil(80)
    // renders nothing, and endRender renders 100 to 511.
    const int end = std::min(sample, span.length);
    if (span.out == nullptr || end <= span.done)
        return;
    renderSpan(span.done, end - span.done);
    span.done = end;
}

void SamplePlayerEngine::endRender()
{
    renderUntil(span.length);
    // Drops the pointer to the caller's buffer, so a renderUntil outside a block returns at once.
    span = Span{};
}

void SamplePlayerEngine::renderSpan(int start, int numSamples)
{
    const double bpm = span.bpm;
    // False for the span that opens a block and true for later ones, which tells the stages that
    // the same block goes on.
    const bool continuesBlock = start > 0;
    styleBusRamp.setTarget(styleBusGain.load() * styleBaseUnityGain.load() * styleBoostGain.load() *
                           styleLevelFactor.load());
    renderBus(styleBus, styleSends, 0, numSamples, bpm, styleBusRamp, continuesBlock);
    soloBusRamp.setTarget(soloBusGain.load() * soloBaseUnityGain.load());
    renderBus(soloBus, soloSends, kFirstSoloChannel, numSamples, bpm, soloBusRamp, continuesBlock);
    // Takes both buses, so it has to follow both renderBus calls and come before the sum.
    ducker.process(styleBus, soloBus, numSamples, continuesBlock);
    auto& out = *span.out;
    sumInto(out, start, numSamples);
    // A view into the caller's samples from `start`, not a copy. It keeps the master gain off
    // spans that already have it; anything else present in this stretch would be scaled too.
    juce::AudioBuffer<float> spanOut(out.getArrayOfWritePointers(), out.getNumChannels(), start, numSamples);
    masterRamp.setTarget(masterGain.load());
    masterRamp.apply(spanOut, numSamples, kMasterUnityTolerance);
}

void SamplePlayerEngine::renderBus(juce::AudioBuffer<float>& bus, SectionSendFx& sends, int firstChannel,
                                   int numSamples, double bpm, GainRamp& busGain, bool continuesBlock)
{
    // Grows a bus that is too small for this span, such as when a block is longer than the
    // prepared size, so that the writes below stay inside it.
    if (bus.getNumSamples() < numSamples || bus.getNumChannels() < kBusChannels)
        bus.setSize(kBusChannels, numSamples, true, true, false);
    // Every span starts again at bus sample 0, where the previous span's audio still lies.
    for (int c = 0; c < bus.getNumChannels(); ++c)
        bus.clear(c, 0, numSamples);
    sends.clearSends(numSamples);
    for (int i = firstChannel; i < firstChannel + kStyleParts; ++i)
        channels[static_cast<size_t>(i)].renderBlock(bus, numSamples, bpm, &sends, continuesBlock);
    // Runs after all eight channels have been handed the rack, and before the bus gain, so that
    // the gain also covers what the rack leaves in the bus.
    sends.process(bus, numSamples, bpm);
    busGain.apply(bus, numSamples, kBusUnityTolerance);
}

void SamplePlayerEngine::sumInto(juce::AudioBuffer<float>& out, int start, int numSamples) const
{
    for (int i = 0; i < out.getNumChannels(); ++i)
    {
        // Output channels beyond the bus width repeat its last channel: with four outputs, 2 and 3
        // receive bus channel 1. A mono output receives bus channel 0 alone. Reading starts at 0
        // because a bus holds just the current span.
        out.addFrom(i, start, styleBus, std::min(i, styleBus.getNumChannels() - 1), 0, numSamples);
        out.addFrom(i, start, soloBus, std::min(i, soloBus.getNumChannels() - 1), 0, numSamples);
    }
}

// ---- Notes -----------------------------------------------------------------

void SamplePlayerEngine::noteOn(int channel, int note, int velocity, bool editorPreview, float gain)
{
    // The range check must precede the cast, since -1 as size_t would become a huge index. Calls
    // for other channels are ignored without notice.
    if (isChannel(channel))
        channels[static_cast<size_t>(channel)].noteOn(note, velocity, editorPreview, gain);
}

void SamplePlayerEngine::noteOff(int channel, int note, bool editorPreview)
{
    if (isChannel(channel))
        channels[static_cast<size_t>(channel)].noteOff(note, editorPreview);
}

bool SamplePlayerEngine::retuneNote(int channel, int note, int newNote)
{
    return isChannel(channel) && channels[static_cast<size_t>(channel)].retuneVoice(note, newNote);
}

void SamplePlayerEngine::allNotesOff(int channel)
{
    if (isChannel(channel))
        channels[static_cast<size_t>(channel)].allNotesOff();
}

void SamplePlayerEngine::chokeNote(int channel, int note)
{
    if (isChannel(channel))
        channels[static_cast<size_t>(channel)].chokeNote(note);
}

void SamplePlayerEngine::allChannelsOff()
{
    for (auto& channel : channels)
        channel.allNotesOff();
}

void SamplePlayerEngine::pitchBend(int channel, float bend)
{
    if (isChannel(channel))
        channels[static_cast<size_t>(channel)].pitchBend(bend);
}

bool SamplePlayerEngine::postNoteOn(int channel, int note, int velocity, bool editorPreview, float gain)
{
    // The channel is not checked here. A call for a channel outside the range still takes a queue
    // place, returns true, and is ignored when the block runs it.
    return postedCalls.push({PostedCall::Kind::noteOn, channel, note, velocity, editorPreview, gain});
}

bool SamplePlayerEngine::postNoteOff(int channel, int note, bool editorPreview)
{
    return postedCalls.push({PostedCall::Kind::noteOff, channel, note, 0, editorPreview, 0.0f});
}

bool SamplePlayerEngine::postAllNotesOff(int channel)
{
    return postedCalls.push({PostedCall::Kind::allNotesOff, channel, 0, 0, false, 0.0f});
}

bool SamplePlayerEngine::postChokeNote(int channel, int note)
{
    return postedCalls.push({PostedCall::Kind::chokeNote, channel, note, 0, false, 0.0f});
}

bool SamplePlayerEngine::postAllChannelsOff()
{
    return postedCalls.push({PostedCall::Kind::allChannelsOff, 0, 0, 0, false, 0.0f});
}

bool SamplePlayerEngine::postPitchBend(int channel, float bend)
{
    // The bend travels in the field that carries the gain for a note-on.
    return postedCalls.push({PostedCall::Kind::pitchBend, channel, 0, 0, false, bend});
}

// Empties the queue before any sample of the block is rendered, so all these calls take effect at
// its first sample. They go through the same methods that the audio thread calls directly.
void SamplePlayerEngine::runPostedCalls()
{
    PostedCall call;
    while (postedCalls.pop(call))
    {
        switch (call.kind)
        {
        case PostedCall::Kind::noteOn:
            noteOn(call.channel, call.note, call.velocity, call.editorPreview, call.value);
            break;
        case PostedCall::Kind::noteOff:
            noteOff(call.channel, call.note, call.editorPreview);
            break;
        case PostedCall::Kind::allNotesOff:
            allNotesOff(call.channel);
            break;
        case PostedCall::Kind::chokeNote:
            chokeNote(call.channel, call.note);
            break;
        case PostedCall::Kind::allChannelsOff:
            allChannelsOff();
            break;
        case PostedCall::Kind::pitchBend:
            pitchBend(call.channel, call.value);
            break;
        case PostedCall::Kind::none:
            break;
        }
    }
}

// ---- Gains -----------------------------------------------------------------

float SamplePlayerEngine::dbGain(float db)
{
    // Multiplying by 0.05 divides by 20, so 6 dB gives about 1.995. NaN fails the comparison and
    // gives 0.
    return db > kSilentDb ? std::pow(10.0f, db * 0.05f) : 0.0f;
}

void SamplePlayerEngine::updateOutputGain(int channel)
{
    if (! isChannel(channel))
        return;
    const auto i = static_cast<size_t>(channel);
    // A product, so any part at zero mutes the channel. For example, balance 0.5, volume 0.8, base
    // 0 dB and fader 1 give 0.4. A new part must be stored before this runs, or the old one is
    // used.
    const float gain = channelBalanceGain[i].load() * channelVolumeDerived[i].load() * dbGain(channelBaseDb[i].load()) *
                       channelFaderGain[i].load();
    channels[i].outputGain.store(gain);
}

void SamplePlayerEngine::setChannelVolumeDerived(int channel, float volume)
{
    if (! isChannel(channel))
        return;
    channelVolumeDerived[static_cast<size_t>(channel)].store(volume > 0.0f ? volume : 0.0f);
    updateOutputGain(channel);
}

void SamplePlayerEngine::setChannelFaderGain(int channel, float gain)
{
    if (! isChannel(channel))
        return;
    // Written as a comparison rather than std::max so that NaN also ends up as 0.
    channelFaderGain[static_cast<size_t>(channel)].store(gain > 0.0f ? gain : 0.0f);
    updateOutputGain(channel);
}

void SamplePlayerEngine::setChannelBaseDb(int channel, float db)
{
    if (! isChannel(channel))
        return;
    // NaN would pass through std::clamp, so it is caught first and becomes 0 dB, which leaves the
    // level unchanged. A base of 55 is held at 40, a factor of 100; one of -60 is held at -40,
    // which dbGain turns into silence.
    channelBaseDb[static_cast<size_t>(channel)].store(std::isnan(db) ? 0.0f
                                                                     : std::clamp(db, -kLargestTrimDb, kLargestTrimDb));
    updateOutputGain(channel);
}

void SamplePlayerEngine::setChannelBalanceGain(int channel, float gain)
{
    if (! isChannel(channel))
        return;
    channelBalanceGain[static_cast<size_t>(channel)].store(gain > 0.0f ? gain : 0.0f);
    updateOutputGain(channel);
}

void SamplePlayerEngine::takeMacroFamilies(bool engaged, const std::array<FamilyFxParams, kMacroFamilies>& families)
{
    for (size_t f = 0; f < families.size(); ++f)
        macroInserts.families[f].store(InsertFx::of(families[f]));
    // Stored last, so that the family settings are already in place when the switch turns on. The
    // families are stored one at a time, so with the switch already on, a reader can meet new and
    // old ones together.
    macroInserts.engaged.store(engaged);
}

void SamplePlayerEngine::setChannelSweetener(int channel, const SweetenerParams& params)
{
    if (isChannel(channel))
        channels[static_cast<size_t>(channel)].sweetenerSettings.store(params);
}

void SamplePlayerEngine::setGlobalTransposeSemis(int semis)
{
    for (auto& channel : channels)
        channel.transposeSemis.store(semis);
}

void SamplePlayerEngine::setBalanceRoleGainFn(RoleGainFn roleGain)
{
    // Held across the whole loop, so that code taking the guard finds neither a mix of old and new
    // role gains among the channels nor a new function beside a pool composed with the old one.
    BlockGuard::Scope edit(blockGuard);
    for (auto& channel : channels)
    {
        channel.roleGainFn = roleGain;
        channel.clearDrumKitPool();
    }
}
} // namespace Corvi
