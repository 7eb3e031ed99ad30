#include "style/StyleSequencer.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
constexpr int kDefaultJumps[StyleSequencer::kJumpCount] = {0, 1, 2, 0, 1, 2, 3, 0};
constexpr int kBreak = 8;
constexpr int kFirstIntro = 9;
constexpr int kFirstEnding = 12;
constexpr int kLastSection = 14;
constexpr double kHalfTick = 0.5;
// Ticks fall on samples up to this part of a sample, so that a tick whose
// exact sample is whole is not put one sample late by rounding.
constexpr double kSampleSlack = 1.0e-6;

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
    handedOverStyle = newStyle;
    handoverPending = true;
}

void StyleSequencer::prepareToPlay(double newSampleRate)
{
    sampleRate = newSampleRate;
}

void StyleSequencer::takeStyleHandover()
{
    if (! handoverPending.exchange(false))
        return;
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
    if (isPlaying())
    {
        pendingVariation = v;
        return;
    }
    clearPendingSections();
    variation = v;
    section = mainSectionFor(v);
    afterSection = kRepeat;
    moveTo(0.0);
}

void StyleSequencer::triggerIntro(int i)
{
    if (i < 0 || i > 2)
        return;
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
    const int d = s.timeSigDenominator < 2 ? 1 : s.timeSigDenominator;
    return s.ppqn * 4 * s.timeSigNumerator / d;
}

int StyleSequencer::beatTicks(const StyleData& s)
{
    const int d = s.timeSigDenominator < 2 ? 1 : s.timeSigDenominator;
    const int beat = s.ppqn * 4 / d;
    return beat < 2 ? 1 : beat;
}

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

int StyleSequencer::sectionLength() const
{
    const auto& sec = style->sections[static_cast<size_t>(section.load())];
    return sec.endTick - sec.startTick;
}

void StyleSequencer::enterSection(int s, int after)
{
    section = s;
    afterSection = after;
    if (isMainSection(s))
        ++mainEntryCount;
    const double offset = fillEntryOffset(s);
    moveTo(offset);
    entryTicks = offset;
    eventCursor = 0;
    markerPending = true;
    markerNewSection = true;
}

void StyleSequencer::processPendingCommands()
{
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
            const int s = sectionAtStart();
            // A fill queued at the start lands on its own variation.
            const int after = isVariationFill(s) ? mainSectionFor(variation) : afterFor(s);
            clearPendingSections();
            enterSection(s, after);
            state = kPlaying;
        }
    }
    if (restartRequested.exchange(false) && isPlaying())
        enterSection(section, afterSection);
}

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

void StyleSequencer::onSectionEndReached()
{
    if (style == nullptr)
        return;
    if (applyPendingAtBarBoundary())
        return;

    const int current = section;
    const auto& sec = style->sections[static_cast<size_t>(current)];
    const int length = sec.endTick - sec.startTick;
    if (hold && ! isMainSection(current) && length > 0 && sec.present && entryTicks < length - kHalfTick)
    {
        moveTo(entryTicks);
        eventCursor = 0;
        markerPending = true;
        markerNewSection = false;
        return;
    }

    const int after = afterSection;
    if (after == kRepeat && isMainSection(current))
    {
        moveTo(0.0);
        eventCursor = 0;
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
            tailTicks = bar * 0.5;
        else
            state = kStopped;
        return;
    }
    if (isMainSection(after))
    {
        if (! isMainSection(current))
            ++landingCount;
        variation = after;
        enterSection(after, kRepeat);
        return;
    }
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

void StyleSequencer::moveTo(double ticks)
{
    positionTicks = ticks;
    anchorPending = true;
    betweenGridLines = false;
}

void StyleSequencer::anchorAt(double ticks, double ticksPerSample)
{
    anchorTicks = ticks;
    anchorSample = 0;
    anchorStep = ticksPerSample;
    anchorPending = false;
}

int64_t StyleSequencer::sampleOf(double ticks) const
{
    return static_cast<int64_t>(std::floor((ticks - anchorTicks) / anchorStep + kSampleSlack));
}

void StyleSequencer::emitEvents(const StyleSectionData& sec, const Span& span, std::vector<EmittedStyleEvent>& out)
{
    const size_t count = sec.eventIndices.size();
    for (; eventCursor < count; ++eventCursor)
    {
        const uint64_t index = sec.eventIndices[eventCursor];
        if (index >= style->events.size())
            continue;
        const StyleEvent& ev = style->events[static_cast<size_t>(index)];
        const double m = static_cast<double>(static_cast<int64_t>(ev.tick) - sec.startTick);
        const int64_t at = sampleOf(m);
        if (span.reachesEnd ? m >= span.endTicks : at >= span.firstSample + span.length)
            break;
        if (m < span.fromTicks - anchorStep)
            continue;
        const auto offset = std::clamp<int64_t>(at - span.firstSample, 0, span.length - 1);
        EmittedStyleEvent e;
        e.sampleOffset = span.firstOffset + static_cast<int32_t>(offset);
        e.event = &ev;
        e.casm = ruleFor(sec, ev.channel);
        out.push_back(e);
    }
}

// The ending's last half bar rings on; the band stops at its own sample.
void StyleSequencer::runTail(int w, int numSamples, double ticksPerSample)
{
    const double samplesLeft = std::ceil(tailTicks / ticksPerSample - kSampleSlack);
    if (samplesLeft > numSamples - w)
    {
        tailTicks = tailTicks - (numSamples - w) * ticksPerSample;
        return;
    }
    tailTicks = 0.0;
    state = kStopped;
    stoppedAt = w + static_cast<int>(std::max(samplesLeft, 0.0));
}

// Positions are counted in whole samples from an anchor (the last grid line
// reached, or wherever the position was moved), so that the grid and every
// event fall on the same samples however the blocks divide the time.
void StyleSequencer::renderBlock(int numSamples, std::vector<EmittedStyleEvent>& out)
{
    stoppedAt = -1;
    const bool wasPlaying = isPlaying();
    takeStyleHandover();
    processPendingCommands();
    if (wasPlaying && ! isPlaying())
        stoppedAt = 0;
    const double bpm = blockBpm;
    if (! isPlaying() || style == nullptr || numSamples <= 0 || sampleRate <= 0.0 || bpm <= 0.0)
        return;
    const double t = bpm * style->ppqn / (sampleRate * 60.0);
    if (! (t > 0.0))
        return;

    if (tailTicks > 0.0)
    {
        runTail(0, numSamples, t);
        return;
    }
    if (anchorPending || t != anchorStep)
        anchorAt(positionTicks, t);

    const int bar = barTicks(*style);
    int w = 0;
    const auto stopHere = [this, &w]
    {
        if (! isPlaying() && stoppedAt < 0)
            stoppedAt = w;
    };
    for (int segment = 0; segment < kMaxSegments && w < numSamples; ++segment)
    {
        if (markerPending)
        {
            EmittedStyleEvent marker;
            marker.sampleOffset = std::max(w, 0);
            marker.marker = 1;
            marker.reassertVoices = markerNewSection ? 1 : 0;
            out.push_back(marker);
            markerPending = false;
        }

        const auto& sec = style->sections[static_cast<size_t>(section.load())];
        if (! sec.present)
        {
            const int main = mainSectionFor(variation);
            if (main == section)
            {
                state = kStopped;
                stopHere();
                return;
            }
            enterSection(main, kRepeat);
            continue;
        }
        if (anchorPending)
            anchorAt(positionTicks, t);

        // A position that a block's end left short of a grid line goes on to
        // that line, however close it is.
        const double d = positionTicks;
        const double length = sec.endTick - sec.startTick;
        if (length <= 0.0 || (! betweenGridLines && d >= length - kHalfTick))
        {
            onSectionEndReached();
            if (! isPlaying() || tailTicks > 0.0)
            {
                stopHere();
                if (tailTicks > 0.0)
                    runTail(w, numSamples, t);
                return;
            }
            continue;
        }

        // The next grid line: the transition quantum where it is finer than
        // the bar, else the bar.
        const double q = quantumTicks(*style, transitionQuant);
        const double grid = bar > 0 ? std::min(static_cast<double>(bar), q) : length;
        double f = (std::floor(d / grid) + 1.0) * grid;
        if (! betweenGridLines && f - d < kHalfTick)
            f += grid;
        f = std::min(f, length);
        const int64_t reach =
            std::max(static_cast<int64_t>(std::ceil((f - anchorTicks) / t - kSampleSlack)), anchorSample + 1);
        const int n = static_cast<int>(std::min<int64_t>(reach - anchorSample, numSamples - w));
        const bool reached = anchorSample + n == reach;

        emitEvents(sec, Span{w, anchorSample, n, d, f, reached}, out);
        anchorSample += n;
        w += n;
        const double j = reached ? f : anchorTicks + static_cast<double>(anchorSample) * t;
        positionTicks = j;
        betweenGridLines = ! reached;
        if (reached)
            anchorAt(j, t);

        if (reached && j >= length - kHalfTick)
        {
            onSectionEndReached();
            if (! isPlaying() || tailTicks > 0.0)
            {
                stopHere();
                if (tailTicks > 0.0)
                    runTail(w, numSamples, t);
                return;
            }
            continue;
        }
        if (reached && j > kHalfTick && std::floor(j / q + kSampleSlack) > std::floor(d / q + kSampleSlack))
            applyPendingAtBarBoundary();
    }
}

int StyleSequencer::sectionAtStart() const
{
    const int ending = pendingEnding;
    if (ending >= 0 && ending <= 2)
        return kFirstEnding + ending;
    const int intro = pendingIntro;
    if (intro >= 0 && intro <= 2)
        return kFirstIntro + intro;
    if (breakRequested)
        return kBreak;
    return fillRequested ? fillSectionFor(variation) : mainSectionFor(variation);
}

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
