#include "core/CorvinthalProcessor.h"

#include "base/FileSave.h"
#include "base/MidiAppend.h"
#include "base/StyleLevels.h"
#include "base/VeskPaths.h"
#include "core/play/AudioThread.h"
#include "core/remote/RemoteMap.h"
#include "core/routing/NoteChoke.h"
#include "core/settings/CcMap.h"
#include "core/settings/MasterSettings.h"
#include "core/settings/SearchHistory.h"
#include "core/settings/StyleFavorites.h"
#include "engine/effects/DspMath.h"
#include "engine/macros/GlobalMacros.h"
#include "model/FreshSounds.h"
#include "style/StyleLoading.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kFallbackBpm = 120.0;
constexpr int kNoteClassCount = 12;
constexpr int kMaxKey = 127;
constexpr uint8_t kFirstStatusByte = 0x80;
constexpr uint8_t kSystemExclusive = 0xF0;
constexpr uint8_t kNoteOffStatus = 0x80;
constexpr uint8_t kStatusKindMask = 0xF0;
constexpr uint8_t kControllerStatus = 0xB0;
const char* const kSoundsFolder = "sounds_gm";
const char* const kDrumsFolder = "drums";
const char* const kStylesFolder = "styles";
const char* const kSoundReportName = "solvane_sound_library.txt";
constexpr int kMaxBendRange = 12;
constexpr float kSoloBaseUnityRangeDb = 24.0f;
constexpr int kMaxLoudnessSection = 31;
constexpr float kGainFloor = 0.000001f;
constexpr float kGainFloorDb = -100.0f;
constexpr int kFactoryKitMsb = 127;
constexpr std::array<int, 10> kFactoryKitPrograms{0, 1, 8, 16, 24, 25, 32, 40, 48, 56};
constexpr int kSfxKitMsb = 126;
constexpr int kSfxFallbackProgram = 36;
constexpr std::array<int, 12> kSfxFallbackFrom{35, 37, 38, 64, 65, 66, 67, 72, 73, 74, 75, 76};

template <size_t N>
bool isOneOf(int value, const std::array<int, N>& list)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

float gainDb(float gain)
{
    return std::max(20.0f * std::log10(std::max(gain, kGainFloor)), kGainFloorDb);
}

bool isUsableTempo(double bpm)
{
    return std::isfinite(bpm) && bpm > 0.0;
}
} // namespace

CorvinthalProcessor::CorvinthalProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    for (auto& slots : ignorePcPrograms)
        slots.fill(-1);
    engine.setDrumKitRegistry(&drumKits);
    installStyleHooks();
    chordTracker.onSyncStart = [this] { sequencer.start(); };
    chordTracker.onSyncStop = [this] { sequencer.stop(); };
    remote.onTaken = [this](const Corvi::RemoteDispatcher::Command& command) { recordTaken(command); };
    hostState.hiddenWindowFactory = [this]() -> std::unique_ptr<juce::Component>
    { return mainWindowFactory ? mainWindowFactory(*this) : nullptr; };
    hostState.captureOwnParts = [this] { return captureSetChildren(); };
    hostState.onChanged = [this] { updateHostDisplay(ChangeDetails().withNonParameterStateChanged(true)); };
    rescanFromFolderManager();
}

CorvinthalProcessor::~CorvinthalProcessor()
{
    hostState.shutDown();
    auto& master = Corvi::MasterSettings::get();
    if (master.dirty.exchange(false))
        master.save();
    delete currentStyle.exchange(nullptr);
}

bool CorvinthalProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.getChannelSet(false, 0);
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

void CorvinthalProcessor::prepareToPlay(double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    engine.prepareToPlay(newSampleRate, maximumBlockSize);
    sequencer.prepareToPlay(newSampleRate);
    loudness.prepare(newSampleRate);
    finisher.prepare(newSampleRate, maximumBlockSize);
    if (emittedEvents.capacity() < static_cast<size_t>(kEmittedReserve))
        emittedEvents.reserve(static_cast<size_t>(kEmittedReserve));
    blockMidi.ensureSize(kBlockMidiBytes);
    spans.prepare(kBlockMidiBytes);
}

void CorvinthalProcessor::releaseResources()
{
    loudness.commitPending();
    loudness.save();
    engine.releaseResources();
    sequencer.stop();
}

void CorvinthalProcessor::collectReleased()
{
    engine.collectReleased();
    drumKits.collect();
}

void CorvinthalProcessor::rescanFromFolderManager()
{
    Corvi::VeskPaths::rootRef() = folderManager.rootFolder;
    const juce::File root = folderManager.rootFolder;
    const juce::File sounds = root.getChildFile(kSoundsFolder);
    const juce::File drums = sounds.getChildFile(kDrumsFolder);
    drumKits.collect();
    drumKits.rescan(drums);
    engine.rescanFullKitMap(drums);

    engine.setSoundLibraryFolders(sounds);
    writeSoundLibraryReport(root);
    rescanInstrumentPresets();
    selectFirstSoloInstrument();

    styleFolders.clear();
    addStylesFolder(root.getChildFile(kStylesFolder));
    openStyleLibrary();

    reloadRootBackedSettings();
    // Until a window's first start takes them over, the slots' sounds are the
    // processor's, put after the settings as a window's start puts them.
    if (! uiInitialised)
        putFreshSounds();
}

// Called on the audio thread at a style's drum program changes.
void CorvinthalProcessor::installStyleHooks()
{
    stylePlayer.fullKitLoader = [this](int channel, int msb, int lsb, int program, bool force)
    {
        if (engine.getFullKitMap().resolve(msb, lsb, program) == nullptr)
            return false;
        if (msb == kFactoryKitMsb && lsb == 0 && isOneOf(program, kFactoryKitPrograms) && ! force)
            return false;
        return engine.loadFullKitOnChannel(channel, msb, lsb, program);
    };
    stylePlayer.kitNumberMap = [this](int msb, int lsb, int program)
    {
        if (msb != kSfxKitMsb || lsb != 0 || ! isOneOf(program, kSfxFallbackFrom))
            return -1;
        return engine.getFullKitMap().find(kSfxKitMsb, 0, kSfxFallbackProgram) != nullptr ? kSfxFallbackProgram : -1;
    };
}

void CorvinthalProcessor::writeSoundLibraryReport(const juce::File& root)
{
    const juce::String& report = engine.getLibraryReport();
    if (report.isEmpty() || ! root.isDirectory())
        return;
    const juce::String crlf = report.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n");
    Corvi::saveTextFile(root.getChildFile(kSoundReportName), crlf); // a report that cannot be written is let go
}

void CorvinthalProcessor::selectFirstSoloInstrument()
{
    const juce::Array<int> numbers = engine.getInstrumentFlags();
    if (numbers.isEmpty())
        return;
    const int first = engine.hasInstrumentFlag(0) ? 0 : numbers.getFirst();
    for (int ch = Corvi::SamplePlayerEngine::kFirstSoloChannel; ch < Corvi::SamplePlayerEngine::kNumChannels; ++ch)
        engine.selectChannelPreset(ch, first);
}

namespace
{
constexpr int kNoteRangeSpan = 11;
constexpr int kHighestRangeBottom = kMaxKey - kNoteRangeSpan;

// A style part's note range, widened to span at least eleven semitones.
void storeNoteRange(Corvi::StylePlayer& player, int part, const Corvi::SlotParams& p)
{
    const int lo = juce::jlimit(0, kMaxKey, p.noteRangeLo);
    const int hi = juce::jlimit(0, kMaxKey, p.noteRangeHi);
    const int m = std::min(lo, hi);
    int top = std::max(lo, hi);
    if (std::abs(hi - lo) < kNoteRangeSpan)
        top = m >= kHighestRangeBottom ? kMaxKey : m + kNoteRangeSpan;
    int bottom = m;
    if (top - m < kNoteRangeSpan)
        bottom = top <= kNoteRangeSpan ? 0 : top - kNoteRangeSpan;
    player.rangeLow[(size_t) part] = bottom;
    player.rangeHigh[(size_t) part] = top;
    player.rangeOn[(size_t) part] = p.noteRangeOn;
}

int slotChannel(int slot, bool solo)
{
    return solo ? Corvi::SamplePlayerEngine::kFirstSoloChannel + slot : slot;
}
} // namespace

// The record's OCT goes to the channel; the octaves of the instrument it
// plays are the channel's own (Channel::voiceOctaves).
void CorvinthalProcessor::putSlotParams(int slot, bool solo, const Corvi::SlotParams& params)
{
    if (slot < 0 || slot >= Corvi::fresh::kSlots)
        return;
    // The octaves of the instrument a channel plays are the channel's own
    // (Channel::voiceOctaves), and so is the macro family's wah and phaser.
    // Every switch and family edit of the macro mode commits all slots, so the
    // engine takes the families with each record.
    const auto& macros = Corvi::GlobalMacros::get();
    engine.takeMacroFamilies(macros.engaged.load(), macros.families);
    auto& channel = engine.channels[(size_t) slotChannel(slot, solo)];
    channel.applyParams(Corvi::slotParamsToChannelParams(params));
    channel.live.setNormalisedCorners(params.filterHpNorm, params.filterLpNorm);
    if (! solo)
        storeNoteRange(stylePlayer, slot, params);
}

// What a window's first start puts in force on a fresh instance: every slot
// committed with its fresh record, in the SOUNDS page's order, then the
// HARMONY slot's instrument, with that instrument's preset when it has one.
void CorvinthalProcessor::putFreshSounds()
{
    const auto put = [this](int slot, bool solo, const Corvi::SlotParams& record)
    {
        const int channel = slotChannel(slot, solo);
        const bool kit = ! solo && Corvi::fresh::isDrumStyleSlot(slot);
        if (! kit)
            engine.setChannelSweetener(channel, record.sweetener);
        putSlotParams(slot, solo, record);
        if (kit)
            engine.channels[(size_t) channel].applyDrumKitFx(record.drumKit.fx);
        const float base = solo || kit ? getInstrumentBaseUnity(channel) : record.baseUnityDb;
        engine.setPresetGain(channel, record.gainPercent, base);
    };
    for (int i = 0; i < Corvi::fresh::kSlots; ++i)
    {
        put(i, true, Corvi::fresh::slotParams(true, i));
        put(i, false, Corvi::fresh::slotParams(false, i));
    }
    const int harmony = slotChannel(Corvi::fresh::kHarmonySlot, true);
    engine.selectChannelPreset(harmony, Corvi::fresh::kHarmonyProgram);
    Corvi::SlotParams record = Corvi::fresh::slotParams(true, Corvi::fresh::kHarmonySlot);
    getPresetParamsForChannel(harmony, record);
    put(Corvi::fresh::kHarmonySlot, true, record);
}

void CorvinthalProcessor::addStylesFolder(const juce::File& folder)
{
    if (folder.isDirectory() && ! styleFolders.contains(folder))
        styleFolders.add(folder);
}

bool CorvinthalProcessor::loadStyleByRef(const juce::String& ref, juce::String& error)
{
    Corvi::StyleLoadResult result;
    if (! Corvi::readStyleByRef(styleLibrary, ref, result, error))
        return false;
    adoptFreshStyle(std::move(result.style), result.file);
    currentStylePath = currentStyleRef = result.currentRef;
    lastLoadedStyleRef = result.lastLoadedRef;
    return true;
}

bool CorvinthalProcessor::loadStyle(const juce::File& file, juce::String& error)
{
    Corvi::StyleLoadResult result;
    if (! Corvi::readStyleFile(file, result, error))
        return false;
    adoptFreshStyle(std::move(result.style), result.file);
    currentStylePath = currentStyleRef = result.currentRef;
    lastLoadedStyleRef = result.lastLoadedRef;
    return true;
}

void CorvinthalProcessor::adoptFreshStyle(std::unique_ptr<Corvi::StyleData> style, const juce::File& file)
{
    if (style == nullptr)
        return;
    Corvi::StyleData* fresh = style.release();
    if (Corvi::StyleData* old = currentStyle.exchange(fresh))
        retiredStyles.emplace_back(old);
    sequencer.setStyle(fresh);
    stylePlayer.reloadBalanceFile();
    stylePlayer.applyVoiceSetup(*fresh);
    chordTracker.resetForNewStyle();
    styleBpm = Corvi::styleTempoOf(*fresh);
    manualBPM = Corvi::manualTempoFor(styleBpm.load(), userBpmDelta.load());
    if (file.existsAsFile())
        loudness.setStyle(file);
    loudnessSectionForgotten = true;
    engine.styleLevelFactor = 1.0f;
}

void CorvinthalProcessor::openStyleLibrary()
{
    const juce::File root = folderManager.rootFolder;
    if (root.isDirectory())
    {
        styleLibrary.openRootFolder(root);
        return;
    }
    juce::StringArray rejected; // no root: an empty library and no report
    styleLibrary.openFolder(root.getChildFile(kStylesFolder), rejected);
}

void CorvinthalProcessor::pushSoloRigSettings()
{
    const auto& master = Corvi::MasterSettings::get();
    setSoloBendRange(master.pitchBendRange.load());
    setSoloLowVelocity(master.lowVelBoost.load());
    const float unityDb = std::clamp(master.soloBaseUnityDb.load(), -kSoloBaseUnityRangeDb, kSoloBaseUnityRangeDb);
    engine.soloBaseUnityGain = Corvi::baseUnityFactor(unityDb);
}

void CorvinthalProcessor::reloadRootBackedSettings()
{
    auto& master = Corvi::MasterSettings::get();
    master.load();
    loadControllerMap();

    chordTracker.oneFinger = ! master.fingeredChord.load();
    chordTracker.splitPoint = std::clamp(master.splitPoint.load(), 0, kMaxKey);
    tempoSynced = master.tempoSynced.load();

    pushSoloRigSettings();

    Corvi::GlobalMacros::get().loadZestor();

    Corvi::StyleFavorites::get().load();
    Corvi::SearchHistory::get().load();
    loadCrashSettings();
}

void CorvinthalProcessor::loadControllerMap()
{
    auto& controllers = Corvi::CcMap::get();
    controllers.load();
    for (size_t k = 0; k < ccNumbers.size(); ++k)
        ccNumbers[k] = Corvi::CcMap::sanitize(controllers.numbers[k].load());
}

void CorvinthalProcessor::setSoloBendRange(int semitones)
{
    const float bend = static_cast<float>(std::clamp(semitones, 1, kMaxBendRange));
    for (int ch = Corvi::SamplePlayerEngine::kFirstSoloChannel; ch < Corvi::SamplePlayerEngine::kNumChannels; ++ch)
        engine.channels[static_cast<size_t>(ch)].bendRange = bend;
}

void CorvinthalProcessor::setSoloLowVelocity(int amount)
{
    const int limited = std::clamp(amount, 0, Corvi::MasterSettings::kMaxLowVelBoost);
    const float bias = static_cast<float>(limited) / static_cast<float>(Corvi::MasterSettings::kMaxLowVelBoost);
    for (int ch = Corvi::SamplePlayerEngine::kFirstSoloChannel; ch < Corvi::SamplePlayerEngine::kNumChannels; ++ch)
        engine.channels[static_cast<size_t>(ch)].velocityBias = bias;
}

bool CorvinthalProcessor::loadCrashSettings()
{
    return crash.loadFile();
}

void CorvinthalProcessor::tapTempo()
{
    remote.tapTempo(juce::Time::getMillisecondCounterHiRes());
}

juce::AudioProcessorEditor* CorvinthalProcessor::createEditor()
{
    if (editorFactory)
        return editorFactory(*this);
    return new juce::GenericAudioProcessorEditor(*this);
}

Corvi::SetChildren CorvinthalProcessor::captureSetChildren() const
{
    return {captureGlobalState(),   captureMixerState(), captureCrashState(),     captureKitUnityState(),
            captureIgnorePcState(), captureSfzState(),   captureSectionFxState(), Corvi::StyleLevels::get().toTree()};
}

void CorvinthalProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    hostState.save(destData);
}

// The framework's wrapper has no way to pass a refusal on; refused bytes change nothing.
void CorvinthalProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    restoreHostState(data, sizeInBytes);
}

// The block, in order: the on-screen keyboard, the tempo and host follow, the
// recorder and the song player; then the band a song sets up, and the block in
// spans that end where an event takes effect (the host's, the song's and its
// commands, the take's first event), each taking there the commands given
// since and routing its events before the style plays the next span, the band
// marked for a take around them; then the loudness measurement and the
// finisher. An empty block routes its events and renders nothing.
void CorvinthalProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const Corvi::AudioThread::BlockScope inBlock;
    engine.beginBlock();
    const int n = buffer.getNumSamples();
    const bool takeArmed = songRecorder.state.load() == VeskSongRecorder::armed;

    const juce::ScopedNoDenormals noDenormals;
    // The events are merged in a buffer of the processor's own, so that adding
    // to them does not grow the host's; controller values that the last block
    // left for this one come first, and were recorded with it.
    blockMidi.clear();
    const int carried = spans.takeCarried(blockMidi);
    Corvi::appendEvents(blockMidi, midi);
    midi.clear();
    // An empty block's keyboard notes take effect before the next block.
    keyboardState.processNextMidiBuffer(blockMidi, 0, std::max(n, 1), true);
    chordTracker.beginBlock();

    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* head = getPlayHead())
        position = head->getPosition();
    const double bpm = tempoForBlock(position);
    followHost(position);
    const double beatsPerSample = bpm / 60.0 / std::max(sampleRate, 1.0);

    recordBlock(blockMidi, carried, beatsPerSample);
    blockStartBeats = songClockBeats;
    blockBeatsPerSample = beatsPerSample;
    bandMarksFrom = -1;
    if (songRecorder.state.load() == VeskSongRecorder::recording)
        bandMarksFrom = takeArmed && beatsPerSample > 0.0
                            ? static_cast<int32_t>(std::clamp<int64_t>(
                                  std::llround((songRecorder.startBeat - songClockBeats) / beatsPerSample), 0, n))
                            : 0;
    songPlayer.renderBlock(blockMidi, n, std::max(sampleRate, 1.0), bpm);
    keepHeldControls(blockMidi);
    songClockBeats += n * beatsPerSample;

    router.beginBlock();
    stylePlayer.beginBlock();
    engine.styleLevelFactor = 1.0f;
    if (! buffer.hasBeenCleared())
        buffer.clear();
    engine.beginRender(buffer, n, bpm);
    const bool bandWasRunning = sequencer.isPlaying();
    placeSongBand();
    playSpans(n);
    followSongBand(bandWasRunning);
    engine.endRender();
    measureLoudness(buffer, n);
    finisher.process(buffer);
    blockMidi.clear();
}

void CorvinthalProcessor::playSpans(int numSamples)
{
    const auto commands = songPlayer.blockCommands();
    size_t nextCommand = 0;
    spans.begin(blockMidi, numSamples);
    for (int start = 0;;)
    {
        engine.renderUntil(start);
        spanStart = start;
        spanBeat = blockStartBeats + start * blockBeatsPerSample;
        // A take marks the band before its first events and after each
        // sample's events; a command that begins the song marks it too.
        if (bandMarksFrom >= 0 && start >= bandMarksFrom)
            noteSongBand(start);
        // A played-back song performs its recorded commands, once each; they
        // are not recorded again. Then the window's presses, and the events
        // with the learned presses among them, each recorded here.
        for (; nextCommand < commands.size() && commands[nextCommand].offset <= start; ++nextCommand)
            remote.performRecorded(commands[nextCommand].command, commands[nextCommand].value);
        remote.takeWaitingCommands();
        spans.routeAt(start, [this](const juce::MidiMessageMetadata& meta) { routeEvent(meta); });
        if (bandMarksFrom >= 0 && start >= bandMarksFrom)
            noteSongBand(start);
        int end = spans.spanEnd(start);
        if (nextCommand < commands.size())
            end = std::min(end, commands[nextCommand].offset);
        if (bandMarksFrom > start)
            end = std::min(end, static_cast<int>(bandMarksFrom));
        if (end <= start)
            break;
        playStyle(start, end - start);
        start = end;
    }
    spans.end();
}

double CorvinthalProcessor::tempoForBlock(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position)
{
    double tempo = manualBPM.load();
    std::optional<double> hostTempo;
    if (position)
        if (const auto b = position->getBpm(); b && isUsableTempo(*b))
            hostTempo = *b;
    if (hostTempo)
    {
        if (tempoSynced.load())
            tempo = *hostTempo;
    }
    else if (tempoSynced.load())
    {
        const Corvi::StyleData* style = currentStyle.load();
        tempo = style != nullptr && style->bpm > 0.0f ? static_cast<double>(style->bpm) : kFallbackBpm;
    }
    currentBpm = static_cast<float>(tempo);
    const double effective = static_cast<double>(tempoSpeedMult.load()) * tempo;
    sequencer.blockBpm = effective;
    return effective;
}

void CorvinthalProcessor::followHost(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position)
{
    if (! dawStartFollow.load())
    {
        hostWasPlaying = false;
        return;
    }
    if (position && position->getIsPlaying())
    {
        if (! hostWasPlaying && currentStyle.load() != nullptr && ! sequencer.isPlaying())
            sequencer.start();
        hostWasPlaying = true;
        return;
    }
    if (hostWasPlaying && sequencer.isPlaying())
        sequencer.stop();
    hostWasPlaying = false;
}

// A command the band takes goes into a recording on the sample of the span
// that takes it. A take that begins with it, or whose first event comes later
// in the block, begins with the band as it stood before it: what was taken
// while armed is in that band, and the command itself is in the song.
void CorvinthalProcessor::recordTaken(const Corvi::RemoteDispatcher::Command& command)
{
    if (command.command < VeskSongRecorder::kSectionCommands || command.command == VeskSongRecorder::kRestartCommand)
        songRecorder.pushCommand(spanBeat, command.command);
    else
        songRecorder.pushBandCommand(spanBeat, static_cast<uint8_t>(command.command),
                                     command.value >= Corvi::RemoteDispatcher::kPressValue);
    if (songRecorder.state.load() != VeskSongRecorder::recording || songRecorder.bandNoted())
        return;
    songRecorder.noteBand(spanBeat, remote.bandMark(sequencer.standing()));
    if (bandMarksFrom < 0 || bandMarksFrom > spanStart)
        bandMarksFrom = spanStart;
}

// What is in force on every channel, for a take begun later; controllers
// that perform an action or a setting are left to what they did.
void CorvinthalProcessor::keepHeldControls(const juce::MidiBuffer& midi)
{
    for (const auto meta : midi)
    {
        if (meta.numBytes < 2)
            continue;
        const int number = meta.data[1];
        const bool controller = (meta.data[0] & kStatusKindMask) == kControllerStatus;
        if (controller && (remote.isControllerClaimed(number) ||
                           Corvi::RemoteMap::get().findAction(Corvi::RemoteMap::controller, number) >= 0))
            continue;
        songRecorder.noteHeld(meta.data, meta.numBytes);
    }
}

void CorvinthalProcessor::noteSongBand(int sample)
{
    songRecorder.noteBand(blockStartBeats + sample * blockBeatsPerSample, remote.bandMark(sequencer.standing()));
}

// The turns of the span that the sequencer just played.
void CorvinthalProcessor::markSongTurns(int start)
{
    if (bandMarksFrom < 0)
        return;
    for (const auto& turn : sequencer.turns())
        songRecorder.markBand(blockStartBeats + (start + turn.offset) * blockBeatsPerSample,
                              remote.bandMark(turn.standing));
}

// Before the block's first event: a stopped song ends the band that it
// started, a paused one holds it, and where playback starts the band goes
// where the song had it.
void CorvinthalProcessor::placeSongBand()
{
    if ((songPlayer.blockEnded() || songPlayer.blockHalted()) && bandFromSong)
        remote.performRecorded(VeskSongRecorder::kBandRunCommand, 0);
    if (songPlayer.blockEnded())
        bandFromSong = false;
    if (const auto* mark = songPlayer.blockMark())
    {
        remote.placeBand(*mark, songPlayer.blockMarkBeatsLater());
        bandFromSong = mark->band.running;
    }
    else if (const auto* band = songPlayer.blockBand())
    {
        remote.putBand(*band);
        bandFromSong = band->running;
    }
}

// A band that starts while a song plays is the song's to stop.
void CorvinthalProcessor::followSongBand(bool wasRunning)
{
    if (! sequencer.isPlaying())
        bandFromSong = false;
    else if (! wasRunning && songPlayer.blockPlayed())
        bandFromSong = true;
}

void CorvinthalProcessor::recordBlock(const juce::MidiBuffer& midi, int alreadyRecorded, double beatsPerSample)
{
    if (songRecorder.state.load() == VeskSongRecorder::idle)
        return;
    for (const auto meta : midi)
    {
        if (alreadyRecorded > 0)
        {
            --alreadyRecorded;
            continue;
        }
        if (meta.numBytes < 1)
            continue;
        const double beat = meta.samplePosition * beatsPerSample + songClockBeats;
        // A song keeps a host's choke as the end of its note.
        if (const int choked = Corvi::chokedKey(meta.data, meta.numBytes); choked >= 0)
        {
            songRecorder.push(beat, kNoteOffStatus, static_cast<uint8_t>(choked), 0);
            continue;
        }
        songRecorder.push(beat, meta.data[0], meta.numBytes > 1 ? meta.data[1] : 0,
                          meta.numBytes > 2 ? meta.data[2] : 0);
    }
}

Corvi::EventTiming CorvinthalProcessor::timingOf(const juce::MidiMessageMetadata& meta) const
{
    if (meta.numBytes <= 0 || meta.data[0] < kFirstStatusByte)
        return Corvi::EventTiming::inert;
    if (meta.data[0] != kSystemExclusive)
        return router.timingOf(meta.getMessage());
    return Corvi::chokedKey(meta.data, meta.numBytes) >= 0 ? Corvi::EventTiming::exact : Corvi::EventTiming::inert;
}

void CorvinthalProcessor::routeEvent(const juce::MidiMessageMetadata& meta)
{
    if (meta.numBytes <= 0 || meta.data[0] < kFirstStatusByte)
        return;
    if (meta.data[0] != kSystemExclusive)
        router.route(meta.getMessage());
    else if (const int choked = Corvi::chokedKey(meta.data, meta.numBytes); choked >= 0)
        router.choke(choked);
}

// The style over one span: each style event plays at its own sample, the
// crash of a new section at the section's first sample and the band's stop
// at the sample where it stopped.
void CorvinthalProcessor::playStyle(int start, int numSamples)
{
    emittedEvents.clear();
    sequencer.renderBlock(numSamples, emittedEvents);
    markSongTurns(start);
    for (auto& e : emittedEvents)
        e.sampleOffset += start;

    const int lowest = chordTracker.lowestHeld;
    const Corvi::Chord chord = chordTracker.currentChord();
    const bool lowestIsRoot = lowest >= 0 && lowest % kNoteClassCount == chord.root;
    stylePlayer.inversionKey =
        bassInversionOn.load() && lowest >= 0 && ! (bassInversionMode.load() == 1 && lowestIsRoot) ? lowest : -1;
    stylePlayer.manualBassKey = manualBassOn.load() && lowest >= 0 && ! lowestIsRoot ? lowest : -1;

    const auto dispatch = [&](std::span<const Corvi::EmittedStyleEvent> events)
    { stylePlayer.dispatchSpan(events, chord, ! chordTracker.oneFinger.load()); };
    const std::span<const Corvi::EmittedStyleEvent> all{emittedEvents};
    const auto marker = std::find_if(all.begin(), all.end(), [](const auto& e) { return e.marker != 0; });
    const auto split = static_cast<size_t>(marker - all.begin());
    dispatch(all.first(split));
    if (marker != all.end())
    {
        engine.renderUntil(marker->sampleOffset);
        crashGates();
    }
    dispatch(all.subspan(split));
    if (sequencer.stoppedAt >= 0)
        engine.renderUntil(start + sequencer.stoppedAt);
    stopGate();
    if (marker == all.end())
        crashGates();
    loudnessGate();
}

void CorvinthalProcessor::stopGate()
{
    const bool running = sequencer.isPlaying();
    if (wasRunning && ! running)
    {
        stylePlayer.allNotesOff();
        autoCrashCounter = 0;
    }
    wasRunning = running;
}

void CorvinthalProcessor::loudnessGate()
{
    if (loudnessSectionForgotten.exchange(false))
        lastLoudnessSection = -1;
    const int section = sequencer.getCurrentSection();
    if (section == lastLoudnessSection)
        return;
    const int measured = section < 0 ? -1 : std::min(section, kMaxLoudnessSection);
    if (loudness.currentSection() != measured)
    {
        loudness.commitPending();
        loudness.beginSection(measured);
    }
    lastLoudnessSection = section;
}

// The style is measured only while it plays alone.
void CorvinthalProcessor::measureLoudness(const juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (buffer.getNumChannels() < 1)
        return;
    int soloVoices = 0;
    for (int ch = Corvi::SamplePlayerEngine::kFirstSoloChannel; ch < Corvi::SamplePlayerEngine::kNumChannels; ++ch)
        soloVoices += engine.channels[static_cast<size_t>(ch)].activeVoiceCount();
    const bool styleAlone = sequencer.isPlaying() && soloVoices == 0;
    const float compensation =
        gainDb(engine.masterGain.load()) + gainDb(engine.styleBusGain.load()) + gainDb(engine.styleLevelFactor.load());
    loudness.process(buffer.getReadPointer(0), buffer.getNumChannels() > 1 ? buffer.getReadPointer(1) : nullptr,
                     numSamples, styleAlone, compensation);
}

bool CorvinthalProcessor::loadSongFile(const juce::File& file)
{
    VeskSongRecorder::Setup setup;
    std::vector<VeskSongRecorder::Event> events;
    if (! VeskSongRecorder::loadFromFile(file, setup, events))
        return false;
    songPlayer.load(setup, std::move(events));
    loadedSongSetup = setup;
    loadedSongFile = file;
    if (setup.setTree.isValid() && applySetFn)
        applySetFn(setup.setTree);
    if (setup.splitPoint > 0)
        chordTracker.splitPoint = std::min(setup.splitPoint, kMaxKey);
    return true;
}

void CorvinthalProcessor::crashGates()
{
    sequencer.transitionCount.exchange(0);
    const int endings = sequencer.landingCount.exchange(0);
    const int entered = sequencer.mainEntryCount.exchange(0);
    const int loops = sequencer.mainLoopCount.exchange(0);

    if (crash.crashOnTransition.load() && endings > 0 &&
        ! Corvi::StyleSequencer::isEnding(sequencer.getCurrentSection()))
        remote.triggerCrash();

    if (! crash.autoCrashEnabled.load())
    {
        autoCrashCounter = 0;
        return;
    }
    if (entered > 0)
    {
        autoCrashCounter = 0;
        return;
    }
    autoCrashCounter += loops;
    if (autoCrashCounter >= std::max(crash.autoCrashEveryN.load(), 1))
    {
        remote.triggerCrash();
        autoCrashCounter = 0;
    }
}

// What a set's style path is resolved with.
Corvi::GlobalState::Styles CorvinthalProcessor::styleOperations()
{
    Corvi::GlobalState::Styles styles;
    styles.loaded = [this] { return currentStyle.load() != nullptr; };
    styles.libraryHas = [this](const juce::String& key) { return styleLibrary.find(key) != nullptr; };
    styles.loadFile = [this](const juce::File& file, juce::String& error) { return loadStyle(file, error); };
    styles.loadByRef = [this](const juce::String& key, juce::String& error) { return loadStyleByRef(key, error); };
    return styles;
}
