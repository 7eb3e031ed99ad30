#pragma once

#include "engine/effects/DspMath.h"

#include <vector>

namespace Corvi
{

// A ring of float samples whose length is a power of two. Distances are counted back from the write
// index, the slot that the next write fills.
class DelayLine
{
public:
    // Message thread or prepare: sizes the line to the smallest power of two >= minLength, zeroed.
    void allocate(int minLength);
    // Audio thread: zeroes every sample and moves the write index to 0.
    void clear();

    // Audio thread: stores x and advances the write index.
    void write(float x)
    {
        data[static_cast<size_t>(writeIndex)] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    // Audio thread: four-point cubic read at a fractional distance behind the write index.
    float readCubic(float distance) const
    {
        const Position p = locate(distance);
        return voicemath::catmullRom(at(p.index - 1), at(p.index), at(p.index + 1), at(p.index + 2), p.fraction);
    }

    // Audio thread: linear read at a fractional distance behind the write index.
    float readLinear(float distance) const
    {
        const Position p = locate(distance);
        const float a = at(p.index);
        return a + (at(p.index + 1) - a) * p.fraction;
    }

    int length() const { return static_cast<int>(data.size()); }
    bool empty() const { return data.empty(); }

private:
    struct Position
    {
        int index;
        float fraction;
    };

    // The read point write index - distance, split so that the fraction keeps its precision on long lines.
    Position locate(float distance) const
    {
        const float whole = std::floor(distance);
        const float fraction = distance - whole;
        const int back = static_cast<int>(whole);
        if (fraction > 0.0f)
            return {writeIndex - back - 1, 1.0f - fraction};
        return {writeIndex - back, 0.0f};
    }

    float at(int index) const { return data[static_cast<size_t>(index & mask)]; }

    std::vector<float> data;
    int mask = 0;
    int writeIndex = 0;
};

} // namespace Corvi
