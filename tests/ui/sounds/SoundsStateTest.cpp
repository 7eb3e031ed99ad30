/*
 * These tests check how the sounds page turns its slots into a `ValueTree` and takes them back.
 * The usual path is a source page whose fields are set directly, `captureState`, sometimes a
 * change to the tree, then `applyState` on a second page whose callbacks record what is passed on.
 * Solo and style slots are kept in separate banks of eight. The first index differs between
 * arrays: solo is row 0 in `patch` but row 1 in `frozen`.
 */
#include "ui/sounds/SoundsTab.h"

#include <gtest/gtest.h>

namespace
{
// A `ValueTree` is a handle to shared data, so removing or adding children on the result changes
// the state it came from.
juce::ValueTree soloBankOf(const juce::ValueTree& state)
{
    return state.getChildWithName("SoloSlots");
}
} // namespace

TEST(SoundsState, SendsSurviveTheSetAndOlderSetsSwitchThemOff)
{
    SoundsTab saved;
    saved.soloSlots[2].reverbEnabled = true;
    saved.soloSlots[2].reverbWet = 0.6f;
    saved.soloSlots[2].delayEnabled = true;
    saved.styleSlots[4].eqEnabled = true;
    const auto state = saved.captureState();

    SoundsTab restored;
    restored.applyState(state);
    EXPECT_TRUE(restored.soloSlots[2].reverbEnabled);
    EXPECT_FLOAT_EQ(restored.soloSlots[2].reverbWet, 0.6f);
    EXPECT_TRUE(restored.soloSlots[2].delayEnabled);
    EXPECT_TRUE(restored.styleSlots[4].eqEnabled);

    // The copy is deep, so the original state keeps its property. A set without `sendsAware` has
    // its sends switched off, but their levels still load: the wet value of 0.6 is there when the
    // send is turned on again.
    auto older = state.createCopy();
    older.removeProperty("sendsAware", nullptr);
    SoundsTab fromOlder;
    fromOlder.applyState(older);
    EXPECT_FALSE(fromOlder.soloSlots[2].reverbEnabled);
    EXPECT_FLOAT_EQ(fromOlder.soloSlots[2].reverbWet, 0.6f);
    EXPECT_FALSE(fromOlder.styleSlots[4].eqEnabled);
}

TEST(SoundsState, OnlyListedSlotsChangeButAllAreCommitted)
{
    SoundsTab source;
    source.soloSlots[3].release = 2.5f;
    source.patch[0][3] = 40;
    auto state = source.captureState();
    auto bank = soloBankOf(state);
    // Running backwards keeps the indices of the children not yet visited valid while others are
    // removed.
    for (int i = bank.getNumChildren(); --i >= 0;)
        if ((int) bank.getChild(i).getProperty("index") != 3)
            bank.removeChild(i, nullptr);
    // The copy carries an index that no slot has. It must be skipped, so its release of 9.0 may
    // not turn up anywhere.
    auto stray = bank.getChild(0).createCopy();
    stray.setProperty("index", -2, nullptr).setProperty("release", 9.0f, nullptr);
    bank.appendChild(stray, nullptr);
    state.getChildWithName("StyleSlots").removeAllChildren(nullptr);

    SoundsTab page;
    // Slot 1 is not listed in the state, so this value has to outlive the call.
    page.soloSlots[1].release = 1.5f;
    int commits = 0;
    std::vector<std::pair<bool, int>> patches;
    page.setSlotGain = [&](int, bool, float, float) { ++commits; };
    page.onPatchSelected = [&](bool solo, int slot, int n)
    {
        if (solo)
            patches.push_back({slot == 3, n});
    };
    page.applyState(state);
    EXPECT_FLOAT_EQ(page.soloSlots[3].release, 2.5f);
    EXPECT_FLOAT_EQ(page.soloSlots[1].release, 1.5f);
    EXPECT_EQ(page.patch[0][3], 40);
    // All 8 solo and 8 style slots are committed, listed or not, which makes at least 16 calls.
    // The solo patches are counted apart and must come exactly once for each slot.
    EXPECT_GE(commits, 16);
    EXPECT_EQ(patches.size(), 8u);
    // The patch row does not depend on the listed children: slot 7 has none left and still ends up
    // at 49.
    EXPECT_EQ(page.patch[0][7], 49);
}

TEST(SoundsState, FrozenSlotsKeepTheirSoundAndTheFlagReachesTheEngine)
{
    SoundsTab source;
    source.soloSlots[0].release = 3.0f;
    source.frozen[1][0] = true;
    source.patch[0][0] = 12;
    const auto state = source.captureState();

    SoundsTab page;
    // The freeze is set on the receiving page as well. It protects the sound parameters, so
    // release stays at 0.7, but not the patch number, which still changes to 12.
    page.frozen[1][0] = true;
    page.soloSlots[0].release = 0.7f;
    std::vector<int> frozenSlots;
    page.setIgnorePresetChanges = [&](int slot, bool solo, bool on)
    {
        if (on && solo)
            frozenSlots.push_back(slot);
    };
    page.applyState(state);
    EXPECT_FLOAT_EQ(page.soloSlots[0].release, 0.7f);
    EXPECT_EQ(page.patch[0][0], 12);
    EXPECT_TRUE(page.frozen[1][0]);
    EXPECT_EQ(frozenSlots, (std::vector<int>{0}));
}

TEST(SoundsState, DrumFlagsAreResetAndDefaultKeysAreNotResent)
{
    SoundsTab source;
    source.isDrum[0][4] = true;
    // Key 40 differs in its sound and key 38 only in its source. Only 40 may be sent as a single
    // key; the kit as a whole is passed through `applyDrumKit`.
    source.styleSlots[0].drumKit.keys[40].gain = 0.5f;
    source.styleSlots[0].drumKit.keys[38].sourceKit = "008";
    SoundsTab page;
    std::vector<int> keys, kickMixes;
    bool kitApplied = false;
    // The solo flag is ignored here, so if both banks sent a kit for slot 0, the keys would show
    // up twice in the list.
    page.applyDrumKey = [&](int slot, bool, int key, const Corvi::DrumElementParams&)
    {
        if (slot == 0)
            keys.push_back(key);
    };
    page.applyKickMix = [&](int slot, bool, int key, const Corvi::DrumElementParams&)
    {
        if (slot == 0)
            kickMixes.push_back(key);
    };
    page.applyDrumKit = [&](int slot, bool, const Corvi::DrumKitParams&) { kitApplied |= slot == 0; };
    page.applyState(source.captureState());
    EXPECT_EQ(keys, (std::vector<int>{40}));
    EXPECT_EQ(kickMixes, (std::vector<int>{33, 35, 36})) << "default kick keys keep their sound, not their mix";
    EXPECT_TRUE(kitApplied);
    EXPECT_FALSE(page.isDrum[0][4]);
    EXPECT_TRUE(page.isDrum[1][1]);
}

TEST(SoundsState, SelectionComesBackOnTheGeneralMidiPack)
{
    SoundsTab source;
    source.setMode(false);
    source.selectSlot(3);
    source.patch[1][3] = 44;
    auto state = source.captureState();
    // The stored pack is overwritten with 1 to show that it is not followed: the page always
    // returns to pack 0. The timbre follows from the patch, 44 / 8 = 5.
    state.setProperty("selectedPack", 1, nullptr);

    SoundsTab page;
    page.applyState(state);
    EXPECT_FALSE(page.soloMode);
    EXPECT_EQ(page.selectedSlot, 3);
    EXPECT_EQ(page.selectedPack, 0);
    EXPECT_EQ(page.selectedTimbre, 5);
}

TEST(SoundsState, SfzRecordsAreWrittenForActiveSlotsAndRestoredWithTheirSends)
{
    SoundsTab source;
    // Every slot returns a file name, but only solo slot 5 is active. One record is therefore
    // expected, which shows that the active flag decides and not the name.
    source.getSfzState = [](int slot, bool solo) { return SoundsTab::SfzState{"x.sfz", solo && slot == 5}; };
    source.sfzSoloSlots[5].reverbEnabled = true;
    source.sfzSoloSlots[5].pan = -0.4f;
    const auto sfz = source.captureSfzParams();
    ASSERT_TRUE(sfz.isValid());
    EXPECT_EQ(sfz.getNumChildren(), 1);

    SoundsTab page;
    int committed = 0;
    // The comparison counts as 0 or 1, so only commits for solo slot 5 add to the sum.
    page.setSlotGain = [&](int slot, bool solo, float, float) { committed += solo && slot == 5; };
    page.applySfzParams(sfz);
    EXPECT_TRUE(page.sfzSoloSlots[5].reverbEnabled);
    EXPECT_FLOAT_EQ(page.sfzSoloSlots[5].pan, -0.4f);
    // Without `getSfzState` the page cannot tell that the slot is active. The values are stored in
    // the slot but not passed on; once the callback is set, the same call commits exactly once.
    EXPECT_EQ(committed, 0);

    page.getSfzState = source.getSfzState;
    page.applySfzParams(sfz);
    EXPECT_EQ(committed, 1);

    SoundsTab none;
    EXPECT_FALSE(none.captureSfzParams().isValid());
}

TEST(SoundsState, BakedSlotsCarryGeneralMidiDefaults)
{
    // Each number is the patch of one style slot. Slot 2 with patch 38 gets an octave bias of 2,
    // and slot 3 with patch 24 a lowest note of 56.
    const auto baked = SoundsTab::bakeStyleSlots({0, 0, 38, 24, 0, 88, 0, 0});
    EXPECT_EQ(baked.getNumProperties(), 0);
    const auto bank = baked.getChildWithName("StyleSlots");
    ASSERT_EQ(bank.getNumChildren(), 8);
    EXPECT_EQ((int) bank.getChild(2).getProperty("octaveBias"), 2);
    EXPECT_EQ((int) bank.getChild(3).getProperty("noteRangeLo"), 56);

    SoundsTab page;
    // The baked tree has style slots only, yet the solo patch of slot 7 goes from 3 back to its
    // default of 49, so applying it does not leave the solo patches as they were.
    page.patch[0][7] = 3;
    page.applyState(baked);
    EXPECT_EQ(page.patch[0][7], 49);
    EXPECT_EQ(page.octaveBias[0][2], 2);
}

// The page keeps its set child while nothing it is made of changes, so that
// the host's watch reads it again without rebuilding it; a change builds a new
// tree and leaves the one readers hold as it was.
TEST(SoundsState, TheKeptTreeStandsUntilTheSlotsChange)
{
    SoundsTab page;
    // Comparing two trees with == asks whether they are the same object, while `isEquivalentTo`
    // compares the contents. Both are needed here, to tell a kept tree from an equal copy.
    const auto kept = page.keptState();
    EXPECT_EQ(page.keptState(), kept) << "the same tree, not rebuilt";
    EXPECT_NE(page.captureState(), kept) << "a set gets a copy";
    EXPECT_TRUE(page.captureState().isEquivalentTo(kept));

    // The field is written directly and nothing announces it, so `keptState` has to notice the
    // difference by itself on the next call. The patch below lies outside the slot records and has
    // to count as well.
    page.styleSlots[1].drumKit.keys[40].gain = 0.3f;
    const auto changed = page.keptState();
    EXPECT_NE(changed, kept);
    EXPECT_FALSE(changed.isEquivalentTo(kept)) << "the edit is in the new tree only";
    page.patch[SoundsTab::patchBank(true)][2] = 17;
    EXPECT_NE(page.keptState(), changed);
}

// What the style's sections put on a style slot is shown and not kept; what
// the player or a set gives the slot is kept.
TEST(SoundsState, TheStylesVoicesAndKitsAreShownButNotKept)
{
    SoundsTab page;
    page.patch[SoundsTab::patchBank(false)][3] = 0;
    page.styleSlots[0].drumKit.lastLoadedKit = "000";
    const auto chosen = page.captureState();

    page.showStyleVoice(3, 24);
    // The result tells whether the shown kit changed. "Room" and "008" are the same kit, so the
    // second call returns false and leaves the name as it is.
    EXPECT_TRUE(page.showStyleKit(0, "008"));
    EXPECT_FALSE(page.showStyleKit(0, "Room")) << "the same kit under another name";
    EXPECT_EQ(page.patch[SoundsTab::patchBank(false)][3], 24);
    EXPECT_EQ(page.styleSlots[0].drumKit.lastLoadedKit, "008");
    EXPECT_TRUE(page.captureState().isEquivalentTo(chosen));

    // The number is the one already shown, so the visible patch does not change. What changes is
    // its standing: it is now a choice and must be captured, while the kit of slot 0 is still
    // captured as "000".
    page.setSlotPatch(false, 3, 24);
    const auto style = page.captureState().getChildWithName("StyleSlots");
    EXPECT_EQ((int) style.getChild(3)["patch"], 24) << "chosen, so kept";
    EXPECT_EQ(style.getChild(0).getChildWithName("DrumKit")["lastLoadedKit"].toString(), "000");
}
