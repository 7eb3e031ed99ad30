// The processor's share of one core at 48 kHz, in thread CPU time: idle
// (sounds loaded, nothing playing) in blocks of 128, and a performance of the
// band with a right-hand melody and every effect on, in blocks of 128 and of
// 32, with the 99.9th percentile block against the block's own time. Then the
// cost of dense controller data: the same performance in blocks of 1024 with
// 256 or 1024 events a block of a modulation wheel or a pitch bend, with the
// effects off and with every effect on, as ratios to the block without
// events measured in the same run.
//
// Run: make bench (or build/release/bench/vesk_bench_ProcessorBench [idle | performance | dense])

#include "core/CorvinthalProcessor.h"
#include "tests/support/EveryEffect.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 128;
constexpr int kShortBlock = 32;
constexpr int kSeconds = 60;
constexpr int kDenseBlock = 1024;
constexpr int kDenseSeconds = 15;
constexpr int kSamplesPerBeat = 24000; // 120 BPM
constexpr int kPpqn = 1920;
constexpr uint32_t kBar = 4 * kPpqn;

double threadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1.0e9 + static_cast<double>(t.tv_nsec);
}

void writeRoot(Corvi::test::TempRoot& root)
{
    const auto sounds = root.file("sounds_gm");
    for (int number : {0, 25, 33, 48})
    {
        const auto pack = Corvi::test::loopedSinePack("Tone", 110.0 * (1 + number % 4), 44100.0, 44100, 45);
        pack.writeTo(sounds.getChildFile(juce::String(number).paddedLeft('0', 4) + "-Tone.prb"));
    }
    sounds.getChildFile("drums/kick").createDirectory();
    Corvi::test::drumKitPack({{36, 2}, {38, 4}, {42, 8}, {46, 12}})
        .writeTo(sounds.getChildFile("drums/kick/000_Standard.prb"));

    // Eight bars of drums, bass and chords on the style's channels 9-16.
    Corvi::test::RawStyleBuilder raw(kPpqn);
    // The setup gives each part a tone of the root, so that the band sounds.
    raw.tempo(0, 120.0).marker(0, "SFF2");
    raw.program(0, 9, 0).program(0, 10, 33).program(0, 11, 25).program(0, 12, 48).marker(kBar, "Main A");
    for (uint32_t eighth = 0; eighth < 64; ++eighth)
    {
        const uint32_t at = kBar + eighth * kPpqn / 2;
        raw.note(at, 9, eighth % 2 == 0 ? 36 : 42, 100, kPpqn / 4);
        if (eighth % 2 == 0)
            raw.note(at, 10, 36 + static_cast<int>(eighth % 8), 90, kPpqn / 2);
        if (eighth % 4 == 0)
            for (const int key : {60, 64, 67})
                raw.note(at, 11, key, 70, kPpqn * 2);
        if (eighth % 8 == 0)
            for (const int key : {48, 55, 64})
                raw.note(at, 12, key, 60, kPpqn * 4);
    }
    raw.noteOff(9 * kBar - 1, 15, 0);
    Corvi::test::CasmBuilder casm;
    casm.segment("Main A");
    const auto bytes = raw.casm(casm).build();
    root.file("styles/Pop").createDirectory();
    root.file("styles/Pop/Bench.sty").replaceWithData(bytes.data(), bytes.size());

    CorviFolderManager locator;
    locator.rootFolder = root.folder();
    locator.saveLocator();
}

struct Shares
{
    double mean = 0.0;
    double p999 = 0.0;
    double worst = 0.0;
};

// Runs kSeconds in blocks of `blockLength`; `midiFor(start, n, midi)` fills
// the MIDI of the block of n samples from sample `start` on.
template <typename MidiFor>
Shares measure(CorvinthalProcessor& processor, int blockLength, MidiFor midiFor, int seconds = kSeconds)
{
    const int blocks = static_cast<int>(seconds * kRate / blockLength);
    const double blockDurationNs = blockLength / kRate * 1.0e9;
    juce::AudioBuffer<float> out(2, blockLength);
    juce::MidiBuffer midi;
    midi.ensureSize(64 * 1024);
    std::vector<double> blockNs;
    blockNs.reserve(static_cast<size_t>(blocks));
    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        midiFor(b * blockLength, blockLength, midi);
        const double start = threadNs();
        processor.processBlock(out, midi);
        blockNs.push_back(threadNs() - start);
    }
    Shares shares;
    double total = 0.0;
    for (const double ns : blockNs)
        total += ns;
    shares.mean = total / (blocks * blockDurationNs);
    std::sort(blockNs.begin(), blockNs.end());
    shares.p999 = blockNs[static_cast<size_t>(blocks * 0.999)] / blockDurationNs;
    shares.worst = blockNs.back() / blockDurationNs;
    return shares;
}

// C major below the split starts the band; the melody moves on every beat,
// a little after it.
void performance(int start, int n, juce::MidiBuffer& midi)
{
    if (start == 0)
        for (const int key : {48, 52, 55})
            midi.addEvent(juce::MidiMessage::noteOn(1, key, 0.8f), 0);
    constexpr int kMelodyDelay = 37;
    const int beat = (start + n - 1 - kMelodyDelay) / kSamplesPerBeat;
    const int at = beat * kSamplesPerBeat + kMelodyDelay;
    if (at < start || at >= start + n)
        return;
    midi.addEvent(juce::MidiMessage::noteOff(1, 72 + (beat + 6) % 12), at - start);
    midi.addEvent(juce::MidiMessage::noteOn(1, 72 + beat % 12, 0.8f), at - start);
}

void print(const char* name, int blockLength, const Shares& s)
{
    std::printf("| %s | %d | %.2f %% | %.1f %% | %.1f %% |\n", name, blockLength, 100.0 * s.mean, 100.0 * s.p999,
                100.0 * s.worst);
}

// The performance from the start, on a processor of its own; `controls` adds
// events to each block after the performance's.
template <typename Controls>
Shares measurePerformance(const Corvi::test::TempRoot& root, int blockLength, bool effects, Controls controls,
                          int seconds = kSeconds)
{
    CorvinthalProcessor processor;
    processor.prepareToPlay(kRate, blockLength);
    processor.rescanFromFolderManager();
    juce::String error;
    if (! processor.loadStyle(root.file("styles/Pop/Bench.sty"), error))
    {
        std::printf("the style did not load: %s\n", error.toRawUTF8());
        return {};
    }
    if (effects)
        Corvi::test::everyEffectOn(processor);
    processor.togglePlayStop();
    const auto both = [&controls](int start, int n, juce::MidiBuffer& midi)
    {
        performance(start, n, midi);
        controls(start, n, midi);
    };
    return measure(processor, blockLength, both, seconds);
}

void noControls(int, int, juce::MidiBuffer&) {}

// `perBlock` events spread evenly over each block: a modulation wheel, or a
// pitch bend on the right hand's melody, sweeping up and down.
struct ControlStream
{
    const char* name;
    bool bend;
    int perBlock;

    void operator()(int start, int n, juce::MidiBuffer& midi) const
    {
        if (perBlock == 0)
            return;
        const int step = std::max(n / perBlock, 1);
        for (int at = 0; at < n; at += step)
        {
            const int phase = (start + at) / step % 256;
            const int sweep = phase < 128 ? phase : 255 - phase; // 0..127 and back
            midi.addEvent(bend ? juce::MidiMessage::pitchWheel(1, 8192 + 32 * sweep)
                               : juce::MidiMessage::controllerEvent(1, 1, sweep),
                          at);
        }
    }
};

void printDense(const char* effects, const ControlStream& stream, const Shares& s, const Shares& none)
{
    std::printf("| %s | %s | %d | %.2f x | %.2f x | %.1f %% | %.1f %% |\n", effects, stream.name, stream.perBlock,
                s.mean / none.mean, s.worst / none.worst, 100.0 * s.mean, 100.0 * s.worst);
}

// Each row against the block without events of the same effects, measured just before it.
void measureDense(const Corvi::test::TempRoot& root)
{
    std::printf("\nDense controller data, blocks of %d, %d s each\n\n", kDenseBlock, kDenseSeconds);
    std::printf("| effects | events | a block | mean | worst block | mean share | worst share |\n"
                "|---|---|---|---|---|---|---|\n");
    const ControlStream streams[] = {{"none", false, 0},
                                     {"modulation wheel", false, 256},
                                     {"modulation wheel", false, 1024},
                                     {"pitch bend", true, 256},
                                     {"pitch bend", true, 1024}};
    for (const bool effects : {false, true})
    {
        const char* name = effects ? "every effect" : "off";
        const Shares none = measurePerformance(root, kDenseBlock, effects, noControls, kDenseSeconds);
        for (const auto& stream : streams)
        {
            const Shares s =
                stream.perBlock == 0 ? none : measurePerformance(root, kDenseBlock, effects, stream, kDenseSeconds);
            printDense(name, stream, s, none);
        }
    }
}
} // namespace

// "idle" runs only the idle case, "performance" stops before the dense controller data, "dense"
// runs only that.
int main(int argc, char** argv)
{
    const juce::String only = argc > 1 ? juce::String(argv[1]) : juce::String();
    juce::ScopedJuceInitialiser_GUI framework;
    Corvi::test::TempRoot root;
    writeRoot(root);
    if (only == "dense")
    {
        measureDense(root);
        return 0;
    }
    std::printf("%d s at %.0f Hz; share of one core (thread CPU time)\n\n", kSeconds, kRate);
    std::printf("| state | block | mean | 99.9th percentile block | worst block |\n|---|---|---|---|---|\n");
    {
        CorvinthalProcessor processor;
        processor.prepareToPlay(kRate, kBlock);
        processor.rescanFromFolderManager();
        print("idle", kBlock, measure(processor, kBlock, [](int, int, juce::MidiBuffer&) {}));
    }
    if (only == "idle")
        return 0;
    for (const int block : {kBlock, kShortBlock})
        print("band, melody and every effect", block, measurePerformance(root, block, true, noControls));
    if (only == "performance")
        return 0;
    measureDense(root);
    return 0;
}
