/*
 * Runs the processor's audio callback under a heap watch and expects no allocation or free in any
 * watched block. Setup, file loading and a first warm-up block happen unwatched; after that, every
 * block goes through watchedBlock, which counts only while processBlock runs. One test packs many
 * kinds of event into a few blocks, the other plays a style from start to ending. Filling the MIDI
 * buffer and checking the output stay outside the watch, so the test's own work is not counted.
 */
#include "core/CorvinthalProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PerformanceStyle.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/SineRoot.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>

// The framework's containers take their memory from malloc, not from operator
// new, so the block is also watched at malloc (not under a sanitizer, which
// owns malloc itself).
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
#define VESK_WATCH_MALLOC 1
namespace
{
// Either 0 or 1, and added to the count on every call, so the hooks need no branch. Being per
// thread, it leaves out heap calls made by other threads during the block.
thread_local int mallocWatch = 0;
thread_local int mallocCalls = 0;
} // namespace

// These definitions take the place of the C library's own for the whole test program, so each must
// pass its call on to the __libc_ function or nothing in the program could get memory. They must
// not allocate themselves, as that would call them again.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void __libc_free(void*);

    void* malloc(std::size_t size)
    {
        mallocCalls += mallocWatch;
        return __libc_malloc(size);
    }
    void* calloc(std::size_t n, std::size_t size)
    {
        mallocCalls += mallocWatch;
        return __libc_calloc(n, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        mallocCalls += mallocWatch;
        return __libc_realloc(p, size);
    }
    void free(void* p)
    {
        // Freeing null does nothing, so it is not counted as heap use.
        mallocCalls += p != nullptr ? mallocWatch : 0;
        __libc_free(p);
    }
}
#endif

namespace
{
// Counts what one block callback takes from the heap, by both roads.
struct BlockHeapUse
{
    // heapCalls adds up malloc, calloc, realloc and free of a non-null pointer, while the other
    // two come from the AllocationCounter.
    int allocations = 0;
    int frees = 0;
    int heapCalls = 0;
    int total() const { return allocations + frees + heapCalls; }
};

BlockHeapUse watchedBlock(CorvinthalProcessor& processor, juce::AudioBuffer<float>& out, juce::MidiBuffer& midi)
{
    BlockHeapUse use;
    const Corvi::test::AllocationCounter counter;
#ifdef VESK_WATCH_MALLOC
    mallocCalls = 0;
    // The watch opens last before the block and closes first after it, so that nothing but
    // processBlock falls inside.
    mallocWatch = 1;
#endif
    processor.processBlock(out, midi);
#ifdef VESK_WATCH_MALLOC
    mallocWatch = 0;
    use.heapCalls = mallocCalls;
#endif
    use.allocations = counter.allocations();
    use.frees = counter.frees();
    return use;
}

TEST(BlockCallback, PlayingRoutingAndSongsAllocateNothing)
{
    const Corvi::test::SineRoot sine(44100.0);
    const auto& root = sine.root;

    CorvinthalProcessor processor;
    processor.prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> out(2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    processor.processBlock(out, midi); // the first block may size what grows once

    VeskSongRecorder recorder;
    recorder.arm({});
    // 64 notes a quarter of a beat apart, each 0.2 beats long, so every note ends before the next
    // begins.
    for (int beat = 0; beat < 64; ++beat)
    {
        recorder.push(beat * 0.25, 0x90, static_cast<uint8_t>(60 + beat % 12), 100);
        recorder.push(beat * 0.25 + 0.2, 0x80, static_cast<uint8_t>(60 + beat % 12), 0);
    }
    recorder.stop();
    ASSERT_TRUE(recorder.saveToFile(root.file("songs/busy.vsksong")));
    ASSERT_TRUE(processor.loadSongFile(root.file("songs/busy.vsksong")));
    processor.songPlayer.state = VeskSongPlayer::playing;

    processor.harmonyOn = true;
    processor.multiSplitOn = true;
    processor.editorNoteOn(20, 64, 90);
    BlockHeapUse sum;
    for (int block = 0; block < 40; ++block)
    {
        midi.clear();
        // Each block starts one new key and releases the one from three blocks earlier; block 5
        // starts 45 and releases 42. The first three releases, 37 to 39, have no note to end. The
        // pedal goes down on even blocks and up on odd ones.
        const int note = 40 + block;
        midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.7f), 0);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, block % 2 == 0 ? 127 : 0), 10);
        midi.addEvent(juce::MidiMessage::pitchWheel(1, 1000 * block), 20);
        midi.addEvent(juce::MidiMessage::noteOff(1, note - 3), 30);
        // Controller 123 is MIDI's all notes off. It comes on the block's last sample, 255, except
        // in block 30, where it comes at sample 40 and most of the block follows it.
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 123, 0), block == 30 ? 40 : 255);
        const auto use = watchedBlock(processor, out, midi);
        sum.allocations += use.allocations;
        sum.frees += use.frees;
        sum.heapCalls += use.heapCalls;
    }
    EXPECT_EQ(sum.allocations, 0);
    EXPECT_EQ(sum.frees, 0);
    EXPECT_EQ(sum.heapCalls, 0);
}

// A whole performance: intro, chord changes, a right-hand melody with the
// pedal and bends, a variation, a fill, the break and the ending, while songs
// and the on-screen keyboard play too. No block may touch the heap (the
// kits it uses are preloaded, and no block is longer than the first).
TEST(BlockCallback, AWholePerformanceAllocatesNothing)
{
    Corvi::test::TempRoot root;
    for (int number : {0, 32, 48})
    {
        // The tone differs by number: 0 gives 110 Hz, 32 gives 330 Hz and 48 gives 440 Hz. The
        // names are padded to four digits, as in 0032-Tone.prb.
        const auto pack = Corvi::test::loopedSinePack("Tone", 110.0 * (1 + number % 5), 44100.0, 44100, 45);
        ASSERT_TRUE(pack.writeTo(root.file("sounds_gm/" + juce::String(number).paddedLeft('0', 4) + "-Tone.prb")));
    }
    const auto kick = root.file("sounds_gm/drums/kick/000_Standard.prb");
    ASSERT_TRUE(kick.getParentDirectory().createDirectory());
    ASSERT_TRUE(Corvi::test::drumKitPack({{36, 2}, {38, 4}, {42, 8}}).writeTo(kick));
    Corvi::test::writePerformanceStyle(root.file("styles/Pop/Show.sty"));
    CorviFolderManager locator;
    locator.rootFolder = root.folder();
    // The locator is saved before the processor rescans, since the processor is never handed this
    // root directly.
    ASSERT_TRUE(locator.saveLocator());

    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    // A beat is 24000 samples, or 93.75 blocks, rounded up here. Bars counted in blocks therefore
    // run 256 samples longer than the real 96000.
    constexpr int kBlocksPerBeat = 94; // 120 BPM
    CorvinthalProcessor processor;
    processor.prepareToPlay(kRate, kBlock);
    processor.rescanFromFolderManager();
    juce::String error;
    ASSERT_TRUE(processor.loadStyle(root.file("styles/Pop/Show.sty"), error)) << error;
    juce::AudioBuffer<float> out(2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    processor.processBlock(out, midi); // the first block may size what grows once

    // Commands come from the window between blocks, as the message thread sends them.
    const std::map<int, int> commands = {{0, 0},
                                         {2 * 4 * kBlocksPerBeat, 5},
                                         {3 * 4 * kBlocksPerBeat, 8},
                                         {4 * 4 * kBlocksPerBeat, 12},
                                         {5 * 4 * kBlocksPerBeat, 13}};
    // Keys that neighbouring chords share, such as 48 in the first two, are released and struck
    // again at the change.
    const int chords[4][3] = {{48, 52, 55}, {53, 57, 48}, {55, 59, 50}, {57, 48, 52}};
    processor.togglePlayStop();
    BlockHeapUse sum;
    int playingBlocks = 0;
    float loudest = 0.0f;
    // Seven bars, 2632 blocks. The last command goes out at block 1880, which leaves two bars for
    // the band to stop by itself.
    const int blocks = 7 * 4 * kBlocksPerBeat;
    for (int block = 0; block < blocks; ++block)
    {
        if (const auto found = commands.find(block); found != commands.end())
            processor.performVariation(found->second);
        // Once a bar, ten blocks in, so the key never coincides with a command or a chord change.
        if (block % (4 * kBlocksPerBeat) == 10)
            processor.editorNoteOn(20, 80, 90);
        midi.clear();
        if (block % (2 * kBlocksPerBeat) == 0)
        {
            // Adding 3 modulo 4 steps back one chord without a negative index. At block 0 this is
            // the last chord, whose releases find nothing held. The releases come a sample before
            // the new notes, or a shared key would be cut off as soon as it was struck.
            const auto* previous = chords[(block / (2 * kBlocksPerBeat) + 3) % 4];
            const auto* next = chords[(block / (2 * kBlocksPerBeat)) % 4];
            for (int k = 0; k < 3; ++k)
            {
                midi.addEvent(juce::MidiMessage::noteOff(1, previous[k]), 0);
                midi.addEvent(juce::MidiMessage::noteOn(1, next[k], 0.8f), 1);
            }
        }
        if (block % (kBlocksPerBeat / 2) == 0)
        {
            // Every 47 blocks, half a beat, the melody moves up a key and wraps after twelve;
            // (step + 11) % 12 is the key before. The bend starts from the centre, 8192, and
            // reaches at most 9592.
            const int step = block / (kBlocksPerBeat / 2);
            midi.addEvent(juce::MidiMessage::noteOff(1, 72 + (step + 11) % 12), 2);
            midi.addEvent(juce::MidiMessage::noteOn(1, 72 + step % 12, 0.7f), 3);
            midi.addEvent(juce::MidiMessage::pitchWheel(1, 8192 + 200 * (step % 8)), 4);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, step % 4 == 0 ? 127 : 0), 5);
        }
        const auto use = watchedBlock(processor, out, midi);
        EXPECT_EQ(use.total(), 0) << "block " << block << ": " << use.allocations << " allocations, " << use.frees
                                  << " frees, " << use.heapCalls << " heap calls";
        sum.allocations += use.allocations;
        loudest = std::max(loudest, out.getMagnitude(0, kBlock));
        playingBlocks += processor.sequencer.isPlaying() ? 1 : 0;
        // Ends a failing run early, so that thousands of blocks do not each print a failure.
        if (use.total() != 0 && sum.allocations > 20)
            break;
    }
    // More than 1880 playing blocks means that the band was still going after the last command
    // went out, so it did not stop early.
    EXPECT_GT(playingBlocks, 5 * 4 * kBlocksPerBeat) << "the band played through its sections";
    EXPECT_FALSE(processor.sequencer.isPlaying()) << "and the ending stopped it";
    EXPECT_GT(loudest, 0.05f) << "the band and the melody sounded";
}
} // namespace
