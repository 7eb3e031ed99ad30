/*
 * Puts a recording engine behind the note queue: calls made outside a block are held until a drain
 * inside one and come out in order, while the master gain passes at once. Calls made within a
 * block go straight on to the engine.
 */
#include "tests/core/PerformanceFixture.h"

#include "core/play/DeferredNotes.h"

#include <thread>

using Corvi::DeferredNotes;
using Corvi::test::EngineCall;

TEST(DeferredNotes, MessageThreadCallsWaitForTheBlockInOrder)
{
    Corvi::test::RecordingEngine engine;
    DeferredNotes notes(engine);
    notes.noteOn(16, 60, 100, true, 1.0f);
    notes.pitchBend(16, 0.5f);
    notes.noteOff(16, 60, true);
    notes.setMasterGain(0.5f);
    EXPECT_EQ(engine.take(), (std::vector<EngineCall>{{"master", 0, 0, 0, 0.5f}})) << "gains go straight through";

    std::thread audio(
        [&]
        {
            const DeferredNotes::BlockScope inBlock;
            notes.drain();
            notes.allNotesOff(3);
        });
    audio.join();
    EXPECT_EQ(engine.take(),
              (std::vector<EngineCall>{
                  {"previewOn", 16, 60, 100, 1.0f}, {"bend", 16, 0, 0, 0.5f}, {"previewOff", 16, 60}, {"allOff", 3}}));
}

TEST(DeferredNotes, AFullQueueCountsWhatItLoses)
{
    Corvi::test::RecordingEngine engine;
    DeferredNotes notes(engine);
    // Two calls more than the queue holds, so exactly two count as lost; the discard then empties
    // the rest before the drain can forward them.
    for (size_t i = 0; i < DeferredNotes::kQueueCapacity + 2; ++i)
        notes.allNotesOff(1);
    EXPECT_EQ(notes.lostCalls(), 2);
    notes.discard();
    const DeferredNotes::BlockScope inBlock;
    notes.drain();
    EXPECT_TRUE(engine.calls.empty());
}
