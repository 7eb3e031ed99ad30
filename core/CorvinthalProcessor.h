#pragma once

// The one audio processor of a plug-in instance. It owns every long-lived
// object of the audio side and drives them from the block callback; the work
// itself is in its collaborators: the keyboard router, the remote dispatcher
// and the host state.

#include "base/PeriodicTask.h"
#include "core/host/HostState.h"
#include "core/play/EngineBridge.h"
#include "core/play/PlayState.h"
#include "core/remote/RemoteDispatcher.h"
#include "core/routing/KeyboardRouter.h"
#include "core/settings/CorviFolderManager.h"
#include "core/songs/VeskSongPlayer.h"
#include "core/songs/VeskSongRecorder.h"
#include "core/state/SetState.h"
#include "engine/SamplePlayerEngine.h"
#include "engine/effects/Finisher.h"
#include "model/DrumFamilies.h"
#include "sources/DrumKitRegistry.h"
#include "style/ChordZoneTracker.h"
#include "style/PstLibrary.h"
#include "style/StyleData.h"
#include "style/StyleLoudness.h"
#include "style/StylePlayer.h"
#include "style/StyleSequencer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CorvinthalProcessor : public juce::AudioProcessor, public Corvi::PlayState, public Corvi::SetLink
{
public:
    static constexpr int kEmittedReserve = 512;
    static constexpr int kStyleSlots = 8;
    // Room for a block's events with the keyboard's and the song's merged in.
    static constexpr int kBlockMidiBytes = 65536;

    CorvinthalProcessor();
    ~CorvinthalProcessor() override;

    // Host, message thread (never during a block).
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // Audio thread.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    // Message thread.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    static constexpr const char* kProductName = "Vesk Solvane";
    const juce::String getName() const override { return kProductName; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    // The one program carries the product's name, since hosts list programs by name.
    const juce::String getProgramName(int) override { return kProductName; }
    void changeProgramName(int, const juce::String&) override {}

    // Any thread.
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    // Any thread: the same restore, answering whether the bytes were a whole
    // state; refused bytes change nothing.
    bool restoreHostState(const void* data, int sizeInBytes) { return hostState.restore(data, sizeInBytes); }
    // Message thread.
    void applyProjectState(const juce::ValueTree& tree) { hostState.applyProjectState(tree); }
    // Message thread: a main window begins; the host hears of a change it
    // has not heard yet. Gives the kept tree with what the player changed
    // since, as a save writes it now, for the window to apply.
    juce::ValueTree openMainWindow() { return hostState.openWindow(); }
    // Message thread: a main window has been built and has applied `applied`
    // (invalid when it had no set); what the next save would write now is no
    // change for the host to hear of.
    void mainWindowReady(const juce::ValueTree& applied) { hostState.windowReady(applied); }
    // Message thread: the main window goes; the host hears of a change it has
    // not heard yet, and its last snapshot is kept for the saves until the
    // next window or restore.
    void mainWindowGoes(const std::function<juce::ValueTree()>& lastSnapshot) { hostState.windowGoes(lastSnapshot); }
    // Message thread: keeps `tree` for the saves until the next window or restore.
    void keepSetWhileClosed(const juce::ValueTree& tree) { hostState.keepWhileClosed(tree); }
    // Any thread: the instance holds a set, restored or changed by the player.
    bool holdsSet() const { return hostState.holdsSet(); }
    // Message thread: one look of the watch that tells the host of changes
    // its next save would store; a timer of the processor calls it.
    void watchHostState() { hostState.watchForChange(); }

    // Message thread: re-reads everything that lives in the root folder.
    void rescanFromFolderManager();
    // Message thread: puts one slot's sound record on its channel (and a
    // style part's note range on the style player).
    void putSlotParams(int slot, bool solo, const Corvi::SlotParams& params);
    // Message thread: frees instruments, kits and registries that no block holds any more.
    void collectReleased();
    // Message thread: re-reads the settings files and pushes their values.
    void reloadRootBackedSettings();
    // Message thread: reads the controller map file into the five mapped
    // controller numbers (-1 for one outside 0..127).
    void loadControllerMap();
    // Message thread: the right hand's master settings into the solo channels
    // (pitch-bend range, low-velocity response as velocity bias 0..1, solo base unity).
    void pushSoloRigSettings();
    // Message thread: the pitch-bend range of the eight solo channels, 1 to 12
    // semitones (anything else is limited to that).
    void setSoloBendRange(int semitones);
    // Message thread: the low-velocity response 0 to 100 (limited) as the
    // solo channels' velocity bias, 0 to 1.
    void setSoloLowVelocity(int amount);
    // Message thread: reads the crash settings file; true when one was read.
    bool loadCrashSettings();
    // Message thread: writes the crash settings as the default of new instances; true when written.
    bool saveCrashSettings() const { return crash.saveFile(); }
    // Style library and loading. Message thread.
    using StyleSearchResult = Corvi::StyleSearchResult; // a library entry's title and reference
    void openStyleLibrary();
    void addStylesFolder(const juce::File& folder);
    juce::StringArray getStyleGenres() const { return styleLibrary.genres(); }
    std::vector<StyleSearchResult> getStylesInGenre(const juce::String& genre) const
    {
        return styleLibrary.stylesInGenre(genre);
    }
    std::vector<StyleSearchResult> searchStyles(const juce::String& text) const { return styleLibrary.search(text); }
    // A library style by its reference, else an existing raw style file; false with `error` set.
    bool loadStyleByRef(const juce::String& ref, juce::String& error);
    // A raw style file; false with `error` set, nothing changed.
    bool loadStyle(const juce::File& file, juce::String& error);
    // Makes a fully read style current; the one it replaces is retired.
    void adoptFreshStyle(std::unique_ptr<Corvi::StyleData> style, const juce::File& file);
    // Message thread: loads a song into the player (it does not start) and applies its set.
    bool loadSongFile(const juce::File& file);
    // Message thread: the manual tempo, clamped to 30..300 BPM, kept as a change from the style's tempo.
    void setManualBpm(float bpm) { remote.setManualBpm(bpm); }

    // Performance operations: message thread, or the audio thread through learned input.
    void performVariation(int command) { remote.performVariation(command); }
    void setBandRunning(bool run) { remote.setBandRunning(run); }
    void setSyncStart(bool armed) { remote.setSyncStart(armed); }
    void togglePlayStop() { remote.togglePlayStop(); }
    void toggleSyncPlay() { remote.toggleSyncPlay(); }
    // The current section again from its start, its sounding notes released.
    void restartStyle() { remote.restartStyle(); }
    void toggleHold() { remote.toggleHold(); }
    void toggleStyleElement(int element) { remote.toggleStyleElement(element); }
    void setSoloEnableMask(uint8_t mask) { remote.setSoloEnableMask(mask); }
    void setStyleEnergy(int energy) { remote.setStyleEnergy(energy); }
    void triggerCrash() { remote.triggerCrash(); }
    // The engine's master gain from `masterGain` and `masterBoostDb`.
    void pushMasterGain() { remote.pushMasterGain(); }
    void performRemote(Corvi::RemoteId id, int value) { remote.performRemote(id, value); }
    void performRemoteRelease(Corvi::RemoteId id) { remote.performRemoteRelease(id); }
    // Message thread.
    void tapTempo();
    void auditionDrumKey(int channel, int key) { remote.auditionDrumKey(channel, key); }
    void editorNoteOn(int channel, int note, int velocity) { remote.editorNoteOn(channel, note, velocity); }
    void editorNoteOff(int channel, int note) { remote.editorNoteOff(channel, note); }
    void getSoundingNotes(int channel, uint32_t (&words)[4]) const { remote.getSoundingNotes(channel, words); }

    // Directly mapped controllers. Audio thread.
    bool isControllerClaimed(int number) const { return remote.isControllerClaimed(number); }
    void handleControllerMessage(int number, int value) { remote.handleControllerMessage(number, value); }
    void applyCcToTarget(int target, int value) { remote.applyCcToTarget(target, value); }

    // The processor's children of a set. Message thread.
    // All of them as a set holds them, in its order: "GlobalState",
    // "MixerState", "CrashState", "KitUnity", "IgnorePc", "SfzState",
    // "SectionFx" and "StyleLevels".
    Corvi::SetChildren captureSetChildren() const;
    juce::ValueTree captureGlobalState() const { return setState.global.capture(); }
    void applyGlobalState(const juce::ValueTree& tree) { setState.global.apply(tree); }
    juce::ValueTree captureMixerState() const { return setState.mixer.capture(); }
    void applyMixerState(const juce::ValueTree& tree) { setState.mixer.apply(tree); }
    juce::ValueTree captureSectionFxState() const { return setState.sectionFx.capture(); }
    void applySectionFxState(const juce::ValueTree& tree) { setState.sectionFx.apply(tree); }
    juce::ValueTree captureSfzState() const { return setState.sfz.capture(); }
    void applySfzState(const juce::ValueTree& tree) { setState.sfz.apply(tree); }
    juce::ValueTree captureCrashState() const { return crash.toTree(Corvi::CrashSettings::kSetType); }
    void applyCrashState(const juce::ValueTree& tree) { crash.apply(tree, Corvi::CrashSettings::kSetType); }
    static float readCrashGainPct(const juce::ValueTree& tree, float current)
    {
        return Corvi::CrashSettings::readCrashGainPct(tree, current);
    }
    juce::ValueTree captureKitUnityState() const { return setState.kitUnity.capture(); }
    void applyKitUnityState(const juce::ValueTree& tree) { setState.kitUnity.apply(tree); }
    juce::ValueTree captureIgnorePcState() const { return setState.ignorePc.capture(); }
    void applyIgnorePcState(const juce::ValueTree& tree) { setState.ignorePc.apply(tree); }
    void restoreIgnorePcSlots() { setState.ignorePc.restoreSlots(); }
    static juce::Identifier ignPcId(const char* letter, int index) { return Corvi::ignPcId(letter, index); }
    void applyStyleLevelsState(const juce::ValueTree& tree) { setState.applyStyleLevels(tree); }
    // The set's rules for the main window's own bass-zone and bypass controls. Message thread.
    void setBassZoneSlot(int slot) { setState.global.setBassZoneSlot(slot); }
    void setBypassInstrumentChain(bool on) { setState.global.setBypassInstrumentChain(on); }

    // Instrument preset and kit services of the sound pages. Message thread.
    juce::Array<juce::File> allInstrumentPresetsFolders() const { return setState.presets.soloFolders(); }
    juce::Array<juce::File> allStyleInstrumentPresetsFolders() const { return setState.presets.styleFolders(); }
    juce::File getInstrumentPresetsFolder(int) const { return setState.presets.soloFolder(); }
    static juce::String drumFamilyName(int program) { return Corvi::drumFamilyName(program); }
    void rescanInstrumentPresets() { setState.presets.rescan(); }
    bool getPresetParamsForChannel(int channel, Corvi::SlotParams& out) const
    {
        return setState.presets.presetParamsFor(channel, out);
    }
    juce::String saveChannelAsDefault(int channel, const Corvi::SlotParams& params)
    {
        return setState.presets.saveAsDefault(channel, params);
    }
    void schedulePresetReload(int number, bool isDrum) { setState.presets.scheduleReload(number, isDrum); }
    bool setInstrumentBaseUnity(int channel, float db) { return setState.presets.setBaseUnity(channel, db); }
    float getInstrumentBaseUnity(int channel) const { return setState.presets.baseUnity(channel); }
    int resetAllSoloBaseUnity() { return setState.presets.resetAllSoloBaseUnity(); }
    juce::Array<Corvi::PresetServices::FullKitLabel> getFullKitList() const { return setState.presets.fullKitList(); }
    void clearAllSfz() { setState.presets.clearAllSfz(); }

    // Upward needs, installed by the plug-in entry: the editor, and the main
    // window that a restore builds hidden when no editor is open.
    std::function<juce::AudioProcessorEditor*(CorvinthalProcessor&)> editorFactory;
    std::function<std::unique_ptr<juce::Component>(CorvinthalProcessor&)> mainWindowFactory;

    // Installed by the main window: called with the instrument or kit number after
    // that preset was re-applied on every channel that plays it.
    std::function<void(int presetNumber, bool isDrum)> presetReappliedFn;

    Corvi::Finisher finisher;
    Corvi::SamplePlayerEngine engine;
    std::array<std::array<int32_t, kStyleSlots>, 2> ignorePcPrograms;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    Corvi::SharedDrumKits drumKits;
    juce::MidiKeyboardState keyboardState;
    Corvi::PstLibrary styleLibrary;
    juce::String currentStyleRef;
    Corvi::StyleSequencer sequencer;
    Corvi::StyleLoudness loudness;
    int32_t lastLoudnessSection = -1;                  // audio
    std::atomic<bool> loudnessSectionForgotten{false}; // a new style: the block forgets the section it saw
    Corvi::EngineBridge engineBridge{engine, finisher};
    Corvi::StylePlayer stylePlayer{engineBridge};
    Corvi::ChordZoneTracker chordTracker;
    // The loaded style: swapped whole; replaced styles stay until destruction so
    // the audio thread never reads a freed one.
    std::atomic<Corvi::StyleData*> currentStyle{nullptr};
    std::vector<std::unique_ptr<Corvi::StyleData>> retiredStyles;
    juce::Array<juce::File> styleFolders;
    juce::String currentStylePath;
    juce::String lastLoadedStyleRef;
    CorviFolderManager folderManager;
    VeskSongRecorder songRecorder;
    VeskSongRecorder::Setup loadedSongSetup;
    juce::File loadedSongFile; // the file loadSongFile last loaded
    VeskSongPlayer songPlayer;
    double songClockBeats = 0.0; // audio
    // Audio: the first sample of the span that plays, and the song clock there.
    int32_t spanStart = 0;
    double spanBeat = 0.0;
    bool bandFromSong = false; // audio: the band runs because a song started it
    // Audio: the block's song clock at its first sample and its beats per
    // sample, and the first sample from which the recorder marks the band
    // (-1 while it does not).
    double blockStartBeats = 0.0;
    double blockBeatsPerSample = 0.0;
    int32_t bandMarksFrom = -1;
    bool wasRunning = false;     // audio
    bool hostWasPlaying = false; // audio
    juce::String comments;
    int32_t autoCrashCounter = 0;                        // audio
    std::vector<Corvi::EmittedStyleEvent> emittedEvents; // audio
    juce::MidiBuffer blockMidi;                          // audio: the block's events, reserved in prepare

private:
    void installStyleHooks();
    Corvi::GlobalState::Styles styleOperations();
    void writeSoundLibraryReport(const juce::File& root);
    void selectFirstSoloInstrument();
    void putFreshSounds();
    double tempoForBlock(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);
    void followHost(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);
    // The events after the first alreadyRecorded ones.
    void recordBlock(const juce::MidiBuffer& midi, int alreadyRecorded, double beatsPerSample);
    void recordTaken(const Corvi::RemoteDispatcher::Command& command);
    void keepHeldControls(const juce::MidiBuffer& midi);
    void noteSongBand(int sample);
    void markSongTurns(int start);
    void placeSongBand();
    void followSongBand(bool wasRunning);
    void playSpans(int numSamples);
    Corvi::EventTiming timingOf(const juce::MidiMessageMetadata& meta) const;
    void routeEvent(const juce::MidiMessageMetadata& meta);
    void playStyle(int start, int numSamples);
    void stopGate();
    void crashGates();
    void loudnessGate();
    void measureLoudness(const juce::AudioBuffer<float>& buffer, int numSamples);

    Corvi::RemoteDispatcher remote{*this, engineBridge, sequencer, chordTracker, stylePlayer, currentStyle};
    Corvi::KeyboardRouter router{*this, chordTracker, stylePlayer, remote, engineBridge};
    Corvi::EventSpans spans{[this](const juce::MidiMessageMetadata& meta) { return timingOf(meta); }};
    Corvi::HostState hostState{*this, currentStyle, alive};
    Corvi::SetState setState{{*this, remote, engineBridge, engineBridge, engine, finisher, sequencer, stylePlayer,
                              ignorePcPrograms, comments, currentStylePath, folderManager, alive, presetReappliedFn,
                              styleOperations()}};
    double sampleRate = 0.0;

    // On the message thread, four times a second: frees what blocks have let
    // go of, then looks for changes that the host's next save would store, so
    // that the host hears of each once (its project is then modified). One
    // task, so that the two share a wake-up.
    static constexpr int kHousekeepingMs = 250;
    Corvi::PeriodicTask housekeeping{kHousekeepingMs, [this]
                                     {
                                         collectReleased();
                                         watchHostState();
                                     }};
    // Takes what the block callback recorded, whether a window is open or
    // not, so that the recorder's queue keeps room.
    static constexpr int kSongDrainMs = 50;
    Corvi::PeriodicTask songDrain{kSongDrainMs, [this] { songRecorder.serviceFifo(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CorvinthalProcessor)
};
