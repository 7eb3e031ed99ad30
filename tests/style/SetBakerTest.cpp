/*
 * Bakes sets from small generated style files in a temporary folder and checks what ends up on
 * disk. The fixture builds the styles, a template set and a job whose callbacks write into the
 * fixture's own fields; the tests then drive the baker by calling its timer callback by hand, so
 * no message loop is needed. Results are read from two sides: the counts the baker reports, and
 * the set files parsed back from the folder. The cases cover a first bake, a rebuild over an
 * existing set, damaged input, and a stop halfway.
 */
#include "style/SetBaker.h"

#include "base/XmlLoad.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
juce::ValueTree child(const juce::String& type, const juce::String& prop, const juce::var& value)
{
    juce::ValueTree t(type);
    t.setProperty(prop, value, nullptr);
    return t;
}

struct BakeFixture
{
    // Each template area carries a recognisable value, such as "template" or 0.8, so a test can
    // tell whether an area of the baked set came from here, from an existing set or from the
    // baker. The styles must be on disk before the rescan, as the library takes its entries from
    // the folder.
    explicit BakeFixture(int styles)
    {
        for (int i = 0; i < styles; ++i)
            addStyle("Style " + juce::String(i));
        rescan();
        templateSet = juce::ValueTree("CorviSet");
        templateSet.appendChild(child("GlobalState", "currentStylePath", "template"), nullptr);
        templateSet.appendChild(child("MixerState", "master", 0.8), nullptr);
        auto sounds = child("SoundsState", "bank", "solo");
        sounds.appendChild(child("SoloSlots", "from", "template"), nullptr);
        templateSet.appendChild(sounds, nullptr);
        templateSet.appendChild(child("JumpsState", "j", 1), nullptr);
        templateSet.appendChild(child("UiState", "styleName", "template"), nullptr);
    }

    // ASSERT_TRUE needs a function that returns void, which is why this is not part of the
    // constructor. A failure leaves this function but does not end the test that called it.
    void addStyle(const juce::String& name)
    {
        ASSERT_TRUE(test::writeBytes(root.file("styles/" + name + ".pst"), test::simplePst(name.toStdString())));
    }

    void rescan()
    {
        juce::StringArray rejected;
        library.openFolder(root.file("styles"), rejected);
    }

    // The callbacks capture this, so the fixture has to outlive the bake and must not be copied or
    // moved while a job is held.
    SetBaker::Job job(bool overwrite)
    {
        SetBaker::Job j;
        j.onProgress = [this](int done, int total, const juce::String& name) {
            progress.push_back({done, total, name});
        };
        // Stored in the order written, kept, failed, stopped, so one comparison covers the whole
        // outcome: {8, 0, 0, 1} is eight written and then stopped.
        j.onDone = [this](int w, int k, int f, bool s) { done.push_back({w, k, f, s ? 1 : 0}); };
        // Takes the place of the real slot builder: it keeps the programs it was handed for the
        // test to inspect, and returns a SoundsState with one Slot child per program, which is
        // what the tests count as 8.
        j.bakeSlots = [this](const SetBaker::Programs& programs)
        {
            lastPrograms = programs;
            juce::ValueTree sounds("SoundsState");
            juce::ValueTree slots("StyleSlots");
            for (int i = 0; i < SetBaker::kSlots; ++i)
                slots.appendChild(child("Slot", "program", programs[size_t(i)]), nullptr);
            sounds.appendChild(slots, nullptr);
            return sounds;
        };
        j.templateSet = templateSet;
        j.entries = library.getEntries();
        j.library = &library;
        j.setsFolder = root.file("sets");
        j.overwrite = overwrite;
        return j;
    }

    // Runs a whole bake tick by tick; returns the number of ticks.
    int bake(bool overwrite)
    {
        baker.start(job(overwrite));
        int ticks = 0;
        // The limit of 100 ticks ends the loop if the baker never finishes, so such a fault shows
        // up as a failed expectation and not as a hang.
        while (baker.isRunning() && ticks < 100)
        {
            baker.timerCallback();
            ++ticks;
        }
        return ticks;
    }

    juce::File setFile(const juce::String& title) const { return root.file("sets/Ballad/" + title + ".cset"); }

    // A missing or unparsable file gives an invalid tree, so the checks on it fail without a null
    // access.
    juce::ValueTree readSet(const juce::String& title) const
    {
        const auto xml = loadXmlFile(setFile(title));
        return xml != nullptr ? juce::ValueTree::fromXml(*xml) : juce::ValueTree();
    }

    struct Progress
    {
        int done, total;
        juce::String name;
    };
    test::TempRoot root;
    PstLibrary library;
    BankProgramMap map;
    // Built from a reference to map, so map has to be declared above it.
    SetBaker baker{map};
    juce::ValueTree templateSet;
    std::vector<Progress> progress;
    std::vector<std::array<int, 4>> done;
    SetBaker::Programs lastPrograms{};
};
} // namespace

TEST(SetBaker, TwentyStylesWriteThenKeep)
{
    BakeFixture f(20);
    // A tick handles up to eight styles, so twenty take three ticks, with progress at 8, 16 and
    // 20. The name reported is that of the last style in the batch.
    EXPECT_EQ(f.bake(false), 3);
    ASSERT_EQ(f.progress.size(), 3u);
    EXPECT_EQ(f.progress[0].done, 8);
    EXPECT_EQ(f.progress[1].done, 16);
    EXPECT_EQ(f.progress[2].done, 20);
    EXPECT_EQ(f.progress[2].total, 20);
    EXPECT_EQ(f.progress[2].name, f.library.getEntries()[19].title);
    ASSERT_EQ(f.done.size(), 1u);
    EXPECT_EQ(f.done[0], (std::array<int, 4>{20, 0, 0, 0}));

    const auto set = f.readSet("Style 7");
    ASSERT_TRUE(set.hasType("CorviSet"));
    const auto slots = set.getChildWithName("SoundsState").getChildWithName("StyleSlots");
    EXPECT_EQ(slots.getNumChildren(), 8);
    EXPECT_TRUE(std::any_of(f.lastPrograms.begin(), f.lastPrograms.end(), [](int p) { return p >= 0; }));
    // A first bake completes the set from the template and links the style.
    EXPECT_EQ(set.getChildWithName("GlobalState")["currentStylePath"].toString(), "Style 7");
    EXPECT_EQ(set.getChildWithName("UiState")["styleName"].toString(), "Style 7");
    EXPECT_EQ(set.getChildWithName("StyleLink")["styleId"].toString(), "Style 7");
    EXPECT_EQ(set.getChildWithName("SoundsState").getChildWithName("SoloSlots")["from"].toString(), "template");
    EXPECT_EQ(set.getChildWithName("SoundsState")["bank"].toString(), "solo");
    EXPECT_DOUBLE_EQ(double(set.getChildWithName("MixerState")["master"]), 0.8);
    EXPECT_TRUE(set.getChildWithName("JumpsState").isValid());

    // Emptied so that index 0 is the result of the second run. Without overwrite, that run finds
    // all twenty sets in place and keeps them.
    f.done.clear();
    f.bake(false);
    EXPECT_EQ(f.done[0], (std::array<int, 4>{0, 20, 0, 0}));
}

TEST(SetBaker, RebuildChangesOnlyTheStyleSlots)
{
    BakeFixture f(1);
    // An existing set whose values all differ from the template's, so each check below shows which
    // side won. It has no JumpsState or UiState, and its StyleSlots carries a "stale" mark that
    // must vanish.
    juce::ValueTree own("CorviSet");
    own.appendChild(child("GlobalState", "currentStylePath", "old"), nullptr);
    own.appendChild(child("MixerState", "master", 0.3), nullptr);
    own.appendChild(child("CrashState", "crashVelocity", 99), nullptr);
    auto sounds = child("SoundsState", "bank", "style");
    sounds.appendChild(child("SoloSlots", "from", "own"), nullptr);
    sounds.appendChild(child("StyleSlots", "stale", true), nullptr);
    own.appendChild(sounds, nullptr);
    own.appendChild(child("StyleLink", "styleId", "old"), nullptr);
    ASSERT_TRUE(f.setFile("Style 0").getParentDirectory().createDirectory());
    ASSERT_TRUE(f.setFile("Style 0").replaceWithText(own.createXml()->toString()));

    f.bake(true);
    EXPECT_EQ(f.done[0], (std::array<int, 4>{1, 0, 0, 0}));
    const auto set = f.readSet("Style 0");
    const auto s = set.getChildWithName("SoundsState");
    EXPECT_EQ(s["bank"].toString(), "style");
    EXPECT_EQ(s.getChildWithName("SoloSlots")["from"].toString(), "own");
    EXPECT_FALSE(s.getChildWithName("StyleSlots").hasProperty("stale"));
    EXPECT_EQ(s.getChildWithName("StyleSlots").getNumChildren(), 8);
    EXPECT_DOUBLE_EQ(double(set.getChildWithName("MixerState")["master"]), 0.3);
    EXPECT_EQ(int(set.getChildWithName("CrashState")["crashVelocity"]), 99);
    EXPECT_EQ(set.getChildWithName("GlobalState")["currentStylePath"].toString(), "Style 0");
    EXPECT_EQ(set.getChildWithName("StyleLink")["styleId"].toString(), "Style 0");
    EXPECT_TRUE(set.getChildWithName("JumpsState").isValid()); // missing areas come from the template
    // Five areas of its own plus JumpsState and UiState from the template; the old StyleLink is
    // updated in place, not added a second time.
    EXPECT_EQ(set.getNumChildren(), 7);
}

TEST(SetBaker, DamagedSetsAndStyles)
{
    BakeFixture f(0);
    f.addStyle("Fine");
    f.addStyle("Unreadable set");
    f.addStyle("Other root");
    f.addStyle("~Home");
    // Written as a valid style first so that the scan lists it, then overwritten after the rescan.
    // Zeroed before the scan, it could not test a failure during the bake itself.
    ASSERT_TRUE(test::writeBytes(f.root.file("styles/Broken.pst"), test::simplePst()));
    f.rescan();
    ASSERT_TRUE(test::writeBytes(f.root.file("styles/Broken.pst"), test::Bytes(120, 0))); // fails on load
    ASSERT_EQ(f.library.getEntries().size(), 5u);

    const juce::String mess = "<CorviSet><Global";
    ASSERT_TRUE(f.setFile("Unreadable set").getParentDirectory().createDirectory());
    ASSERT_TRUE(f.setFile("Unreadable set").replaceWithText(mess));
    ASSERT_TRUE(f.setFile("Other root").replaceWithText("<Something a=\"1\"/>"));

    f.bake(false);
    // Written are "Fine" and "Other root"; failed are "Unreadable set", "Broken" and "~Home".
    EXPECT_EQ(f.done[0], (std::array<int, 4>{2, 0, 3, 0}));          // "~Home" would lead out of "sets"
    EXPECT_EQ(f.setFile("Unreadable set").loadFileAsString(), mess); // left alone
    EXPECT_TRUE(f.readSet("Other root").hasType("CorviSet"));        // replaced
    EXPECT_FALSE(f.setFile("Broken").exists());
    EXPECT_TRUE(f.readSet("Fine").isValid());
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    // Looks for sets that escaped into the home directory. The temporary root may itself lie under
    // home, so files inside its "sets" folder are accepted.
    for (const auto& written : home.findChildFiles(juce::File::findFiles, true, "*.cset"))
        EXPECT_TRUE(written.isAChildOf(f.root.file("sets"))) << written.getFullPathName();
}

TEST(SetBaker, StopReportsTheCountsSoFar)
{
    BakeFixture f(20);
    f.baker.start(f.job(false));
    f.baker.timerCallback();
    f.baker.stop();
    EXPECT_FALSE(f.baker.isRunning());
    ASSERT_EQ(f.done.size(), 1u);
    EXPECT_EQ(f.done[0], (std::array<int, 4>{8, 0, 0, 1}));
    // Entry 8 is the first one after the batch of eight, so its file shows that stopping did not
    // finish the rest.
    EXPECT_FALSE(f.setFile(f.library.getEntries()[8].title).exists());
    f.baker.stop(); // not running: nothing more is reported
    EXPECT_EQ(f.done.size(), 1u);

    // Overwrite is on so that the eight sets already on disk are not counted as kept. Without a
    // library, each style of the first batch fails, giving 8 after one tick.
    SetBaker::Job noLibrary = f.job(true);
    noLibrary.library = nullptr;
    f.baker.start(std::move(noLibrary));
    f.baker.timerCallback();
    EXPECT_EQ(f.baker.failed, 8);
}
} // namespace Corvi
