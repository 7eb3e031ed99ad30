/*
 * Turns text, variants and tree properties into numbers. numberOf sends text to numberIn and lets
 * other variants convert themselves; readFinite and the property functions build on it and turn
 * away results that are not finite.
 */
#include "base/Numbers.h"

#include <charconv>
#include <string>
#include <system_error>

namespace Corvi
{
double numberIn(const juce::String& text)
{
    const std::string utf8 = text.toStdString();
    const char* first = utf8.data();
    const char* const last = first + utf8.size();
    while (first != last && juce::CharacterFunctions::isWhitespace(static_cast<juce::juce_wchar>(*first)))
        ++first;
    // The standard reader takes a minus sign but no plus sign.
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars leaves value untouched here, so "1e999" would pass for 0; NaN lets the callers
    // refuse it.
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<double>::quiet_NaN();
    return error == std::errc() ? value : 0.0;
}

double numberOf(const juce::var& v)
{
    return v.isString() ? numberIn(v.toString()) : static_cast<double>(v);
}

void readFinite(const juce::var& v, float& out)
{
    constexpr double kLargestFloat = std::numeric_limits<float>::max();
    const double number = numberOf(v);
    // Tested as a double, before the cast: 1e39 does not fit a float and leaves out as it was.
    if (finiteIn(number, -kLargestFloat, kLargestFloat))
        out = static_cast<float>(number);
}

void readFinite(const juce::var& v, int& out)
{
    const double number = numberOf(v);
    // saturatingInt needs this test, since its clamp lets NaN through to the cast.
    if (std::isfinite(number))
        out = saturatingInt(number);
}

std::optional<double> finiteProperty(const juce::ValueTree& tree, const juce::Identifier& id)
{
    const juce::var* value = tree.getPropertyPointer(id);
    if (value == nullptr)
        return std::nullopt;
    const double number = numberOf(*value);
    if (! std::isfinite(number))
        return std::nullopt;
    return number;
}

int intProperty(const juce::ValueTree& tree, const juce::Identifier& id, int fallback)
{
    const auto number = finiteProperty(tree, id);
    // Text that holds no number gives 0 here, not the fallback.
    return number.has_value() ? saturatingInt(*number) : fallback;
}
} // namespace Corvi
