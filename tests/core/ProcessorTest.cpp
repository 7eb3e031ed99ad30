/*
 * Builds whole CorvinthalProcessor instances and checks which bus layouts they accept, what they
 * read from and write to disk, and which tempo a block runs at. Settings are read while a
 * processor is constructed, so the locator and the XML files must be in place before that;
 * destroying one saves the master settings if they are dirty. The settings objects reached through
 * get() are shared by the whole process and outlive each processor, so a test sets the fields it
 * depends on itself.
 */
#include "base/VeskPaths.h"
#include "core/CorvinthalProcessor.h"
#include "core/remote/RemoteMap.h"
#include "core/settings/MasterSettings.h"
#include "engine/macros/GlobalMacros.h"
#include "style/StyleBalanceFile.h"
#include "tests/support/Measure.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Has to run before the processor under test is constructed, since construction already follows
// the locator. A failed assertion here marks the test as failed but returns only from this helper,
// so the caller carries on.
void pointLocatorAt(const juce::File& root)
{
    CorviFolderManager manager;
    manager.rootFolder = root;
    ASSERT_TRUE(manager.saveLocator());
}

TEST(Processor, AcceptsStereoAndMonoOutputsOnly)
{
    CorvinthalProcessor p;
    struct Case
    {
        juce::Array<Set> outputs;
        bool accepted;
    };
    // An empty bus list and a disabled bus are both refused, so an output has to exist as well as
    // have one or two channels.
    for (const auto& c : {Case{{Set::stereo()}, true}, Case{{Set::mono()}, true}, Case{{Set::create5point1()}, false},
                          Case{{}, false}, Case{{Set::disabled()}, false}})
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses = c.outputs;
        EXPECT_EQ(p.checkBusesLayoutSupported(layout), c.accepted) << c.outputs.size();
    }
    // checkBusesLayoutSupported only asks and applies nothing, so the processor still has its
    // default layout here: stereo out, no audio in.
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ(p.getTotalNumInputChannels(), 0);
}

TEST(Processor, WithoutARootFolderItIsSilentAndCreatesNothing)
{
    Corvi::test::ScopedNoRoot noRoot;
    const juce::File root = CorviFolderManager::defaultRootFolder();
    ASSERT_FALSE(root.exists());
    CorvinthalProcessor p;
    p.prepareToPlay(48000.0, 256);
    // A new AudioBuffer holds undefined samples, so the zero peak below shows that processBlock
    // writes silence itself instead of leaving the buffer alone.
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    p.processBlock(buffer, midi);
    EXPECT_EQ(Corvi::test::peakLevel(buffer.getReadPointer(0), 256), 0.0f);
    // The incoming note is consumed even when there is nothing to play it with, so it does not
    // pass through to the host.
    EXPECT_TRUE(midi.isEmpty());
    EXPECT_FALSE(root.exists());
    EXPECT_TRUE(p.styleFolders.isEmpty());
}

// Without a root the rig's settings live in memory: every save declines and
// nothing lands beside the executable, the plug-in module's own folder.
TEST(Processor, WithoutARootSettingsStayInMemoryAndNoFileIsWritten)
{
    Corvi::test::ScopedNoRoot noRoot;
    const juce::File own = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    const juce::StringArray names{"solvane_master.xml",          "solvane_cc_map.xml",  "solvane_crash.xml",
                                  "solvane_remote_map.xml",      "solvane_zestor.xml",  "balance.veskv",
                                  "solvane_style_favorites.xml", "solvane_searches.xml"};
    // Files left by an earlier run would fail the last check, so they are removed first.
    for (const auto& name : names)
        own.getChildFile(name).deleteFile();
    {
        // The inner scope ends before the files are looked for, so whatever the destructor does
        // with dirty master settings is covered too.
        CorvinthalProcessor p;
        auto& master = Corvi::MasterSettings::get();
        master.splitPoint = 52;
        master.dirty = true;
        EXPECT_FALSE(master.save());
        EXPECT_FALSE(p.saveCrashSettings());
        EXPECT_FALSE(Corvi::GlobalMacros::get().saveZestor());
        Corvi::RemoteMap::get().startUp();
        EXPECT_EQ(Corvi::RemoteMap::get().describe(Corvi::RemoteId::playStop), "PAD 31") << "seeded in memory";
        Corvi::StyleBalanceFile balance;
        balance.load();
        // A declined save leaves the value in memory as it was set.
        EXPECT_EQ(master.splitPoint.load(), 52);
    }
    for (const auto& name : names)
        EXPECT_FALSE(own.getChildFile(name).exists()) << name;
}

TEST(Processor, TheRescanReadsTheRootsSettings)
{
    Corvi::test::TempRoot root;
    pointLocatorAt(root.folder());
    ASSERT_TRUE(root.file("solvane_master.xml")
                    .replaceWithText("<VeskMaster splitPoint=\"54\" tempoSynced=\"1\" fingeredChord=\"1\"/>"));
    // Controller numbers end at 127: cc0 is taken as 7, while 200 for cc4 is read as -1 instead of
    // being clamped.
    ASSERT_TRUE(root.file("solvane_cc_map.xml").replaceWithText("<VeskCcMap cc0=\"7\" cc4=\"200\"/>"));
    CorvinthalProcessor p;
    EXPECT_EQ(Corvi::VeskPaths::root(), root.folder());
    EXPECT_EQ(p.chordTracker.splitPoint.load(), 54);
    EXPECT_TRUE(p.tempoSynced.load());
    // The stored attribute and the flag are opposites: fingeredChord="1" turns oneFinger off.
    EXPECT_FALSE(p.chordTracker.oneFinger.load());
    EXPECT_EQ(p.ccNumbers[0].load(), 7);
    EXPECT_EQ(p.ccNumbers[4].load(), -1) << "out of range";
    EXPECT_EQ(p.styleFolders.size(), root.file("styles").isDirectory() ? 1 : 0);
}

TEST(Processor, SavedCrashSettingsAreWhereTheNextInstanceStarts)
{
    Corvi::test::TempRoot root;
    pointLocatorAt(root.folder());
    {
        // The first instance is gone before the next is built, so the values can reach the second
        // only through the saved file.
        CorvinthalProcessor first;
        first.crash.crashOnTransition = true;
        first.crash.crashNoteMask = 5;
        first.crash.crashVelocity = 90;
        first.crash.crashGainPct2 = 40.0f;
        ASSERT_TRUE(first.saveCrashSettings());
    }
    CorvinthalProcessor next;
    EXPECT_TRUE(next.crash.crashOnTransition.load());
    EXPECT_EQ(next.crash.crashNoteMask.load(), 5);
    EXPECT_EQ(next.crash.crashVelocity.load(), 90);
    EXPECT_FLOAT_EQ(next.crash.crashGainPct2.load(), 40.0f);

    // Moves the value away from the saved 90, so that the check after loadCrashSettings can pass
    // only if the file was read again.
    next.crash.crashVelocity = 20;
    EXPECT_TRUE(next.loadCrashSettings());
    EXPECT_EQ(next.crash.crashVelocity.load(), 90);
}

TEST(Processor, EveryRescanWithAReportRewritesItWithCrLf)
{
    Corvi::test::TempRoot root;
    pointLocatorAt(root.folder());
    // Gives the scan during construction something to report: neither the name nor the content is
    // that of a numbered pack.
    ASSERT_TRUE(root.file("sounds_gm/Unnumbered.prb").replaceWithText("not a pack"));
    CorvinthalProcessor p;
    const juce::File report = root.file("solvane_sound_library.txt");
    ASSERT_TRUE(report.existsAsFile());
    juce::MemoryBlock bytes;
    ASSERT_TRUE(report.loadFileAsData(bytes));
    const juce::String text = bytes.toString();
    EXPECT_TRUE(text.contains("\r\n"));
    // With each CR LF pair taken out, a line feed that remains must have stood alone.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n')) << "every line ends in CR LF";
    // The cast matters: where char is signed, a byte of 0xEF would compare as a negative number
    // and the check could not fail.
    EXPECT_NE(static_cast<uint8_t>(bytes[0]), 0xEF) << "no byte-order mark";

    ASSERT_TRUE(report.replaceWithText("stale"));
    p.rescanFromFolderManager();
    EXPECT_NE(report.loadFileAsString(), "stale");
}

TEST(Processor, DestructionSavesDirtyMasterSettingsOnly)
{
    Corvi::test::TempRoot root;
    pointLocatorAt(root.folder());
    const juce::File master = root.file("solvane_master.xml");
    {
        CorvinthalProcessor p;
        // The flag is shared, so it is cleared here in case an earlier test left it set; otherwise
        // the destructor would write the file.
        Corvi::MasterSettings::get().dirty = false;
    }
    EXPECT_FALSE(master.exists());
    {
        CorvinthalProcessor p;
        Corvi::MasterSettings::get().splitPoint = 50;
        Corvi::MasterSettings::get().dirty = true;
    }
    EXPECT_TRUE(master.existsAsFile());
    // A successful save clears the flag, so the next processor's destructor has nothing to write.
    EXPECT_FALSE(Corvi::MasterSettings::get().dirty.load());
}

TEST(Processor, PrepareReservesTheStyleEventsOnce)
{
    CorvinthalProcessor p;
    p.prepareToPlay(44100.0, 512);
    // Grows the capacity by hand. Preparing again with the same arguments must not replace the
    // storage with a smaller one.
    p.emittedEvents.reserve(2048);
    p.prepareToPlay(44100.0, 512);
    EXPECT_GE(p.emittedEvents.capacity(), 2048u);
}

TEST(Processor, TempoFollowsTheHostOnlyWhenSynced)
{
    struct Head : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm(bpm);
            info.setIsPlaying(playing);
            return info;
        }
        double bpm = 96.0;
        bool playing = false;
    } head;

    CorvinthalProcessor p;
    p.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    // currentBpm is worked out in processBlock, so a changed setting or host tempo shows only
    // after a block has run.
    auto tempoOfABlock = [&]
    {
        p.processBlock(buffer, midi);
        return p.currentBpm.load();
    };
    // 111 differs from both the fallback of 120 and the host's 96, so each result tells which
    // source was used.
    p.manualBPM = 111.0f;
    EXPECT_EQ(tempoOfABlock(), 111.0f) << "no play head";
    p.tempoSynced = true;
    EXPECT_EQ(tempoOfABlock(), 120.0f) << "synced, no host tempo, no style";

    p.setPlayHead(&head);
    EXPECT_EQ(tempoOfABlock(), 96.0f);
    p.tempoSpeedMult = 1.5f;
    tempoOfABlock();
    // The multiplier is applied on the way to the sequencer: 96 * 1.5 = 144.
    EXPECT_DOUBLE_EQ(p.sequencer.blockBpm.load(), 144.0);
    head.bpm = 0.0;
    EXPECT_EQ(tempoOfABlock(), 120.0f) << "a host tempo of 0 counts as none";
    p.tempoSynced = false;
    head.bpm = 96.0;
    EXPECT_EQ(tempoOfABlock(), 111.0f);
    p.setPlayHead(nullptr);
}
} // namespace
