#pragma once

// Builds small styles in memory: sections laid end to end on one time line,
// notes and controllers inside them, and chord rules per section.
//
//   StyleFixture f(480);                // 480 PPQN, 4/4
//   f.section(kMainA, 1920).note(kMainA, 0, 12, 48, 100, 240);
//   f.rule(kMainA, StyleFixture::transposing(12, 12));
//   const StyleData& s = f.finish();

#include "style/StyleData.h"

#include <algorithm>
#include <memory>

namespace Corvi::test
{
enum FixtureSection : int
{
    kMainA = 0,
    kMainB = 1,
    kMainC = 2,
    kMainD = 3,
    kFillAA = 4,
    kFillBB = 5,
    kFillCC = 6,
    kFillDD = 7,
    kBreak = 8,
    kIntroA = 9,
    kIntroB = 10,
    kIntroC = 11,
    kEndingA = 12,
    kEndingB = 13,
    kEndingC = 14
};

class StyleFixture
{
public:
    explicit StyleFixture(int ppqn = 480, int numerator = 4, int denominator = 4) : style(std::make_unique<StyleData>())
    {
        style->ppqn = ppqn;
        style->timeSigNumerator = numerator;
        style->timeSigDenominator = denominator;
    }

    // Appends a section of `length` ticks after the ones added before.
    StyleFixture& section(int id, int length)
    {
        auto& s = style->sections[static_cast<size_t>(id)];
        s.section = static_cast<StyleSection>(id);
        s.startTick = nextStart;
        s.endTick = nextStart + length;
        s.present = true;
        nextStart += length;
        return *this;
    }

    StyleFixture& event(int id, int tick, uint8_t status, int channel, int d1, int d2)
    {
        const auto& s = style->sections[static_cast<size_t>(id)];
        style->events.push_back(StyleEvent{static_cast<uint32_t>(s.startTick + tick), status,
                                           static_cast<uint8_t>(channel), static_cast<uint8_t>(d1),
                                           static_cast<uint8_t>(d2)});
        return *this;
    }

    StyleFixture& note(int id, int tick, int channel, int key, int velocity, int length)
    {
        event(id, tick, 0x90, channel, key, velocity);
        return event(id, tick + length, 0x80, channel, key, 0);
    }

    StyleFixture& rule(int id, const CasmEntry& entry)
    {
        style->sections[static_cast<size_t>(id)].casm.push_back(entry);
        style->hasCasm = true;
        return *this;
    }

    // A rule that follows the chord through the melody table, from source C Maj7.
    static CasmEntry transposing(int source, int dest, uint8_t ntt = 1)
    {
        CasmEntry e;
        e.sourceChannel = static_cast<uint8_t>(source);
        e.destChannel = static_cast<uint8_t>(dest);
        e.sourceRoot = 0;
        e.sourceChordType = 2;
        for (auto* b : {&e.lowBlock, &e.midBlock, &e.highBlock})
            b->ntt = ntt;
        return e;
    }

    // A drum rule: notes play unchanged.
    static CasmEntry fixed(int source, int dest)
    {
        CasmEntry e = transposing(source, dest, 0);
        for (auto* b : {&e.lowBlock, &e.midBlock, &e.highBlock})
            b->ntr = 1;
        e.drum = 1;
        return e;
    }

    // Sorts the events and gives every section the indices of its own.
    const StyleData& finish()
    {
        std::stable_sort(style->events.begin(), style->events.end(),
                         [](const StyleEvent& a, const StyleEvent& b) { return a.tick < b.tick; });
        for (auto& s : style->sections)
        {
            s.eventIndices.clear();
            if (! s.present)
                continue;
            for (size_t i = 0; i < style->events.size(); ++i)
            {
                const auto tick = static_cast<int>(style->events[i].tick);
                if (tick >= s.startTick && tick < s.endTick)
                    s.eventIndices.push_back(i);
            }
        }
        return *style;
    }

    StyleData& data() { return *style; }

private:
    std::unique_ptr<StyleData> style;
    int nextStart = 0;
};
} // namespace Corvi::test
