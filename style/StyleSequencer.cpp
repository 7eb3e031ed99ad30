/*
 * Turns blocks of samples into style events by walking the sections along a tick time line kept by
 * one clock. While the band plays, the select and trigger methods only set atomics; renderBlock
 * takes a new style first, then stop, start and restart, and then walks from grid line to grid
 * line, where the queued changes are applied. Entering or repeating a section goes through moveTo,
 * which ties a section tick to the time line through sectionOrigin. An ending's tail is a phase of
 * its own that emits no events. standing and place carry this state out of the walk and back
 * between calls.
 */
#include "style/StyleSequencer.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
// Indexed as jumpDestFor computes it: entries 0 to 2 serve the intros, 3 to 6 the variation fills
// and 7 the break. Fill section 6 uses entry 5 and so lands on section 2.
constexpr int kDefaultJumps[StyleSequencer::kJumpCount] = {0, 1, 2, 0, 1, 2, 3, 0};
constexpr int kBreak = 8;
constexpr int kFirstIntro = 9;
constexpr int kFirstEnding = 12;
constexpr int kLastSection = 14;
constexpr double kHalfTick = 0.5;
// What a running tail that the rounding put at or past its end still counts.
constexpr double kTailStillRunning = 1.0e-9;

// Values of transitionQuant. quantumTicks treats anything other than 0 and 2 as one beat.
enum Quantise : int
{
    barOrTwoBeats = 0,
    oneBeat = 1,
    halfBeat = 2
};

bool inSectionRange(int s)
{
    return s >= 0 && s <= kLastSection;
}
} // namespace

StyleSequencer::StyleSequencer()
{
    for (auto& j : jumps)
        j = 0;
}

void StyleSequencer::resetJumps()
{
    for (int i = 0; i < kJumpCount; ++i)
        jumps[i] = kDefaultJumps[i];
}

void StyleSequencer::setStyle(const StyleData* newStyle)
{
    clearPendingSections();
    startRequested = false;
    stopRequested = false;
    resetJumps();
    // The pointer is stored before the flag, so a thread that sees the flag also reads the new
    // style. Only the pointer is kept, and emitted events point into the style, so it must outlive
    // both.
    handedOverStyle = newStyle;
    handoverPending = true;
}

void StyleSequencer::prepareToPlay(double newSampleRate)
{
    sampleRate = newSampleRate;
}

void StyleSequencer::takeStyleHandover()
{
    // The exchange consumes the flag, so one handover resets the band once however often this is
    // called.
    if (! handoverPending.exchange(false))
        return;
    // Style and section must be set before moveTo, which reads both to place the event cursor.
    style = handedOverStyle.load();
    state = kStopped;
    section = 0;
    variation = 0;
    afterSection = kRepeat;
    moveTo(0.0);
    tailTicks = 0.0;
    entryTicks = 0.0;
    eventCursor = 0;
    markerPending = false;
    markerNewSection = false;
}

void StyleSequencer::clearPendingSections()
{
    pendingIntro = -1;
    pendingEnding = -1;
    pendingVariation = -1;
    fillRequested = false;
    breakRequested = false;
    fillOnChange = false;
}

void StyleSequencer::standBy(StyleVariation v)
{
    // A waiting handover is taken now; left for the next block, it would reset the variation
    // chosen here to 0.
    takeStyleHandover();
    startRequested = false;
    stopRequested = false;
    tailTicks = 0.0;
    state = kStopped;
    selectVariation(v, false);
}

void StyleSequencer::selectVariation(StyleVariation v, bool withFill)
{
    fillOnChange = withFill;
    // While playing, the choice is only queued and the grid applies it. While stopped, it takes
    // effect at once and drops whatever else was queued.
    if (isPlaying())
    {
        pendingVariation = v;
        return;
    }
    clearPendingSections();
    variation = v;
    section = mainSectionFor(v);
    afterSection = kRepeat;
    positionTicks = 0.0; // the start places the band on the time line
}

void StyleSequencer::triggerIntro(int i)
{
    if (i < 0 || i > 2)
        return;
    // While stopped, the latest trigger replaces the earlier ones. While playing, triggers pile up
    // and applyPendingAtBarBoundary ranks them.
    if (! isPlaying())
        clearPendingSections();
    pendingIntro = i;
}

void StyleSequencer::triggerEnding(int i)
{
    if (i < 0 || i > 2)
        return;
    if (! isPlaying())
        clearPendingSections();
    pendingEnding = i;
}

void StyleSequencer::triggerFill()
{
    if (! isPlaying())
        clearPendingSections();
    fillRequested = true;
}

void StyleSequencer::triggerBreak()
{
    if (! isPlaying())
        clearPendingSections();
    breakRequested = true;
}

// Where an intro, fill or break leads. Sections without a jump entry, and jump values outside 0 to
// 14, fall back to the main section of the current variation.
int StyleSequencer::jumpDestFor(int s) const
{
    int entry = -1;
    if (isVariationFill(s))
        entry = s - 1;
    else if (s == kBreak)
        entry = 7;
    else if (s >= kFirstIntro && s < kFirstEnding)
        entry = s - kFirstIntro;
    if (entry < 0)
        return mainSectionFor(variation);
    const int dest = jumps[entry];
    return inSectionRange(dest) ? dest : mainSectionFor(variation);
}

// The course a section takes at its end: mains repeat, endings stop, and sections 4 to 11 follow
// their jump.
int StyleSequencer::afterFor(int s) const
{
    if (isMainSection(s))
        return kRepeat;
    if (isEnding(s))
        return kStopAfter;
    if (s >= 4 && s < kFirstEnding)
        return jumpDestFor(s);
    return mainSectionFor(variation);
}

int StyleSequencer::barTicks(const StyleData& s)
{
    // A denominator below 2 counts as 1, which also keeps a zero from dividing. With 480 ticks per
    // quarter, 4/4 gives 1920 and 6/8 gives 1440.
    const int d = s.timeSigDenominator < 2 ? 1 : s.timeSigDenominator;
    return s.ppqn * 4 * s.timeSigNumerator / d;
}

int StyleSequencer::beatTicks(const StyleData& s)
{
    const int d = s.timeSigDenominator < 2 ? 1 : s.timeSigDenominator;
    const int beat = s.ppqn * 4 / d;
    // At least one tick, so that grids built on the beat are never zero.
    return beat < 2 ? 1 : beat;
}

// The spacing of the lines on which queued changes may happen, at least 1. With 480 ticks per
// quarter and quant 0, 4/4 gives 960 (two beats), while 3/4 has an odd numerator and gives its
// whole bar, 1440.
int StyleSequencer::quantumTicks(const StyleData& s, int quant)
{
    const int beat = beatTicks(s);
    if (quant == barOrTwoBeats)
    {
        const int bar = barTicks(s);
        if (s.timeSigNumerator % 2 == 0)
            return 2 * beat;
        return bar < 2 ? 1 : bar;
    }
    if (quant == halfBeat)
        return std::max(1, beat / 2);
    return beat;
}

// A fill plays only its last bar, or the last half of that with fillLength 1, so it is entered
// late and still finishes at its own end. A fill of 3840 ticks in bars of 1920 starts at 1920, or
// at 2880 when halved. Other sections start at 0.
int StyleSequencer::fillEntryOffset(int s) const
{
    if (! isVariationFill(s) || style == nullptr)
        return 0;
    const auto& sec = style->sections[static_cast<size_t>(s)];
    const int length = sec.endTick - sec.startTick;
    const int bar = barTicks(*style);
    if (length <= 0 || bar <= 0)
        return 0;
    int played = std::min(bar, length);
    if (fillLength == 1)
        played /= 2;
    return length - played;
}

void StyleSequencer::enterSection(int s, int after)
{
    // The section is stored before moveTo, which looks up the events of the stored section.
    section = s;
    afterSection = after;
    if (isMainSection(s))
        ++mainEntryCount;
    const double offset = fillEntryOffset(s);
    moveTo(offset);
    // Kept so that a held fill repeats only the part that was played, and so that a chase does not
    // reach back before the entry.
    entryTicks = offset;
    markerPending = true;
    markerNewSection = true;
}

void StyleSequencer::processPendingCommands()
{
    // Stop is looked at first and returns, so a start or restart requested in the same block stays
    // set for the next call.
    if (stopRequested.exchange(false))
    {
        tailTicks = 0.0;
        state = kStopped;
        return;
    }
    if (startRequested.exchange(false))
    {
        tailTicks = 0.0;
        if (! isPlaying())
        {
            startTimeLine();
            // Read before the queue is cleared, because the queued commands decide which section
            // the start enters.
            const int s = sectionAtStart();
            // A fill queued at the start lands on its own variation.
            const int after = isVariationFill(s) ? mainSectionFor(variation) : afterFor(s);
            clearPendingSections();
            enterSection(s, after);
            state = kPlaying;
        }
    }
    // Restarts the current section from its entry point on a fresh time line, keeping its course
    // and the queued changes.
    if (restartRequested.exchange(false) && isPlaying())
    {
        startTimeLine();
        enterSection(section, afterSection);
    }
}

// Applies at most one queued change and returns whether a section was entered. An ending outranks
// an intro; after those, a section that is not a main accepts only a variation, while a main takes
// break, then variation, then fill. Hold leaves everything queued.
bool StyleSequencer::applyPendingAtBarBoundary()
{
    if (hold)
        return false;
    const int ending = pendingEnding;
    if (ending >= 0)
    {
        clearPendingSections();
        enterSection(kFirstEnding + ending, kStopAfter);
        ++transitionCount;
        return true;
    }
    const int intro = pendingIntro;
    if (intro >= 0)
    {
        // pendingEnding is left alone here, so an ending queued by another thread since the read
        // above survives.
        pendingIntro = -1;
        pendingVariation = -1;
        fillRequested = false;
        breakRequested = false;
        fillOnChange = false;
        enterSection(kFirstIntro + intro, jumpDestFor(kFirstIntro + intro));
        ++transitionCount;
        return true;
    }

    const int v = pendingVariation;
    if (! isMainSection(section))
    {
        // A fill or break queued during an intro, fill, break or ending waits until a main section
        // plays.
        if (v < 0)
            return false;
        pendingVariation = -1;
        fillOnChange = false;
        fillRequested = false;
        variation = v;
        enterSection(mainSectionFor(v), kRepeat);
        ++transitionCount;
        return true;
    }

    if (breakRequested)
    {
        breakRequested = false;
        fillRequested = false;
        pendingVariation = -1;
        fillOnChange = false;
        enterSection(kBreak, jumpDestFor(kBreak));
        ++transitionCount;
        return true;
    }
    if (v >= 0 && v != variation)
    {
        const bool throughFill = fillOnChange.exchange(false);
        pendingVariation = -1;
        fillRequested = false;
        // Through a fill, variation keeps its old value until the fill ends. Going from 0 to 2
        // enters section 6 with section 2 to follow, and onSectionEndReached sets variation to 2
        // on landing.
        if (throughFill)
        {
            enterSection(fillSectionFor(v), mainSectionFor(v));
        }
        else
        {
            variation = v;
            enterSection(mainSectionFor(v), kRepeat);
        }
        ++transitionCount;
        return true;
    }
    // The variation asked for already plays, so the request is dropped without a transition, and a
    // queued fill can still be taken below.
    if (v >= 0)
    {
        pendingVariation = -1;
        fillOnChange = false;
    }
    if (fillRequested.exchange(false))
    {
        const int fill = fillSectionFor(variation);
        enterSection(fill, jumpDestFor(fill));
        ++transitionCount;
        return true;
    }
    return false;
}

// Expects positionTicks to stand on the section's end, since moveTo and the tail count from there.
// Queued changes come first, then a held repeat, then the course in afterSection.
void StyleSequencer::onSectionEndReached()
{
    if (style == nullptr)
        return;
    if (applyPendingAtBarBoundary())
        return;

    const int current = section;
    const auto& sec = style->sections[static_cast<size_t>(current)];
    const int length = sec.endTick - sec.startTick;
    // Hold loops an intro, fill, break or ending from where it was entered. The half tick margin
    // rules out a loop with no length.
    if (hold && ! isMainSection(current) && length > 0 && sec.present && entryTicks < length - kHalfTick)
    {
        moveTo(entryTicks);
        markerPending = true;
        markerNewSection = false;
        return;
    }

    const int after = afterSection;
    if (after == kRepeat && isMainSection(current))
    {
        // Repeating moves the origin on by one length: with origin 0 and length 1920, position 0
        // then lies at tick 1920 of the time line.
        moveTo(0.0);
        markerPending = true;
        markerNewSection = false;
        ++mainLoopCount;
        return;
    }
    if (after == kRepeat)
    {
        ++landingCount;
        enterSection(mainSectionFor(variation), kRepeat);
        return;
    }
    if (after == kStopAfter)
    {
        ++landingCount;
        const int bar = barTicks(*style);
        if (bar > 0)
        {
            // The state stays playing during the tail; a tailTicks above 0 is what marks the
            // phase. A bar of 1920 rings for 960 ticks past the section's end.
            tailTicks = bar * 0.5;
            tailEnd = hereTicks() + tailTicks;
        }
        else
            state = kStopped;
        return;
    }
    if (isMainSection(after))
    {
        if (! isMainSection(current))
            ++landingCount;
        // This is where a variation change made through a fill becomes the current variation.
        variation = after;
        enterSection(after, kRepeat);
        return;
    }
    // A jump may lead to another section that is not a main; that one then follows its own course,
    // so an ending reached this way still stops the band.
    const int next = inSectionRange(after) ? after : mainSectionFor(variation);
    enterSection(next, afterFor(next));
}

const CasmEntry* StyleSequencer::ruleFor(const StyleSectionData& sec, int channel)
{
    for (const auto& rule : sec.casm)
        if (rule.sourceChannel == channel)
            return &rule;
    return nullptr;
}

// The section's position becomes `ticks` at the present point of the time
// line; the events before it are passed over.
void StyleSequencer::moveTo(double ticks, double dueFrom)
{
    // hereTicks must be read before positionTicks changes. Entering at tick 960 when the time line
    // stands at 0 gives an origin of -960.
    sectionOrigin = hereTicks() - ticks;
    positionTicks = ticks;
    segmentStart = ticks;
    boundaryKnown = false;
    moved = true;
    eventCursor = 0;
    if (style == nullptr)
        return;
    const auto& sec = style->sections[static_cast<size_t>(section.load())];
    const auto& events = style->events;
    // Stops at the first event that is due, which relies on the section's indices being in tick
    // order. Indices outside the event list are skipped.
    for (; eventCursor < sec.eventIndices.size(); ++eventCursor)
    {
        const uint64_t index = sec.eventIndices[eventCursor];
        if (index >= events.size())
            continue;
        if (static_cast<double>(static_cast<int64_t>(events[static_cast<size_t>(index)].tick) - sec.startTick) >=
            dueFrom)
            break;
    }
}

// The band's time line begins at this block's first sample. What stood on
// the old one goes with it: a running tail, whose end lies there.
void StyleSequencer::startTimeLine()
{
    // nextCallSample is still this block's first sample here, because renderBlock advances it only
    // after the commands are processed.
    clock.setPosition(nextCallSample, 0.0);
    sectionOrigin = 0.0;
    positionTicks = 0.0;
    tailTicks = 0.0;
}

// The next grid line after the start of the stretch (the transition quantum
// where it is finer than the bar, else the bar), or the section's end.
int64_t StyleSequencer::nextBoundary(int length) const
{
    const int bar = barTicks(*style);
    const int64_t q = quantumTicks(*style, transitionQuant);
    const int64_t grid = bar > 0 ? std::min<int64_t>(bar, q) : length;
    if (grid <= 0)
        return length;
    // Strictly after segmentStart, so a stretch that begins on a line aims for the next one. With
    // a grid of 960 and a length of 1500, the boundaries are 960 and then 1500.
    const auto passed = static_cast<int64_t>(std::floor(segmentStart / static_cast<double>(grid)));
    return std::min<int64_t>((passed + 1) * grid, length);
}

void StyleSequencer::emitEvents(const StyleSectionData& sec, const Walk& walk, int64_t before,
                                std::vector<EmittedStyleEvent>& out)
{
    const size_t count = sec.eventIndices.size();
    for (; eventCursor < count; ++eventCursor)
    {
        const uint64_t index = sec.eventIndices[eventCursor];
        if (index >= style->events.size())
            continue;
        const StyleEvent& ev = style->events[static_cast<size_t>(index)];
        const int64_t m = static_cast<int64_t>(ev.tick) - sec.startTick;
        // An event on the boundary waits until the boundary is passed, since a change there may
        // replace the section. An event on the section's end tick is therefore not played.
        if (m >= before)
            break;
        const int64_t at = clock.sampleAt(sectionOrigin + static_cast<double>(m));
        // The cursor stays on this event, so the next block begins with it.
        if (at >= walk.end)
            break;
        EmittedStyleEvent e;
        // An event due slightly before the walk's sample is moved up to it. The clamp needs
        // walk.at below walk.end, which holds because a boundary is passed only when its sample
        // lies inside the block.
        e.sampleOffset = static_cast<int32_t>(std::clamp(at, walk.at, walk.end - 1) - walk.first);
        e.event = &ev;
        e.casm = ruleFor(sec, ev.channel);
        out.push_back(e);
    }
}

void StyleSequencer::emitMarker(const Walk& walk, std::vector<EmittedStyleEvent>& out)
{
    if (! markerPending)
        return;
    EmittedStyleEvent marker;
    // Sent before the stretch's events, so a receiver sees the marker ahead of events on the same
    // sample.
    marker.sampleOffset = static_cast<int32_t>(walk.at - walk.first);
    marker.marker = 1;
    marker.reassertVoices = markerNewSection ? 1 : 0;
    out.push_back(marker);
    markerPending = false;
}

// The section's events from chaseFrom to chaseTo that are still in force
// there, at the walk's sample: each note not yet ended and the last value of
// each controller and of the bend on each channel.
void StyleSequencer::chase(const Walk& walk, std::vector<EmittedStyleEvent>& out)
{
    chasePending = false;
    const auto& sec = style->sections[static_cast<size_t>(section.load())];
    constexpr uint8_t kController = 0xB0, kPitchBend = 0xE0;
    // The tables hold places in the section's index list, with -1 for nothing in force. As
    // members, they need no allocation on the audio thread.
    for (auto* table : {&chasedNote, &chasedController})
        for (auto& channel : *table)
            channel.fill(-1);
    chasedBend.fill(-1);
    const auto within = [&](size_t i, auto&& each)
    {
        const uint64_t index = sec.eventIndices[i];
        if (index >= style->events.size())
            return;
        const StyleEvent& ev = style->events[static_cast<size_t>(index)];
        const double m = static_cast<double>(static_cast<int64_t>(ev.tick) - sec.startTick);
        // The channel and data limits keep the table lookups below in range.
        if (m >= chaseFrom && m < chaseTo && ev.channel < kChannels && ev.data1 < kKeys)
            each(ev, static_cast<int32_t>(i));
    };
    // Events from the cursor on are left to emitEvents, so none is sent twice.
    const size_t count = std::min(sec.eventIndices.size(), eventCursor);
    // The first pass finds the last event for each key, controller and bend. A note on at 0 that
    // ended at 480 leaves -1; a controller set at 0 and at 480 leaves the later one.
    for (size_t i = 0; i < count; ++i)
        within(i,
               [this](const StyleEvent& ev, int32_t at)
               {
                   if (ev.isNoteOn() || ev.endsNote())
                       chasedNote[ev.channel][ev.data1] = ev.isNoteOn() ? at : -1;
                   else if (ev.status == kController)
                       chasedController[ev.channel][ev.data1] = at;
                   else if (ev.status == kPitchBend)
                       chasedBend[ev.channel] = at;
               });
    // The second pass sends the survivors in list order, so a controller set before a held note
    // still comes before it.
    for (size_t i = 0; i < count; ++i)
        within(i,
               [&](const StyleEvent& ev, int32_t at)
               {
                   const bool inForce = (ev.isNoteOn() && chasedNote[ev.channel][ev.data1] == at) ||
                                        (ev.status == kController && chasedController[ev.channel][ev.data1] == at) ||
                                        (ev.status == kPitchBend && chasedBend[ev.channel] == at);
                   if (! inForce)
                       return;
                   EmittedStyleEvent e;
                   e.sampleOffset = static_cast<int32_t>(walk.at - walk.first);
                   e.event = &ev;
                   e.casm = ruleFor(sec, ev.channel);
                   out.push_back(e);
               });
}

void StyleSequencer::stopHere(const Walk& walk)
{
    if (! isPlaying() && stoppedAt < 0)
        stoppedAt = static_cast<int32_t>(walk.at - walk.first);
}

// The ending's last half bar rings on; the band stops on the sample of the
// tail's end, which may be the block's end. The section stays at its end.
void StyleSequencer::runTail(const Walk& walk)
{
    // Not before walk.at, so the stop offset cannot fall ahead of the point already reached.
    const int64_t stop = std::max(clock.sampleAt(tailEnd), walk.at);
    if (stop > walk.end)
    {
        const double now = clock.positionAt(walk.end);
        // Kept above zero, because a tailTicks of 0 would mean that no tail is running.
        tailTicks = std::max(tailEnd - now, kTailStillRunning);
        // The position stays on the section's end while time passes, so the origin moves along to
        // keep hereTicks at the block's end.
        sectionOrigin = now - positionTicks;
        return;
    }
    tailTicks = 0.0;
    state = kStopped;
    stoppedAt = static_cast<int32_t>(stop - walk.first);
    noteTurn(stop);
}

// Takes the section to its grid line or end, reached on the sample where the
// clock puts it. False when the block ends there.
bool StyleSequencer::passBoundary(Walk& walk, int64_t boundary, int length)
{
    // The walk never steps back, even if the boundary's sample lies before the point reached.
    walk.at = std::max(clock.sampleAt(sectionOrigin + static_cast<double>(boundary)), walk.at);
    positionTicks = static_cast<double>(boundary);
    boundaryKnown = false;
    const double from = segmentStart;
    // The next boundary is counted from here; without this step the same line would be found
    // again.
    segmentStart = static_cast<double>(boundary);
    if (boundary >= length)
    {
        onSectionEndReached();
        // The walk ends both when the band stopped and when a tail began. The tail may also finish
        // inside this same block.
        if (! isPlaying() || tailTicks > 0.0)
        {
            stopHere(walk);
            noteTurn(walk.at);
            if (tailTicks > 0.0)
                runTail(walk);
            return false;
        }
        return true;
    }
    const double q = quantumTicks(*style, transitionQuant);
    // Changes are applied only on lines of the present quantum, which may have changed since the
    // boundary was fixed. A boundary of 240 set under half beats lies inside a quantum of 960, so
    // nothing is applied there.
    if (boundary > kHalfTick && std::floor(boundary / q) > std::floor(from / q))
        applyPendingAtBarBoundary();
    return true;
}

// Stretches from grid line to grid line. A grid line or section end whose
// first sample lies in a later block is passed there, so that what it starts
// (its marker, its counters, the section it enters) comes with its own sample.
void StyleSequencer::playSections(Walk& walk, std::vector<EmittedStyleEvent>& out)
{
    // The limit keeps a call finite when sections take no time: one of length 0 reaches its end at
    // once and would otherwise repeat forever on the same sample.
    for (int segment = 0; segment < kMaxSegments; ++segment)
    {
        if (moved)
            noteTurn(walk.at);
        emitMarker(walk, out);
        if (chasePending)
            chase(walk, out);
        const auto& sec = style->sections[static_cast<size_t>(section.load())];
        // An absent section gives way to the main of the current variation. If that main is itself
        // the absent one, the band stops.
        if (! sec.present)
        {
            const int main = mainSectionFor(variation);
            if (main == section)
            {
                state = kStopped;
                stopHere(walk);
                noteTurn(walk.at);
                return;
            }
            enterSection(main, kRepeat);
            continue;
        }
        const int length = sec.endTick - sec.startTick;
        // Kept across blocks, so a stretch holds on to the boundary it was given until it is
        // passed or moveTo drops it.
        if (! boundaryKnown)
        {
            boundaryAhead = nextBoundary(length);
            boundaryKnown = true;
        }
        const int64_t boundary = boundaryAhead;
        emitEvents(sec, walk, boundary, out);
        if (clock.sampleAt(sectionOrigin + static_cast<double>(boundary)) >= walk.end)
        {
            const double reached = clock.positionAt(walk.end) - sectionOrigin;
            // The block's end can lie a fraction of a sample past a boundary that has not been
            // passed yet, so the position is held at the boundary.
            positionTicks = std::min(reached, static_cast<double>(boundary));
            return;
        }
        if (! passBoundary(walk, boundary, length))
            return;
    }
    // Sends the marker of a section entered on the last permitted pass.
    emitMarker(walk, out);
}

void StyleSequencer::renderBlock(int numSamples, std::vector<EmittedStyleEvent>& out)
{
    stoppedAt = -1;
    turnCount = 0;
    callFirst = nextCallSample;
    const bool wasPlaying = isPlaying();
    // Taken before the commands, so a start in the same block enters the new style.
    takeStyleHandover();
    processPendingCommands();
    if (wasPlaying && ! isPlaying())
        stoppedAt = 0;
    if (moved || wasPlaying != isPlaying())
        noteTurn(callFirst);
    Walk walk{nextCallSample, nextCallSample + std::max(numSamples, 0), nextCallSample};
    // Advances while stopped too, so the sample count follows the calls and not the playing.
    nextCallSample = walk.end;
    if (! isPlaying() || style == nullptr || numSamples <= 0)
        return;
    // A tempo of 0 stands the band still.
    clock.setRate(walk.first, BeatClock::samplesPerUnit(sampleRate, blockBpm, style->ppqn));
    if (! clock.isRunning())
        return;
    // A tail carried over from an earlier block; queued changes are not applied while it runs.
    if (tailTicks > 0.0)
    {
        runTail(walk);
        return;
    }
    playSections(walk, out);
}

int StyleSequencer::sectionAtStart() const
{
    return commanded().sectionAtStart();
}

// Ranks the queue as the grid does: ending, intro, break, fill, then the main. The ranges are
// checked because a Standing can be filled in from outside.
int StyleSequencer::Standing::sectionAtStart() const
{
    if (pendingEnding >= 0 && pendingEnding <= 2)
        return kFirstEnding + pendingEnding;
    if (pendingIntro >= 0 && pendingIntro <= 2)
        return kFirstIntro + pendingIntro;
    if (breakRequested)
        return kBreak;
    return fillRequested ? fillSectionFor(variation) : mainSectionFor(variation);
}

bool StyleSequencer::Standing::sameCourse(const Standing& other) const
{
    // Position and due are evened out before comparing. Two tails of 300 and 100 ticks count as
    // the same course, while 300 and 0 differ.
    Standing along = other;
    along.position = position;
    along.due = due;
    along.tail = (other.tail > 0.0) == (tail > 0.0) ? tail : other.tail;
    return along == *this;
}

// What the commands and the variation set, read from the atomics alone.
StyleSequencer::Standing StyleSequencer::commanded() const
{
    Standing s;
    s.variation = variation;
    s.pendingIntro = pendingIntro;
    s.pendingEnding = pendingEnding;
    s.pendingVariation = pendingVariation;
    s.fillOnChange = fillOnChange;
    s.fillRequested = fillRequested;
    s.breakRequested = breakRequested;
    s.hold = hold;
    return s;
}

StyleSequencer::Standing StyleSequencer::standing() const
{
    return standingAt(nextCallSample);
}

StyleSequencer::Standing StyleSequencer::standingAt(int64_t sample) const
{
    Standing s = commanded();
    s.running = isPlaying();
    s.section = section;
    s.after = afterSection;
    s.entry = entryTicks;
    s.position = positionTicks;
    // Worked out from the clock at the sample asked for, since tailTicks and positionTicks are
    // refreshed only as blocks are walked.
    if (s.running && tailTicks > 0.0)
        s.tail = std::max(tailEnd - clock.positionAt(sample), kTailStillRunning);
    else if (s.running)
        s.position = clock.positionAt(sample) - sectionOrigin;
    s.due = s.position;
    if (! s.running || s.tail > 0.0 || style == nullptr)
        return s;
    // Events whose first sample is this one may lie a part of a sample before it.
    const auto& sec = style->sections[static_cast<size_t>(s.section)];
    if (eventCursor < sec.eventIndices.size())
    {
        const uint64_t index = sec.eventIndices[eventCursor];
        if (index < style->events.size())
        {
            const double tick = static_cast<double>(
                static_cast<int64_t>(style->events[static_cast<size_t>(index)].tick) - sec.startTick);
            // If the next unplayed event lies at tick 100 and this sample at 100.3, due becomes
            // 100, and place will still play that event.
            s.due = std::min(s.due, tick);
        }
    }
    return s;
}

void StyleSequencer::place(const Standing& at, double beatsLater)
{
    takeStyleHandover();
    startRequested = false;
    stopRequested = false;
    restartRequested = false;
    tailTicks = 0.0;
    // Values out of range become -1, meaning nothing is queued.
    const auto within = [](int32_t v, int32_t last) { return v >= -1 && v <= last ? v : -1; };
    // Variation comes before section and section before afterSection, because each fallback is
    // worked out from the one set before it.
    variation = std::clamp(at.variation, 0, 3);
    section = inSectionRange(at.section) ? at.section : mainSectionFor(variation);
    const bool afterValid = at.after == kRepeat || at.after == kStopAfter || inSectionRange(at.after);
    afterSection = afterValid ? at.after : afterFor(section);
    pendingIntro = within(at.pendingIntro, 2);
    pendingEnding = within(at.pendingEnding, 2);
    pendingVariation = within(at.pendingVariation, 3);
    fillOnChange = at.fillOnChange;
    fillRequested = at.fillRequested;
    breakRequested = at.breakRequested;
    hold = at.hold;
    // Negative and non-finite times become 0.
    const auto ticks = [](double t) { return std::isfinite(t) ? std::max(t, 0.0) : 0.0; };
    entryTicks = ticks(at.entry);
    if (! at.running || style == nullptr)
    {
        state = kStopped;
        positionTicks = ticks(at.position);
        moved = false;
        return;
    }
    const double later = ticks(beatsLater) * style->ppqn;
    // On the fresh time line, moveTo puts the given position at tick 0, the next call's first
    // sample.
    startTimeLine();
    state = kPlaying;
    if (at.tail > 0.0)
    {
        moveTo(ticks(at.position));
        // A tail with 960 ticks left, placed 480 ticks later, rings for 480 more.
        tailTicks = std::max(ticks(at.tail) - later, kTailStillRunning);
        tailEnd = hereTicks() + tailTicks;
    }
    else
    {
        const double position = ticks(at.position) + later;
        // When moving on, events in the skipped stretch are not played, only chased. At 480 ticks
        // per beat, position 480 placed two beats later gives 1440 for both position and due.
        const double due = later > 0.0 ? position : std::min(ticks(at.due), position);
        moveTo(position, due);
        markerPending = true;
        markerNewSection = true;
        // Chases from the entry up to due, where moveTo left the cursor, so chased and played
        // events meet without overlap.
        chasePending = due > entryTicks;
        chaseFrom = entryTicks;
        chaseTo = due;
    }
    // The placing itself is not reported as a turn by the next call.
    moved = false;
}

void StyleSequencer::noteTurn(int64_t sample)
{
    moved = false;
    const Turn turn{static_cast<int32_t>(sample - callFirst), standingAt(sample)};
    // Turns on the same sample collapse into the latest, and once the list is full further ones
    // are dropped.
    if (turnCount > 0 && turnList[turnCount - 1].offset == turn.offset)
        turnList[turnCount - 1] = turn;
    else if (turnCount < turnList.size())
        turnList[turnCount++] = turn;
}

// Follows the ranking of applyPendingAtBarBoundary without consuming anything. Hold is not
// considered, so a queued section shows even while it is kept waiting.
int StyleSequencer::getQueuedOrCurrentSection() const
{
    const int ending = pendingEnding;
    if (ending >= 0)
        return kFirstEnding + ending;
    const int intro = pendingIntro;
    if (intro >= 0)
        return kFirstIntro + intro;
    const int current = section;
    const int v = pendingVariation;
    if (! isMainSection(current))
        return v >= 0 ? mainSectionFor(v) : current;
    if (breakRequested)
        return kBreak;
    if (v >= 0)
        return (fillOnChange && v != variation) ? fillSectionFor(v) : mainSectionFor(v);
    return fillRequested ? fillSectionFor(variation) : current;
}
} // namespace Corvi
