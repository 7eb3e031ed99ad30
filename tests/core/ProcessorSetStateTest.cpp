/*
 * Checks that the parts of a saved set reach the processor and can be captured again. A test
 * builds a small state tree, passes it to the matching apply function and reads the engine,
 * finisher, crash or style fields it should have changed. Presets and styles come from real files
 * in a temporary root, so the path from disk through a rescan or a style load is covered as well.
 */
#include "base/StyleLevels.h"
#include "core/CorvinthalProcessor.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ProcessorSet : ::testing::Test
{
    // This body runs after both members are built, so the processor already exists when the
    // process root is set. Tests that read presets set folderManager.rootFolder themselves.
    ProcessorSet() { root.makeProcessRoot(); }

    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
};

// Builds a one-level tree, like a part of a saved set; the null pointer means that no undo manager
// records the changes.
juce::ValueTree child(const char* type, std::initializer_list<std::pair<const char*, juce::var>> props)
{
    juce::ValueTree tree(type);
    for (const auto& [name, value] : props)
        tree.setProperty(name, value, nullptr);
    return tree;
}
} // namespace

TEST_F(ProcessorSet, ChildrenReachTheEngineAndComeBack)
{
    // Values out of range are limited when applied: the base of -55 dB becomes -40, and the
    // finisher's 20 is raised to 60.
    processor.applyMixerState(child("MixerState", {{"styleGain2", 0.5}, {"styleBaseDb5", -55.0}, {"finP3", 20.0}}));
    EXPECT_FLOAT_EQ(processor.engine.channelFaderGain[2], 0.5f);
    EXPECT_FLOAT_EQ(processor.engine.channelBaseDb[5], -40.0f);
    EXPECT_EQ(processor.engine.channels[5].outputGain.load(), 0.0f);
    EXPECT_FLOAT_EQ(processor.finisher.stageValues[3], 60.0f);

    // The bypass is checked on the first and the last channel. The tuning key counts solo channels
    // from 0, so scale_1_4 is channel 16 + 1, index 4.
    processor.applyGlobalState(child("GlobalState", {{"bypassInstrumentChain", true}, {"scale_1_4", 0.5}}));
    EXPECT_TRUE(processor.engine.channels[0].bypassChain && processor.engine.channels[23].bypassChain);
    EXPECT_EQ(processor.engine.channels[17].scaleTuneCents[4].load(), 0.5f);

    processor.applyKitUnityState(child("KitUnity", {{"k8", 50.0}}));
    EXPECT_EQ(processor.engine.getKitBaseUnity(), (std::map<int, float>{{8, 40.0f}}));

    // Velocity 0 is raised to 1, since MIDI reads a note-on of velocity 0 as a release.
    processor.applyCrashState(child("CrashState", {{"crashGainPct", 130}, {"crashVelocity", 0}}));
    EXPECT_FLOAT_EQ(processor.crash.crashGainPct2, 87.5f);
    EXPECT_EQ(processor.crash.crashVelocity.load(), 1);

    for (const auto& [capture, apply] :
         std::vector<std::pair<std::function<juce::ValueTree()>, std::function<void(const juce::ValueTree&)>>>{
             {[&] { return processor.captureGlobalState(); }, [&](auto& t) { processor.applyGlobalState(t); }},
             {[&] { return processor.captureMixerState(); }, [&](auto& t) { processor.applyMixerState(t); }},
             {[&] { return processor.captureSectionFxState(); }, [&](auto& t) { processor.applySectionFxState(t); }},
             {[&] { return processor.captureSfzState(); }, [&](auto& t) { processor.applySfzState(t); }},
             {[&] { return processor.captureCrashState(); }, [&](auto& t) { processor.applyCrashState(t); }},
             {[&] { return processor.captureKitUnityState(); }, [&](auto& t) { processor.applyKitUnityState(t); }},
             {[&] { return processor.captureIgnorePcState(); }, [&](auto& t) { processor.applyIgnorePcState(t); }},
         })
    {
        // The values applied above are still in place, so the trees hold more than defaults.
        // Applying a captured tree must change nothing that a second capture would show.
        const auto saved = capture();
        apply(saved);
        EXPECT_TRUE(capture().isEquivalentTo(saved)) << saved.getType().toString();
    }
}

TEST_F(ProcessorSet, StyleLevelsOfASetAreHeardAtOnce)
{
    processor.applyStyleLevelsState(child("StyleLevels", {{"boost", 50.0}}));
    EXPECT_FLOAT_EQ(Corvi::StyleLevels::get().boost, 50.0f);
    // The boost is 0.24 dB per percent: 50 gives 12 dB, a gain of about 3.98.
    EXPECT_NEAR(processor.engine.styleBoostGain.load(), std::pow(10.0, 0.24 * 50.0 / 20.0), 1e-4);
    // An empty tree, as from a set without this part, brings back the defaults, and leaves them in
    // the shared levels for later tests.
    processor.applyStyleLevelsState({});
    EXPECT_FLOAT_EQ(Corvi::StyleLevels::get().boost, 80.0f);
    EXPECT_FLOAT_EQ(Corvi::StyleLevels::get().styleVolFollow, 100.0f);
}

TEST_F(ProcessorSet, PresetServicesUseTheRootsPresetFolders)
{
    processor.folderManager.rootFolder = root.folder();
    EXPECT_EQ(processor.allInstrumentPresetsFolders(),
              juce::Array<juce::File>{root.file("sounds_gm/instruments_presets")});
    EXPECT_EQ(processor.getInstrumentPresetsFolder(12), root.file("sounds_gm/instruments_presets"));
    EXPECT_EQ(CorvinthalProcessor::drumFamilyName(25), "TR-808");
    // A program without a family name of its own gets the general one.
    EXPECT_EQ(CorvinthalProcessor::drumFamilyName(1), "Kit");
    EXPECT_EQ(CorvinthalProcessor::ignPcId("f", 7).toString(), "f7");
    // Channel 3 is a style channel, whose melodic sound is not saved as a preset, so no path comes
    // back.
    EXPECT_EQ(processor.saveChannelAsDefault(3, {}), "");
}

TEST_F(ProcessorSet, RescanReadsTheRootsPresets)
{
    Corvi::SlotParams params;
    params.baseUnityDb = 4.0f;
    ASSERT_TRUE(Corvi::InstrumentPresetIO::write(root.file("sounds_gm/instruments_presets"), 9, "Vibes", false,
                                                 "009-Vibes.prb", params, false)
                    .isNotEmpty());
    processor.folderManager.rootFolder = root.folder();
    // The preset was written after the processor was built, so only this rescan brings it into the
    // engine.
    processor.rescanFromFolderManager();
    // Fatal on purpose: at(9) below would throw if the preset were absent.
    ASSERT_EQ(processor.engine.getSoloPresets().count(9), 1u);
    EXPECT_FLOAT_EQ(processor.engine.getSoloPresets().at(9).params.baseUnityDb, 4.0f);
}

TEST_F(ProcessorSet, ASetLoadsItsStyleOnceAndThenItsTempo)
{
    constexpr int kPpqn = 1920;
    Corvi::test::RawStyleBuilder raw(kPpqn);
    // "Main A" starts at beat 4 (tick 7680), and the note-off one tick before beat 8 (tick 15359)
    // gives it its length. The CASM segment names the same section.
    raw.tempo(0, 100.0).marker(4 * kPpqn, "Main A").noteOff(8 * kPpqn - 1, 15, 0);
    Corvi::test::CasmBuilder casm;
    casm.segment("Main A");
    const auto bytes = raw.casm(casm).build();
    const juce::File file = root.file("Pop.sty");
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));

    const auto set = child("GlobalState", {{"currentStylePath", file.getFullPathName()}, {"userBpmDelta", -4.0}});
    processor.applyGlobalState(set);
    const Corvi::StyleData* loaded = processor.currentStyle.load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(processor.currentStylePath, file.getFullPathName());
    // The set stores the tempo as a difference from the style's own, 100 - 4 = 96, so the style
    // has to be loaded first.
    EXPECT_FLOAT_EQ(processor.manualBPM, 96.0f);

    processor.applyGlobalState(set);
    EXPECT_EQ(processor.currentStyle.load(), loaded) << "the same path keeps the style";
    // A path to a file that does not exist leaves the loaded style in place.
    processor.applyGlobalState(child("GlobalState", {{"currentStylePath", root.file("gone.sty").getFullPathName()}}));
    EXPECT_EQ(processor.currentStyle.load(), loaded);
}
