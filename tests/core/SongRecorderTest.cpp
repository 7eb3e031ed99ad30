/*
 * Records songs into a recorder, stops it, and then either reads its public events and setup
 * directly or saves to a temporary folder and loads the file again. What is pushed goes through a
 * queue first, and serviceFifo or stop moves it into the event list, so a test calls one of the
 * two before it looks at what was recorded. Beats in the list count from the start of the song,
 * not from the beats that were pushed. The helpers also write song files by hand, which lets the
 * loading tests use counts, numbers and trees that disagree with their own data.
 */
#include "core/songs/VeskSongRecorder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

using Event = VeskSongRecorder::Event;

namespace
{
// A MIDI status byte has the kind of message in its high half and the channel in its low half, so
// both constants mean the first channel.
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kProgram = 0xC0;

// A "VeskSong" file with the given events block and properties.
juce::File writeSong(const Corvi::test::TempRoot& root, const juce::MemoryBlock& events,
                     const juce::NamedValueSet& properties = {})
{
    juce::ValueTree song("VeskSong");
    for (const auto& property : properties)
        song.setProperty(property.name, property.value, nullptr);
    // Set after the caller's properties, so an "events" entry among those would be replaced by
    // this block.
    song.setProperty("events", events, nullptr);
    const auto file = root.file("songs/test.vsksong");
    juce::FileOutputStream out(file);
    // A juce::FileOutputStream opens an existing file at its end. EventCountsAreBoundedByTheBlock
    // writes five songs to this one path, so without going back and cutting the file, the reader
    // would meet the first song each time.
    out.setPosition(0);
    out.truncate();
    song.writeToStream(out);
    // The stream is destroyed on return, which flushes and closes it, so the caller can load the
    // file at once.
    return file;
}

// Reads the tree with the framework alone and not through loadFromFile, so a test can look at the
// properties as they were stored, before any default or limit is applied to them.
juce::ValueTree readBack(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
}

// Layout: a 4-byte count, then 11 bytes for each event, 8 for the beat and one each for status,
// data1 and data2. Two events make 4 + 22 = 26 bytes. The count is a parameter of its own so that
// it can disagree with the list.
juce::MemoryBlock eventsBlock(int32_t count, const std::vector<Event>& events)
{
    juce::MemoryOutputStream out;
    out.writeInt(count);
    for (const auto& event : events)
    {
        // The beat is stored as its bit pattern, so NaN and infinity reach the file unchanged.
        out.writeInt64(static_cast<juce::int64>(std::bit_cast<uint64_t>(event.beat)));
        out.writeByte(static_cast<char>(event.status));
        out.writeByte(static_cast<char>(event.data1));
        out.writeByte(static_cast<char>(event.data2));
    }
    return out.getMemoryBlock();
}

// The results of one load. Check ok first: a failed load leaves the other two at their defaults,
// which looks like an empty song.
struct Loaded
{
    bool ok = false;
    VeskSongRecorder::Setup setup;
    std::vector<Event> events;
};

Loaded load(const juce::File& file)
{
    Loaded result;
    result.ok = VeskSongRecorder::loadFromFile(file, result.setup, result.events);
    return result;
}
} // namespace

// Beats are measured from the first event after arming: with the start at 37.25, the command at
// 38.25 lands on 1.0 and the note-off at 39.75 on 2.5. The command sent at 37.0, while the
// recorder was only armed, is dropped and not kept for later.
TEST(SongRecorder, FirstEventAfterArmingIsBeatZeroAndCommandsNeedARecording)
{
    auto recorder = std::make_unique<VeskSongRecorder>();
    recorder->push(3.0, kNoteOn, 60, 100);
    recorder->pushCommand(37.0, 4);
    EXPECT_EQ(recorder->state.load(), VeskSongRecorder::idle);

    recorder->arm({});
    recorder->pushCommand(37.0, 4);
    EXPECT_EQ(recorder->state.load(), VeskSongRecorder::armed) << "a command does not start the song";
    recorder->push(37.25, kNoteOn, 60, 100);
    EXPECT_EQ(recorder->state.load(), VeskSongRecorder::recording);
    recorder->pushCommand(38.25, 5);
    recorder->push(39.75, 0x80, 60, 0);
    // Stopping also empties the queue into the list, so no serviceFifo call is needed before the
    // events are read.
    recorder->stop();

    ASSERT_EQ(recorder->events.size(), 3u);
    EXPECT_DOUBLE_EQ(recorder->events[0].beat, 0.0);
    EXPECT_DOUBLE_EQ(recorder->events[1].beat, 1.0);
    // A command is stored as an event with a status of its own and its number in data1. The 127 in
    // data2 is also what a band command switched on gets; one switched off gets 0.
    EXPECT_EQ(recorder->events[1].status, VeskSongRecorder::kCommandStatus);
    EXPECT_EQ(recorder->events[1].data1, 5);
    EXPECT_EQ(recorder->events[1].data2, 127);
    EXPECT_DOUBLE_EQ(recorder->events[2].beat, 2.5);
    recorder->push(40.0, kNoteOn, 61, 100);
    // Without this drain, an event wrongly accepted after the stop would sit unseen in the queue
    // and the size check would still pass.
    recorder->serviceFifo();
    EXPECT_EQ(recorder->events.size(), 3u) << "nothing is recorded once stopped";
}

// A block's events are queued at its start, the commands the band takes
// inside it as it takes them: the song keeps them in the order of their
// beats, and begins with the earliest, a command taken before the event that
// began the recording among them.
TEST(SongRecorder, CommandsTakenInsideABlockFallInPlaceAmongItsEvents)
{
    auto recorder = std::make_unique<VeskSongRecorder>();
    const uint8_t pedal[] = {0xB0, 64, 127};
    // Noted before arming, so the recorder has to carry held controllers across arm. The pedal
    // then comes out as the first event of the song, on beat 0.
    recorder->noteHeld(pedal, 3);
    recorder->arm({});
    // This push begins the recording at 10.5, but commands pushed later carry beat 10.0. The start
    // therefore moves back to 10.0, and the two notes end up at 0.5 and 1.5 instead of 0.0 and
    // 1.0.
    recorder->push(10.5, kNoteOn, 60, 100);
    recorder->push(11.5, 0x80, 60, 0);
    // The band as the processor marks it: before the first command, after
    // it, and where it turned.
    VeskSongRecorder::BandMark band;
    recorder->noteBand(10.0, band);
    band.chord = 0x0805;
    // The chord differs from the last mark, so noteBand adds a second mark on the same beat. An
    // unchanged band would add none.
    recorder->noteBand(10.0, band);
    // The band equals the last mark here, yet markBand still keeps it. Its beat becomes 11.0 -
    // 10.0 = 1.0.
    recorder->markBand(11.0, band);
    recorder->pushBandCommand(10.0, VeskSongRecorder::kBandRunCommand, true);
    recorder->pushCommand(10.0, 5);
    recorder->pushCommand(10.5, VeskSongRecorder::kRestartCommand);
    recorder->stop();

    // One held message and five pushes. Events on the same beat stay in the order they were
    // pushed: the band's start before command 5, and note 60 before the restart command.
    ASSERT_EQ(recorder->events.size(), 6u);
    EXPECT_DOUBLE_EQ(recorder->startBeat, 10.0) << "the song begins with START";
    const std::pair<double, int> expected[] = {{0.0, 64}, // what was held comes first
                                               {0.0, VeskSongRecorder::kBandRunCommand},
                                               {0.0, 5},
                                               {0.5, 60},
                                               {0.5, VeskSongRecorder::kRestartCommand},
                                               {1.5, 60}};
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_DOUBLE_EQ(recorder->events[i].beat, expected[i].first) << i;
        EXPECT_EQ(recorder->events[i].data1, expected[i].second) << i;
    }
    const auto& marks = recorder->setup.bandMarks;
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_DOUBLE_EQ(marks[0].beat, 0.0) << "the band the song begins with";
    EXPECT_EQ(marks[0].chord, 0);
    EXPECT_DOUBLE_EQ(marks[1].beat, 0.0);
    EXPECT_EQ(marks[1].chord, 0x0805);
    EXPECT_DOUBLE_EQ(marks[2].beat, 1.0) << "shifted with the events";
    EXPECT_EQ(recorder->setup.band.chord, 0);
}

// Nothing drains the queue during the loop, so the first kQueueSize events fit and the last five
// are counted in overflow. A push into a full queue loses the new event, not an old one, and does
// not wait for room.
TEST(SongRecorder, AFullQueueCountsWhatItLoses)
{
    auto recorder = std::make_unique<VeskSongRecorder>();
    recorder->arm({});
    const int extra = 5;
    for (size_t i = 0; i < VeskSongRecorder::kQueueSize + extra; ++i)
        recorder->push(static_cast<double>(i), kNoteOn, 60, 1);
    EXPECT_EQ(recorder->overflow.load(), extra);
    recorder->serviceFifo();
    // The whole size is usable. A ring that keeps one slot free to tell full from empty would come
    // out one short here.
    EXPECT_EQ(recorder->events.size(), VeskSongRecorder::kQueueSize);
    recorder->push(1.0e6, kNoteOn, 62, 1);
    recorder->serviceFifo();
    EXPECT_EQ(recorder->events.size(), VeskSongRecorder::kQueueSize + 1) << "drained room is used again";

    // Armed again without a stop in between: the earlier take and its loss count are both cleared.
    recorder->arm({});
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(recorder->overflow.load(), 0);
}

// A round trip through the file, with values that differ from the defaults where the test sets
// them, so that a property that was not saved or not read shows up as its default.
TEST(SongRecorder, SavesAndLoadsTheSetupAndEvents)
{
    Corvi::test::TempRoot root;
    auto recorder = std::make_unique<VeskSongRecorder>();
    VeskSongRecorder::Setup setup;
    setup.setTree = juce::ValueTree("CorviSet", {}, {juce::ValueTree("GlobalState", {{"comments", "hi"}})});
    setup.stylePath = "Ballad";
    setup.tempo = 96.5;
    setup.timeSigNum = 3;
    setup.timeSigDen = 8;
    setup.splitPoint = 54;
    setup.transpose = -2;
    setup.soloPatch = {1, 2, 3, 4, 5, 6, 7, 8};
    // The negative last entry checks that the sign survives, since these lists are stored as text.
    setup.jumpsDest = {0, 0, 0, 9, 0, 0, 0, -1};
    recorder->arm(setup);
    recorder->push(10.0, kNoteOn, 64, 90);
    recorder->push(10.5, kProgram, 12, 0);
    recorder->push(12.0, 0xE0, 0, 64);
    recorder->stop();
    const auto file = root.file("songs/take.vsksong");
    ASSERT_TRUE(recorder->saveToFile(file));

    const auto song = readBack(file);
    EXPECT_EQ(static_cast<int>(song["version"]), 2);
    // The length is the beat of the last event counted from the first: 12.0 - 10.0 = 2.0.
    EXPECT_DOUBLE_EQ(static_cast<double>(song["lengthBeats"]), 2.0);
    // The test leaves ccNumber alone, so these are the defaults of Setup, written as one text with
    // single spaces.
    EXPECT_EQ(song["ccNumber"].toString(), "7 11 16 17 18");
    ASSERT_NE(song["events"].getBinaryData(), nullptr);
    // The count takes 4 bytes and the three events 11 each, 37 in all. The program change takes
    // the full 11 bytes too, although it sends only one data byte.
    EXPECT_EQ(song["events"].getBinaryData()->getSize(), 4u + 11u * 3u);

    const auto loaded = load(file);
    ASSERT_TRUE(loaded.ok);
    // Comparing two juce::ValueTree objects with == asks whether they share one node, which a
    // loaded tree does not, so the contents are compared instead.
    EXPECT_TRUE(loaded.setup.setTree.isEquivalentTo(setup.setTree));
    EXPECT_EQ(loaded.setup.stylePath, "Ballad");
    EXPECT_DOUBLE_EQ(loaded.setup.tempo, 96.5);
    EXPECT_EQ(loaded.setup.timeSigNum, 3);
    EXPECT_EQ(loaded.setup.timeSigDen, 8);
    EXPECT_EQ(loaded.setup.splitPoint, 54);
    EXPECT_EQ(loaded.setup.transpose, -2);
    EXPECT_EQ(loaded.setup.soloPatch, setup.soloPatch);
    EXPECT_EQ(loaded.setup.jumpsDest, setup.jumpsDest);
    EXPECT_EQ(loaded.setup.ccNumber, setup.ccNumber);
    ASSERT_EQ(loaded.events.size(), 3u);
    EXPECT_DOUBLE_EQ(loaded.events[1].beat, 0.5);
    EXPECT_EQ(loaded.events[1].status, kProgram);
    EXPECT_EQ(loaded.events[1].data1, 12);
}

// Saving needs no recording: a recorder that was never armed still writes a complete song, whose
// events block is just the 4-byte count.
TEST(SongRecorder, AnEmptySongSavesACountOfZero)
{
    Corvi::test::TempRoot root;
    auto recorder = std::make_unique<VeskSongRecorder>();
    const auto file = root.file("songs/empty.vsksong");
    ASSERT_TRUE(recorder->saveToFile(file));
    const auto song = readBack(file);
    EXPECT_DOUBLE_EQ(static_cast<double>(song["lengthBeats"]), 0.0);
    EXPECT_EQ(song.getNumChildren(), 0) << "no set tree without one";
    const auto* block = song["events"].getBinaryData();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->getSize(), 4u);
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(block->getData()), 0u);
}

TEST(SongRecorder, AFailedSaveReportsItAndKeepsTheOldFile)
{
    Corvi::test::TempRoot root;
    auto recorder = std::make_unique<VeskSongRecorder>();
    recorder->arm({});
    recorder->push(0.0, kNoteOn, 60, 100);
    recorder->stop();

    // A plain file stands where the save would need a folder, so the target cannot be created.
    const auto blocker = root.file("songs/not a folder");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    EXPECT_FALSE(recorder->saveToFile(blocker.getChildFile("take.vsksong")));

    // Here the folder stands at the target path itself. The save has to fail without removing what
    // is there, which the last check confirms.
    const auto occupied = root.file("songs/folder.vsksong");
    ASSERT_TRUE(occupied.createDirectory());
    EXPECT_FALSE(recorder->saveToFile(occupied));
    EXPECT_TRUE(occupied.isDirectory());
}

// The number of events read is the stored count, but at least 0 and at most the whole events in
// the block. After the count come 2 x 11 + 2 = 24 bytes, which hold two events, so 40 gives 2, -3
// gives 0 and 1 gives just the first.
TEST(SongRecorder, EventCountsAreBoundedByTheBlock)
{
    Corvi::test::TempRoot root;
    const std::vector<Event> two = {{0.0, kNoteOn, 60, 100}, {1.0, 0x80, 60, 0}};
    struct Case
    {
        int32_t count;
        size_t expected;
    };
    for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{40, 2}})
    {
        auto block = eventsBlock(c.count, two);
        block.append("\x01\x02", 2); // a partial event at the end is never read
        const auto loaded = load(writeSong(root, block));
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.events.size(), c.expected) << c.count;
    }
}

TEST(SongRecorder, LoadingDropsWhatCannotBePlayed)
{
    Corvi::test::TempRoot root;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Nine events go in and four come out. The second and third have no finite beat; key 200,
    // controller value 128 and program 130 lie above 127, the highest MIDI data byte. Program 5
    // stays in spite of its second byte of 200, which is not sent.
    const std::vector<Event> events = {
        {0.0, kNoteOn, 60, 100},  {nan, kNoteOn, 61, 100}, {inf, 0x80, 60, 0},
        {1.0, kNoteOn, 200, 100}, {1.0, 0xB0, 7, 128},     {2.0, kProgram, 5, 200},
        {2.0, kProgram, 130, 0},  {3.0, 1, 4, 127},        {4.0, 0x80, 60, 0},
    };
    const auto loaded = load(writeSong(root, eventsBlock((int32_t) events.size(), events),
                                       {{"tempoBpm", nan}, {"splitPoint", "inf"}, {"transpose", 3.7}}));
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.events.size(), 4u);
    EXPECT_EQ(loaded.events[0].data1, 60);
    EXPECT_EQ(loaded.events[1].status, kProgram) << "a program change sends one data byte";
    // Below 0x80 and so no MIDI status, but it is the status of a stored command. A filter that
    // let only MIDI messages through would lose the section changes.
    EXPECT_EQ(loaded.events[2].status, 1);
    EXPECT_DOUBLE_EQ(loaded.events[3].beat, 4.0);
    // Numbers that are not finite give way to the defaults, 120 and 60, even when they arrive as
    // text, as the split point does. The fraction of transpose is cut off, so 3.7 loads as 3.
    EXPECT_DOUBLE_EQ(loaded.setup.tempo, 120.0);
    EXPECT_EQ(loaded.setup.splitPoint, 60);
    EXPECT_EQ(loaded.setup.transpose, 3);
}

TEST(SongRecorder, MissingPropertiesTakeTheirDefaults)
{
    Corvi::test::TempRoot root;
    // The events block is empty and lacks even its count, and the song still loads, without
    // events. In the text, the two spaces enclose an empty entry, so 2 lands in the third place
    // and the missing rest reads as 0.
    const auto loaded = load(writeSong(root, {}, {{"soloPatch", "1  2"}}));
    ASSERT_TRUE(loaded.ok);
    EXPECT_FALSE(loaded.setup.setTree.isValid());
    EXPECT_EQ(loaded.setup.stylePath, "");
    EXPECT_DOUBLE_EQ(loaded.setup.tempo, 120.0);
    EXPECT_EQ(loaded.setup.timeSigNum, 4);
    EXPECT_EQ(loaded.setup.splitPoint, 60);
    const std::array<int32_t, 8> solo = {1, 0, 2, 0, 0, 0, 0, 0};
    EXPECT_EQ(loaded.setup.soloPatch, solo);
    // Setup starts with 7 11 16 17 18 here, so loading has to overwrite the array with zeros;
    // leaving it alone would show the defaults.
    EXPECT_EQ(loaded.setup.ccNumber, (std::array<int32_t, 5>{})) << "an absent ccNumber unpacks as zeros";
    EXPECT_TRUE(loaded.events.empty());
}

// Each space ends an entry, so a double or leading space yields an empty one that reads as 0. So
// does "x", which is no number. The 9 in the third case is a fifth entry and is ignored, and
// 99999999999 is held at the largest 32-bit value.
TEST(SongRecorder, UnpackSplitsAtEverySpace)
{
    struct Case
    {
        const char* text;
        std::array<int32_t, 4> values;
    };
    const Case cases[] = {
        {"1  2", {1, 0, 2, 0}},
        {"", {0, 0, 0, 0}},
        {"5 x -3 7 9", {5, 0, -3, 7}},
        {" 4", {0, 4, 0, 0}},
        {"99999999999 1", {2147483647, 1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // Filled with 9 so that a slot left unwritten is noticed: a text with too few entries must
        // set the remaining slots to 0.
        std::array<int32_t, 4> values{9, 9, 9, 9};
        VeskSongRecorder::unpackInts(c.text, values.data(), 4);
        EXPECT_EQ(values, c.values) << c.text;
    }
    const int32_t packed[] = {7, -1, 0};
    EXPECT_EQ(VeskSongRecorder::packInts(packed, 3), "7 -1 0");
}

TEST(SongRecorder, FilesThatHoldNoSongLoadNothing)
{
    Corvi::test::TempRoot root;
    // Outputs that already hold something, so that a load which fails after writing part of its
    // result is caught. A caller can keep its current song when a file turns out to be bad.
    Loaded untouched;
    untouched.setup.stylePath = "kept";
    untouched.events.push_back({5.0, kNoteOn, 1, 1});

    const auto other = root.file("songs/other.vsksong");
    {
        // The braces end the stream's life, so the tree is on disk before the file is loaded
        // below.
        juce::FileOutputStream out(other);
        juce::ValueTree("CorviSet").writeToStream(out);
    }
    // A tree that claims two thousand million children, and one nested far
    // deeper than any song: the reader must not act on either.
    const uint8_t hugeChildren[] = {'V', 'e', 's', 'k', 'S', 'o', 'n', 'g', 0, 0, 4, 0xFF, 0xFF, 0xFF, 0x7F};
    const auto huge = root.file("songs/huge.vsksong");
    ASSERT_TRUE(huge.replaceWithData(hugeChildren, sizeof(hugeChildren)));
    juce::MemoryOutputStream deepBytes;
    // Each round opens one more level: the name with its closing zero (8 + 1 bytes), no
    // properties, and one child, which the next round begins. The last level promises a child that
    // never comes. A reader that recursed into all 100000 levels could run out of stack.
    for (int i = 0; i < 100000; ++i)
    {
        deepBytes.write("VeskSong", 9);
        deepBytes.writeCompressedInt(0);
        deepBytes.writeCompressedInt(1);
    }
    const auto deep = root.file("songs/deep.vsksong");
    ASSERT_TRUE(deep.replaceWithData(deepBytes.getData(), deepBytes.getDataSize()));
    const auto text = root.file("songs/text.vsksong");
    ASSERT_TRUE(text.replaceWithText("not a song"));

    for (const auto& file : {root.file("songs/missing.vsksong"), other, huge, deep, text})
    {
        // Copied afresh for each file, so that one file's failure cannot hide in or disturb the
        // check of the next.
        auto setup = untouched.setup;
        auto events = untouched.events;
        EXPECT_FALSE(VeskSongRecorder::loadFromFile(file, setup, events)) << file.getFileName();
        EXPECT_EQ(setup.stylePath, "kept");
        EXPECT_EQ(events.size(), 1u);
    }
}

// Beat 20.5, where the band starts, becomes beat zero, and each expected beat is the pushed one
// minus 20.5. What is noted or marked before that leaves no mark. After it, noteBand adds a mark
// only when the band has changed in more than its progress, while markBand adds one each time.
TEST(SongRecorder, TheBandAtTheFirstEventWhereItTurnedAndWhatWasHeldAreKept)
{
    Corvi::test::TempRoot root;
    auto recorder = std::make_unique<VeskSongRecorder>();
    using Mark = VeskSongRecorder::BandMark;
    Mark waiting;
    waiting.band.section = 2; // Main C, intro A queued
    waiting.band.variation = 2;
    waiting.band.pendingIntro = 0;
    waiting.band.hold = true;
    waiting.syncStart = true;
    waiting.chord = 0x0807; // G minor
    waiting.elementMute = 0x0005;
    Mark running = waiting;
    running.band.running = true;
    running.band.section = 9;
    running.band.pendingIntro = -1;
    running.band.after = 2;
    running.band.position = 100.5;
    running.band.due = 100.0;
    // Differs from running only in position and due, which move on while the band plays. noteBand
    // must not take that for a change, or each call during playback would add a mark.
    Mark along = running;
    along.band.position = 400.25;
    along.band.due = along.band.position;
    // The band after a turn: another section, and a position back near its beginning.
    Mark turned = running;
    turned.band.section = 2;
    turned.band.after = Corvi::StyleSequencer::kRepeat;
    turned.band.position = 0.125;
    turned.band.due = 0.0;

    const uint8_t pedal[] = {0xB0, 64, 127}, bend[] = {0xE3, 0x10, 0x50}, volume[] = {0xB1, 7, 90};
    const uint8_t reset[] = {0xB1, 121, 0}, pressure[] = {0xD2, 33};
    for (const auto* held : {pedal, bend, volume, reset})
        recorder->noteHeld(held, 3);
    // Noted apart from the others because channel pressure has two bytes; a length of 3 would read
    // past the array.
    recorder->noteHeld(pressure, 2);

    recorder->noteBand(19.0, running);
    recorder->arm({});
    recorder->noteBand(19.5, running);
    recorder->pushCommand(20.0, 5);
    EXPECT_EQ(recorder->state.load(), VeskSongRecorder::armed) << "a section command does not start the song";
    recorder->markBand(20.25, turned);
    // Unlike the section command at 20.0, the band's start takes the recorder from armed to
    // recording.
    recorder->pushBandCommand(20.5, VeskSongRecorder::kBandRunCommand, true);
    EXPECT_EQ(recorder->state.load(), VeskSongRecorder::recording) << "the band's start does";
    recorder->markBand(20.5, turned);  // before the first mark: none
    recorder->noteBand(20.5, waiting); // the band as the first event finds it
    recorder->noteBand(20.5, waiting);
    recorder->noteBand(20.75, running);
    recorder->noteBand(21.0, along); // only further along
    recorder->push(21.0, kNoteOn, 60, 100);
    recorder->markBand(22.0, turned);
    recorder->markBand(22.25, turned); // a repeat: kept
    recorder->pushBandCommand(22.5, VeskSongRecorder::kSyncStartCommand, false);
    recorder->pushBandCommand(23.0, VeskSongRecorder::kBandRunCommand, false);
    recorder->stop();
    // setup.band is not a plain copy of the first mark. That mark keeps section 2 with intro 0
    // still pending, while setup.band already names section 9, the one the running band has once
    // it is in the intro.
    EXPECT_EQ(recorder->setup.band.section, 9) << "for earlier players: the intro a start enters";
    EXPECT_FALSE(recorder->setup.band.running);

    const auto file = root.file("songs/band.vsksong");
    ASSERT_TRUE(recorder->saveToFile(file));
    const auto loaded = load(file);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.setup.band, recorder->setup.band);
    const double beats[] = {0.0, 0.25, 1.5, 1.75};
    const Mark* marks[] = {&waiting, &running, &turned, &turned};
    ASSERT_EQ(loaded.setup.bandMarks.size(), std::size(beats));
    for (size_t i = 0; i < std::size(beats); ++i)
    {
        // A copy that gets its expected beat, so that one comparison covers all the fields of the
        // mark.
        Mark expected = *marks[i];
        expected.beat = beats[i];
        EXPECT_EQ(loaded.setup.bandMarks[i], expected) << i;
    }

    // What was held first, on the first beat; the reset forgot channel 2's volume.
    const Event expected[] = {{0.0, 0xB0, 64, 127},    {0.0, 0xD2, 33, 0}, {0.0, 0xE3, 0x10, 0x50}, {0.0, 1, 16, 127},
                              {0.5, kNoteOn, 60, 100}, {2.0, 1, 18, 0},    {2.5, 1, 16, 0}};
    // The held messages come out in the order of their status bytes, 0xB0, 0xD2, 0xE3, although
    // the bend was noted before the pressure. The two-byte pressure message gets 0 as data2.
    ASSERT_EQ(loaded.events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_DOUBLE_EQ(loaded.events[i].beat, expected[i].beat) << i;
        EXPECT_EQ(loaded.events[i].status, expected[i].status) << i;
        EXPECT_EQ(loaded.events[i].data1, expected[i].data1) << i;
        EXPECT_EQ(loaded.events[i].data2, expected[i].data2) << i;
    }
}

TEST(SongRecorder, ASongWithoutItsBandLoadsWithNoneAndOddBandValuesAreLimited)
{
    Corvi::test::TempRoot root;
    const auto old = load(writeSong(root, eventsBlock(0, {})));
    ASSERT_TRUE(old.ok);
    EXPECT_FALSE(old.setup.band.known) << "a song saved before the band was kept";

    // Values out of range are limited, not refused: section 99 becomes 14 and variation -4 becomes
    // 0. The song still loads, and its band counts as known.
    const auto odd =
        load(writeSong(root, eventsBlock(0, {}), {{"bandSection", 99}, {"bandVariation", -4}, {"bandChord", 0x7F0F}}));
    ASSERT_TRUE(odd.ok);
    EXPECT_TRUE(odd.setup.band.known);
    EXPECT_EQ(odd.setup.band.section, 14);
    EXPECT_EQ(odd.setup.band.variation, 0);
    EXPECT_FALSE(odd.setup.band.running);
    EXPECT_EQ(odd.setup.band.chord, 0xFF00) << "a chord that names no pitch class is no chord";
    EXPECT_TRUE(odd.setup.bandMarks.empty());

    // Marks whose numbers are out of range, one out of beat order, and a
    // block whose marks are shorter than a mark.
    juce::MemoryOutputStream marks;
    // The block starts with the number of marks and the size of one. The known part takes 5 x 8 +
    // 7 + 2 x 2 = 51 bytes, and three more stand for later additions, so a reader has to step by
    // the stored size and not by its own.
    marks.writeInt(3);
    marks.writeInt(51 + 3);
    for (const double beat : {0.0, 2.0, 1.0})
    {
        // The four numbers after the beat come back as 0.0, the finite 5.0 included.
        for (const double value : {beat, std::nan(""), 5.0, -3.0, std::numeric_limits<double>::infinity()})
            marks.writeInt64(static_cast<juce::int64>(std::bit_cast<uint64_t>(value)));
        // In the order of the checks below: 99 is held at 14 and 7 at 3; 77, 9 and -5 fall back to
        // kRepeat, -1 and -1; 2 is in range and stays; and 0xFF sets the four flags.
        for (const int value : {99, 7, 77, 9, -5, 2, 0xFF})
            marks.writeByte(static_cast<char>(value));
        marks.writeShort(0x7F0F);
        marks.writeShort(static_cast<short>(0xFFFF));
        marks.write("new", 3); // what a later format adds
    }
    juce::MemoryOutputStream shortMarks;
    shortMarks.writeInt(1);
    // One byte less than the 51 a mark needs, so the mark is dropped, though the song itself
    // loads.
    shortMarks.writeInt(50);
    shortMarks.write(std::string(50, '\0').data(), 50);
    const auto limited = load(writeSong(root, eventsBlock(0, {}), {{"bandMarks", marks.getMemoryBlock()}}));
    ASSERT_TRUE(limited.ok);
    // The third mark, at beat 1.0, comes after one at 2.0 and is dropped, which keeps the beats of
    // the list in rising order.
    ASSERT_EQ(limited.setup.bandMarks.size(), 2u);
    // The second mark is the one to look at: stepping 51 bytes instead of 54 would read its fields
    // from the wrong place.
    const auto& mark = limited.setup.bandMarks[1];
    EXPECT_EQ(mark.beat, 2.0);
    EXPECT_EQ(mark.band.position, 0.0);
    EXPECT_EQ(mark.band.due, 0.0);
    EXPECT_EQ(mark.band.entry, 0.0);
    EXPECT_EQ(mark.band.tail, 0.0);
    EXPECT_EQ(mark.band.section, 14);
    EXPECT_EQ(mark.band.variation, 3);
    EXPECT_EQ(mark.band.after, Corvi::StyleSequencer::kRepeat);
    EXPECT_EQ(mark.band.pendingIntro, -1);
    EXPECT_EQ(mark.band.pendingEnding, -1);
    EXPECT_EQ(mark.band.pendingVariation, 2);
    EXPECT_TRUE(mark.band.running && mark.band.hold && mark.syncStart && mark.band.breakRequested);
    EXPECT_EQ(mark.chord, 0xFF00);
    EXPECT_EQ(mark.elementMute, 0xFFFF);
    const auto none = load(writeSong(root, eventsBlock(0, {}), {{"bandMarks", shortMarks.getMemoryBlock()}}));
    ASSERT_TRUE(none.ok);
    EXPECT_TRUE(none.setup.bandMarks.empty());
}
