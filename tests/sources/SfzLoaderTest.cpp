/*
 * Checks the SFZ loader both in single stages and as a whole. The stage tests hand text straight
 * to the note, include, parse, articulation and path functions; the others write samples and an
 * .sfz below one folder, load it into the fixture's instrument, and compare the returned result
 * and the zones and audio that arrived there. Files must be on disk before the load that names
 * them, and the instrument carries over from one load to the next within a test, so tests reset or
 * mark it where leftovers could hide a mistake. The last tests bound the time and the reads a load
 * takes and make its reads fail partway.
 */
#include "sources/SfzLoader.h"
#include "tests/support/CraftedSamples.h"
#include "tests/support/FailingReads.h"
#include "tests/support/Measure.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>
#include <optional>

using Corvi::PresetVoice;
using Corvi::SfzLoader;

namespace
{
constexpr double kRate = 44100.0;
// Far above the few milliseconds a load of a short sample takes.
constexpr std::chrono::seconds kLoadBound{20};

// A 16-bit PCM WAV file; claimedBytes, when set, is written as the data size.
std::vector<uint8_t> wavBytes(const std::vector<int16_t>& pcm, int channels, uint32_t claimedBytes = 0)
{
    // Two bytes for each 16-bit value, counted over all channels, so pcm holds interleaved frames
    // when channels is above one.
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::vector<uint8_t> b(44, 0);
    std::memcpy(b.data(), "RIFF", 4);
    // The RIFF size leaves out its own eight-byte header: 44 header bytes plus the data, less 8,
    // is 36 plus the data. It follows the bytes really written even when claimedBytes makes the
    // data chunk say otherwise.
    Corvi::test::putU32(b, 4, 36 + dataBytes);
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    Corvi::test::putU32(b, 16, 16);
    Corvi::test::putU16(b, 20, 1);
    Corvi::test::putU16(b, 22, static_cast<uint16_t>(channels));
    Corvi::test::putU32(b, 24, static_cast<uint32_t>(kRate));
    // Bytes per second, then bytes per frame below: mono gives 88200 and 2, stereo 176400 and 4.
    // Both must agree with the channel count and the 16 bits for the header to describe the data.
    Corvi::test::putU32(b, 28, static_cast<uint32_t>(kRate) * 2 * channels);
    Corvi::test::putU16(b, 32, static_cast<uint16_t>(2 * channels));
    Corvi::test::putU16(b, 34, 16);
    std::memcpy(b.data() + 36, "data", 4);
    Corvi::test::putU32(b, 40, claimedBytes != 0 ? claimedBytes : dataBytes);
    for (int16_t s : pcm)
    {
        // WAV stores the low byte first: -2, which is 0xFFFE, goes out as FE and then FF.
        b.push_back(static_cast<uint8_t>(s));
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    return b;
}

// What this process has read so far, as the platform counts it: bytes and
// read calls; nothing where it does not count them.
struct ProcessReads
{
    int64_t bytes = 0, calls = 0;
};

// Takes a snapshot of counters that run for the whole process, so a caller needs two of them and
// the difference. Linux counts in rchar and syscr what read calls returned, whether or not the
// disk was touched, so cached files count as well.
std::optional<ProcessReads> processReads()
{
    // This file exists only where the kernel offers it; elsewhere the empty result lets the caller
    // skip its test instead of comparing zeros.
    const auto io = juce::File("/proc/self/io");
    if (! io.existsAsFile())
        return std::nullopt;
    juce::StringArray lines;
    io.readLines(lines);
    ProcessReads reads;
    for (const auto& line : lines)
    {
        if (line.startsWith("rchar:"))
            reads.bytes = line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
        if (line.startsWith("syscr:"))
            reads.calls = line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
    }
    return reads;
}

// A stereo sine of `frames` frames, written by one of the framework's writers.
bool writeSine(juce::AudioFormat& format, const juce::File& file, int frames)
{
    // Both channels get the same 330 Hz wave at half of full scale, so a test may measure either
    // one and expect 330 Hz and a peak of about -6 dB.
    juce::AudioBuffer<float> sine(2, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            sine.setSample(c, i, 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 330.0f * float(i) / 44100.0f));
    file.getParentDirectory().createDirectory();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (! stream->openedOk())
        return false;
    // The writer takes over the stream only when it is created. The pointer is therefore lent here
    // and released after the null check: releasing earlier would leak the stream on failure, and
    // not releasing at all would delete it twice.
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(stream.get(), 44100.0, 2, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    // The writer is destroyed on return, which completes the file, so a caller can load it as soon
    // as this answers true.
    return writer->writeFromAudioSampleBuffer(sine, 0, frames);
}

class SfzLoaderTest : public ::testing::Test
{
protected:
    juce::File file(const juce::String& path) const { return folder.getChildFile(path); }

    // Creates missing parent folders first, so a path such as parts/common.sfz works, and replaces
    // an earlier text of the same name. The assertion leaves only this helper when it fails; the
    // calling test is marked failed but runs on.
    void sfz(const juce::String& path, const juce::String& text) const
    {
        file(path).getParentDirectory().createDirectory();
        ASSERT_TRUE(file(path).replaceWithText(text));
    }

    // Writes a mono sine; the default 4410 frames last a tenth of a second at kRate.
    void wav(const juce::String& path, double hz, int frames = 4410) const
    {
        ASSERT_TRUE(Corvi::test::writeBytes(file(path), wavBytes(Corvi::test::sinePcm(hz, kRate, frames), 1)));
    }

    // Runs the parser alone, without files. The levels a region inherits from start out fresh at
    // each call, so nothing passes from one parse to the next. It uses EXPECT because the ASSERT
    // macros cannot be used in a function that returns a value.
    static std::vector<SfzLoader::OpcodeSet> parse(const juce::String& text, SfzLoader::Defines defines = {})
    {
        juce::StringArray lines;
        lines.addLines(text);
        SfzLoader::OpcodeSet global, master, group;
        std::vector<SfzLoader::OpcodeSet> regions;
        juce::File defaultPath;
        EXPECT_TRUE(SfzLoader::parseLines(lines, defines, juce::File(), global, master, group, regions, defaultPath));
        return regions;
    }

    // Loads into the fixture's instrument: on success its contents are replaced, on failure they
    // stay, so a test has to look at the result before trusting what is in voice.
    SfzLoader::Result load(const juce::String& path) { return SfzLoader::load(file(path), voice); }

    juce::File folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("sfz");
    PresetVoice voice;
};
} // namespace

TEST(SfzNoteValue, NamesAndNumbers)
{
    // A name gives 12 * (octave + 1) plus its semitone: c4 is 12 * 5 = 60, g9 is 120 + 7 = 127.
    // Names are held to 0..127, so c-5 gives 0 instead of -48, and a missing octave counts as 0,
    // making "c" 12. Plain numbers keep their value outside that range, as 200 and -3 show, and
    // stop only at the largest int.
    const std::pair<const char*, int> cases[] = {
        {"c4", 60},
        {"a4", 69},
        {"c#4", 61},
        {"cs4", 61},
        {"Db4", 61},
        {"c-1", 0},
        {"b4", 71},
        {" 72 ", 72},
        {"200", 200},
        {"-3", -3},
        {"g9", 127},
        {"c-5", 0},
        {"x7", 0},
        {"", 0},
        {"c", 12},
        {"c999999999999", 127},
        {"99999999999", 2147483647},
    };
    for (const auto& [text, note] : cases)
        EXPECT_EQ(SfzLoader::noteValue(text), note) << text;
}

TEST_F(SfzLoaderTest, ParsesHeadersOpcodesAndInheritance)
{
    // A header needs white space after it, so "<region>sample=" opens no region and its opcodes go
    // nowhere. A sample name may hold spaces and ends before the next opcode or comment. Opcodes
    // carry on over line ends: the lokey=5 on the last line still belongs to the sixth region,
    // while hikey=9 falls under the unknown header and is dropped, leaving 127.
    auto r = parse("<region>sample=a.wav lokey=40\n<region> sample=My Piano C4.wav lokey=60 // trailing\n"
                   "<region> key=c4 tune=-5 transpose=2 volume=-6.5 offset=100\n<region> key=200 pitch=7\n"
                   "<region> loop_mode=loop_continuous loop_start=10 loopend=20 sample=\"a b.wav\"\n"
                   "<region> loop_mode=one_shot lovel=10 hivel=1.5 sw_default=c3\n"
                   "<region> xfin_lokey=60 xfin_hikey=64 xfout_lovel=100 xfout_hivel=120 volume=nan\n"
                   "lokey=5 <unknown> hikey=9");
    ASSERT_EQ(r.size(), 6u); // the first header reads as an unknown one
    EXPECT_EQ(r[0].sample, "My Piano C4.wav");
    EXPECT_EQ(r[0].lokey, 60);
    // key sets both ends of the range and the root at once.
    EXPECT_EQ(std::make_tuple(r[1].lokey, r[1].hikey, r[1].pitchKeycenter), std::make_tuple(60, 60, 60));
    EXPECT_EQ(std::make_tuple(r[1].tune, r[1].transpose, r[1].offset), std::make_tuple(-5, 2, 100));
    EXPECT_FLOAT_EQ(r[1].volume, -6.5f);
    // The parser does not clamp keys to 0..127, and pitch is read as another name for tune.
    EXPECT_EQ(r[2].lokey, 200);
    EXPECT_EQ(r[2].tune, 7);
    EXPECT_EQ(std::make_tuple(r[3].loopMode, r[3].loopStart, r[3].loopEnd), std::make_tuple(1, 10, 20));
    EXPECT_EQ(r[3].sample, "a b.wav");
    // Only the looping modes give 1; one_shot gives 0. A fraction is cut off, so hivel=1.5 becomes
    // 1.
    EXPECT_EQ(std::make_tuple(r[4].loopMode, r[4].lovel, r[4].hivel), std::make_tuple(0, 10, 1));
    // sw_default alone marks a region as switched although it names no sw_last, which stays at -1.
    // The choice of articulation relies on this difference.
    EXPECT_TRUE(r[4].hasSwitch);
    EXPECT_EQ(std::make_tuple(r[4].swDefault, r[4].swLast), std::make_tuple(48, -1));
    EXPECT_EQ(std::make_tuple(r[5].xfinLokey, r[5].xfinHikey, r[5].xfoutLovel), std::make_tuple(60, 64, 100));
    // A volume that is not a finite number falls back to 0 dB, since a NaN gain would spoil every
    // value computed from it.
    EXPECT_EQ(r[5].volume, 0.0f);
    EXPECT_EQ(r[5].lokey, 5);
    EXPECT_EQ(r[5].hikey, 127);

    // Each level inherits from the nearest one the file has.
    r = parse("<global> volume=-6 lovel=20\n<region> sample=a.wav\n"
              "<master> tune=3\n<region>\n<group> hivel=90\n<region>\n"
              "<global> volume=-1\n<region>\n<master>\n<region>");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FLOAT_EQ(r[0].volume, -6.0f);
    EXPECT_EQ(r[0].lovel, 20);
    EXPECT_EQ(std::make_tuple(r[1].tune, r[1].lovel), std::make_tuple(3, 20));
    EXPECT_EQ(std::make_tuple(r[2].tune, r[2].hivel, r[2].lovel), std::make_tuple(3, 90, 20));
    EXPECT_FLOAT_EQ(r[3].volume, -6.0f); // a new <global> leaves the group as it was
    // A new <master> does not end the group either: the region after it still gets hivel=90 from
    // the <group> three headers up.
    EXPECT_EQ(r[4].hivel, 90);
}

TEST_F(SfzLoaderTest, DefinesApplyEverywhereLongestNameFirst)
{
    // The uses stand before the defines, so values can only be put in once all lines are read. $V
    // is also the start of $VEL: replaced first, it would turn hivel=$VEL into 7EL and lose the
    // 99.
    sfz("d.sfz", "<region> lokey=$KEY hivel=$VEL lovel=$V\n#define $KEY 48\n#define $V 7\n#define $VEL 99\n"
                 "#define $KEY 50\n#define $EMPTY");
    juce::StringArray lines;
    SfzLoader::Defines defines;
    ASSERT_TRUE(SfzLoader::readWithIncludes(file("d.sfz"), lines, defines, 0));
    // Define lines are taken out of the text. Three names remain because the second $KEY replaces
    // the first and $EMPTY, having no value, is not kept.
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(defines.size(), 3u);
    const auto r = parse(lines.joinIntoString("\n"), defines);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(std::make_tuple(r[0].lokey, r[0].hivel, r[0].lovel), std::make_tuple(50, 99, 7));
}

TEST_F(SfzLoaderTest, IncludesNestAtMostEightLevels)
{
    sfz("self.sfz", "<region> sample=a.wav\n#include \"self.sfz\"");
    juce::StringArray lines;
    SfzLoader::Defines defines;
    ASSERT_TRUE(SfzLoader::readWithIncludes(file("self.sfz"), lines, defines, 0));
    // Depth 0 to depth 8 each add their one region line, which makes nine. The include beyond that
    // is skipped and the call still succeeds, so a file that includes itself is no error.
    EXPECT_EQ(lines.size(), 9);

    // Backslashes and another spelling of the name, as libraries made elsewhere have them.
    sfz("top.sfz", "#include \"Parts\\COMMON.sfz\"\n#include \"missing.sfz\"\n<region> key=1");
    sfz("parts/common.sfz", "<region> key=2");
    lines.clear();
    ASSERT_TRUE(SfzLoader::readWithIncludes(file("top.sfz"), lines, defines, 0));
    // Included text lands where its #include stood, ahead of the top file's own region. A missing
    // include is passed over, but a missing top file makes the call fail.
    EXPECT_EQ(lines, juce::StringArray("<region> key=2", "<region> key=1"));
    EXPECT_FALSE(SfzLoader::readWithIncludes(file("nothing.sfz"), lines, defines, 0));
}

TEST_F(SfzLoaderTest, AnIncludeNamesTheTextBetweenItsFirstAndLastQuote)
{
    sfz("abc", "<region> key=3");
    // Two separate quotes are needed: with just one, the first and the last are the same and
    // enclose nothing. A malformed line is dropped, not passed on to the parser as text.
    const std::pair<const char*, bool> cases[] = {
        {"#include \"abc\"", true}, {"#include \"abc", false}, {"#include abc\"", false}, {"#include abc", false}};
    for (const auto& [line, included] : cases)
    {
        sfz("top.sfz", juce::String(line) + "\n<region> key=1");
        juce::StringArray lines;
        SfzLoader::Defines defines;
        ASSERT_TRUE(SfzLoader::readWithIncludes(file("top.sfz"), lines, defines, 0)) << line;
        EXPECT_EQ(lines, included ? juce::StringArray("<region> key=3", "<region> key=1")
                                  : juce::StringArray("<region> key=1"))
            << line;
    }
}

TEST_F(SfzLoaderTest, RunawayExpansionFailsAsUnreadable)
{
    // Each define doubles the line: forty of them would give four trillion bytes.
    juce::String defines;
    for (int i = 0; i < 40; ++i)
    {
        // Two digits keep all names equally long, so none is the beginning of another, as $k1
        // would be of $k10, and the order of replacement plays no part.
        const auto name = [](int n) { return "$k" + juce::String(n).paddedLeft('0', 2); };
        defines << "#define " << name(i) << " " << name(i + 1) << name(i + 1) << "\n";
    }
    sfz("bomb.sfz", defines + "<region> sample=$k00\n");
    EXPECT_EQ(load("bomb.sfz").message, "Could not read the .sfz (or its #include chain).");

    // A file without end is no regular file: the include is skipped as an
    // unreadable one is, and the rest loads.
    sfz("endless.sfz", "<region> sample=a.wav\n#include \"/dev/zero\"");
    // This message comes from the stage after parsing, so it shows that the text was read and its
    // region found despite the skipped include.
    EXPECT_EQ(load("endless.sfz").message, "None of the .sfz's samples could be found on disk.");

    // A file that includes itself four times would expand to 4^9 copies.
    juce::String text = "// " + juce::String::repeatedString("x", 4000) + "\n<region> sample=a.wav\n";
    // The long comment line makes each copy about 4 KB. The limit on depth still allows a huge
    // number of copies here, so the load has to fail on the amount of text instead.
    for (int i = 0; i < 4; ++i)
        text << "#include \"wide.sfz\"\n";
    sfz("wide.sfz", text);
    EXPECT_EQ(load("wide.sfz").message, "Could not read the .sfz (or its #include chain).");
}

TEST_F(SfzLoaderTest, ChoosesOneArticulation)
{
    struct Case
    {
        const char* text;
        int chosen;
        int count;
        const char* label;
    };
    // The first sw_default that is set wins if some region has it as sw_last: 36 in the first
    // case. In the second, 12 matches no region, so the choice falls to 30. The count is of
    // distinct sw_last values, two for 24, 36, 36, and 1 when there are none.
    const Case cases[] = {
        {"<region> sw_last=24 <region> sw_last=36 sw_default=36 <region> sw_last=36 <region>", 36, 2, "key 36"},
        {"<region> sw_last=40 sw_default=12 <region> sw_last=30", 30, 2, "key 30"},
        {"<region> sw_last=30", 30, 1, "key 30"},
        {"<region> <region> sw_default=5", -1, 1, "default"},
    };
    for (const auto& c : cases)
    {
        int count = 0;
        juce::String label;
        EXPECT_EQ(SfzLoader::chooseArticulation(parse(c.text), count, label), c.chosen) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(label, c.label) << c.text;
    }

    wav("a.wav", 220);
    wav("b.wav", 440);
    // Key 36 is chosen. The first region waits for key 24 and drops out, the second matches, and
    // the third has no switch and so belongs to every articulation. The last has a sw_default but
    // no sw_last, counts as switched, matches nothing and drops out too.
    sfz("ks.sfz", "<region> sample=a.wav sw_last=24 lokey=1 hikey=1\n<region> sample=b.wav sw_last=36 sw_default=36"
                  " lokey=2 hikey=2\n<region> sample=a.wav lokey=3 hikey=3\n<region> sample=b.wav sw_default=36");
    const auto result = load("ks.sfz");
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.articulationLabel, "key 36");
    ASSERT_EQ(voice.zones.size(), 2u);
    EXPECT_EQ(voice.zones[0].loKey, 2);
    EXPECT_EQ(voice.zones[1].loKey, 3);
}

TEST_F(SfzLoaderTest, BuildsZonesThatShareTheirAudio)
{
    wav("Samples/Sine 440.wav", 440.0, 8000);
    wav("other.wav", 220.0, 4000);
    // Five regions give three zones: the fourth has its low key above its high key and the fifth
    // names a file that is not there, and neither stops the load. The sample names also test a
    // default path ending in a backslash, a different letter case and a step up out of the default
    // folder.
    sfz("piano.sfz", "<control> default_path=Samples\\\n"
                     "<region> sample=sine 440.WAV lokey=48 hikey=59\n"
                     "<region> sample=Sine 440.wav xfin_lokey=60 xfin_hikey=64 lokey=60 hikey=72 "
                     "loop_mode=loop_continuous loop_end=0 loop_start=100 transpose=2 tune=-30 volume=-3 offset=-5\n"
                     "<region> sample=../other.wav pitch_keycenter=50 loop_mode=loop_sustain loop_start=300 "
                     "loop_end=200 transpose=2147483647 tune=2147483647 offset=12\n"
                     "<region> sample=../other.wav lokey=70 hikey=60\n"
                     "<region> sample=gone.wav\n");
    voice.name = "old";
    const auto result = load("piano.sfz");
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(result.name, "piano");
    EXPECT_EQ(voice.name, "piano");
    EXPECT_EQ(result.regionCount, 3);
    EXPECT_EQ(result.sampleCount, 2);
    // Four bytes for each decoded float: 12000 frames make 48000. The sine counts once although
    // two zones use it, while voice.samples has an entry for each zone.
    EXPECT_EQ(result.decodedBytes, (8000 + 4000) * 4);
    EXPECT_EQ(result.articulationLabel, "default");
    ASSERT_EQ(voice.zones.size(), 3u);
    ASSERT_EQ(voice.samples.size(), 3u);

    const auto& low = voice.zones[0];
    // Without a pitch_keycenter the root is the zone's lowest key.
    EXPECT_EQ(std::make_tuple(low.loKey, low.hiKey, low.rootKey), std::make_tuple(48, 59, 48));
    EXPECT_FALSE(low.loop);

    const auto& high = voice.zones[1];
    // A fade-in over 60..64 is not played as a fade: the zone starts where it is complete, at 64,
    // and the root follows.
    EXPECT_EQ(std::make_tuple(high.loKey, high.hiKey, high.rootKey), std::make_tuple(64, 72, 64));
    EXPECT_TRUE(high.loop);
    // A loop_end of 0 stands for the end of the sample, here 8000.
    EXPECT_EQ(std::make_tuple(high.loopStart, high.loopEnd), std::make_tuple(int64_t(100), int64_t(8000)));
    // Transpose counts semitones and tune cents: 2 * 100 - 30 = 170. The third zone's sum goes
    // past the int range and is held at the largest int instead of wrapping to a negative value.
    EXPECT_EQ(high.tuneCents, 170);
    EXPECT_FLOAT_EQ(high.gainDb, -3.0f);
    // A negative offset is raised to 0, so playback cannot begin before the first frame.
    EXPECT_EQ(high.sampleStart, 0);

    const auto& other = voice.zones[2];
    EXPECT_EQ(other.rootKey, 50);
    EXPECT_FALSE(other.loop); // the end lies before the start
    EXPECT_EQ(std::make_tuple(other.loopStart, other.loopEnd), std::make_tuple(int64_t(300), int64_t(200)));
    EXPECT_EQ(other.tuneCents, 2147483647);
    EXPECT_EQ(other.sampleStart, 12);

    // One decoded copy of the shared file, at its own pitch.
    EXPECT_EQ(voice.samples[0].buffer.getReadPointer(0), voice.samples[1].buffer.getReadPointer(0));
    EXPECT_NE(voice.samples[0].buffer.getReadPointer(0), voice.samples[2].buffer.getReadPointer(0));
    const auto& sine = voice.samples[0];
    EXPECT_EQ(sine.buffer.getNumSamples(), 8000);
    EXPECT_EQ(sine.numChannels, 1);
    EXPECT_DOUBLE_EQ(sine.sampleRate, kRate);
    EXPECT_NEAR(Corvi::test::measurePitchHz(sine.buffer.getReadPointer(0), 8000, kRate), 440.0, 1.0);
    EXPECT_NEAR(Corvi::test::measurePitchHz(voice.samples[2].buffer.getReadPointer(0), 4000, kRate), 220.0, 1.0);

    // Absolute and parent-folder paths resolve as written.
    SfzLoader::OpcodeSet set;
    set.sample = file("other.wav").getFullPathName();
    EXPECT_EQ(SfzLoader::resolveSample(set, file("Samples")), file("other.wav"));
    set.sample = " ..\\other.wav ";
    EXPECT_EQ(SfzLoader::resolveSample(set, file("Samples")), file("other.wav"));
    // An empty name must give no file at all, not the folder it would be resolved against.
    set.sample = {};
    EXPECT_EQ(SfzLoader::resolveSample(set, file("Samples")), juce::File());

    // The audio outlives the instrument it was loaded into, in any copy.
    PresetVoice copy = voice;
    voice = PresetVoice();
    EXPECT_NEAR(Corvi::test::measurePitchHz(copy.samples[1].buffer.getReadPointer(0), 8000, kRate), 440.0, 1.0);
}

TEST_F(SfzLoaderTest, FailuresReportTheirMessageAndKeepTheInstrument)
{
    wav("a.wav", 440.0);
    ASSERT_TRUE(Corvi::test::writeBytes(file("noise.wav"), {1, 2, 3, 4, 5, 6, 7, 8}));
    // 300000000 bytes of decoded audio in a file that holds them (sparse, so
    // that it takes no room on the disk).
    constexpr uint32_t kHugeDataBytes = 150000000;
    ASSERT_TRUE(Corvi::test::writeBytes(file("huge.wav"), wavBytes({0}, 1, kHugeDataBytes)));
    std::filesystem::resize_file(file("huge.wav").getFullPathName().toStdString(), 44 + kHugeDataBytes);
    struct Case
    {
        const char* path;
        const char* text;
        juce::String message;
    };
    // Each case stops the load at a later stage than those before it or for another reason. A null
    // text writes no file. In the last one the velocity range is inverted and noise.wav fits no
    // format; such a file is not named in the message, unlike one whose reads fail.
    const Case cases[] = {
        {"missing.sfz", nullptr, "File not found."},
        {"empty.sfz", "<group> sample=a.wav", "No <region> found in the .sfz."},
        {"joined.sfz", "<region>sample=a.wav", "No <region> found in the .sfz."},
        {"switch.sfz", "<region> sample=a.wav sw_last=-5",
         "Every region is behind a keyswitch this loader could not resolve."},
        {"nofile.sfz", "<region> sample=b.wav <region>", "None of the .sfz's samples could be found on disk."},
        {"huge.sfz", "<region> sample=huge.wav <region> sample=a.wav",
         "Too large: 286.1 MB of samples, limit is 256 MB."},
        {"inverted.sfz", "<region> sample=a.wav lovel=100 hivel=10 <region> sample=noise.wav",
         "The .sfz produced no playable regions."},
    };
    PresetVoice before;
    before.name = "kept";
    before.zones.resize(2);
    for (const auto& c : cases)
    {
        if (c.text != nullptr)
            sfz(c.path, c.text);
        // Starts every case from the same marked instrument, so one that damages it cannot affect
        // the next.
        voice = before;
        const auto result = load(c.path);
        EXPECT_FALSE(result.ok) << c.path;
        EXPECT_EQ(result.message, c.message) << c.path;
        EXPECT_EQ(voice.name, "kept") << c.path;
        EXPECT_EQ(voice.zones.size(), 2u) << c.path;
    }
    sfz("huge.sfz", "<region> sample=huge.wav");
    // The size is reported even though the load is refused: 75000000 mono frames at four bytes
    // each. The large file is loaded by itself here so that a.wav adds nothing to the exact
    // figure.
    EXPECT_EQ(load("huge.sfz").decodedBytes, 300000000);
}

TEST_F(SfzLoaderTest, ReadsAiffFlacAndOggSamples)
{
    constexpr int kFrames = 22050;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const std::pair<juce::AudioFormat*, const char*> formats[] = {
        {&aiff, "s.aiff"}, {&flac, "s.flac"}, {&ogg, "s.ogg"}};
    juce::String text;
    for (const auto& [format, name] : formats)
    {
        ASSERT_TRUE(writeSine(*format, file(name), kFrames)) << name;
        text << "<region> sample=" << name << "\n";
    }
    sfz("formats.sfz", text);
    const auto result = load("formats.sfz");
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(voice.samples.size(), 3u);
    for (const auto& sample : voice.samples)
    {
        EXPECT_EQ(sample.numChannels, 2);
        EXPECT_DOUBLE_EQ(sample.sampleRate, 44100.0);
        // A lossy format may return a slightly different length. This must stop the test when it
        // fails, because the measurements below read up to kFrames / 2 samples from the raw
        // pointer.
        ASSERT_GE(sample.buffer.getNumSamples(), kFrames / 2);
        EXPECT_NEAR(Corvi::test::measurePitchHz(sample.buffer.getReadPointer(1), kFrames / 2, 44100.0), 330.0, 1.0);
        EXPECT_NEAR(Corvi::test::toDb(Corvi::test::peakLevel(sample.buffer.getReadPointer(0) + 1000, 4000)), -6.0, 0.5);
    }
}

// A sample whose chunks claim more than the file holds, or whose streams
// change their channels partway, plays what the file holds as its first
// stream has it, or is left out when nothing playable is left; either way
// the load ends at once.
TEST_F(SfzLoaderTest, ASampleWhoseChunksClaimMoreThanItsFileLoadsWhatItHolds)
{
    auto samples = Corvi::test::craftedSamples();
    for (auto& wellFormed : Corvi::test::wellFormedSamples())
        samples.push_back(std::move(wellFormed));
    std::chrono::milliseconds slowest{0};
    for (const auto& sample : samples)
    {
        ASSERT_TRUE(Corvi::test::writeBytes(file(sample.name), sample.bytes));
        sfz("crafted.sfz", "<region> sample=" + juce::String(sample.name));
        SfzLoader::Result result;
        slowest = std::max(slowest, Corvi::test::endsWithin(kLoadBound, "loading " + sample.name,
                                                            [&] { result = load("crafted.sfz"); }));
        // Zero expected frames mark a sample with nothing playable in it; the load must then fail
        // with the plain message.
        if (sample.frames == 0)
        {
            EXPECT_FALSE(result.ok) << sample.name;
            EXPECT_EQ(result.message, "The .sfz produced no playable regions.") << sample.name;
            continue;
        }
        ASSERT_TRUE(result.ok) << sample.name << ": " << result.message;
        ASSERT_EQ(voice.samples.size(), 1u) << sample.name;
        const auto& audio = voice.samples[0].buffer;
        EXPECT_EQ(audio.getNumSamples(), sample.frames) << sample.name;
        ASSERT_EQ(audio.getNumChannels(), sample.channels) << sample.name;
        // The size follows the frames that were decoded, not the ones the chunks claim.
        EXPECT_EQ(result.decodedBytes, int64_t(sample.frames) * sample.channels * 4) << sample.name;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            EXPECT_GT(audio.getMagnitude(c, 0, audio.getNumSamples()), 0.1f) << sample.name << " channel " << c;
    }
    std::printf("slowest load of a crafted sample: %lld ms\n", static_cast<long long>(slowest.count()));
}

// A sample whose sound follows a great many empty chunks is read about once,
// in reads of many chunks each, not a read for each chunk nor a walk over
// them for each step of the load.
TEST_F(SfzLoaderTest, ASampleOfManyEmptyChunksIsReadAboutOnce)
{
    constexpr int kChunks = 100000, kFrames = 4410;
    // Reads of the SFZ text and of the sound, and one for each window of chunks.
    constexpr int64_t kFewReads = 200;
    const std::pair<const char*, Corvi::test::Bytes> samples[] = {
        {"chunks.wav", Corvi::test::wavWithEmptyChunks(kFrames, kChunks)},
        {"chunks.aiff", Corvi::test::aiffWithEmptyChunks(kFrames, kChunks)},
    };
    // Also guards the dereferences below, which need both snapshots to hold a value.
    if (! processReads())
        GTEST_SKIP() << "the platform does not count a process's reads";
    for (const auto& [name, bytes] : samples)
    {
        ASSERT_TRUE(Corvi::test::writeBytes(file(name), bytes));
        sfz("chunks.sfz", "<region> sample=" + juce::String(name));
        const auto before = processReads();
        const auto result = load("chunks.sfz");
        const auto after = processReads();
        ASSERT_TRUE(result.ok) << name << ": " << result.message;
        ASSERT_EQ(voice.samples.size(), 1u);
        EXPECT_EQ(voice.samples[0].buffer.getNumSamples(), kFrames) << name;
        // One read for each chunk would already take 100000 calls. The byte limit below catches
        // the other mistake: the chunk headers make up most of the file, so a second walk over
        // them would bring the total near twice its size, above the one and a half allowed.
        EXPECT_LT(after->calls - before->calls, kFewReads) << name;
        EXPECT_LT(after->bytes - before->bytes, int64_t(bytes.size()) * 3 / 2) << name;
        std::printf("%s: %zu bytes, %lld read, in %lld reads\n", name, bytes.size(),
                    static_cast<long long>(after->bytes - before->bytes),
                    static_cast<long long>(after->calls - before->calls));
    }
}

// A read that fails partway through a sample (a bad sector, a dropped network
// share) is no end of its sound: in every format, wherever in the file the
// read fails, the file is left out as one that no reader opens, its region
// with it, and the result names it; where nothing else plays, so does the
// message. Before, the readers filled the rest with silence and the load
// answered as if the file were whole.
TEST_F(SfzLoaderTest, ASampleWhoseReadFailsIsLeftOutAndNamed)
{
    constexpr int kFrames = 88200;
    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const std::pair<juce::AudioFormat*, const char*> formats[] = {
        {&wavFormat, "s.wav"}, {&aiff, "s.aiff"}, {&flac, "s.flac"}, {&ogg, "s.ogg"}};
    wav("whole.wav", 440.0);
    // Where the reads start to fail: in the header, amid the sound, near its end.
    const double failingAt[] = {0.0, 0.5, 0.95};
    for (const auto& [format, name] : formats)
    {
        const auto sample = file(name);
        ASSERT_TRUE(writeSine(*format, sample, kFrames)) << name;
        // The key ranges meet at 59 and 60, so the low key of a surviving zone tells which of the
        // two samples it plays.
        sfz("both.sfz", juce::String("<region> hikey=59 sample=") + name + "\n<region> lokey=60 sample=whole.wav");
        sfz("alone.sfz", juce::String("<region> sample=") + name);
        // Loading once with working reads shows that the file itself is good, so a zone lost below
        // is lost to the failing read.
        ASSERT_TRUE(load("both.sfz").ok);
        ASSERT_EQ(voice.zones.size(), 2u) << name << " plays while its reads succeed";

        for (const double at : failingAt)
        {
            SCOPED_TRACE(juce::String(name) + ", failing from " + juce::String(at * 100.0) + "% of the file");
            // Lives for one pass of the loop, so each starting point gets its own failing range,
            // given as a byte offset into the file.
            const Corvi::test::FailingReads disk(sample, uint64_t(at * double(sample.getSize())));
            ASSERT_TRUE(disk.armed());
            // Clears the two zones of the load before, which would otherwise still be there if
            // this one failed.
            voice = {};
            const auto both = load("both.sfz");
            ASSERT_TRUE(both.ok) << both.message;
            EXPECT_EQ(voice.zones.size(), 1u) << "only the whole sample plays";
            EXPECT_TRUE(! voice.zones.empty() && voice.zones[0].loKey == 60);
            EXPECT_EQ(both.regionCount, 1);
            EXPECT_EQ(both.unreadableSamples, juce::StringArray(sample.getFullPathName()));
            // Proves that the load really ran into the failing range; without it the test could
            // pass on a file left out for another reason.
            EXPECT_GT(disk.failures(), 0);

            voice.name = "kept";
            const auto alone = load("alone.sfz");
            EXPECT_FALSE(alone.ok);
            // The message gives the bare file name, whereas unreadableSamples above holds the full
            // path.
            EXPECT_EQ(alone.message,
                      juce::String("The .sfz produced no playable regions. Could not read ") + name + ".");
            EXPECT_EQ(voice.name, "kept");
        }
    }
}
