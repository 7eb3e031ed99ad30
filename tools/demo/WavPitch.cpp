// The pitch and level of a stretch of a WAV file, checked against the pitch
// expected there: the host checks' ear.
//
//   vesk_wav_pitch <file.wav> <from seconds> <to seconds> <expected Hz>
//
// Exit code 0 when the measured pitch is within half a percent.

#include "tests/support/Measure.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>

namespace
{
constexpr double kTolerance = 0.005;
constexpr double kMinHz = 30.0, kMaxHz = 4000.0;
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: vesk_wav_pitch <file.wav> <from seconds> <to seconds> <expected Hz>\n");
        return 2;
    }
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const double from = std::atof(argv[2]), to = std::atof(argv[3]), expected = std::atof(argv[4]);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
    {
        std::fprintf(stderr, "vesk_wav_pitch: cannot read %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }
    const auto start = static_cast<juce::int64>(from * reader->sampleRate);
    const int count = static_cast<int>((to - from) * reader->sampleRate);
    juce::AudioBuffer<float> audio(1, std::max(count, 1));
    reader->read(&audio, 0, count, start, true, false);

    const float* samples = audio.getReadPointer(0);
    const double hz = Corvi::test::measurePitchHz(samples, count, reader->sampleRate, kMinHz, kMaxHz);
    const double db = Corvi::test::toDb(Corvi::test::rmsLevel(samples, count));
    const bool inTune = expected > 0.0 && std::abs(hz / expected - 1.0) < kTolerance;
    std::printf("%s: %.2f Hz (expected %.2f Hz), %.1f dB RMS\n", file.getFileName().toRawUTF8(), hz, expected, db);
    return inTune ? 0 : 1;
}
