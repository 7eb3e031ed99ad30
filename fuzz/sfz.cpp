// SFZ instruments: the input is the instrument text, beside a short sample it
// may name ("s.wav"); what loads is played.
#include "fuzz/support/FuzzSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
void writeSample(const juce::File& file)
{
    constexpr int kFrames = 2048;
    juce::AudioBuffer<float> buffer(1, kFrames);
    for (int i = 0; i < kFrames; ++i)
        buffer.setSample(0, i, 0.5f * std::sin(0.05f * static_cast<float>(i)));
    file.getParentDirectory().createDirectory();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream(file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 44100.0, 1, 16, {}, 0));
    if (writer == nullptr)
        Corvi::fuzz::fail("could not write the SFZ sample");
    stream.release();
    writer->writeFromAudioSampleBuffer(buffer, 0, kFrames);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool sampleWritten = []
    {
        writeSample(Corvi::fuzz::root().getChildFile("sfz/s.wav"));
        return true;
    }();
    (void) sampleWritten;
    Corvi::fuzz::playSfz(Corvi::fuzz::writeInput(data, size, "sfz/input.sfz"));
    return 0;
}
