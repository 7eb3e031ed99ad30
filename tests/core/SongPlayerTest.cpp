/*
 * Plays songs through the player block by block and checks what comes out, and at which sample. A
 * song is loaded, the state is set to playing, and each renderBlock() call then adds MIDI to a
 * buffer and leaves commands and band information to be read before the next call. Tests steer the
 * player as other threads would, by setting its state, pause, seek, stop and mute fields between
 * blocks, and look for the effect in the block that follows. Positions are counted in samples and
 * turned into beats, so most expectations follow from block length, rate and tempo.
 */
#include "core/remote/RemoteMap.h"
#include "core/songs/VeskSongPlayer.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using Event = VeskSongRecorder::Event;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kBpm = 120.0;
constexpr int kBlock = 480; // 0.02 beats at 120 BPM
// 120 / 60 / 48000 is 1/24000, so one beat lasts 24000 samples and fifty blocks of kBlock.
constexpr double kBeatsPerSample = kBpm / 60.0 / kRate;
// Offsets are truncated to whole samples, so a beat may land one sample early.
constexpr double kOneSampleBeats = 1.5 * kBeatsPerSample;

struct Heard
{
    int sample; // from the first rendered block
    std::vector<uint8_t> bytes;

    // Holds just for blocks rendered at kRate and kBpm, as Listener does.
    double beat() const { return sample * kBeatsPerSample; }
    uint8_t status() const { return bytes[0]; }
};

// Renders blocks and keeps what the player adds, stamped in samples.
class Listener
{
public:
    // Keeps a reference, so the player must outlive its listener.
    explicit Listener(VeskSongPlayer& p) : player(p) {}

    void render(int blocks, int blockSize = kBlock)
    {
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            player.renderBlock(midi, blockSize, kRate, kBpm);
            // The bytes are copied because the metadata points into the buffer, which is gone at
            // the end of this round.
            for (const auto metadata : midi)
                heard.push_back({clock + metadata.samplePosition,
                                 std::vector<uint8_t>(metadata.data, metadata.data + metadata.numBytes)});
            // Commands are read straight after the render they belong to. They are stored in the
            // shape of a recorded event, status 1 and the command number; the 127 is fixed here
            // and doesn't show the command's own value.
            for (const auto& command : player.blockCommands())
                commands.push_back({clock + command.offset, {1, static_cast<uint8_t>(command.command), 127}});
            // Moves on after both loops, so an event at offset 240 in the second block of 480 is
            // stamped 720.
            clock += blockSize;
        }
    }

    std::vector<Heard> take()
    {
        // A moved-from vector may still hold something, so it is cleared before the next render
        // adds to it.
        auto taken = std::move(heard);
        heard.clear();
        return taken;
    }

    std::vector<Heard> takeCommands()
    {
        auto taken = std::move(commands);
        commands.clear();
        return taken;
    }

private:
    VeskSongPlayer& player;
    std::vector<Heard> heard;
    std::vector<Heard> commands;
    // Not reset by take(), so samples keep counting from the first block across several renders.
    int clock = 0;
};

bool isAllNotesOff(const Heard& h)
{
    // Controller 123 on whichever channel, as the low four bits of the status are masked off.
    return h.bytes.size() == 3 && (h.status() & 0xF0) == 0xB0 && h.bytes[1] == 123;
}

int countAllNotesOff(const std::vector<Heard>& heard)
{
    int count = 0;
    for (const auto& h : heard)
        count += isAllNotesOff(h) ? 1 : 0;
    return count;
}

// Finds release messages with status 0x80 to 0x8F on all channels; a note-on with velocity 0 would
// not be counted.
std::vector<Heard> noteOffsFor(const std::vector<Heard>& heard, int note)
{
    std::vector<Heard> found;
    for (const auto& h : heard)
        if ((h.status() & 0xF0) == 0x80 && h.bytes[1] == note)
            found.push_back(h);
    return found;
}

// Loading alone doesn't start playback, so the state is set afterwards.
void play(VeskSongPlayer& player, std::vector<Event> events)
{
    player.load({}, std::move(events));
    player.state = VeskSongPlayer::playing;
}
} // namespace

TEST(SongPlayer, ARecordedSongPlaysBackTheSameEventsAtTheSameBeats)
{
    Corvi::test::TempRoot root;
    auto recorder = std::make_unique<VeskSongRecorder>();
    recorder->arm({});
    // As the block callback feeds it: song clock plus sample position.
    const double clock = 123.4;
    const std::vector<Event> played = {
        {0.0, 0x90, 60, 100}, {0.25, 0xB0, 7, 90}, {0.5, 0x80, 60, 0},  {1.0, 1, 5, 127},   {1.0, 0xC1, 12, 0},
        {1.5, 0xE0, 0, 72},   {2.75, 1, 13, 127},  {3.0, 0x91, 48, 64}, {3.5, 0x81, 48, 0},
    };
    for (const auto& e : played)
    {
        // Commands have their own entry point and carry no second data byte; the table lists the
        // 127 that the listener fills in.
        if (e.status == VeskSongRecorder::kCommandStatus)
            recorder->pushCommand(clock + e.beat, e.data1);
        else
            recorder->push(clock + e.beat, e.status, e.data1, e.data2);
    }
    recorder->stop();
    const auto file = root.file("songs/take.vsksong");
    ASSERT_TRUE(recorder->saveToFile(file));

    VeskSongRecorder::Setup setup;
    std::vector<Event> events;
    ASSERT_TRUE(VeskSongRecorder::loadFromFile(file, setup, events));
    VeskSongPlayer player;
    play(player, events);
    // The length is the beat of the last event.
    EXPECT_DOUBLE_EQ(player.lengthBeats.load(), 3.5);
    Listener listener(player);
    // 200 blocks of 0.02 beats make 4 beats, enough to pass the end at 3.5 and let the player stop
    // by itself.
    listener.render(200);
    // Commands reach the block callback beside the MIDI; put both in one
    // timeline, a command first where they share a sample as they were played.
    auto heard = listener.takeCommands();
    for (const auto& h : listener.take())
        heard.push_back(h);
    // The sort must be stable: at beat 1.0 a command and a program change share a sample, and the
    // commands were put in first.
    std::stable_sort(heard.begin(), heard.end(), [](const Heard& a, const Heard& b) { return a.sample < b.sample; });

    // An exact match also means that the player adds nothing of its own at the end when no note is
    // left sounding.
    ASSERT_EQ(heard.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i)
    {
        EXPECT_NEAR(heard[i].beat(), played[i].beat, kOneSampleBeats) << i;
        EXPECT_EQ(heard[i].status(), played[i].status) << i;
        EXPECT_EQ(heard[i].bytes[1], played[i].data1) << i;
        // The mask catches 0xC0 and 0xD0, program change and channel pressure, which have two
        // bytes. For those the last check compares the value with itself, so that a missing third
        // byte isn't read.
        const bool twoBytes = (played[i].status & 0xE0) == 0xC0;
        ASSERT_EQ(heard[i].bytes.size(), twoBytes ? 2u : 3u) << i;
        EXPECT_EQ(twoBytes ? played[i].data2 : heard[i].bytes[2], played[i].data2) << i;
    }
    EXPECT_EQ(player.state.load(), VeskSongPlayer::stopped);
    EXPECT_TRUE(player.finished.load());
}

TEST(SongPlayer, AnEventAtTheEndOfABlockPlaysInTheNext)
{
    VeskSongPlayer player;
    // A block covers its start but not its end. Beat 0.02 is sample 480, the first of the second
    // block, and 0.03 is sample 720, halfway through it.
    play(player, {{0.02, 0x90, 60, 100}, {0.03, 0x80, 60, 0}});
    Listener listener(player);
    listener.render(1);
    EXPECT_TRUE(listener.take().empty());
    listener.render(1);
    const auto heard = listener.take();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].sample, kBlock);
    EXPECT_NEAR(heard[1].sample, kBlock + kBlock / 2, 1);
}

TEST(SongPlayer, FollowsTheBlockTempo)
{
    VeskSongPlayer player;
    play(player, {{1.0, 0x90, 60, 100}, {2.0, 0x80, 60, 0}});
    juce::MidiBuffer midi;
    // At 60 BPM one beat is one second.
    player.renderBlock(midi, 48000, kRate, 60.0);
    EXPECT_TRUE(midi.isEmpty());
    // The first block covers beats 0 to 1 without beat 1 itself, so the note-on falls on sample 0
    // here. The release at beat 2 is left for a third block, although the shown position has
    // already reached 2.
    player.renderBlock(midi, 48000, kRate, 60.0);
    ASSERT_EQ(midi.getNumEvents(), 1);
    EXPECT_EQ(midi.getFirstEventTime(), 0);
    EXPECT_DOUBLE_EQ(player.shownPosition.load(), 2.0);
}

// An hour of a song against its exact beats: every event lands on the first
// sample at or after its beat, at every rate and tempo, at uneven block
// lengths and across a tempo change halfway.
TEST(SongPlayer, EveryEventOfAnHourFallsWithinASampleOfItsBeat)
{
    constexpr double kHourSeconds = 3600.0;
    constexpr double kStep = 0.37; // beats between events, off every grid
    constexpr double kLaterFactor = 1.1;
    // From a single sample to 2048, in an order that keeps block edges away from the beats. The
    // modulo in the loop must match the number of entries.
    static constexpr int kLengths[] = {1, 301, 64, 17, 1023, 5, 480, 2048, 129, 77};
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const double bpm : {97.3, 123.0, 133.0, 120.0})
        {
            const auto total = static_cast<long long>(kHourSeconds * rate);
            // Samples per beat before and after the tempo change, for example 24000 and about
            // 21818 at 48 kHz and 120 BPM.
            const long double first = rate * 60.0L / bpm;
            const long double later = rate * 60.0L / (bpm * kLaterFactor);
            std::vector<Event> events;
            // Uses the shorter, later beat for the whole hour, which gives more events than the
            // hour can reach, so the song doesn't end during the test.
            for (int k = 0; k * kStep * static_cast<double>(later) < static_cast<double>(total); ++k)
                events.push_back({k * kStep, static_cast<uint8_t>(k % 2 == 0 ? 0x90 : 0x80), 60, 100});
            VeskSongPlayer player;
            play(player, events);

            std::vector<long long> heard;
            heard.reserve(events.size());
            long long change = -1;
            juce::MidiBuffer midi;
            for (long long done = 0, block = 0; done < total; ++block)
            {
                // The last block is cut short so that the loop ends exactly on the hour.
                const int n = static_cast<int>(std::min<long long>(kLengths[block % 10], total - done));
                // Stays -1 until the first block edge at or after the half, then keeps that sample
                // number. The tempo can change only between blocks, so the exact figures must use
                // this edge and not the half itself.
                if (change < 0 && done >= total / 2)
                    change = done;
                midi.clear();
                player.renderBlock(midi, n, rate, change < 0 ? bpm : bpm * kLaterFactor);
                for (const auto metadata : midi)
                    heard.push_back(done + metadata.samplePosition);
                done += n;
            }
            // Beats before the change are scaled by the first beat length; later ones start from
            // the sample of the change and use the second.
            const auto exact = [&](double beat)
            {
                const long double changeBeat = change / first;
                return beat < changeBeat ? beat * first : change + (beat - changeBeat) * later;
            };
            long double earliest = 0.0L;
            long double latest = 0.0L;
            size_t compared = 0;
            // Stops a sample before the end, because an event in the last fraction of a sample
            // would belong to a block that is not rendered.
            for (; compared < events.size() && exact(events[compared].beat) < total - 1; ++compared)
            {
                ASSERT_LT(compared, heard.size());
                const long double off = heard[compared] - exact(events[compared].beat);
                earliest = std::min(earliest, off);
                latest = std::max(latest, off);
            }
            // Guards against a loop that compares next to nothing. Even 97.3 BPM gives about 6130
            // beats in the hour, or some 16,500 events.
            EXPECT_GT(compared, 10000u);
            // Being early is allowed only as rounding error, while being late may come close to a
            // whole sample, since an event waits for the first sample at or after its beat.
            EXPECT_GT(earliest, -1.0e-5L) << rate << " Hz, " << bpm << " BPM";
            EXPECT_LT(latest, 1.0L) << rate << " Hz, " << bpm << " BPM";
        }
}

TEST(SongPlayer, SeekingSendsTheStateBeforeItButNoNotes)
{
    auto& map = Corvi::RemoteMap::get();
    map.assign(Corvi::RemoteId::fill1, Corvi::RemoteMap::controller, 80, Corvi::RemoteMap::toggle);
    VeskSongPlayer player;
    play(player, {{1.0, 0x90, 60, 100},
                  {2.0, 0xC0, 5, 0},
                  {3.0, 0xB2, 7, 40},
                  {4.0, 0xB0, 7, 90},
                  {5.0, 0xE0, 0, 80},
                  {5.5, 0xB0, 64, 127},
                  {5.7, 0xB0, 80, 127}, // learned to FILL 1: a press, not replayed
                  {6.0, 1, 9, 127},
                  {7.0, 0x80, 60, 0},
                  // A key a take put a part of a sample before the target's bar
                  // line lands on the target's sample: it plays there.
                  {8.0 - 1.0e-12, 0x90, 64, 100},
                  {8.5, 0x80, 64, 0},
                  {9.0, 0x90, 62, 100}});
    // Bit 2 stands for the channel with status nibble 2, so the 0xB2 volume is left out of the
    // replayed state.
    player.muteMask.fetch_or(1 << 2);
    // The target is set before the flag that asks for the seek, so the request can't be seen with
    // an old beat.
    player.seekBeat = 8.0;
    player.seekRequested = true;
    Listener listener(player);
    listener.render(1);
    // Sixteen times all notes off, then program, volume, bend and pedal in recorded order, then
    // the key on the target. Left out are note 60, the muted volume, the learned controller 80 and
    // the command at beat 6.
    const auto first = listener.take();
    // Every note off first, so that the pedal replayed after it stays down.
    ASSERT_EQ(first.size(), 16u + 4u + 1u);
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_TRUE(isAllNotesOff(first[i])) << i;
        EXPECT_EQ(first[i].status() & 0x0F, (int) i) << "channels 1 to 16 in order";
    }
    EXPECT_EQ(first[16].status(), 0xC0);
    EXPECT_EQ(first[17].status(), 0xB0);
    EXPECT_EQ(first[18].status(), 0xE0);
    EXPECT_EQ(first[19].bytes[1], 64);
    EXPECT_EQ(first[20].status(), 0x90);
    EXPECT_EQ(first[20].bytes[1], 64);
    EXPECT_EQ(first[20].sample, 0) << "the key on the target plays from it";
    EXPECT_TRUE(listener.takeCommands().empty()) << "a seek performs no recorded command again";
    // Goes on from 8.02 for 1.2 beats, past the last event at 9. Note 62 has no recorded release,
    // so the third event is the one the player adds at the end.
    listener.render(60);
    const auto rest = listener.take();
    ASSERT_EQ(rest.size(), 3u) << "the key's end, the last note, and its release when the song ends";
    EXPECT_EQ(rest[0].status(), 0x80);
    EXPECT_EQ(rest[1].status(), 0x90);
    // The listener began counting at the seek, so the 8 beats before it are added back.
    EXPECT_NEAR(rest[1].beat() + 8.0, 9.0, kOneSampleBeats) << "playback continues from beat 8";
    // The map is one object for the whole process, so the learned controller has to be removed
    // again.
    map.reset();
}

TEST(SongPlayer, AStopRequestSilencesEvenWhenNotPlaying)
{
    VeskSongPlayer player;
    player.load({}, {{0.0, 0x90, 60, 100}});
    player.stopRequested = true;
    Listener listener(player);
    listener.render(1);
    // One message for each of the 16 channels, although the player was never started. The request
    // is used up by the block that answers it.
    EXPECT_EQ(countAllNotesOff(listener.take()), 16);
    EXPECT_FALSE(player.stopRequested.load());

    player.state = VeskSongPlayer::playing;
    player.paused = true;
    player.stopRequested = true;
    listener.render(1);
    const auto heard = listener.take();
    EXPECT_EQ(countAllNotesOff(heard), 16);
    // The note at beat 0 would be due if the player weren't paused, so an exact count of 16 shows
    // that it was held back.
    EXPECT_EQ(heard.size(), 16u) << "a paused player sends nothing else";
}

TEST(SongPlayer, MutedChannelsAreSkippedAndLeaveNoNoteHanging)
{
    VeskSongPlayer player;
    play(player, {{0.0, 0x90, 60, 100},
                  {0.0, 0x91, 64, 100},
                  {0.5, 0x91, 67, 100},
                  {2.0, 0x80, 60, 0},
                  {2.0, 0x81, 64, 0},
                  {2.0, 0x81, 67, 0}});
    Listener listener(player);
    // Ten blocks reach beat 0.2, so notes 60 and 64 are sounding and 67 is still to come when the
    // mute is set.
    listener.render(10);
    listener.take();
    player.muteMask.fetch_or(1 << 1);
    // 100 more blocks end at beat 2.2, past the recorded releases at 2.0, so a second release of
    // 64 would be caught.
    listener.render(100);
    const auto heard = listener.take();
    const auto off64 = noteOffsFor(heard, 64);
    ASSERT_EQ(off64.size(), 1u) << "released at once, its recorded note-off then muted";
    EXPECT_EQ(off64[0].sample, 10 * kBlock);
    EXPECT_TRUE(noteOffsFor(heard, 67).empty()) << "never started, so nothing to release";
    EXPECT_EQ(noteOffsFor(heard, 60).size(), 1u);
    for (const auto& h : heard)
    {
        EXPECT_NE(h.status(), 0x91) << "no note-on of the muted channel";
    }
}

TEST(SongPlayer, PausingLoadingOrEndingReleasesSoundingNotes)
{
    struct Case
    {
        const char* what;
        // Applied between two renders, so its effect must appear in the first block after it.
        std::function<void(VeskSongPlayer&)> act;
    };
    const Case cases[] = {
        {"pause", [](VeskSongPlayer& p) { p.paused = true; }},
        {"stop state", [](VeskSongPlayer& p) { p.state = VeskSongPlayer::stopped; }},
        {"load",
         [](VeskSongPlayer& p) {
             p.load({}, {{0.0, 0x90, 70, 100}});
         }},
        {"end of a song cut mid-note", [](VeskSongPlayer&) {}},
    };
    for (const auto& c : cases)
    {
        VeskSongPlayer player;
        // The text of the case also picks the song: the one starting with "end" gets a note
        // without a release.
        const bool cut = std::string(c.what).starts_with("end");
        // In the longer song the release is at beat 8, far beyond the 0.14 beats rendered here, so
        // a note-off that is heard must come from the player itself.
        play(player, cut ? std::vector<Event>{{0.0, 0x93, 60, 100}}
                         : std::vector<Event>{{0.0, 0x93, 60, 100}, {8.0, 0x83, 60, 0}});
        Listener listener(player);
        listener.render(5);
        c.act(player);
        listener.render(2);
        const auto offs = noteOffsFor(listener.take(), 60);
        ASSERT_EQ(offs.size(), 1u) << c.what;
        EXPECT_EQ(offs[0].status(), 0x83) << c.what;
        // After five blocks the change shows at sample 2400. The cut song has its only event at
        // beat 0 and is over at once, so its note is released at the start of the second block,
        // sample 480.
        EXPECT_EQ(offs[0].sample, cut ? kBlock : 5 * kBlock) << c.what;
    }
}

TEST(SongPlayer, ARecordedCommandIsPerformedOnceBesideItsLearnedNote)
{
    auto& map = Corvi::RemoteMap::get();
    // With this entry note 20 performs VAR 2 by itself when it is replayed. The recorded command 5
    // just after it would perform it twice, so the player has to drop that one.
    map.assign(Corvi::RemoteId::var2, Corvi::RemoteMap::note, 20, Corvi::RemoteMap::toggle);
    map.assign(Corvi::RemoteId::fill1, Corvi::RemoteMap::controller, 80, Corvi::RemoteMap::toggle);
    VeskSongPlayer player;
    play(player, {
                     {1.0, 0x90, 20, 100}, // learned: the routing performs VAR 2
                     {1.1, 1, 5, 127},     // ...and this is that press recorded
                     {1.2, 0x80, 20, 0},
                     {3.0, 1, 5, 127},     // a click on VAR 2 later on
                     {4.0, 0xB0, 80, 127}, // learned controller: FILL 1
                     {4.05, 1, 8, 127},
                     {5.0, 1, 12, 127},    // BREAK from the screen
                     {6.0, 0x90, 21, 100}, // not learned
                     {6.1, 1, 6, 127},
                 });
    Listener listener(player);
    listener.render(400);
    const auto commands = listener.takeCommands();
    // Left are 5 at beat 3, 12 and 6. The 5 at 1.1 and the 8 at 4.05 follow their learned note or
    // controller closely and are dropped, while the 5 at beat 3 comes long after the press and
    // counts as one of its own.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].bytes[1], 5);
    EXPECT_NEAR(commands[0].beat(), 3.0, kOneSampleBeats);
    EXPECT_EQ(commands[1].bytes[1], 12);
    EXPECT_EQ(commands[2].bytes[1], 6);
    EXPECT_EQ(noteOffsFor(listener.take(), 20).size(), 1u) << "the learned note itself is replayed";
}

TEST(SongPlayer, PlayingFromTheTopHandsOverTheBandAndAStopEndsWhatTheSongStarted)
{
    VeskSongRecorder::Setup setup;
    setup.band.known = true;
    setup.band.variation = 1;
    VeskSongPlayer player;
    player.load(setup,
                {{0.0, 1, 16, 127}, {0.5, 0x90, 60, 100}, {2.0, 1, 18, 0}, {3.0, 1, 40, 127}, {9.0, 0x80, 60, 0}});
    juce::MidiBuffer midi;
    // The buffer is emptied first; the band, command and end queries below refer to the block
    // rendered last.
    const auto block = [&]
    {
        midi.clear();
        player.renderBlock(midi, kBlock, kRate, kBpm);
    };
    block();
    EXPECT_EQ(player.blockBand(), nullptr) << "loaded, not playing";

    player.state = VeskSongPlayer::playing;
    block();
    ASSERT_NE(player.blockBand(), nullptr);
    EXPECT_EQ(*player.blockBand(), setup.band);
    // Command 16 lies on beat 0, so it arrives in the same block as the band it applies to.
    ASSERT_EQ(player.blockCommands().size(), 1u);
    EXPECT_EQ(player.blockCommands()[0].command, 16);
    EXPECT_EQ(player.blockCommands()[0].value, 127);
    block();
    EXPECT_EQ(player.blockBand(), nullptr) << "once, before the first event";

    Listener listener(player);
    // Covers about 4 beats, so both later commands have come due; 18 is passed on and 40, which is
    // no band command, is dropped.
    listener.render(200);
    const auto commands = listener.takeCommands();
    ASSERT_EQ(commands.size(), 1u) << "the band's commands; 40 is none";
    EXPECT_EQ(commands[0].bytes[1], 18);

    struct Case
    {
        const char* what;
        double seekTo;
        bool bandAgain;
    };
    // Going back to beat 0 hands the band over again, as a start from the top does, while beat 1
    // doesn't. Neither jump counts as an end.
    for (const Case c : {Case{"seek into the song", 1.0, false}, Case{"rewind", 0.0, true}})
    {
        player.state = VeskSongPlayer::playing;
        player.seekBeat = c.seekTo;
        player.seekRequested = true;
        block();
        EXPECT_EQ(player.blockBand() != nullptr, c.bandAgain) << c.what;
        EXPECT_FALSE(player.blockEnded()) << c.what;
    }

    player.paused = true;
    player.stopRequested = true; // as PAUSE does
    block();
    EXPECT_FALSE(player.blockEnded()) << "a pause ends nothing";
    // Setting stopRequested alone silences the notes, whereas this call also reports the end, for
    // one block and even out of a pause.
    player.requestStop();
    block();
    EXPECT_TRUE(player.blockEnded());
    EXPECT_FALSE(player.blockPlayed());
    block();
    EXPECT_FALSE(player.blockEnded()) << "taken once";
}

// Wherever playback starts (the top, a seek, the end of a pause) the band goes
// where the last mark at or before that beat had it, that many beats on; a
// pause of such a song holds the band. Songs without marks keep their start
// band, from the top only.
TEST(SongPlayer, WherePlaybackStartsTheBandGoesWhereItsLastMarkHadIt)
{
    VeskSongRecorder::Setup setup;
    for (const double beat : {0.0, 2.0, 2.0, 5.0})
    {
        VeskSongRecorder::BandMark mark;
        mark.beat = beat;
        // Adds the index to the beat so that the two marks at beat 2 differ: their positions are
        // 201 and 202, and an equality check can tell which one was chosen.
        mark.band.position = beat * 100.0 + static_cast<double>(setup.bandMarks.size());
        setup.bandMarks.push_back(mark);
    }
    VeskSongPlayer player;
    player.load(setup, {{0.0, 0x90, 60, 100}, {9.0, 0x80, 60, 0}});
    juce::MidiBuffer midi;
    const auto block = [&]
    {
        midi.clear();
        player.renderBlock(midi, kBlock, kRate, kBpm);
    };
    const auto seek = [&](double beat)
    {
        player.state = VeskSongPlayer::playing;
        player.seekBeat = beat;
        player.seekRequested = true;
        block();
    };
    struct Case
    {
        double seekTo;
        size_t mark;
        double later;
    };
    // Beat 2 picks the later of the two marks there, with no beats in between. Beat 4.25 still
    // uses that mark, 2.25 beats on, and 7 uses the one at beat 5, 2 beats on.
    for (const Case c :
         {Case{0.0, 0, 0.0}, Case{1.5, 0, 1.5}, Case{2.0, 2, 0.0}, Case{4.25, 2, 2.25}, Case{7.0, 3, 2.0}})
    {
        seek(c.seekTo);
        ASSERT_NE(player.blockMark(), nullptr) << c.seekTo;
        EXPECT_EQ(*player.blockMark(), setup.bandMarks[c.mark]) << c.seekTo;
        EXPECT_DOUBLE_EQ(player.blockMarkBeatsLater(), c.later) << c.seekTo;
        // Where there are marks they take the place of the start band, even at beat 0.
        EXPECT_EQ(player.blockBand(), nullptr);
        block();
        EXPECT_EQ(player.blockMark(), nullptr) << "once, where playback starts";
    }

    seek(3.0);
    player.paused = true;
    block();
    EXPECT_TRUE(player.blockHalted()) << "the pause holds the band";
    block();
    EXPECT_FALSE(player.blockHalted()) << "once";
    player.paused = false;
    block();
    ASSERT_NE(player.blockMark(), nullptr) << "the resumed pause";
    EXPECT_EQ(*player.blockMark(), setup.bandMarks[2]);
    // The seek to 3 also rendered one block, so the pause began at 3.02, which is 1.02 beats after
    // the mark at 2. The paused blocks add nothing.
    EXPECT_NEAR(player.blockMarkBeatsLater(), 1.0 + kBlock * kBeatsPerSample, 1.0e-9);

    // The same song without marks: now the start band is what gets handed over, at beat 0 and not
    // after the seek to 3.
    setup.bandMarks.clear();
    setup.band.known = true;
    player.load(setup, {{0.0, 0x90, 60, 100}, {9.0, 0x80, 60, 0}});
    seek(0.0);
    EXPECT_EQ(player.blockMark(), nullptr);
    EXPECT_NE(player.blockBand(), nullptr) << "a song saved before the marks";
    seek(3.0);
    EXPECT_EQ(player.blockBand(), nullptr) << "from the top only";
    player.paused = true;
    block();
    EXPECT_FALSE(player.blockHalted()) << "its band plays on through a pause";
    player.paused = false;
    // Resuming hands over neither a mark nor a band, since the band wasn't held during the pause.
    block();
    EXPECT_EQ(player.blockMark(), nullptr);
    EXPECT_EQ(player.blockBand(), nullptr);
}
