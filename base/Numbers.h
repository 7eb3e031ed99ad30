#pragma once

// Numbers from files, sets and hosts pass through these before they are kept.
// A comparison is false for NaN, so a clamp written as `x < lo ? lo : ...`
// lets NaN through; each of these tests finiteness first.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

namespace Corvi
{
// True when x is a finite number inside lo..hi.
template <std::floating_point T>
bool finiteIn(T x, T lo, T hi) noexcept
{
    return std::isfinite(x) && x >= lo && x <= hi;
}

// x limited to lo..hi, or nothing when x is not a finite number.
template <std::floating_point T>
std::optional<T> finiteWithin(T x, T lo, T hi) noexcept
{
    if (! std::isfinite(x))
        return std::nullopt;
    return std::clamp(x, lo, hi);
}

// x limited to lo..hi; fallback when x is not a finite number.
template <std::floating_point T>
T limitOr(T x, T lo, T hi, T fallback) noexcept
{
    return finiteWithin(x, lo, hi).value_or(fallback);
}

// A finite double as an int32, truncated towards zero and saturating at the
// int32 range.
inline int32_t saturatingInt(double value) noexcept
{
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(value), kLowest, kHighest));
}

// The number at the start of a text, read as the framework reads one (leading
// spaces, an optional sign, the longest number that follows, 0 when none) but
// without its decoder, whose exponent overflows an int on a long one. A number
// beyond a double's range gives NaN.
double numberIn(const juce::String& text);

// The number that v holds; a text as numberIn reads it.
double numberOf(const juce::var& v);

// Reads the number that v holds (a text as the framework reads it, so that a
// text that is no number gives 0) into out when it is finite and fits out's
// type; otherwise out keeps its value. An int is truncated and saturates.
void readFinite(const juce::var& v, float& out);
void readFinite(const juce::var& v, int& out);

// The property as a finite number, read as numberOf reads it; nothing when it
// is missing or not finite.
std::optional<double> finiteProperty(const juce::ValueTree& tree, const juce::Identifier& id);

// The property as an int, truncated and saturating; fallback when it is
// missing or not finite.
int intProperty(const juce::ValueTree& tree, const juce::Identifier& id, int fallback);
} // namespace Corvi
