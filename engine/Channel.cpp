/*
 * Turns one channel's note events into voices and renders them block by block. noteOn maps the
 * incoming note to a played key, picks a zone by key and shaped velocity, and starts voices on the
 * mono or the poly path; noteOff, chokeNote and allNotesOff release or fade them. renderBlock
 * mixes the voices into mixBuffer or kitBuffer and passes both to the insert chain. New notes play
 * from heldInstrument, while a voice keeps its own shared pointer and so can outlast a preset
 * change. prepare supplies the sample rate and buffer sizes the other calls rely on, so it has to
 * run first.
 */
#include "engine/Channel.h"

#include "engine/voice/VoiceMath.h"
#include "engine/voice/VoiceStart.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
constexpr int kOctave = 12;
constexpr int kProbeVelocity = 100; // drum key substitution asks for a zone at this velocity
constexpr int kReturnVelocity = 64; // a mono return looks its zone up at this velocity
constexpr int kLastLowDrumKey = 35; // drum keys up to here move up by octaves when they have no zone
constexpr float kFastReleaseMs = 5.0f;
constexpr float kChokeReleaseMs = 4.0f;
constexpr float kMinPortamentoMs = 0.1f;
constexpr float kMinBend = 0.001f;
constexpr float kMinPitchEnvDepth = 0.01f;
constexpr float kMinDepth = 0.001f;
constexpr float kEqualPowerCentre = 0.70710677f;
constexpr float kMaxDamping = 0.99f;
constexpr int kStyleFilterChannels = 3; // channels 0..2 and
constexpr int kFirstSilentStyleChannel = 8;
constexpr int kLastSilentStyleChannel = 15; // ..8..15 use the resonant filter
// Keys that a drum kit with strict keys never moves up by octaves.
constexpr bool isStrictDrumKey(int key)
{
    return (key >= 13 && key <= 22) || (key >= 25 && key <= 28);
}

bool isKickKey(int key)
{
    return DrumKitParams::isKickKey(key);
}

// Zones and samples are parallel lists that share an index. A zone whose sample buffer is empty
// counts as unplayable, as does the -1 that a failed search returns.
bool zonePlayable(const PresetVoice& inst, int zone)
{
    return zone >= 0 && zone < static_cast<int>(inst.samples.size()) &&
           inst.samples[static_cast<size_t>(zone)].buffer.getNumSamples() > 0;
}

} // namespace

// Each voice's preset reference is moved out through retire before resetAll, so the voices are
// reset without holding one. The buffers get at least one frame even for a block size of 0, and
// renderBlock enlarges them if a longer block arrives.
void Channel::prepare(double rate, int block)
{
    sampleRate = rate;
    blockSize = block;
    for (auto& voice : voices)
        retire(std::move(voice.instrument));
    voices.resetAll();
    notes.heldNotes.clear();
    bendPosition = 0.0f;
    const int frames = std::max(block, 1);
    for (auto* buffer : {&mixBuffer, &kitBuffer})
    {
        buffer->setSize(2, frames);
        buffer->clear();
    }
    renderer.prepare(frames);
    chain.prepare(rate, frames);
    gainRamp.prepare(rate);
}

void Channel::release()
{
    voices.deactivateAll();
    notes.clear();
}

// Swaps heldInstrument when the shared instrument has changed and sends the old reference to
// retire. The raw pointer it returns is kept alive by heldInstrument, so it must not be kept past
// a later call that may swap again.
const PresetVoice* Channel::acquireInstrument()
{
    auto fresh = instrument.load();
    if (fresh != heldInstrument)
    {
        retire(std::move(heldInstrument));
        heldInstrument = std::move(fresh);
    }
    return heldInstrument.get();
}

void Channel::retire(std::shared_ptr<PresetVoice> held)
{
    if (held != nullptr)
        released.retire(std::move(held));
}

// Takes its own reference for the length of the search and leaves heldInstrument alone, so a
// lookup does not switch the preset the channel plays.
int Channel::findRegion(int key, int velocity) const
{
    const auto inst = instrument.load();
    return findRegionIn(inst.get(), key, velocity);
}

// Among the zones that contain both key and velocity, the narrowest wins. Key width and velocity
// width are added: a zone for key 60 alone at velocities 0..127 has span 127 and beats one for
// keys 48..72 with span 151. On a tie the earlier zone stays, because the comparison is strict.
// The result is -1 for a null instrument or when nothing fits.
int Channel::findRegionIn(const PresetVoice* inst, int key, int velocity) const
{
    if (inst == nullptr)
        return -1;
    const auto search = [inst, velocity](int k)
    {
        int best = -1;
        int bestSpan = 0;
        for (size_t i = 0; i < inst->zones.size(); ++i)
        {
            const Region& z = inst->zones[i];
            // Zones with a layerTag of 0 or more are kick layers. They are skipped here and picked
            // by startKickLayer instead.
            if (z.layerTag >= 0 || k < z.loKey || k > z.hiKey || velocity < z.loVel || velocity > z.hiVel)
                continue;
            const int span = (z.hiKey - z.loKey) + (z.hiVel - z.loVel);
            if (best < 0 || span < bestSpan)
            {
                best = static_cast<int>(i);
                bestSpan = span;
            }
        }
        return best;
    };
    const int found = search(key);
    if (found >= 0 || drumKit.load())
        return found;
    // A melodic key without a zone borrows one from another octave, upwards first: key 30 tries
    // 42, 54, 18 and then 6. Drum kits have returned above, since each of their keys can be a
    // different sound.
    for (const int shift : {kOctave, 2 * kOctave, -kOctave, -2 * kOctave})
    {
        const int k = key + shift;
        if (k < 0 || k >= kKeys)
            continue;
        if (const int z = search(k); z >= 0)
            return z;
    }
    return -1;
}

// Two curves run in sequence, first the channel's bias and then the curve of the drum key or the
// channel. The note indexes drumKeys without a check, so it must already be in range, as noteOn
// makes sure.
int Channel::shapedVelocity(int note, int velocity) const
{
    const int biased = voicemath::velocityCurve(velocity, velocityBias.load());
    const float curve = drumKit.load() ? drumKeys[static_cast<size_t>(note)].velCurve.load() : live.velCurve.load();
    return voicemath::velocityCurve(biased, curve);
}

// Leaves its answer in scoopNext, which startSettings copies into the next voice, so it has to run
// before the voice starts. noteOn calls it with the unshaped velocity and before the key is
// mapped, so a note that then finds no zone still counts towards every Nth.
void Channel::decideScoop(int velocity)
{
    scoopNext = false;
    const int mode = live.glideMode.load();
    // Leaving the conditions for a scoop also restarts the count, so a later every-N run begins
    // from its first note.
    if (mode == 0 || ! soloChannel.load() || drumKit.load())
    {
        everyNCount = 0;
        return;
    }
    switch (mode)
    {
    case 1:
        scoopNext = true;
        break;
    case 2:
        // With glideEveryN at 4, three notes raise the count to 3 without a scoop, and the fourth
        // scoops and sets it back to 0. A setting below 2 acts as 2.
        if (++everyNCount >= std::clamp(live.glideEveryN.load(), 2, 16))
        {
            scoopNext = true;
            everyNCount = 0;
        }
        break;
    case 3:
        // The note scoops when the draw is below 1/odds. With glideOdds at 4, a draw of 0.2 gives
        // 0.8 and scoops, while 0.3 gives 1.2 and does not.
        scoopNext = std::clamp(live.glideOdds.load(), 2, 16) * oddsRandom.unit() < 1.0f;
        break;
    case 4:
        scoopNext = velocity >= std::clamp(live.glideVelMin.load(), 1, 127);
        break;
    default:
        break;
    }
}

// Returns the key after the octave shift and, for melodic channels, the transpose, or -1 when the
// note must not sound. Zones are probed at one fixed velocity, so the key a drum note lands on
// does not depend on how hard it was struck.
int Channel::playedKeyFor(int note, const PresetVoice* inst) const
{
    const bool drum = drumKit.load();
    int played = note + kOctave * playedOctaves() + (drum ? 0 : transposeSemis.load());
    if (played < 0 || played >= kKeys)
        return -1;
    if (! drum)
        return played;
    const auto hasZone = [this, inst](int key) { return findRegionIn(inst, key, kProbeVelocity) >= 0; };
    if (strictDrumKeys.load() && isStrictDrumKey(played) && ! hasZone(played))
        return -1;
    if (played <= kLastLowDrumKey && ! hasZone(played))
    {
        // Climbs by octaves until a zone is found or the candidate passes the last low key: key 12
        // tries 24 and then 36, and stops there. If none has a zone, the original key is returned.
        for (int candidate = played; candidate <= kLastLowDrumKey;)
        {
            candidate += kOctave;
            if (candidate >= kKeys)
                break;
            if (hasZone(candidate))
                return candidate;
        }
    }
    return played;
}

bool Channel::monoApplies(bool editorPreview) const
{
    return ! drumKit.load() && ! editorPreview && ! forcePoly.load() && live.mono.load();
}

void Channel::noteOn(int note, int velocity, bool editorPreview, float noteGain)
{
    if (note < 0 || note >= kKeys)
        return;
    const PresetVoice* inst = acquireInstrument();
    applyPendingReset();
    if (! instrumentReady.load() || inst == nullptr || inst->zones.empty())
        return;
    const int shaped = shapedVelocity(note, velocity);
    decideScoop(velocity);
    const int played = playedKeyFor(note, inst);
    if (played < 0)
        return;
    // The note is booked before its zone is checked, so a key that makes no sound is still known
    // as down and its note-off finds a matching entry.
    notes.noteStarted(note, played, editorPreview, sampleRate);
    const int zone = findRegionIn(inst, played, shaped);
    if (! zonePlayable(*inst, zone))
        return;
    if (monoApplies(editorPreview))
        monoNoteOn(inst, note, played, shaped, zone, noteGain);
    else
        polyNoteOn(inst, note, played, shaped, zone, editorPreview, noteGain);
}

// Moves a sounding voice to another key and zone. takeZone comes before the pitch is worked out
// because targetPitch counts semitones from the new zone's root: key 64 on root 60 with 20 cents
// of tuning gives 4.2.
void Channel::repoint(Voice& voice, const PresetVoice& inst, int played, int zone)
{
    const auto z = static_cast<size_t>(zone);
    voice.note = played;
    voice.takeZone(inst.zones[z], inst.samples[z]);
    voice.targetPitch = (played - voice.rootKey) + voice.tuneCents / 100.0 +
                        scaleTuneCents[static_cast<size_t>(played % kPitchClasses)].load() / 100.0;
    const float portamento = live.portamentoTime.load();
    // When gliding, currentPitch keeps its old value, measured from the old root. monoNoteOn
    // repoints within one zone, where the root stays the same; returnToHeld may change the zone
    // and converts the value afterwards.
    if (portamento > kMinPortamentoMs)
    {
        voice.glideCoeff = glideCoefficient(portamento, sampleRate);
        voice.gliding = true;
        return;
    }
    voice.currentPitch = voice.targetPitch;
    voice.gliding = false;
}

void Channel::monoNoteOn(const PresetVoice* inst, int note, int played, int velocity, int zone, float noteGain)
{
    notes.heldNotes.append(note);
    Voice* sounding = voices.firstHeldOrdinary();
    const bool retrigNew = live.monoRetrigNew.load();
    // The running voice can be carried over to the new key when zone and preset are both unchanged
    // and no retrigger is asked for. A different zone means a different sample, so that case
    // starts a new voice below.
    if (sounding != nullptr && sounding->zoneIndex == zone && sounding->instrument.get() == inst && ! retrigNew)
    {
        sounding->sourceNote = note;
        repoint(*sounding, *inst, played, zone);
        return;
    }
    const bool glide = sounding != nullptr;
    // The glide of a retrigger starts from the pitch the previous note sounds.
    const double previousPitch = glide ? sounding->currentPitch + sounding->rootKey : 0.0;
    if (glide)
        for (auto& voice : voices)
            if (voice.active && ! voice.editorPreview)
                fastRelease(voice, kFastReleaseMs);
    // The old voices are released before this call, so the new one is not caught by their fast
    // release. previousPitch was also read beforehand and stays valid whichever voice is handed
    // back.
    Voice* voice = allocateVoice();
    beginVoice(*voice, inst, played, velocity, zone, glide);
    // Converts the saved absolute pitch to the new root. A voice 4 semitones above root 60 sounded
    // key 64, which is -8 when measured from root 72.
    if (voice->gliding)
        voice->currentPitch = previousPitch - voice->rootKey;
    voice->sourceNote = note;
    voice->editorPreview = false;
    voice->noteGain = noteGain;
}

void Channel::polyNoteOn(const PresetVoice* inst, int note, int played, int velocity, int zone, bool editorPreview,
                         float noteGain)
{
    const bool drum = drumKit.load();
    if (drum)
    {
        // Groups belong to played keys, and 0 means no group. Voices of the same group, including
        // earlier hits of this very key, get a short release before the new voice is allocated, so
        // a hit does not choke itself.
        const int group = chokeGroup[static_cast<size_t>(played)].load();
        if (group != 0)
            for (auto& voice : voices)
                if (voice.active && voice.note >= 0 && voice.note < kKeys &&
                    chokeGroup[static_cast<size_t>(voice.note)].load() == group)
                    fastRelease(voice, kChokeReleaseMs);
    }
    Voice* voice = allocateVoice();
    beginVoice(*voice, inst, played, velocity, zone, false);
    voice->sourceNote = note;
    voice->editorPreview = editorPreview;
    voice->noteGain = noteGain;
    // Has to come after the main voice's fields are set, because the layer copies sourceNote,
    // editorPreview and noteGain from it.
    if (drum && ! fullKit.load() && isKickKey(played) && drumKeys[static_cast<size_t>(played)].kickMixEnabled.load())
        startKickLayer(inst, played, velocity, *voice);
}

void Channel::startKickLayer(const PresetVoice* inst, int played, int velocity, Voice& mainVoice)
{
    const DrumKeyParams& key = drumKeys[static_cast<size_t>(played)];
    // An equal-power crossfade turns the amount into an angle from 0 to 90 degrees. At 0 the main
    // voice has gain 1 and the layer 0; at 50 both have about 0.707, so their summed power stays
    // constant.
    const double angle = std::clamp(key.kickMixAmount.load() / 100.0, 0.0, 1.0) * voicemath::kPi / 2.0;
    mainVoice.layerGain = static_cast<float>(std::cos(angle));
    const int tag = key.kickMixVariant.load() > 0 ? 1 : 0;
    for (size_t i = 0; i < inst->zones.size(); ++i)
    {
        const Region& z = inst->zones[i];
        // Layer zones are matched by tag and key without regard to velocity, and the first match
        // decides: if its sample is empty, no layer starts.
        if (z.layerTag != tag || played < z.loKey || played > z.hiKey)
            continue;
        if (! zonePlayable(*inst, static_cast<int>(i)))
            return;
        Voice* layer = allocateVoice();
        beginVoice(*layer, inst, played, velocity, static_cast<int>(i), false);
        layer->layerGain = static_cast<float>(std::sin(angle));
        layer->sourceNote = mainVoice.sourceNote;
        layer->editorPreview = mainVoice.editorPreview;
        layer->noteGain = mainVoice.noteGain;
        return;
    }
}

Channel::Voice* Channel::allocateVoice()
{
    return voices.allocate([this](std::shared_ptr<PresetVoice> held) { retire(std::move(held)); }, sampleRate);
}

void Channel::startVoice(Voice* voice, int note, int velocity, int zoneIndex, bool glide)
{
    if (voice == nullptr)
        return;
    beginVoice(*voice, acquireInstrument(), note, velocity, zoneIndex, glide);
}

// Callers pass the pointer that acquireInstrument returned, so inst and heldInstrument are the
// same preset. An index outside either list returns before the voice is changed.
void Channel::beginVoice(Voice& voice, const PresetVoice* inst, int note, int velocity, int zoneIndex, bool glide)
{
    if (inst == nullptr || zoneIndex < 0 || zoneIndex >= static_cast<int>(inst->samples.size()) ||
        zoneIndex >= static_cast<int>(inst->zones.size()))
        return;
    // The voice takes a shared reference of its own, which keeps the sample data alive while it
    // plays, even after the channel has moved to another preset. Its previous reference goes
    // through retire.
    if (voice.instrument != heldInstrument)
    {
        retire(std::move(voice.instrument));
        voice.instrument = heldInstrument;
    }
    // noteOff compares this number to find the oldest of several voices started by the same note.
    voice.startOrder = voices.nextStartOrder();
    voice.zoneIndex = zoneIndex;
    const auto z = static_cast<size_t>(zoneIndex);
    startVoiceOn(voice, inst->zones[z], inst->samples[z], note, velocity, glide, startSettings(note), variationRandom);
}

EnvelopeTimes Channel::ampTimes() const
{
    return {live.attackMs.load(), live.holdMs.load(), live.decayMs.load(), live.sustain.load()};
}

EnvelopeTimes Channel::filterTimes() const
{
    return {live.fEnvAMs.load(), live.fEnvHMs.load(), live.fEnvDMs.load(), live.fEnvS.load()};
}

EnvelopeTimes Channel::pitchTimes() const
{
    return {live.pEnvAMs.load(), live.pEnvHMs.load(), live.pEnvDMs.load(), live.pEnvS.load()};
}

// Copies the live atomics once, so a starting voice works from one set of values even if a control
// moves meanwhile. Melodic channels add scale tuning and variation; drum kits leave those at their
// defaults and use the key's own pitch and round robin.
VoiceStartSettings Channel::startSettings(int note) const
{
    VoiceStartSettings s;
    s.sampleRate = sampleRate;
    s.drumKit = drumKit.load();
    s.amp = ampTimes();
    s.ampCurveK = live.ampCurveK.load();
    s.filter = filterTimes();
    s.pitch = pitchTimes();
    s.ampLfo = {live.ampLfoRate.load(), live.ampLfoDelay.load()};
    s.filterLfo = {live.filtLfoRate.load(), live.filtLfoDelay.load()};
    s.pitchLfo = {live.pitchLfoRate.load(), live.pitchLfoDelay.load()};
    s.portamentoMs = live.portamentoTime.load();
    s.scoop = scoopNext;
    s.scoopDepth = live.glideDepth.load();
    s.scoopTimeMs = live.glideTimeMs.load();
    s.scoopShapeK = live.glideShapeK.load();
    if (! s.drumKit)
    {
        s.pitchOffset = scaleTuneCents[static_cast<size_t>(note % kPitchClasses)].load() / 100.0;
        s.variation = live.variationAmount.load() / 100.0f;
        return s;
    }
    if (note < 0 || note >= kKeys)
        return s;
    // A drum key's own times and level replace the channel's where set.
    const DrumKeyParams& key = drumKeys[static_cast<size_t>(note)];
    // A negative value means the key has no setting of its own: -1 with a channel attack of 10 ms
    // gives 10, whereas 0 is a real setting and stays 0.
    const auto own = [](float value, float channel) { return value >= 0.0f ? value : channel; };
    s.amp.attackMs = own(key.attackMs.load(), s.amp.attackMs);
    s.amp.decayMs = own(key.decayMs.load(), s.amp.decayMs);
    s.amp.sustain = own(key.sustain.load(), s.amp.sustain);
    s.pitchOffset = key.pitch.load();
    s.roundRobin = key.roundRobinAmt.load() / 100.0f;
    return s;
}

// A fading voice keeps its fade: a release would only draw it out.
void Channel::fastRelease(Voice& voice, float ms)
{
    if (! voice.fading)
        voice.ampEnv.release(ms, sampleRate);
}

// The caller chooses the amplitude release time, since a drum key may have its own, while the
// filter release comes from the channel. A voice that is already fading is left to finish.
void Channel::releaseVoice(Voice& voice, float ampReleaseMs)
{
    if (voice.fading)
        return;
    voice.ampEnv.release(ampReleaseMs, sampleRate);
    voice.filterEnv.release(live.fEnvRMs.load(), sampleRate);
}

void Channel::releaseAll()
{
    const float ms = live.releaseMs.load();
    for (auto& voice : voices)
        if (voice.active)
            releaseVoice(voice, ms);
}

void Channel::noteOff(int note, bool editorPreview)
{
    if (note < 0 || note >= kKeys)
        return;
    const PresetVoice* inst = acquireInstrument();
    // The played key is asked of the note book instead of being worked out anew, so a change of
    // octave or transpose while the key is down does not send the note-off to another key.
    const int played = notes.playedKey(note);
    notes.noteEnded(played, editorPreview);
    // Every ordinary note leaves the mono list, also one that was held while
    // the channel played polyphonically.
    if (! editorPreview)
        notes.heldNotes.removeFirst(note);
    if (monoApplies(editorPreview))
    {
        monoNoteOff(inst, note);
        return;
    }
    // One-shot keys play to their end, so the note-off stops here. The note book was updated
    // above, which keeps its count right even though the voice sounds on.
    if (drumKit.load() && drumKeys[static_cast<size_t>(played)].oneShot.load())
        return;
    // One note-off ends one voice. When the same note was struck twice, the first strike is
    // released first and the second waits for its own note-off. Preview voices match preview
    // note-offs, so the editor and the player do not release each other's notes.
    Voice* oldest = nullptr;
    for (auto& voice : voices)
        if (voice.isHeld() && voice.sourceNote == note && voice.editorPreview == editorPreview &&
            (oldest == nullptr || voice.startOrder < oldest->startOrder))
            oldest = &voice;
    if (oldest == nullptr)
        return;
    float ms = live.releaseMs.load();
    if (drumKit.load() && oldest->note >= 0 && oldest->note < kKeys)
    {
        const float own = drumKeys[static_cast<size_t>(oldest->note)].releaseMs.load();
        ms = own >= 0.0f ? own : ms;
    }
    releaseVoice(*oldest, ms);
}

// noteOff has already taken the note out of heldNotes, so an empty list means that no other key is
// down and everything is released. Letting go of a key that is not the sounding one changes
// nothing. Letting go of the sounding one releases all voices or, with monoHoldStolen, returns to
// the key held last.
void Channel::monoNoteOff(const PresetVoice* inst, int note)
{
    bool wasSounding = false;
    for (const auto& voice : voices)
        wasSounding = wasSounding || (voice.isHeld() && ! voice.editorPreview && voice.sourceNote == note);
    if (notes.heldNotes.empty())
    {
        releaseAll();
        return;
    }
    if (! wasSounding)
        return;
    if (! live.monoHoldStolen.load())
    {
        releaseAll();
        return;
    }
    returnToHeld(inst);
}

void Channel::returnToHeld(const PresetVoice* inst)
{
    const int held = notes.heldNotes.last();
    // The result is clamped to the key range, unlike in playedKeyFor, where an out-of-range note
    // is dropped.
    const int played = std::clamp(held + kOctave * playedOctaves() + transposeSemis.load(), 0, kKeys - 1);
    Voice* voice = voices.firstHeldOrdinary();
    if (voice == nullptr)
        return;
    // The zone comes from the instrument the voice plays, never another one.
    const PresetVoice* own = voice->instrument != nullptr ? voice->instrument.get() : inst;
    // heldNotes stores note numbers without velocities, so the lookup uses a fixed one. A null
    // instrument gives zone -1, and the next test then leaves the voice as it is.
    const int zone = findRegionIn(own, played, kReturnVelocity);
    if (own == nullptr || ! zonePlayable(*own, zone))
        return;
    const bool retrigStolen = live.monoRetrigStolen.load();
    if (voice->sourceNote == held && ! retrigStolen)
        return;
    // Must be read before repoint, which replaces the root key that currentPitch is measured from.
    const double soundingPitch = voice->currentPitch + voice->rootKey;
    voice->sourceNote = held;
    voice->zoneIndex = zone;
    repoint(*voice, *own, played, zone);
    if (voice->gliding)
        voice->currentPitch = soundingPitch - voice->rootKey; // the same pitch, measured from the new root
    if (! retrigStolen)
        return;
    // A retrigger restarts all three envelopes and moves the read position back to the sample's
    // start, so the returning note has its attack again.
    voice->ampEnv.curveK = live.ampCurveK.load();
    ampTimes().startOn(voice->ampEnv, sampleRate);
    filterTimes().startOn(voice->filterEnv, sampleRate);
    pitchTimes().startOn(voice->pitchEnv, sampleRate);
    voice->position = own->zones[static_cast<size_t>(zone)].sampleStart;
}

bool Channel::retuneVoice(int oldNote, int newNote)
{
    if (oldNote < 0 || oldNote >= kKeys || newNote < 0 || newNote >= kKeys || drumKit.load())
        return false;
    Voice* voice = nullptr;
    for (auto& v : voices)
        if (v.isHeld() && ! v.editorPreview && v.sourceNote == oldNote)
        {
            voice = &v;
            break;
        }
    if (voice == nullptr)
        return false;
    // The offset between incoming note and played key is kept: note 60 that plays key 72, retuned
    // to note 62, plays 74.
    const int played = std::clamp(newNote - oldNote + voice->note, 0, kKeys - 1);
    // The note book needs the old key as well as the new one, so this runs before voice->note is
    // overwritten.
    if (played != voice->note)
        notes.keyMoved(voice->note, played, sampleRate);
    // Records the new pairing, so that a later note-off for newNote leads to the key now playing.
    notes.setOffset(newNote, played);
    const int shift = played - voice->note;
    // Current and target pitch move by the same number of semitones, which keeps any fine tuning.
    // No new zone is looked up, so the same sample plays on at another pitch.
    voice->currentPitch += shift;
    voice->targetPitch += shift;
    voice->gliding = false;
    voice->note = played;
    voice->sourceNote = newNote;
    notes.heldNotes.replaceFirst(oldNote, newNote);
    return true;
}

void Channel::allNotesOff()
{
    for (auto& voice : voices)
        voices.fadeOut(voice, sampleRate, kAllNotesOffMs);
    notes.clear();
}

void Channel::chokeNote(int note)
{
    if (note < 0 || note >= kKeys)
        return;
    for (auto& voice : voices)
        if (! voice.editorPreview && voice.sourceNote == note)
            voices.fadeOut(voice, sampleRate);
    const int played = notes.playedKey(note);
    // The key may have been pressed several times, so every ordinary press counted on it is ended.
    // The loop relies on noteEnded lowering the count each time.
    while (notes.heldCountOf(NoteBook::kOrdinary, played) > 0)
        notes.noteEnded(played, false);
    notes.heldNotes.removeFirst(note);
}

void Channel::pitchBend(float bend)
{
    bendPosition = std::clamp(bend, -1.0f, 1.0f);
}

int Channel::activeVoiceCount() const
{
    return voices.activeCount();
}

// Gathers what the renderer needs for one block, so all voices of that block share the same
// settings. gainRamp must have its target before this call, because its steadiness decides where
// the gain is applied.
BlockValues Channel::blockValues() const
{
    BlockValues b;
    b.sampleRate = sampleRate;
    b.drumKit = drumKit.load();
    b.bypassChain = bypassChain.load();
    b.resonantRoute = b.bypassChain || index < kStyleFilterChannels ||
                      (index >= kFirstSilentStyleChannel && index <= kLastSilentStyleChannel);
    b.cutoffHz = live.filterCutoffHz.load();
    b.resonance = live.filterReson.load();
    // Higher resonance means less damping: 0 gives 2, 0.5 gives 1, and the cap of 0.99 leaves
    // 0.02, so the damping stays above zero.
    b.damping = 2.0f - 2.0f * std::clamp(b.resonance, 0.0f, kMaxDamping);
    b.filterMode = live.filterType.load();
    b.keytrack = live.filterKeytrack.load();
    b.envAmount = live.fEnvAmount.load();
    b.bendOn = std::abs(bendPosition) > kMinBend;
    // A bend range of 2 semitones with the wheel halfway up, at 0.5, gives 1 semitone.
    b.bendSemis = static_cast<double>(bendRange.load() * bendPosition);
    b.pitchEnvDepth = live.pitchEnvDepth.load();
    b.pitchEnvOn = std::abs(b.pitchEnvDepth) > kMinPitchEnvDepth && ! b.bypassChain;
    b.pitchLfoDepth = live.pitchLfoDepth.load();
    b.pitchLfoOn = b.pitchLfoDepth > kMinDepth && ! b.bypassChain;
    b.ampLfoDepth = live.ampLfoEnabled.load() ? live.ampLfoDepth.load() : 0.0f;
    b.ampLfoOn = b.ampLfoDepth > kMinDepth && ! b.bypassChain;
    b.filterLfoDepth = live.filtLfoEnabled.load() ? live.filtLfoDepth.load() : 0.0f;
    // A gain on its way to a new value is applied to the whole channel after
    // the voices (renderBlock).
    b.gain = gainRamp.isSteady() ? gainRamp.value() : 1.0f;
    if (b.bypassChain)
    {
        b.gainLeft = b.gainRight = b.width = kEqualPowerCentre;
    }
    else
    {
        // Equal-power panning: pan 0 becomes 45 degrees and about 0.707 on each side, and pan -1
        // becomes 0 degrees with left 1 and right 0. Width shrinks towards either side and reaches
        // 0 at full pan.
        const float p = std::clamp(live.pan.load(), -1.0f, 1.0f);
        const float theta = (p / 2.0f + 0.5f) * static_cast<float>(voicemath::kPi / 2.0);
        b.gainLeft = std::cos(theta);
        b.gainRight = std::sin(theta);
        b.width = (1.0f - std::abs(p)) * kEqualPowerCentre;
    }
    b.highPassHz = live.highPassHz.load();
    b.lowPassHz = live.lowPassHz.load();
    return b;
}

// Reallocates when a block is longer than the buffer or a channel is lacking. Old samples are not
// kept, so it has to run before the buffer is cleared and filled.
void Channel::ensureCapacity(juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (buffer.getNumSamples() < numSamples || buffer.getNumChannels() < 2)
        buffer.setSize(2, numSamples, false, true, false);
}

void Channel::renderBlock(juce::AudioBuffer<float>& out, int numSamples, double bpm, SectionSendFx* sends,
                          bool continuesBlock)
{
    juce::ignoreUnused(bpm);
    if (out.getNumChannels() == 0 || numSamples <= 0)
        return;
    applyPendingReset();
    ensureCapacity(mixBuffer, numSamples);
    mixBuffer.clear(0, numSamples);
    const PresetVoice* inst = acquireInstrument();
    const bool hasInstrument = instrumentReady.load() && inst != nullptr && ! inst->zones.empty();
    const bool drum = drumKit.load();
    if (drum)
    {
        ensureCapacity(kitBuffer, numSamples);
        kitBuffer.clear(0, numSamples);
    }
    // The target is the product of four gains, so any one of them at 0 silences the channel. It is
    // set before blockValues, which asks whether the ramp is steady.
    gainRamp.setTarget(outputGain.load() * partGain.load() * partLevel.load() * presetGain.load());
    // Without an instrument only the voices that fade out sound on.
    if (hasInstrument || voices.anyFading())
    {
        const BlockValues block = blockValues();
        // Kit voices get a buffer of their own, so the chain receives them apart from the mix.
        // With the chain bypassed they go straight into mixBuffer.
        auto& target = drum && ! block.bypassChain ? kitBuffer : mixBuffer;
        renderer.render(voices, block, drumKeys, inst, target.getWritePointer(0), target.getWritePointer(1), numSamples,
                        ! hasInstrument);
        // blockValues gave the voices a gain of 1 in this case, so the moving gain is applied
        // once, here, over the whole buffer.
        if (! gainRamp.isSteady())
            gainRamp.apply(target, numSamples, 0.0f);
        // Runs after rendering, so a voice whose fade ends in this block is still heard to its end
        // before it gives up its preset reference.
        voices.dropFaded([this](std::shared_ptr<PresetVoice> held) { retire(std::move(held)); });
    }
    else
    {
        // The ramp moves on through silent blocks too, so the next note does not meet a gain
        // change left over from earlier.
        gainRamp.advance(numSamples);
    }
    finishBlock(out, numSamples, sends, continuesBlock);
}

// Runs for silent blocks as well, so the chain is called once per renderBlock with cleared buffers
// when no voice was rendered. The kit and bypass flags are added here because they are channel
// state outside the live settings.
void Channel::finishBlock(juce::AudioBuffer<float>& out, int numSamples, SectionSendFx* sends, bool continuesBlock)
{
    InsertChain::BlockSettings settings = InsertChain::fromLive(live);
    settings.drumKit = drumKit.load();
    settings.bypassChain = bypassChain.load();
    settings.sweetener = sweetenerSettings.load();
    settings.kitWet = drumBusWet.load();
    settings.continuesBlock = continuesBlock;
    chain.finishBlock(mixBuffer, kitBuffer, out, numSamples, sends, settings);
    notes.publishSounding(numSamples, soundingNotes);
}
} // namespace Corvi
