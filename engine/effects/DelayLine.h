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

    void write(float x)
    {
        data[static_cast<size_t>(writeIndex)] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    // Four-point cubic read at a fractional distance behind the write index.
    float readCubic(float distance) const
    {
        const float q = static_cast<float>(writeIndex) - distance;
        const float whole = std::floor(q);
        const int i = static_cast<int>(whole);
        return voicemath::catmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), q - whole);
    }

    // Linear read at a fractional distance behind the write index.
    float readLinear(float distance) const
    {
        const float q = static_cast<float>(writeIndex) - distance;
        const float whole = std::floor(q);
        const int i = static_cast<int>(whole);
        const float a = at(i);
        return a + (at(i + 1) - a) * (q - whole);
    }

    int length() const { return static_cast<int>(data.size()); }
    bool empty() const { return data.empty(); }

private:
    float at(int index) const { return data[static_cast<size_t>(index & mask)]; }

    std::vector<float> data;
    int mask = 0;
    int writeIndex = 0;
};

} // namespace Corvi
