// Cost of the channel voice render per voice and sample, for many looped
// voices at non-unity pitch: unfiltered, filtered and decaying.
//
// Run: build/release/bench/vesk_bench_ChannelVoices [blocks]

#include "engine/Channel.h"
#include "engine/voice/VoiceMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
// Thread CPU time, so that time spent waiting for a loaded machine's cores
// does not count.
std::chrono::nanoseconds cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// It differs from the 48000 Hz set on the samples below, so even a note on its zone's root key
// reads at about 1.09 frames a sample and has to interpolate.
constexpr double kRate = 44100.0;
constexpr int kBlock = 256;
constexpr int kZones = 12;
constexpr int kZoneFrames = 88200;
constexpr int kRepeats = 5;

// Twelve zones of ten keys cover keys 0 to 119 without gaps, each with its root at the fifth key,
// so no note is transposed by more than five semitones. Zones and samples are pushed in pairs and
// share an index.
std::shared_ptr<Corvi::PresetVoice> makeInstrument(bool stereo)
{
    auto inst = std::make_shared<Corvi::PresetVoice>();
    uint32_t state = 1u;
    for (int z = 0; z < kZones; ++z)
    {
        Corvi::Region zone;
        zone.loKey = z * 10;
        zone.hiKey = z * 10 + 9;
        zone.rootKey = z * 10 + 4;
        zone.loop = true;
        zone.loopStart = 1000;
        // The loop runs from 1000 to 87200, the same bounds at which the bare loop wraps its
        // positions.
        zone.loopEnd = kZoneFrames - 1000;
        Corvi::SampleData sample;
        sample.sampleRate = 48000.0;
        sample.numChannels = stereo ? 2 : 1;
        sample.buffer.setSize(sample.numChannels, kZoneFrames);
        for (int c = 0; c < sample.numChannels; ++c)
            for (int i = 0; i < kZoneFrames; ++i)
            {
                state = state * 1664525u + 1013904223u;
                // The signed reading of the state spans about ±2^31, so the noise stays within
                // ±0.43. The fixed seed gives the same samples in every run.
                sample.buffer.setSample(c, i, static_cast<float>(static_cast<int32_t>(state)) * 2.0e-10f);
            }
        inst->zones.push_back(zone);
        inst->samples.push_back(std::move(sample));
    }
    return inst;
}

// Each load differs only in the channel settings and the index that nsPerVoiceSample chooses;
// kUnfiltered leaves the filter fields as the channel has them.
enum class Load
{
    kUnfiltered,
    kResonant,
    kNormalisedPair,
    kDecaying
};

const char* name(Load load)
{
    switch (load)
    {
    case Load::kUnfiltered:
        return "unfiltered, sustaining";
    case Load::kResonant:
        return "resonant filter";
    case Load::kNormalisedPair:
        return "high-pass and low-pass";
    default:
        return "decaying";
    }
}

double nsPerVoiceSample(int voices, Load load, bool stereo, int blocks)
{
    // Rounds up, so the last channel may hold fewer voices: at a limit of 100, 256 voices would
    // take 3 channels.
    const int channels = (voices + Corvi::Channel::kMaxVoices - 1) / Corvi::Channel::kMaxVoices;
    std::vector<std::unique_ptr<Corvi::Channel>> rack;
    const auto inst = makeInstrument(stereo);
    int started = 0;
    for (int c = 0; c < channels; ++c)
    {
        auto ch = std::make_unique<Corvi::Channel>();
        ch->index = load == Load::kResonant ? 8 + c % 8 : 16 + c % 8;
        ch->prepare(kRate, kBlock);
        ch->instrument.store(inst);
        ch->instrumentReady.store(true);
        ch->live.attackMs.store(0.0f);
        if (load == Load::kResonant)
        {
            ch->live.filterCutoffHz.store(2000.0f);
            ch->live.filterReson.store(0.5f);
        }
        if (load == Load::kNormalisedPair)
        {
            ch->live.highPassHz.store(120.0f);
            ch->live.lowPassHz.store(6000.0f);
        }
        // By default 508 blocks are rendered, about 2.9 s of sound, which stays well inside the
        // 60000 ms decay. Beyond some 2000 blocks a run the sound outlasts that time.
        ch->live.decayMs.store(load == Load::kDecaying ? 60000.0f : 0.0f);
        ch->live.sustain.store(load == Load::kDecaying ? 0.0f : 0.8f);
        // 7 and 118 share no factor, so the keys run through all of 1 to 118 before one repeats:
        // 1, 8, 15 and so on. All lie inside the zones.
        for (int v = 0; v < Corvi::Channel::kMaxVoices && started < voices; ++v, ++started)
            ch->noteOn(1 + (started * 7) % 118, 100, false, 1.0f);
        rack.push_back(std::move(ch));
    }
    juce::AudioBuffer<float> out(2, kBlock);
    const auto renderAll = [&]
    {
        for (auto& ch : rack)
            ch->renderBlock(out, kBlock, 120.0, nullptr);
    };
    for (int b = 0; b < 8; ++b)
        renderAll(); // past the attack and into the loops
    // Interference only adds time, so the quickest run is the closest to the true cost.
    double best = 1.0e30;
    for (int r = 0; r < kRepeats; ++r)
    {
        const auto start = cpuNow();
        for (int b = 0; b < blocks; ++b)
            renderAll();
        const std::chrono::duration<double, std::nano> took = cpuNow() - start;
        best = std::min(best, took.count() / (static_cast<double>(voices) * kBlock * blocks));
    }
    int active = 0;
    for (auto& ch : rack)
        active += ch->activeVoiceCount();
    // A voice that has ended still counts in the divisor and would make the figure too low, hence
    // the notice; the figure is returned all the same.
    if (active != voices)
        std::printf("  (only %d of %d voices still active)\n", active, voices);
    return best;
}
// The floor: a bare cubic read of one looped voice into a mono sum.
double bareCubicNs(int blocks)
{
    std::vector<float> x(kZoneFrames);
    uint32_t state = 7u;
    for (auto& v : x)
    {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<int32_t>(state)) * 2.0e-10f;
    }
    std::vector<float> out(kBlock, 0.0f);
    // Fixed whatever count the row measures, since the result is per voice.
    const int voices = 256;
    std::vector<double> positions(voices);
    for (int v = 0; v < voices; ++v)
        positions[static_cast<size_t>(v)] = 1000.0 + v * 37.0;
    double best = 1.0e30;
    for (int r = 0; r < kRepeats; ++r)
    {
        const auto start = cpuNow();
        for (int b = 0; b < blocks; ++b)
            for (int v = 0; v < voices; ++v)
            {
                double pos = positions[static_cast<size_t>(v)];
                const double ratio = 1.0 + v * 0.001;
                for (int s = 0; s < kBlock; ++s)
                {
                    const auto i = static_cast<int64_t>(pos);
                    const auto f = static_cast<float>(pos - static_cast<double>(i));
                    // The position stays from 1000 up to below 87200, so the four reads need no
                    // bounds check.
                    out[static_cast<size_t>(s)] += Corvi::voicemath::catmullRom(x[i - 1], x[i], x[i + 1], x[i + 2], f);
                    pos += ratio;
                    // One subtraction is enough, as a step is at most 1.255 frames: 87200.5
                    // becomes 1000.5.
                    if (pos >= kZoneFrames - 1000)
                        pos -= kZoneFrames - 2000;
                }
                positions[static_cast<size_t>(v)] = pos;
            }
        const std::chrono::duration<double, std::nano> took = cpuNow() - start;
        best = std::min(best, took.count() / (static_cast<double>(voices) * kBlock * blocks));
    }
    return out[0] == 12345.0f ? 0.0 : best; // keeps the sum alive
}
} // namespace

int main(int argc, char** argv)
{
    // Text that is no number gives 0 from atoi and is raised to 1, which keeps the divisor above
    // zero.
    const int blocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    std::printf("ns per voice and sample (best of %d runs of %d blocks of %d), and the ratio to a bare cubic\n"
                "loop measured next to it; a shared machine moves the first figure, less the second\n",
                kRepeats, blocks, kBlock);
    for (const bool stereo : {false, true})
        for (const Load load : {Load::kUnfiltered, Load::kResonant, Load::kNormalisedPair, Load::kDecaying})
            for (const int voices : {256, 768})
            {
                // Taken anew right before each row, so that both sides of the ratio meet a similar
                // machine load.
                const double bare = std::min(bareCubicNs(blocks), bareCubicNs(blocks));
                const double ns = nsPerVoiceSample(voices, load, stereo, blocks);
                std::printf("%-6s %-24s %4d voices: %6.2f ns  %5.2f x bare\n", stereo ? "stereo" : "mono", name(load),
                            voices, ns, ns / bare);
            }
    return 0;
}
