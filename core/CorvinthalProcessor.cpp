#include "core/CorvinthalProcessor.h"

#include "base/VeskPaths.h"
#include "core/settings/CcMap.h"
#include "core/settings/MasterSettings.h"
#include "core/settings/SearchHistory.h"
#include "core/settings/StyleFavorites.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kFallbackBpm = 120.0;
constexpr int kNoStyleTicksPerQuarter = 1920;
constexpr int kNoteClassCount = 12;
constexpr int kMaxKey = 127;
constexpr uint8_t kFirstStatusByte = 0x80;
constexpr uint8_t kSystemExclusive = 0xF0;
const char* const kSoundsFolder = "sounds_gm";
const char* const kDrumsFolder = "drums";
const char* const kStylesFolder = "styles";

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
    chordTracker.onSyncStart = [this] { sequencer.start(); };
    chordTracker.onSyncStop = [this] { sequencer.stop(); };
    hostState.hiddenWindowFactory = [this]() -> std::unique_ptr<juce::Component>
    { return mainWindowFactory ? mainWindowFactory(*this) : nullptr; };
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

void CorvinthalProcessor::prepareToPlay(double newSampleRate, int)
{
    sampleRate = newSampleRate;
    sequencer.prepareToPlay(newSampleRate);
    if (emittedEvents.capacity() < static_cast<size_t>(kEmittedReserve))
        emittedEvents.reserve(static_cast<size_t>(kEmittedReserve));
    deferredNotes.discard();
}

void CorvinthalProcessor::releaseResources()
{
    sequencer.stop();
}

void CorvinthalProcessor::rescanFromFolderManager()
{
    Corvi::VeskPaths::rootRef() = folderManager.rootFolder;
    const juce::File root = folderManager.rootFolder;
    drumKits.rescan(root.getChildFile(kSoundsFolder).getChildFile(kDrumsFolder));

    styleFolders.clear();
    const juce::File styles = root.getChildFile(kStylesFolder);
    if (styles.isDirectory())
        styleFolders.add(styles);

    reloadRootBackedSettings();
}

void CorvinthalProcessor::reloadRootBackedSettings()
{
    auto& master = Corvi::MasterSettings::get();
    master.load();
    auto& controllers = Corvi::CcMap::get();
    controllers.load();
    for (size_t k = 0; k < ccNumbers.size(); ++k)
        ccNumbers[k] = Corvi::CcMap::sanitize(controllers.numbers[k].load());

    chordTracker.oneFinger = ! master.fingeredChord.load();
    chordTracker.splitPoint = std::clamp(master.splitPoint.load(), 0, kMaxKey);
    tempoSynced = master.tempoSynced.load();

    Corvi::StyleFavorites::get().load();
    Corvi::SearchHistory::get().load();
    loadCrashSettings();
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

void CorvinthalProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    hostState.save(destData);
}

void CorvinthalProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    hostState.restore(data, sizeInBytes);
}

// The block, in order: the queued message-thread notes, the on-screen keyboard,
// the tempo and host follow, the routing of every event, the style, the crash
// gates and the render.
void CorvinthalProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const Corvi::DeferredNotes::BlockScope inBlock;
    deferredNotes.drain();
    const int n = buffer.getNumSamples();
    pendingPerformCode.exchange(-1);

    const juce::ScopedNoDenormals noDenormals;
    keyboardState.processNextMidiBuffer(midi, 0, n, true);
    chordTracker.beginBlock();

    const double bpm = tempoForBlock();
    followHost();
    const double beatsPerSample = bpm / 60.0 / std::max(sampleRate, 1.0);
    songClockBeats += n * beatsPerSample;

    router.beginBlock();
    takeRestart();
    routeEvents(midi);
    playStyle(n);
    stopGate();
    crashGates();

    if (! buffer.hasBeenCleared())
        buffer.clear();
    midi.clear();
}

double CorvinthalProcessor::tempoForBlock()
{
    double tempo = manualBPM.load();
    std::optional<double> hostTempo;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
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

void CorvinthalProcessor::followHost()
{
    if (! dawStartFollow.load())
    {
        hostWasPlaying = false;
        return;
    }
    bool playing = false;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            playing = position->getIsPlaying();
    if (playing)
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

void CorvinthalProcessor::takeRestart()
{
    if (! restartRequested.exchange(false))
        return;
    sequencer.restartRequested = true;
    stylePlayer.allNotesOff();
}

void CorvinthalProcessor::routeEvents(const juce::MidiBuffer& midi)
{
    for (const auto meta : midi)
    {
        if (meta.numBytes <= 0 || meta.data[0] < kFirstStatusByte || meta.data[0] == kSystemExclusive)
            continue;
        router.route(meta.getMessage());
    }
}

void CorvinthalProcessor::playStyle(int numSamples)
{
    emittedEvents.clear();
    sequencer.renderBlock(numSamples, emittedEvents);

    const int lowest = chordTracker.lowestHeld;
    const Corvi::Chord chord = chordTracker.currentChord();
    const bool lowestIsRoot = lowest >= 0 && lowest % kNoteClassCount == chord.root;
    stylePlayer.inversionKey =
        bassInversionOn.load() && lowest >= 0 && ! (bassInversionMode.load() == 1 && lowestIsRoot) ? lowest : -1;
    stylePlayer.manualBassKey = manualBassOn.load() && lowest >= 0 && ! lowestIsRoot ? lowest : -1;

    const Corvi::StyleData* playing = sequencer.playingStyle();
    const int halfBeat = std::max((playing != nullptr ? playing->ppqn : kNoStyleTicksPerQuarter) / 2, 1);
    stylePlayer.dispatchBlock(emittedEvents, chord, static_cast<int>(sequencer.positionTicks.load()), halfBeat,
                              ! chordTracker.oneFinger.load());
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
