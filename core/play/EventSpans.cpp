#include "core/play/EventSpans.h"

#include "base/MidiAppend.h"

#include <algorithm>

namespace Corvi
{
void EventSpans::prepare(int bytes)
{
    carried.ensureSize(static_cast<size_t>(std::max(bytes, 0)));
    streamSample = 0;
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

bool EventSpans::onGridLine(int sample) const
{
    return (streamSample + sample) % kControlGrid == 0;
}

int EventSpans::gridLineAt(int sample) const
{
    const int64_t at = streamSample + sample;
    const int64_t line = (at + kControlGrid - 1) / kControlGrid * kControlGrid;
    return static_cast<int>(line - streamSample);
}

EventSpans::Iterator EventSpans::flushEnd(int start) const
{
    const bool gridLine = onGridLine(start);
    Iterator through = cursor;
    for (auto it = cursor; it != finish && positionOf(*it) <= start; ++it)
        if (gridLine || timing(*it) == EventTiming::exact)
            through = std::next(it);
    return through;
}

int EventSpans::spanEnd(int start) const
{
    auto it = cursor;
    for (; it != finish; ++it)
    {
        const EventTiming kind = timing(*it);
        if (kind == EventTiming::exact)
            return std::max(positionOf(*it), start);
        if (kind == EventTiming::onGrid)
            break;
    }
    if (it == finish)
        return length;
    // The first controller value takes effect on its grid line, or with an
    // exact event before it.
    const int line = std::min(gridLineAt(positionOf(*it)), length);
    for (++it; it != finish && positionOf(*it) < line; ++it)
        if (timing(*it) == EventTiming::exact)
            return positionOf(*it);
    return line;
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
