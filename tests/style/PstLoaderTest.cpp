/*
 * Checks how .pst bytes become a StyleData and what happens to damaged or out-of-range input.
 * PstBuilder makes the files; tests either give it odd values or overwrite fields in the finished
 * bytes with putU16le and putU32le. Events of all sections land in one list sorted by tick, and
 * each section holds indices into it, which is why sectionEvents looks events up through the
 * section while noteOffTick searches the whole list.
 */
#include "style/formats/PstLoader.h"

#include "base/BoundedReader.h"
#include "style/formats/ByteText.h"

#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace Corvi
{
namespace
{
using test::Bytes;
using test::PstBuilder;
using test::PstNote;
using test::PstSection;
using test::PstTrack;

bool load(const Bytes& bytes, StyleData& style, juce::String& error)
{
    return Pst::loadFromBytes(bytes.data(), bytes.size(), style, error);
}

juce::String loadError(const Bytes& bytes)
{
    StyleData style;
    style.name = "untouched";
    juce::String error;
    EXPECT_FALSE(load(bytes, style, error));
    return error;
}

// The values of a PstNote are its tick, length, key, velocity and release velocity, with the tick
// counted from the start of its section.
PstTrack trackWith(std::vector<PstNote> notes, uint8_t channel = 10)
{
    PstTrack t;
    t.channel = channel;
    t.notes = std::move(notes);
    return t;
}

std::vector<StyleEvent> sectionEvents(const StyleData& s, StyleSection id)
{
    std::vector<StyleEvent> out;
    for (auto i : s.section(id).eventIndices)
        out.push_back(s.events[i]);
    return out;
}

// Returns the first match in the list, or the largest 32-bit value when the key has no note-off. A
// key that is played twice reports its earlier end.
uint32_t noteOffTick(const StyleData& s, int key)
{
    for (const auto& e : s.events)
        if (e.status == 0x80 && e.data1 == key)
            return e.tick;
    return ~0u;
}
} // namespace

TEST(PstLoader, HeaderFailuresKeepTheStyle)
{
    // The size is tested before the magic: these zero bytes would fail both tests, but the message
    // is about size.
    EXPECT_EQ(loadError(Bytes(95, 0)), "Too small to be a .pst file.");

    auto bytes = test::simplePst();
    bytes[0] = 'X';
    EXPECT_EQ(loadError(bytes), "Bad magic: not a .pst file.");

    bytes = test::simplePst();
    test::putU16le(bytes, PstBuilder::kVersionOffset, 4);
    EXPECT_EQ(loadError(bytes), "Unsupported .pst version 4 (this build reads 5).");

    StyleData style;
    style.name = "untouched";
    juce::String error;
    bytes = test::simplePst();
    // A note table that starts at the end of the file has no room for its notes. The failure must
    // be found before anything is written to the style, so its old name remains.
    test::putU32le(bytes, PstBuilder::kNoteTableOffset, static_cast<uint32_t>(bytes.size()));
    EXPECT_FALSE(load(bytes, style, error));
    EXPECT_EQ(style.name, "untouched");
}

TEST(PstLoader, DamagedCountsAndRangesAreTruncation)
{
    const char* truncated = "File is truncated or its table offsets are wrong.";
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const auto good = test::simplePst();
    // The counts are read as signed numbers, so 0xFFFFFFFF is -1. The offset case matters because
    // adding a table size to it in 32 bits would wrap to a small number and seem to fit.
    const Case cases[] = {
        {"negative note count", PstBuilder::kNoteCountOffset, 0xFFFFFFFFu},
        {"negative event count", PstBuilder::kEventCountOffset, 0x80000000u},
        {"pool past the end", PstBuilder::kPoolSizeOffset, 0xFFFFFFF0u},
        {"offset wraps 32 bits", PstBuilder::kCasmTableOffset, 0xFFFFFFFFu},
        {"voice table too long", PstBuilder::kVoiceCountOffset, 0x10000000u},
    };
    for (const auto& c : cases)
    {
        // Starts from a fresh copy so that each case has exactly one damaged field.
        auto bytes = good;
        test::putU32le(bytes, c.offset, c.value);
        EXPECT_EQ(loadError(bytes), truncated) << c.what;
    }

    PstBuilder b;
    auto overlong = trackWith({{0, 100, 60, 100, 0}});
    overlong.forcedNoteCount = 5; // claims notes beyond the table
    b.sections.push_back({"Main A", 0, 7680, {overlong}});
    EXPECT_EQ(loadError(b.build()), truncated);

    PstBuilder n;
    auto negative = trackWith({{0, 100, 60, 100, 0}});
    // A negative count inside a track record is refused like one in the header.
    negative.forcedEventCount = -2;
    n.sections.push_back({"Main A", 0, 7680, {negative}});
    EXPECT_EQ(loadError(n.build()), truncated);
}

// A small file can ask for a huge result when many sections share one track. Here 2201 sections
// with 1000 notes each, at a note-on and a note-off per note, would come to 4,402,000 events, so
// the load is refused.
TEST(PstLoader, SectionsThatRepeatTracksCannotExhaustMemory)
{
    PstBuilder b;
    std::vector<PstNote> notes(1000, {0, 10, 60, 100, 0});
    b.sections.push_back({"Main A", 0, 7680, {trackWith(notes)}});
    for (int i = 0; i < 2200; ++i)
        b.sections.push_back({"Main A", 0, 7680, {}});
    auto bytes = b.build();
    BoundedReader header(bytes.data(), bytes.size());
    // The builder chooses where the section table goes, so its position is read back from the
    // header.
    header.seek(PstBuilder::kSectionTableOffset);
    const uint32_t table = header.u32le();
    for (size_t i = 0; i < b.sections.size(); ++i)
    {
        // A section record takes 24 bytes, with its first track at byte 12 and its track count at
        // byte 14.
        test::putU16le(bytes, table + i * 24 + 12, 0); // every record names track 0
        test::putU16le(bytes, table + i * 24 + 14, 1);
    }
    EXPECT_EQ(loadError(bytes), "File is truncated or its table offsets are wrong.");

    test::putU16le(bytes, table + 14, 0xFFFF); // a range past the track table is cut to it
    // The other sections get a track count of zero, which leaves one section with one track: 1000
    // notes, or 2000 events.
    for (size_t i = 1; i < b.sections.size(); ++i)
        test::putU16le(bytes, table + i * 24 + 14, 0);
    StyleData s;
    juce::String error;
    ASSERT_TRUE(load(bytes, s, error)) << error;
    EXPECT_EQ(s.events.size(), 2000u);
}

TEST(PstLoader, EmptyContainerParsesWithoutEvents)
{
    PstBuilder b;
    b.ppqn = 0;
    b.numerator = 0;
    b.denominator = 0;
    StyleData style;
    juce::String error;
    // The load fails, yet the style is filled in, unlike after a damaged header. Zero timing
    // values become 1920 ticks a beat and 4/4.
    EXPECT_FALSE(load(b.build(), style, error));
    EXPECT_EQ(error, "The style parsed, but contains no events.");
    EXPECT_EQ(style.ppqn, 1920);
    EXPECT_EQ(style.timeSigNumerator, 4);
    EXPECT_EQ(style.timeSigDenominator, 4);
    EXPECT_EQ(style.name, "Test Style");
}

TEST(PstLoader, ATimingUnitBeyondMidiTakesTheDefault)
{
    // Found by fuzzing: 956368768 ticks a beat overflowed the bar arithmetic.
    for (int32_t ppqn : {32767, 32768, 956368768})
    {
        PstBuilder b;
        b.ppqn = ppqn;
        StyleData style;
        juce::String error;
        // The result is ignored because a file without sections is refused anyway; the timing unit
        // has been set by then.
        load(b.build(), style, error);
        EXPECT_EQ(style.ppqn, ppqn <= 32767 ? ppqn : 1920) << ppqn;
    }
}

TEST(PstLoader, SectionsFollowEachOtherWithABarBetween)
{
    PstBuilder b;
    // Starts at tick 100 and is moved to 0, keeping its length of 7680. Case and the trailing
    // space in the name don't matter.
    b.sections.push_back({"main a ", 100, 7780, {trackWith({{0, 480, 60, 100, 0}})}}); // lenient name
    b.sections.push_back({"Nothing", 0, 9999, {trackWith({{0, 480, 61, 100, 0}})}});   // skipped, no advance
    b.sections.push_back({"Main B", 0, 3840, {trackWith({{0, 480, 62, 100, 0}})}});
    StyleData s;
    juce::String error;
    ASSERT_TRUE(load(b.build(), s, error)) << error;

    EXPECT_TRUE(s.section(StyleSection::MainA).present);
    EXPECT_EQ(s.section(StyleSection::MainA).section, StyleSection::MainA);
    EXPECT_EQ(s.section(StyleSection::MainA).startTick, 0);
    EXPECT_EQ(s.section(StyleSection::MainA).endTick, 7680);
    // Main A ends at 7680, and one bar of 4 * 1920 = 7680 ticks follows, so Main B starts at
    // 15360. The unknown section between them takes no room.
    EXPECT_EQ(s.section(StyleSection::MainB).startTick, 15360);
    EXPECT_EQ(s.section(StyleSection::MainB).endTick, 19200);
    EXPECT_EQ(s.events.size(), 4u); // the skipped section's note is not read
    EXPECT_EQ(sectionEvents(s, StyleSection::MainB).front().tick, 15360u);
}

TEST(PstLoader, NoteEndsAndOrder)
{
    PstBuilder b;
    // Section ticks end at 3840, and a note that would run past that is cut there.
    auto t = trackWith({
        {0, -1, 60, 0, 10},      // to the section end; velocity 0 becomes 1
        {100, 0, 61, 200, 0},    // one tick; velocity capped
        {200, 99999, 62, 90, 0}, // longer than the section
        {-5, 100, 63, 90, 0},    // before the section: skipped
        {1000, 500, 64, 90, 0},  // ends where the next one starts
        {1500, 200, 64, 90, 0},
    });
    t.events.push_back({-1, 0xB0, 7, 100}); // negative tick: skipped
    t.events.push_back({1500, 0xB0, 11, 90});
    b.sections.push_back({"Main A", 0, 3840, {t}});
    StyleData s;
    juce::String error;
    ASSERT_TRUE(load(b.build(), s, error)) << error;

    EXPECT_EQ(noteOffTick(s, 60), 3840u);
    EXPECT_EQ(noteOffTick(s, 61), 101u);
    EXPECT_EQ(noteOffTick(s, 62), 3840u);
    EXPECT_EQ(noteOffTick(s, 63), ~0u);
    // MIDI treats a note-on with velocity 0 as a note-off, so the note would be lost if the 0 were
    // kept.
    EXPECT_EQ(s.events[0].data2, 1);
    EXPECT_EQ(s.events[0].channel, 10);
    // Five of the six notes remain, giving ten events, and one of the two controllers makes
    // eleven.
    ASSERT_EQ(s.events.size(), 11u);

    // At tick 1500: note-off of the first 64, the controller, then the note-on.
    std::vector<uint8_t> at1500;
    for (const auto& e : s.events)
        if (e.tick == 1500)
            at1500.push_back(e.status);
    // The note-off has to come first: after the new note-on it would silence the note that has
    // just begun. The controller goes before the note-on so that it already applies to it.
    EXPECT_EQ(at1500, (std::vector<uint8_t>{0x80, 0xB0, 0x90}));
    for (size_t i = 1; i < s.events.size(); ++i)
        EXPECT_LE(s.events[i - 1].tick, s.events[i].tick);
    const auto& idx = s.section(StyleSection::MainA).eventIndices;
    EXPECT_EQ(idx.size(), s.events.size());
    // Sorted indices into a sorted event list let a section be played straight through in time
    // order.
    EXPECT_TRUE(std::is_sorted(idx.begin(), idx.end()));
}

TEST(PstLoader, VoicesComeFromTheFirstTrackOfAChannel)
{
    PstBuilder b;
    auto first = trackWith({{0, 100, 40, 100, 0}});
    // The first three values are bank MSB, bank LSB and program, and the last is chorus.
    // Expression has no place here and stays at -1, meaning unset.
    first.voice = {0, 1, 33, 100, 64, 20, 10};
    auto second = trackWith({{0, 100, 41, 100, 0}});
    second.voice = {8, 0, 35, 90, 0, 0, 0};
    auto unset = trackWith({{0, 100, 60, 100, 0}}, 11);
    auto later = trackWith({{0, 100, 61, 100, 0}}, 11);
    later.voice = {0, 0, 48, -1, -1, -1, -1};
    auto wild = trackWith({{0, 100, 61, 100, 0}}, 200); // never indexes the voice table
    wild.voice = {0, 0, 1, 1, 1, 1, 1};
    b.sections.push_back({"Main A", 0, 7680, {first, second, unset, later, wild}});
    StyleData s;
    juce::String error;
    ASSERT_TRUE(load(b.build(), s, error)) << error;
    const auto& v = s.voiceSetup[10];
    EXPECT_EQ(v.bankMsb, 0);
    EXPECT_EQ(v.bankLsb, 1);
    EXPECT_EQ(v.program, 33);
    EXPECT_EQ(v.chorus, 10);
    EXPECT_EQ(v.expression, -1);
    // The first track on channel 11 has no voice set, so it is passed over and the next one
    // supplies the program.
    EXPECT_EQ(s.voiceSetup[11].program, 48);
    // The second track's voice on channel 10 is not added to the list either.
    ASSERT_EQ(s.channelVoiceManifests[10].size(), 1u);
}

TEST(PstLoader, RulesGoToTheSectionsTheyName)
{
    PstBuilder b;
    auto drums = trackWith({{0, 100, 36, 100, 0}}, 9);
    drums.drum = true;
    b.sections.push_back({"Main A", 0, 7680, {trackWith({{0, 100, 40, 100, 0}}), drums}});
    test::PstCasmRecord bass;
    bass.voiceName = "Basse\xc3\xa9\xc3\xa9"; // 9 bytes: cut before the split character
    // Names are matched without regard to case. The blank and the unknown entry are skipped, and
    // the names after the blank still count.
    bass.sectionList = "Main A, ,main b,Fill In AA,Nowhere";
    bass.flags = 1;
    bass.sourceChordType = 8;
    test::PstCasmRecord drum;
    drum.sectionList = "Main A";
    drum.sourceChannel = 9;
    drum.destChannel = 9;
    test::PstCasmRecord lost;
    lost.sectionList = "Nowhere";
    b.casm = {bass, drum, lost};
    StyleData s;
    juce::String error;
    ASSERT_TRUE(load(b.build(), s, error)) << error;

    EXPECT_TRUE(s.hasCasm);
    ASSERT_EQ(s.section(StyleSection::MainA).casm.size(), 2u);
    // Main B and Fill In AA receive the rule although the file has no such sections.
    EXPECT_EQ(s.section(StyleSection::MainB).casm.size(), 1u);
    EXPECT_EQ(s.section(StyleSection::FillInAA).casm.size(), 1u);
    const auto& rule = s.section(StyleSection::MainA).casm[0];
    // Eight bytes are kept at most. Byte 8 would be the first half of the second accented letter,
    // so the name ends after seven bytes and stays valid UTF-8.
    EXPECT_STREQ(rule.voiceName, "Basse\xc3\xa9");
    // The mid block's ntt carries the extra bit 0x80, which the low block's does not.
    EXPECT_EQ(rule.midBlock.ntt, 0x81);
    EXPECT_EQ(rule.lowBlock.ntt, 0x01);
    EXPECT_EQ(rule.authoredSourceChordType, 8);
    EXPECT_EQ(rule.sourceChordType, 2); // normalised
    EXPECT_EQ(rule.ruleFlag, 1);
    EXPECT_EQ(rule.trailerByte2, 127);
    EXPECT_EQ(rule.drum, 0);
    // The record isn't marked as drums here; its source channel 9 is the one used by the drum
    // track.
    EXPECT_EQ(s.section(StyleSection::MainA).casm[1].drum, 1);
}

TEST(PstLoader, PoolTextThatIsNotUtf8)
{
    struct Case
    {
        const char* bytes;
        const char* utf8;
    };
    // Each byte that can't be part of a valid character becomes one replacement character, so the
    // three-byte surrogate gives three and the four bytes beyond the Unicode range give four.
    const Case cases[] = {
        {"Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"a\x80z", "a\xef\xbf\xbdz"},                               // a lone continuation byte
        {"a\xc3", "a\xef\xbf\xbd"},                                 // cut short at the end
        {"\xc0\x80", "\xef\xbf\xbd\xef\xbf\xbd"},                   // overlong
        {"\xed\xa0\x80!", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd!"}, // a surrogate
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8Text(c.bytes, std::strlen(c.bytes)), juce::String::fromUTF8(c.utf8)) << c.bytes;

    PstBuilder b;
    b.name = "Bad\xff\xfe name";
    b.sections.push_back({"Main A", 0, 7680, {trackWith({{0, 100, 40, 100, 0}})}});
    test::PstCasmRecord rule;
    // The byte c3 announces a two-byte character, but the comma after it must still separate the
    // names, or Main B would lose its rule.
    rule.sectionList = "Main A,\xff\xfe\xc3,Main B";
    b.casm = {rule};
    StyleData s;
    juce::String error;
    ASSERT_TRUE(load(b.build(), s, error)) << error;
    EXPECT_EQ(s.name, juce::String::fromUTF8("Bad\xef\xbf\xbd\xef\xbf\xbd name"));
    EXPECT_EQ(s.section(StyleSection::MainA).casm.size(), 1u);
    EXPECT_EQ(s.section(StyleSection::MainB).casm.size(), 1u);
}

TEST(PstLoader, FileEntryAndPeek)
{
    test::TempRoot root;
    const auto folder = root.file("styles");
    const auto file = folder.getChildFile("My Style.pst");
    PstBuilder b = {};
    b.name = "Pool Title";
    b.bpm = 96.5f;
    b.numerator = 0;
    b.denominator = 0;
    b.sections.push_back({"Main A", 0, 7680, {trackWith({{0, 100, 40, 100, 0}})}});
    b.sections.push_back({"Main B", 0, 7680, {trackWith({{0, 100, 40, 100, 0}})}});
    ASSERT_TRUE(test::writeBytes(file, b.build()));

    const auto info = Pst::peek(file);
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.title, "Pool Title");
    EXPECT_DOUBLE_EQ(info.bpm, 96.5);
    // Peeking reports the time signature as stored, while a full load replaces zeros with 4/4.
    EXPECT_EQ(info.timeSigNumerator, 0);
    EXPECT_EQ(info.timeSigDenominator, 0);
    EXPECT_EQ(info.sectionCount, 2);

    StyleData s;
    juce::String error;
    ASSERT_TRUE(Pst::loadFromFile(file, s, error)) << error;
    // Loading from a file names the style after the file, not after the title stored inside.
    EXPECT_EQ(s.name, "My Style");

    EXPECT_FALSE(Pst::loadFromFile(folder.getChildFile("missing.pst"), s, error));
    EXPECT_EQ(error, "Could not read missing.pst");

    // A pool that claims more than the file holds is not read; the title falls back.
    auto bytes = b.build();
    test::putU32le(bytes, PstBuilder::kPoolSizeOffset, 0x7FFFFFF0u);
    ASSERT_TRUE(test::writeBytes(file, bytes));
    const auto damaged = Pst::peek(file);
    // Peeking needs the pool just for the title, so a pool size that can't be right costs the
    // title and not the whole entry.
    EXPECT_TRUE(damaged.ok);
    EXPECT_EQ(damaged.title, "My Style");

    ASSERT_TRUE(test::writeBytes(file, Bytes(95, 'P')));
    EXPECT_FALSE(Pst::peek(file).ok);
}
TEST(PstLoader, DataBytesPastMidiRangeNeverReachTheBand)
{
    PstBuilder b;
    // Key 200 is dropped because limiting it to 127 would sound a different note, whereas the
    // release velocity of 250 is a mere amount and can be limited.
    auto t = trackWith({{0, 480, 200, 100, 64}, {480, 480, 62, 100, 250}});
    t.events.push_back({0, 0xB0, 7, 240});   // a value past 127 is the largest
    t.events.push_back({10, 0xB0, 140, 20}); // no controller 140: dropped
    b.sections.push_back({"Main A", 0, 7680, {t}});
    StyleData s;
    juce::String error;
    ASSERT_TRUE(load(b.build(), s, error)) << error;

    std::vector<std::tuple<uint8_t, uint8_t, uint8_t>> read;
    for (const auto& e : s.events)
        read.emplace_back(e.status, e.data1, e.data2);
    // Sorting by status and data makes the comparison independent of the events' ticks.
    std::sort(read.begin(), read.end());
    const std::vector<std::tuple<uint8_t, uint8_t, uint8_t>> expected = {
        {0x80, 62, 127}, {0x90, 62, 100}, {0xB0, 7, 127}};
    EXPECT_EQ(read, expected) << "the key-200 note is dropped with its note-off";
}
} // namespace Corvi
