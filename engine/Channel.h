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
#include "engine/ChannelParams.h"
#include "engine/voice/DrumKeyParams.h"
#include "engine/voice/NoteBook.h"
#include "engine/voice/VoiceMath.h"
#include "engine/voice/VoicePool.h"
#include "engine/voice/VoiceRenderer.h"
#include "model/PresetVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace Corvi
{
class SectionSendFx;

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
    // Audio thread: every voice fades within 5 ms; bookkeeping cleared.
    void allNotesOff();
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
    void renderBlock(juce::AudioBuffer<float>& out, int numSamples, double bpm, SectionSendFx* sends);

    // Message thread (any thread is safe): clamps and publishes the record.
    void applyParams(const ChannelParams& params) { live.apply(params); }

    // Message thread: frees what the audio thread has let go of.
    void collectReleased() { released.drain(); }

    // ---- Live sound parameters (Part of the slot's sound design) ----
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
    std::atomic<bool> drumKit{false};
    std::atomic<bool> soloChannel{false};
    std::atomic<bool> instrumentReady{false};

    // ---- Instrument ----
    // Stored and loaded atomically only.
    std::atomic<std::shared_ptr<PresetVoice>> instrument;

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
    juce::AudioBuffer<float> kitDryBuffer;

private:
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
    BlockValues blockValues() const;
    void ensureCapacity(juce::AudioBuffer<float>& buffer, int numSamples);
    void finishBlock(juce::AudioBuffer<float>& out, int numSamples, SectionSendFx* sends);

    bool scoopNext = false;
    int everyNCount = 0;
    Xorshift32 oddsRandom{0xB5297A4Du};
    Xorshift32 variationRandom{0x9E3779B9u};

    std::shared_ptr<PresetVoice> heldInstrument; // audio thread's reference
    ReleaseQueue released;
    VoiceRenderer renderer;
};
} // namespace Corvi
