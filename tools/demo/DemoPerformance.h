#pragma once

// The demo's performance as MIDI, and the plays that measure it: the minute
// of music itself, one right-hand note alone, and each style part alone.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace Corvi::demo
{
inline constexpr double kSampleRate = 48000.0;
inline constexpr int kBlock = 512;
inline constexpr int kParts = 8;
// The right-hand key played alone, whose pitch is measured.
inline constexpr int kProbeKey = 69;
inline constexpr std::array<const char*, kParts> kPartNames{"drums",   "percussion", "bass",     "chord 1",
                                                            "chord 2", "pad",        "phrase 1", "phrase 2"};

struct Renders
{
    juce::AudioBuffer<float> demo;
    juce::AudioBuffer<float> melodyNote;
    std::vector<juce::AudioBuffer<float>> parts;
};

// Plays through a prepared plug-in on the calling thread, which stands for
// the host's audio thread.
class Performer
{
public:
    explicit Performer(juce::AudioProcessor& plugin) : plugin(plugin) {}

    // The demo in real time, then the measuring plays as fast as they render.
    Renders playAll();

    // Seconds of the demo rendered so far; read by other threads.
    std::atomic<double> secondsPlayed{0.0};

    struct Event
    {
        int64_t sample;
        juce::MidiMessage message;
    };

private:
    juce::AudioBuffer<float> render(std::vector<Event> events, int64_t length, bool realTime);

    juce::AudioProcessor& plugin;
};

// The demo's MIDI, sorted by time, and its length in samples.
std::vector<Performer::Event> demoEvents(int64_t& length);
} // namespace Corvi::demo
