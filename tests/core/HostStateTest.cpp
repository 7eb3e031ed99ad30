#include "core/CorvinthalProcessor.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Stands in for the main window: installs the two set callbacks, applies the
// pending tree when built and leaves its snapshot when destroyed.
struct WindowStandIn : juce::Component
{
    // Both callbacks capture this, so they are valid only while the window lives; the destructor
    // goes through mainWindowGoes, after which the processor no longer holds the apply callback.
    explicit WindowStandIn(CorvinthalProcessor& p) : processor(p)
    {
        processor.applySetFn = [this](const juce::ValueTree& tree) { apply(tree); };
        processor.buildSetFn = [this]
        {
            builtOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            auto snapshot = live.createCopy();
            // This mark tells a raw window snapshot from a tree the processor kept: a save that
            // contains it was taken from the window.
            snapshot.setProperty("fromWindow", true, nullptr);
            return snapshot;
        };
        // A tree is applied here only if it came from the host or if an earlier window has already
        // been set up; a first window without a restore ignores it.
        if ((processor.hostStateRestored || processor.uiInitialised) && processor.pendingTree.isValid())
            apply(processor.pendingTree);
        processor.uiInitialised = true;
    }
    ~WindowStandIn() override
    {
        processor.mainWindowGoes([this] { return processor.buildSetFn(); });
    }
    void apply(const juce::ValueTree& tree)
    {
        live = tree.createCopy();
        // Imitates a root folder without the set's style, so the snapshot names no style although
        // the applied tree did.
        if (lacksStyles)
            live.getChildWithName("GlobalState").setProperty("currentStylePath", "", nullptr);
        applied.push_back(tree["name"].toString());
    }

    CorvinthalProcessor& processor;
    juce::ValueTree live{"CorviSet"};
    bool lacksStyles = false;
    // Static because a hidden window is gone before the test can look at it. The fixture clears
    // the list in its constructor, or names from an earlier test would remain.
    static inline std::vector<juce::String> applied;
    static inline bool builtOnMessageThread = false;
};

juce::ValueTree setNamed(const juce::String& name, const juce::String& stylePath = "styles/Pop.pst")
{
    juce::ValueTree set("CorviSet");
    set.setProperty("name", name, nullptr);
    juce::ValueTree global("GlobalState");
    global.setProperty("currentStylePath", stylePath, nullptr);
    set.appendChild(global, nullptr);
    return set;
}

juce::MemoryBlock encode(const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    tree.writeToStream(out);
    // The stream may leave the block larger than its content until it is flushed; without this the
    // returned block could carry extra bytes and the comparisons would fail.
    out.flush();
    return block;
}

void restore(CorvinthalProcessor& p, const juce::MemoryBlock& bytes)
{
    p.setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
}

struct HostStateTest : ::testing::Test
{
    HostStateTest()
    {
        // The factory is set before any restore, since a restore with no window open builds one
        // through it.
        WindowStandIn::applied.clear();
        processor->mainWindowFactory = [](CorvinthalProcessor& p) { return std::make_unique<WindowStandIn>(p); };
    }
    juce::MemoryBlock save()
    {
        // The block starts with known content, so a save that writes nothing can be told from one
        // that writes an empty state.
        juce::MemoryBlock block("untouched", 9);
        processor->getStateInformation(block);
        return block;
    }
    static bool untouched(const juce::MemoryBlock& b) { return b == juce::MemoryBlock("untouched", 9); }

    std::unique_ptr<CorvinthalProcessor> processor = std::make_unique<CorvinthalProcessor>();
};

TEST_F(HostStateTest, NothingIsWrittenBeforeThereIsASet)
{
    EXPECT_TRUE(untouched(save()));
}

TEST_F(HostStateTest, WithoutAStyleOnlyASetNamingOneIsWritten)
{
    processor->pendingTree = setNamed("a", "");
    EXPECT_TRUE(untouched(save()));
    // A set with no GlobalState child counts like one with an empty path: no style is named, so
    // nothing is written until a style is loaded.
    processor->pendingTree = juce::ValueTree("CorviSet");
    EXPECT_TRUE(untouched(save()));

    processor->currentStyle = new Corvi::StyleData();
    EXPECT_EQ(save(), encode(processor->pendingTree));
}

TEST_F(HostStateTest, ForeignOrBrokenBytesChangeNothing)
{
    // A readable tree of the wrong type is turned down as firmly as bytes that are no tree, or a
    // null pointer with a size.
    restore(*processor, encode(juce::ValueTree("GlobalState")));
    const char junk[] = "\x07junk";
    processor->setStateInformation(junk, sizeof(junk));
    processor->setStateInformation(nullptr, 10);
    EXPECT_FALSE(processor->pendingTree.isValid());
    EXPECT_FALSE(processor->hostStateRestored.load());
    EXPECT_TRUE(WindowStandIn::applied.empty());
}

// A restore answers whether the bytes were one whole set tree; the answer
// comes before anything is applied, also for a restore that is posted.
TEST_F(HostStateTest, ARestoreAnswersWhetherItTookTheBytes)
{
    // One byte after a complete tree is enough to refuse it, and so is a tree cut in half; neither
    // may apply anything.
    auto followed = encode(setNamed("more"));
    followed.append("x", 1);
    const auto whole = encode(setNamed("whole"));
    const juce::MemoryBlock half(whole.getData(), whole.getSize() / 2);
    for (const juce::MemoryBlock* bytes : std::initializer_list<const juce::MemoryBlock*>{&followed, &half})
        EXPECT_FALSE(processor->restoreHostState(bytes->getData(), static_cast<int>(bytes->getSize())));
    EXPECT_TRUE(WindowStandIn::applied.empty());
    EXPECT_FALSE(processor->hostStateRestored.load());

    bool posted = false;
    // On a thread other than the message thread the answer is given before the work is done: true
    // is returned here, and the set is applied only by the pump below.
    std::thread host([&] { posted = processor->restoreHostState(whole.getData(), static_cast<int>(whole.getSize())); });
    host.join();
    EXPECT_TRUE(posted);
    Corvi::test::pumpMessages();
    EXPECT_EQ(WindowStandIn::applied, std::vector<juce::String>{"whole"});
}

TEST_F(HostStateTest, StateThatWouldExhaustTheReaderIsRefused)
{
    // A set claiming two billion properties, and sets nested far deeper than any stack.
    juce::MemoryBlock huge("CorviSet\0\x04\xFF\xFF\xFF\x7F", 14);
    // The lengths are passed explicitly because these literals contain zero bytes, at which a
    // length taken from the string would stop.
    juce::MemoryBlock deep;
    for (int level = 0; level < 200000; ++level)
        deep.append("CorviSet\0\x00\x01\x01", 12);
    for (const auto* bytes : {&huge, &deep})
    {
        restore(*processor, *bytes);
        EXPECT_FALSE(processor->pendingTree.isValid());
        EXPECT_FALSE(processor->hostStateRestored.load());
    }
    EXPECT_TRUE(WindowStandIn::applied.empty());
    restore(*processor, encode(setNamed("after")));
    EXPECT_EQ(WindowStandIn::applied, std::vector<juce::String>{"after"}) << "a good state still restores";
}

TEST_F(HostStateTest, RestoreWithTheEditorClosedThenSaveGivesTheSameBytes)
{
    const auto bytes = encode(setNamed("song"));
    restore(*processor, bytes);
    EXPECT_EQ(WindowStandIn::applied, std::vector<juce::String>{"song"}) << "applied through a hidden window";
    // The hidden window has been destroyed by now, and its callback must not stay behind.
    EXPECT_FALSE(processor->applySetFn);
    EXPECT_EQ(save(), bytes);
}

TEST_F(HostStateTest, RestoreWithTheEditorOpenGoesThroughItsWindow)
{
    auto window = std::make_unique<WindowStandIn>(*processor);
    // A root without the set's style: the window's snapshot names none.
    window->lacksStyles = true;
    restore(*processor, encode(setNamed("live")));
    EXPECT_EQ(WindowStandIn::applied, std::vector<juce::String>{"live"});
    EXPECT_EQ(save(), encode(setNamed("live"))) << "what the window could not apply stays named";

    const auto withTempo = [](juce::ValueTree tree)
    {
        tree.getChildWithName("GlobalState").setProperty("userBpmDelta", 3, nullptr);
        return tree;
    };
    // The window's tree still has the emptied style path. The save takes in the added tempo value
    // but keeps the style path of the restored set, and the window's mark does not appear.
    window->live = withTempo(window->live.createCopy());
    EXPECT_EQ(save(), encode(withTempo(setNamed("live")))) << "with what the player changed";
    window.reset();
    EXPECT_EQ(save(), encode(withTempo(setNamed("live")))) << "and so once the window has closed";
}

TEST_F(HostStateTest, BackgroundRestoresKeepTheirOrderAndASaveSeesTheNewest)
{
    std::thread host(
        [&]
        {
            restore(*processor, encode(setNamed("first")));
            restore(*processor, encode(setNamed("second")));
        });
    // Joining first makes sure both restores are posted before the save, while the message loop
    // has not yet run either.
    host.join();
    EXPECT_TRUE(WindowStandIn::applied.empty()) << "posted, not yet run";
    // The save must answer with the second set although neither has been applied; a host may save
    // right after a restore.
    EXPECT_EQ(save(), encode(setNamed("second")));

    Corvi::test::pumpMessages();
    EXPECT_EQ(WindowStandIn::applied, (std::vector<juce::String>{"first", "second"}));
    EXPECT_EQ(save(), encode(setNamed("second")));
}

TEST_F(HostStateTest, APostedRestoreAfterDestructionDoesNothing)
{
    std::thread host([&] { restore(*processor, encode(setNamed("late"))); });
    host.join();
    // The restore is still waiting in the message queue when its processor goes, so it must find
    // that out before touching it.
    processor.reset();
    Corvi::test::pumpMessages();
    EXPECT_TRUE(WindowStandIn::applied.empty());
}

// The hidden window of a restore takes its time; a processor destroyed on
// another thread meanwhile waits for the restore to finish.
struct SlowWindow : juce::Component
{
    explicit SlowWindow(CorvinthalProcessor&)
    {
        // Raised before the pause, so the other thread knows that the restore is under way and not
        // merely posted.
        started = true;
        juce::Thread::sleep(200);
        finished = true;
    }
    static inline std::atomic<bool> started{false};
    static inline std::atomic<bool> finished{false};
};

TEST_F(HostStateTest, DestructionWaitsForARunningRestore)
{
    processor->mainWindowFactory = [](CorvinthalProcessor& p) { return std::make_unique<SlowWindow>(p); };
    std::thread post([&] { restore(*processor, encode(setNamed("slow"))); });
    post.join();
    bool finishedFirst = false;
    std::thread destroy(
        [&]
        {
            // Destroying the processor earlier would be the case of the test above, where the
            // posted restore is dropped instead of awaited.
            while (! SlowWindow::started)
                juce::Thread::sleep(1);
            processor.reset();
            // Read straight after the reset returns: it is true only if the destructor waited for
            // the window's 200 ms to pass.
            finishedFirst = SlowWindow::finished;
        });
    // The restore runs on this thread inside the pump, so the pump has to come before the join.
    Corvi::test::pumpMessages(400);
    destroy.join();
    EXPECT_TRUE(finishedFirst);
}

TEST_F(HostStateTest, ASaveFromAnotherThreadReadsTheWindowOnTheMessageThread)
{
    auto window = std::make_unique<WindowStandIn>(*processor);
    window->live = setNamed("open");
    juce::MemoryBlock saved;
    std::atomic<bool> done{false};
    std::thread host(
        [&]
        {
            processor->getStateInformation(saved);
            done = true;
        });
    // The saving thread needs the message thread to build the snapshot. Joining here without
    // pumping would leave each waiting for the other.
    while (! done)
        Corvi::test::pumpMessages(5);
    host.join();
    EXPECT_TRUE(WindowStandIn::builtOnMessageThread);
    auto expected = setNamed("open");
    // No restore took place, so there is no kept tree to merge with and the window's own snapshot
    // is saved, mark included.
    expected.setProperty("fromWindow", true, nullptr);
    EXPECT_EQ(saved, encode(expected));
}
} // namespace

namespace
{
juce::ValueTree decode(const juce::MemoryBlock& bytes)
{
    return juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
}

// What the player changes while no editor is open lives in the processor's
// own children of the set: a save keeps the restored tree, with what it
// named and could not apply, and takes those changes in.
TEST_F(HostStateTest, WithTheEditorClosedASaveKeepsWhatThePlayerChangedSinceTheRestore)
{
    auto restored = setNamed("song", "styles/Missing.pst");
    juce::ValueTree sfz("SfzState");
    // The path names a file that is not there, so the SFZ cannot load; its entry has to survive
    // the save as it was.
    sfz.appendChild(juce::ValueTree("Sfz", {{"ch", 3}, {"path", "/gone/strings.sfz"}, {"file", "strings.sfz"}}),
                    nullptr);
    restored.appendChild(sfz, nullptr);
    restore(*processor, encode(restored));
    EXPECT_EQ(save(), encode(restored)) << "nothing changed yet";

    // Two changes made through the processor with no window open: the save must place them in the
    // restored GlobalState child without filling in properties the set never had, such as
    // globalTranspose.
    processor->setStyleEnergy(160);
    processor->setManualBpm(51.25f);
    const auto saved = decode(save());
    const auto global = saved.getChildWithName("GlobalState");
    EXPECT_EQ(global["currentStylePath"].toString(), "styles/Missing.pst") << "named, not loaded: kept";
    EXPECT_EQ((int) global["styleEnergy200"], 160);
    EXPECT_FLOAT_EQ((float) global["manualBPM"], 51.25f);
    EXPECT_FALSE(global.hasProperty("globalTranspose")) << "what did not change stays as the set had it";
    EXPECT_TRUE(saved.getChildWithName("SfzState").isEquivalentTo(sfz)) << "a missing SFZ stays named";
    EXPECT_EQ(saved["name"].toString(), "song");

    // A later restore starts again from its own tree.
    restore(*processor, encode(setNamed("next")));
    // Neither the energy nor the tempo changed before is carried into the new set.
    EXPECT_EQ(save(), encode(setNamed("next")));
}

TEST_F(HostStateTest, AfterTheEditorClosedASaveIsItsSnapshotWithWhatChangedSince)
{
    auto window = std::make_unique<WindowStandIn>(*processor);
    window->live = setNamed("open");
    // The snapshot needs a mixer child of its own, so that the later change has a place to go and
    // the property count can be compared.
    window->live.appendChild(processor->captureMixerState(), nullptr);
    window.reset();
    auto snapshot = decode(save());
    EXPECT_TRUE(snapshot["fromWindow"]);

    // Only the changed property may differ; the equal count shows that the merge neither drops nor
    // adds any.
    processor->masterGain = 0.25f;
    const auto mixer = decode(save()).getChildWithName("MixerState");
    EXPECT_FLOAT_EQ((float) mixer["masterGain"], 0.25f);
    EXPECT_EQ(mixer.getNumProperties(), snapshot.getChildWithName("MixerState").getNumProperties());
}
} // namespace
