/*
 * Builds .prb packs as raw bytes, writes them to disk, opens them with BlobReader and checks the
 * parsed tables, the error text and the decoded PCM. Damage cases start from a well-formed pack
 * out of PrbBuilder and change one field or cut some bytes, so the offsets written here follow the
 * on-disk layout and must change with it. Later tests change a file while a reader holds it open,
 * and there the order counts: open, decode once, change the file, decode again. The descriptor
 * tests also lower the process-wide open-file limit, which has to be put back before another test
 * runs.
 */
#include "sources/BlobReader.h"
#include "tests/support/PrbBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <sys/resource.h>

using namespace Corvi::test;

namespace
{
// Two callers that use the same name share one file in the user's home directory, so each test has
// names of its own and writes a file before opening it. "nope.prb" must stay unwritten, as it
// stands for the missing file.
juce::File scratch(const juce::String& name)
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(name);
}

// Returns a header with nothing after it; bytes outside the four fields stay zero. A presetCount
// above zero therefore promises a table of contents that the caller has to supply or wants to see
// refused.
std::vector<uint8_t> header(uint32_t version, uint32_t presetCount, uint64_t tocOffset)
{
    std::vector<uint8_t> bytes(PrbBuilder::kHeaderBytes, 0);
    putU32(bytes, 0, 0x424C4253);
    putU32(bytes, 4, version);
    putU32(bytes, PrbBuilder::kPresetCountOffset, presetCount);
    putU64(bytes, PrbBuilder::kTocOffsetField, tocOffset);
    return bytes;
}

// A pack of one preset with one region of no PCM and `modulators` modulators.
PrbBuilder onePreset(uint32_t version, int modulators = 0)
{
    PrbBuilder b(version);
    // Without PCM the region record, modulators included, is the last thing in the file, so
    // cutting bytes off the end cuts into the record itself.
    auto& region = b.addPreset("P").addRegion({});
    for (int i = 0; i < modulators; ++i)
        region.modulators.push_back({1.5 * i, static_cast<int16_t>(i)});
    return b;
}

// `missing` must not exceed the size: the subtraction is unsigned and would wrap to a huge length.
std::vector<uint8_t> truncated(std::vector<uint8_t> bytes, size_t missing)
{
    bytes.resize(bytes.size() - missing);
    return bytes;
}

// Spends the descriptor budget of the mappings while it stands, so that a
// pack opened meanwhile holds no descriptor; the open-file limit is lowered so
// that the budget is small.
class DescriptorsSpent
{
public:
    // Lowers the soft limit first, since the budget is derived from it, then opens mappings of one
    // small file until the budget is used up. The content of that file does not matter here, as
    // nothing parses it.
    DescriptorsSpent()
    {
        ::getrlimit(RLIMIT_NOFILE, &saved);
        rlimit lowered = saved;
        // Takes the smaller value, so a process already limited to fewer than 256 files is not
        // raised.
        lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, kLimit);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        const auto file = scratch("spent.prb");
        EXPECT_TRUE(writeBytes(file, std::vector<uint8_t>(PrbBuilder::kHeaderBytes, 1)));
        while (Corvi::CheckedMapping::descriptorsHeld() < Corvi::CheckedMapping::descriptorBudget())
        {
            mappings.push_back(std::make_unique<Corvi::CheckedMapping>());
            // A failed open adds no descriptor, so without this break the loop could run forever;
            // the check after the loop then reports the shortfall.
            if (! mappings.back()->open(file))
                break;
        }
        EXPECT_EQ(Corvi::CheckedMapping::descriptorsHeld(), Corvi::CheckedMapping::descriptorBudget());
    }
    ~DescriptorsSpent()
    {
        // Gives the descriptors back before the limit goes up again. Clearing by hand is needed
        // because members are destroyed after the destructor's body has run.
        mappings.clear();
        ::setrlimit(RLIMIT_NOFILE, &saved);
    }
    DescriptorsSpent(const DescriptorsSpent&) = delete;
    DescriptorsSpent& operator=(const DescriptorsSpent&) = delete;

private:
    static constexpr rlim_t kLimit = 256;
    rlimit saved = {};
    std::vector<std::unique_ptr<Corvi::CheckedMapping>> mappings;
};

// Turns the outcome of an open into one string that a table can compare: "ok" or the reader's
// message. It uses EXPECT because ASSERT returns without a value and does not compile in a
// function that returns one.
juce::String openBytes(const std::vector<uint8_t>& bytes)
{
    const auto file = scratch("case.prb");
    EXPECT_TRUE(writeBytes(file, bytes));
    BlobReader reader;
    const bool ok = reader.open(file);
    EXPECT_EQ(ok, reader.opened);
    return ok ? juce::String("ok") : reader.error;
}
} // namespace

TEST(BlobReader, ReadsEveryFieldOfAVersion3Pack)
{
    PrbBuilder b(3);
    auto& piano = b.addPreset("Piano");
    auto& low = piano.addRegion({-32768, 32767, 0, 16384}).keys(21, 59, 48).velocities(1, 100).looped(1, 3).role(36);
    low.fineTune = -7;
    low.coarseTune = 2;
    low.sampleRate = 22050;
    low.attenuation = 6.0f;
    low.modulators = {{0.25, -3}, {4.0, 12}};
    b.addPreset("Strings").addRegion({1, 2, 3, 4, 5}, 2).keys(60, 108, 72);
    ASSERT_TRUE(b.writeTo(scratch("good.prb")));

    BlobReader reader;
    ASSERT_TRUE(reader.open(scratch("good.prb"))) << reader.error;
    EXPECT_TRUE(reader.error.isEmpty());
    EXPECT_EQ(reader.header.version, 3u);
    ASSERT_EQ(reader.presets.size(), 2u);
    ASSERT_EQ(reader.toc.size(), 2u);
    EXPECT_STREQ(reader.presets[0].name, "Piano");
    EXPECT_STREQ(reader.presets[1].name, "Strings");

    const auto& r = reader.presets[0].regions.at(0);
    EXPECT_EQ(r.loKey, 21);
    EXPECT_EQ(r.hiKey, 59);
    EXPECT_EQ(r.rootKey, 48);
    EXPECT_EQ(r.loVel, 1);
    EXPECT_EQ(r.hiVel, 100);
    EXPECT_EQ(r.fineTune, -7);
    EXPECT_EQ(r.coarseTune, 2);
    EXPECT_EQ(r.sampleRate, 22050);
    EXPECT_EQ(r.loopOn, 1);
    EXPECT_EQ(r.loopStart, 1);
    EXPECT_EQ(r.loopEnd, 3);
    EXPECT_FLOAT_EQ(r.attenuation, 6.0f);
    EXPECT_EQ(r.elementRoleId, 36);
    ASSERT_EQ(r.modulators.size(), 2u);
    EXPECT_DOUBLE_EQ(r.modulators[1].value, 4.0);
    EXPECT_EQ(r.modulators[0].id, -3);

    const auto mono = reader.getSampleDataFloat(r);
    ASSERT_EQ(mono.samples.size(), 4u);
    // Samples are the 16-bit values divided by 32768: -32768 gives exactly -1, 32767 gives
    // 0.999969482421875 and 16384 gives 0.5, so exact comparison holds.
    EXPECT_EQ(mono.samples[0], -1.0f);
    EXPECT_EQ(mono.samples[1], 0.999969482421875f);
    EXPECT_EQ(mono.samples[3], 0.5f);
    EXPECT_EQ(mono.numFrames, 4);
    EXPECT_EQ(mono.sampleRate, 22050);

    // Ten bytes of stereo PCM: five values, two whole frames.
    const auto stereo = reader.getSampleDataFloat(reader.presets[1].regions.at(0));
    // All five values are kept, but numFrames is 5 / 2 rounded down. Code that walks the samples
    // by frame must go by numFrames, not by the size of the vector.
    EXPECT_EQ(stereo.samples.size(), 5u);
    EXPECT_EQ(stereo.numChannels, 2);
    EXPECT_EQ(stereo.numFrames, 2);
    EXPECT_EQ(stereo.samples[4], 5.0f / 32768.0f);

    reader.close();
    EXPECT_FALSE(reader.opened);
    EXPECT_TRUE(reader.presets.empty());
    // Closing resets the header to defaults that already carry the magic and version 3, so a
    // plausible header does not mean that a pack is open; `opened` does.
    EXPECT_EQ(reader.header.magic, BlobFormat::kMagic);
    EXPECT_EQ(reader.header.version, 3u);
    EXPECT_EQ(reader.getSampleDataFloat(r).numFrames, 0);
}

TEST(BlobReader, RejectsDamagedPacksWithTheirMessage)
{
    const uint64_t kMax = std::numeric_limits<uint64_t>::max();
    struct Case
    {
        const char* what;
        std::function<std::vector<uint8_t>()> bytes;
        juce::String expected;
    };
    // Accepted packs stand beside the refused ones to pin each limit from both sides. A version 3
    // record ends in 8 bytes, one of role and 7 reserved: cutting 8 loses the role, cutting 2
    // leaves 5 reserved bytes, and each has its own message. A modulator takes 10 bytes, a double
    // and a 16-bit id, so three need 30 and cutting 5 leaves 25. An offset of kMax is refused even
    // with no presets, where no entry would be read.
    const Case cases[] = {
        {"99 bytes", [] { return std::vector<uint8_t>(99, 0); }, "File too small to be a valid .prb"},
        {"bare header", [] { return header(1, 0, 100); }, "ok"},
        {"bad magic",
         []
         {
             auto h = header(1, 0, 100);
             h[0] = 'X';
             return h;
         },
         "Not a Pemro .prb file (bad magic)"},
        {"version 0", [] { return header(0, 0, 100); }, "Unsupported .prb version"},
        {"version 4", [] { return header(4, 0, 100); }, "Unsupported .prb version"},
        {"toc one byte short",
         []
         {
             // The table starts at byte 100 and one entry takes 161 bytes, so a file of 260 bytes
             // lacks the entry's last byte.
             auto h = header(2, 1, 100);
             h.resize(100 + 160);
             return h;
         },
         "TOC extends past end of file"},
        {"toc offset wraps", [kMax] { return header(3, 1, kMax); }, "TOC extends past end of file"},
        {"toc offset past end, no presets", [kMax] { return header(3, 0, kMax); }, "TOC extends past end of file"},
        {"count beyond the file", [] { return header(3, 0xFFFFFFFFu, 100); }, "TOC extends past end of file"},
        {"region starts 160 before end",
         []
         {
             auto bytes = onePreset(2).build();
             // The entry's 64-bit offset of its first region lies 137 bytes in. A record needs
             // more than 160 bytes, so one that starts there runs past the end.
             putU64(bytes, 100 + 137, bytes.size() - 160);
             return bytes;
         },
         "Region data truncated"},
        {"region offset wraps",
         [kMax]
         {
             auto bytes = onePreset(2).build();
             // Adding the record's length to this offset wraps past zero to a small number, which
             // a plain "offset + length <= size" test would accept.
             putU64(bytes, 100 + 137, kMax - 10);
             return bytes;
         },
         "Region data truncated"},
        {"region count beyond the file",
         []
         {
             auto bytes = onePreset(1).build();
             // The region count lies 133 bytes into the entry. The file holds one record, so
             // reading has to stop at the end of the file whatever the count claims.
             putU32(bytes, 100 + 133, 0xFFFFFFFFu);
             return bytes;
         },
         "Region data truncated"},
        {"v1 record ends at end of file", [] { return onePreset(1).build(); }, "ok"},
        {"v2 record ends at end of file", [] { return onePreset(2).build(); }, "ok"},
        {"v3 record without its tail", [] { return truncated(onePreset(3).build(), 8); },
         "Region elementRoleId truncated"},
        {"v3 with 5 of 7 reserved bytes", [] { return truncated(onePreset(3).build(), 2); },
         "Region v3 reserved bytes truncated"},
        {"3 modulators, 25 bytes", [] { return truncated(onePreset(2, 3).build(), 5); }, "Modulator data truncated"},
        {"3 modulators, all there", [] { return onePreset(2, 3).build(); }, "ok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openBytes(c.bytes()), c.expected) << c.what;
}

TEST(BlobReader, MissingFileAndFailedReopenLeaveNothingReadable)
{
    BlobReader reader;
    ASSERT_TRUE(onePreset(3).writeTo(scratch("a.prb")));
    ASSERT_TRUE(reader.open(scratch("a.prb")));

    // The reader still holds a.prb here: a failed open has to drop the earlier pack as well, not
    // just report the error.
    const auto missing = scratch("nope.prb");
    EXPECT_FALSE(reader.open(missing));
    EXPECT_EQ(reader.error, "File not found: " + missing.getFullPathName());
    EXPECT_FALSE(reader.opened);
    EXPECT_TRUE(reader.presets.empty());

    ASSERT_TRUE(writeBytes(scratch("bad.prb"), truncated(onePreset(2, 3).build(), 1)));
    EXPECT_FALSE(reader.open(scratch("bad.prb")));
    // Made by hand because the reader has no presets left to take one from. It asks for a single
    // mono frame, so the empty result shows that no old bytes can still be reached through the
    // reader.
    BlobFormat::Region region;
    region.sampleBytes = 2;
    region.channels = 1;
    EXPECT_EQ(reader.getSampleDataFloat(region).samples.size(), 0u);
}

TEST(BlobReader, KeepsAt127CharactersOfAnUnterminatedName)
{
    auto bytes = onePreset(3).build();
    // Fills the entry's whole 128-byte name field and leaves no terminator. The reader keeps 127
    // characters, so its own terminator fits.
    for (size_t i = 0; i < 128; ++i)
        bytes[100 + i] = 'n';
    ASSERT_TRUE(writeBytes(scratch("name.prb"), bytes));
    BlobReader reader;
    ASSERT_TRUE(reader.open(scratch("name.prb")));
    EXPECT_EQ(std::string(reader.presets[0].name), std::string(127, 'n'));
}

TEST(BlobReader, PcmOutsideTheFileDecodesToTheDefault)
{
    PrbBuilder b(3);
    b.addPreset("P").addRegion({100, 200, 300});
    ASSERT_TRUE(b.writeTo(scratch("pcm.prb")));
    BlobReader reader;
    ASSERT_TRUE(reader.open(scratch("pcm.prb")));
    const auto good = reader.presets[0].regions[0];
    ASSERT_EQ(reader.getSampleDataFloat(good).numFrames, 3);

    struct Case
    {
        const char* what;
        std::function<void(BlobFormat::Region&)> damage;
    };
    // The PCM is 6 bytes at the end of the file, so one more byte already passes the end. An
    // offset of 2^64 - 2 plus 6 wraps to 4, and a length of 2^64 - 1 wraps the sum to one less
    // than the offset; both sums look as if they lay inside the file.
    const Case cases[] = {
        {"one byte past the end", [](auto& r) { r.sampleBytes += 1; }},
        {"offset wraps the sum", [](auto& r) { r.sampleOffset = std::numeric_limits<uint64_t>::max() - 1; }},
        {"length wraps the sum", [](auto& r) { r.sampleBytes = std::numeric_limits<uint64_t>::max(); }},
        {"no bytes", [](auto& r) { r.sampleBytes = 0; }},
    };
    for (const auto& c : cases)
    {
        // Each case damages a fresh copy, so one case's change does not carry into the next.
        auto region = good;
        c.damage(region);
        const auto decoded = reader.getSampleDataFloat(region);
        EXPECT_TRUE(decoded.samples.empty()) << c.what;
        EXPECT_EQ(decoded.numFrames, 0) << c.what;
        EXPECT_EQ(decoded.sampleRate, 44100) << c.what;
        EXPECT_EQ(decoded.numChannels, 1) << c.what;
    }
}

TEST(BlobReader, FrameCountBeyond32BitsDecodesToTheDefault)
{
    // A sparse file just over 4 GiB: its PCM would hold 2^31 + 1 mono frames.
    const uint64_t pcmBytes = (uint64_t(1) << 32) + 2;
    PrbBuilder b(2);
    b.addPreset("Huge").addRegion({});
    auto bytes = b.build();
    const size_t recordStart = b.firstRegionOffset();
    // The record's 64-bit PCM length lies 15 bytes in. Two bytes a frame make 2147483649 frames,
    // two more than an int can hold.
    putU64(bytes, recordStart + 15, pcmBytes);

    const auto file = scratch("huge.prb");
    ASSERT_TRUE(writeBytes(file, bytes));
    // Growing the file by the same amount puts the claimed PCM inside it. The bounds check then
    // passes, and the frame count is what has to refuse the region.
    std::filesystem::resize_file(file.getFullPathName().toStdString(), bytes.size() + pcmBytes);
    BlobReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.error;
    const auto decoded = reader.getSampleDataFloat(reader.presets[0].regions[0]);
    EXPECT_EQ(decoded.numFrames, 0);
    EXPECT_TRUE(decoded.samples.empty());
}

TEST(BlobReader, APackCutShortWhileOpenGivesNoFrames)
{
    // Copying a newer library over an open one cuts the file first. The regions
    // span several pages, so that a read through a stale mapping would fault.
    constexpr int kFrames = 20000;
    PrbBuilder b(3);
    auto& preset = b.addPreset("P");
    preset.addRegion(sinePcm(440.0, 44100.0, kFrames));
    preset.addRegion(sinePcm(660.0, 44100.0, kFrames));
    const auto file = scratch("cut.prb");
    ASSERT_TRUE(b.writeTo(file));
    BlobReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.error;
    const auto first = reader.presets[0].regions[0];
    const auto second = reader.presets[0].regions[1];
    const auto firstBefore = reader.getSampleDataFloat(first).samples;
    ASSERT_EQ(firstBefore.size(), size_t(kFrames));

    const auto path = file.getFullPathName().toStdString();
    // Cuts 20000 bytes, half of the second region's 40000. The first region's bytes are all still
    // there, yet it must give no frames either, because a changed size makes the whole pack stale.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - kFrames);
    EXPECT_EQ(reader.getSampleDataFloat(first).numFrames, 0) << "what is still there may be another pack's";
    EXPECT_EQ(reader.getSampleDataFloat(second).numFrames, 0);

    std::filesystem::resize_file(path, 0);
    EXPECT_EQ(reader.getSampleDataFloat(first).numFrames, 0);
    EXPECT_TRUE(reader.getSampleDataFloat(second).samples.empty());

    // A newer pack moved in under the old one's name leaves the open one whole.
    ASSERT_TRUE(b.writeTo(file));
    ASSERT_TRUE(reader.open(file)) << reader.error;
    // The move changes which file the name points to, while the open mapping keeps the old file
    // alive. That is the difference to writing in place: replacing a pack this way does not
    // disturb its readers.
    const auto newer = scratch("newer.prb");
    ASSERT_TRUE(writeBytes(newer, {1, 2, 3}));
    ASSERT_TRUE(newer.moveFileTo(file));
    EXPECT_EQ(reader.getSampleDataFloat(reader.presets[0].regions[1]).numFrames, kFrames);
}

// Copying another pack over an open one (the same file, cut to nothing and
// written again) leaves the tables that were read at opening over bytes that
// now mean something else: once the file has changed, the pack gives no
// frames until it is opened again. A change shows in the file's size, its time
// of writing or its header; a pack opened when the descriptor budget is spent
// holds no descriptor and tells a change by its header alone.
TEST(BlobReader, APackWrittenOverInPlaceGivesNoFramesUntilOpenedAgain)
{
    constexpr int kFrames = 20000;
    const auto pack = [](int presets, double hz)
    {
        PrbBuilder b(3);
        // Preset p gets 20000 + 1000 * p frames, so preset 0 has the same length in each pack and
        // the check after reopening can expect kFrames.
        for (int p = 0; p < presets; ++p)
            b.addPreset((juce::String("P") + juce::String(p)).toStdString())
                .addRegion(sinePcm(hz, 44100.0, kFrames + 1000 * p));
        return b.build();
    };
    const auto old = pack(1, 440.0);
    auto otherHeader = old;
    otherHeader[8] ^= 0x5A; // an opaque header byte: same size, same tables
    struct Case
    {
        const char* what;
        std::vector<uint8_t> newer;
        size_t presets;
        bool keepsWrittenTime; // set back to the old pack's, as a copy that keeps times may
        bool seenByHeader;     // else only a descriptor's size and time of writing tell it
    };
    // The first case differs in size and header, the second in one header byte, the third in its
    // time of writing and PCM. The third keeps size and header, so a reader without a descriptor
    // cannot tell it.
    const std::vector<Case> cases = {
        {"a longer pack of other presets", pack(3, 880.0), 3, false, true},
        {"another header, the same size and time of writing", otherHeader, 1, true, true},
        {"the same layout with other sound, written later", pack(1, 660.0), 1, false, false},
    };

    const auto path = scratch("overwritten.prb").getFullPathName().toStdString();
    // Far enough back that a write made now gets a different time even where the file system keeps
    // coarse times.
    const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const bool withDescriptor : {true, false})
        for (const auto& c : cases)
        {
            if (! c.seenByHeader && ! withDescriptor)
                continue;
            SCOPED_TRACE(juce::String(c.what) + (withDescriptor ? "" : ", without a descriptor"));
            const auto file = scratch("overwritten.prb");
            ASSERT_TRUE(writeBytes(file, old));
            std::filesystem::last_write_time(path, anHourAgo);
            BlobReader reader;
            {
                // Spends the budget just while the pack is opened. The block's end frees those
                // descriptors and restores the limit, but the reader goes on without one, which is
                // the state to test.
                std::optional<DescriptorsSpent> spent;
                if (! withDescriptor)
                    spent.emplace();
                ASSERT_TRUE(reader.open(file)) << reader.error;
            }
            const auto region = reader.presets[0].regions[0];
            ASSERT_EQ(reader.getSampleDataFloat(region).numFrames, kFrames);

            // The same file has to be overwritten: a replacement moved in under the name would
            // leave the old mapping valid and the checks below would fail.
            ASSERT_TRUE(writeInPlace(file, c.newer));
            if (c.keepsWrittenTime)
                std::filesystem::last_write_time(path, anHourAgo);
            EXPECT_EQ(reader.getSampleDataFloat(region).numFrames, 0);
            EXPECT_TRUE(reader.getSampleDataFloat(region).samples.empty());

            ASSERT_TRUE(reader.open(file)) << reader.error;
            EXPECT_EQ(reader.presets.size(), c.presets);
            EXPECT_EQ(reader.getSampleDataFloat(reader.presets[0].regions[0]).numFrames, kFrames)
                << "opened again, it reads as the pack it now is";
        }
}

// Every kit pack of a library stays open for as long as the library is loaded.
// Under the open-file limit that a login gets by default, packs keep at
// most a quarter of it as descriptors, and every pack decodes, also a cut one
// that holds none.
TEST(BlobReader, FiveThousandOpenPacksLeaveTheProcessItsDescriptors)
{
    // A failed ASSERT returns from the test at once, so the limit is restored by a destructor.
    // Declared before `readers` and `others`, it is destroyed after them, once their descriptors
    // are closed.
    struct LimitKept
    {
        rlimit saved = {};
        ~LimitKept() { ::setrlimit(RLIMIT_NOFILE, &saved); }
    } kept;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &kept.saved), 0);
    constexpr rlim_t kDefaultLimit = 1024;
    // The soft limit cannot be set above the hard one.
    ASSERT_GE(kept.saved.rlim_max, kDefaultLimit);
    rlimit lowered = kept.saved;
    lowered.rlim_cur = kDefaultLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    constexpr int kPacks = 5000;
    constexpr int kFrames = 4096; // two pages of PCM and more
    PrbBuilder b(3);
    b.addPreset("P").addRegion(sinePcm(440.0, 44100.0, kFrames));
    const auto bytes = b.build();
    const auto folder = scratch("library");
    ASSERT_TRUE(folder.createDirectory());
    std::vector<std::unique_ptr<BlobReader>> readers;
    for (int i = 0; i < kPacks; ++i)
    {
        const auto file = folder.getChildFile(juce::String(i) + ".prb");
        ASSERT_TRUE(writeBytes(file, bytes));
        readers.push_back(std::make_unique<BlobReader>());
        ASSERT_TRUE(readers.back()->open(file)) << i << ": " << readers.back()->error;
    }
    // 1024 / 4 gives 256 descriptors for 5000 packs; the other 4744 are open without one.
    EXPECT_EQ(Corvi::CheckedMapping::descriptorBudget(), int(kDefaultLimit / 4));
    EXPECT_EQ(Corvi::CheckedMapping::descriptorsHeld(), Corvi::CheckedMapping::descriptorBudget());

    const auto whole = readers.front()->getSampleDataFloat(readers.front()->presets[0].regions[0]).samples;
    ASSERT_EQ(whole.size(), size_t(kFrames));
    // ASSERT stops at the first difference, which spares the log thousands of sample dumps.
    for (const auto& reader : readers)
        ASSERT_EQ(reader->getSampleDataFloat(reader->presets[0].regions[0]).samples, whole);

    // With the packs' 256 descriptors these make 756, below the limit of 1024, so the rest of the
    // process can still open files.
    std::vector<std::unique_ptr<Corvi::RegularFile>> others;
    for (int i = 0; i < 500; ++i)
    {
        others.push_back(std::make_unique<Corvi::RegularFile>());
        EXPECT_TRUE(others.back()->open(folder.getChildFile("0.prb"))) << "descriptor " << i << " of the host's";
    }

    // The first pack was opened while the budget had room, the last after it was spent, so both
    // ways of noticing a cut are covered. The header stays in place, so the pack without a
    // descriptor sees no change there, and its read of the missing PCM has to fail instead of
    // faulting.
    for (const int cut : {0, kPacks - 1})
        std::filesystem::resize_file(folder.getChildFile(juce::String(cut) + ".prb").getFullPathName().toStdString(),
                                     PrbBuilder::kHeaderBytes);
    EXPECT_EQ(readers.front()->getSampleDataFloat(readers.front()->presets[0].regions[0]).numFrames, 0);
    EXPECT_EQ(readers.back()->getSampleDataFloat(readers.back()->presets[0].regions[0]).numFrames, 0)
        << "a pack without a descriptor is read through the kernel";
    readers.clear();
    // Must be zero while `others` is still open, as plain RegularFile objects do not count towards
    // the mappings' budget.
    EXPECT_EQ(Corvi::CheckedMapping::descriptorsHeld(), 0);
}

TEST(BlobReader, RefusesWhatIsNoRegularFile)
{
    BlobReader reader;
    // The device exists, so the refusal comes from the mapping step and not from the "File not
    // found" check.
    EXPECT_FALSE(reader.open(juce::File("/dev/zero")));
    EXPECT_EQ(reader.error, "Cannot memory-map: /dev/zero");
    EXPECT_FALSE(reader.opened);
}
