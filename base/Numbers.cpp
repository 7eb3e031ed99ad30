#include "base/Numbers.h"

namespace Corvi
{
void readFinite(const juce::var& v, float& out)
{
    constexpr double kLargestFloat = std::numeric_limits<float>::max();
    const double number = static_cast<double>(v);
    if (finiteIn(number, -kLargestFloat, kLargestFloat))
        out = static_cast<float>(number);
}

void readFinite(const juce::var& v, int& out)
{
    const double number = static_cast<double>(v);
    if (std::isfinite(number))
        out = saturatingInt(number);
}
} // namespace Corvi
