#pragma once

// One sound channel of the engine: up to 48 voices of one decoded instrument
// or drum kit, with its envelopes, filters, modulation and gain.
//
// Threads: the note operations and renderBlock run on the audio thread, never
// concurrently; prepare and release run from the host's prepare and release
// callbacks while no block renders. Every value other threads write is a
// single atomic; the instrument is a shared pointer stored and loaded
// atomically, read once per note or block. What the audio thread lets go of
// (instrument references of voices) is parked and freed by
// collectReleased() on the message thread.

#include "base/Handover.h"
#include "engine/BlockGuard.h"
#include "engine/ChannelParams.h"
#include "engine/effects/GainRamp.h"
#include "engine/effects/InsertChain.h"
#include "engine/kits/PooledDrumKit.h"
#include "engine/voice/DrumKeyParams.h"
#include "engine/voice/NoteBook.h"
#include "engine/voice/VoiceMath.h"
#include "engine/voice/VoicePool.h"
#include "engine/voice/VoiceRenderer.h"
#include "engine/voice/VoiceStart.h"
#include "model/PresetVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>

class BlobReader;

namespace Corvi
{
class SectionSendFx;
class DrumKitRegistry;

class Channel
{
public:
    using PresetVoice = Corvi::PresetVoice;
    using Region = Corvi::Region;
    using SampleData = Corvi::SampleData;
    using ChannelParams = Corvi::ChannelParams;
    using DrumKeyParams = Corvi::DrumKeyParams;
    using Voice = ChannelVoice;

    static constexpr int kMaxVoices = VoicePool::kVoices;
    static constexpr int kKeys = 128;
    static constexpr int kPitchClasses = 12;
    // All notes off lets every voice go over this fade, a little gentler than
    // the cuts of VoicePool::kFadeMs.
    static constexpr float kAllNotesOffMs = 5.0f;

    Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Host prepare: stores rate and block size, resets every voice and the
    // work buffers.
    void prepare(double sampleRate, int blockSize);
    // Host release: every voice inactive, the note bookkeeping cleared.
    void release();

    // Audio thread: starts a note; noteGain is 1 for played notes.
    void noteOn(int note, int velocity, bool editorPreview, float noteGain);
    // Audio thread: ends a note.
    void noteOff(int note, bool editorPreview);
    // Audio thread: moves the held voice of oldNote to newNote's pitch without
    // restarting it; true when a voice moved.
    bool retuneVoice(int oldNote, int newNote);
    // Audio thread: every voice fades out at once (kAllNotesOffMs);
    // bookkeeping cleared.
    void allNotesOff();
    // Audio thread: the played voices of received key `note` are cut
    // (VoicePool::kFadeMs), and the key is no longer held; a key outside
    // 0..127 does nothing.
    void chokeNote(int note);
    // Audio thread: bend -1..1 (clamped), scaled by bendRange.
    void pitchBend(float bend);
    // Audio thread: number of active voices.
    int activeVoiceCount() const;

    // Audio thread: the zone for key and velocity in the current instrument;
    // -1 when none.
    int findRegion(int key, int velocity) const;
    // Audio thread: a voice to start, stolen when all are busy; never null.
    Voice* allocateVoice();
    // Audio thread: starts a voice on zone zoneIndex of the current instrument.
    void startVoice(Voice* voice, int note, int velocity, int zoneIndex, bool glide);

    // Audio thread: adds numSamples of the channel into out (channel 0 only
    // for a mono out) and its sends into `sends` when given. bpm is unused.
    // A block rendered in spans passes continuesBlock to all but its first,
    // so that the meters show the block's readings.
    void renderBlock(juce::AudioBuffer<float>& out, int numSamples, double bpm, SectionSendFx* sends,
                     bool continuesBlock = false);

    // Message thread (any thread is safe): clamps and publishes the record,
    // its wah and phaser kept as the slot's own and played unless the
    // macro mode gives the channel's voice its family's (insertsToPlay).
    void applyParams(const ChannelParams& params);
    // Any thread: the wah and phaser the channel plays now.
    InsertFx insertsToPlay() const;

    // Message thread: frees what the audio thread has let go of.
    void collectReleased() { released.drain(); }

    // ---- The slot's sound design as the channel plays it ----
    LiveParams live;

    // ---- Flags and performance values, each written by one owner ----
    std::atomic<bool> styleChannel{false};
    std::atomic<bool> strictDrumKeys{false};
    std::atomic<bool> fullKit{false};
    std::atomic<float> bendRange{2.0f}; // semitones
    std::atomic<bool> bypassChain{false};
    std::atomic<bool> forcePoly{false};
    std::atomic<int> transposeSemis{0};
    std::atomic<float> outputGain{1.0f};
    std::atomic<float> partGain{1.0f};
    std::atomic<float> partLevel{1.0f};
    std::atomic<float> presetGain{1.0f};
    std::array<std::atomic<float>, kPitchClasses> scaleTuneCents{};
    std::atomic<float> velocityBias{0.0f};
    std::atomic<bool> frozen{false};

    // ---- Drum kit keys ----
    std::array<DrumKeyParams, kKeys> drumKeys{};
    std::array<std::atomic<int>, kKeys> chokeGroup{};

    int index = 0;
    int slot = 0; // the page's slot of the channel, style or solo
    std::atomic<bool> drumKit{false};
    std::atomic<bool> soloChannel{false};
    std::atomic<bool> instrumentReady{false};

    // ---- Instrument ----
    // Any thread loads it; replaceInstrument() changes it.
    SharedCell<PresetVoice> instrument;

    // ---- Instrument selection, pools and SFZ ----
    // The pools and the stash are shared with the audio thread; they are
    // touched only inside the engine's BlockGuard (see engine/BlockGuard.h).

    /** What to apply when a pooled program becomes current. */
    struct ProgramStash
    {
        bool valid = false;
        bool hasParams = false;
        ChannelParams params;
        float gain = 1.0f;
    };

    /** Any thread: one preset of an open pack; null when it holds no sound. */
    static std::shared_ptr<PresetVoice> decodeInstrument(const BlobReader& reader, int presetIndex);
    /** Any thread: one zone's sound from interleaved frames. */
    static void fillSampleData(SampleData& out, const float* interleaved, int channels, int frames, double rate);

    /** Message or audio thread: the channel plays program `number`, at its octaves. */
    void takeProgramNumber(int number);
    /** Engine construction: the guard of shared state, this channel's SFZ
        flag and the engine's macro families. */
    void attachEngineState(BlockGuard& guard, std::atomic<bool>& sfzActive, const MacroFamilyInserts& macros);
    /** Message thread: pools the instrument under `number`; with `activate` it
        also becomes the channel's instrument. */
    void adoptInstrument(int number, std::shared_ptr<PresetVoice> voice, bool activate);
    /** Message or audio thread: the channel has no instrument any more. Its
        voices are reset at the next note or block; notes started after this
        call are spared. */
    void clearPreset();
    /** Audio thread: a pooled instrument becomes current, with its stash. */
    void selectPooledPreset(int number);
    /** Message thread: the pooled instrument numbers. */
    juce::Array<int> pooledFlags() const;
    bool hasPooledPreset(int number) const;
    /** Message thread: the channel plays the pooled instrument `number`. */
    bool playsPooled(int number) const;
    void clearPresetPool();
    /** Message thread: stash entry `number` (0..127) becomes `entry`, valid. */
    void storeStash(int number, const ProgramStash& entry);
    /** Message thread: installs an SFZ instrument and makes it current. */
    void adoptSfzVoice(std::shared_ptr<PresetVoice> voice);
    /** Message thread: the SFZ (true) or the preset instrument becomes current. */
    void selectSfz(bool sfz);
    /** Message thread: drops the SFZ instrument, back to the preset instrument
        or, with none, silent. */
    void dropSfz();
    bool hasSfzInstrument() const;
    /** Message thread: the names shown for the channel. A block may change
        them (a full kit from a style), so other threads read them here. */
    juce::String getInstrumentName() const;
    juce::String getKitName() const;
    /** The click layer is not played: always false. */
    bool loadClickSample(const juce::File& file);

    // ---- Drum kits ----

    /** Any thread: builds a kit; changes nothing in the channel. */
    PooledDrumKit composeDrumKit(const DrumKitRegistry& registry, const DrumKitParams& params) const;
    /** Message or audio thread: `kit` becomes the channel's instrument; poolIndex
        is its pool number, -1 for a kit outside the pool. */
    void publishDrumKit(const PooledDrumKit& kit, int poolIndex, bool setName);
    /** Message thread: composes and publishes outside the pool. */
    void loadDrumKit(const DrumKitRegistry& registry, const DrumKitParams& params);
    /** Message or audio thread: composes into pool entry poolIndex unless it exists. */
    void preloadDrumKit(const DrumKitRegistry& registry, const DrumKitParams& params, int poolIndex);
    /** Message or audio thread: publishes a pooled kit; false when there is none. */
    bool selectPooledDrumKit(int poolIndex, bool setName);
    bool hasPooledDrumKit(int poolIndex) const;
    void erasePooledDrumKit(int poolIndex);
    void clearDrumKitPool();
    /** Message thread: the drum kit editor's writes. */
    void setDrumKeyParams(int key, const DrumElementParams& p);
    // Only the kick mix of the key; its sound settings stay as they are.
    void setDrumKeyKickMix(int key, const DrumElementParams& p);
    void setDrumKeyFxSend(int key, float value);
    void applyDrumKitFx(const DrumKitFxParams& fx);
    /** Message or audio thread: a decoded full kit becomes the instrument. */
    void adoptFullKit(std::shared_ptr<PresetVoice> voice);

    std::shared_ptr<PresetVoice> presetInstrument;
    std::shared_ptr<PresetVoice> sfzInstrument;
    std::atomic<bool> sfzSelected{false};
    juce::String instrumentName;
    juce::String kitName;
    std::atomic<int> presetNumber{-1};
    // The octaves the instrument sounds above the keys it is played with, by
    // the rule of its program on this slot; live.octaveOffset holds the
    // slot's own OCT. Both follow each instrument the channel takes, from
    // whichever road it comes.
    std::atomic<int> voiceOctaves{0};
    // Any thread: the octaves notes move by, the OCT and, but for a kit (its
    // keys name its sounds), the instrument's own.
    int playedOctaves() const;
    std::unordered_map<int, std::shared_ptr<PresetVoice>> presetPool;
    std::array<ProgramStash, kKeys> stash{};
    std::unordered_map<int, PooledDrumKit> drumKitPool;
    std::atomic<int> drumKitPoolIndex{-1};
    RoleGainFn roleGainFn;

    // ---- Voices and notes (audio thread) ----
    VoicePool voices;
    std::array<std::atomic<uint32_t>, NoteBook::kSoundingWords> soundingNotes{};
    NoteBook notes;
    float bendPosition = 0.0f; // -1..1, set by pitchBend()
    double sampleRate = 44100.0;
    int blockSize = 512;

    // ---- Render (audio thread) ----
    juce::AudioBuffer<float> mixBuffer;
    juce::AudioBuffer<float> kitBuffer;
    // The inserts, the kit bus, the output and the sends of a block.
    InsertChain chain;
    GainRamp gainRamp; // the four gain factors as the render applies them
    SweetenerSettings sweetenerSettings;
    std::atomic<float> drumBusWet{0.0f}; // the kit's effects wet level, 0..1

private:
    // The instrument is replaced; on the audio thread the old one is parked.
    void replaceInstrument(std::shared_ptr<PresetVoice> next);
    // Audio thread: carries out a clearPreset's voice reset.
    void applyPendingReset();
    void copyKitKeys(const PooledDrumKit& kit, bool withKickMix);

    BlockGuard ownGuard; // for a channel outside an engine
    BlockGuard* engineGuard = &ownGuard;
    std::atomic<bool>* engineSfzActive = nullptr;
    const MacroFamilyInserts* engineMacros = nullptr;
    // The wah and phaser of the last record applied: the slot's own.
    InsertFxAtomics ownInserts;
    std::atomic<uint32_t> resetRequests{0};
    uint32_t resetsApplied = 0;

    // Audio thread: the current instrument, held across the call; a replaced
    // one is parked instead of freed here.
    const PresetVoice* acquireInstrument();
    void retire(std::shared_ptr<PresetVoice> held);

    int findRegionIn(const PresetVoice* inst, int key, int velocity) const;
    int shapedVelocity(int note, int velocity) const;
    void decideScoop(int velocity);
    int playedKeyFor(int note, const PresetVoice* inst) const;
    bool monoApplies(bool editorPreview) const;
    void monoNoteOn(const PresetVoice* inst, int note, int played, int velocity, int zone, float noteGain);
    void polyNoteOn(const PresetVoice* inst, int note, int played, int velocity, int zone, bool editorPreview,
                    float noteGain);
    void startKickLayer(const PresetVoice* inst, int played, int velocity, Voice& main);
    void monoNoteOff(const PresetVoice* inst, int note);
    void returnToHeld(const PresetVoice* inst);
    void repoint(Voice& voice, const PresetVoice& inst, int played, int zone);
    void releaseVoice(Voice& voice, float ampReleaseMs);
    void releaseAll();
    void fastRelease(Voice& voice, float ms);
    void beginVoice(Voice& voice, const PresetVoice* inst, int note, int velocity, int zone, bool glide);
    VoiceStartSettings startSettings(int note) const;
    EnvelopeTimes ampTimes() const;
    EnvelopeTimes filterTimes() const;
    EnvelopeTimes pitchTimes() const;
    BlockValues blockValues() const;
    void ensureCapacity(juce::AudioBuffer<float>& buffer, int numSamples);
    void finishBlock(juce::AudioBuffer<float>& out, int numSamples, SectionSendFx* sends, bool continuesBlock);

    bool scoopNext = false;
    int everyNCount = 0;
    Xorshift32 oddsRandom{0xB5297A4Du};
    Xorshift32 variationRandom{0x9E3779B9u};

    std::shared_ptr<PresetVoice> heldInstrument; // audio thread's reference
    ReleaseQueue released;
    VoiceRenderer renderer;
};
} // namespace Corvi
