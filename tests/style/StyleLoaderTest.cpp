/*
 * Builds style files byte by byte in memory and checks what the loader makes of them: header
 * errors, the setup bar, sections cut by markers, notes at section seams, the chunks behind the
 * track, and damaged data. Most tests go through loaded(), which expects success, while load()
 * serves those where failure is allowed or wanted. The first bar is special throughout: its events
 * fill the voice setup and do not reach the event list, so test notes meant to be kept start at
 * kBar or later. Times are in ticks, mostly at 1920 per quarter.
 */
#include "style/formats/StyleLoader.h"

#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <random>

namespace Corvi
{
namespace
{
using test::Bytes;
using test::RawStyleBuilder;

constexpr uint32_t kPpqn = 1920;
// One 4/4 bar is 7680 ticks, so the setup bar covers ticks 0 to 7679 in the tests that keep this
// time signature.
constexpr uint32_t kBar = 4 * kPpqn;

bool load(const Bytes& bytes, StyleData& style, juce::String& error)
{
    return StyleLoader::loadFromBytes(bytes.data(), bytes.size(), style, error);
}

// Uses EXPECT because ASSERT cannot return from a function with a result; after a failed load the
// caller goes on with whatever the style holds.
StyleData loaded(const Bytes& bytes)
{
    StyleData style;
    juce::String error;
    EXPECT_TRUE(load(bytes, style, error)) << error;
    return style;
}

// With a negative key, any first data byte counts. The status is compared without its channel,
// which events store separately.
int countEvents(const StyleData& s, uint8_t status, int key = -1)
{
    int n = 0;
    for (const auto& e : s.events)
        n += e.status == status && (key < 0 || e.data1 == key);
    return n;
}

// Returns the first match in event order. The pointer leads into the style's own list, so it is
// valid only while that style lives unchanged.
const StyleEvent* findEvent(const StyleData& s, uint8_t status, int channel, int key)
{
    for (const auto& e : s.events)
        if (e.status == status && e.channel == channel && e.data1 == key)
            return &e;
    return nullptr;
}
} // namespace

TEST(StyleLoader, HeaderFailures)
{
    // Produces the smallest well-formed layout: 14 bytes of file header and 8 of track header, 22
    // in all. That is why 21 bytes are the longest input that counts as too small.
    auto header = [](const char* magic, uint32_t len, int format, int tracks, int division)
    {
        Bytes b(magic, magic + 4);
        test::appendU32be(b, len);
        test::appendU16be(b, uint32_t(format));
        test::appendU16be(b, uint32_t(tracks));
        test::appendU16be(b, uint32_t(division));
        b.insert(b.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
        return b;
    };
    struct Case
    {
        Bytes bytes;
        const char* message;
    };
    // Offset 18 holds the track's declared length. It now promises one byte where the file has
    // none left. Offset 14 below is the first letter of the track tag.
    auto truncated = header("MThd", 6, 0, 1, 1920);
    test::putU32be(truncated, 18, 1);
    auto noTrack = header("MThd", 6, 0, 1, 1920);
    noTrack[14] = 'X';
    // Each case spoils one field of a valid header, so its message can only come from the check of
    // that field. The division 0xE728 has its top bit set, which marks SMPTE timing in a MIDI
    // file.
    const Case cases[] = {
        {Bytes(21, 0), "File too small to be a style"},
        {header("RIFF", 6, 0, 1, 1920), "Not a MIDI file (missing MThd)"},
        {header("MThd", 8, 0, 1, 1920), "Unexpected MThd header length"},
        {header("MThd", 6, 1, 1, 1920), "Style files must be SMF Type 0 (got type 1)"},
        {header("MThd", 6, 0, 2, 1920), "Style files must have exactly 1 track (got 2)"},
        {header("MThd", 6, 0, 1, 0xE728), "SMPTE-based timing not supported"},
        {noTrack, "Missing MTrk after MThd"},
        {truncated, "Truncated track (declared length exceeds file)"},
    };
    for (const auto& c : cases)
    {
        StyleData style;
        style.name = "old";
        juce::String error;
        EXPECT_FALSE(load(c.bytes, style, error));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(style.name.isEmpty()); // reset before the first check
    }

    StyleData empty;
    juce::String error;
    EXPECT_TRUE(load(header("MThd", 6, 0, 1, 0), empty, error)); // no events, no sections: still a style
    EXPECT_EQ(empty.ppqn, 1920);                                 // division 0 takes the default
}

TEST(StyleLoader, SetupBarFillsTheVoiceSetup)
{
    RawStyleBuilder raw(480);
    // The denominator is stored as a power of two, so 2 means 4. The first tempo wins over the one
    // at tick 10, and the empty track name does not stick.
    raw.timeSignature(0, 3, 2).tempo(0, 100.0).tempo(10, 140.0).trackName(0, "").trackName(0, "Waltz");
    // Controllers 0 and 32 select the bank and 7 sets the volume; pan, expression, reverb and
    // chorus follow below as 10, 11, 91 and 93.
    raw.controller(0, 10, 0, 8).controller(0, 10, 32, 3).program(0, 10, 33).controller(0, 10, 7, 99);
    raw.controller(5, 10, 10, 20).controller(5, 10, 11, 110).controller(5, 10, 91, 30).controller(5, 10, 93, 4);
    raw.program(100, 10, 34); // later values overwrite earlier ones
    // Notes inside the setup bar are dropped. In 3/4 at 480 ticks the bar is 3 * 480 = 1440 long,
    // so 1439 is the last tick lost and 1440 the first one kept.
    raw.note(200, 10, 40, 100, 100);
    raw.noteOn(1439, 11, 50, 100); // still inside the 3/4 setup bar
    raw.noteOn(1440, 11, 51, 100);
    const auto s = loaded(raw.build());

    EXPECT_EQ(s.name, "Waltz");
    EXPECT_EQ(s.timeSigNumerator, 3);
    EXPECT_EQ(s.timeSigDenominator, 4);
    EXPECT_NEAR(s.bpm, 100.0f, 0.01f);
    const auto& v = s.voiceSetup[10];
    EXPECT_EQ(v.bankMsb, 8);
    EXPECT_EQ(v.bankLsb, 3);
    EXPECT_EQ(v.program, 34);
    EXPECT_EQ(v.volume, 99);
    EXPECT_EQ(v.pan, 20);
    EXPECT_EQ(v.expression, 110);
    EXPECT_EQ(v.reverb, 30);
    EXPECT_EQ(v.chorus, 4);
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].data1, 51);
    EXPECT_EQ(s.events[0].channel, 11);
    EXPECT_EQ(s.events[0].status, 0x90);
}

TEST(StyleLoader, SectionsFromMarkers)
{
    RawStyleBuilder raw(kPpqn);
    // The first two markers name no section; one of them sets the format flag. A section may start
    // inside the setup bar, as Main A does at 1920, even though events there are still not kept.
    raw.marker(0, "SFF2").marker(0, "SInt").marker(1920, "Main A").marker(9600, "Fill In AA");
    // The note-off at 11519 lies beyond the seam at 9600, so it is pulled back to 9599, the last
    // tick of Main A, and is thereby indexed there.
    raw.noteOn(kBar + 20, 10, 40, 100).noteOff(11519, 10, 40); // past the setup bar
    const auto s = loaded(raw.build());
    EXPECT_TRUE(s.isSff2);
    const auto& a = s.section(StyleSection::MainA);
    const auto& fill = s.section(StyleSection::FillInAA);
    EXPECT_TRUE(a.present);
    EXPECT_EQ(a.section, StyleSection::MainA);
    EXPECT_EQ(a.startTick, 1920);
    EXPECT_EQ(a.endTick, 9600);
    EXPECT_EQ(fill.startTick, 9600);
    // No marker follows the last section; here it ends one bar after its start, 9600 + 7680.
    EXPECT_EQ(fill.endTick, 17280);
    EXPECT_EQ(a.eventIndices.size(), 2u); // note-on and its clamped note-off
    EXPECT_EQ(findEvent(s, 0x80, 10, 40)->tick, 9599u);

    RawStyleBuilder blank(kPpqn);
    // With its trailing space the second marker matches no section name, yet it still ends Main A
    // at tick 5000. Three markers therefore give two sections.
    blank.marker(1920, "Main A").marker(5000, "Main A ").marker(9600, "Main B").noteOn(9700, 10, 40, 1);
    const auto b = loaded(blank.build());
    EXPECT_EQ(b.section(StyleSection::MainA).endTick, 5000);
    EXPECT_TRUE(b.section(StyleSection::MainB).present);
    int present = 0;
    for (const auto& sec : b.sections)
        present += sec.present;
    EXPECT_EQ(present, 2);
}

TEST(StyleLoader, NotesAreClampedAtSectionSeams)
{
    RawStyleBuilder raw(kPpqn);
    raw.marker(kBar, "Main A").marker(2 * kBar, "Main B");
    // The note-off is written at 15360 + 3840 = 19200 and must come back to 15359, one tick before
    // Main B, or the note would hang when Main A loops or is left.
    raw.noteOn(2 * kBar - 100, 11, 60, 100).noteOff(2 * kBar + 2 * kPpqn, 11, 60); // crosses the seam
    raw.noteOn(2 * kBar - 50, 11, 64, 100);                                        // never ends
    // Channel 9 keeps its note-off at 15860, so the pair is split: the note-on belongs to Main A
    // and the note-off to Main B.
    raw.noteOn(2 * kBar - 50, 9, 36, 100).noteOff(2 * kBar + 500, 9, 36);          // drums are left alone
    // A note-on with velocity 0 counts as the end of the note, so no note-off may be added for key
    // 70.
    raw.noteOn(kBar + 10, 12, 70, 100).noteOn(kBar + 20, 12, 70, 0);               // ended by velocity 0
    raw.noteOn(3 * kBar - 1, 12, 72, 100);
    const auto s = loaded(raw.build());

    EXPECT_EQ(findEvent(s, 0x80, 11, 60)->tick, 2 * kBar - 1);
    const auto* added = findEvent(s, 0x80, 11, 64);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->tick, 2 * kBar - 1);
    EXPECT_EQ(findEvent(s, 0x80, 9, 36)->tick, 2 * kBar + 500);
    EXPECT_EQ(findEvent(s, 0x80, 12, 70), nullptr);
    EXPECT_EQ(countEvents(s, 0x80), 4); // 60, 64, 36 and the note without end in Main B

    // Note-offs that were moved or added land earlier than where they were read, so the list has
    // to be in tick order again before the sections index it.
    for (size_t i = 1; i < s.events.size(); ++i)
        EXPECT_LE(s.events[i - 1].tick, s.events[i].tick);
    size_t assigned = 0;
    for (const auto& sec : s.sections)
        assigned += sec.eventIndices.size();
    EXPECT_EQ(assigned, s.events.size());
}

TEST(StyleLoader, ChunksAfterTheTrack)
{
    test::CasmBuilder casm;
    casm.segment("Main A").ctab({});
    // Two layouts: one with a chunk between the track and the CASM chunk, one with the known
    // chunks behind it. Both end in an unknown chunk followed by one more FNRc.
    auto style = [&](bool otscFirst)
    {
        RawStyleBuilder raw(kPpqn);
        raw.marker(kBar, "Main A").note(kBar, 10, 40, 100, 100);
        if (otscFirst)
            raw.chunkAfterTrack(test::riffChunk("OTSc", {1, 2, 3}));
        raw.casm(casm);
        if (! otscFirst)
            raw.trailingChunk(test::riffChunk("OTSc", {1, 2})).trailingChunk(test::riffChunk("FNRc", {3}));
        raw.trailingChunk(test::riffChunk("XXXX", {})).trailingChunk(test::riffChunk("FNRc", {}));
        return raw.build();
    };
    const auto after = loaded(style(false));
    EXPECT_TRUE(after.hasCasm);
    EXPECT_TRUE(after.hasOtsc);
    EXPECT_TRUE(after.hasFnrc);
    EXPECT_EQ(after.section(StyleSection::MainA).casm.size(), 1u);

    // The CASM chunk is still found behind the other one, but what comes before it is not
    // recorded.
    const auto before = loaded(style(true));
    EXPECT_TRUE(before.hasCasm);
    EXPECT_FALSE(before.hasOtsc);
    EXPECT_FALSE(before.hasFnrc); // the unknown chunk ends the search

    // A CASM chunk that claims more than the file holds still gives its rules.
    auto overlong = style(false);
    const auto at = std::search(overlong.begin(), overlong.end(), std::begin("CASM"), std::end("CASM") - 1);
    // The length field follows the four letters of the tag.
    test::putU32be(overlong, static_cast<size_t>(at - overlong.begin()) + 4, 0xFFFFFF00u);
    // The oversized chunk is cut at the end of the file. It thus swallows the chunks behind it,
    // which is why OTSc is no longer seen.
    const auto clipped = loaded(overlong);
    EXPECT_EQ(clipped.section(StyleSection::MainA).casm.size(), 1u);
    EXPECT_FALSE(clipped.hasOtsc);

    RawStyleBuilder bare(kPpqn);
    bare.marker(kBar, "Main A").note(kBar, 10, 40, 100, 100);
    EXPECT_FALSE(loaded(bare.build()).hasCasm);
}

TEST(StyleLoader, RunningStatusAndLooseBytes)
{
    RawStyleBuilder raw(kPpqn);
    raw.marker(kBar, "Main A");
    // An event without a status byte reuses the last one: 41 and 100 become a second note-on on
    // channel 10, and 40 with velocity 0 a third, which is stored with status 0x90 all the same.
    raw.event(kBar, {0x9A, 40, 100}).event(kBar, {41, 100}).event(kBar + 10, {40, 0}); // running status
    // After the system exclusive message a new status is given, and the lone 7 at the next event
    // runs on it, making two program changes on channel 11 and so two voices in its list.
    raw.event(kBar + 20, {0xF0, 0x02, 0x01, 0xF7}).event(kBar + 20, {0xCB, 5}).event(kBar + 30, {7});
    raw.event(kBar + 40, {0xF8}); // a system byte is dropped
    const auto s = loaded(raw.build());
    EXPECT_EQ(countEvents(s, 0x90), 3);
    EXPECT_EQ(countEvents(s, 0xC0), 2);
    EXPECT_EQ(s.channelVoiceManifests[11].size(), 2u);
}

TEST(StyleLoader, DamagedFilesNeverReadOutside)
{
    const auto good = test::simpleRawStyle();
    {
        const auto s = loaded(good);
        EXPECT_EQ(s.name, "Raw Style");
        EXPECT_TRUE(s.hasCasm);
        EXPECT_TRUE(s.section(StyleSection::FillInAA).present);
    }
    // Every prefix, and random byte damage, must load or fail cleanly.
    for (size_t n = 0; n < good.size(); n += 7)
    {
        Bytes cut(good.begin(), good.begin() + static_cast<long>(n));
        StyleData s;
        juce::String error;
        load(cut, s, error);
    }
    // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round)
    {
        auto bytes = good;
        // The first 22 bytes stay intact; otherwise most rounds would stop at the header checks
        // and never reach the track and chunk parsing.
        for (int k = 0; k < 6; ++k)
            bytes[22 + rng() % (bytes.size() - 22)] = static_cast<uint8_t>(rng());
        StyleData s;
        juce::String error;
        load(bytes, s, error);
        // Holds whether or not the load succeeded: an index must point into the event list, since
        // users of a section look events up without searching.
        for (const auto& sec : s.sections)
            for (auto i : sec.eventIndices)
                ASSERT_LT(i, s.events.size());
    }

    // A time signature with an absurd denominator power and numerator 0.
    RawStyleBuilder odd(kPpqn);
    // The first event has numerator 0 and power 200, the second numerator 0 with the ordinary
    // power 2. Neither may replace the default 4/4.
    odd.event(0, {0xFF, 0x58, 0x04, 0, 200, 24, 8}).event(0, {0xFF, 0x58, 0x04, 0, 2, 24, 8});
    odd.marker(kBar, "Main A").note(kBar, 10, 40, 1, 1);
    const auto o = loaded(odd.build());
    EXPECT_EQ(o.timeSigNumerator, 4);
    EXPECT_EQ(o.timeSigDenominator, 4);
    // A meta event whose length runs past the track stops the parse there.
    RawStyleBuilder over(kPpqn);
    // The event declares 0x7F bytes of text but only one follows. The note-on and note-off before
    // it are kept, hence two events.
    over.marker(kBar, "Main A").note(kBar, 10, 40, 1, 1).event(kBar + 5, {0xFF, 0x01, 0x7F, 'x'});
    over.withoutEndOfTrack();
    EXPECT_EQ(loaded(over.build()).events.size(), 2u);
}

TEST(StyleLoader, FileEntry)
{
    test::TempRoot root;
    const auto file = root.file("styles/raw.sty");
    StyleData s;
    juce::String error;
    // Nothing has been written yet, so the first call must fail and name the full path; the same
    // path then loads once the bytes are there.
    EXPECT_FALSE(StyleLoader::loadFromFile(file, s, error));
    EXPECT_EQ(error, "File not found: " + file.getFullPathName());
    ASSERT_TRUE(test::writeBytes(file, test::simpleRawStyle()));
    ASSERT_TRUE(StyleLoader::loadFromFile(file, s, error)) << error;
    EXPECT_EQ(s.sourcePath, file.getFullPathName());
}
} // namespace Corvi
