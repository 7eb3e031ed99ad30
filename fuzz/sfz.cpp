// SFZ instruments: the input is the instrument text, beside the samples it
// may name: a short sound ("s.wav"), Ogg streams of other channel counts
// joined end to end ("chained.ogg") and sounds after many empty chunks
// ("chunks.wav", "chunks.aiff"); what loads is played.
#include "fuzz/support/FuzzSupport.h"
#include "tests/support/CraftedSamples.h"
#include "tests/support/PrbBuilder.h"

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
        constexpr int kFrames = 2048, kChunks = 2000;
        const auto folder = Corvi::fuzz::root().getChildFile("sfz");
        writeSample(folder.getChildFile("s.wav"));
        auto chained = Corvi::test::oggVorbis(2, kFrames, 1);
        const auto mono = Corvi::test::oggVorbis(1, kFrames, 2);
        chained.insert(chained.end(), mono.begin(), mono.end());
        if (! Corvi::test::writeBytes(folder.getChildFile("chained.ogg"), chained) ||
            ! Corvi::test::writeBytes(folder.getChildFile("chunks.wav"),
                                      Corvi::test::wavWithEmptyChunks(kFrames, kChunks)) ||
            ! Corvi::test::writeBytes(folder.getChildFile("chunks.aiff"),
                                      Corvi::test::aiffWithEmptyChunks(kFrames, kChunks)))
            Corvi::fuzz::fail("could not write the SFZ samples");
        return true;
    }();
    (void) sampleWritten;
    Corvi::fuzz::playSfz(Corvi::fuzz::writeInput(data, size, "sfz/input.sfz"));
    return 0;
}
