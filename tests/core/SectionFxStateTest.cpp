/*
 * Checks two codecs that turn engine state into value trees and back: one for the send effects of
 * the style and solo racks, one for the SFZ instruments on the channels. Each test sets fields on
 * a fake engine, captures or applies a tree, then reads the fields or the call log. A tree of the
 * wrong type leaves the engine as it was, while a valid but empty SFZ list clears the channels it
 * does not name.
 */
#include "core/state/SectionFxState.h"
#include "tests/core/SetEngineFake.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

using namespace Corvi;

namespace
{
// The engine is declared first because members are built in order and the codec binds to it.
struct SectionFxCase : ::testing::Test
{
    test::SetEngineFake engine;
    SectionFxState fx{engine};
};

// Builds a state with one rack holding just the given properties, so a test can see what apply
// does with a partial tree.
juce::ValueTree rack(const juce::Identifier& side, std::initializer_list<std::pair<const char*, juce::var>> props)
{
    juce::ValueTree tree(SectionFxState::kType);
    juce::ValueTree child(side);
    for (const auto& [name, value] : props)
        child.setProperty(name, value, nullptr);
    tree.appendChild(child, nullptr);
    return tree;
}
} // namespace

TEST_F(SectionFxCase, RoundTripRestoresBothRacks)
{
    engine.styleRack.chorusLevel = 1.5f;
    engine.styleRack.reverbOn = false;
    engine.styleRack.delayDiv = 4;
    engine.soloRack.reverbSize = 0.25f;
    engine.soloRack.delayTimeSig = 1;
    const auto saved = fx.capture();

    ASSERT_EQ(saved.getNumChildren(), 2);
    EXPECT_EQ(saved.getChild(0).getType().toString(), "Left");
    EXPECT_EQ(saved.getChild(1).getType().toString(), "Right");
    EXPECT_EQ(saved.getChild(0).getNumProperties(), 24);
    EXPECT_EQ(saved.getChild(0).getPropertyName(0).toString(), "chorusOn");
    EXPECT_EQ(saved.getChild(0).getPropertyName(23).toString(), "delayDiv");
    // The value type is part of the saved form: the binary writer stores a double and an int
    // differently, even for equal numbers.
    EXPECT_TRUE(saved.getChild(0)["chorusLevel"].isDouble());
    EXPECT_TRUE(saved.getChild(0)["delayDiv"].isInt());

    // Moves each changed field away from its saved value, so that only apply can bring it back.
    engine.styleRack.chorusLevel = 0.0f;
    engine.styleRack.reverbOn = true;
    engine.styleRack.delayDiv = 0;
    engine.soloRack.reverbSize = 1.0f;
    engine.soloRack.delayTimeSig = 0;
    fx.apply(saved);

    EXPECT_FLOAT_EQ(engine.styleRack.chorusLevel, 1.5f);
    EXPECT_FALSE(engine.styleRack.reverbOn);
    EXPECT_EQ(engine.styleRack.delayDiv, 4);
    EXPECT_FLOAT_EQ(engine.soloRack.reverbSize, 0.25f);
    EXPECT_EQ(engine.soloRack.delayTimeSig, 1);
    EXPECT_TRUE(fx.capture().isEquivalentTo(saved));
}

TEST_F(SectionFxCase, ValuesAreClampedOrFolded)
{
    struct Case
    {
        const char* name;
        juce::var value;
        double expected;
    };
    // Numbers outside a range go to its nearest end: chorusLevel 3 becomes 2 and chorusRateHz 0
    // becomes 0.01. For delayDiv, -1 becomes 0 but 9 passes. The last two rows send text that is
    // no finite number and expect the 1 and 2 set in the loop, so such input changes nothing.
    const Case cases[] = {
        {"chorusLevel", 3.0, 2.0},   {"delayFeedback", 1.0, 0.95}, {"delayDiv", -1, 0.0},
        {"delayDiv", 9, 9.0},        {"reverbAlgo", 5, 1.0},       {"delayTimeSig", -2, 0.0},
        {"chorusRateHz", 0.0, 0.01}, {"delayDampHz", 50.0, 200.0}, {"delayHpHz", 9000.0, 2000.0},
        {"delaySmoothMs", 0.0, 1.0}, {"chorusCentre", 90.0, 50.0}, {"reverbErMix", -1.0, 0.0},
        {"chorusLevel", "nan", 1.0}, {"delayDiv", "inf", 2.0},
    };
    for (const auto& c : cases)
    {
        SectionSendFx& rackFx = engine.styleRack;
        // Set anew for each case, or a clamped result from an earlier row would hide what the
        // "nan" and "inf" rows do.
        rackFx.chorusLevel = 1.0f;
        rackFx.delayDiv = 2;
        fx.apply(rack(SectionFxState::kStyleRack, {{c.name, c.value}}));
        const auto props = fx.capture().getChild(0);
        // The values pass through float fields, so 0.95 and 0.01 come back slightly off when read
        // as double.
        EXPECT_NEAR(static_cast<double>(props[c.name]), c.expected, 1e-6) << c.name << " " << c.value.toString();
    }
}

TEST_F(SectionFxCase, MissingRackOrWrongTypeChangesNothing)
{
    engine.soloRack.chorusDepth = 0.3f;
    fx.apply(rack(SectionFxState::kStyleRack, {{"chorusDepth", 0.9}}));
    EXPECT_FLOAT_EQ(engine.styleRack.chorusDepth, 0.9f);
    EXPECT_FLOAT_EQ(engine.soloRack.chorusDepth, 0.3f);

    auto wrong = rack(SectionFxState::kSoloRack, {{"chorusDepth", 0.1}});
    // The child inside is valid and names the solo rack; only the parent type is wrong. Apply must
    // therefore test the parent before it looks at children.
    juce::ValueTree other("GlobalState");
    // A value tree node can have just one parent, hence the copy.
    other.appendChild(wrong.getChild(0).createCopy(), nullptr);
    fx.apply(other);
    fx.apply({});
    EXPECT_FLOAT_EQ(engine.soloRack.chorusDepth, 0.3f);
}

namespace
{
// The root is declared before the folder that is derived from it. The constructor makes it the
// process root before a codec runs, because entries whose path is gone are looked up in the sfz
// folder there.
struct SfzCase : ::testing::Test
{
    SfzCase()
    {
        root.makeProcessRoot();
        sfzFolder.createDirectory();
        EXPECT_TRUE(sfzFolder.getChildFile("strings.sfz").replaceWithText("<region> sample=a.wav"));
        EXPECT_TRUE(root.file("elsewhere/brass.sfz").create().wasOk());
    }

    // Apply tries path first; file is the bare name used for the fallback.
    static juce::ValueTree entry(juce::var channel, const juce::String& path, const juce::String& file)
    {
        juce::ValueTree e(SfzState::kEntry);
        e.setProperty("ch", channel, nullptr);
        e.setProperty("path", path, nullptr);
        e.setProperty("file", file, nullptr);
        return e;
    }

    test::TempRoot root;
    juce::File sfzFolder = root.file("sfz");
    test::SetEngineFake engine;
    SfzState sfz{engine};
};
} // namespace

TEST_F(SfzCase, RoundTripListsRenderedChannelsOnly)
{
    const auto brass = root.file("elsewhere/brass.sfz").getFullPathName();
    // Channel 12 is set up exactly like the other two, yet capture leaves it out, as it is not a
    // rendered channel.
    for (int c : {3, 12, 17})
    {
        engine.ch[size_t(c)].sfz = true;
        engine.ch[size_t(c)].sfzPath = brass;
    }
    const auto saved = sfz.capture();
    ASSERT_EQ(saved.getNumChildren(), 2);
    EXPECT_EQ(static_cast<int>(saved.getChild(0)["ch"]), 3);
    EXPECT_EQ(static_cast<int>(saved.getChild(1)["ch"]), 17);
    EXPECT_EQ(saved.getChild(1)["path"].toString(), brass);
    EXPECT_EQ(saved.getChild(1)["file"].toString(), "brass.sfz");

    // Only the flag is reset and the paths stay, so the flags checked below must come from fresh
    // loads.
    for (auto& c : engine.ch)
        c.sfz = false;
    sfz.apply(saved);
    EXPECT_TRUE(engine.ch[3].sfz && engine.ch[17].sfz);
    EXPECT_FALSE(engine.ch[12].sfz);
    EXPECT_TRUE(sfz.capture().isEquivalentTo(saved));
}

TEST_F(SfzCase, ApplyLoadsResolvesAndClears)
{
    engine.ch[5].sfz = true; // not listed: cleared
    engine.ch[6].sfz = true; // listed, but its load fails: cleared
    engine.failingSfz = root.file("elsewhere/brass.sfz");
    const auto brass = engine.failingSfz.getFullPathName();

    juce::ValueTree tree(SfzState::kType);
    tree.appendChild(entry(6, brass, "brass.sfz"), nullptr);
    tree.appendChild(entry(2, "/gone/strings.sfz", "strings.sfz"), nullptr);  // moved set: found in root/sfz
    tree.appendChild(entry(12, "/gone/strings.sfz", "strings.sfz"), nullptr); // unrendered channel still loads
    tree.appendChild(entry(30, brass, "brass.sfz"), nullptr);
    tree.appendChild(entry(-1, brass, "brass.sfz"), nullptr);
    tree.appendChild(juce::ValueTree("Other"), nullptr);
    sfz.apply(tree);

    EXPECT_TRUE(engine.ch[2].sfz);
    EXPECT_EQ(engine.ch[2].sfzPath, sfzFolder.getChildFile("strings.sfz").getFullPathName());
    EXPECT_TRUE(engine.ch[12].sfz);
    EXPECT_FALSE(engine.ch[5].sfz);
    EXPECT_FALSE(engine.ch[6].sfz);
    // Loads run in entry order, then a pass in channel order clears active channels that got no
    // instrument: 5 was not listed and 6 failed. Channels 30 and -1 are dropped before they reach
    // the engine, and the child of another type is skipped.
    const std::vector<std::string> expected{"loadSfz brass.sfz 6 0", "loadSfz strings.sfz 2 0",
                                            "loadSfz strings.sfz 12 0", "clearSfz 5 0", "clearSfz 6 0"};
    EXPECT_EQ(engine.log, expected);
}

TEST_F(SfzCase, FileNameCannotLeaveTheSfzFolder)
{
    // This file really exists one level above the sfz folder. Without it, a name that climbs out
    // would fail merely because nothing is there.
    EXPECT_TRUE(root.file("secret.sfz").replaceWithText("<region>"));
    juce::ValueTree tree(SfzState::kType);
    // The path is missing, so each name goes to the fallback, which must refuse folder parts, a
    // home prefix and absolute paths. The empty log shows that no load was even tried.
    for (const char* name : {"../secret.sfz", "../elsewhere/brass.sfz", "~/secret.sfz", "/etc/passwd"})
        tree.appendChild(entry(1, "/gone/x.sfz", name), nullptr);
    sfz.apply(tree);
    EXPECT_TRUE(engine.log.empty());
    EXPECT_FALSE(engine.ch[1].sfz);
}

TEST_F(SfzCase, EmptyStateClearsAndInvalidStateKeeps)
{
    engine.ch[4].sfz = true;
    // A default tree is invalid and, like one of a foreign type, says nothing about SFZ channels.
    // An empty tree of the right type says that none is in use.
    sfz.apply({});
    sfz.apply(juce::ValueTree("SectionFx"));
    EXPECT_TRUE(engine.ch[4].sfz);
    sfz.apply(juce::ValueTree(SfzState::kType));
    EXPECT_FALSE(engine.ch[4].sfz);
}

TEST_F(SfzCase, SecondEntryForAChannelPlays)
{
    juce::ValueTree tree(SfzState::kType);
    tree.appendChild(entry(0, root.file("elsewhere/brass.sfz").getFullPathName(), "brass.sfz"), nullptr);
    // With an empty path this entry goes straight to the fallback. Both entries load in turn, so
    // the later one stays, and the log holds two loads with no clear between them.
    tree.appendChild(entry(0, "", "strings.sfz"), nullptr);
    sfz.apply(tree);
    EXPECT_EQ(engine.ch[0].sfzPath, sfzFolder.getChildFile("strings.sfz").getFullPathName());
    EXPECT_EQ(engine.log.size(), 2u);
}
