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
    positionTicks = 0.0;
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
    positionTicks = 0.0;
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
    positionTicks = offset;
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
            const int ending = pendingEnding.exchange(-1);
            const int intro = pendingIntro.exchange(-1);
            const bool breakQueued = breakRequested.exchange(false);
            const bool fillQueued = fillRequested.exchange(false);
            const int v = variation;
            if (ending >= 0 && ending <= 2)
                enterSection(kFirstEnding + ending, kStopAfter);
            else if (intro >= 0 && intro <= 2)
                enterSection(kFirstIntro + intro, jumpDestFor(kFirstIntro + intro));
            else if (breakQueued)
                enterSection(kBreak, jumpDestFor(kBreak));
            else if (fillQueued)
                enterSection(fillSectionFor(v), mainSectionFor(v));
            else
                enterSection(mainSectionFor(v), kRepeat);
            pendingVariation = -1;
            fillOnChange = false;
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
        positionTicks = entryTicks;
        eventCursor = 0;
        markerPending = true;
        markerNewSection = false;
        return;
    }

    const int after = afterSection;
    if (after == kRepeat && isMainSection(current))
    {
        positionTicks = 0.0;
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

void StyleSequencer::emitEvents(const StyleSectionData& sec, double from, double to, int w, double ticksPerSample,
                                int numSamples, std::vector<EmittedStyleEvent>& out)
{
    const size_t count = sec.eventIndices.size();
    for (; eventCursor < count; ++eventCursor)
    {
        const uint64_t index = sec.eventIndices[eventCursor];
        if (index >= style->events.size())
            continue;
        const StyleEvent& ev = style->events[static_cast<size_t>(index)];
        const double m = static_cast<double>(static_cast<int64_t>(ev.tick) - sec.startTick);
        if (m >= to)
            break;
        if (m < from)
            continue;
        const int offset = w + static_cast<int>(std::floor((m - from) / ticksPerSample));
        EmittedStyleEvent e;
        e.sampleOffset = std::clamp(offset, 0, numSamples - 1);
        e.event = &ev;
        e.casm = ruleFor(sec, ev.channel);
        out.push_back(e);
    }
}

void StyleSequencer::renderBlock(int numSamples, std::vector<EmittedStyleEvent>& out)
{
    takeStyleHandover();
    processPendingCommands();
    const double bpm = blockBpm;
    if (! isPlaying() || style == nullptr || numSamples <= 0 || sampleRate <= 0.0 || bpm <= 0.0)
        return;
    const double t = bpm * style->ppqn / (sampleRate * 60.0);
    if (! (t > 0.0))
        return;

    if (tailTicks > 0.0)
    {
        const double left = tailTicks - numSamples * t;
        tailTicks = left > 0.0 ? left : 0.0;
        if (left <= 0.0)
            state = kStopped;
        return;
    }

    const int bar = barTicks(*style);
    int w = 0;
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
                return;
            }
            enterSection(main, kRepeat);
            continue;
        }

        const double d = positionTicks;
        const double length = sec.endTick - sec.startTick;
        if (length <= 0.0 || d >= length - kHalfTick)
        {
            onSectionEndReached();
            if (! isPlaying() || tailTicks > 0.0)
                return;
            continue;
        }

        double f = bar > 0 ? (std::floor(d / bar) + 1.0) * bar : length;
        if (bar > 0 && f - d < kHalfTick)
            f += bar;
        f = std::min(f, length);
        const int n = static_cast<int>(std::clamp(std::floor((f - d) / t), 1.0, double(numSamples - w)));
        double j = d + n * t;
        if (w + n < numSamples)
            j = std::max(f, j);

        emitEvents(sec, d, j, w, t, numSamples, out);
        positionTicks = j;
        w += n;

        if (j >= length - kHalfTick)
        {
            onSectionEndReached();
            if (! isPlaying() || tailTicks > 0.0)
                return;
            continue;
        }
        const double q = quantumTicks(*style, transitionQuant);
        if (j > kHalfTick && std::floor(j / q) > std::floor(d / q))
            applyPendingAtBarBoundary();
    }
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
