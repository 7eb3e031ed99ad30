/*
 * Checks a table that ties remote actions to MIDI sources, held as parallel arrays of atomics for
 * kind, number and mode, indexed by action. The tests fill a map by seeding, assigning or loading
 * XML. They then read it back through the arrays, through the lookup from source to action, and
 * through the text that describes an action. Tests that touch the disk work under a temporary
 * root, which has to become the process root before a start-up, or the settings file would not
 * resolve inside it.
 */
#include "core/remote/RemoteMap.h"
#include "tests/support/TempRoot.h"

#include "base/XmlLoad.h"

#include <gtest/gtest.h>

#include <map>

using Corvi::RemoteId;
using Corvi::RemoteMap;

namespace
{
// The id indexes the array unchecked, so it must name a real action.
int at(const std::array<std::atomic<int>, Corvi::kRemoteActionCount>& field, RemoteId id)
{
    return field[(size_t) id].load();
}

// The file name is fixed, so a second call in one test replaces the first text. A failed ASSERT
// leaves only this helper: the load is skipped, but the calling test goes on.
void loadText(RemoteMap& map, const Corvi::test::TempRoot& root, const juce::String& xml)
{
    const auto file = root.file("midi maps/test.veskmidi");
    ASSERT_TRUE(file.replaceWithText(xml));
    map.load(file);
}
} // namespace

TEST(RemoteMap, ActionTableMatchesTheEnumeration)
{
    const auto& entries = Corvi::remoteEntries();
    EXPECT_STREQ(entries[(size_t) RemoteId::breakSection].key, "break");
    EXPECT_STREQ(entries[(size_t) RemoteId::playStop].label, "PLAY / STOP");
    EXPECT_STREQ(entries[(size_t) RemoteId::oriental].label, "ORIENTAL SCALE");
    EXPECT_STREQ(entries[(size_t) RemoteId::styleEnergy].key, "styleEnergy");
    EXPECT_TRUE(entries[(size_t) RemoteId::tempo].continuous);
    EXPECT_FALSE(entries[(size_t) RemoteId::finisherOn].continuous);
    int continuous = 0;
    for (const auto& entry : entries)
        continuous += entry.continuous ? 1 : 0;
    // The total of 26 catches a single flipped flag in a row that is not named above.
    EXPECT_EQ(continuous, 3 + 16 + 4 + 3);
}

TEST(RemoteMap, StartsEmptyAndUnassigned)
{
    RemoteMap map;
    for (int i = 0; i < Corvi::kRemoteActionCount; ++i)
    {
        EXPECT_EQ(map.kind[(size_t) i].load(), RemoteMap::none);
        EXPECT_EQ(map.describe(static_cast<RemoteId>(i)), "unassigned");
    }
    // The starting mode depends on the action, even before a source is assigned.
    EXPECT_EQ(at(map.mode, RemoteId::tempo), RemoteMap::knob);
    EXPECT_EQ(at(map.mode, RemoteId::hold), RemoteMap::toggle);
    // None is also the kind an empty action holds, so a lookup for it must be refused rather than
    // name some unassigned action.
    EXPECT_EQ(map.findAction(RemoteMap::none, 0), -1) << "an unlearned action matches nothing";
    EXPECT_EQ(map.findAction(RemoteMap::note, 0), -1);
}

TEST(RemoteMap, FactoryMapSavesThirtyFiveToggleNotes)
{
    Corvi::test::TempRoot root;
    RemoteMap map;
    map.seedFactoryDefaults();
    const auto file = root.file("solvane_remote_map.xml");
    map.save(file);
    const auto xml = Corvi::loadXmlFile(file);
    // Stops here on null, since the lines below dereference the document.
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "RemoteMap");
    ASSERT_EQ(xml->getNumChildElements(), 35);

    // Children come in action order; each names its note.
    const std::pair<const char*, int> expected[] = {
        {"intro1", 15}, {"intro4", 18},   {"var1", 19},    {"fill4", 26},    {"break", 30}, {"end1", 27},
        {"end3", 29},   {"playStop", 31}, {"restart", 32}, {"syncPlay", 35}, {"hold", 33},  {"elem1", 1},
        {"elem8", 8},   {"solo1", 9},     {"solo6", 14},   {"pianoMode", 34}};
    std::map<juce::String, int> notes;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ(child->getTagName(), "A");
        // In the file k is the kind and m the mode. A k of 1 is a note, which describe shows as
        // PAD; a k of 2 is a controller, shown as CC.
        EXPECT_EQ(child->getIntAttribute("k"), 1);
        EXPECT_EQ(child->getIntAttribute("m"), 1);
        notes[child->getStringAttribute("id")] = child->getIntAttribute("n");
    }
    // Indexing adds a 0 for a missing id. No expected note is 0, so an absent action still fails
    // here. The solo7 check uses count because that adds nothing.
    for (const auto& [key, note] : expected)
        EXPECT_EQ(notes[key], note) << key;
    EXPECT_EQ(xml->getChildElement(0)->getStringAttribute("id"), "intro1");
    EXPECT_EQ(notes.count("solo7"), 0u);
    EXPECT_EQ(map.findAction(RemoteMap::note, 0), -1) << "note 0 stays free";
    EXPECT_EQ(map.findAction(RemoteMap::note, 31), (int) RemoteId::playStop);
}

TEST(RemoteMap, SavingIntoAMissingFolderMakesNothing)
{
    Corvi::test::TempRoot root;
    RemoteMap map;
    map.seedFactoryDefaults();
    const auto file = root.file("no such folder/map.veskmidi");
    map.save(file);
    // Looks at the folder, not the file: a save that made the folder and then failed to write
    // would still be caught.
    EXPECT_FALSE(file.getParentDirectory().exists());
}

TEST(RemoteMap, AnyXmlFileReplacesTheWholeMap)
{
    Corvi::test::TempRoot root;
    RemoteMap map;
    map.seedFactoryDefaults();
    // Neither the root tag nor the child tag matches what save writes, yet the child is read: only
    // its attributes count. The factory notes vanish because a load resets all actions before it
    // fills in those listed.
    loadText(map, root, "<Mapping><Entry id=\"tempo\" k=\"2\" n=\"7\"/></Mapping>");
    for (int i = 0; i < Corvi::kRemoteActionCount; ++i)
    {
        const int expected = i == (int) RemoteId::tempo ? RemoteMap::controller : RemoteMap::none;
        EXPECT_EQ(map.kind[(size_t) i].load(), expected) << i;
    }
    EXPECT_EQ(at(map.kind, RemoteId::tempo), RemoteMap::controller);
    EXPECT_EQ(at(map.number, RemoteId::tempo), 7);
    // The child has no m, so the action falls back to its own default mode.
    EXPECT_EQ(at(map.mode, RemoteId::tempo), RemoteMap::knob);
    EXPECT_EQ(at(map.number, RemoteId::hold), -1) << "reset numbers are -1";
    EXPECT_EQ(map.describe(RemoteId::tempo), "CC 7");
}

TEST(RemoteMap, LoadSkipsUnknownKeysAndTheLaterDuplicateWins)
{
    Corvi::test::TempRoot root;
    RemoteMap map;
    // Keys match by exact case, so "Hold" is dropped, and var9 is no action. The first "hold" sets
    // note 5 with mode 0; the second then overwrites number and mode, leaving note 12 and toggle.
    loadText(map, root,
             "<RemoteMap><A id=\"Hold\" k=\"1\" n=\"5\"/><A id=\"hold\" k=\"1\" n=\"5\" m=\"0\"/>"
             "<A id=\"hold\" k=\"1\" n=\"12\"/><A id=\"var9\" k=\"1\" n=\"3\"/><A id=\"var1\" k=\"9\" n=\"300\"/>"
             "</RemoteMap>");
    EXPECT_EQ(at(map.number, RemoteId::hold), 12);
    EXPECT_EQ(at(map.mode, RemoteId::hold), RemoteMap::toggle) << "the later child had no mode";
    EXPECT_EQ(map.describe(RemoteId::hold), "PAD 12");
    // Load does not check the range of a kind, so code that reads the arrays must cope with values
    // such as 9.
    EXPECT_EQ(at(map.kind, RemoteId::var1), 9) << "stored as read";
    EXPECT_EQ(map.describe(RemoteId::var1), "unassigned");
    // Note 5 appeared twice, under an unknown key and in an entry that was later replaced, so
    // nothing may still answer to it.
    EXPECT_EQ(map.findAction(RemoteMap::note, 5), -1);
}

TEST(RemoteMap, MissingOrNonXmlFilesChangeNothing)
{
    Corvi::test::TempRoot root;
    RemoteMap map;
    map.seedFactoryDefaults();
    map.load(root.file("absent.veskmidi"));
    // Parsing has to succeed before the reset; otherwise a bad file would wipe the map. The seeded
    // var1 on note 19 shows that it survived both loads.
    loadText(map, root, "this is not xml");
    EXPECT_EQ(map.findAction(RemoteMap::note, 19), (int) RemoteId::var1);
}

TEST(RemoteMap, AssigningASourceTakesItFromItsOldAction)
{
    RemoteMap map;
    map.seedFactoryDefaults();
    // Before the call playStop has note 31 and hold has note 33. Assigning 31 to hold empties
    // playStop to none and -1, and frees 33, so one source drives one action.
    map.assign(RemoteId::hold, RemoteMap::note, 31, RemoteMap::push);
    EXPECT_EQ(at(map.kind, RemoteId::playStop), RemoteMap::none);
    EXPECT_EQ(at(map.number, RemoteId::playStop), -1);
    EXPECT_EQ(at(map.mode, RemoteId::hold), RemoteMap::push);
    EXPECT_EQ(map.findAction(RemoteMap::note, 31), (int) RemoteId::hold);
    EXPECT_EQ(map.findAction(RemoteMap::note, 33), -1) << "hold left its factory note";
    EXPECT_EQ(map.findAction(RemoteMap::controller, 31), -1) << "a controller is another source";
}

TEST(RemoteMap, FirstActionInOrderWinsWhenAFileDoublesASource)
{
    Corvi::test::TempRoot root;
    RemoteMap map;
    // Unlike assign, load lets two actions share a source. The file lists end1 first, but the
    // lookup walks in action order, so var2 answers.
    loadText(map, root, "<RemoteMap><A id=\"end1\" k=\"2\" n=\"20\"/><A id=\"var2\" k=\"2\" n=\"20\"/></RemoteMap>");
    EXPECT_EQ(map.findAction(RemoteMap::controller, 20), (int) RemoteId::var2);
}

TEST(RemoteMap, DescribesSources)
{
    RemoteMap map;
    map.assign(RemoteId::solo3, RemoteMap::note, 12, RemoteMap::toggle);
    map.assign(RemoteId::masterVol, RemoteMap::controller, 7, RemoteMap::knob);
    EXPECT_EQ(map.describe(RemoteId::solo3), "PAD 12");
    EXPECT_EQ(map.describe(RemoteId::masterVol), "CC 7");
    EXPECT_EQ(map.describe(static_cast<RemoteId>(71)), "unassigned");
    // An id of -1 must be rejected before it is used as an index.
    EXPECT_EQ(map.describe(static_cast<RemoteId>(-1)), "unassigned");
}

TEST(RemoteMap, StartUpSeedsAndWritesTheFactoryMapOnlyWithoutAFile)
{
    Corvi::test::TempRoot root;
    root.makeProcessRoot();
    RemoteMap map;
    map.startUp();
    EXPECT_EQ(map.findAction(RemoteMap::note, 35), (int) RemoteId::syncPlay);
    const auto file = root.file("solvane_remote_map.xml");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(RemoteMap::settingsFile(), file);

    // The second map stands for the next start. It finds only tempo on controller 1, so the
    // factory notes are not merged into a file that already exists.
    ASSERT_TRUE(file.replaceWithText("<RemoteMap><A id=\"tempo\" k=\"2\" n=\"1\"/></RemoteMap>"));
    RemoteMap again;
    again.startUp();
    EXPECT_EQ(again.findAction(RemoteMap::note, 35), -1) << "an existing file is taken as it is";
    EXPECT_EQ(again.findAction(RemoteMap::controller, 1), (int) RemoteId::tempo);
}
