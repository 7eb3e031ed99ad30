#pragma once

// Cuts a block into spans at the samples where its events take effect, and
// hands every event over exactly once, in the order it came:
//
// - an event that must take effect at its own sample (a note, a program
//   change, the pedal) ends a span there;
// - a controller value or a bend is paced: it takes effect at its own sample
//   unless a paced event took effect less than kControlSpacing samples
//   before; then at the end of that spacing, or earlier with the next event
//   that must take effect at its own sample, so that the order of events is
//   kept. Dense controller data so cuts at most one span in kControlSpacing
//   samples, and where a value takes effect depends only on the events
//   before it: neither on how the host cuts its blocks nor on where the
//   stream started (a recorded song played back lands where it was played);
// - an event that changes nothing that sounds cuts no span at all.
//
// An event past the block's end takes effect at its last sample, those of
// an empty block before the next block's first sample. What the pacing puts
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
    exact, // at its own sample
    paced, // at its own sample, or later as the pacing of controller data allows
    inert  // at any time: it changes nothing that sounds
};

class EventSpans
{
public:
    // 0.67 ms at 48 kHz.
    static constexpr int kControlSpacing = 32;
    using Timing = std::function<EventTiming(const juce::MidiMessageMetadata&)>;

    explicit EventSpans(Timing timingOf) : timing(std::move(timingOf)) {}

    // Host prepare: room for carried events; the stream starts anew with the
    // next block. Events still carried take effect at its first sample.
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
        const Flush flush = flushEnd(start);
        for (; cursor != flush.through; ++cursor)
            route(*cursor);
        if (flush.paced)
            pacedFrom = streamSample + start + kControlSpacing;
    }

    // Audio thread: where the span from `start` ends: the sample of the next
    // event that takes effect, or the block's length.
    int spanEnd(int start) const;

    // Audio thread, last of a block: what was not handed over is carried to
    // the next block; the stream moves on by the block's length.
    void end();

private:
    using Iterator = juce::MidiBufferIterator;
    struct Flush
    {
        Iterator through;   // past the last event handed over
        bool paced = false; // whether a paced event is among them
    };

    int positionOf(const juce::MidiMessageMetadata& meta) const;
    // The first sample of the block at which a paced event may take effect.
    int firstPacedSample() const;
    // The events that take effect at span start `start`.
    Flush flushEnd(int start) const;

    Timing timing;
    juce::MidiBuffer carried;
    Iterator cursor;
    Iterator finish;
    int length = 0;
    int64_t streamSample = 0; // the block's first sample, counted from the stream's start
    int64_t pacedFrom = 0;    // the stream's first sample at which a paced event may take effect
};
} // namespace Corvi
