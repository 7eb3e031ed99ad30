#pragma once

// Field tables for the processor's children of a set: one table names each
// property, the atomic that holds it and the rule a read value passes, and
// drives both directions. Capture writes flags as booleans, numbers as doubles
// converted from the stored floats and integers as ints; apply keeps a field's
// current value when the property is missing or not a finite number.

#include "base/Numbers.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <variant>

namespace Corvi::state
{
// What a read value passes before it is stored.
enum class Rule : uint8_t
{
    Store,    // as read
    Clamp,    // into low..high
    Binary,   // 1 when above 0, else 0
    NotBelow, // as read when above low, else low
};

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

template <typename Owner>
struct Field
{
    using Flag = std::atomic<bool> Owner::*;
    using Number = std::atomic<float> Owner::*;
    using Integer = std::atomic<int32_t> Owner::*;

    const char* name;
    std::variant<Flag, Number, Integer> member;
    Rule rule = Rule::Store;
    double low = -kUnbounded;
    double high = kUnbounded;
};

// The stem followed by the index in decimal digits ("subFlag" 3 is "subFlag3").
juce::Identifier indexedId(const juce::String& stem, int index);

// The value after the rule.
double passRule(double value, Rule rule, double low, double high);

// A float as the double a set stores.
inline juce::var storedNumber(float value)
{
    return static_cast<double>(value);
}

template <typename Owner>
void captureFields(juce::ValueTree& tree, const Owner& owner, std::span<const Field<Owner>> fields);

template <typename Owner>
void applyFields(const juce::ValueTree& tree, Owner& owner, std::span<const Field<Owner>> fields);

// ---- implementation ----

namespace detail
{
bool readFlag(const juce::ValueTree& tree, const juce::Identifier& id, bool current);
// Truncated towards zero, saturating at the int32 range.
int32_t toInteger(double value);
} // namespace detail

template <typename Owner>
void captureFields(juce::ValueTree& tree, const Owner& owner, std::span<const Field<Owner>> fields)
{
    for (const auto& field : fields)
    {
        const juce::Identifier id(field.name);
        std::visit(
            [&](auto member)
            {
                const auto value = (owner.*member).load();
                if constexpr (std::is_same_v<decltype(value), float>)
                    tree.setProperty(id, storedNumber(value), nullptr);
                else
                    tree.setProperty(id, value, nullptr);
            },
            field.member);
    }
}

template <typename Owner>
void applyFields(const juce::ValueTree& tree, Owner& owner, std::span<const Field<Owner>> fields)
{
    for (const auto& field : fields)
    {
        const juce::Identifier id(field.name);
        std::visit(
            [&](auto member)
            {
                auto& target = owner.*member;
                using Value = decltype(target.load());
                if constexpr (std::is_same_v<Value, bool>)
                {
                    target.exchange(detail::readFlag(tree, id, target.load()));
                }
                else
                {
                    const auto read = finiteProperty(tree, id);
                    if (! read.has_value())
                        return;
                    const double value = passRule(*read, field.rule, field.low, field.high);
                    if constexpr (std::is_same_v<Value, float>)
                        target.exchange(static_cast<float>(value));
                    else
                        target.exchange(detail::toInteger(value));
                }
            },
            field.member);
    }
}
} // namespace Corvi::state
