#include "core/songs/VeskSongRecorder.h"

void VeskSongRecorder::push(double beat, uint8_t status, uint8_t data1, uint8_t data2)
{
    int current = state.load();
    if (current == idle)
        return;
    if (current == armed)
    {
        startBeat = beat;
        // A stop that came in between wins.
        if (! state.compare_exchange_strong(current, recording))
            return;
    }
    if (! queue.push(Event{beat - startBeat, status, data1, data2}))
        overflow.fetch_add(1);
}

void VeskSongRecorder::pushCommand(double beat, int command)
{
    if (state.load() != recording)
        return;
    push(beat, kCommandStatus, static_cast<uint8_t>(command), kCommandData2);
}

void VeskSongRecorder::arm(const Setup& newSetup)
{
    state.store(idle);
    setup = newSetup;
    events.clear();
    queue.clear();
    overflow.store(0);
    startBeat = 0.0;
    state.store(armed);
}

void VeskSongRecorder::stop()
{
    state.store(idle);
    serviceFifo();
}

void VeskSongRecorder::serviceFifo()
{
    size_t ready = queue.size();
    if (ready == 0)
        return;
    events.reserve(events.size() + ready);
    Event event;
    while (ready-- > 0 && queue.pop(event))
        events.push_back(event);
}
