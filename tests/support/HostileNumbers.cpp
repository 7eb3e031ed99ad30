/*
 * Copies a tree and overwrites its numbers and booleans recursively, leaving other text as it is.
 */
#include "tests/support/HostileNumbers.h"

namespace Corvi::test
{
namespace
{
bool isNumberText(const juce::String& text)
{
    // The digit is required so that text such as "-" or "e" is left alone.
    return text.containsAnyOf("0123456789") && text.containsOnly("0123456789+-.eE");
}

void poison(juce::ValueTree tree, const juce::String& value)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName(i);
        const juce::var& v = tree[name];
        if (v.isBool())
            tree.setProperty(name, true, nullptr);
        else if (v.isInt() || v.isInt64() || v.isDouble() || (v.isString() && isNumberText(v.toString())))
            tree.setProperty(name, value, nullptr);
    }
    for (auto child : tree)
        poison(child, value);
}
} // namespace

juce::ValueTree poisoned(const juce::ValueTree& tree, const juce::String& value)
{
    // A ValueTree refers to shared data, so poisoning without this copy would change the caller's
    // tree.
    auto copy = tree.createCopy();
    poison(copy, value);
    return copy;
}
} // namespace Corvi::test
