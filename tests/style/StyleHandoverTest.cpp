// A style loaded while the band plays: the message thread installs styles and
// voice setups as fast as it can while the audio thread keeps rendering blocks.

#include "style/ChordZoneTracker.h"
#include "style/StylePlayer.h"
#include "style/StyleSequencer.h"

#include "tests/style/StyleFixture.h"

#include "tests/support/QuietStyleEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Corvi
{
namespace
{
using namespace Corvi::test;

// Counts what reaches it; safe from both threads.
class CountingEngine : public QuietStyleEngine
{
public:
    // The counters are atomic because the audio thread raises them while the test thread may also
    // reach the engine through the player.
    void noteOn(int, int, int, bool, float) override { ++notesOn; }
    void noteOff(int, int, bool) override { ++notesOff; }
    bool retuneNote(int, int, int) override { return true; }
    bool programChangeDrum(int, int) override { return true; }
    bool preloadDrumKit(int, int) override { return true; }
    bool publishDrumKitWithName(int, int) override { return true; }

    std::atomic<int> notesOn{0}, notesOff{0};
};

// Each section gets 16 notes, one every 24 ticks. Those of the fill last 30 ticks, so neighbours
// on the same key overlap, and the last one starts at 384 + 360 = 744 and ends at 774, past the
// section's end at 768, which leaves its note-off out of the section's indices.
StyleFixture busyStyle(int key)
{
    StyleFixture f(96);
    f.data().voiceSetup[11] = StyleVoiceSetup{0, 0, key % 128};
    f.section(kMainA, 384).section(kFillAA, 384);
    for (int tick = 0; tick < 384; tick += 24)
        f.note(kMainA, tick, 11, key, 100, 12).note(kFillAA, tick, 13, key + 4, 100, 30);
    f.rule(kMainA, StyleFixture::transposing(11, 11)).rule(kFillAA, StyleFixture::transposing(13, 13));
    f.finish();
    return f;
}

TEST(StyleHandover, LoadingStylesDuringPlayNeverRacesTheBlock)
{
    constexpr int kStyles = 40;
    // The fixtures move when the vector grows, but each holds its style on the heap, so the
    // addresses handed to the sequencer stay valid. The vector must outlive the audio thread.
    std::vector<StyleFixture> styles;
    for (int i = 0; i < kStyles; ++i)
        styles.push_back(busyStyle(48 + i));

    CountingEngine engine;
    StylePlayer player(engine);
    StyleSequencer sequencer;
    ChordZoneTracker tracker;
    sequencer.prepareToPlay(48000.0);
    // At 3000 BPM and 96 ticks per quarter, 256 frames at 48 kHz are 25.6 ticks, so a 384-tick
    // section passes in 15 blocks.
    sequencer.blockBpm = 3000.0;
    sequencer.setStyle(&styles[0].data());
    player.applyVoiceSetup(styles[0].data());

    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            std::vector<EmittedStyleEvent> out;
            out.reserve(512);
            // At least 100 blocks are rendered even if all the styles are installed before this
            // thread gets going.
            for (int block = 0; ! done || block < 100; ++block)
            {
                tracker.beginBlock();
                tracker.noteOn(36 + block % 12);
                tracker.noteOff(36 + block % 12);
                if (! sequencer.isPlaying())
                    sequencer.start();
                if (block % 7 == 0)
                    sequencer.triggerFill();
                out.clear();
                sequencer.renderBlock(256, out);
                player.dispatchBlock(out, tracker.currentChord(), 0, 48, true);
            }
        });
    for (int round = 0; round < 200; ++round)
    {
        const StyleData& next = styles[static_cast<size_t>(round % kStyles)].data();
        sequencer.setStyle(&next);
        player.applyVoiceSetup(next);
        tracker.resetForNewStyle();
        sequencer.jumps[3] = round % 4;
    }
    done = true;
    // After the join only this thread touches the player, so the final note count can be read
    // without a race.
    audio.join();
    EXPECT_GT(engine.notesOn.load(), 0);
    player.allNotesOff();
    EXPECT_EQ(player.trackedCount, 0);
}
} // namespace
} // namespace Corvi
