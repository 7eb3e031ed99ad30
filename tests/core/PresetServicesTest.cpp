/*
 * Checks how instrument and kit presets are saved, read back and reapplied, with real files in a
 * temporary root and a fake engine. A test sets up the fake's channels, calls the services and
 * then looks at the files, at the fake's fields and log, and at the (number, drum) pairs the
 * callback collects. Saving writes its file at once but reapplies later from the message loop, so
 * tests pump messages before they read those pairs; the reset of all base unities reapplies before
 * it returns.
 */
#include "core/state/PresetServices.h"
#include "core/settings/CorviFolderManager.h"
#include "sources/InstrumentPreset.h"
#include "tests/core/SetEngineFake.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvi;

namespace
{
// The first solo channel. The tests use solo channels up to kSolo + 7 and expect 24 to be refused;
// those below 16 are style channels.
constexpr int kSolo = 16;

// Runs the message loop until `done` or about three seconds have passed.
template <typename Done>
void pumpUntil(Done done)
{
    // The condition is tested before each round, so nothing is pumped if it already holds. A
    // timeout is not reported here; the caller's next expectation fails instead.
    for (int i = 0; i < 60 && ! done(); ++i)
        test::pumpMessages(50);
}

struct PresetCase : ::testing::Test
{
    PresetCase()
    {
        root.makeProcessRoot();
        // The root must be set before the rescan, which reads the folders below it. The log is
        // cleared last so that a test sees only the calls it causes.
        folders.rootFolder = root.folder();
        services.rescan();
        engine.log.clear();
    }

    juce::File soloFolder() const { return root.file("sounds_gm/instruments_presets"); }
    juce::File styleFolder() const { return root.file("sounds_gm/style_instruments_presets"); }

    // Writes the file only; a test must rescan before the services know it. A failed ASSERT leaves
    // just this helper, and the test goes on.
    void writeSolo(int number, float baseDb, bool gainOnly = false)
    {
        if (gainOnly)
        {
            ASSERT_TRUE(InstrumentPresetIO::writeBaseUnity(soloFolder(), number, "Piano", "p.prb", baseDb, false, false)
                            .isNotEmpty());
            return;
        }
        SlotParams params;
        params.baseUnityDb = baseDb;
        params.gainPercent = 70.0f;
        ASSERT_TRUE(
            InstrumentPresetIO::write(soloFolder(), number, "Piano", false, "p.prb", params, false).isNotEmpty());
    }

    // The services come last because they are built from the members above, and so they are also
    // destroyed first, while the callback's list still exists.
    test::TempRoot root;
    CorviFolderManager folders;
    test::SetEngineFake engine;
    KitUnityState kits{engine};
    std::vector<std::pair<int, bool>> reapplied;
    PresetServices::ReappliedFn reappliedFn = [this](int n, bool drum) { reapplied.push_back({n, drum}); };
    PresetServices services{engine, kits, folders, reappliedFn};
};
} // namespace

TEST_F(PresetCase, FoldersFollowTheRoot)
{
    EXPECT_EQ(services.soloFolders(), juce::Array<juce::File>{soloFolder()});
    EXPECT_EQ(services.styleFolders(), juce::Array<juce::File>{styleFolder()});
    // No rescan follows: the folder is worked out from the root at each call.
    folders.rootFolder = root.file("other");
    EXPECT_EQ(services.soloFolder(), root.file("other/sounds_gm/instruments_presets"));
}

TEST_F(PresetCase, SavingAKitWritesItsFamilyFileAndReloadsLater)
{
    struct Case
    {
        const char* lastLoaded;
        const char* channelKit;
        const char* file;
        int number;
    };
    // The first row names the kit by its last loaded id, the others by the channel's kit name.
    // "Brush Kit" ends up in the file of family 0.
    const Case cases[] = {
        {"016", "", "016-Power.drm", 16},
        {"", "Room", "008-Room.drm", 8}, // a factory name keeps its own number
        {"", "Brush Kit", "000-Standard.drm", 0},
    };
    for (const auto& c : cases)
    {
        // Channel 5 is a style channel, yet its kit is saved to the solo folder; a melodic style
        // channel is refused, as the next test shows.
        engine.ch[5].drum = true;
        engine.ch[5].kitName = c.channelKit;
        SlotParams params;
        params.drumKit.lastLoadedKit = c.lastLoaded;
        const juce::String path = services.saveAsDefault(5, params);
        EXPECT_EQ(path, soloFolder().getChildFile(c.file).getFullPathName());
        const auto preset = InstrumentPresetIO::read(juce::File(path));
        EXPECT_TRUE(preset.valid && preset.isDrum);
        EXPECT_EQ(preset.number, c.number);
    }
    EXPECT_TRUE(soloFolder().getChildFile("000-Standard.drm").existsAsFile());
    EXPECT_TRUE(soloFolder().getChildFile("016-Power.drm").existsAsFile());
    // Three saves are done, but the message loop has not run, so nothing is reapplied yet.
    EXPECT_TRUE(reapplied.empty());

    pumpUntil([this] { return reapplied.size() >= 3; });
    const std::vector<std::pair<int, bool>> expected{{16, true}, {8, true}, {0, true}};
    EXPECT_EQ(reapplied, expected);
    EXPECT_NE(std::find(engine.log.begin(), engine.log.end(), "reapplyDrum 8 0"), engine.log.end());
}

TEST_F(PresetCase, SavingMelodicChannels)
{
    SlotParams params;
    params.gainPercent = 90.0f;
    EXPECT_EQ(services.saveAsDefault(3, params), "");     // style slots live in the set
    EXPECT_EQ(services.saveAsDefault(kSolo, params), ""); // no instrument
    EXPECT_EQ(services.saveAsDefault(24, params), "");
    EXPECT_EQ(soloFolder().getNumberOfChildFiles(juce::File::findFiles), 0);

    // The channel only holds the number 7; the name and the pack file in the saved preset are
    // looked up through the engine.
    engine.ch[kSolo + 1].preset = 7;
    const juce::String path = services.saveAsDefault(kSolo + 1, params);
    const auto preset = InstrumentPresetIO::read(juce::File(path));
    EXPECT_EQ(preset.number, 7);
    EXPECT_EQ(preset.name, "Piano 7");
    EXPECT_EQ(preset.packFile, "007-Piano.prb");
    EXPECT_FLOAT_EQ(preset.params.gainPercent, 90.0f);

    SlotParams out;
    EXPECT_TRUE(services.presetParamsFor(kSolo + 1, out)); // the save rescanned at once
    EXPECT_FLOAT_EQ(out.gainPercent, 90.0f);
}

TEST_F(PresetCase, ReloadAfterTheProcessorIsGoneDoesNothing)
{
    // A second instance, so that it can be destroyed with its reloads pending. A callback that
    // still ran would show up in the pairs or in the log.
    auto gone = std::make_unique<PresetServices>(engine, kits, folders, reappliedFn);
    gone->scheduleReload(12, false);
    gone->scheduleReload(-1, false);
    gone.reset();
    test::pumpMessages(700);
    EXPECT_TRUE(reapplied.empty());
    EXPECT_TRUE(engine.log.empty());
}

TEST_F(PresetCase, PresetParamsNeedASoloMelodicFullPreset)
{
    writeSolo(10, 3.0f);
    writeSolo(11, 5.0f, true);
    services.rescan();
    engine.ch[kSolo].preset = 10;
    engine.ch[kSolo + 2].preset = 11;
    // Each refusal has one cause: channel 2 is a style channel, kSolo + 3 plays drums, both with
    // the valid preset 10; kSolo + 4 has no instrument.
    engine.ch[2].preset = 10;
    engine.ch[kSolo + 3].preset = 10;
    engine.ch[kSolo + 3].drum = true;

    SlotParams out;
    EXPECT_TRUE(services.presetParamsFor(kSolo, out));
    EXPECT_FLOAT_EQ(out.baseUnityDb, 3.0f);
    EXPECT_FALSE(services.presetParamsFor(kSolo + 2, out)); // gain only
    EXPECT_FALSE(services.presetParamsFor(2, out));
    EXPECT_FALSE(services.presetParamsFor(kSolo + 3, out));
    EXPECT_FALSE(services.presetParamsFor(kSolo + 4, out));
    EXPECT_FALSE(services.presetParamsFor(-1, out));

    EXPECT_FLOAT_EQ(services.baseUnity(kSolo), 3.0f);
    EXPECT_FLOAT_EQ(services.baseUnity(kSolo + 2), 5.0f); // a gain-only preset still answers
    EXPECT_FLOAT_EQ(services.baseUnity(kSolo + 4), 0.0f);
    EXPECT_FLOAT_EQ(services.baseUnity(2), 0.0f);
}

TEST_F(PresetCase, BaseUnityOnASoloChannelWritesTheClampedFile)
{
    engine.ch[kSolo + 2].preset = 33;
    EXPECT_TRUE(services.setBaseUnity(kSolo + 2, 55.0f));

    const auto preset = InstrumentPresetIO::read(soloFolder().getChildFile("033-Piano_33.ins"));
    EXPECT_TRUE(preset.valid);
    // The file and the gain are limited to 40 dB, and 10^(40/20) gives the gain of 100; the
    // engine's presetBaseDb keeps the 55 it was given.
    EXPECT_FLOAT_EQ(preset.params.baseUnityDb, 40.0f);
    EXPECT_FLOAT_EQ(engine.ch[kSolo + 2].presetBaseDb, 55.0f);
    EXPECT_FLOAT_EQ(engine.ch[kSolo + 2].gainPct, 100.0f);
    EXPECT_NEAR(engine.ch[kSolo + 2].presetGain, 100.0, 1e-3);
    EXPECT_FLOAT_EQ(services.baseUnity(kSolo + 2), 40.0f);

    EXPECT_FALSE(services.setBaseUnity(kSolo + 3, 1.0f)); // no instrument
    EXPECT_FALSE(services.setBaseUnity(-1, 1.0f));
    pumpUntil([this] { return ! reapplied.empty(); });
    EXPECT_EQ(reapplied, (std::vector<std::pair<int, bool>>{{33, false}}));
}

TEST_F(PresetCase, BaseUnityOnStyleAndDrumChannels)
{
    EXPECT_TRUE(services.setBaseUnity(4, -50.0f));
    EXPECT_FLOAT_EQ(engine.ch[4].presetBaseDb, -50.0f);
    // -50 dB is limited to -40, and 10^(-40/20) = 0.01. A style channel's value goes to the engine
    // alone, without a preset file.
    EXPECT_NEAR(engine.ch[4].presetGain, 0.01, 1e-6);
    EXPECT_EQ(soloFolder().getNumberOfChildFiles(juce::File::findFiles), 0);

    // A drum channel's base unity belongs to its kit. Channels 0 and 20 share kit 8, so setting 20
    // changes 0 as well: 0.8 * 10^(6/20) is about 1.6. Channel 9 plays kit 16 and keeps its gain.
    for (int c : {0, 9, 20})
    {
        engine.ch[size_t(c)].drum = true;
        engine.ch[size_t(c)].kit = c == 9 ? 16 : 8;
        engine.ch[size_t(c)].gainPct = 80.0f;
    }
    EXPECT_TRUE(services.setBaseUnity(20, 6.0f));
    EXPECT_NEAR(engine.ch[0].presetGain, 0.8 * std::pow(10.0, 0.3), 1e-5);
    EXPECT_FLOAT_EQ(engine.ch[9].presetGain, 1.0f);
    EXPECT_FLOAT_EQ(services.baseUnity(0), 6.0f);
    EXPECT_FLOAT_EQ(services.baseUnity(9), 0.0f);

    // Without a kit there is nothing to store the value under.
    engine.ch[9].kit = -1;
    EXPECT_FALSE(services.setBaseUnity(9, 1.0f));
}

TEST_F(PresetCase, ResetRewritesBothFoldersAndReappliesSoloChannels)
{
    EXPECT_EQ(services.resetAllSoloBaseUnity(), 0); // no folders on disk
    writeSolo(10, 3.0f);
    writeSolo(11, 0.0f);
    SlotParams style;
    style.baseUnityDb = -2.0f;
    ASSERT_TRUE(InstrumentPresetIO::write(styleFolder(), 12, "Bass", false, "b.prb", style, true).isNotEmpty());
    engine.ch[kSolo].preset = 10;
    engine.ch[kSolo + 7].preset = 12;
    reapplied.clear();

    // Presets 10 and 12 are rewritten; 11 already stands at 0 dB and is not counted. Preset 12
    // lies only in the style folder, but a solo channel plays it, so it is reapplied too.
    EXPECT_EQ(services.resetAllSoloBaseUnity(), 2);
    EXPECT_EQ(reapplied, (std::vector<std::pair<int, bool>>{{10, false}, {12, false}}));
    SlotParams out;
    // No rescan is needed here: the reset leaves the services with the new values.
    ASSERT_TRUE(services.presetParamsFor(kSolo, out));
    EXPECT_FLOAT_EQ(out.baseUnityDb, 0.0f);
}

TEST_F(PresetCase, FullKitListAndSfzClearing)
{
    FullKitMap::Entry a;
    a.msb = 127;
    a.program = 8;
    a.label = "My_Room";
    engine.kits = {a};
    const auto list = services.fullKitList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(std::get<0>(list[0]), 127);
    EXPECT_EQ(std::get<2>(list[0]), 8);
    // The label is expected in its display form, not as the raw "My_Room".
    EXPECT_EQ(std::get<3>(list[0]), FullKitMap::prettyLabel(a));

    // One style and one solo channel: only channels that have an SFZ loaded are cleared, in
    // ascending order.
    engine.ch[3].sfz = engine.ch[18].sfz = true;
    services.clearAllSfz();
    EXPECT_EQ(engine.log, (std::vector<std::string>{"clearSfz 3 0", "clearSfz 18 0"}));
}
