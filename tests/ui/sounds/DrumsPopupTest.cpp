/*
 * These tests drive the drums editor window as a user would and check both what it shows and what
 * it reports. Most of them build a library, pass a kit to `setKitState`, pick a page with
 * `selectComponent`, then click or drag the content's widgets. Edits leave the window through its
 * `on...` callbacks or arrive in the fixture's `keyCalls`, so a test compares these records with
 * the widgets' state. The library has to stand before the kit is set, because the pages are worked
 * out from both. The last two tests go through files in the fixture's `root` folder.
 */
#include "sources/DrumRoles.h"
#include "sources/InstrumentPreset.h"
#include "tests/support/WidgetProbe.h"
#include "tests/ui/sounds/DrumsFixture.h"

#include <gtest/gtest.h>

using namespace Corvi;
using namespace Corvi::test;
using Content = DrumsPopup::Content;

namespace
{
// Keeps the order and any repeats of the calls, so comparing the result also checks in which order
// the keys were reported and that none came twice.
std::vector<int> keysOf(const std::vector<DrumsEditorTest::KeyCall>& calls)
{
    std::vector<int> keys;
    for (const auto& c : calls)
        keys.push_back(c.key);
    return keys;
}

// Calls the handler directly with a click count of 2, so no real mouse or timing is involved. On
// the sliders below this gesture puts the value back to its default.
void rightDoubleClick(juce::Component& c)
{
    c.mouseDoubleClick(mouseAt(c, 10, 10, rightButton(), 2));
}
} // namespace

// Checks the starting state first and then the geometry, which is traced as plain sums so that a
// changed margin shows up as a wrong number. The sizes are set on the content itself, so no window
// has to be shown.
TEST_F(DrumsEditorTest, StartsOnTheEqTabWithTheKickRowAndLaysOutItsColumns)
{
    auto& c = content();
    EXPECT_EQ(window->getName(), "Drums Kit Editor");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isOnDesktop() && window->isResizable());
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // A second window is built to read the size the constructor picks. On a display of 1920 x 1080
    // usable pixels it is 1440 - 40 = 1400 by 750 - 40 = 710; a tiny display still gives 320 x
    // 240.
    const DrumsPopup fresh;
    EXPECT_EQ(fresh.getWidth(), std::max(320, std::min(display.getWidth(), 1440) - 40));
    EXPECT_EQ(fresh.getHeight(), std::max(240, std::min(display.getHeight(), 750) - 40));
    // Each side is limited on its own: 400 is raised to the smallest width of 1000 and 9000 is cut
    // to the greatest height of 1400.
    EXPECT_EQ(window->limitedSize(400, 9000), juce::Point<int>(1000, 1400));
    EXPECT_TRUE(c.headerText.isEmpty());
    EXPECT_EQ(c.activeFxTab, Content::eqTab);
    EXPECT_EQ(c.selectedKey, 36);
    EXPECT_TRUE(c.kickMixButton.isVisible() && c.kickMixSlider.isVisible());
    EXPECT_FALSE(c.sfzLoadButton.isVisible());
    EXPECT_FALSE(c.replaceButton.isVisible());

    // 1000 x 620: W = 984, the effect column raised to 560, the frame left of it 416.
    EXPECT_EQ(c.fxArea.getX(), 8 + 984 - 560);
    EXPECT_EQ(c.fxArea.getWidth(), 560);
    EXPECT_EQ(c.perKeyArea.getWidth(), 416);
    // The tabs step by 560 / 6 = 93 and are drawn 2 narrower, hence 91. The sixth starts at 5 * 93
    // = 465 and takes the remaining 95, so the row ends flush with the column.
    EXPECT_EQ(c.fxTabButtons[0].getWidth(), 91);
    EXPECT_EQ(c.fxTabButtons[5].getWidth(), 95);
    // The strip starts at 620 - 8 - 54 = 558, which puts the bottom of the effect column at 552.
    EXPECT_EQ(c.pianoStrip.getBounds(), juce::Rectangle<int>(8, 620 - 8 - 54, 984, 54));
    EXPECT_EQ(c.fxArea.getBottom(), c.pianoStrip.getY() - 6);
    // A kick key's five columns and FILTER in R = 388; the two kick buttons of 190.
    EXPECT_EQ(c.keyGainSlider.getWidth(), 61);
    // Six pieces with five gaps of 4 share the 388: (388 - 20) / 6 rounds down to 61. The filter
    // therefore starts 325 to the right of the first column.
    EXPECT_EQ(c.keyFilter.getX() - c.keyGainSlider.getX(), 5 * (61 + 4));
    EXPECT_EQ(c.kickMixButton.getWidth(), 190);
    EXPECT_EQ(c.kickVariantButton.getX() - c.kickMixButton.getRight(), 8);

    // With W = 2184 the width of 1048 matches 48 percent rounded down. The same share of 984 would
    // be only 472, which is why the minimum of 560 ruled above. The size goes back to 1000 x 620
    // before the next check, which is about the narrow page.
    c.setSize(2200, 700);
    EXPECT_EQ(c.fxArea.getWidth(), 1048);
    c.setSize(1000, 620);
    EXPECT_LE(c.fxSliders[Content::eqTab].back()->getRight(), c.fxWet.getX())
        << "the ten bands share a narrow page rather than run under WET";
    c.setSize(100, 60); // smaller than the fixed pieces: nothing goes negative
    for (auto* child : c.getChildren())
        EXPECT_TRUE(child->getWidth() >= 0 && child->getHeight() >= 0);
}

// The toggle is clicked on and off again, so every change to the header has to be undone exactly.
// The second half sets the same state from outside and must not call back.
TEST_F(DrumsEditorTest, SfzToggleShowsLoadAtTheRightAndReportsItsState)
{
    auto& c = content();
    std::vector<bool> awake;
    int chosen = 0;
    window->onSfzAwake = [&](bool on) { awake.push_back(on); };
    window->onChooseSfz = [&] { ++chosen; };
    const auto headerBefore = c.headerArea;

    click(c.sfzToggle);
    EXPECT_TRUE(c.sfzActive);
    EXPECT_TRUE(c.sfzLoadButton.isVisible());
    // LOAD sits flush right at x = 882 with a width of 110, the toggle ends 4 before it at 878,
    // and the header gives up the sum of both, 114.
    EXPECT_EQ(c.sfzLoadButton.getBounds(), juce::Rectangle<int>(8 + 984 - 110, 8, 110, 28));
    EXPECT_EQ(c.sfzToggle.getRight(), c.sfzLoadButton.getX() - 4);
    EXPECT_EQ(c.headerArea.getWidth(), headerBefore.getWidth() - 114);
    EXPECT_EQ(c.sfzToggle.findColour(juce::TextButton::textColourOnId), juce::Colour(0xff3aa8c9));
    click(c.sfzLoadButton);
    click(c.sfzToggle);
    EXPECT_FALSE(c.sfzLoadButton.isVisible());
    EXPECT_EQ(c.headerArea, headerBefore);
    EXPECT_EQ(awake, (std::vector<bool>{true, false}));
    EXPECT_EQ(chosen, 1);

    c.setSfzState("MyStrings", true);
    EXPECT_TRUE(c.sfzLoadButton.isVisible());
    EXPECT_EQ(c.sfzLoadButton.getButtonText(), "MyStrings");
    EXPECT_EQ(c.sfzLoadButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff3aa8c9));
    // An empty name stands for no loaded file: the caption falls back to LOAD and the button loses
    // the highlight it had with a name, while it stays visible because the state is still on.
    c.setSfzState({}, true);
    EXPECT_EQ(c.sfzLoadButton.getButtonText(), "LOAD");
    EXPECT_EQ(c.sfzLoadButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff1e7a3c));
    EXPECT_EQ(awake.size(), 2u) << "the page's state arrives without a report";
}

TEST_F(DrumsEditorTest, KitGainReportsGesturesOnlyAndCloseOnlyHides)
{
    auto& c = content();
    std::vector<float> gains;
    int closed = 0;
    window->onKitGainChanged = [&](float g) { gains.push_back(g); };
    window->onClosed = [&] { ++closed; };

    // A value set while `refreshing` is up must not reach `onKitGainChanged`; otherwise showing a
    // kit would be reported as an edit of it. The flag is lowered again before the gestures, which
    // do have to report.
    c.refreshing = true;
    c.kitGainSlider.setValueQuietly(150.0f);
    c.refreshing = false;
    EXPECT_TRUE(gains.empty());
    // Three gestures give two reports: the drag to 187.4 arrives rounded to 187, and of the two
    // double-clicks only one reports, with the default of 100.
    userSets(c.kitGainSlider, 187.4f);
    c.kitGainSlider.mouseDoubleClick(mouseAt(c.kitGainSlider, 10, 10, leftButton(), 2));
    rightDoubleClick(c.kitGainSlider);
    EXPECT_EQ(gains, (std::vector<float>{187.0f, 100.0f}));

    // The close handler is called directly. It hides the window and reports once, but the object
    // and its widgets live on, so showing it again needs no reload.
    window->showInFront(false);
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed, 1);
    window->showInFront(false);
    EXPECT_EQ(c.kitGainSlider.value, 100.0f) << "the window comes back as it was";
}

// Walks through the component pages and checks for each the keys, the selected key, the header and
// whether REPLACE is offered. The folder list is expected in a fixed order, and the button indices
// used here follow that order.
TEST_F(DrumsEditorTest, ComponentPagesFollowTheLibrary)
{
    standardLibrary();
    auto& c = content();
    c.setKitState(kitFrom("Standard"));
    EXPECT_EQ(c.componentFolders, juce::StringArray({"under_gm", "lower_gm", "low_kick", "kick", "snare", "clap"}));
    EXPECT_EQ(c.componentButtons[5].getButtonText(), "CLAP");
    EXPECT_FALSE(c.componentButtons[6].isVisible());
    // Six folders share the width of 984, so each gets a step of 164 and is drawn 3 narrower, 161.
    EXPECT_EQ(c.componentButtons[0].getWidth(), 984 / 6 - 3);
    EXPECT_EQ(c.currentComponent, "kick") << "an empty page choice starts on KICK";

    struct Page
    {
        const char* folder;
        std::vector<int> keys;
        int selected;
        const char* header;
        bool replace;
    };
    // The order of the rows matters. A page with keys selects its lowest one, but a page without
    // keys leaves the selection alone, so `metal` expects 23 only because `lower_gm` comes right
    // before it.
    const Page pages[] = {
        {"low_kick", {35}, 35, "LOW_KICK - 1 keys", false},
        {"kick", {36}, 36, "KICK - 1 keys", false},
        {"snare", {38, 40}, 38, "SNARE - 2 keys", true},
        {"clap", {39}, 39, "CLAP - 1 keys", false},
        {"under_gm", {20}, 20, "UNDER_GM - 1 keys", false},
        {"lower_gm", {23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34}, 23, "LOWER_GM - 12 keys", false},
        {"metal", {}, 23, "METAL - no keys in this kit", false},
    };
    for (const auto& page : pages)
    {
        c.selectComponent(page.folder);
        EXPECT_EQ(c.componentKeys, page.keys) << page.folder;
        EXPECT_EQ(c.selectedKey, page.selected) << page.folder;
        EXPECT_EQ(c.headerText, page.header);
        EXPECT_EQ(c.replaceButton.isVisible(), page.replace) << page.folder;
    }
    c.selectComponent("kick");
    EXPECT_EQ(c.componentButtons[3].findColour(juce::TextButton::buttonColourId), juce::Colour(0xff3aa8c9));
    EXPECT_EQ(c.componentButtons[4].findColour(juce::TextButton::buttonColourId), juce::Colour(0xff2a2a2a));

    // The registry is fetched through a callback that may be unset. The folder list is rebuilt by
    // `setKitState`, so the kit has to be set again for the change to show; what remains is the
    // `clap` page, now without keys.
    window->getRegistry = nullptr;
    c.setKitState(kitFrom("Standard"));
    EXPECT_EQ(c.componentFolders, juce::StringArray({"clap"}));
    c.selectComponent("clap");
    EXPECT_EQ(c.headerText, "CLAP - no keys in this kit");
}

TEST_F(DrumsEditorTest, KitNamesKeyNamesAndTheFrameTitle)
{
    // A known kit name becomes its number padded to three digits, with case and outer spaces
    // ignored and a number passing through as it is. An unknown name is only trimmed and put in
    // lower case, so it can still serve as a key.
    const std::pair<const char*, const char*> names[] = {
        {"Room", "008"}, {"room", "008"}, {" 008 ", "008"}, {"TR-808", "025"}, {"SFX", "056"}, {" My Kit ", "my kit"},
    };
    for (const auto& [name, key] : names)
        EXPECT_EQ(DrumsPopup::registryKeyLike(name), key) << name;
    // The octave is key / 12 - 1, so 36 gives C2, 35 is still B1, and 13 gives C#0.
    EXPECT_EQ(Content::keyName(35), "B1");
    EXPECT_EQ(Content::keyName(36), "C2");
    EXPECT_EQ(Content::keyName(13), "C#0");
    // 81 is the last key that General MIDI names, so 82 checks the first key past the end, which
    // has to give an empty text.
    EXPECT_EQ(Content::gmDrumName(81), "Open Triangle");
    EXPECT_EQ(Content::gmDrumName(82), "");

    standardLibrary();
    auto& c = content();
    auto kit = kitFrom("Standard");
    // The header joins only the parts that exist. Key 36 has a drum name, a role and a source; key
    // 20 below has none of them and shows just its note and number.
    kit.keys[36].sourceKit = "000";
    kit.keys[36].sourceRoleId = 2;
    c.setKitState(kit);
    EXPECT_EQ(c.perKeyHeader(), "Key C2 - Bass Drum 1 (MIDI 36)   |   " + DrumRoles::nameOf(2) + "   |   source: 000");
    c.selectComponent("under_gm");
    EXPECT_EQ(c.perKeyHeader(), "Key G#0 (MIDI 20)");
}

// Follows values in both directions: from the kit record to the sliders when a page is chosen, and
// from the sliders to the records of all the page's keys when one slider is moved.
TEST_F(DrumsEditorTest, PerKeyControlsLoadTheSelectedKeyAndWriteEveryPageKey)
{
    standardLibrary();
    auto& c = content();
    auto kit = kitFrom("Standard");
    auto& snare = kit.keys[38];
    // Record and slider use different scales. Gain 1.0 sits at 50, so 1.5 shows as 75; a pitch of
    // -12 lies halfway between -24 at 0 and no shift at 50, so it shows as 25. The round robin
    // amount of 250 is cut to 100.
    snare.gain = 1.5f;
    snare.pitch = -12.0f;
    snare.roundRobinAmt = 250;
    snare.length = 40.0f;
    // The two filter edges are given the wrong way round on purpose. The control sorts them into
    // low 0.3 and high 0.8, and the write below returns them in that sorted order.
    snare.filterHpNorm = 0.8f;
    snare.filterLpNorm = 0.3f;
    snare.attack = 0.2f;
    kit.keys[40].sourceKit = "000";
    c.setKitState(kit);
    c.selectComponent("snare");
    ASSERT_TRUE(keyCalls.empty()) << "loading reports nothing";
    EXPECT_EQ(c.keyGainSlider.value, 75.0f);
    EXPECT_EQ(c.keyPitchSlider.value, 25.0f);
    EXPECT_EQ(c.keyRrSlider.value, 100.0f);
    EXPECT_EQ(c.keyLengthSlider.value, 40.0f);
    EXPECT_FLOAT_EQ(c.keyFilter.low, 0.3f);
    EXPECT_FLOAT_EQ(c.keyFilter.high, 0.8f);
    EXPECT_FALSE(c.kickMixButton.isVisible());
    // One column fewer than on a kick page leaves (388 - 16) / 5, rounded down to 74.
    EXPECT_EQ(c.keyGainSlider.getWidth(), 74) << "four columns and FILTER in 388";

    // One step above the middle of 50 is 0.48, since 50 steps cover a pitch of 24.
    userSets(c.keyPitchSlider, 51.0f);
    ASSERT_EQ(keysOf(keyCalls), (std::vector<int>{38, 40}));
    for (const auto& call : keyCalls)
    {
        EXPECT_NEAR(call.values.pitch, 0.48f, 1e-5f);
        EXPECT_FLOAT_EQ(call.values.gain, 1.5f) << "every control is copied, not only the moved one";
        EXPECT_EQ(call.values.roundRobinAmt, 100);
        EXPECT_FLOAT_EQ(call.values.filterHpNorm, 0.3f);
        EXPECT_FLOAT_EQ(call.values.filterLpNorm, 0.8f);
        // The stored attack of 0.2 does not survive an edit: each write sets attack and release to
        // 0 and turns full length on, whatever the record held before.
        EXPECT_EQ(call.values.attack, 0.0f);
        EXPECT_EQ(call.values.release, 0.0f);
        EXPECT_TRUE(call.values.fullLength);
    }
    // Key 40 keeps its own source although the sliders were loaded from key 38, so control values
    // are written into each key's record instead of copying the selected record over the others.
    EXPECT_EQ(keyCalls[1].values.sourceKit, "000") << "the whole record is reported";

    keyCalls.clear();
    rightDoubleClick(c.keyPitchSlider);
    ASSERT_EQ(keyCalls.size(), 2u);
    EXPECT_EQ(keyCalls[0].values.pitch, 0.0f);

    keyCalls.clear();
    c.selectComponent("metal");
    userSets(c.keyGainSlider, 10.0f);
    EXPECT_TRUE(keyCalls.empty()) << "a page without keys edits nothing";
}

// Mix is off in a new kit, which must leave the amount and the variant dimmed and locked until the
// button is clicked.
TEST_F(DrumsEditorTest, KickMixControlsWriteOnlyTheKickKeys)
{
    standardLibrary();
    auto& c = content();
    c.setKitState(kitFrom("Standard"));
    c.selectComponent("low_kick");
    ASSERT_EQ(c.selectedKey, 35);
    EXPECT_TRUE(c.kickMixButton.isVisible());
    EXPECT_EQ(c.kickMixButton.getButtonText(), "MIX OFF");
    EXPECT_FALSE(c.kickMixSlider.isEnabled());
    // JUCE keeps a component's alpha in 8 bits, so 0.45 comes back as the nearest step of 1/255,
    // about 0.004. The tolerance has to be wider than that.
    EXPECT_NEAR(c.kickMixSlider.getAlpha(), 0.45f, 0.005f);
    EXPECT_FALSE(c.kickVariantButton.isEnabled());

    click(c.kickMixButton);
    EXPECT_EQ(c.kickMixButton.getButtonText(), "MIX ON");
    EXPECT_TRUE(c.kickMixSlider.isEnabled() && c.kickVariantButton.isEnabled());
    // The page holds only key 35, so key 36 is not written from here, although it is a kick key as
    // well.
    ASSERT_EQ(keysOf(keyCalls), std::vector<int>{35});
    EXPECT_TRUE(keyCalls[0].values.kickMixEnabled);
    click(c.kickVariantButton);
    EXPECT_EQ(c.kickVariantButton.getButtonText(), "WOOD");
    EXPECT_EQ(keyCalls.back().values.kickMixVariant, 1);
}

TEST_F(DrumsEditorTest, FullKitModeEditsAllKeysAndKeepsTheKickKeysOwnLayer)
{
    standardLibrary();
    auto& c = content();
    auto kit = kitFrom("Standard");
    // Both kick keys get values that differ from those of key 38, whose page is shown. Without
    // that difference a wrong copy from the shown key would go unnoticed.
    for (int k : {35, 36})
    {
        kit.keys[static_cast<size_t>(k)].kickMixEnabled = true;
        kit.keys[static_cast<size_t>(k)].kickMixAmount = 80.0f;
        kit.keys[static_cast<size_t>(k)].kickMixVariant = 1;
    }
    c.setKitState(kit);
    c.selectComponent("snare");
    // Entering the mode twice must not disturb what it returns to: one empty name at the end has
    // to bring back the SNARE page.
    c.setFullKit("TR 808");
    c.setFullKit("TR 808");
    EXPECT_EQ(c.headerText, "EDITING DRUMS | TR 808");
    EXPECT_EQ(c.perKeyHeader(), "WHOLE KIT - TR 808");
    EXPECT_FALSE(c.keyPitchSlider.isVisible() || c.keyRrSlider.isVisible() || c.keyLengthSlider.isVisible());
    EXPECT_FALSE(c.componentButtons[0].isVisible() || c.replaceButton.isVisible());
    // Only gain and filter are left in the 388, so each gets (388 - 4) / 2 = 192.
    EXPECT_EQ(c.keyFilter.getWidth(), 192);

    userSets(c.keyGainSlider, 60.0f);
    ASSERT_EQ(keyCalls.size(), 128u);
    // Key and position in the list must agree, because the check of the kick keys below picks the
    // records by index.
    for (int k = 0; k < 128; ++k)
        ASSERT_EQ(keyCalls[static_cast<size_t>(k)].key, k);
    // Key 38 is shown: its kick-mix values (off, 50, EDM) are not the kick keys' own.
    for (int k : {35, 36})
    {
        const auto& v = keyCalls[static_cast<size_t>(k)].values;
        EXPECT_TRUE(v.kickMixEnabled) << k;
        EXPECT_EQ(v.kickMixAmount, 80.0f) << k;
        EXPECT_EQ(v.kickMixVariant, 1) << k;
        // The gain does reach the kick keys, as 60 / 50 = 1.2; only their mix layer is spared.
        EXPECT_FLOAT_EQ(v.gain, 1.2f);
    }

    c.setFullKit({});
    EXPECT_TRUE(c.keyPitchSlider.isVisible() && c.keyRrSlider.isVisible() && c.keyLengthSlider.isVisible());
    EXPECT_TRUE(c.componentButtons[0].isVisible());
    EXPECT_TRUE(c.replaceButton.isVisible()) << "the SNARE page has two kits";
    EXPECT_EQ(c.headerText, "SNARE - 2 keys");
}

TEST_F(DrumsEditorTest, ReplaceSwapsThePageKeysWithTheirRoles)
{
    standardLibrary();
    auto& c = content();
    std::vector<std::tuple<int, juce::String, int>> swaps;
    window->onKeySourceChanged = [&](int key, const juce::String& kit, juce::uint8 role)
    { swaps.emplace_back(key, kit, role); };
    auto kit = kitFrom("Standard");
    // Key 40 has a role of its own and key 38 has none. The swap keeps the 9 and fills in the
    // default role for key 38, which is 4.
    kit.keys[40].sourceRoleId = 9;
    c.setKitState(kit);
    c.selectComponent("snare");
    c.swapComponentToKit("008");
    EXPECT_EQ(swaps, (std::vector<std::tuple<int, juce::String, int>>{{38, "008", 4}, {40, "008", 9}}));
    EXPECT_EQ(c.kitState.keys[38].sourceKit, "008");
    EXPECT_TRUE(c.perKeyHeader().endsWith("source: 008"));

    swaps.clear();
    // This page lists only key 35, yet the swap has to write 35 and 36, each with the role that
    // belongs to it.
    c.selectComponent("low_kick");
    c.swapComponentToKit("000");
    EXPECT_EQ(swaps, (std::vector<std::tuple<int, juce::String, int>>{{35, "000", 1}, {36, "000", 2}}))
        << "KICK and LOW KICK change together";

    // The menu of both kick pages, its ticked kit following "Room" as 008.
    kitPack("kick", "008", {{36, 2, 75.0}});
    // A new pack is seen only after a rescan. With it the kick has two kits, which is what makes a
    // menu worth showing.
    kits.rescan(drums);
    c.kitState.lastLoadedKit = "Room";
    std::vector<juce::String> menuKits;
    const auto menu = c.componentSwapMenu(menuKits);
    EXPECT_EQ(menuKits, (std::vector<juce::String>{"000", "008"}));
    std::vector<std::tuple<juce::String, int, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        items.emplace_back(item.text, item.itemID, item.isTicked);
    }
    // An item's ID is 2000 plus its position in `menuKits`, so a choice of 2001 leads back to
    // "008". The heading has ID 0 and is no choice.
    EXPECT_EQ(items, (std::vector<std::tuple<juce::String, int, bool>>{
                         {"Replace KICK + LOW KICK with", 0, false}, {"Standard", 2000, false}, {"Room", 2001, true}}));
    c.selectComponent("clap");
    EXPECT_EQ(c.componentSwapMenu(menuKits).getNumItems(), 0) << "one kit or none: no menu";

    // Keys with no stored role fall back on this table; 38 gives the same 4 as the swap above, and
    // 90 has no role of its own and gives 0.
    const std::pair<int, int> defaults[] = {{38, 4}, {30, 85}, {20, 167}, {90, 0}};
    for (const auto& [key, role] : defaults)
        EXPECT_EQ(DrumRoles::roleForKey(key), role) << key;
}

// Saves under a name without an extension, so the real target is known only once `.drm` has been
// added. The question about replacing has to look at that completed name, not at the one passed
// in.
TEST_F(DrumsEditorTest, SaveKitNumbersFactoryNamesAndAsksBeforeACompletedNameReplacesAFile)
{
    auto& c = content();
    auto kit = kitFrom("Room");
    kit.keys[38].sourceKit = "008";
    kit.keys[38].sourceRoleId = 4;
    c.setKitState(kit);

    c.saveChosenKit(root.file("mykit"));
    const auto written = root.file("mykit.drm");
    ASSERT_TRUE(written.existsAsFile());
    const auto xml = juce::parseXML(written);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("flag"), "8") << "Room is kit 8, not kit 0";
    EXPECT_EQ(xml->getStringAttribute("name"), "Room");
    EXPECT_EQ(xml->getStringAttribute("type"), "drum");
    const auto before = written.loadFileAsString();

    // Another kit name makes the next save differ from the file on disk: flag 16 instead of 8.
    // Only then does the comparison show whether the file was touched.
    c.kitState.lastLoadedKit = "Power";
    c.saveChosenKit(root.file("mykit"));
    // The alert opens asynchronously, so messages have to run before it can be found. Its answer
    // also arrives through the message loop, hence the pumping after each button click.
    pumpMessages(30);
    auto* alert = dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
    ASSERT_NE(alert, nullptr) << "the completed name is an existing file: ask first";
    EXPECT_EQ(written.loadFileAsString(), before);
    alert->triggerButtonClick("CANCEL");
    pumpMessages(60);
    EXPECT_EQ(written.loadFileAsString(), before);

    c.saveChosenKit(root.file("mykit"));
    pumpMessages(30);
    alert = dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
    ASSERT_NE(alert, nullptr);
    alert->triggerButtonClick("REPLACE");
    pumpMessages(60);
    EXPECT_EQ(juce::parseXML(written)->getStringAttribute("flag"), "16");

    // The name is new, so the file is written at once with no alert, and no messages need to be
    // pumped before looking for it.
    c.saveChosenKit(root.file("other.kit"));
    EXPECT_TRUE(root.file("other.kit").existsAsFile()) << "another extension stays";
}

TEST_F(DrumsEditorTest, LoadKitReadsPresetsWithSourcesAndOlderKitFiles)
{
    auto& c = content();
    std::vector<DrumKitParams> replaced;
    window->onKitReplaced = [&](const DrumKitParams& k) { replaced.push_back(k); };

    // Writing this kit succeeds; it is the loading that must refuse it, because no key names a
    // source. The missing file must be just as silent.
    SlotParams unsourced;
    unsourced.drumKit = kitFrom("Jazz");
    ASSERT_TRUE(InstrumentPresetIO::writeToFile(root.file("empty.drm"), 32, "Jazz", true, {}, unsourced, false));
    c.loadChosenKit(root.file("empty.drm"));
    c.loadChosenKit(root.file("missing.drm"));
    EXPECT_TRUE(replaced.empty()) << "a kit without any source falls through to the older reader, which refuses it";

    SlotParams sourced = unsourced;
    // One key with a source is enough for the kit to be taken as a preset.
    sourced.drumKit.keys[38].sourceKit = "032";
    sourced.drumKit.fx.satDrive = 0.4f;
    ASSERT_TRUE(InstrumentPresetIO::writeToFile(root.file("jazz.drm"), 32, "Jazz", true, {}, sourced, false));
    c.loadChosenKit(root.file("jazz.drm"));
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].keys[38].sourceKit, "032");
    EXPECT_EQ(c.kitState.lastLoadedKit, "Jazz");
    EXPECT_EQ(c.fxSliders[Content::satTab][0]->value, 40.0f) << "the editor shows the loaded kit";

    // The older form is plain XML with one element for each stored key, found by its `midi`
    // attribute. It goes through the same call and must report and show the kit in the same way.
    ASSERT_TRUE(root.file("old.cdk").replaceWithText(
        "<CorviDrumKit lastLoadedKit=\"Brush\"><Keys><Key midi=\"40\" sourceKit=\"040\" sourceRoleId=\"6\"/></Keys>"
        "</CorviDrumKit>"));
    c.loadChosenKit(root.file("old.cdk"));
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[1].lastLoadedKit, "Brush");
    EXPECT_EQ(c.kitState.keys[40].sourceKit, "040");
}
