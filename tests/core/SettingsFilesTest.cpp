/*
 * Checks how settings stores turn XML files into live values and back, and how raw file names
 * become display names. In the fixture tests a file is placed in a temporary root, a store is told
 * to load it or is changed through its own calls, and then its fields or the file it left are
 * compared. The master settings, controller map, favourites and search history are single shared
 * objects reached through get(), while crash settings are built fresh inside their tests. Files
 * double as evidence: whether one exists shows if a call wrote, and loading again shows what it
 * wrote.
 */
#include "core/settings/CcMap.h"
#include "core/settings/CrashSettings.h"
#include "core/settings/DisplayNames.h"
#include "core/settings/MasterSettings.h"
#include "core/settings/SearchHistory.h"
#include "core/settings/StyleFavorites.h"
#include "tests/support/TempRoot.h"

#include "base/XmlLoad.h"

#include <gtest/gtest.h>

using namespace Corvi;

namespace
{
// GoogleTest builds a new fixture for each test, so no test sees files another one left in its
// root.
class SettingsFiles : public ::testing::Test
{
protected:
    // Runs before the test body, so the root is already in place when the body first calls get(),
    // load() or save().
    void SetUp() override { root.makeProcessRoot(); }

    // A failed ASSERT_TRUE returns from this helper, not from the calling test, which then goes on
    // to its next line with the failure recorded.
    void write(const char* name, const juce::String& xml) { ASSERT_TRUE(root.file(name).replaceWithText(xml)); }
    juce::String read(const char* name) const { return root.file(name).loadFileAsString(); }
    // May be null, so callers assert the pointer before they look at tags or attributes.
    std::unique_ptr<juce::XmlElement> readXml(const char* name) const { return loadXmlFile(root.file(name)); }

    test::TempRoot root;
};

// Copies the list while holding the lock. The return value is built before the lock is released,
// so callers can compare it at leisure and keep calling the history.
juce::StringArray termsOf(const SearchHistory& history)
{
    const juce::ScopedLock held(history.lock);
    return history.terms;
}
} // namespace

TEST_F(SettingsFiles, MasterClampsWhatItReads)
{
    struct Case
    {
        // Pasted as it stands into the root element, so one row can set several attributes or
        // leave some out.
        const char* attributes;
        int bendRange;
        int splitPoint;
        int lowVelBoost;
        float unityDb;
    };
    // The rows fix the ranges: 1 to 12 for the bend, 0 to 127 for the split, 0 to 100 for the
    // boost, and no lower than -24 dB. Text such as nan or inf is not clamped but replaced by the
    // default, so a split of "inf" gives 60 and not 127.
    const Case cases[] = {
        {"pitchBendRange=\"0\"", 1, 60, 0, 0.0f},
        {"pitchBendRange=\"1\"", 1, 60, 0, 0.0f},
        {"pitchBendRange=\"13\"", 12, 60, 0, 0.0f},
        {"pitchBendRange=\"-5\"", 1, 60, 0, 0.0f},
        {"pitchBendRange=\"7\" splitPoint=\"200\" lowVelBoost=\"150\" soloBaseUnityDb=\"-30\"", 7, 127, 100, -24.0f},
        {"splitPoint=\"-3\" lowVelBoost=\"-1\" soloBaseUnityDb=\"3.5\"", 2, 0, 0, 3.5f},
        {"pitchBendRange=\"nan\" splitPoint=\"inf\" soloBaseUnityDb=\"inf\"", 2, 60, 0, 0.0f},
    };
    auto& master = MasterSettings::get();
    // The same object is loaded for each row, which shows that a missing attribute returns to its
    // default: the bend range is 7 after the fifth row and 2 after the sixth, which doesn't name
    // it.
    for (const auto& c : cases)
    {
        write("solvane_master.xml", juce::String("<VeskMaster ") + c.attributes + "/>");
        master.load();
        EXPECT_EQ(master.pitchBendRange.load(), c.bendRange) << c.attributes;
        EXPECT_EQ(master.splitPoint.load(), c.splitPoint) << c.attributes;
        EXPECT_EQ(master.lowVelBoost.load(), c.lowVelBoost) << c.attributes;
        EXPECT_FLOAT_EQ(master.soloBaseUnityDb.load(), c.unityDb) << c.attributes;
        EXPECT_FALSE(master.fingeredChord.load());
        EXPECT_FALSE(master.tempoSynced.load());
    }
}

TEST_F(SettingsFiles, MasterRoundTripsAndAMissingFileOnlyClearsTheFlags)
{
    auto& master = MasterSettings::get();
    master.fingeredChord = true;
    master.tempoSynced = true;
    master.pitchBendRange = 5;
    master.lowVelBoost = 40;
    master.splitPoint = 54;
    master.soloBaseUnityDb = -6.5f;
    // Raised by hand so that the check after save() can tell whether save() lowered it.
    master.dirty = true;
    ASSERT_TRUE(master.save());
    EXPECT_TRUE(master.dirty.load()) << "saving leaves the flag to its caller";

    const auto xml = readXml("solvane_master.xml");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "VeskMaster");
    const char* order[] = {"fingeredChord", "tempoSynced", "pitchBendRange",
                           "lowVelBoost",   "splitPoint",  "soloBaseUnityDb"};
    // Asserted before the loop, since a shorter list would make the indexes below invalid and a
    // longer one would go unnoticed.
    ASSERT_EQ(xml->getNumAttributes(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(xml->getAttributeName(i), order[i]);

    // Moves two values away from what was saved. The checks can then pass only if load() read the
    // file, bringing back true and 54 in place of false and 60.
    master.fingeredChord = false;
    master.splitPoint = 60;
    master.load();
    EXPECT_TRUE(master.fingeredChord.load());
    EXPECT_TRUE(master.tempoSynced.load());
    EXPECT_EQ(master.splitPoint.load(), 54);
    EXPECT_FLOAT_EQ(master.soloBaseUnityDb.load(), -6.5f);

    // With no file the two flags fall to false, but the numbers stay at 5, 54 and 40 instead of
    // going to the defaults 2, 60 and 0 that a file without those attributes would give.
    ASSERT_TRUE(root.file("solvane_master.xml").deleteFile());
    master.load();
    EXPECT_FALSE(master.fingeredChord.load());
    EXPECT_FALSE(master.tempoSynced.load());
    EXPECT_EQ(master.pitchBendRange.load(), 5);
    EXPECT_EQ(master.splitPoint.load(), 54);
    EXPECT_EQ(master.lowVelBoost.load(), 40);
}

TEST_F(SettingsFiles, ControllerMapTakesOnlyControllerNumbers)
{
    auto& map = CcMap::get();
    write("solvane_cc_map.xml", "<VeskCcMap cc0=\"7\" cc1=\"127\" cc2=\"128\" cc3=\"-7\"/>");
    map.load();
    // Numbers outside 0 to 127 are dropped, not clamped: 128 and -7 both become -1, the same value
    // as the absent cc4. The array needs an entry for each of the kTargets slots.
    const int expected[] = {7, 127, -1, -1, -1};
    for (int slot = 0; slot < CcMap::kTargets; ++slot)
        EXPECT_EQ(map.numbers[slot].load(), expected[slot]) << slot;

    // A file with another root tag is not merely ignored: slot 0 loses the 7 from the load before
    // and becomes -1.
    write("solvane_cc_map.xml", "<OtherMap cc0=\"7\"/>");
    map.load();
    EXPECT_EQ(map.numbers[0].load(), -1);
}

TEST_F(SettingsFiles, ControllerMapSavesOnlyWhenAnUpdateChangesIt)
{
    auto& map = CcMap::get();
    // Equal to a map with nothing assigned, so the update changes nothing and must not create a
    // file.
    map.updateFrom({-1, -1, -1, -1, -1});
    EXPECT_FALSE(root.file("solvane_cc_map.xml").exists());

    // Out-of-range values are stored as -1, so 300 and -4 are both cleared, while 0 is a real
    // controller number and has to survive as 0.
    map.updateFrom({11, 300, -4, 16, 0});
    const auto xml = readXml("solvane_cc_map.xml");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getIntAttribute("cc0"), 11);
    EXPECT_EQ(xml->getIntAttribute("cc1"), -1);
    EXPECT_EQ(xml->getIntAttribute("cc2"), -1);
    EXPECT_EQ(xml->getIntAttribute("cc4"), 0);
}

TEST_F(SettingsFiles, FavouriteKeysNameTheFolderAndFile)
{
    // The key is the parent folder's name, a slash and the file name, whatever lies above that
    // folder. A file without a named parent is reduced to its file name, and an empty File gives
    // an empty key.
    const auto pop = root.file("styles/Pop/Ballad.sty");
    EXPECT_EQ(StyleFavorites::keyFor(pop), "Pop/Ballad.sty");
    EXPECT_EQ(StyleFavorites::keyFor(juce::File()), "");
    EXPECT_EQ(StyleFavorites::keyFor(juce::File("/Ballad.sty")), "Ballad.sty");

    auto& favorites = StyleFavorites::get();
    favorites.setFavorite(pop.getFullPathName(), true);
    EXPECT_TRUE(favorites.isFavorite(pop.getFullPathName()));
    // Keys are compared with case, so pop/Ballad.sty doesn't match the stored Pop/Ballad.sty.
    EXPECT_FALSE(favorites.isFavorite(root.file("styles/pop/Ballad.sty").getFullPathName()));
    EXPECT_FALSE(favorites.isFavorite(""));
}

TEST_F(SettingsFiles, ALibraryNameIsItsOwnKeyWhereverThePlugInRuns)
{
    auto& favorites = StyleFavorites::get();
    favorites.setFavorite("Ballad", true);
    // If the name were resolved against the working directory, its key would pick up that folder's
    // name and the lookup could fail after a change of folder.
    for (const auto& folder : {root.folder(), root.file("styles")})
    {
        folder.setAsCurrentWorkingDirectory();
        EXPECT_TRUE(favorites.isFavorite("Ballad")) << folder.getFullPathName();
    }
    const juce::ScopedLock held(favorites.lock);
    EXPECT_EQ(favorites.keys, juce::StringArray("Ballad"));
}

TEST_F(SettingsFiles, FavouritesAreWrittenOnlyWhenTheListChanges)
{
    auto& favorites = StyleFavorites::get();
    const juce::String path = root.file("styles/Pop/Ballad.sty").getFullPathName();
    // Removing a key that isn't in the list changes nothing, so no file may appear.
    favorites.setFavorite(path, false);
    EXPECT_FALSE(root.file("solvane_style_favorites.xml").exists());

    favorites.setFavorite(path, true);
    favorites.setFavorite("Swing", true);
    // Keeps the text with both favourites, then deletes the file, so that any write by the
    // repeated add shows up as a new file.
    const juce::String written = read("solvane_style_favorites.xml");
    ASSERT_TRUE(root.file("solvane_style_favorites.xml").deleteFile());
    favorites.setFavorite(path, true);
    EXPECT_FALSE(root.file("solvane_style_favorites.xml").exists()) << "already a favourite";

    // Puts both favourites back on disk before one is removed. Had the removal not been written,
    // load() would bring Pop/Ballad.sty back and the comparison would fail.
    ASSERT_TRUE(root.file("solvane_style_favorites.xml").replaceWithText(written));
    favorites.setFavorite(path, false);
    favorites.load();
    const juce::ScopedLock held(favorites.lock);
    EXPECT_EQ(favorites.keys, juce::StringArray("Swing"));
}

TEST_F(SettingsFiles, FavouritesLoadSkipsEmptyAndRepeatedKeys)
{
    // Of the five children two survive: the empty key, the element with another tag and the exact
    // repeat are skipped, while a/x.sty counts as different from A/x.sty.
    write("solvane_style_favorites.xml", "<VeskStyleFavorites><Fav key=\"A/x.sty\"/><Fav key=\"\"/><Other key=\"B\"/>"
                                         "<Fav key=\"a/x.sty\"/><Fav key=\"A/x.sty\"/></VeskStyleFavorites>");
    auto& favorites = StyleFavorites::get();
    favorites.load();
    {
        const juce::ScopedLock held(favorites.lock);
        EXPECT_EQ(favorites.keys, juce::StringArray("A/x.sty", "a/x.sty"));
    }
    // A foreign root tag empties the list instead of leaving the earlier keys in place.
    write("solvane_style_favorites.xml", "<Favourites><Fav key=\"A/x.sty\"/></Favourites>");
    favorites.load();
    const juce::ScopedLock held(favorites.lock);
    EXPECT_TRUE(favorites.keys.isEmpty());
}

TEST_F(SettingsFiles, SearchHistoryKeepsTwentyDistinctTermsNewestFirst)
{
    auto& history = SearchHistory::get();
    // Terms are trimmed, compared without case and put in front. Adding " rock " therefore
    // replaces "Rock" and moves it ahead of "jazz", with the newer spelling kept, and a term of
    // blanks is ignored.
    history.add("Rock");
    history.add("jazz");
    history.add(" rock ");
    history.add("   ");
    EXPECT_EQ(termsOf(history), juce::StringArray("rock", "jazz"));

    // Twenty new terms on top of two make 22, so the two oldest fall off the end and term0 becomes
    // the last.
    for (int i = 0; i < 20; ++i)
        history.add("term" + juce::String(i));
    const auto terms = termsOf(history);
    ASSERT_EQ(terms.size(), SearchHistory::kMaxTerms);
    EXPECT_EQ(terms[0], "term19");
    EXPECT_EQ(terms[19], "term0") << "rock and jazz were pushed out";

    // Removal ignores case as well, and an unknown term has no effect. One of twenty is gone,
    // which leaves the 19 that load() must find on disk.
    history.remove("TERM5");
    history.remove("unknown");
    EXPECT_FALSE(termsOf(history).contains("term5"));
    history.load();
    EXPECT_EQ(termsOf(history).size(), 19) << "every change was written";
}

TEST_F(SettingsFiles, SearchHistoryLoadsTheFirstTwentyDistinctTerms)
{
    // Here the first spelling wins: " Pop " is trimmed and kept, "POP" is a repeat and the empty
    // term is skipped. That leaves 19 places for t0 to t18, in file order, and t19 to t24 are cut.
    juce::String xml = "<SolvaneSearchHistory><Search term=\" Pop \"/><Search term=\"POP\"/><Search term=\"\"/>";
    for (int i = 0; i < 25; ++i)
        xml << "<Search term=\"t" << i << "\"/>";
    write("solvane_searches.xml", xml + "</SolvaneSearchHistory>");
    auto& history = SearchHistory::get();
    history.load();
    const auto terms = termsOf(history);
    ASSERT_EQ(terms.size(), 20);
    EXPECT_EQ(terms[0], "Pop");
    EXPECT_EQ(terms[1], "t0");
    EXPECT_EQ(terms[19], "t18");
}

TEST_F(SettingsFiles, CrashFileReadsWithItsRulesAndKeepsWhatIsMissing)
{
    struct Case
    {
        const char* attributes;
        float gainPct;
        int everyN;
        int velocity;
        int noteMask;
    };
    // A usable crashGainPct2 wins and is capped at 100; otherwise crashGainPct is converted. 60
    // and 100 become three quarters of themselves, 45 and 75, but 130 gives 87.5, not 97.5. The
    // mask 257 is 256 + 1 and loses its high bit.
    const Case cases[] = {
        {"crashGainPct=\"100\"", 75.0f, 4, 110, 8},
        {"crashGainPct=\"200\"", 100.0f, 4, 110, 8},
        {"crashGainPct=\"130\"", 87.5f, 4, 110, 8},
        {"crashGainPct=\"60\"", 45.0f, 4, 110, 8},
        {"crashGainPct=\"60\" crashGainPct2=\"20\"", 20.0f, 4, 110, 8},
        {"crashGainPct2=\"nan\" crashGainPct=\"60\"", 45.0f, 4, 110, 8},
        {"crashGainPct2=\"140\" autoCrashEveryN=\"0\" crashVelocity=\"0\" crashNoteMask=\"257\"", 100.0f, 1, 1, 1},
        {"autoCrashEveryN=\"9\" crashVelocity=\"300\"", 75.0f, 9, 127, 8},
    };
    for (const auto& c : cases)
    {
        // A new object for each row, so attributes the row leaves out show the starting values 75,
        // 4, 110 and 8 and not those of the row before.
        CrashSettings crash;
        write("solvane_crash.xml", juce::String("<VeskCrash ") + c.attributes + "/>");
        EXPECT_TRUE(crash.loadFile()) << c.attributes;
        EXPECT_FLOAT_EQ(crash.crashGainPct2.load(), c.gainPct) << c.attributes;
        EXPECT_EQ(crash.autoCrashEveryN.load(), c.everyN) << c.attributes;
        EXPECT_EQ(crash.crashVelocity.load(), c.velocity) << c.attributes;
        EXPECT_EQ(crash.crashNoteMask.load(), c.noteMask) << c.attributes;
    }
}

TEST_F(SettingsFiles, CrashSettingsRoundTripInFileAndSetForm)
{
    CrashSettings crash;
    crash.crashOnTransition = true;
    crash.autoCrashEnabled = true;
    // The numbers from here to the gain differ from a new object's 4, 8, 110 and 75, so a field
    // that is lost on the way shows up in the copies.
    crash.autoCrashEveryN = 8;
    crash.crashNoteMask = 5;
    crash.crashVelocity = 90;
    crash.crashGainPct2 = 60.0f;
    crash.crashBaseUnityDb = -3.0f;
    ASSERT_TRUE(crash.saveFile());
    const auto xml = readXml("solvane_crash.xml");
    ASSERT_NE(xml, nullptr);
    const char* order[] = {"crashOnTransition", "autoCrashEnabled", "autoCrashEveryN", "crashNoteMask",
                           "crashVelocity",     "crashGainPct2",    "crashBaseUnityDb"};
    ASSERT_EQ(xml->getNumAttributes(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(xml->getAttributeName(i), order[i]);

    CrashSettings fromFile;
    EXPECT_TRUE(fromFile.loadFile());
    CrashSettings fromSet;
    // Writer and reader are given the same type name. The set form must carry the same seven
    // values as the file, so both copies go through one set of checks.
    EXPECT_TRUE(fromSet.apply(crash.toTree(CrashSettings::kSetType), CrashSettings::kSetType));
    for (const CrashSettings* copy : {&fromFile, &fromSet})
    {
        EXPECT_TRUE(copy->crashOnTransition.load());
        EXPECT_TRUE(copy->autoCrashEnabled.load());
        EXPECT_EQ(copy->autoCrashEveryN.load(), 8);
        EXPECT_EQ(copy->crashNoteMask.load(), 5);
        EXPECT_EQ(copy->crashVelocity.load(), 90);
        EXPECT_FLOAT_EQ(copy->crashGainPct2.load(), 60.0f);
        EXPECT_FLOAT_EQ(copy->crashBaseUnityDb.load(), -3.0f);
    }
}

TEST_F(SettingsFiles, AMissingOrForeignCrashFileChangesNothing)
{
    CrashSettings crash;
    // Differs from the starting 110 and from the 5 in the foreign file, so either a reset or a
    // wrong read would be seen. Unlike the controller map, these settings keep their values when
    // the root tag doesn't match.
    crash.crashVelocity = 99;
    EXPECT_FALSE(crash.loadFile());
    write("solvane_crash.xml", "<CrashState crashVelocity=\"5\"/>");
    EXPECT_FALSE(crash.loadFile());
    EXPECT_FALSE(crash.apply(juce::ValueTree(), CrashSettings::kSetType));
    EXPECT_EQ(crash.crashVelocity.load(), 99);
}

TEST(DisplayNames, TurnFileNamesIntoWords)
{
    // Runs of underscores become one blank and trailing ones vanish, while real blanks are left as
    // they are. A name made up of underscores alone is returned unchanged, as nothing would remain
    // of it.
    const std::pair<const char*, const char*> pretty[] = {
        {"Slow__Rock_", "Slow Rock"}, {"  Two  Blanks ", "  Two  Blanks "}, {"___", "___"}, {"Plain", "Plain"}};
    for (const auto& [in, out] : pretty)
        EXPECT_EQ(prettyName(in), out) << in;

    // The extension goes first, then underscores are handled. A leading dot doesn't start an
    // extension, and " .x" stays whole because cutting it would leave just a blank.
    const std::pair<const char*, const char*> display[] = {
        {"Latin_Pop.cset", "Latin Pop"}, {".hidden_set", ".hidden set"}, {"No_Stop", "No Stop"}, {" .x", " .x"}};
    for (const auto& [in, out] : display)
        EXPECT_EQ(displayNameFor(in), out) << in;

    // Both slash and backslash separate folders, whichever platform runs the test, and a name
    // without a folder passes through.
    const std::pair<const char*, const char*> paths[] = {{"/r/styles/Pop/Latin_Pop.sty", "Latin Pop"},
                                                         {"C:\\styles\\Bossa.prs", "Bossa"},
                                                         {"Jazz Waltz", "Jazz Waltz"},
                                                         {"", ""}};
    for (const auto& [in, out] : paths)
        EXPECT_EQ(displayNameForPath(in), out) << in;
}
