/*
 * Puts each kind of odd file in turn at the path of one reader, runs that reader and checks its
 * message, the time it took and the level of a held note afterwards. OddFile creates the file and,
 * for pipes and growing files, runs a helper thread until it is destroyed. A table of Reader rows
 * says where the file goes and what answer is due, and the single test walks rows and kinds. The
 * note is struck once before the loop and goes on through it, so the rows share one processor and
 * one sound.
 */
#include "base/XmlLoad.h"
#include "core/CorvinthalProcessor.h"
#include "sources/BlobReader.h"
#include "sources/InstrumentPreset.h"
#include "sources/SfzLoader.h"
#include "style/formats/PstLoader.h"
#include "style/formats/StyleLoader.h"
#include "tests/support/Measure.h"
#include "tests/support/SineRoot.h"
#include "tests/support/StyleFileBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Every reader meets what a player's folder can hold besides files: a device,
// a named pipe, a file beyond the reader's limit and one that grows while it
// is read. Each must give up within a second with its own message while the
// right hand goes on sounding.
namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
// The held note of the fresh solo sound decays while the readers run.
constexpr double kAudible = -40.0;
constexpr auto kPatience = std::chrono::milliseconds(1000);
// A reader that waits for a pipe's writer is let go after this, so that the
// fault shows as time taken rather than as a test that never ends.
constexpr auto kPipeWriterDelay = std::chrono::milliseconds(2500);
// Longer than kPatience, so a reader that follows the file until it stops growing can be caught by
// the clock.
constexpr auto kGrowthTime = std::chrono::milliseconds(3000);
constexpr size_t kGrowthChunk = 64 * 1024;
constexpr size_t kNoLimit = 0;
// These three are written out here, while the style and .sfz rows take their limits from the
// loaders' own constants. A reader whose limit rises above its number here would find the "too
// large" file within bounds.
constexpr size_t kXmlLimit = 64 * 1024 * 1024;
constexpr size_t kSongLimit = size_t(256) << 20;
constexpr size_t kBalanceLimit = 1024 * 1024;

enum class Odd
{
    device,
    pipe,
    tooLarge,
    growing,
};

const char* nameOf(Odd kind)
{
    switch (kind)
    {
    case Odd::device:
        return "device";
    case Odd::pipe:
        return "pipe";
    case Odd::tooLarge:
        return "too large";
    case Odd::growing:
        return "growing";
    }
    return "";
}

// Puts an odd file at a path for as long as it lives.
class OddFile
{
public:
    // The path is cleared first because mkfifo fails on a name that exists. The helper threads use
    // this object's members, so they start in the body, when path and stop are ready; limit is
    // captured by value since the parameter is gone once the constructor returns.
    OddFile(const juce::File& at, Odd kind, size_t limit) : path(at.getFullPathName().toStdString())
    {
        at.getParentDirectory().createDirectory();
        at.deleteFile();
        switch (kind)
        {
        case Odd::device:
            // The device never runs out of zeros, so a reader that reads to the end would not come
            // back.
            EXPECT_TRUE(juce::File("/dev/zero").createSymbolicLink(at, true));
            break;
        case Odd::pipe:
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
            helper = std::thread([this] { releasePipeReaders(); });
            break;
        case Odd::tooLarge:
            EXPECT_TRUE(at.create());
            // One byte over is the smallest size to be refused. Resizing writes no data, so even
            // the 256 MiB case is quick to set up.
            std::filesystem::resize_file(path, limit + 1);
            break;
        case Odd::growing:
            EXPECT_TRUE(at.create());
            helper = std::thread([this, limit] { grow(limit); });
            break;
        }
    }

    ~OddFile()
    {
        // The flag must be set before the join, or the join would last as long as the helper's own
        // timers. The join must come before the members go, since the thread uses them and
        // destroying a joinable std::thread ends the program. For the device, remove takes away
        // the link and not its target.
        stop = true;
        if (helper.joinable())
            helper.join();
        std::filesystem::remove(path);
    }

private:
    // True when the whole time has passed, false as soon as stop is seen. It sleeps in steps of 5
    // ms so that the destructor is not held up for the 2.5 s a pipe helper may be waiting.
    bool waitOrStop(std::chrono::milliseconds time) const
    {
        const auto until = std::chrono::steady_clock::now() + time;
        while (! stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ! stop;
    }

    // Opens and closes the writing end now and then, which lets a reader that
    // waits in its open go on to an empty read.
    void releasePipeReaders() const
    {
        if (! waitOrStop(kPipeWriterDelay))
            return;
        while (waitOrStop(std::chrono::milliseconds(20)))
        {
            // With O_NONBLOCK the open fails at once when nobody is reading, where a plain open
            // would block this thread and with it the destructor's join. When a reader does wait,
            // the open succeeds and the close gives it end of file.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }

    // Appends as fast as it can, a little past the reader's limit at most.
    void grow(size_t limit) const
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0)
            return;
        const std::vector<char> chunk(kGrowthChunk, ' ');
        // For the 1 MiB balance limit this is 1048576 + 4 * 65536 = 1310720 bytes, or 20 chunks.
        // The loop ends earlier when the time is up, the owner stops it or a write fails, so the
        // disk use stays bounded.
        const size_t most = (limit == kNoLimit ? kXmlLimit : limit) + 4 * kGrowthChunk;
        const auto until = std::chrono::steady_clock::now() + kGrowthTime;
        for (size_t written = 0; ! stop && written < most && std::chrono::steady_clock::now() < until;)
        {
            const ssize_t got = ::write(fd, chunk.data(), chunk.size());
            if (got <= 0)
                break;
            // A write may take less than the chunk, so the count follows what was really written.
            written += static_cast<size_t>(got);
        }
        ::close(fd);
    }

    std::string path;
    std::atomic<bool> stop{false};
    std::thread helper;
};

// One row of the table: a reader, the place where the odd file is put for it, and the answer due.
// An empty refusal means that the call must succeed in spite of the odd file.
struct Reader
{
    const char* name;
    const char* path;    // in the root
    size_t limit;        // kNoLimit: the reader has none, only the file type is tried
    const char* refusal; // the message; "{path}" stands for the full path, "{name}" for the file name
    std::function<juce::String(const juce::File&)> read; // the message, empty when it took the file
};

// Holds a root folder with a sine instrument, a short valid style and a prepared processor. The
// member order matters: root refers into sine, and goodStyle is made from root. The processor is
// built last, in the constructor's body, when the folder and the style are in place.
struct OddFiles : ::testing::Test
{
    OddFiles()
    {
        Corvi::test::RawStyleBuilder raw(1920);
        raw.tempo(0, 100.0).marker(4 * 1920, "Main A").noteOff(8 * 1920 - 1, 15, 0);
        Corvi::test::CasmBuilder casm;
        casm.segment("Main A");
        const auto bytes = raw.casm(casm).build();
        EXPECT_TRUE(goodStyle.replaceWithData(bytes.data(), bytes.size()));
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kBlock);
    }

    // The right hand's level over a few blocks, in dB.
    double play(bool startNote = false)
    {
        // Renders four blocks and leaves the first out of the measurement, so the level covers 3 *
        // 512 = 1536 samples, about 35 ms. The note is never released, and each call moves it on
        // by 2048 samples. One opening call and 46 checks add up to some 2.2 s of decay, so new
        // rows bring the note nearer to kAudible.
        std::vector<float> rendered;
        for (int b = 0; b < 4; ++b)
        {
            juce::MidiBuffer midi;
            if (startNote && b == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 72, 0.8f), 0);
            juce::AudioBuffer<float> out(2, kBlock);
            processor->processBlock(out, midi);
            rendered.insert(rendered.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
        }
        return Corvi::test::toDb(Corvi::test::rmsLevel(rendered.data() + kBlock, 3 * kBlock));
    }

    juce::String loadGoodStyle()
    {
        juce::String error;
        // Empty on success, as Reader::read has it; the prefix keeps a refusal visible even when
        // the error text is empty.
        return processor->loadStyle(goodStyle, error) ? juce::String() : "refused: " + error;
    }

    Corvi::test::SineRoot sine{kRate};
    Corvi::test::TempRoot& root = sine.root;
    juce::File goodStyle = root.file("styles/Good.sty");
    std::unique_ptr<CorvinthalProcessor> processor;
};

TEST_F(OddFiles, EveryReaderRefusesDevicesPipesAndRunawayFilesAndTheHandPlaysOn)
{
    const auto refusedXml = [](const juce::File& f) { return Corvi::loadXmlFile(f) == nullptr ? "refused" : ""; };
    const auto sfzMessage = [](const juce::File& f)
    {
        Corvi::PresetVoice voice;
        return Corvi::SfzLoader::load(f, voice).message;
    };
    ASSERT_TRUE(root.file("sounds_gm/sfz").createDirectory());
    // This file is sound in itself; the "sfz sample" row puts the odd file where its only sample
    // should be, which leaves no region to play.
    const juce::File oneSampleSfz = root.file("sounds_gm/sfz/one.sfz");
    ASSERT_TRUE(oneSampleSfz.replaceWithText("<region> sample=a.wav\n"));
    // Here the odd file is the include. The region after it uses a real sample two folders up, in
    // the root, so the load must still succeed without a message.
    const juce::File includingSfz = root.file("sounds_gm/sfz/two.sfz");
    ASSERT_TRUE(includingSfz.replaceWithText("#include \"odd.sfzh\"\n<region> sample=../../sine.wav\n"));
    {
        // The braces end the writer's life here, which completes the WAV header and closes the
        // file before a reader opens it.
        juce::WavAudioFormat wav;
        auto* out = new juce::FileOutputStream(root.file("sine.wav"));
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(out, kRate, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> tone(1, 4410);
        tone.clear();
        tone.setSample(0, 100, 0.5f);
        writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    }

    const std::vector<Reader> readers = {
        {"raw style", "styles/odd.sty", Corvi::StyleLoader::kMaxStyleFileBytes, "Failed to read file: {path}",
         [this](const juce::File& f)
         {
             juce::String error;
             return processor->loadStyle(f, error) ? juce::String() : error;
         }},
        {"style container", "styles/odd.pst", Corvi::StyleLoader::kMaxStyleFileBytes, "Could not read {name}",
         [](const juce::File& f)
         {
             Corvi::StyleData style;
             juce::String error;
             return Corvi::Pst::loadFromFile(f, style, error) ? juce::String() : error;
         }},
        {"style named in a set", "styles/named.sty", Corvi::StyleLoader::kMaxStyleFileBytes, "unchanged",
         [this](const juce::File& f)
         {
             juce::ValueTree global = processor->captureGlobalState();
             global.setProperty("currentStylePath", f.getFullPathName(), nullptr);
             // The style in use is compared by pointer: a refused path must leave the very same
             // object current.
             const Corvi::StyleData* before = processor->currentStyle.load();
             processor->applyGlobalState(global);
             return processor->currentStyle.load() == before ? "unchanged" : "";
         }},
        {"balance file", "balance.veskv", kBalanceLimit, "", [this](const juce::File&) { return loadGoodStyle(); }},
        {"loudness cache", "solvane_loudness.xml", kXmlLimit, "",
         [this](const juce::File&) { return loadGoodStyle(); }},
        {"settings file", "solvane_master.xml", kXmlLimit, "",
         [this](const juce::File&)
         {
             // Returns no result to judge, so this row rests on the time taken and on the note
             // still sounding.
             processor->reloadRootBackedSettings();
             return juce::String();
         }},
        {"set, map, kit file", "sets/odd.cset", kXmlLimit, "refused", refusedXml},
        {"instrument preset", "sounds_gm/instruments_presets/0001-Odd.ins", kXmlLimit, "refused",
         [](const juce::File& f) { return Corvi::InstrumentPresetIO::read(f).valid ? "" : "refused"; }},
        {"song", "songs/odd.vsksong", kSongLimit, "refused",
         [this](const juce::File& f) { return processor->loadSongFile(f) ? "" : "refused"; }},
        {"sfz", "sounds_gm/sfz/odd.sfz", Corvi::SfzLoader::kMaxExpandedBytes,
         "Could not read the .sfz (or its #include chain).", sfzMessage},
        {"sfz include", "sounds_gm/sfz/odd.sfzh", kNoLimit, "",
         [&](const juce::File&) { return sfzMessage(includingSfz); }},
        {"sfz sample", "sounds_gm/sfz/a.wav", kNoLimit, "The .sfz produced no playable regions.",
         [&](const juce::File&) { return sfzMessage(oneSampleSfz); }},
        {"sample pack", "sounds_gm/0001-Odd.prb", kNoLimit, "Cannot memory-map: {path}",
         [](const juce::File& f)
         {
             BlobReader pack;
             return pack.open(f) ? juce::String() : pack.error;
         }},
    };

    // Proves first that a set does load the style it names. Without this, "unchanged" in the table
    // could also come from a path that is never looked at.
    juce::ValueTree naming = processor->captureGlobalState();
    naming.setProperty("currentStylePath", goodStyle.getFullPathName(), nullptr);
    processor->applyGlobalState(naming);
    ASSERT_EQ(processor->currentStylePath, goodStyle.getFullPathName()) << "a set's style is loaded from its path";
    ASSERT_GT(play(true), kAudible);
    for (const auto& reader : readers)
        for (const Odd kind : {Odd::device, Odd::pipe, Odd::tooLarge, Odd::growing})
        {
            // Without a limit there is no size to exceed: the "too large" file would be a single
            // byte. These readers meet only the device and the pipe.
            if (reader.limit == kNoLimit && (kind == Odd::tooLarge || kind == Odd::growing))
                continue;
            const juce::File file = root.file(reader.path);
            const auto message = [&]
            {
                // Lives only inside this lambda, which is called on the spot, so the file is gone
                // and its helper joined before the next one is made. The clock starts after the
                // file is set up and is read before the clean-up, so neither counts against the
                // reader.
                const OddFile odd(file, kind, reader.limit);
                const auto started = std::chrono::steady_clock::now();
                juce::String text = reader.read(file);
                const auto took = std::chrono::steady_clock::now() - started;
                EXPECT_LT(took, kPatience) << reader.name << ", " << nameOf(kind);
                return text;
            }();
            // What a reader makes of the part of a growing file that it saw
            // is its own affair, as long as it refuses.
            if (kind == Odd::growing && juce::String(reader.refusal).isNotEmpty())
                EXPECT_TRUE(message.isNotEmpty()) << reader.name;
            else
                EXPECT_EQ(message, juce::String(reader.refusal)
                                       .replace("{path}", file.getFullPathName())
                                       .replace("{name}", file.getFileName()))
                    << reader.name << ", " << nameOf(kind);
            // Continues the note struck before the loop and does not strike it again, so a reader
            // that cut it off or reset the processor would show here.
            EXPECT_GT(play(), kAudible) << reader.name << ", " << nameOf(kind);
        }
}
} // namespace
