#pragma once

// Cuts a block into spans at the samples where its events take effect, and
// hands every event over exactly once, in the order it came:
//
// - an event that must take effect at its own sample (a note, a program
//   change, the pedal) ends a span there;
// - a controller value or a bend takes effect on a grid of kControlGrid
//   samples counted from the stream's start, or earlier at the next event
//   that must take effect at its own sample, so that dense controller data
//   cuts few spans and the order of events is kept; the grid does not
//   depend on how the host cuts its blocks;
// - an event that changes nothing that sounds cuts no span at all.
//
// An event past the block's end takes effect at its last sample, those of
// an empty block before the next block's first sample. What the grid puts
// after the block's end is carried to the next block's first events.
//
// Audio thread, except prepare (host prepare, no block running).

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <functional>

namespace Corvi
{
enum class EventTiming
{
    exact,  // at its own sample
    onGrid, // at the next grid line, or with the next exact event if that comes first
    inert   // at any time: it changes nothing that sounds
};

class EventSpans
{
public:
    // 0.67 ms at 48 kHz.
    static constexpr int kControlGrid = 32;
    using Timing = std::function<EventTiming(const juce::MidiMessageMetadata&)>;

    explicit EventSpans(Timing timingOf) : timing(std::move(timingOf)) {}

    // Host prepare: room for carried events; the grid counts from the next
    // block's first sample. Events still carried take effect there.
    void prepare(int bytes);

    // Audio thread, first of a block: the events carried from the block
    // before go into the empty `block`, at its first sample, ahead of every
    // event added after them. Returns how many.
    int takeCarried(juce::MidiBuffer& block);

    // Audio thread: the walk over `block`, whose length is numSamples,
    // begins; the buffer stays unchanged until end().
    void begin(const juce::MidiBuffer& block, int numSamples);

    // Audio thread: hands `route` the events that take effect at span start
    // `start`, in order.
    template <typename Route>
    void routeAt(int start, Route&& route)
    {
        const auto through = flushEnd(start);
        for (; cursor != through; ++cursor)
            route(*cursor);
    }

    // Audio thread: where the span from `start` ends: the sample of the next
    // event that takes effect, or the block's length.
    int spanEnd(int start) const;

    // Audio thread, last of a block: what was not handed over is carried to
    // the next block; the stream moves on by the block's length.
    void end();

private:
    using Iterator = juce::MidiBufferIterator;

    int positionOf(const juce::MidiMessageMetadata& meta) const;
    bool onGridLine(int sample) const;
    int gridLineAt(int sample) const;
    // Past the events that take effect at span start `start`.
    Iterator flushEnd(int start) const;

    Timing timing;
    juce::MidiBuffer carried;
    Iterator cursor;
    Iterator finish;
    int length = 0;
    int64_t streamSample = 0; // the block's first sample, counted from the stream's start
};
} // namespace Corvi
