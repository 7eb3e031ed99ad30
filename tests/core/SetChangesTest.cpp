/*
 * Checks how changes in a set are found and merged into a kept tree. The bytes a save would write
 * serve as the reference: the direct comparison and the look, a summary built from a whole child
 * or from its parts, must both agree with them. The merge compares two captures with each other
 * and carries only their differences into the kept tree, either as one tree or as a list of
 * children put together afterwards.
 */
#include "core/host/SetChanges.h"

#include <gtest/gtest.h>

namespace
{
// The binary form records value types, property order and child order, which makes it stricter
// than comparing values.
juce::MemoryBlock bytesOf(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return out.getMemoryBlock();
}

// Two trees are alike exactly when a save writes them to the same bytes.
TEST(SetChanges, TreesAreAlikeExactlyWhenTheirBytesAre)
{
    const juce::ValueTree base("Set", {{"a", 1}, {"b", 0.5}}, {juce::ValueTree("Child", {{"c", "x"}})});
    // Each is a near copy of the base: a double for an int, a tiny addition, swapped properties,
    // another letter case, a bool for an int, and no child. Only the second is alike: doubles next
    // to 0.5 lie much further apart than 1e-17, so the sum rounds back to 0.5.
    const std::vector<juce::ValueTree> others{
        juce::ValueTree("Set", {{"a", 1.0}, {"b", 0.5}}, {juce::ValueTree("Child", {{"c", "x"}})}),
        juce::ValueTree("Set", {{"a", 1}, {"b", 0.5 + 1e-17}}, {juce::ValueTree("Child", {{"c", "x"}})}),
        juce::ValueTree("Set", {{"b", 0.5}, {"a", 1}}, {juce::ValueTree("Child", {{"c", "x"}})}),
        juce::ValueTree("Set", {{"a", 1}, {"b", 0.5}}, {juce::ValueTree("Child", {{"c", "X"}})}),
        juce::ValueTree("Set", {{"a", true}, {"b", 0.5}}, {juce::ValueTree("Child", {{"c", "x"}})}),
        juce::ValueTree("Set", {{"a", 1}, {"b", 0.5}}),
    };
    EXPECT_TRUE(Corvi::sameTree(base, base.createCopy()));
    for (const auto& other : others)
        EXPECT_EQ(Corvi::sameTree(base, other), bytesOf(base) == bytesOf(other)) << other.toXmlString();
}

// The gain sits one level below the slot, so a part must be read with its whole subtree and not
// just its own properties.
juce::ValueTree slot(int index, float gain)
{
    return juce::ValueTree("Slot", {{"index", index}}, {juce::ValueTree("Key", {{"gain", gain}})});
}

// A child read in parts by the one that keeps them, as its own part-by-part
// look gives them.
Corvi::SetLook inParts(const juce::ValueTree& child)
{
    Corvi::SetLook look;
    // The order is depth first: the outer shell, then for each child its shell followed by its
    // parts. The child counts go in with the shells, since the sequence alone does not tell where
    // one child ends and the next begins.
    look.addShell(Corvi::shellOf(child), child.getNumChildren());
    for (const auto& inner : child)
    {
        look.addInnerShell(Corvi::shellOf(inner), inner.getNumChildren());
        for (const auto& part : inner)
            look.addPart(part);
    }
    return look;
}

Corvi::SetLook whole(const juce::ValueTree& child)
{
    Corvi::SetLook look;
    look.add(child);
    return look;
}

// A child read in parts is alike a child read whole exactly when a save would
// write the two alike: also when the same parts sit under other children.
TEST(SetChanges, ALookInPartsIsAlikeExactlyWhenTheBytesAre)
{
    const juce::ValueTree base(
        "Sounds", {{"mode", 1}},
        {juce::ValueTree("Solo", {}, {slot(0, 0.5f), slot(1, 0.5f)}), juce::ValueTree("Style", {}, {slot(0, 0.5f)})});
    // The first and last keep the slot sequence 0, 1, 0 of the base but split it 1 and 2, or 3 and
    // 0, instead of 2 and 1. Only the inner counts tell them apart. The other two change a gain
    // deep down and a property at the top.
    const std::vector<juce::ValueTree> others{
        juce::ValueTree("Sounds", {{"mode", 1}},
                        {juce::ValueTree("Solo", {}, {slot(0, 0.5f)}),
                         juce::ValueTree("Style", {}, {slot(1, 0.5f), slot(0, 0.5f)})}),
        juce::ValueTree("Sounds", {{"mode", 1}},
                        {juce::ValueTree("Solo", {}, {slot(0, 0.5f), slot(1, 0.7f)}),
                         juce::ValueTree("Style", {}, {slot(0, 0.5f)})}),
        juce::ValueTree("Sounds", {{"mode", 0}},
                        {juce::ValueTree("Solo", {}, {slot(0, 0.5f), slot(1, 0.5f)}),
                         juce::ValueTree("Style", {}, {slot(0, 0.5f)})}),
        juce::ValueTree(
            "Sounds", {{"mode", 1}},
            {juce::ValueTree("Solo", {}, {slot(0, 0.5f), slot(1, 0.5f), slot(0, 0.5f)}), juce::ValueTree("Style", {})}),
    };
    EXPECT_TRUE(inParts(base).isAlike(whole(base.createCopy())));
    EXPECT_TRUE(whole(base).isAlike(inParts(base.createCopy())));
    for (const auto& other : others)
    {
        // This comes out false for all four, so the two checks above are what prove that equal
        // trees are found alike.
        const bool alike = bytesOf(base) == bytesOf(other);
        EXPECT_EQ(inParts(base).isAlike(whole(other)), alike) << other.toXmlString();
        EXPECT_EQ(whole(base).isAlike(inParts(other)), alike) << other.toXmlString();
        EXPECT_EQ(inParts(base).isAlike(inParts(other)), alike) << other.toXmlString();
    }
    // The same trees in the same order, one of them a child instead of a grandchild.
    const juce::ValueTree deeper(
        "Sounds", {},
        {juce::ValueTree("Solo", {}, {juce::ValueTree("Slot")}), juce::ValueTree("Style", {}, {slot(0, 0.5f)})});
    const juce::ValueTree flatter(
        "Sounds", {},
        {juce::ValueTree("Solo"), juce::ValueTree("Slot"), juce::ValueTree("Style", {}, {slot(0, 0.5f)})});
    EXPECT_FALSE(inParts(deeper).isAlike(inParts(flatter)));
}

// A kept tree takes what changed between two captures, and keeps the rest as it has it.
TEST(SetChanges, AKeptTreeTakesOnlyWhatChanged)
{
    // Differs from the first capture on purpose: a style the capture gives as empty, and two SFZ
    // channels where it lists one. Comparing this tree directly with a capture would take those
    // for edits and lose them.
    const juce::ValueTree kept(
        "Set", {{"name", "song"}},
        {juce::ValueTree("Global", {{"style", "Missing"}, {"tempo", 90}}),
         juce::ValueTree("Sfz", {}, {juce::ValueTree("Sfz", {{"ch", 3}}), juce::ValueTree("Sfz", {{"ch", 5}})}),
         juce::ValueTree("Fx", {},
                         {juce::ValueTree("Left", {{"on", true}}), juce::ValueTree("Right", {{"on", true}})})});
    const std::vector<juce::ValueTree> before{
        juce::ValueTree("Global", {{"style", ""}, {"tempo", 90.0}, {"scale", 1.0}}),
        juce::ValueTree("Sfz", {}, {juce::ValueTree("Sfz", {{"ch", 5}})}),
        juce::ValueTree("Fx", {}, {juce::ValueTree("Left", {{"on", true}}), juce::ValueTree("Right", {{"on", true}})}),
        juce::ValueTree("Mixer", {{"gain", 1.0}})};
    // Equality of value trees means the same shared node, not equal content, so this also rules
    // out a copy.
    EXPECT_EQ(Corvi::withChanges(kept, before, before), kept) << "nothing changed: the kept tree itself";

    // Copying the vector copies handles to the same nodes. Assigning a new tree to an element
    // swaps the handle and leaves the first capture intact.
    auto now = before;
    // Against the first capture the tempo goes from 90 to 120, scale is gone and style is the
    // same, so the merge should touch two properties here.
    now[0] = juce::ValueTree("Global", {{"style", ""}, {"tempo", 120.0}});
    now[2] =
        juce::ValueTree("Fx", {}, {juce::ValueTree("Left", {{"on", false}}), juce::ValueTree("Right", {{"on", true}})});
    now[3] = juce::ValueTree("Mixer", {{"gain", 0.5}});
    const auto merged = Corvi::withChanges(kept, before, now);

    const auto global = merged.getChildWithName("Global");
    EXPECT_EQ(global["style"].toString(), "Missing") << "unchanged: as kept";
    EXPECT_EQ((double) global["tempo"], 120.0);
    EXPECT_FALSE(global.hasProperty("scale")) << "gone from the capture";
    EXPECT_EQ(merged.getChildWithName("Sfz").getNumChildren(), 2) << "an unchanged list stays whole";
    EXPECT_FALSE((bool) merged.getChildWithName("Fx").getChildWithName("Left")["on"]);
    // Mixer has no counterpart to merge into, so the captured child is taken with all it holds.
    EXPECT_TRUE(Corvi::sameTree(merged.getChildWithName("Mixer"), now[3])) << "a child the kept tree lacks comes whole";
    EXPECT_EQ(merged["name"].toString(), "song");
    EXPECT_EQ(kept.getChildWithName("Global")["tempo"].toString(), "90") << "the kept tree itself is left alone";

    // Child by child, a look reads the unchanged children as the kept tree holds them, not copies.
    const auto children = Corvi::childrenWithChanges(kept, before, now);
    // Three children from the kept tree plus the added Mixer.
    ASSERT_EQ(children.size(), 4u);
    // The entry is the same node as in the kept tree and still belongs to it, so editing it
    // through this list would edit the kept tree.
    EXPECT_EQ(children[1], kept.getChildWithName("Sfz")) << "unchanged: the kept tree's own";
    EXPECT_NE(children[0], kept.getChildWithName("Global"));
    EXPECT_TRUE(Corvi::sameTree(Corvi::treeOf(kept, children), merged));
    // With nothing changed, putting the children together must hand back the kept tree itself, as
    // the direct merge does.
    EXPECT_EQ(Corvi::treeOf(kept, Corvi::childrenWithChanges(kept, before, before)), kept);
}
} // namespace
