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

// The type and properties of `tree`, without its children.
juce::ValueTree shellOf(const juce::ValueTree& tree);

// A set as one look of the state watch reads it, child by child in the set's
// order, so that a look needs no large child built whole: a child is read
// either whole or in parts (its shell, then for each of its children that
// one's shell followed by its own children whole). Two looks are alike
// exactly when the sets they read would encode alike, however each child was
// read.
class SetLook
{
public:
    // A child of the set, in parts when it has grandchildren, else whole.
    void add(const juce::ValueTree& child);
    // A child read in parts: its shell and how many children it has, each
    // to follow through addInnerShell.
    void addShell(const juce::ValueTree& shell, int children);
    // A child of that child: its shell and how many children it has, each
    // to follow through addPart.
    void addInnerShell(const juce::ValueTree& shell, int children);
    void addPart(const juce::ValueTree& grandchild);

    // The set's children, whole or as their shells.
    const std::vector<juce::ValueTree>& children() const { return tops; }
    bool isAlike(const SetLook& other) const;

private:
    static constexpr int kWhole = -1;
    std::vector<juce::ValueTree> trees, tops;
    // For each child kWhole or its number of children, then for each of
    // those its number of children.
    std::vector<int> shape;
};

// `kept` with what changed from `before` to `now`, each a list of children of
// one type apiece: a child that is alike in both stays as `kept` has it
// (also when `kept` lacks it); one that changed takes, property by property,
// what changed, and its own children the same way where their types are
// unique, else the changed list whole. A child `kept` lacks comes in whole.
// Gives `kept` itself back when nothing changed.
juce::ValueTree withChanges(const juce::ValueTree& kept, const std::vector<juce::ValueTree>& before,
                            const std::vector<juce::ValueTree>& now);

// The children of withChanges' tree, in its order, without building it: a
// child that stays as `kept` has it is `kept`'s own (read it, never add it to
// another tree), a changed one a tree of its own. Costs what the changed
// children hold, however large the unchanged ones.
std::vector<juce::ValueTree> childrenWithChanges(const juce::ValueTree& kept,
                                                 const std::vector<juce::ValueTree>& before,
                                                 const std::vector<juce::ValueTree>& now);

// A tree of `kept`'s type and properties holding a copy of each of
// `children`; `kept` itself when they are its own, in its order.
juce::ValueTree treeOf(const juce::ValueTree& kept, const std::vector<juce::ValueTree>& children);
} // namespace Corvi
