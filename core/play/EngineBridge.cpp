/*
 * Translates the two interfaces it implements into calls and field writes on the sample player
 * engine. Note calls ask AudioThread::inBlock() whether to play now or post to the engine's queue,
 * while gains and switches are written straight through from whichever thread calls. Where a
 * method indexes the engine's channels itself, the channel number is checked first. The only
 * values kept here are each channel's controller volume and expression, whose product is written
 * to the engine whenever one of them changes.
 */
#include "core/play/EngineBridge.h"

#include "core/play/AudioThread.h"
#include "engine/SamplePlayerEngine.h"
#include "engine/effects/Finisher.h"

namespace Corvi
{
EngineBridge::EngineBridge(SamplePlayerEngine& e, Finisher& f) : engine(e), finisher(f)
{
    // Both factors start at 1, the neutral value of a product: the first call that sets one of
    // them multiplies it by the other, which may never have been set.
    for (auto& g : controllerVolume)
        g = 1.0f;
    for (auto& g : expression)
        g = 1.0f;
}

void EngineBridge::noteOn(int channel, int note, int velocity, bool editorPreview, float gain)
{
    // The answer holds for the calling thread only: a call from another thread while a block runs
    // is posted, not played.
    if (AudioThread::inBlock())
        engine.noteOn(channel, note, velocity, editorPreview, gain);
    else
        engine.postNoteOn(channel, note, velocity, editorPreview, gain);
}

void EngineBridge::noteOff(int channel, int note, bool editorPreview)
{
    if (AudioThread::inBlock())
        engine.noteOff(channel, note, editorPreview);
    else
        engine.postNoteOff(channel, note, editorPreview);
}

void EngineBridge::allNotesOff(int channel)
{
    if (AudioThread::inBlock())
        engine.allNotesOff(channel);
    else
        engine.postAllNotesOff(channel);
}

void EngineBridge::chokeNote(int channel, int note)
{
    if (AudioThread::inBlock())
        engine.chokeNote(channel, note);
    else
        engine.postChokeNote(channel, note);
}

void EngineBridge::pitchBend(int channel, float bend)
{
    if (AudioThread::inBlock())
        engine.pitchBend(channel, bend);
    else
        engine.postPitchBend(channel, bend);
}

bool EngineBridge::programChangeDrum(int channel, int program)
{
    // Off the block callback the engine is not reached and the answer is false; unlike a note, the
    // change is not queued for later.
    return AudioThread::inBlock() && engine.programChangeDrum(channel, program);
}

void EngineBridge::setMasterGain(float gain)
{
    engine.masterGain = gain;
}

void EngineBridge::setStyleBusGain(float gain)
{
    engine.styleBusGain = gain;
}

void EngineBridge::setSoloBusGain(float gain)
{
    engine.soloBusGain = gain;
}

void EngineBridge::setStyleBoostGain(float gain)
{
    engine.styleBoostGain = gain;
}

void EngineBridge::setChannelFader(int channel, float gain)
{
    engine.setChannelFaderGain(channel, gain);
}

void EngineBridge::setGlobalTransposeSemis(int semis)
{
    engine.setGlobalTransposeSemis(semis);
}

void EngineBridge::setVelocityBias(int channel, float bias)
{
    // The check comes before the cast, since a negative channel turned into size_t would become a
    // huge index. An out-of-range channel is ignored.
    if (SamplePlayerEngine::isChannel(channel))
        engine.channels[static_cast<size_t>(channel)].velocityBias = bias;
}

void EngineBridge::toggleFinisher()
{
    finisher.enabled = ! finisher.enabled.load();
}

void EngineBridge::soundingNotes(int channel, uint32_t (&words)[4]) const
{
    // An unknown channel leaves `words` as the caller filled it, so the caller should clear it
    // beforehand.
    if (! SamplePlayerEngine::isChannel(channel))
        return;
    const auto& sounding = engine.channels[static_cast<size_t>(channel)].soundingNotes;
    // Stops at the shorter of the two arrays. Each word is loaded by itself, so notes that start
    // or stop meanwhile may show in one word and not yet in another. Note 60, for example, is bit
    // 28 of word 1.
    for (size_t w = 0; w < std::size(words) && w < sounding.size(); ++w)
        words[w] = sounding[w].load();
}

void EngineBridge::advanceTo(int offset)
{
    engine.renderUntil(offset);
}

bool EngineBridge::retuneNote(int channel, int oldKey, int newKey)
{
    return engine.retuneNote(channel, oldKey, newKey);
}

void EngineBridge::selectChannelPooledPreset(int channel, int number)
{
    engine.selectChannelPooledPreset(channel, number);
}

bool EngineBridge::kitPoolHolds(int channel, int program) const
{
    return SamplePlayerEngine::isChannel(channel) &&
           engine.channels[static_cast<size_t>(channel)].hasPooledDrumKit(program);
}

bool EngineBridge::holdsUserKit(int channel) const
{
    return SamplePlayerEngine::isChannel(channel) && engine.channelFullKit[static_cast<size_t>(channel)].load();
}

InstrumentKeyRange EngineBridge::instrumentRange(int channel) const
{
    InstrumentKeyRange range;
    if (! SamplePlayerEngine::isChannel(channel))
        return range;
    const auto& ch = engine.channels[static_cast<size_t>(channel)];
    // The instrument is loaded once and held for both reads, so that low and high come from the
    // same one even if another is put in place meanwhile. With no instrument the range keeps its
    // default keys.
    if (const auto voice = ch.instrument.load())
    {
        range.low = voice->keyLo;
        range.high = voice->keyHi;
    }
    // Filled in with or without an instrument, so an empty channel still reports its octave shift.
    range.octaveOffset = ch.playedOctaves();
    return range;
}

void EngineBridge::setStrictDrumKeys(int channel, bool on)
{
    if (SamplePlayerEngine::isChannel(channel))
        engine.channels[static_cast<size_t>(channel)].strictDrumKeys = on;
}

void EngineBridge::setChannelVolumeDerived(int channel, float volume)
{
    engine.setChannelVolumeDerived(channel, volume);
}

void EngineBridge::setControllerVolumeGain(int channel, float gain)
{
    if (! SamplePlayerEngine::isChannel(channel))
        return;
    // Stored before the product is formed, since updatePartGain reads both factors back from the
    // arrays.
    controllerVolume[static_cast<size_t>(channel)] = gain;
    updatePartGain(channel);
}

void EngineBridge::setExpressionGain(int channel, float gain)
{
    if (! SamplePlayerEngine::isChannel(channel))
        return;
    expression[static_cast<size_t>(channel)] = gain;
    updatePartGain(channel);
}

// Expects a channel its callers have already checked. With a controller volume of 0.5 and an
// expression of 0.8 the part gain becomes 0.4; a factor of 0 silences the part whatever the other
// one is, and the other is kept for when it rises again.
void EngineBridge::updatePartGain(int channel)
{
    const auto c = static_cast<size_t>(channel);
    engine.channels[c].partGain = controllerVolume[c].load() * expression[c].load();
}

void EngineBridge::setChannelBalanceGain(int channel, float gain)
{
    engine.setChannelBalanceGain(channel, gain);
}

void EngineBridge::setForcePoly(int channel, bool on)
{
    if (SamplePlayerEngine::isChannel(channel))
        engine.channels[static_cast<size_t>(channel)].forcePoly = on;
}

void EngineBridge::setDrumChannel(int channel, bool on)
{
    if (SamplePlayerEngine::isChannel(channel))
        engine.channels[static_cast<size_t>(channel)].drumKit = on;
}

void EngineBridge::setMonoPlay(int channel, bool holdStolen, bool retrigNew, bool retrigStolen)
{
    if (! SamplePlayerEngine::isChannel(channel))
        return;
    auto& live = engine.channels[static_cast<size_t>(channel)].live;
    live.monoHoldStolen = holdStolen;
    live.monoRetrigNew = retrigNew;
    live.monoRetrigStolen = retrigStolen;
    // Mono is switched on last, after the three flags that say how it behaves. Nothing here
    // switches it off again.
    live.mono = true;
}

void EngineBridge::setStyleLevelFactor(float gain)
{
    engine.styleLevelFactor = gain;
}

int EngineBridge::instrumentCount() const
{
    return engine.getBlobPresetCount();
}

void EngineBridge::preloadChannelPreset(int channel, int number)
{
    engine.preloadChannelPreset(channel, number);
}

void EngineBridge::selectChannelPreset(int channel, int number)
{
    engine.selectChannelPreset(channel, number);
}

bool EngineBridge::preloadDrumKit(int channel, int kit)
{
    engine.preloadDrumKitForChannel(channel, kit);
    // Answers from the pool after the preload, so a kit that was already there counts as a success
    // too.
    return kitPoolHolds(channel, kit);
}

bool EngineBridge::publishDrumKitWithName(int channel, int kit)
{
    return engine.publishDrumKitWithName(channel, kit);
}

void EngineBridge::clearChannel(int channel)
{
    // Guards both steps below: for an unknown channel neither the preset nor the pool is touched.
    if (! SamplePlayerEngine::isChannel(channel))
        return;
    engine.clearChannelPreset(channel);
    engine.channels[static_cast<size_t>(channel)].clearPresetPool();
}

void EngineBridge::setBalanceRoleGainFn(std::function<float(int)> roleGain)
{
    engine.setBalanceRoleGainFn(std::move(roleGain));
}
} // namespace Corvi
