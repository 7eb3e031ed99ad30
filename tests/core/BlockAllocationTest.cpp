#include "core/CorvinthalProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <cstddef>

// The framework's containers take their memory from malloc, not from operator
// new, so the block is also watched at malloc (not under a sanitizer, which
// owns malloc itself).
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
#define VESK_WATCH_MALLOC 1
namespace
{
thread_local int mallocWatch = 0;
thread_local int mallocCalls = 0;
} // namespace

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
        mallocCalls += p != nullptr ? mallocWatch : 0;
        __libc_free(p);
    }
}
#endif

namespace
{
TEST(BlockCallback, PlayingRoutingAndSongsAllocateNothing)
{
    Corvi::test::TempRoot root;
    Corvi::test::PrbBuilder pack;
    pack.addPreset("Sine").addRegion(Corvi::test::sinePcm(441.0, 44100.0, 44100)).keys(0, 127, 69).looped(0, 44100);
    ASSERT_TRUE(pack.writeTo(root.file("sounds_gm/0000-Sine.prb")));
    CorviFolderManager locator;
    locator.rootFolder = root.folder();
    ASSERT_TRUE(locator.saveLocator());

    CorvinthalProcessor processor;
    processor.prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> out(2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    processor.processBlock(out, midi); // the first block may size what grows once

    VeskSongRecorder recorder;
    recorder.arm({});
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
    int allocations = 0;
    int frees = 0;
    int heapCalls = 0;
    for (int block = 0; block < 40; ++block)
    {
        midi.clear();
        const int note = 40 + block;
        midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.7f), 0);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, block % 2 == 0 ? 127 : 0), 10);
        midi.addEvent(juce::MidiMessage::pitchWheel(1, 1000 * block), 20);
        midi.addEvent(juce::MidiMessage::noteOff(1, note - 3), 30);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 123, 0), block == 30 ? 40 : 255);
        const Corvi::test::AllocationCounter counter;
#ifdef VESK_WATCH_MALLOC
        mallocCalls = 0;
        mallocWatch = 1;
#endif
        processor.processBlock(out, midi);
#ifdef VESK_WATCH_MALLOC
        mallocWatch = 0;
        heapCalls += mallocCalls;
#endif
        allocations += counter.allocations();
        frees += counter.frees();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(frees, 0);
    EXPECT_EQ(heapCalls, 0);
}
} // namespace
