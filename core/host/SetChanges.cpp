/*
 * Compares trees strictly and carries changes from one tree into another. The merge works on three
 * states: the kept children, the parts as they were before, and the parts as they are now; only
 * what differs between the last two is replayed onto copies of the kept children, so the kept tree
 * itself is never edited. `SetLook` flattens children into lists that can be compared without
 * copying the deep parts. Both rest on `sameTree`, which takes a shared node as equal at once and
 * otherwise demands the same kinds, bits and order.
 */
#include "core/host/SetChanges.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace Corvi
{
namespace
{
bool sameVar(const juce::var& a, const juce::var& b)
{
    // Doubles match by bit pattern: 0.0 and -0.0 differ, a NaN equals itself when its bits agree,
    // and the int 1 is not the double 1.0.
    if (a.isDouble() || b.isDouble())
        return a.isDouble() && b.isDouble() &&
               std::bit_cast<uint64_t>(static_cast<double>(a)) == std::bit_cast<uint64_t>(static_cast<double>(b));
    // The kinds must agree first, because `var`'s own comparison converts: it would take the int 1
    // and the string "1" as equal.
    if (a.isInt() != b.isInt() || a.isInt64() != b.isInt64() || a.isBool() != b.isBool() ||
        a.isString() != b.isString() || a.isVoid() != b.isVoid())
        return false;
    if (a.isInt() || a.isInt64() || a.isBool() || a.isString() || a.isVoid())
        return a == b;
    // Arrays, objects and binary data: as the encoding writes them.
    juce::MemoryOutputStream left, right;
    a.writeToStream(left);
    b.writeToStream(right);
    return left.getDataSize() == right.getDataSize() &&
           std::memcmp(left.getData(), right.getData(), left.getDataSize()) == 0;
}

// Goes by position: the same properties in another order count as different, since the encoding
// writes them in order.
bool sameProperties(const juce::ValueTree& a, const juce::ValueTree& b)
{
    const int count = a.getNumProperties();
    if (count != b.getNumProperties())
        return false;
    for (int i = 0; i < count; ++i)
    {
        const auto name = a.getPropertyName(i);
        if (name != b.getPropertyName(i) || ! sameVar(a.getProperty(name), b.getProperty(name)))
            return false;
    }
    return true;
}

// Each child type occurs once at most.
bool uniqueTypes(const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumChildren(); ++i)
        for (int j = i + 1; j < tree.getNumChildren(); ++j)
            if (tree.getChild(i).getType() == tree.getChild(j).getType())
                return false;
    return true;
}

bool exactlyAlike(const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a == b)
        return true;
    if (a.getType() != b.getType() || ! sameProperties(a, b) || a.getNumChildren() != b.getNumChildren())
        return false;
    for (int i = 0; i < a.getNumChildren(); ++i)
        if (! exactlyAlike(a.getChild(i), b.getChild(i)))
            return false;
    return true;
}

bool sameChildren(const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getNumChildren() != b.getNumChildren())
        return false;
    for (int i = 0; i < a.getNumChildren(); ++i)
        if (! sameTree(a.getChild(i), b.getChild(i)))
            return false;
    return true;
}

// Declared ahead because it and `takeChangedChildren` call each other, one tree level per round.
void takeChanges(juce::ValueTree& target, const juce::ValueTree& before, const juce::ValueTree& now);

void takeChangedChildren(juce::ValueTree& target, const juce::ValueTree& before, const juce::ValueTree& now)
{
    if (sameChildren(before, now))
        return;
    // Children are paired by type, which a repeated type makes ambiguous. The whole list is then
    // replaced by the present one, including children only the target had.
    if (! uniqueTypes(before) || ! uniqueTypes(now) || ! uniqueTypes(target))
    {
        target.removeAllChildren(nullptr);
        // A node has one parent at most, so appending the child itself would pull it out of `now`.
        for (const auto& child : now)
            target.appendChild(child.createCopy(), nullptr);
        return;
    }
    // Only what `before` had and `now` lacks goes; a child the target alone holds stays. Removing
    // an invalid tree does nothing.
    for (const auto& gone : before)
        if (! now.getChildWithName(gone.getType()).isValid())
            target.removeChild(target.getChildWithName(gone.getType()), nullptr);
    for (const auto& child : now)
    {
        auto into = target.getChildWithName(child.getType());
        const auto was = before.getChildWithName(child.getType());
        if (! into.isValid() || ! was.isValid())
        {
            target.removeChild(into, nullptr);
            target.appendChild(child.createCopy(), nullptr);
            continue;
        }
        // `into` is a handle to the target's own node, so these edits land in the target.
        takeChanges(into, was, child);
    }
}

void takeChanges(juce::ValueTree& target, const juce::ValueTree& before, const juce::ValueTree& now)
{
    for (int i = 0; i < now.getNumProperties(); ++i)
    {
        const auto name = now.getPropertyName(i);
        const juce::var* was = before.getPropertyPointer(name);
        // A target value that differs from both sides survives unless it was touched: with 5 in
        // the target, 0 before and 0 now it stays 5; with 3 now it becomes 3.
        if (was == nullptr || ! sameVar(*was, now.getProperty(name)))
            target.setProperty(name, now.getProperty(name), nullptr);
    }
    for (int i = 0; i < before.getNumProperties(); ++i)
        if (const auto name = before.getPropertyName(i); ! now.hasProperty(name))
            target.removeProperty(name, nullptr);
    takeChangedChildren(target, before, now);
}

juce::ValueTree ofType(const std::vector<juce::ValueTree>& children, const juce::Identifier& type)
{
    for (const auto& child : children)
        if (child.hasType(type))
            return child;
    return {};
}
} // namespace

bool sameTree(const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a == b)
        return true;
    // The framework's comparison is quick to find a difference; what it counts
    // as equal may still differ in kind or in the last bits.
    return a.isValid() == b.isValid() && a.isEquivalentTo(b) && exactlyAlike(a, b);
}

bool sameTrees(const std::vector<juce::ValueTree>& a, const std::vector<juce::ValueTree>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (! sameTree(a[i], b[i]))
            return false;
    return true;
}

juce::ValueTree shellOf(const juce::ValueTree& tree)
{
    juce::ValueTree shell(tree.getType());
    shell.copyPropertiesFrom(tree, nullptr);
    return shell;
}

void SetLook::add(const juce::ValueTree& child)
{
    // With grandchildren, the child is split so that untouched grandchildren are matched by node
    // and only the small shells, made anew each time, are compared by value. A child whose two
    // inner trees hold 1 and 0 grandchildren gives four trees (shell, inner shell, grandchild,
    // inner shell) and the shape 2, 1, 0.
    const bool hasGrandchildren =
        std::any_of(child.begin(), child.end(), [](const juce::ValueTree& c) { return c.getNumChildren() > 0; });
    if (! hasGrandchildren)
    {
        trees.push_back(child);
        tops.push_back(child);
        shape.push_back(kWhole);
        return;
    }
    addShell(shellOf(child), child.getNumChildren());
    for (const auto& inner : child)
    {
        addInnerShell(shellOf(inner), inner.getNumChildren());
        for (const auto& grandchild : inner)
            addPart(grandchild);
    }
}

void SetLook::addShell(const juce::ValueTree& shell, int children)
{
    trees.push_back(shell);
    tops.push_back(shell);
    shape.push_back(children);
}

void SetLook::addInnerShell(const juce::ValueTree& shell, int children)
{
    trees.push_back(shell);
    shape.push_back(children);
}

void SetLook::addPart(const juce::ValueTree& grandchild)
{
    trees.push_back(grandchild);
}

bool SetLook::isAlike(const SetLook& other) const
{
    // The shape holds the nesting that the flat list of trees loses.
    return shape == other.shape && sameTrees(trees, other.trees);
}

std::vector<juce::ValueTree> childrenWithChanges(const juce::ValueTree& kept,
                                                 const std::vector<juce::ValueTree>& before,
                                                 const std::vector<juce::ValueTree>& now)
{
    // Copies handles, not trees: unchanged entries remain the kept tree's own nodes, which
    // `treeOf` relies on.
    std::vector<juce::ValueTree> children(kept.begin(), kept.end());
    // Walks `now` alone, so a kept child that has no counterpart there stays, even if `before` had
    // one.
    for (const auto& child : now)
    {
        const auto was = ofType(before, child.getType());
        if (was.isValid() && sameTree(was, child))
            continue;
        const auto into = std::find_if(children.begin(), children.end(),
                                       [&child](const juce::ValueTree& c) { return c.hasType(child.getType()); });
        // Without both an earlier state and a kept child there is nothing to merge, so the present
        // child is taken whole and moves to the end: kept A, B with a new A gives B, A.
        if (into == children.end() || ! was.isValid())
        {
            if (into != children.end())
                children.erase(into);
            children.push_back(child.createCopy());
            continue;
        }
        // Copied before editing, since the handle still points into the kept tree.
        auto changed = into->createCopy();
        takeChanges(changed, was, child);
        *into = changed;
    }
    return children;
}

juce::ValueTree treeOf(const juce::ValueTree& kept, const std::vector<juce::ValueTree>& children)
{
    // `==` on trees tests for the same node, so this holds only when nothing was replaced, added
    // or reordered; the caller then gets the kept tree itself, not a copy.
    if (std::equal(children.begin(), children.end(), kept.begin(), kept.end()))
        return kept;
    auto tree = shellOf(kept);
    for (const auto& child : children)
        tree.appendChild(child.createCopy(), nullptr);
    return tree;
}

juce::ValueTree withChanges(const juce::ValueTree& kept, const std::vector<juce::ValueTree>& before,
                            const std::vector<juce::ValueTree>& now)
{
    return treeOf(kept, childrenWithChanges(kept, before, now));
}
} // namespace Corvi
