/*
 * Checks PstLibrary's folder scan, report, lookup and search, then the functions that turn a
 * reference into a loaded style. The tests write files into a temporary root first and scan
 * afterwards, because the entries show the folder as it was at the last scan. openRootFolder takes
 * the folder that contains the styles folder and can write a report there; openFolder takes the
 * styles folder itself and a list for rejected files.
 */
#include "style/PstLibrary.h"
#include "style/StyleLoading.h"

#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Corvi
{
namespace
{
// Removing the CRLF pairs must leave no lone line feed, which proves that the line endings are
// uniform. The last pair is cut before splitting so that the final array element is the last line
// of text, not an empty one.
juce::StringArray reportLines(const test::TempRoot& root)
{
    const auto text = root.file(PstLibrary::kReportFileName).loadFileAsString();
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
    return juce::StringArray::fromLines(text.dropLastCharacters(2));
}

void addStyle(const test::TempRoot& root, const juce::String& name, float bpm = 120.0f)
{
    ASSERT_TRUE(test::writeBytes(root.file("styles/" + name + ".pst"), test::simplePst(name.toStdString(), bpm)));
}

// Keeps the order of the results, so a comparison also checks the sorting.
juce::StringArray titles(const std::vector<StyleSearchResult>& results)
{
    juce::StringArray t;
    for (const auto& r : results)
        t.add(r.title);
    return t;
}
} // namespace

TEST(PstLibrary, ListsSortedAndReportsNothingWhenAllIsWell)
{
    test::TempRoot root;
    for (auto name : {"b2", "B10", "a"})
        addStyle(root, name, 90.0f);
    // An old report stands in the folder before the scan. It must survive untouched, since a scan
    // with no problems writes nothing.
    ASSERT_TRUE(root.file(PstLibrary::kReportFileName).replaceWithText("earlier"));
    PstLibrary lib;
    lib.openRootFolder(root.folder());

    ASSERT_EQ(lib.getEntries().size(), 3u);
    EXPECT_EQ(lib.getEntries()[0].name, "a");
    // Case is ignored and digits compare as numbers, so 2 comes before 10. A plain character
    // comparison would put B10 first.
    EXPECT_EQ(lib.getEntries()[1].name, "b2");
    EXPECT_EQ(lib.getEntries()[2].name, "B10");
    const auto& e = lib.getEntries()[0];
    EXPECT_EQ(e.title, "a");
    EXPECT_EQ(e.genre, "Ballad");
    EXPECT_EQ(e.path, root.file("styles/a.pst").getFullPathName());
    EXPECT_DOUBLE_EQ(e.bpm, 90.0);
    EXPECT_EQ(e.sectionCount, 2);
    EXPECT_EQ(lib.genres(), juce::StringArray("Ballad"));
    EXPECT_EQ(root.file(PstLibrary::kReportFileName).loadFileAsString(), "earlier");
}

TEST(PstLibrary, ReportForMissingEmptyAndDamagedFolders)
{
    test::TempRoot root;
    root.file("styles").deleteRecursively();
    PstLibrary lib;
    lib.openRootFolder(root.folder());
    EXPECT_TRUE(lib.getEntries().empty());
    EXPECT_TRUE(lib.genres().isEmpty());
    auto lines = reportLines(root);
    EXPECT_EQ(lines[0], "VESK SOLVANE - STYLE LIBRARY REPORT");
    EXPECT_EQ(lines[3], "root folder   : " + root.folder().getFullPathName());
    EXPECT_EQ(lines[4], "styles folder : " + root.file("styles").getFullPathName() + "   <-- DOES NOT EXIST");
    EXPECT_EQ(lines[5], "looking for   : *.pst");
    EXPECT_EQ(lines[6], "styles loaded : 0");
    EXPECT_EQ(lines[7], "rejected      : 0");
    // The closing advice is addressed from the end of the report, the header above from its start,
    // so each can be checked without fixing the total length.
    EXPECT_EQ(lines[lines.size() - 5], "NO STYLES LOADED.");
    EXPECT_EQ(lines[lines.size() - 4], "");
    EXPECT_EQ(lines[lines.size() - 3], "The styles folder above does not exist.");
    EXPECT_EQ(lines[lines.size() - 1], "the plugin header and pick the folder that CONTAINS the styles folder.");

    // The folder now exists but holds no style, which selects a different closing text that lists
    // what was found.
    ASSERT_TRUE(test::writeBytes(root.file("styles/readme.txt"), {'x'}));
    lib.openRootFolder(root.folder());
    lines = reportLines(root);
    EXPECT_EQ(lines[lines.size() - 2], "The folder exists but holds no readable *.pst. It contains 1 file(s):");
    EXPECT_EQ(lines[lines.size() - 1], "   readme.txt");

    addStyle(root, "Good");
    ASSERT_TRUE(test::writeBytes(root.file("styles/Broken.pst"), test::Bytes(50, 'x')));
    lib.openRootFolder(root.folder());
    // One damaged file doesn't stop the scan; the good style is still listed.
    EXPECT_EQ(lib.getEntries().size(), 1u);
    lines = reportLines(root);
    EXPECT_EQ(lines[6], "styles loaded : 1");
    EXPECT_EQ(lines[7], "rejected      : 1");
    EXPECT_EQ(lines[9], "REJECTED: Broken.pst: not a readable .pst (bad magic, wrong version, or truncated)");
    // Once a style has loaded the report ends with the rejections, without the closing advice.
    EXPECT_EQ(lines.size(), 10);
}

TEST(PstLibrary, FindSearchAndGenres)
{
    test::TempRoot root;
    for (auto name : {"My Style", "Slow Waltz 1", "waltz SLOWLY", "Fast Waltz"})
        addStyle(root, name);
    PstLibrary lib;
    juce::StringArray rejected;
    lib.openFolder(root.file("styles"), rejected);

    // `found` is the name of the expected entry, or null when the lookup must fail.
    struct Case
    {
        const char* ref;
        const char* found;
    };
    // Lookup ignores case, treats hyphen and underscore as spaces and drops leading folders. It
    // doesn't drop an extension, and a reference ending in a slash leaves no name to look for.
    const Case cases[] = {
        {"my style", "My Style"},
        {"MY-STYLE", "My Style"},
        {"some/folder/my_style", "My Style"},
        {"", nullptr},
        {"folder/My Style.pst", nullptr},
        {"unknown", nullptr},
        {"a/", nullptr},
    };
    for (const auto& c : cases)
    {
        const auto* e = lib.find(c.ref);
        EXPECT_EQ(e != nullptr ? e->name : juce::String("none"), c.found != nullptr ? c.found : "none") << c.ref;
    }

    // Both words must occur, in either order and in any case, and part of a word is enough: "slow"
    // matches SLOWLY. Extra spaces in the query are ignored.
    EXPECT_EQ(titles(lib.search("  slow   waltz ")), juce::StringArray("Slow Waltz 1", "waltz SLOWLY"));
    EXPECT_EQ(lib.search("").size(), 4u);
    const auto inGenre = lib.stylesInGenre("Ballad");
    EXPECT_EQ(titles(inGenre), juce::StringArray("Fast Waltz", "My Style", "Slow Waltz 1", "waltz SLOWLY"));
    EXPECT_EQ(inGenre[1].ref, "My Style");
    // Unlike the lookup by name, a genre must match in case too.
    EXPECT_TRUE(lib.stylesInGenre("ballad").empty());
}

TEST(PstLibrary, ScanOfTwoThousandStylesIsFast)
{
    test::TempRoot root;
    const auto bytes = test::simplePst();
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(test::writeBytes(root.file("styles/Style " + juce::String(i) + ".pst"), bytes));
    PstLibrary lib;
    juce::StringArray rejected;
    // The clock starts after the files are written, so it times the scan alone.
    const auto start = std::chrono::steady_clock::now();
    lib.openFolder(root.file("styles"), rejected);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(lib.getEntries().size(), 2000u);
    // In plain text order "Style 10" would come third, right after "Style 1".
    EXPECT_EQ(lib.getEntries()[10].name, "Style 10");
    EXPECT_LT(took.count(), 0.5);
}

TEST(StyleLoading, ReadsByReferenceOrFile)
{
    test::TempRoot root;
    addStyle(root, "Entry", 400.0f);
    ASSERT_TRUE(test::writeBytes(root.file("raw/style.sty"), test::simpleRawStyle()));
    ASSERT_TRUE(root.file("raw/notastyle.sty").replaceWithText("hello"));
    PstLibrary lib;
    juce::StringArray rejected;
    lib.openFolder(root.file("styles"), rejected);

    StyleLoadResult r;
    juce::String error;
    EXPECT_FALSE(readStyleByRef(lib, "", r, error));
    EXPECT_EQ(error, "No style selected.");
    const auto junk = root.file("raw/notastyle.sty").getFullPathName();
    EXPECT_FALSE(readStyleByRef(lib, junk, r, error));
    // The file exists, but since it can't be read as a style the message is the same as for an
    // unknown name.
    EXPECT_EQ(error, "Style not found in the library: " + junk);
    EXPECT_FALSE(readStyleByRef(lib, "raw/style.sty", r, error)); // relative text names no file
    // None of the three failed calls has put a style into the result.
    EXPECT_EQ(r.style, nullptr);

    ASSERT_TRUE(readStyleByRef(lib, "ENTRY", r, error)) << error;
    // The reference handed back is the entry's own spelling, not the "ENTRY" that was asked for.
    EXPECT_EQ(r.currentRef, "Entry");
    EXPECT_EQ(r.lastLoadedRef, "Entry");
    EXPECT_EQ(r.style->name, "Entry");
    // The file says 400 beats a minute; the tempo used is limited to 300.
    EXPECT_FLOAT_EQ(styleTempoOf(*r.style), 300.0f);

    const auto raw = root.file("raw/style.sty");
    // A file outside the library is reached by its full path, which then also serves as its
    // reference.
    ASSERT_TRUE(readStyleByRef(lib, raw.getFullPathName(), r, error)) << error;
    EXPECT_EQ(r.currentRef, raw.getFullPathName());
    EXPECT_EQ(r.style->sourcePath, raw.getFullPathName());
    EXPECT_FLOAT_EQ(styleTempoOf(*r.style), 100.0f);

    StyleData s;
    s.bpm = 0.0f;
    // A tempo of zero is taken as unset and replaced by 120.
    EXPECT_FLOAT_EQ(styleTempoOf(s), 120.0f);
    // 40 - 20 would be 20, which is raised to the lower limit of 30.
    EXPECT_FLOAT_EQ(manualTempoFor(40.0f, -20.0f), 30.0f);
    EXPECT_FLOAT_EQ(manualTempoFor(120.0f, 15.0f), 135.0f);
}

TEST(StyleLoading, SetFileNames)
{
    // Outer spaces are trimmed and the colon, slash and question mark each become a hyphen; the
    // inner space stays.
    EXPECT_EQ(setFileNameForStyle("  Rock: A/B? "), "Rock- A-B-");
    EXPECT_EQ(setFileNameForStyle("a\\b*c\"d<e>f|g"), "a-b-c-d-e-f-g");
    EXPECT_EQ(setFileNameForStyle("Plain"), "Plain");
}
} // namespace Corvi
