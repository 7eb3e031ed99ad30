#pragma once

// The macro mode's instrument families by General MIDI program: each family
// plays its own wah and phaser while the mode is engaged.

namespace Corvi
{
inline constexpr int kMacroFamilies = 6;

// The family of `program`, or -1 when it keeps its own wah and phaser.
constexpr int macroFamilyOf(int program)
{
    struct Span
    {
        int lo, hi, family;
    };
    constexpr Span kSpans[] = {{8, 15, 0}, {16, 23, 1}, {24, 31, 2}, {80, 87, 3}, {104, 111, 4}, {112, 119, 5}};
    for (const auto& s : kSpans)
        if (program >= s.lo && program <= s.hi)
            return s.family;
    return -1;
}
} // namespace Corvi
