#include "core/play/EventSpans.h"

#include "base/MidiAppend.h"

#include <algorithm>
#include <limits>

namespace Corvi
{
void EventSpans::prepare(int bytes)
{
    carried.ensureSize(static_cast<size_t>(std::max(bytes, 0)));
    streamSample = 0;
    pacedFrom = 0;
}

int EventSpans::takeCarried(juce::MidiBuffer& block)
{
    const int count = carried.getNumEvents();
    appendEvents(block, carried);
    carried.clear();
    return count;
}

void EventSpans::begin(const juce::MidiBuffer& block, int numSamples)
{
    cursor = block.cbegin();
    finish = block.cend();
    length = std::max(numSamples, 0);
}

int EventSpans::positionOf(const juce::MidiMessageMetadata& meta) const
{
    return std::clamp(meta.samplePosition, 0, std::max(length - 1, 0));
}

int EventSpans::firstPacedSample() const
{
    const int64_t wait = pacedFrom - streamSample;
    return static_cast<int>(std::clamp<int64_t>(wait, 0, std::numeric_limits<int>::max()));
}

EventSpans::Flush EventSpans::flushEnd(int start) const
{
    // A value due where the block ends waits for the next block, whose
    // events at its first sample may come with it.
    const bool pacedNow = start >= firstPacedSample() && (start < length || length == 0);
    Flush flush{cursor};
    // A waiting value holds back what follows it, so that the order is kept,
    // until an exact event takes it along.
    bool waiting = false;
    for (auto it = cursor; it != finish && positionOf(*it) <= start; ++it)
    {
        const EventTiming kind = timing(*it);
        if (kind == EventTiming::paced && ! pacedNow)
        {
            waiting = true;
            continue;
        }
        if (kind == EventTiming::exact || ! waiting)
        {
            flush.through = std::next(it);
            waiting = false;
        }
        if (kind == EventTiming::paced)
            flush.paced = true;
    }
    return flush;
}

int EventSpans::spanEnd(int start) const
{
    auto it = cursor;
    for (; it != finish; ++it)
    {
        const EventTiming kind = timing(*it);
        if (kind == EventTiming::exact)
            return std::max(positionOf(*it), start);
        if (kind == EventTiming::paced)
            break;
    }
    if (it == finish)
        return length;
    // The first paced value takes effect as the pacing allows, or with an
    // exact event before that.
    const int at = std::min(std::max(positionOf(*it), firstPacedSample()), length);
    for (++it; it != finish && positionOf(*it) < at; ++it)
        if (timing(*it) == EventTiming::exact)
            return positionOf(*it);
    return at;
}

void EventSpans::end()
{
    carried.clear();
    for (; cursor != finish; ++cursor)
        carried.addEvent((*cursor).data, (*cursor).numBytes, 0);
    streamSample += length;
    cursor = finish = Iterator();
}
} // namespace Corvi
