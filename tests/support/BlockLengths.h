#pragma once

// The block lengths a host may render in, block after block: the same
// length every time, or lengths that change every block.

#include <cstddef>
#include <functional>
#include <iterator>

namespace Corvi::test
{
// The length of block `index`, counted from 0.
using BlockLengths = std::function<int(int index)>;

inline BlockLengths fixedBlocks(int length)
{
    return [length](int) { return length; };
}

inline int unevenBlock(int index)
{
    static constexpr int kLengths[] = {1, 301, 64, 17, 1023, 5, 480, 2048, 129, 77};
    return kLengths[static_cast<size_t>(index) % std::size(kLengths)];
}
} // namespace Corvi::test
