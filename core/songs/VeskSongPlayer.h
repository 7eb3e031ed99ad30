#pragma once

#include "core/songs/VeskSongRecorder.h"

#include "base/BeatClock.h"
#include "base/Handover.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <bitset>
#include <memory>
#include <span>
#include <vector>

// Plays a loaded song back by merging its events into the block's MIDI, so
// that they take the same road as live input, and hands the block callback
// the recorded performance commands to perform, the band to put in place
// where playback starts (from the beginning, a seek or the end of a pause:
// where the take had it there), and the end of a stopped playback.
// It follows the block's tempo, not the song's. Notes it started are released
// when playback stops, pauses, seeks, a new song is loaded or their channel is
// muted, so none hangs.
class VeskSongPlayer
{
public:
    using Event = VeskSongRecorder::Event;
    using Setup = VeskSongRecorder::Setup;
    using Band = VeskSongRecorder::Band;
    using BandMark = VeskSongRecorder::BandMark;

    struct Song
    {
        Setup setup;
        std::vector<Event> events; // non-decreasing beats
        uint64_t serial = 0;
    };

    enum State : int
    {
        stopped = 0,
        playing = 1
    };

    VeskSongPlayer();

    // Message thread. Replaces the song and rewinds; the player does not
    // start. A block still reading the old song finishes with it first.
    void load(Setup newSetup, std::vector<Event> newEvents);
    // Message thread: the song last loaded.
    std::shared_ptr<const Song> song() const { return current.load(); }
    // Message thread: stopped with the pause cleared; the next block releases
    // every note that is sounding and ends what the song started.
    void requestStop();

    // Audio thread: adds the events that fall into this block.
    void renderBlock(juce::MidiBuffer& midi, int numSamples, double sampleRate, double bpm);

    struct BlockCommand
    {
        int offset;  // sample position in the block
        int command; // a section command 0..15, a band command, or one from a mark
        int value;   // the recorded data2: on or off for a band command; HOLD on
                     // or off, or the element mutes, for one from a mark
    };
    // Audio thread: the recorded commands of the last rendered block, in
    // order. Each is performed once: a section command not when the learned
    // note or controller replayed just before it has performed it already,
    // and none when seeking.
    std::span<const BlockCommand> blockCommands() const { return {commands.data(), commandCount}; }
    // Audio thread: the band to put in place at the start of the last
    // rendered block, before any of its events, when playback started there:
    // the mark where the band last stood and how many beats it has gone on
    // since. Songs saved before the marks were kept give their start band
    // instead, from the beginning only.
    const BandMark* blockMark() const { return markDue ? &placedMark : nullptr; }
    double blockMarkBeatsLater() const { return placedLater; }
    const Band* blockBand() const { return bandDue ? &startBand : nullptr; }
    // Audio thread: the last rendered block began a pause of a song that
    // knows where its band stood, which holds the band until it resumes.
    bool blockHalted() const { return halted; }
    // Audio thread: the last rendered block took a stop (not a pause), which
    // ends what the song started.
    bool blockEnded() const { return ended; }
    // Audio thread: the last rendered block played song time.
    bool blockPlayed() const { return played; }

    // Control values, set by the song window; stop and seek are taken at the
    // next block, the mute mask is changed with atomic bit operations.
    std::atomic<bool> paused{false};
    std::atomic<bool> stopRequested{false}; // every note off: a stop, a pause
    std::atomic<bool> endRequested{false};  // a stop
    std::atomic<bool> seekRequested{false};
    std::atomic<double> seekBeat{0.0};
    // Bit c mutes the channel messages of MIDI channel c + 1.
    std::atomic<int> muteMask{0};
    std::atomic<int> state{stopped};

    // Read for display.
    std::atomic<double> shownPosition{0.0};
    std::atomic<double> lengthBeats{0.0};
    std::atomic<bool> finished{false};

    // Audio thread.
    double positionBeats = 0.0;
    int nextIndex = 0;
    bool atBeginning = true; // nothing played since the song's first beat

    static constexpr int kChannels = 16;
    static constexpr size_t kMaxBlockCommands = 64;
    // How far after a replayed learned press its recorded command may come:
    // on its own beat, or in songs of earlier versions at the start of the
    // block after the press.
    static constexpr double kCommandPairingBeats = 1.0;

private:
    void rewind();
    void moveTo(double beats);
    void seek(juce::MidiBuffer& midi, const Song& loaded, double target, double samplesPerBeat);
    void placeBand(const Song& loaded, bool fromTheTop);
    template <typename Offset>
    void followMarks(const Song& loaded, double beforeBeat, int64_t blockEnd, const Offset& offsetOf);
    void emit(juce::MidiBuffer& midi, const Event& event, int offset);
    void notePerformingPress(const Event& event);
    bool isPerformed(const Event& event);
    bool alreadyPerformed(const Event& event);
    void releaseSounding(juce::MidiBuffer& midi);
    void releaseMutedChannels(juce::MidiBuffer& midi);
    void releaseChannel(juce::MidiBuffer& midi, int channel);
    void allNotesOff(juce::MidiBuffer& midi);
    bool isMuted(uint8_t status) const;

    Corvi::Published<const Song> current;
    uint64_t loadCount = 0;

    // Audio thread.
    // The song's beats on the samples the player has played, counted from its
    // first block; the clock stands while the player does.
    Corvi::BeatClock clock;
    int64_t playedSamples = 0;
    uint64_t playedSerial = 0;
    std::array<std::bitset<128>, kChannels> sounding;
    // The commands a learned press performs as it replays: sections and the restart.
    static constexpr int kCommands = VeskSongRecorder::kRestartCommand + 1;
    static bool isPressCommand(int command);
    std::array<double, kCommands> pressBeat{};
    std::bitset<kCommands> pressPending;
    std::array<BlockCommand, kMaxBlockCommands> commands{};
    size_t commandCount = 0;
    Band startBand;
    bool bandDue = false;
    BandMark placedMark;
    double placedLater = 0.0;
    bool markDue = false;
    size_t nextMark = 0;  // the next mark whose HOLD and mutes playback follows
    bool pausing = false; // a pause of a playing song holds its position
    bool halted = false;
    bool ended = false;
    bool played = false;
};
