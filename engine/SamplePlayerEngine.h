#pragma once

// The sound engine: twenty-four channels, two stereo buses with a send rack
// each, the style-bus ducker, and the instruments, kits and trims that the
// channels play. Channels 0-7 are the style parts and render into the style
// bus, channels 16-23 the solo slots and render into the solo bus; channels
// 8-15 take notes but are never rendered.
//
// Threads. The note interface, renderBlock and the span render, the pooled
// selections and the drum program change run on the audio thread. Everything
// else runs on the message thread; its note calls go through the post*
// operations, which queue them in order for the next block. State that both
// threads use (pools, stash, kit maps, drum presets, kit trims, the kit
// registry, role gains, the full-kit cache) is touched only inside a
// BlockGuard::Scope: the message thread waits for a block's use to end, and a
// block that finds it busy defers its change to a later block instead of
// waiting.

#include "base/Handover.h"
#include "engine/BlockGuard.h"
#include "engine/Channel.h"
#include "engine/catalogue/SoundCatalogue.h"
#include "engine/effects/GainRamp.h"
#include "engine/effects/SectionSendFx.h"
#include "engine/effects/StyleDucker.h"
#include "engine/instruments/DecodedInstruments.h"
#include "engine/kits/FullKitCache.h"
#include "engine/kits/PooledDrumKit.h"
#include "model/FamilyFxParams.h"
#include "sources/BlobReader.h"
#include "sources/FullKitMap.h"
#include "sources/InstrumentPreset.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <map>

namespace Corvi
{
class DrumKitRegistry;
class SharedDrumKits;

class SamplePlayerEngine
{
public:
    static constexpr int kNumChannels = 24;
    static constexpr int kStyleParts = 8;
    static constexpr int kFirstSoloChannel = 16;
    static constexpr int kFirstUnrenderedChannel = 8;
    /** Room for the message thread's note calls between two blocks. */
    static constexpr size_t kPostedCallCapacity = 1024;

    SamplePlayerEngine();
    ~SamplePlayerEngine();
    SamplePlayerEngine(const SamplePlayerEngine&) = delete;
    SamplePlayerEngine& operator=(const SamplePlayerEngine&) = delete;

    static bool isChannel(int channel) { return channel >= 0 && channel < kNumChannels; }
    static bool isSoloChannel(int channel) { return channel >= kFirstSoloChannel && channel < kNumChannels; }

    // ---- Life and render -------------------------------------------------

    /** Message thread (host prepare, no block running). */
    void prepareToPlay(double sampleRate, int blockSize);
    /** Message thread (host release, no block running). */
    void releaseResources();
    /** Audio thread, first thing in the block callback: blocks run on this
        thread (renderBlock says so too, for callers that do not). */
    void beginBlock() { blockGuard.markAudioThread(); }
    /** Audio thread. Adds the block into `out`, which the caller has cleared. */
    void renderBlock(juce::AudioBuffer<float>& out, int numSamples, double bpm);

    /** Audio thread: a block rendered in spans, so that each call between
        them takes effect at its own sample. beginRender takes the posted
        calls; renderUntil(s) adds the samples up to block sample s into `out`
        (which the caller has cleared and keeps until endRender); endRender
        adds the rest. Every stage renders per sample or from state that the
        samples alone move, so the spans do not change the sound (but for an
        effect that falls asleep on a tail below -120 dB at a span's end). */
    void beginRender(juce::AudioBuffer<float>& out, int numSamples, double bpm);
    void renderUntil(int sample);
    void endRender();
    /** The block sample that calls made now take effect at. */
    int renderedSamples() const { return span.done; }

    // ---- Notes ---------------------------------------------------------

    /** Audio thread. */
    void noteOn(int channel, int note, int velocity, bool editorPreview, float gain);
    /** Audio thread. */
    void noteOff(int channel, int note, bool editorPreview);
    /** Audio thread: true when a held voice of `note` now sounds `newNote`. */
    bool retuneNote(int channel, int note, int newNote);
    /** Audio thread. */
    void allNotesOff(int channel);
    /** Audio thread: the voices of one received key stop as allNotesOff stops them. */
    void chokeNote(int channel, int note);
    /** Audio thread: every channel, 0 to 23. */
    void allChannelsOff();
    /** Audio thread: bend -1..1. */
    void pitchBend(int channel, float bend);

    /** Message thread: the same calls, queued in order for the next block.
        False when the queue is full and the call was dropped. */
    bool postNoteOn(int channel, int note, int velocity, bool editorPreview, float gain);
    bool postNoteOff(int channel, int note, bool editorPreview);
    bool postAllNotesOff(int channel);
    bool postChokeNote(int channel, int note);
    bool postAllChannelsOff();
    bool postPitchBend(int channel, float bend);

    // ---- Gains ---------------------------------------------------------

    /** Message thread: the global transposition of every channel. */
    void setGlobalTransposeSemis(int semis);
    /** Message thread: installs the role gains on every channel and empties
        their composed-kit pools, so that kits are composed again with them. */
    void setBalanceRoleGainFn(RoleGainFn roleGain);
    /** Message thread: stores max(volume, 0) (NaN as 0) and updates the output gain. */
    void setChannelVolumeDerived(int channel, float volume);
    /** Message thread: the mixer fader (negative as 0), the base trim in dB
        (clamped to -40..40) and the balance trim, each updating the output gain. */
    void setChannelFaderGain(int channel, float gain);
    void setChannelBaseDb(int channel, float db);
    void setChannelBalanceGain(int channel, float gain);
    /** Any thread: clamps a sweetener record and publishes it to one channel;
        a channel outside 0..23 is ignored. */
    void setChannelSweetener(int channel, const SweetenerParams& params);
    /** Message thread: the macro mode's switch and each family's wah and
        phaser, for the channels to play from their next record or voice. */
    void takeMacroFamilies(bool engaged, const std::array<FamilyFxParams, kMacroFamilies>& families);
    /** Message thread: recomputes a channel's output gain from its four parts,
        for writers that store the parts themselves. */
    void updateOutputGain(int channel);
    /** 10^(dB/20) above -40 dB, 0 at or below. */
    static float dbGain(float db);
    /** clamp(percent, 0, 200) x 10^(clamp(baseDb, -40, 40) / 20) x 0.01. */
    static float presetGainFor(float percent, float baseDb);

    // ---- Sound library and presets (message thread) --------------------

    void setSoundLibraryFolders(const juce::File& folder);
    int getInstrumentPack(int number) const;
    const juce::StringArray& getPackCategories(int pack) const;
    juce::Array<std::pair<int, juce::String>> getPackInstruments(int pack, const juce::String& category) const;
    bool hasInstrumentFlag(int number) const;
    juce::File getInstrumentFile(int number) const;
    juce::String getInstrumentName(int number) const;
    juce::Array<int> getInstrumentFlags() const;
    const juce::String& getLibraryReport() const { return catalogue.libraryReport; }
    void setInstrumentPresetFolders(const juce::Array<juce::File>& folders);
    void setStyleInstrumentPresetFolders(const juce::Array<juce::File>& folders);
    bool loadBlob(const juce::File& file);
    int getBlobPresetCount() const;
    const InstrumentPresetMap& getSoloPresets() const { return soloPresets; }

    // ---- Instruments, pools and SFZ --------------------------------------

    /** Message thread. */
    std::shared_ptr<PresetVoice> getOrDecodeInstrument(int number);
    /** Message thread: the channel plays instrument `number` with its preset. */
    void selectChannelPreset(int channel, int number);
    /** Message thread: decodes `number` into the channel's pool and stashes its parameters. */
    void preloadChannelPreset(int channel, int number);
    /** Audio thread: a pooled instrument becomes current (deferred while busy). */
    void selectChannelPooledPreset(int channel, int number);
    /** Message thread. */
    void stashVoiceFor(int channel, int number);
    /** Message thread: re-applies solo preset `number` to the solo channels that play it. */
    void reapplyMelodicPreset(int number);
    /** Message thread: the channel's instrument is removed (its voices are
        silenced at the next block; notes started after this call are spared). */
    void clearChannelPreset(int channel);
    /** Message thread. */
    bool loadSfzOnChannel(int channel, const juce::File& sfz, juce::String& error, juce::String& name);
    void sleepSfzOnChannel(int channel);
    void wakeSfzOnChannel(int channel);
    void clearSfzOnChannel(int channel);
    /** Message thread: the SFZ name and path texts of a channel (read under sfzLock). */
    juce::String getSfzName(int channel) const;
    juce::String getSfzFile(int channel) const;

    // ---- Drum kits ------------------------------------------------------

    /** Message thread, before the first rescan: the processor's kit registry,
        which blocks read through its published current registry. */
    void setDrumKitRegistry(SharedDrumKits* kits);
    /** Message thread: rebuilds the full-kit map from the drums folder aside
        and swaps it in while no block reads it. */
    void rescanFullKitMap(const juce::File& drumsFolder);
    void populateDefaultDrumKitPCMap();
    juce::String drumFamilyFor(int program, bool strict) const;
    static juce::String nearestDrumFamily(int program);
    static juce::String key3(int msb, int lsb, int program);
    /** Message or audio thread (inside the guard on the audio thread). */
    DrumKitParams resolveDrumKitParams(int program, bool strict) const;
    /** Audio thread: switches a drum-mode channel to the kit of `program`. */
    bool programChangeDrum(int channel, int program);
    /** Message thread. */
    bool publishDrumKitWithName(int channel, int program);
    void applyDrumPresetGain(int channel, int program);
    void preloadDrumKitForChannel(int channel, int program);
    void reapplyDrumPreset(int presetNumber);
    void applyDrumKitToChannel(int channel, const DrumKitParams& params);
    /** Message thread, or the audio thread through the style player's full-kit hook. */
    bool loadFullKitOnChannel(int channel, int msb, int lsb, int program);
    std::shared_ptr<PresetVoice> getOrDecodeFullKit(int msb, int lsb, int program);
    const FullKitMap& getFullKitMap() const { return fullKitMap; }
    /** Message thread. */
    juce::String getChannelFullKitKey(int channel);

    /** Any thread: the channel's preset gain percent and base-unity dB, and
        the linear preset gain made of them. */
    void setPresetGain(int channel, float percent, float baseDb);

    /** Message thread: the kit base-unity trims by kit program number. */
    void setKitBaseUnityDb(int kitProgram, float db);
    void clearKitBaseUnity();
    /** Message thread: every trim at once; no block sees a part of the change. */
    void replaceKitBaseUnity(std::map<int, float> trims);
    std::map<int, float> getKitBaseUnity() const;

    /** Message thread (a timer): frees the instruments that blocks let go of. */
    void collectReleased();

    /** The guard of everything a block shares with the message thread; the
        processor holds it while it swaps what blocks read (a song, a set). */
    BlockGuard& guard() { return blockGuard; }

    // ---- Members ---------------------------------------------------------

    std::atomic<float> masterGain{1.0f};
    std::atomic<float> styleBusGain{1.0f};
    std::atomic<float> styleBoostGain{1.0f};
    std::atomic<float> styleLevelFactor{1.0f};
    std::atomic<float> soloBusGain{1.0f};
    std::atomic<float> soloBaseUnityGain{1.0f};
    std::atomic<float> styleBaseUnityGain{1.0f};

    std::array<Channel, kNumChannels> channels;
    std::array<std::atomic<float>, kNumChannels> channelFaderGain;
    std::array<std::atomic<float>, kNumChannels> channelVolumeDerived;
    std::array<std::atomic<float>, kNumChannels> channelBaseDb;
    std::array<std::atomic<float>, kNumChannels> channelBalanceGain;

    BlobReader blobReader;
    std::atomic<bool> blobLoaded{false};
    juce::String blobFile;

    std::array<std::atomic<bool>, kNumChannels> channelFullKit;
    std::array<std::atomic<float>, kNumChannels> channelPresetGainPct;
    std::array<std::atomic<float>, kNumChannels> channelPresetBaseDb;
    std::array<std::atomic<int>, kNumChannels> channelDrumProgram;
    std::array<std::atomic<bool>, kNumChannels> sfzActive;
    MacroFamilyInserts macroInserts;

    double sampleRate = 44100.0;
    int blockSize = 512;
    juce::AudioBuffer<float> styleBus, soloBus;
    SectionSendFx styleSends, soloSends;
    StyleDucker ducker;

private:
    struct PostedCall
    {
        enum class Kind
        {
            none,
            noteOn,
            noteOff,
            allNotesOff,
            chokeNote,
            allChannelsOff,
            pitchBend
        };
        Kind kind = Kind::none;
        int channel = 0;
        int note = 0;
        int velocity = 0;
        bool editorPreview = false;
        float value = 0.0f;
    };

    /** Kit requests a busy block could not apply, retried at the next block. */
    struct DeferredChange
    {
        static constexpr int kNone = -1;
        int kitProgram = kNone; // a drum program, or a full-kit id
        int pooledPreset = kNone;
    };

    /** The block being rendered in spans. */
    struct Span
    {
        juce::AudioBuffer<float>* out = nullptr;
        int length = 0;
        int done = 0;
        double bpm = 0.0;
    };

    void renderSpan(int start, int numSamples);
    void runPostedCalls();
    void retryDeferredChanges();
    void renderBus(juce::AudioBuffer<float>& bus, SectionSendFx& sends, int firstChannel, int numSamples, double bpm,
                   GainRamp& busGain, bool continuesBlock);
    void sumInto(juce::AudioBuffer<float>& out, int start, int numSamples) const;

    void setPresetGainFrom(int channel, const SlotParams& params);
    void applyMelodicPreset(int channel, const InstrumentPreset& preset, bool defaultsWhenGainOnly);
    void restashPools();
    bool changeDrumProgram(int channel, int program);
    bool loadFullKit(int channel, int msb, int lsb, int program);
    float kitTrimOr(int kitProgram, float fallback) const;
    /** Audio thread safe (no allocation): the family of a program as its number. */
    int drumFamilyNumber(int program, bool strict) const;
    const InstrumentPreset* drumPresetFor(int familyNumber) const;
    std::shared_ptr<const DrumKitRegistry> currentRegistry() const;

    // The bus and master gains as the render applies them.
    GainRamp styleBusRamp, soloBusRamp, masterRamp;

    BlockGuard blockGuard;
    Span span;
    FixedQueue<PostedCall, kPostedCallCapacity> postedCalls;
    std::array<DeferredChange, kNumChannels> deferred;

    SoundCatalogue catalogue;
    FullKitMap fullKitMap;
    std::array<juce::String, kNumChannels> channelFullKitKey;
    std::map<int, float> kitBaseUnityDb;
    juce::CriticalSection sfzLock;
    std::array<juce::String, kNumChannels> sfzName, sfzFile;
    InstrumentPresetMap soloPresets, drumPresets;
    DecodedInstruments decodedInstruments;
    FullKitCache fullKitCache;
    SharedDrumKits* drumKits = nullptr;
    std::map<int, juce::String> drumKitPCMap;
    std::map<int, int> drumKitPCNumbers; // the same map by family number
};
} // namespace Corvi
