// The sample player's voice cost beside FluidSynth's, in one run: looped mono
// voices at non-unity pitch, 48 kHz, blocks of 128, thread CPU time. Each
// case ends with a check that every voice it started is still sounding, and
// the run ends with a table of nanoseconds per voice and sample and the ratio
// to FluidSynth at the same voice count.
//
// Run: make bench (or build/release/bench/vesk_bench_VoiceBench)

#include "bench/SoundFontWriter.h"
#include "engine/Channel.h"
#include "engine/voice/VoiceMath.h"

#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 128;
constexpr int kFrames = 96000;
constexpr int kLoopStart = 1000;
// The loop is 94000 frames long and leaves 1000 frames on each side, so a cubic read at either
// loop edge still finds its neighbours inside the sample.
constexpr int kLoopEnd = kFrames - 1000;
constexpr int kRootKey = 60;
constexpr int kVelocity = 127;
constexpr int kWarmBlocks = 16;

// One looped noise-like sample, shared by both players.
const std::vector<float>& sampleFrames()
{
    static const std::vector<float> frames = []
    {
        std::vector<float> out(kFrames);
        uint32_t state = 1u;
        for (auto& v : out)
        {
            // The unsigned arithmetic wraps by definition, and the fixed seed gives the same noise
            // in each run. Read as signed, the state stays within about 2.15e9 either way, so the
            // scaled values stay within about 0.43 and never reach the clamp in the sound font
            // writer.
            state = state * 1664525u + 1013904223u;
            v = static_cast<float>(static_cast<int32_t>(state)) * 2.0e-10f;
        }
        return out;
    }();
    return frames;
}

// A key for voice v, distinct for 80 voices in a row and never the root key,
// so that every voice resamples.
int keyFor(int v)
{
    // Since 7 and 80 share no factor, v from 0 to 79 reaches each key from 24 to 103 once. v = 28
    // gives 24 + 196 % 80 = 60, the root key, and is moved to 110, which lies outside that span
    // and so collides with no other voice.
    const int key = 24 + (v * 7) % 80;
    return key == kRootKey ? 110 : key;
}

// Selects the state the voices are held in while they are timed; VeskRack turns it into channel
// numbers, envelope times and note-offs.
enum class Load
{
    unfiltered,
    filtered,
    decaying,
    releasing
};

const char* loadName(Load load)
{
    switch (load)
    {
    case Load::unfiltered:
        return "unfiltered";
    case Load::filtered:
        return "fixed filter";
    case Load::decaying:
        return "decaying";
    // An enumerator without a case of its own would be named "releasing" too, and its result would
    // land under the same name in the final table.
    default:
        return "releasing";
    }
}

std::shared_ptr<Corvi::PresetVoice> makeInstrument()
{
    auto inst = std::make_shared<Corvi::PresetVoice>();
    Corvi::Region zone;
    // The zone spans the whole key range, so whatever keyFor returns falls inside it.
    zone.loKey = 0;
    zone.hiKey = 127;
    zone.rootKey = kRootKey;
    zone.loop = true;
    zone.loopStart = kLoopStart;
    zone.loopEnd = kLoopEnd;
    Corvi::SampleData sample;
    sample.sampleRate = kRate;
    sample.numChannels = 1;
    sample.buffer.setSize(1, kFrames);
    sample.buffer.copyFrom(0, 0, sampleFrames().data(), kFrames);
    inst->zones.push_back(zone);
    inst->samples.push_back(std::move(sample));
    return inst;
}

// The channels' filter lanes follow their numbers: 8-15 run the filter, 16-23 do not.
constexpr int kFilteredChannel = 8;
constexpr int kPlainChannel = 16;
constexpr int kChannelLanes = 8;

// Does its set-up, note starts and warm-up in the constructor, so that the timed loop in runRack
// calls nothing but render.
struct VeskRack
{
    VeskRack(int voices, Load load)
    {
        const auto inst = makeInstrument();
        int started = 0;
        // Each pass fills one channel up to kMaxVoices and the last channel takes what remains, so
        // the rack holds exactly the requested number of started notes.
        while (started < voices)
        {
            auto ch = std::make_unique<Corvi::Channel>();
            // Lanes repeat after eight channels: with nine already in the rack the next gets lane
            // 1, hence number 17, or 9 when filtered. Staying within eight keeps the number in the
            // range that matches the load.
            const int lane = static_cast<int>(rack.size()) % kChannelLanes;
            ch->index = (load == Load::filtered ? kFilteredChannel : kPlainChannel) + lane;
            ch->prepare(kRate, kBlock);
            ch->instrument.store(inst);
            ch->instrumentReady.store(true);
            ch->live.attackMs.store(0.0f);
            if (load == Load::filtered)
            {
                ch->live.filterCutoffHz.store(2000.0f);
                ch->live.filterReson.store(0.5f);
            }
            // Ten minutes of decay towards zero keeps the level moving throughout the measurement
            // without the voice reaching silence. The other loads have no decay time and hold at
            // 0.8.
            ch->live.decayMs.store(load == Load::decaying ? 600000.0f : 0.0f);
            ch->live.sustain.store(load == Load::decaying ? 0.0f : 0.8f);
            // The same ten minutes as release time let the voices live on after their note-offs,
            // which the voice count at the end of the case depends on.
            ch->live.releaseMs.store(600000.0f);
            const int first = started;
            for (int v = 0; v < Corvi::Channel::kMaxVoices && started < voices; ++v, ++started)
                ch->noteOn(keyFor(started), kVelocity, false, 1.0f);
            if (load == Load::releasing)
                for (int v = first; v < started; ++v)
                    ch->noteOff(keyFor(v), false);
            rack.push_back(std::move(ch));
        }
        // Sixteen blocks are 2048 frames, about 43 ms, so the cost of starting notes is spent
        // before timing begins.
        for (int b = 0; b < kWarmBlocks; ++b)
            render();
    }

    void render()
    {
        out.clear();
        for (auto& ch : rack)
            ch->renderBlock(out, kBlock, 120.0, nullptr);
    }

    int active() const
    {
        int n = 0;
        for (const auto& ch : rack)
            n += ch->activeVoiceCount();
        return n;
    }

    std::vector<std::unique_ptr<Corvi::Channel>> rack;
    juce::AudioBuffer<float> out{2, kBlock};
};

// FluidSynth as the comparison: 4th-order interpolation, one core, reverb and
// chorus off, the same sample looped in a sound font written for the run.
struct FluidRack
{
    static constexpr int kDrumChannel = 9;
    static constexpr int kMelodicChannels = 15;

    explicit FluidRack(int voices)
    {
        // The settings are filled in before the synth is created from them. The polyphony of 1024
        // lies above the largest case, 768 voices, so no voice is stolen to make room.
        settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", kRate);
        fluid_settings_setint(settings, "synth.polyphony", 1024);
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        fluid_settings_setint(settings, "synth.reverb.active", 0);
        fluid_settings_setint(settings, "synth.chorus.active", 0);
        synth = new_fluid_synth(settings);
        fontFile = juce::File::createTempFile(".sf2");
        fontFile.replaceWithData(nullptr, 0);
        const auto bytes =
            Corvi::bench::loopedMonoSoundFont(sampleFrames(), static_cast<int>(kRate), kLoopStart, kLoopEnd, kRootKey);
        fontFile.replaceWithData(bytes.data(), bytes.size());
        // The last argument resets the channels' presets, which puts the new font in force on
        // them; this has to happen before the first note-on.
        fluid_synth_sfload(synth, fontFile.getFullPathName().toRawUTF8(), 1);
        fluid_synth_set_interp_method(synth, -1, FLUID_INTERP_4THORDER);
        // Channel 10 is the drum channel, which this font does not serve.
        for (int v = 0; v < voices; ++v)
        {
            // Voices go round the fifteen channels before the key changes: v = 9 is sent to
            // channel 10, past the drum channel, and v = 15 returns to channel 0 with the next
            // key. Even 768 voices need only 52 keys per channel, below the 80 distinct ones, so
            // no note repeats a key on its channel and makes FluidSynth release the earlier one.
            const int channel = v % kMelodicChannels;
            fluid_synth_noteon(synth, channel < kDrumChannel ? channel : channel + 1, keyFor(v / kMelodicChannels),
                               kVelocity);
        }
        for (int b = 0; b < kWarmBlocks; ++b)
            render();
    }

    ~FluidRack()
    {
        // The synth goes before the settings it was created from, and the font file is deleted
        // once no synth uses it.
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        fontFile.deleteFile();
    }

    void render() { fluid_synth_write_float(synth, kBlock, left.data(), 0, 1, right.data(), 0, 1); }
    int active() const { return fluid_synth_get_active_voice_count(synth); }

    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    juce::File fontFile;
    std::array<float, kBlock> left{}, right{};
};

// Works on either rack through render and active alone, so both players are timed by the same
// loop.
template <typename Rack>
void runRack(benchmark::State& state, Rack& rack, int voices)
{
    for (auto _ : state)
    {
        rack.render();
        // Makes the compiler treat the rendered buffers as observed, so it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    // A voice that ended early would make the case look cheaper than it is, so a differing count
    // turns the result into an error, which also keeps it out of the table.
    if (rack.active() != voices)
        state.SkipWithError(("only " + std::to_string(rack.active()) + " voices sounding").c_str());
    state.counters["voices"] = voices;
    state.SetItemsProcessed(state.iterations() * voices * kBlock);
}

void vesk(benchmark::State& state, Load load)
{
    const int voices = static_cast<int>(state.range(0));
    VeskRack rack(voices, load);
    runRack(state, rack, voices);
}

void fluid(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    FluidRack rack(voices);
    runRack(state, rack, voices);
}

// The floor: a bare cubic read of 256 looped voices into one sum.
void bareCubic(benchmark::State& state)
{
    constexpr int kVoices = 256;
    const auto& x = sampleFrames();
    std::vector<float> out(kBlock, 0.0f);
    std::vector<double> positions(kVoices);
    // The start positions spread from 1000 to 10435, so the voices read different parts of the
    // sample, and the ratios below run from 1.0 to 1.255.
    for (int v = 0; v < kVoices; ++v)
        positions[static_cast<size_t>(v)] = kLoopStart + v * 37.0;
    for (auto _ : state)
    {
        for (int v = 0; v < kVoices; ++v)
        {
            double pos = positions[static_cast<size_t>(v)];
            const double ratio = 1.0 + v * 0.001;
            for (int s = 0; s < kBlock; ++s)
            {
                const auto i = static_cast<size_t>(pos);
                const auto f = static_cast<float>(pos - static_cast<double>(i));
                out[static_cast<size_t>(s)] += Corvi::voicemath::catmullRom(x[i - 1], x[i], x[i + 1], x[i + 2], f);
                pos += ratio;
                // Subtracting the loop length keeps the fraction: 95000.4 goes on at 1000.4. One
                // subtraction is enough because a step is far shorter than the loop, and it keeps
                // i - 1 and i + 2 inside the sample.
                if (pos >= kLoopEnd)
                    pos -= kLoopEnd - kLoopStart;
            }
            // Stored back so that the next iteration carries on where this block ended.
            positions[static_cast<size_t>(v)] = pos;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = kVoices;
    state.SetItemsProcessed(state.iterations() * kVoices * kBlock);
}

// Prints the console lines and keeps each case's CPU nanoseconds per voice
// and sample for the table at the end.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
        {
            // A skipped run leaves no entry, and find then reports it as 0.0.
            if (run.error_occurred || run.iterations == 0)
                continue;
            // Throws if the counter is missing, so each benchmark has to set "voices".
            const double voices = run.counters.at("voices");
            // The adjusted time is per iteration, in the unit chosen at registration. For example,
            // 100 microseconds for 256 voices is 1.0e-4 s, and over 256 * 128 = 32768
            // voice-samples that makes about 3.05 ns.
            const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            perVoiceSample[run.benchmark_name()] = seconds * 1.0e9 / (voices * kBlock);
        }
    }

    void printTable() const
    {
        std::printf("\n| case | voices | ns per voice-sample | x FluidSynth | limit |\n|---|---|---|---|---|\n");
        for (const int voices : {256, 768})
        {
            const double reference = find("fluidsynth/" + std::to_string(voices));
            for (const Load load : {Load::unfiltered, Load::filtered, Load::decaying, Load::releasing})
            {
                // Has to spell the name as registered in main, with the argument appended by the
                // library, such as "vesk/unfiltered/256".
                const double ns = find(std::string("vesk/") + loadName(load) + "/" + std::to_string(voices));
                // The limit is only printed beside the ratio; nothing compares the two, and the
                // exit code does not depend on it.
                const double limit = load == Load::unfiltered ? 0.5 : 0.8;
                std::printf("| %s | %d | %.2f | %.2f | %.1f |\n", loadName(load), voices, ns, ns / reference, limit);
            }
            std::printf("| FluidSynth | %d | %.2f | 1.00 | |\n", voices, reference);
        }
        std::printf("| bare cubic loop | 256 | %.2f | | |\n", find("bare cubic"));
    }

private:
    double find(const std::string& name) const
    {
        const auto found = perVoiceSample.find(name);
        return found == perVoiceSample.end() ? 0.0 : found->second;
    }
    std::map<std::string, double> perVoiceSample;
};
} // namespace

int main(int argc, char** argv)
{
    for (const Load load : {Load::unfiltered, Load::filtered, Load::decaying, Load::releasing})
        benchmark::RegisterBenchmark((std::string("vesk/") + loadName(load)).c_str(), vesk, load)
            ->Arg(256)
            ->Arg(768)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("fluidsynth", fluid)->Arg(256)->Arg(768)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("bare cubic", bareCubic)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    // The reporter's map fills while the benchmarks run, so the table can be printed only after
    // this call.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
