#pragma once

// A meter shows the largest reading of the last block. A block that is
// rendered in several calls keeps the largest of them: a call that continues
// the block raises what the meter shows instead of replacing it.
// Audio thread; any thread reads the meter.

#include <algorithm>
#include <atomic>

namespace Corvi
{
inline void showReading(std::atomic<float>& meter, float reading, bool continuesBlock)
{
    meter.exchange(continuesBlock ? std::max(meter.load(), reading) : reading);
}
} // namespace Corvi
