#pragma once

// Comparing and merging set trees as a save writes them. Message thread, or
// any thread for trees that no other thread changes.

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace Corvi
{
// Two trees a save writes alike: the same types, properties in the same
// order with values of the same kind and the same bits, and children alike.
bool sameTree(const juce::ValueTree& a, const juce::ValueTree& b);
bool sameTrees(const std::vector<juce::ValueTree>& a, const std::vector<juce::ValueTree>& b);

// `kept` with what changed from `before` to `now`, each a list of children of
// one type apiece: a child that is alike in both stays as `kept` has it
// (also when `kept` lacks it); one that changed takes, property by property,
// what changed, and its own children the same way where their types are
// unique, else the changed list whole. A child `kept` lacks comes in whole.
// Gives `kept` itself back when nothing changed.
juce::ValueTree withChanges(const juce::ValueTree& kept, const std::vector<juce::ValueTree>& before,
                            const std::vector<juce::ValueTree>& now);
} // namespace Corvi
