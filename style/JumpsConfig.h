#pragma once

// The jump table as sets, songs and the JUMPS page carry it: for each of the
// eight sections that end somewhere else, the section played next. Same order
// and meaning as the sequencer's jumps.

#include "style/StyleData.h"

#include <array>
#include <cstdint>

namespace Corvi
{
constexpr int kJumpRows = 8;
constexpr int kJumpColumns = 12;

struct JumpsConfig
{
    std::array<int32_t, kJumpRows> dest{0, 1, 2, 0, 1, 2, 3, 0};
    bool operator==(const JumpsConfig&) const = default;
};

// Intro A-C, Fill In AA-DD, the break.
inline constexpr std::array<int32_t, kJumpRows> kJumpSourceSections{9, 10, 11, 4, 5, 6, 7, 8};
// Main A-D, Intro A-C, Fill In AA-DD, the break.
inline constexpr std::array<int32_t, kJumpColumns> kJumpDestSections{0, 1, 2, 3, 9, 10, 11, 4, 5, 6, 7, 8};
} // namespace Corvi
