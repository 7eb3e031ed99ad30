/*
 * Sizes and zeroes the sample ring, restarting its write index each time.
 */
#include "engine/effects/DelayLine.h"

#include <algorithm>

namespace Corvi
{

void DelayLine::allocate(int minLength)
{
    data.assign(static_cast<size_t>(nextPowerOfTwo(std::max(minLength, 1))), 0.0f);
    // A request for 1000 gives 1024 slots and mask 1023, so index -1 wraps to 1023 without a
    // branch.
    mask = static_cast<int>(data.size()) - 1;
    writeIndex = 0;
}

void DelayLine::clear()
{
    std::fill(data.begin(), data.end(), 0.0f);
    writeIndex = 0;
}

} // namespace Corvi
