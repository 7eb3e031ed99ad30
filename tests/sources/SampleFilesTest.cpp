#include "sources/SampleFiles.h"
#include "tests/support/CraftedSamples.h"
#include "tests/support/PrbBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kFrames = 3000;

juce::File folder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("samples");
}

// A file written by one of the framework's own writers.
bool writeWith(juce::AudioFormat& format, const juce::File& file, int bits)
{
    juce::AudioBuffer<float> audio(2, kFrames);
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < 2; ++c)
            audio.setSample(c, i, 0.6f * std::sin(0.01f * float(i * (c + 2))));
    file.getParentDirectory().createDirectory();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(stream.get(), kRate, 2, bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer(audio, 0, kFrames);
}

juce::AudioBuffer<float> decode(juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> audio(int(reader.numChannels), int(reader.lengthInSamples));
    reader.read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}
} // namespace

// What a reader decodes from a file's checked view is what it decodes from
// the file itself, for every layout the formats allow.
TEST(SampleFiles, AReaderDecodesTheViewAsTheFile)
{
    juce::AudioFormatManager formats;
    Corvi::registerSampleFormats(formats);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    ASSERT_TRUE(writeWith(wav, folder().getChildFile("written.wav"), 24));
    ASSERT_TRUE(writeWith(aiff, folder().getChildFile("written.aiff"), 16));
    ASSERT_TRUE(writeWith(flac, folder().getChildFile("written.flac"), 16));
    ASSERT_TRUE(writeWith(ogg, folder().getChildFile("written.ogg"), 16));
    juce::StringArray names{"written.wav", "written.aiff", "written.flac", "written.ogg"};
    for (const auto& sample : Corvi::test::wellFormedSamples())
    {
        ASSERT_TRUE(Corvi::test::writeBytes(folder().getChildFile(sample.name), sample.bytes));
        names.add(sample.name);
    }

    for (const auto& name : names)
    {
        const auto file = folder().getChildFile(name);
        std::unique_ptr<juce::AudioFormatReader> direct(formats.createReaderFor(file));
        auto viewed = Corvi::openSampleReader(formats, file);
        ASSERT_NE(direct, nullptr) << name;
        ASSERT_NE(viewed, nullptr) << name;
        EXPECT_EQ(viewed->getFormatName(), direct->getFormatName()) << name;
        EXPECT_EQ(viewed->numChannels, direct->numChannels) << name;
        EXPECT_EQ(viewed->sampleRate, direct->sampleRate) << name;
        ASSERT_EQ(viewed->lengthInSamples, direct->lengthInSamples) << name;
        EXPECT_GT(viewed->lengthInSamples, 0) << name;
        const auto expected = decode(*direct), got = decode(*viewed);
        for (int c = 0; c < expected.getNumChannels(); ++c)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                ASSERT_EQ(got.getSample(c, i), expected.getSample(c, i)) << name << " channel " << c << " frame " << i;
    }
}

// A file cut short while its view is open ends the view where the file now
// ends, so a reader that reads until the stream is exhausted stops there.
TEST(SampleFiles, AViewEndsWhereItsFileWasCutShort)
{
    constexpr int kCutBytes = 2001;
    // Its sound lies in the view where it lies in the file.
    const auto file = folder().getChildFile("cut.wav");
    ASSERT_TRUE(Corvi::test::writeBytes(file, Corvi::test::wavWithMetadata(kFrames)));
    auto stream = Corvi::openSampleStream(file);
    ASSERT_NE(stream, nullptr);
    const auto fullLength = stream->getTotalLength();
    std::filesystem::resize_file(file.getFullPathName().toStdString(), kCutBytes);

    juce::int64 total = 0;
    char block[4096];
    for (int reads = 0; ! stream->isExhausted() && reads < 1000; ++reads)
        total += stream->read(block, sizeof(block));
    EXPECT_TRUE(stream->isExhausted());
    EXPECT_EQ(total, kCutBytes);
    EXPECT_LT(total, fullLength);
}
