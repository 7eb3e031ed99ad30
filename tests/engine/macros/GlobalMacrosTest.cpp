/*
 * Checks that the effect settings of each family survive a save and a load through an XML file,
 * and how a load decides which family an element belongs to. The settings live in one object
 * shared by the whole process, so the fixture sets up a temporary root and resets the families
 * before each test. A test then either saves from memory or writes XML by hand, calls loadZestor
 * and looks at the families.
 */
#include "engine/macros/GlobalMacros.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{

struct MacroFixture
{
    MacroFixture()
    {
        root.makeProcessRoot();
        // The shared object outlives a test, so without this reset values from an earlier test
        // would show up in the next.
        for (auto& family : macros.families)
            family = FamilyFxParams{};
    }
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    void writeFile(const char* xml) const { ASSERT_TRUE(root.file(GlobalMacros::kFileName).replaceWithText(xml)); }

    test::TempRoot root;
    GlobalMacros& macros = GlobalMacros::get();
};

TEST(GlobalMacros, SaveThenLoadRestoresEveryStoredField)
{
    MacroFixture f;
    FamilyFxParams& organ = f.macros.families[1];
    organ.eqEnabled = true;
    organ.eqGain = {1.5f, -2.0f, 3.25f, 0.0f, -6.0f};
    organ.eqFreq[4] = 9000.0f;
    organ.wahEnabled = true;
    organ.wahBaseHz = 620.0f;
    organ.phaserMix = 0.4f;
    organ.delayTimeSig = 1;
    organ.delayDiv = 3;
    organ.reverbTail = 0.9f;
    organ.reverbLpNorm = 0.75f;
    // A copy is needed because organ refers to the live settings, which are reset before the load.
    const FamilyFxParams saved = organ;
    ASSERT_TRUE(f.macros.saveZestor());

    organ = FamilyFxParams{};
    organ.delayDampHz = 777.0f; // not part of the file: the load leaves it alone
    f.macros.loadZestor();
    EXPECT_EQ(organ.eqEnabled, saved.eqEnabled);
    EXPECT_EQ(organ.eqGain, saved.eqGain);
    EXPECT_EQ(organ.eqFreq, saved.eqFreq);
    EXPECT_EQ(organ.wahEnabled, saved.wahEnabled);
    EXPECT_EQ(organ.wahBaseHz, saved.wahBaseHz);
    EXPECT_EQ(organ.phaserMix, saved.phaserMix);
    EXPECT_EQ(organ.delayTimeSig, 1);
    EXPECT_EQ(organ.delayDiv, 3);
    EXPECT_EQ(organ.reverbTail, saved.reverbTail);
    EXPECT_EQ(organ.reverbLpNorm, saved.reverbLpNorm);
    EXPECT_EQ(organ.delayDampHz, 777.0f);

    const auto xml = juce::parseXML(f.root.file(GlobalMacros::kFileName));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "VeskZestor");
    // One child for each family is written, including those still at their defaults.
    EXPECT_EQ(xml->getNumChildElements(), 6);
    EXPECT_EQ(xml->getChildElement(1)->getStringAttribute("name"), "Organ");
    // The order of attributes is part of the check: two come before eqEnabled.
    EXPECT_EQ(xml->getChildElement(1)->getAttributeName(2), "eqEnabled");
    EXPECT_FALSE(xml->getChildElement(1)->hasAttribute("delayDampHz"));
}

TEST(GlobalMacros, ChildrenAreMatchedByNameThenBySlot)
{
    MacroFixture f;
    // A name wins over a slot and ignores case, so oRgAn lands in family 1 although its slot says
    // 3. Without a name the slot decides. Slot 6 is out of range and Nobody has no slot to fall
    // back on, so both are dropped. A Glue element is skipped even with a family name, while the
    // unknown tag Other is still taken by its slot.
    f.writeFile(R"(<VeskZestor>
        <Family slot="4" wahMix="0.4"/>
        <Family slot="3" name="oRgAn" wahMix="0.7"/>
        <Family slot="6" wahMix="0.9"/>
        <Family name="Nobody" wahMix="0.9"/>
        <Glue name="Guitar" wahMix="0.9"/>
        <Other slot="5" wahMix="0.2"/>
    </VeskZestor>)");
    f.macros.loadZestor();
    EXPECT_FLOAT_EQ(f.macros.families[4].wahMix, 0.4f);
    EXPECT_FLOAT_EQ(f.macros.families[1].wahMix, 0.7f);
    EXPECT_FLOAT_EQ(f.macros.families[3].wahMix, 0.0f);
    EXPECT_FLOAT_EQ(f.macros.families[2].wahMix, 0.0f);
    EXPECT_FLOAT_EQ(f.macros.families[5].wahMix, 0.2f);
    EXPECT_FLOAT_EQ(f.macros.families[0].wahMix, 0.0f);
}

TEST(GlobalMacros, MissingTailFollowsTheSize)
{
    MacroFixture f;
    // Slot 0 gives no tail and so takes its size, 0.8; slot 2 keeps its own tail of 0.1.
    f.writeFile(
        R"(<VeskZestor><Family slot="0" reverbSize="0.8"/><Family slot="2" reverbSize="0.3" reverbTail="0.1"/></VeskZestor>)");
    f.macros.loadZestor();
    EXPECT_FLOAT_EQ(f.macros.families[0].reverbTail, 0.8f);
    EXPECT_FLOAT_EQ(f.macros.families[2].reverbTail, 0.1f);
}

TEST(GlobalMacros, ForeignOrBrokenFilesChangeNothing)
{
    MacroFixture f;
    f.macros.families[0].chorusMix = 0.25f;
    // A wrong root tag, XML that breaks off and an empty file must each leave the 0.25 set above.
    for (const char* text : {R"(<OtherRoot><Family slot="0" chorusMix="0.9"/></OtherRoot>)", "<VeskZestor><Fam", ""})
    {
        f.writeFile(text);
        f.macros.loadZestor();
        EXPECT_FLOAT_EQ(f.macros.families[0].chorusMix, 0.25f) << text;
    }
    // A file that does not exist is treated the same way.
    ASSERT_TRUE(f.root.file(GlobalMacros::kFileName).deleteFile());
    f.macros.loadZestor();
    EXPECT_FLOAT_EQ(f.macros.families[0].chorusMix, 0.25f);
}

TEST(GlobalMacros, WriteTreeFailsWhenTheFolderCannotBeMade)
{
    MacroFixture f;
    // A plain file stands where a folder is needed, so the folder sub cannot be made inside it.
    const juce::File blocker = f.root.file("blocker");
    ASSERT_TRUE(blocker.replaceWithText("a file, not a folder"));
    EXPECT_FALSE(
        GlobalMacros::writeTree(blocker.getChildFile("sub/solvane_zestor.xml"), juce::ValueTree("VeskZestor")));
    // Here nothing is in the way, and the missing folder is created by the call.
    EXPECT_TRUE(GlobalMacros::writeTree(f.root.file("new/solvane_zestor.xml"), juce::ValueTree("VeskZestor")));
}

} // namespace
} // namespace Corvi
