/*
 * Builds a small sound library in a temporary folder, saves a locator that names it, then drives
 * whole processors from several threads and judges the audio they render. The random test shares
 * one processor and an atomic stop flag between its threads; the audio side keeps its results in
 * plain fields, so they are read only after the threads are joined. Silence is then measured on
 * the test's own thread. The tuning test gives each thread its own processor and its own output
 * vector, and compares the pitch after the attack.
 */
#include "core/CorvinthalProcessor.h"
#include "tests/support/Measure.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"
#include "ui/main/CorvinthalEditor.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

// Three threads at once, as a host uses the plug-in at its worst: one renders
// blocks of random length with random MIDI, the message thread loads styles,
// sets, kits, SFZ files and songs, rescans and opens and closes the window,
// and a third saves and restores the host state. Run under ThreadSanitizer
// by `make sanitize`; here it checks that the output stays finite and falls
// silent after all notes are off.
namespace
{
using namespace std::chrono_literals;
using Corvi::test::PrbBuilder;

constexpr double kRate = 48000.0;
constexpr int kMaxBlock = 8192;
constexpr auto kStressTime = 3s;
constexpr int kPpqn = 1920;
// One bar of four beats is 7680 ticks; the style's sections are placed on multiples of it.
constexpr uint32_t kBar = 4 * kPpqn;
constexpr float kSilence = 1.0e-4f; // -80 dB
// Twelve keys above the root key 57, so the 220 Hz pack sounds one octave higher, at 440 Hz.
constexpr int kToneKey = 69;
constexpr double kToneHz = 440.0; // pack 0 sounds 220 Hz at its root, key 57

// A failed ASSERT leaves only this helper, not its caller; the remaining files are still written
// and the test still counts as failed.
void writePack(const juce::File& file, const PrbBuilder& builder)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(builder.writeTo(file));
}

// Bar 0 holds the tempo and the format marker. Main A starts at tick 7680, the fill at 15360 and
// the ending at 23040. The two styles differ in tempo and bass note, so that switching between
// them changes what is played.
void writeStyle(const juce::File& file, double bpm, int bassNote)
{
    Corvi::test::RawStyleBuilder raw(kPpqn);
    raw.tempo(0, bpm).marker(0, "SFF2").marker(kBar, "Main A");
    for (uint32_t beat = 0; beat < 4; ++beat)
    {
        raw.note(kBar + beat * kPpqn, 9, 36, 100, kPpqn / 2);
        raw.note(kBar + beat * kPpqn, 10, bassNote, 90, kPpqn / 2);
    }
    raw.marker(2 * kBar, "Fill In AA").note(2 * kBar, 9, 38, 110, kPpqn).marker(3 * kBar, "Ending A");
    // The note-off belongs to no note written here. It puts an event at tick 30719, the last of
    // the ending's bar, long after the bass note that starts that bar.
    raw.note(3 * kBar, 10, bassNote, 80, kPpqn).noteOff(4 * kBar - 1, 15, 0);
    Corvi::test::CasmBuilder casm;
    casm.segment("Main A");
    const auto bytes = raw.casm(casm).build();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
}

// Writes a tenth of a second of sine and a one-region SFZ that names it by a relative path, so
// both files must stay in the same folder.
void writeSfz(const juce::File& folder)
{
    ASSERT_TRUE(folder.createDirectory());
    juce::WavAudioFormat wav;
    // The writer takes over the stream once it is created. Its destructor completes the WAV file,
    // so the file is ready to load only after this function returns.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(folder.getChildFile("tone.wav")), 44100.0, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    juce::AudioBuffer<float> tone(1, 4410);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.5f * std::sin(static_cast<float>(i) * 0.0627f));
    writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    ASSERT_TRUE(folder.getChildFile("tone.sfz").replaceWithText("<region> sample=tone.wav\n"));
}

// Records 32 notes without any audio: key 60 + beat % 12 climbs from 60 to 71 and starts again, so
// beat 31 plays key 67. Each note starts 0.5 after the one before and lasts 0.4, which leaves a
// gap before the next.
void writeSong(const juce::File& file)
{
    VeskSongRecorder recorder;
    recorder.arm({});
    for (int beat = 0; beat < 32; ++beat)
    {
        recorder.push(beat * 0.5, 0x90, static_cast<uint8_t>(60 + beat % 12), 100);
        recorder.push(beat * 0.5 + 0.4, 0x80, static_cast<uint8_t>(60 + beat % 12), 0);
    }
    recorder.stop();
    ASSERT_TRUE(recorder.saveToFile(file));
}

// The folder all processors here read from. Declare it before any processor, so that the files
// exist before the first rescan and the object outlives the processors using them.
struct StressRoot
{
    StressRoot()
    {
        const auto sounds = root.file("sounds_gm");
        for (int number : {0, 32, 33})
        {
            // The number is padded to four digits, as in 0032-Tone.prb. Each pack has its own
            // pitch at key 57: 220, 252 and 253 Hz, so only pack 0 gives the 440 Hz that the
            // tuning test expects.
            writePack(sounds.getChildFile(juce::String(number).paddedLeft('0', 4) + "-Tone.prb"),
                      Corvi::test::loopedSinePack("Tone", 220.0 + number, 44100.0, 44100, 57));
        }
        const auto drums = sounds.getChildFile("drums");
        writePack(drums.getChildFile("kick/000_Standard.prb"), Corvi::test::drumKitPack({{36, 2}, {38, 4}}));
        writePack(drums.getChildFile("snare/008_Room.prb"), Corvi::test::drumKitPack({{38, 6}, {42, 8}}));
        writePack(drums.getChildFile("126-0-1_Full.prb"), Corvi::test::drumKitPack({{60, 0}}));
        writeStyle(root.file("styles/Pop/A.sty"), 120.0, 40);
        writeStyle(root.file("styles/Pop/B.sty"), 96.0, 45);
        writeSfz(root.file("sfz"));
        writeSong(root.file("songs/take.vsksong"));
        // Saving the locator is what leads rescanFromFolderManager to this folder, so it comes
        // after the files are written. The check is an EXPECT because a constructor cannot use
        // gtest's ASSERT macros, which return from the function.
        CorviFolderManager locator;
        locator.rootFolder = root.folder();
        EXPECT_TRUE(locator.saveLocator());
    }
    Corvi::test::TempRoot root;
};

// The audio side: blocks of 1 to 8192 samples with notes, controllers, bends
// and program changes, every sample checked.
class AudioThread
{
public:
    // Space for the events is reserved up front, so that filling the buffer for a block need not
    // allocate on the audio thread.
    explicit AudioThread(CorvinthalProcessor& p) : processor(p) { midi.ensureSize(8192); }

    void run(const std::atomic<bool>& stop)
    {
        // The fixed seed repeats the same sequence of random choices in each run. The interleaving
        // with the other threads and the number of blocks still vary.
        std::mt19937 random(7);
        while (! stop.load())
            renderRandomBlock(random);
    }

    // These three read plain fields that the audio thread writes without a lock. Call them only
    // after that thread has been joined.
    bool finite() const { return allFinite; }
    float loudest() const { return peak; }
    int blocks() const { return blockCount; }

private:
    void renderRandomBlock(std::mt19937& random)
    {
        const int length = pickLength(random);
        midi.clear();
        const int events = std::uniform_int_distribution<int>(0, 6)(random);
        for (int e = 0; e < events; ++e)
            midi.addEvent(randomMessage(random), std::uniform_int_distribution<int>(0, length - 1)(random));
        // The view refers to the first samples of the preallocated buffer and copies nothing, so
        // the length must not exceed kMaxBlock. It still holds what earlier blocks left there when
        // processBlock receives it.
        juce::AudioBuffer<float> view(out.getArrayOfWritePointers(), 2, length);
        processor.processBlock(view, midi);
        ++blockCount;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                allFinite = allFinite && std::isfinite(view.getSample(c, i));
        // The flag never returns to true, so after the first infinite or NaN sample the peak stays
        // at the last value taken from finite audio.
        if (allFinite)
            peak = std::max(peak, view.getMagnitude(0, length));
    }

    static int pickLength(std::mt19937& random)
    {
        // Mostly host-like sizes, now and then a very short or very long one.
        static constexpr int kCommon[] = {32, 64, 128, 256, 441, 512, 1024};
        // One roll in 20 gives 1 to 16 samples and one gives 2048 to 8192. The other 18 pick from
        // the table by remainder: roll 9 gives 9 % 7 = 2, which is 128 samples. The upper bound is
        // the block size given to prepareToPlay.
        const int roll = std::uniform_int_distribution<int>(0, 19)(random);
        if (roll == 0)
            return std::uniform_int_distribution<int>(1, 16)(random);
        if (roll == 1)
            return std::uniform_int_distribution<int>(2048, kMaxBlock)(random);
        return kCommon[static_cast<size_t>(roll) % std::size(kCommon)];
    }

    // Note-ons come up three times in eight and note-offs twice, each with its own random key, so
    // many notes are never released by their own note-off. This is why the test ends with an
    // explicit all notes off.
    static juce::MidiMessage randomMessage(std::mt19937& random)
    {
        const int channel = std::uniform_int_distribution<int>(1, 2)(random);
        const int key = std::uniform_int_distribution<int>(30, 100)(random);
        const auto velocity = static_cast<juce::uint8>(std::uniform_int_distribution<int>(1, 127)(random));
        switch (std::uniform_int_distribution<int>(0, 7)(random))
        {
        case 0:
        case 1:
        case 2:
            return juce::MidiMessage::noteOn(channel, key, velocity);
        case 3:
        case 4:
            return juce::MidiMessage::noteOff(channel, key);
        case 5:
            // Controller 64 is the sustain pedal. The value runs from 1 to 127, so the pedal goes
            // down and up at random and may be left down when the thread stops.
            return juce::MidiMessage::controllerEvent(channel, 64, velocity);
        case 6:
            // Keys 30 to 100 give wheel values 4800 to 16000, on both sides of the centre 8192 and
            // within the 14-bit limit of 16383.
            return juce::MidiMessage::pitchWheel(channel, key * 160);
        default:
            return juce::MidiMessage::programChange(channel, key % 8);
        }
    }

    CorvinthalProcessor& processor;
    juce::AudioBuffer<float> out{2, kMaxBlock};
    juce::MidiBuffer midi;
    bool allFinite = true;
    float peak = 0.0f;
    int blockCount = 0;
};

// The message thread's part: one step of a round of everything it may do.
void messageStep(CorvinthalProcessor& processor, const juce::File& root, int step,
                 std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    // Load errors are dropped on purpose of the caller's checks: a step that fails to load does
    // not fail the test, which judges the rendered audio.
    juce::String error, name;
    switch (step % 8)
    {
    case 0:
        // Steps 0 and 16 load A, steps 8 and 24 load B, so each round replaces the style of the
        // round before.
        processor.loadStyle(root.getChildFile(step % 16 == 0 ? "styles/Pop/A.sty" : "styles/Pop/B.sty"), error);
        break;
    case 1:
        // Either callback may be empty, and calling an empty std::function throws, so the step
        // does nothing unless both are set.
        if (processor.buildSetFn && processor.applySetFn)
            processor.applySetFn(processor.buildSetFn());
        break;
    case 2:
        processor.engine.publishDrumKitWithName(9, (step % 16) < 8 ? 0 : 8);
        break;
    case 3:
        processor.engine.loadSfzOnChannel(16, root.getChildFile("sfz/tone.sfz"), error, name);
        break;
    case 4:
        if (processor.loadSongFile(root.getChildFile("songs/take.vsksong")))
            processor.songPlayer.state = VeskSongPlayer::playing;
        break;
    case 5:
        processor.rescanFromFolderManager();
        break;
    case 6:
        // The window opens in one round and closes in the next: opened at step 6, closed at 14,
        // opened again at 22. The steps in between therefore run both with and without it.
        if (editor == nullptr)
            editor.reset(processor.createEditorIfNeeded());
        else
            editor.reset();
        break;
    default:
        processor.togglePlayStop();
        processor.collectReleased();
        break;
    }
}

void stopEverything(CorvinthalProcessor& processor)
{
    // The toggle would start a stopped sequencer, so it is called only while one is playing.
    if (processor.sequencer.isPlaying())
        processor.togglePlayStop();
    processor.songPlayer.state = VeskSongPlayer::stopped;
    processor.songPlayer.stopRequested = true;
}

// Sends the given events in the first block only and measures just the second half, so that
// releases and effect tails may fade first. For 4 seconds at 48 kHz that is 375 blocks, with the
// peak taken from block 187 on, about 2 seconds in.
float peakOfNextSeconds(CorvinthalProcessor& processor, double seconds, const juce::MidiBuffer& first)
{
    constexpr int kBlock = 512;
    juce::AudioBuffer<float> out(2, kBlock);
    juce::MidiBuffer midi(first);
    float peak = 0.0f;
    const int blocks = static_cast<int>(seconds * kRate / kBlock);
    for (int b = 0; b < blocks; ++b)
    {
        processor.processBlock(out, midi);
        midi.clear();
        if (b >= blocks / 2)
            peak = std::max(peak, out.getMagnitude(0, kBlock));
    }
    return peak;
}

TEST(ProcessorStress, ThreeThreadsAtOnceLeaveFiniteOutputAndSilenceAfterAllNotesOff)
{
    StressRoot files;
    CorvinthalProcessor processor;
    // Both factories are set before the threads start and before the first step that asks for an
    // editor.
    processor.editorFactory = [](CorvinthalProcessor& p) -> juce::AudioProcessorEditor*
    { return new CorvinthalEditor(p); };
    processor.mainWindowFactory = [](CorvinthalProcessor& p) -> std::unique_ptr<juce::Component>
    { return std::make_unique<MainComponent>(p); };
    processor.prepareToPlay(kRate, kMaxBlock);
    processor.rescanFromFolderManager();

    std::atomic<bool> stop{false};
    AudioThread audio(processor);
    std::thread audioThread([&] { audio.run(stop); });
    std::atomic<int> stateRounds{0};
    std::thread stateThread(
        [&]
        {
            while (! stop.load())
            {
                juce::MemoryBlock saved;
                processor.getStateInformation(saved);
                if (saved.getSize() > 0)
                    processor.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
                stateRounds.fetch_add(1);
                std::this_thread::sleep_for(5ms);
            }
        });

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const auto until = std::chrono::steady_clock::now() + kStressTime;
    int steps = 0;
    // Every kind of step runs at least three times, however slow the build.
    constexpr int kMinSteps = 24;
    while (steps < kMinSteps || std::chrono::steady_clock::now() < until)
    {
        messageStep(processor, files.root.folder(), steps++, editor);
        Corvi::test::pumpMessages(5);
    }
    // Both threads must end before the editor goes, the results are read and this thread calls
    // processBlock itself. The message loop then runs once more for anything the window left
    // queued.
    stop = true;
    audioThread.join();
    stateThread.join();
    editor.reset();
    Corvi::test::pumpMessages(50);

    EXPECT_TRUE(audio.finite());
    EXPECT_GT(audio.blocks(), 100);
    EXPECT_GT(audio.loudest(), 0.01f) << "the notes sounded";
    EXPECT_GT(stateRounds.load(), 2);

    stopEverything(processor);
    juce::MidiBuffer allOff;
    for (int channel = 1; channel <= 16; ++channel)
    {
        // The pedal is lifted before the notes are turned off, as a held pedal would let them ring
        // on. Both events sit at sample 0, where the buffer keeps the order in which they were
        // added.
        allOff.addEvent(juce::MidiMessage::controllerEvent(channel, 64, 0), 0);
        allOff.addEvent(juce::MidiMessage::allNotesOff(channel), 0);
    }
    EXPECT_LT(peakOfNextSeconds(processor, 4.0, allOff), kSilence);
}
// Two instances in one process, each on its own audio thread and at its own
// rate, from 22.05 to 192 kHz: each plays its note in tune.
TEST(ProcessorStress, TwoInstancesAtOnceAtEveryRatePlayInTune)
{
    StressRoot files;
    constexpr int kBlock = 512;
    constexpr double kSeconds = 0.5;
    const std::pair<double, double> ratePairs[] = {{22050.0, 192000.0}, {44100.0, 96000.0}, {48000.0, 88200.0}};
    for (const auto& [firstRate, secondRate] : ratePairs)
    {
        std::array<double, 2> rates{firstRate, secondRate};
        std::array<CorvinthalProcessor, 2> processors;
        std::array<std::vector<float>, 2> rendered;
        for (size_t k = 0; k < 2; ++k)
        {
            processors[k].prepareToPlay(rates[k], kBlock);
            processors[k].rescanFromFolderManager();
        }
        // Each call touches only the processor, rate and vector of its own index, so the two
        // threads need no lock. The note is sent in the first block and never released, so it is
        // still held when measured.
        const auto play = [&](size_t k)
        {
            juce::AudioBuffer<float> out(2, kBlock);
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, kToneKey, 0.8f), 0);
            const int blocks = static_cast<int>(kSeconds * rates[k] / kBlock);
            for (int b = 0; b < blocks; ++b)
            {
                processors[k].processBlock(out, midi);
                midi.clear();
                rendered[k].insert(rendered[k].end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
            }
        };
        std::thread second(play, size_t{1});
        play(0);
        second.join();
        for (size_t k = 0; k < 2; ++k)
        {
            SCOPED_TRACE(rates[k]);
            // Skips the first 0.1 s, where the note starts. At 22050 Hz, 21 blocks give 10752
            // samples; less 2205 that leaves 8547, still above the 4096 required.
            const auto settled = static_cast<size_t>(0.1 * rates[k]);
            ASSERT_GT(rendered[k].size(), settled + 4096);
            const float* tone = rendered[k].data() + settled;
            const int count = static_cast<int>(rendered[k].size() - settled);
            EXPECT_GT(Corvi::test::rmsLevel(tone, count), 0.01);
            // The tolerance is 0.88 Hz, about 3.5 cents, so a pitch computed for the wrong sample
            // rate fails clearly.
            EXPECT_NEAR(Corvi::test::measurePitchHz(tone, count, rates[k]), kToneHz, kToneHz * 0.002);
        }
    }
}
} // namespace
