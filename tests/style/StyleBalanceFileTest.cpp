/*
 * Checks the text file of gain trims from three sides: the template written when there is none,
 * the parsing of good and bad lines, and the effect on an engine. Trims are given in dB, one table
 * for GM instruments and one for drum roles marked with D, and come out as linear gains. The last
 * test goes through the player, which reads the file again on request and passes the gains to the
 * recording engine.
 */
#include "style/StyleBalanceFile.h"
#include "style/StylePlayer.h"

#include "tests/style/RecordingEngine.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace Corvi
{
TEST(StyleBalanceFile, MissingFileGetsTheTemplate)
{
    test::TempRoot root;
    root.makeProcessRoot();
    StyleBalanceFile balance;
    balance.load();
    const auto written = root.file(StyleBalanceFile::kFileName);
    ASSERT_TRUE(written.existsAsFile());

    juce::MemoryBlock bytes;
    ASSERT_TRUE(written.loadFileAsData(bytes));
    const auto text = bytes.toString();
    EXPECT_NE(static_cast<const uint8_t*>(bytes.getData())[0], 0xEF); // no byte-order mark
    EXPECT_TRUE(text.endsWith("=0\r\n"));
    // The final line break is dropped first, since fromLines would otherwise add an empty last
    // entry and upset the count.
    const auto lines = juce::StringArray::fromLines(text.dropLastCharacters(2));
    // Ten heading lines, 128 instruments, a blank line at index 138, four lines of role heading
    // from 139, one more line, then 148 roles from index 144.
    ASSERT_EQ(lines.size(), 10 + 128 + 1 + 4 + 1 + 148);
    EXPECT_EQ(lines[0], "# Vesk Solvane STYLE balance - per-GM-instrument gain trim, in dB.");
    EXPECT_EQ(lines[10], "000 Acoustic Grand Piano=0");
    EXPECT_EQ(lines[10 + 23], "023 Bandoneon=0");
    EXPECT_EQ(lines[10 + 127], "127 Gunshot=0");
    EXPECT_EQ(lines[138], "");
    EXPECT_EQ(lines[139], juce::String::fromUTF8("# \u2500\u2500 DRUM ELEMENT ROLES ") +
                              juce::String::repeatedString(juce::String::fromUTF8("\u2500"), 41));
    EXPECT_EQ(lines[144], "D160 Surdo Mute=0");
    EXPECT_EQ(lines[lines.size() - 1], "D149 Kalimba Note=0");
    // The number starts at 0 for an instrument line and at 1 for a role line, after its D. The
    // roles are not in numeric order, as D160 comes first and D149 last, so they are counted by
    // shape.
    auto numbered = [](const juce::String& l, int from)
    { return l.substring(from, from + 3).containsOnly("0123456789") && l[from + 3] == ' ' && l.endsWith("=0"); };
    int gmLines = 0, roleLines = 0;
    for (const auto& l : lines)
    {
        gmLines += numbered(l, 0);
        roleLines += l.startsWith("D") && numbered(l, 1);
    }
    EXPECT_EQ(gmLines, 128);
    EXPECT_EQ(roleLines, 148);

    balance.load(); // the template itself reads as unity
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ(balance.gmTrimDb(p), 0.0f);
}

TEST(StyleBalanceFile, LinesAndTheirMistakes)
{
    StyleBalanceFile balance;
    balance.parse("025 Acoustic Guitar (steel)=-6\r\n"
                  "  d 36 Maracas  =  3  \n"
                  "042 Cello=55\n"
                  "043 Contrabass=-99\n"
                  "D050 808 Kick=-40\n"
                  "D000 nothing=12\n"
                  "200 too high=5\n"
                  "D201 too high=5\n"
                  "# 001 comment=9\n"
                  "; 002 comment=9\n"
                  "X003 letter=9\n"
                  "=4\n"
                  "004 empty=\n"
                  "005 text=loud\n"
                  "006 not a number=nan\n"
                  "007 first=2\n"
                  "007 second=-2.5 dB\n"
                  "no digits=3\n");
    struct Case
    {
        bool role;
        int id;
        float db;
    };
    // Values are held within -40 to 40, so 55 reads as 40 and -99 as -40. Of two lines for 007 the
    // later one counts, and its "dB" suffix does no harm. The last two cases show that the tables
    // are separate: trimming instrument 25 leaves role 25 at 0.
    const Case cases[] = {{false, 25, -6.0f}, {true, 36, 3.0f}, {false, 42, 40.0f}, {false, 43, -40.0f},
                          {true, 50, -40.0f}, {true, 0, 12.0f}, {false, 1, 0.0f},   {false, 2, 0.0f},
                          {false, 3, 0.0f},   {false, 4, 0.0f}, {false, 5, 0.0f},   {false, 6, 0.0f},
                          {false, 7, -2.5f},  {true, 25, 0.0f}, {false, 36, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.role ? balance.roleTrimDb(c.id) : balance.gmTrimDb(c.id), c.db) << c.role << " " << c.id;

    EXPECT_FLOAT_EQ(StyleBalanceFile::gainForTrim(0.0f), 1.0f);
    EXPECT_NEAR(StyleBalanceFile::gainForTrim(-6.0f), 0.501f, 0.001f);
    // By the usual formula -40 dB would be 0.01, but the lowest trim means silence. Elsewhere the
    // formula holds: 10 to the power of -6/20 is about 0.501.
    EXPECT_FLOAT_EQ(StyleBalanceFile::gainForTrim(-40.0f), 0.0f);
    const auto roleGain = balance.roleGainFunction();
    EXPECT_NEAR(roleGain(36), 1.4125f, 0.001f);
    EXPECT_FLOAT_EQ(roleGain(50), 0.0f);
    EXPECT_FLOAT_EQ(roleGain(0), 1.0f); // read, but has no effect
    EXPECT_FLOAT_EQ(roleGain(999), 1.0f);
    balance.parse("");
    EXPECT_NEAR(roleGain(36), 1.4125f, 0.001f); // the function keeps the trims it was made with
}

TEST(StyleBalanceFile, StylePlayerReloadsItOnEveryStyle)
{
    test::TempRoot root;
    root.makeProcessRoot();
    ASSERT_TRUE(root.file(StyleBalanceFile::kFileName).replaceWithText("025 Guitar=-6\nD036 Maracas=3\n"));
    // Declared before the player, which keeps using it, so it is also destroyed after it.
    test::RecordingEngine engine;
    StylePlayer player(engine);
    player.stylePreset[2] = 25;
    player.stylePreset[3] = 33;
    player.stylePreset[0] = -1;
    player.reloadBalanceFile();
    EXPECT_NEAR(engine.balance[2], 0.501f, 0.001f);
    // Preset 33 has no line in the file and -1 is no instrument, so both get unity. The engine's
    // balance starts at 0, so a 1 here proves that the player set it.
    EXPECT_FLOAT_EQ(engine.balance[3], 1.0f);
    EXPECT_FLOAT_EQ(engine.balance[0], 1.0f);
    // Calling an empty std::function would throw, so the test stops here if no function was handed
    // over.
    ASSERT_TRUE(engine.roleGain);
    EXPECT_NEAR(engine.roleGain(36), 1.4125f, 0.001f);

    ASSERT_TRUE(root.file(StyleBalanceFile::kFileName).replaceWithText("025 Guitar=-40\n"));
    player.reloadBalanceFile(); // an edit takes effect at the next style load
    EXPECT_FLOAT_EQ(engine.balance[2], 0.0f);
    // The new file has no D036 line, so the earlier 3 dB must be gone and not carried over.
    EXPECT_FLOAT_EQ(engine.roleGain(36), 1.0f);
}
} // namespace Corvi
