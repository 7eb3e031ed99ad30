/*
 * Checks that instrument presets survive the way to disk and back: a slot's settings are stored as
 * XML under a file name built from number, name and kind, then read again or gathered into maps by
 * number. Some tests go through the writer, others put down XML by hand to reach damaged or
 * incomplete input. The extension separates the kinds: ins, sins for style and drm for drums. An
 * older file of the same number and kind gives way only when the new one has been written.
 */
#include "sources/InstrumentPreset.h"

#include "base/XmlLoad.h"
#include "sources/CorviStateXml.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
class PresetFolder : public ::testing::Test
{
protected:
    juce::File folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("presets");

    // The folder must exist before a test places files, directories or links in it.
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }

    // Creates missing parents, so names such as sub/011-B.sins work. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    juce::File put(const juce::String& name, const juce::String& text) const
    {
        const auto file = folder.getChildFile(name);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    // A minimal preset file with the given root attributes and, optionally, a slot.
    juce::File putPreset(const juce::String& name, const juce::String& attributes, const juce::String& slot = {}) const
    {
        return put(name, "<?xml version=\"1.0\"?>\n<VeskInstrumentPreset " + attributes + ">" + slot +
                             "</VeskInstrumentPreset>");
    }

    // Looks at files directly in the folder only and sorts them, because the order of a directory
    // listing is not fixed.
    juce::StringArray fileNames() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles(juce::File::findFiles, false))
            names.add(f.getFileName());
        names.sort(false);
        return names;
    }
};

// Gain and decay are set to 80 and 2 so that a later write shows which values it keeps and which
// it resets.
SlotParams withBaseUnity(float db)
{
    SlotParams p;
    p.baseUnityDb = db;
    p.gainPercent = 80.0f;
    p.decay = 2.0f;
    return p;
}
} // namespace

TEST_F(PresetFolder, DefaultSlotSavedAsSoloPresetSeven)
{
    const auto path = InstrumentPresetIO::write(folder, 7, "My Piano", false, "007 Piano.prb", SlotParams{}, false);
    // The space turns into an underscore in the file name only; the name attribute below keeps it.
    ASSERT_EQ(path, folder.getChildFile("007-My_Piano.ins").getFullPathName());

    const auto text = juce::File(path).loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml"));
    const auto xml = parseXmlText(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "VeskInstrumentPreset");
    juce::StringArray rootNames;
    // Joining the attributes in file order checks their names, values, order and number in one
    // comparison.
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        rootNames.add(xml->getAttributeName(i) + "=" + xml->getAttributeValue(i));
    EXPECT_EQ(rootNames.joinIntoString(" "),
              "version=1 type=melodic set=solo scope=full flag=7 name=My Piano prb=007 Piano.prb");
    const auto* slot = xml->getChildByName("Slot");
    ASSERT_NE(slot, nullptr);
    // The exact counts make this test fail when a stored parameter is added or lost, so they must
    // change together with the format.
    EXPECT_EQ(slot->getNumAttributes(), 119);
    const auto* fx = slot->getChildByName("DrumKit")->getChildByName("Fx");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getNumAttributes(), 59);

    const auto preset = InstrumentPresetIO::read(juce::File(path));
    EXPECT_TRUE(preset.valid);
    EXPECT_EQ(preset.number, 7);
    EXPECT_EQ(preset.name, "My Piano");
    EXPECT_EQ(preset.packFile, "007 Piano.prb");
    EXPECT_FALSE(preset.isDrum || preset.isStyle || preset.gainOnly);
    // Comparing the saved forms covers every stored parameter without naming each one.
    EXPECT_TRUE(CorviStateXml::saveSlot(preset.params).isEquivalentTo(CorviStateXml::saveSlot(SlotParams{})));
}

TEST(PresetNames, FileNamesAreNumberedAndSanitised)
{
    struct Case
    {
        int number;
        const char* name;
        bool isDrum, isStyle;
        const char* expected;
    };
    // Outer spaces are trimmed and each inner space or tab becomes an underscore, so two spaces
    // give two. Characters not allowed in file names are dropped, and a name left with nothing
    // becomes Unnamed. Numbers have at least three digits and negative ones become 000. Drum wins
    // over style when both are set.
    const Case cases[] = {
        {5, "  Warm  Pad ", false, true, "005-Warm__Pad.sins"},
        {5, "\\/:*?\"<>|", false, false, "005-Unnamed.ins"},
        {5, "   ", false, false, "005-Unnamed.ins"},
        {-3, "Low", false, false, "000-Low.ins"},
        {1234, "Big", false, false, "1234-Big.ins"},
        {16, "Power", true, true, "016-Power.drm"},
        {7, "a\tb/../c", false, false, "007-a_b..c.ins"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstrumentPresetIO::makeFileName(c.number, c.name, c.isDrum, c.isStyle), c.expected) << c.name;
}

TEST_F(PresetFolder, ReadingTakesTheNumberFromFlagOrFileName)
{
    struct Case
    {
        juce::File file;
        bool valid;
        int number;
        bool gainOnly;
    };
    // The files are written while this table is built, so they all exist before the first one is
    // read. The flag attribute wins over the file name: 003-Wrong.ins gives 40. With neither, the
    // preset is invalid and its number is -1. A preset without a slot stays valid but counts as
    // gain only, even with scope "full".
    const Case cases[] = {
        {putPreset("012-Grand.ins", "name=\"Grand\"", "<Slot decay=\"3\"/>"), true, 12, false},
        {putPreset("Grand.ins", "name=\"Grand\"", "<Slot/>"), false, -1, false},
        {putPreset("003-Wrong.ins", "flag=\"40\" scope=\"gain\"", "<Slot/>"), true, 40, true},
        {putPreset("004-NoSlot.ins", "flag=\"4\" scope=\"full\""), true, 4, true},
        {put("005-Damaged.ins", "<VeskInstrumentPreset flag=\"5\"><Slot"), false, -1, false},
        {put("006-Foreign.ins", "<Other flag=\"6\"/>"), false, -1, false},
        {put("007-Binary.ins", juce::String::repeatedString("\x01\x02", 8)), false, -1, false},
    };
    for (const auto& c : cases)
    {
        const auto preset = InstrumentPresetIO::read(c.file);
        SCOPED_TRACE(c.file.getFileName());
        EXPECT_EQ(preset.valid, c.valid);
        EXPECT_EQ(preset.number, c.number);
        EXPECT_EQ(preset.gainOnly, c.gainOnly);
    }
    EXPECT_EQ(InstrumentPresetIO::read(cases[0].file).params.decay, 3.0f);
    // Without a slot the parameters keep their defaults.
    EXPECT_EQ(InstrumentPresetIO::read(cases[3].file).params.decay, SlotParams{}.decay);
    EXPECT_FALSE(InstrumentPresetIO::read(folder.getChildFile("missing.ins")).valid);

    // The number is also found in a file name that has no dash.
    const auto kinds = InstrumentPresetIO::read(putPreset("9.drm", "type=\"drum\" set=\"style\"", "<Slot/>"));
    EXPECT_TRUE(kinds.valid && kinds.isDrum && kinds.isStyle);
    // The values of type and set are compared with their case, so "Drum" and "Style" are not
    // recognised.
    const auto caseMatters = InstrumentPresetIO::read(putPreset("9.ins", "type=\"Drum\" set=\"Style\"", "<Slot/>"));
    EXPECT_FALSE(caseMatters.isDrum || caseMatters.isStyle);
}

TEST_F(PresetFolder, WritingReplacesOlderFilesOfTheSameNumberAndKind)
{
    InstrumentPresetIO::write(folder, 12, "Old", false, {}, SlotParams{}, false);
    InstrumentPresetIO::write(folder, 12, "Old", false, {}, SlotParams{}, true);
    InstrumentPresetIO::write(folder, 13, "Other", false, {}, SlotParams{}, false);
    // Has the number in its name but cannot be read as a preset, so the next write must leave it
    // alone.
    put("012-Damaged.ins", "012 is not xml");

    const auto path = InstrumentPresetIO::write(folder, 12, "New", false, {}, SlotParams{}, false);
    EXPECT_EQ(path, folder.getChildFile("012-New.ins").getFullPathName());
    // Only 012-Old.ins has gone: the sins file is of another kind and 013 is another number.
    EXPECT_EQ(fileNames().joinIntoString(" "), "012-Damaged.ins 012-New.ins 012-Old.sins 013-Other.ins");

    const auto missing = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("a/b/c");
    // Writing creates the missing folders on the way to the target.
    EXPECT_TRUE(InstrumentPresetIO::write(missing, 1, "Made", false, {}, SlotParams{}, false).isNotEmpty());
    EXPECT_TRUE(missing.getChildFile("001-Made.ins").existsAsFile());
}

TEST_F(PresetFolder, FailedWriteKeepsTheOlderPreset)
{
    InstrumentPresetIO::write(folder, 12, "Old", false, {}, withBaseUnity(3.0f), false);
    // A directory with the target's name blocks the write. If the older file were deleted first, a
    // failure here would lose the preset.
    ASSERT_TRUE(folder.getChildFile("012-New.ins").createDirectory()); // the target cannot be written

    EXPECT_TRUE(InstrumentPresetIO::write(folder, 12, "New", false, {}, SlotParams{}, false).isEmpty());
    // An empty path reports the failure, and the stored 3 dB must not have turned into 6.
    EXPECT_TRUE(InstrumentPresetIO::writeBaseUnity(folder, 12, "New", {}, 6.0f, false, false).isEmpty());

    const auto kept = InstrumentPresetIO::read(folder.getChildFile("012-Old.ins"));
    EXPECT_TRUE(kept.valid);
    EXPECT_EQ(kept.params.baseUnityDb, 3.0f);
}

TEST_F(PresetFolder, BaseUnityIsWrittenIntoTheExistingPreset)
{
    InstrumentPresetIO::write(folder, 20, "Old Name", false, "020 Old.prb", withBaseUnity(3.0f), false);

    // The value is limited to 40 dB, gain goes from 80 back to 100, and decay stays at 2. The file
    // takes the new name, but the pack already stored wins over the one passed in.
    const auto path = InstrumentPresetIO::writeBaseUnity(folder, 20, "New Name", "020 New.prb", 55.0f, false, false);
    ASSERT_EQ(path, folder.getChildFile("020-New_Name.ins").getFullPathName());
    EXPECT_EQ(fileNames(), juce::StringArray("020-New_Name.ins"));
    const auto updated = InstrumentPresetIO::read(juce::File(path));
    EXPECT_EQ(updated.params.baseUnityDb, 40.0f);
    EXPECT_EQ(updated.params.gainPercent, 100.0f);
    EXPECT_EQ(updated.params.decay, 2.0f);
    EXPECT_FALSE(updated.gainOnly);
    EXPECT_EQ(updated.packFile, "020 Old.prb");
    EXPECT_EQ(updated.name, "New Name");

    // No preset 21 exists, so a gain-only one is made. Here the passed pack name is used and -55
    // is limited to -40.
    const auto fresh = InstrumentPresetIO::writeBaseUnity(folder, 21, "Fresh", "021.prb", -55.0f, false, false);
    const auto made = InstrumentPresetIO::read(juce::File(fresh));
    EXPECT_TRUE(made.gainOnly);
    EXPECT_EQ(made.params.baseUnityDb, -40.0f);
    EXPECT_EQ(made.packFile, "021.prb");
    EXPECT_TRUE(juce::File(fresh).loadFileAsString().contains("scope=\"gain\""));
}

TEST_F(PresetFolder, ResettingBaseUnityCountsOnlyFilesWritten)
{
    InstrumentPresetIO::write(folder, 1, "Loud", false, {}, withBaseUnity(6.0f), false);
    InstrumentPresetIO::write(folder, 2, "Near Zero", false, {}, withBaseUnity(0.00005f), false);
    InstrumentPresetIO::write(folder, 3, "Kit", true, {}, withBaseUnity(6.0f), false);
    InstrumentPresetIO::write(folder, 4, "Style", false, {}, withBaseUnity(6.0f), true);
    InstrumentPresetIO::writeBaseUnity(folder, 5, "Gain", {}, -6.0f, false, false);
    put("006-Damaged.ins", "<VeskInstrumentPreset flag=\"6\"><Slot baseUnityDb=\"5\">");

    // Presets 1 and 5 are rewritten, which gives 2. Preset 2 is so near zero that it needs no
    // write, 3 is a drum kit, 4 belongs to the style set and 6 cannot be read.
    EXPECT_EQ(InstrumentPresetIO::resetBaseUnityInFolder(folder, false), 2);
    EXPECT_EQ(InstrumentPresetIO::read(folder.getChildFile("001-Loud.ins")).params.baseUnityDb, 0.0f);
    EXPECT_EQ(InstrumentPresetIO::read(folder.getChildFile("001-Loud.ins")).params.decay, 2.0f);
    const auto gain = InstrumentPresetIO::read(folder.getChildFile("005-Gain.ins"));
    // The reset keeps the gain scope of the file.
    EXPECT_TRUE(gain.gainOnly);
    EXPECT_EQ(gain.params.baseUnityDb, 0.0f);
    EXPECT_EQ(InstrumentPresetIO::read(folder.getChildFile("003-Kit.drm")).params.baseUnityDb, 6.0f);
    EXPECT_EQ(InstrumentPresetIO::read(folder.getChildFile("004-Style.sins")).params.baseUnityDb, 6.0f);
    // The style pass touches preset 4 only.
    EXPECT_EQ(InstrumentPresetIO::resetBaseUnityInFolder(folder, true), 1);
    EXPECT_EQ(InstrumentPresetIO::resetBaseUnityInFolder(folder.getChildFile("none"), false), 0);
}

TEST_F(PresetFolder, ScansFillTheMapsOfTheirKind)
{
    putPreset("010-A.sins", "flag=\"10\" set=\"solo\"", "<Slot/>");
    putPreset("sub/011-B.sins", "set=\"style\"", "<Slot/>");
    putPreset("012-C.ins", "flag=\"12\"", "<Slot/>");
    putPreset("016-Kit.drm", "flag=\"16\" type=\"drum\" set=\"style\"", "<Slot/>");
    put("013-Broken.sins", "not xml");
    // The link points from sub back to its parent, so the scan must not follow it endlessly.
    ASSERT_TRUE(folder.createSymbolicLink(folder.getChildFile("sub/loop"), true));

    // The entry 99 is there to show that a scan clears the map first. A null map skips that kind.
    InstrumentPresetMap melodic{{99, {}}};
    InstrumentPresetIO::scanFolder(folder, &melodic, nullptr, true);
    ASSERT_EQ(melodic.size(), 2u);
    // The kind comes from the scan, not from the file: 010-A.sins says set="solo" and still ends
    // up as style. Likewise the drum kit below says "style" but is not marked so by a solo scan.
    EXPECT_TRUE(melodic.at(10).isStyle);
    EXPECT_TRUE(melodic.at(11).isStyle);

    InstrumentPresetMap solo, drums;
    InstrumentPresetIO::scanFolder(folder, &solo, &drums, false);
    ASSERT_EQ(solo.size(), 1u);
    EXPECT_FALSE(solo.at(12).isStyle);
    ASSERT_EQ(drums.size(), 1u);
    EXPECT_FALSE(drums.at(16).isStyle);

    // Even a missing folder clears both maps.
    InstrumentPresetIO::scanFolder(folder.getChildFile("none"), &solo, &drums, false);
    EXPECT_TRUE(solo.empty() && drums.empty());
}

TEST_F(PresetFolder, LaterFoldersWinANumber)
{
    putPreset("one/040-First.ins", "flag=\"40\" name=\"First\"", "<Slot/>");
    putPreset("one/041-Only.ins", "flag=\"41\"", "<Slot/>");
    putPreset("two/040-Second.ins", "flag=\"40\" name=\"Second\"", "<Slot/>");
    InstrumentPresetMap melodic;
    // The folders add up in one map: 41 from the first stays, while 40 is overwritten by the
    // second.
    InstrumentPresetIO::scanFolders({folder.getChildFile("one"), folder.getChildFile("two")}, &melodic, nullptr, false);
    ASSERT_EQ(melodic.size(), 2u);
    EXPECT_EQ(melodic.at(40).name, "Second");
}
} // namespace Corvi
