/*
 * Scans temporary folders of pack files and checks the numbers, names, categories and report text
 * that result. Each test creates its files first and then scans, so a catalogue reflects the
 * folder at that moment. The report stays empty when packs load without problems; otherwise it
 * holds a count followed by the skipped files and duplicate numbers.
 */
#include "engine/catalogue/SoundCatalogue.h"
#include "engine/catalogue/PrettyName.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

using namespace Corvi;

namespace
{
// Each test gets its own root, so files from one test cannot appear in another's scan.
class SoundCatalogueTest : public ::testing::Test
{
protected:
    test::TempRoot root;
    juce::File folder = root.file("sounds_gm");

    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }

    juce::File pack(const juce::String& relativePath)
    {
        auto file = folder.getChildFile(relativePath);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        // The content is a dummy, so the results must come from the file names and folders alone.
        EXPECT_TRUE(file.replaceWithText("x"));
        return file;
    }

    SoundCatalogue scanned()
    {
        SoundCatalogue catalogue;
        catalogue.scan(folder);
        return catalogue;
    }
};
} // namespace

TEST(PrettyName, UnderscoresBecomeSingleBlanks)
{
    EXPECT_EQ(prettyName("Grand_Piano"), "Grand Piano");
    EXPECT_EQ(prettyName("a__b_"), "a b");
    EXPECT_EQ(prettyName(" two  blanks "), " two  blanks ");
    // A name made up of underscores alone is kept as it is instead of becoming empty.
    EXPECT_EQ(prettyName("___"), "___");
}

TEST_F(SoundCatalogueTest, NumbersNamesAndCategories)
{
    pack("0001-Grand Piano.prb");
    pack("Keys/Vintage/0002-Grand_Piano.prb");
    // A number needs no dash after it, and the extension matches in capitals too.
    pack("12Strings.PRB");
    pack("0042.prb");
    // Has a number but must not appear in the list below, nor in the report.
    pack("010-Organ_kit.prb");
    pack("readme.txt");
    const auto catalogue = scanned();

    EXPECT_EQ(catalogue.numbers(), juce::Array<int>({1, 2, 12, 42}));
    EXPECT_EQ(catalogue.instrumentNames.at(1), "Grand Piano");
    EXPECT_EQ(catalogue.instrumentNames.at(2), "Grand Piano");
    EXPECT_EQ(catalogue.instrumentNames.at(12), "Strings");
    EXPECT_EQ(catalogue.instrumentNames.at(42), "");
    // The category is the top folder alone; "Vintage" is dropped.
    EXPECT_EQ(catalogue.instrumentCategories.at(2), "Keys");
    EXPECT_EQ(catalogue.packCategories, juce::StringArray("Keys"));
    // An empty category selects the packs lying directly in the folder: 1, 12 and 42.
    EXPECT_EQ(catalogue.instrumentsIn("").size(), 3);
    EXPECT_EQ(catalogue.instrumentsIn("Keys").getFirst().first, 2);
    EXPECT_EQ(catalogue.instrumentsIn("keys").size(), 0);
    EXPECT_TRUE(catalogue.libraryReport.isEmpty());
}

TEST_F(SoundCatalogueTest, ReportListsUnnumberedFilesAndDuplicates)
{
    pack("Piano.prb");
    pack("A/007-First.prb");
    // With Piano.prb this makes 46 unnumbered files, enough to reach the limit on listed lines.
    for (int i = 0; i < 45; ++i)
        pack("Unnumbered/Extra" + juce::String(i) + ".prb");
    const auto catalogue = scanned();

    const auto lines = juce::StringArray::fromLines(catalogue.libraryReport);
    EXPECT_EQ(lines[0], "gm sounds         1 sound(s) loaded");
    EXPECT_EQ(lines[6], "Rename them to \"NNNN-Name.prb\" and rescan.");
    int skippedLines = 0;
    for (const auto& line : lines)
        skippedLines += line.startsWith("   gm sounds  ") ? 1 : 0;
    EXPECT_EQ(skippedLines, SoundCatalogue::kMaxSkippedLines);
    EXPECT_FALSE(catalogue.libraryReport.endsWith("\n"));
}

TEST_F(SoundCatalogueTest, FirstFileKeepsANumberAndKitPacksComeLast)
{
    // Created first, yet the Brass file must keep number 7, so creation order does not decide.
    pack("drums/kick/007_Standard.prb");
    pack("Brass/007-Trumpet.prb");
    const auto catalogue = scanned();

    EXPECT_EQ(catalogue.instrumentFiles.at(7).getFileName(), "007-Trumpet.prb");
    const auto lines = juce::StringArray::fromLines(catalogue.libraryReport);
    EXPECT_EQ(lines[0], "gm sounds         1 sound(s) loaded");
    EXPECT_EQ(lines.strings.getLast(), "7  kept: 007-Trumpet.prb   ignored: 007_Standard.prb  (gm sounds)");
    EXPECT_EQ(lines[2], "DUPLICATE INSTRUMENT NUMBERS - the second file of each pair is");
}

TEST_F(SoundCatalogueTest, EmptyAndMissingFolders)
{
    // An empty folder still gets a report, unlike a scan that loaded packs cleanly, and its text
    // differs from that of a missing folder.
    EXPECT_EQ(scanned().libraryReport, "gm sounds         0 sound(s) loaded");
    SoundCatalogue missing;
    missing.scan(folder.getChildFile("nothing"));
    EXPECT_EQ(missing.libraryReport, "gm sounds         folder not found - pack not installed");
}

TEST_F(SoundCatalogueTest, LinkCyclesAreNotFollowed)
{
    pack("Loop/001-One.prb");
    // The link points back to the scanned folder. Asserting that it exists keeps the test from
    // passing without a cycle.
    ASSERT_TRUE(folder.createSymbolicLink(folder.getChildFile("Loop/again"), true) &&
                folder.getChildFile("Loop/again").exists());
    const auto catalogue = scanned();
    EXPECT_EQ(catalogue.numbers(), juce::Array<int>({1}));
    // Following the link would meet 001 again and report it as a duplicate.
    EXPECT_TRUE(catalogue.libraryReport.isEmpty());
}
