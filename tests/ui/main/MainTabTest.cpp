/*
 * Exercises the main page without a processor or window: presses go in through the buttons, and
 * what the page reports is collected from its callbacks. Setters stand in for the mirror, which
 * changes buttons and lamps without a press. The last test lays the page out at three sizes and
 * checks its rows from top to bottom.
 */
#include "ui/main/pages/MainTab.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// triggerClick only posts the click, so the message loop has to run before the page has reacted to
// it.
void click(juce::Button& b)
{
    b.triggerClick();
    Corvi::test::pumpMessages(20);
}

// Collects the solo masks and pad numbers a page reports, in order. The callbacks hold this
// object's address, so it must stay where it was built while the page can still report.
struct Sent
{
    std::vector<int> masks;
    std::vector<int> pads;
    explicit Sent(MainTab& page)
    {
        page.onSoloMaskChanged = [this](uint8_t m) { masks.push_back(m); };
        page.onPadPressed = [this](int p) { pads.push_back(p); };
    }
};

TEST(MainTab, SoloPressesInSingleAndMultiMode)
{
    MainTab page;
    Sent sent(page);
    click(page.soloButtons[2]);
    click(page.soloButtons[2]); // turning it off in SINGLE leaves it on
    EXPECT_EQ(sent.masks, (std::vector<int>{0x04, 0x04}));

    page.setSoloSingleMode(false);
    EXPECT_EQ(sent.masks.size(), 2u) << "switching to MULTI sends nothing";
    // The mask is read from the buttons as they stand, so a solo lit without a notification still
    // counts at the next press: bits 2, 4 and 7 give 0x94.
    page.soloButtons[7].setToggleState(true, juce::dontSendNotification); // as the mirror sets it
    click(page.soloButtons[4]);
    EXPECT_EQ(sent.masks.back(), 0x04 | 0x10 | 0x80);

    page.soloButtons[7].setToggleState(false, juce::dontSendNotification);
    page.soloButtons[1].setToggleState(true, juce::dontSendNotification);
    // Returning to SINGLE reports at once, and the lowest lit solo wins: of 0x02, 0x04 and 0x10
    // only 0x02 is left.
    page.setSoloSingleMode(true); // solos 2, 3 and 5 on: the first stays
    EXPECT_EQ(sent.masks.back(), 0x02);
    for (auto& b : page.soloButtons)
        b.setToggleState(false, juce::dontSendNotification);
    // With no solo lit there is none to keep, so the mask goes out as 0 even though the page was
    // in SINGLE already.
    page.setSoloSingleMode(true);
    EXPECT_EQ(sent.masks.back(), 0);
}

TEST(MainTab, PadsSelectButOnlyTheMirrorLightsThem)
{
    MainTab page;
    Sent sent(page);
    // A fresh page has pad 4 both selected and lit. The two are separate: the toggle state follows
    // the press, the lamp waits for the mirror.
    EXPECT_EQ(page.selectedPad, 4);
    EXPECT_TRUE(page.variationPads[4].lampState);
    click(page.variationPads[9]);
    EXPECT_EQ(sent.pads, std::vector<int>{9});
    EXPECT_TRUE(page.variationPads[9].getToggleState());
    EXPECT_FALSE(page.variationPads[4].getToggleState());
    EXPECT_FALSE(page.variationPads[9].lampState);

    // Numbers outside 0 to 15 are clamped to the nearest pad, so -3 selects 0 and 99 selects 15.
    for (auto [asked, chosen] : {std::pair{-3, 0}, {99, 15}, {12, 12}})
    {
        page.setSelectedVariation(asked);
        EXPECT_EQ(page.selectedPad, chosen);
    }
    page.setCurrentlyPlayingVariation(-1);
    for (auto& pad : page.variationPads)
        EXPECT_FALSE(pad.lampState);
}

TEST(MainTab, APadIsEnabledOnlyWhenItsSectionIsAvailableAndNoSongPlays)
{
    MainTab page;
    // Availability and song mode are remembered apart, and a pad needs both in its favour. Closing
    // the song window therefore cannot simply enable every pad.
    page.setVariationAvailable(13, false);
    page.setSongMode(true);
    EXPECT_FALSE(page.variationPads[0].isEnabled());
    EXPECT_FALSE(page.styleElementButtons[0].isEnabled());
    EXPECT_FALSE(page.playButton.isEnabled());
    EXPECT_TRUE(page.zestorButton.isEnabled());
    EXPECT_TRUE(page.soloButtons[0].isEnabled());

    page.setAllVariationsAvailable(); // a style arriving while the song window is open
    EXPECT_FALSE(page.variationPads[13].isEnabled());
    page.setVariationAvailable(13, false);
    page.setSongMode(false);
    EXPECT_TRUE(page.variationPads[0].isEnabled());
    EXPECT_FALSE(page.variationPads[13].isEnabled()) << "closing the song window keeps a missing section off";
}

TEST(MainTab, PlayAndChordModeCaptionsFollowTheirStateAndLayoutFillsThePage)
{
    MainTab page;
    std::vector<bool> plays;
    page.onPlayToggled = [&plays](bool on) { plays.push_back(on); };
    click(page.playButton);
    EXPECT_EQ(page.playButton.getButtonText(), "STOP");
    click(page.playButton);
    EXPECT_EQ(page.playButton.getButtonText(), "PLAY");
    EXPECT_EQ(plays, (std::vector<bool>{true, false}));

    std::vector<bool> fingered;
    page.onFingeredToggled = [&fingered](bool f) { fingered.push_back(f); };
    // The caption names the mode in force, not the one a click would bring: unlit is 1 FINGER, lit
    // is FINGERED.
    EXPECT_EQ(page.fingeredButton.captionToDraw(false), "1 FINGER");
    click(page.fingeredButton);
    EXPECT_EQ(page.fingeredButton.captionToDraw(false), "FINGERED");
    EXPECT_EQ(fingered, std::vector<bool>{true});

    page.setBounds(0, 0, 918, 435);
    // A margin of 6 is left on both sides, so the last button of a row ends at 918 - 6 = 912.
    EXPECT_EQ(page.soloButtons[0].getX(), 6);
    EXPECT_EQ(page.soloButtons[7].getRight(), 912);
    EXPECT_EQ(page.restartButton.getRight(), 912);
    EXPECT_LE(page.restartButton.getBottom(), 435);
    EXPECT_EQ(page.variationPads[8].getY(), page.variationPads[0].getBottom() + 2);
}
} // namespace

namespace
{
// Every row lies inside the page and below the one before it, at the design
// height (where the minimum heights hold) and at the smallest window's.
TEST(MainTab, RowsStayInsideThePageAtEverySize)
{
    // 459 x 217 is half the design size of 918 x 435, with the half pixel dropped.
    for (auto [width, height] : {std::pair{918, 435}, {612, 290}, {459, 217}})
    {
        MainTab page;
        page.setSize(width, height);
        // Listed from top to bottom, since each row is compared with the one before it; the pads
        // take two rows, starting at 0 and 8.
        std::vector<juce::Rectangle<int>> rows{
            page.sectionLabels[0].getBounds(), page.soloButtons[0].getBounds(),
            page.sectionLabels[1].getBounds(), page.styleElementButtons[0].getBounds(),
            page.sectionLabels[2].getBounds(), page.variationPads[0].getBounds(),
            page.variationPads[8].getBounds(), page.sectionLabels[3].getBounds(),
            page.restartButton.getBounds()};
        for (size_t k = 1; k < rows.size(); ++k)
            EXPECT_GE(rows[k].getY(), rows[k - 1].getBottom()) << height << " row " << k;
        EXPECT_LE(rows.back().getBottom(), height) << height;
        for (auto& label : page.sectionLabels)
            EXPECT_LE(label.getFont().getHeight(), static_cast<float>(label.getHeight())) << height;
    }
    MainTab page;
    page.setSize(918, 435);
    EXPECT_EQ(page.soloButtons[0].getHeight(), 62) << "the design size keeps its proportions";
    EXPECT_EQ(page.variationPads[0].getHeight(), 43);
}
} // namespace
