/*
 * Tests the effects panel as a translator between parameter records and controls. Loading a record
 * sets the controls without firing onChange, a user's edit fires it once, and reading writes the
 * controls back into a record, by then limited and in part rounded to whole positions. The other
 * tests cover the page selectors, the delay's division table, the reduction meters and the wet
 * base dialog. Button clicks and dialogs go through the message loop, so these tests pump it
 * before they check anything.
 */
#include "ui/editors/EffectsPanel.h"

#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <functional>

using Corvi::FamilyFxParams;
using Corvi::SlotParams;
using P = EffectsPanel;

namespace
{
// The layout checks below derive their rectangles from this size.
constexpr int kWidth = 1248, kHeight = 560;

struct Panel : ::testing::Test
{
    EffectsPanel panel;
    int changes = 0;

    void SetUp() override
    {
        panel.setBounds(0, 0, kWidth, kHeight);
        panel.onChange = [this] { ++changes; };
    }

    // triggerClick posts the click, so the pump is what makes the button's handler run before the
    // caller goes on.
    void click(juce::Button& b)
    {
        b.triggerClick();
        Corvi::test::pumpMessages(20);
    }
};

// One parameter's way through the panel: set changes a default record, shown reads the control
// after loading, and get picks the value out of the record read back. An empty set tests the
// default value.
struct RoundTrip
{
    const char* what;
    std::function<void(SlotParams&)> set;
    std::function<float(EffectsPanel&)> shown;
    float position;
    std::function<float(const SlotParams&)> get;
    float readBack;
};
} // namespace

TEST(EffectsPanelMapping, LoadsOntoWholePositionsAndReadsBackTheLimitedValue)
{
    const auto sliderOf = [](int s) { return [s](EffectsPanel& p) { return p.slider(s).value; }; };
    const auto sweet = [](int s) { return [s](EffectsPanel& p) { return p.sweetenerSlider(s).value; }; };
    // Effect sliders hold whole positions from 0 to 100, so a value can come back changed. A gain
    // of 0.3 over -12 to 12 gives (0.3 + 12) / 24 * 100 = 51.25, is held as 51 and reads back as
    // 51 * 0.24 - 12 = 0.24. Sweetener sliders keep fractions. The ratio runs on 1 - 1/r, scaled
    // so that 20 is full: (1 - 1/4) / (1 - 1/20) = 0.78947, shown as 78.947. The send band puts
    // its two ends in order, so 0.8 and 0.3 come back swapped.
    const RoundTrip cases[] = {
        {"band gain", [](auto& p) { p.eqGain[0] = 0.3f; }, sliderOf(P::eqLo), 51, [](auto& p) { return p.eqGain[0]; },
         0.24f},
        {"gain above range", [](auto& p) { p.eqGain[3] = 13.0f; }, sliderOf(P::eqLo + 3), 100,
         [](auto& p) { return p.eqGain[3]; }, 12.0f},
        {"half rounds away", [](auto& p) { p.chorusRate = 0.555f; }, sliderOf(P::chorusRate), 56,
         [](auto& p) { return p.chorusRate; }, 0.56f},
        {"wah rate default", [](auto&) {}, sliderOf(P::wahRate), 12, [](auto& p) { return p.wahRate; }, 1.004f},
        {"wah freq default", [](auto&) {}, sliderOf(P::wahFreq), 23, [](auto& p) { return p.wahBaseHz; }, 406.6f},
        {"wah q default", [](auto&) {}, sliderOf(P::wahQ), 60, [](auto& p) { return p.wahQ; }, 0.6f},
        {"feedback default", [](auto&) {}, sliderOf(P::delayFb), 32, [](auto& p) { return p.delayFeedback; }, 0.304f},
        {"feedback above range", [](auto& p) { p.delayFeedback = 0.99f; }, sliderOf(P::delayFb), 100,
         [](auto& p) { return p.delayFeedback; }, 0.95f},
        {"damp default", [](auto&) {}, sliderOf(P::delayDamp), 49, [](auto& p) { return p.delayDampHz; }, 4953.98f},
        {"damp below range", [](auto& p) { p.delayDampHz = 150.0f; }, sliderOf(P::delayDamp), 0,
         [](auto& p) { return p.delayDampHz; }, 200.0f},
        {"smooth default", [](auto&) {}, sliderOf(P::delaySmooth), 28, [](auto& p) { return p.delaySmoothMs; }, 40.12f},
        {"high-pass default", [](auto&) {}, sliderOf(P::delayHp), 0, [](auto& p) { return p.delayHpHz; }, 20.0f},
        {"band frequency low", [](auto& p) { p.eqFreq[2] = 5.0f; }, [](auto& p) { return p.freqLabel(2).hz; }, 20,
         [](auto& p) { return p.eqFreq[2]; }, 20.0f},
        {"band frequency high", [](auto& p) { p.eqFreq[2] = 25000.0f; }, [](auto& p) { return p.freqLabel(2).hz; },
         20000, [](auto& p) { return p.eqFreq[2]; }, 20000.0f},
        {"send band ordered", [](auto& p) { p.reverbHpNorm = 0.8f, p.reverbLpNorm = 0.3f; },
         [](auto& p) { return p.sendBand().low; }, 0.3f, [](auto& p) { return p.reverbLpNorm; }, 0.8f},
        {"soften depth", [](auto& p) { p.sweetener.swSoftenDepth = 0.35f; }, sweet(Corvi::swDepthSlider), 67.5f,
         [](auto& p) { return p.sweetener.swSoftenDepth; }, 0.35f},
        {"peak ratio", [](auto& p) { p.sweetener.swPeakRatio = 4.0f; }, sweet(Corvi::swRatioSlider), 78.947f,
         [](auto& p) { return p.sweetener.swPeakRatio; }, 4.0f},
        {"ratio below 1", [](auto& p) { p.sweetener.swPeakRatio = 0.5f; }, sweet(Corvi::swRatioSlider), 0,
         [](auto& p) { return p.sweetener.swPeakRatio; }, 1.0f},
        {"ratio above 20", [](auto& p) { p.sweetener.swPeakRatio = 50.0f; }, sweet(Corvi::swRatioSlider), 100,
         [](auto& p) { return p.sweetener.swPeakRatio; }, 20.0f},
    };
    for (const auto& c : cases)
    {
        // A fresh panel and record for each case keep one case's values out of the next.
        EffectsPanel panel;
        SlotParams p;
        c.set(p);
        panel.loadFx(p);
        panel.loadSweetener(p.sweetener);
        EXPECT_NEAR(c.shown(panel), c.position, 0.005f) << c.what;
        SlotParams out;
        panel.readFx(out);
        panel.readSweetener(out.sweetener);
        // The tolerance is 0.005 for values up to 1 and half a percent above that, about 25 for
        // the damping frequency of 4953.98.
        EXPECT_NEAR(c.get(out), c.readBack, 0.005f * std::max(1.0f, c.readBack)) << c.what;
    }
}

TEST(EffectsPanelMapping, PassesDivisionWetBasesAndFlagsThroughAndKeepsFamilyRecordsWhole)
{
    EffectsPanel panel;
    FamilyFxParams fx;
    fx.delayTimeSig = 1;
    // Time signature 1 offers divisions 0 to 3 only, so 7 matches no button. It has to survive the
    // round trip all the same, with none of the buttons lit.
    fx.delayDiv = 7;
    fx.delayWetBase = 1.7f;
    fx.reverbWetBase = 0.25f;
    fx.phaserEnabled = true;
    fx.reverbEnabled = true;
    fx.phaserMix = 0.4f;
    fx.eqGain[4] = -6.0f;
    panel.loadFx(fx);
    for (int i = 0; i < P::kMaxDivisions; ++i)
        EXPECT_NE(panel.divisionButton(i).findColour(juce::TextButton::buttonColourId), juce::Colour(0xff3aa8c9)) << i;
    EXPECT_EQ(panel.timeSigButton(1).findColour(juce::TextButton::buttonColourId), juce::Colour(0xff3aa8c9));
    EXPECT_EQ(panel.switchButton(P::phaserSwitch).getButtonText(), "ON");
    EXPECT_EQ(panel.switchButton(P::wahSwitch).getButtonText(), "OFF");

    FamilyFxParams out;
    panel.readFx(out);
    EXPECT_EQ(out.delayTimeSig, 1);
    EXPECT_EQ(out.delayDiv, 7);
    EXPECT_FLOAT_EQ(out.delayWetBase, 1.7f);
    EXPECT_FLOAT_EQ(out.reverbWetBase, 0.25f);
    EXPECT_TRUE(out.phaserEnabled);
    EXPECT_TRUE(out.reverbEnabled);
    EXPECT_FALSE(out.wahEnabled);
    EXPECT_FLOAT_EQ(out.phaserMix, 0.4f);
    EXPECT_FLOAT_EQ(out.eqGain[4], -6.0f);

    // The early reflection values are loaded by their own call: 0.3 becomes position 30, and 2.0
    // is limited to 100.
    panel.loadEr(0.3f, 2.0f);
    EXPECT_FLOAT_EQ(panel.slider(P::reverbEr).value, 30);
    EXPECT_FLOAT_EQ(panel.slider(P::reverbErSize).value, 100);
}

// Three loads have to leave the counter at 0. After them come four edits, a switch, a stage, a
// slider and a frequency label, each worth one change.
TEST_F(Panel, LoadsAreQuietAndEveryControlFiresOnce)
{
    SlotParams p;
    p.wahEnabled = true;
    p.sweetener.swEnabled = true;
    panel.loadFx(p);
    panel.loadSweetener(p.sweetener);
    panel.loadEr(0.5f, 0.5f);
    EXPECT_EQ(changes, 0);

    click(panel.switchButton(P::wahSwitch));
    EXPECT_EQ(panel.switchButton(P::wahSwitch).getButtonText(), "OFF");
    click(panel.stageButton(1));
    EXPECT_EQ(panel.stageButton(1).getButtonText(), "PEAK") << "a stage toggle keeps its caption";
    // With its caption fixed, the stage button shows its state by colour alone; this is the colour
    // of the off state.
    EXPECT_EQ(panel.stageButton(1).findColour(juce::TextButton::buttonColourId), juce::Colour(0xff2a2a2a));
    // These two call the hooks that the panel has installed on its controls, which stands in for a
    // drag by the user.
    panel.slider(P::phaserDepth).onValueChange(10.0f);
    panel.freqLabel(0).onFrequencyChange(500.0f);
    EXPECT_EQ(changes, 4);

    SlotParams out;
    panel.readFx(out);
    panel.readSweetener(out.sweetener);
    // Only the stage that was clicked has gone off; the soften stage keeps the state it was loaded
    // with.
    EXPECT_FALSE(out.wahEnabled);
    EXPECT_FALSE(out.sweetener.swPeakOn);
    EXPECT_TRUE(out.sweetener.swSoftenOn);
}

TEST_F(Panel, SelectorsFollowTheHostsList)
{
    // The list leaves out the page shown so far, so the panel moves to the first effect that is
    // listed.
    panel.setSelectorsVisible({1, 4, 5});
    EXPECT_EQ(panel.shownEffect(), P::chorusPage);
    EXPECT_EQ(panel.pageTitle(), "CHORUS");
    // The three visible selectors divide the height between them: 502 / 3 = 167 each, with gaps of
    // 4, which puts them at y = 36, 207 and 378.
    const int m = (kHeight - 46 - 12) / 3;
    EXPECT_EQ(panel.selector(1).getBounds(), juce::Rectangle<int>(kWidth - 152, 36, 132, m));
    EXPECT_EQ(panel.selector(4).getY(), 36 + m + 4);
    EXPECT_EQ(panel.selector(5).getY(), 36 + 2 * (m + 4));
    EXPECT_FALSE(panel.selector(0).isVisible());
    EXPECT_TRUE(panel.slider(P::chorusMix).isVisible());
    EXPECT_FALSE(panel.slider(P::eqLo).isVisible());

    // Neither number is an effect. The list still counts as a choice, so every selector is hidden.
    panel.setSelectorsVisible({9, -1});
    for (int k = 0; k < P::kEffects; ++k)
        EXPECT_FALSE(panel.selector(k).isVisible()) << k;
    EXPECT_EQ(panel.shownEffect(), P::chorusPage) << "no visible selector keeps the page";

    // An empty list, unlike one with no usable entry, means no restriction and brings all
    // selectors back.
    panel.setSelectorsVisible({});
    for (int k = 0; k < P::kEffects; ++k)
        EXPECT_TRUE(panel.selector(k).isVisible()) << k;
    click(panel.selector(P::sweetenerPage));
    EXPECT_EQ(panel.pageTitle(), "SWEETENER");
    EXPECT_TRUE(panel.sweetenerSlider(0).isVisible());
    EXPECT_EQ(panel.selector(P::sweetenerPage).findColour(juce::TextButton::buttonColourId), juce::Colour(0xff3aa8c9));
    EXPECT_EQ(changes, 0) << "choosing a page fires no hook";
}

TEST_F(Panel, TimeSignatureSetsTheDivisionTable)
{
    click(panel.selector(P::delayPage));
    click(panel.divisionButton(3));
    EXPECT_EQ(panel.division(), 3);
    // Changing the signature swaps the division table, where index 3 would mean another length, so
    // the choice goes back to 0.
    click(panel.timeSigButton(1));
    EXPECT_EQ(panel.timeSignature(), 1);
    EXPECT_EQ(panel.division(), 0);
    EXPECT_EQ(panel.divisionButton(0).getButtonText(), "1/1");
    EXPECT_EQ(panel.divisionButton(3).getButtonText(), "1/12");
    // This table has four entries; the buttons beyond them are hidden and given empty bounds.
    EXPECT_FALSE(panel.divisionButton(4).isVisible());
    EXPECT_TRUE(panel.divisionButton(4).getBounds().isEmpty());
    // Four buttons share 1040 pixels: 260 for each, of which the last pixel is a gap. Button 1
    // therefore starts at x = 280 and is 259 wide.
    const int q = (kWidth - 208) / 4;
    EXPECT_EQ(panel.divisionButton(1).getBounds(), juce::Rectangle<int>(20 + q, 36 + 28 + 30, q - 1, 24));
    click(panel.timeSigButton(0));
    EXPECT_EQ(panel.division(), 0);
    EXPECT_TRUE(panel.divisionButton(4).isVisible());
    EXPECT_EQ(panel.divisionButton(4).getButtonText(), "1/16");
    // One change for the division and one for each of the two signature clicks; choosing the page
    // adds none.
    EXPECT_EQ(changes, 3);

    click(panel.selector(P::reverbPage));
    for (int i = 0; i < P::kMaxDivisions; ++i)
        EXPECT_FALSE(panel.divisionButton(i).isVisible()) << i;
    EXPECT_FALSE(panel.slider(P::reverbDry).isVisible());
    // The band is a live control that loads and reads values, yet it is not a child of any
    // component.
    EXPECT_EQ(panel.sendBand().getParentComponent(), nullptr) << "the send band is never shown";
}

TEST_F(Panel, SweetenerMetersRiseAtOnceFallByQuartersAndNeedRoom)
{
    // A rise is taken at once but limited to 12, so 15 shows as 12; the third value is too small a
    // change to show.
    panel.setSweetenerGr(15.0f, 12.0f, 0.01f, 6.0f);
    EXPECT_FLOAT_EQ(panel.shownReduction(0), 12.0f);
    EXPECT_FLOAT_EQ(panel.shownReduction(2), 0.0f) << "a change of 0.02 dB or less is not shown";
    // Each call with a lower value keeps three quarters of the shown one: 12, then 9, then 6.75.
    // The fall depends on the number of calls, not on elapsed time.
    panel.setSweetenerGr(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(panel.shownReduction(1), 9.0f);
    panel.setSweetenerGr(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(panel.shownReduction(1), 6.75f);

    const auto a = juce::Rectangle<int>(20, 36, kWidth - 208, kHeight - 50);
    EXPECT_EQ(panel.meterStrip(), juce::Rectangle<int>(20, kHeight - 14 - 18, a.getWidth(), 18));
    // An area 99 pixels high is too low for the meters. The strip becomes empty and the sliders
    // take the room: 99 - 24 - 6 = 69.
    panel.layoutSweetener({20, 36, 1000, 99});
    EXPECT_TRUE(panel.meterStrip().isEmpty());
    EXPECT_EQ(panel.sweetenerSlider(0).getHeight(), 99 - 24 - 6);
}

TEST(EffectsPanel, WetBaseDialogStoresAClampedFactor)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    EffectsPanel panel;
    int changes = 0;
    panel.onChange = [&] { ++changes; };
    // Opens the dialog, waits until it is modal, fills in the text and presses the button. The
    // second pump lets the dialog close and its result reach the panel before the caller looks at
    // the factor.
    const auto answer = [&](bool reverb, const juce::String& text, const juce::String& button)
    {
        panel.showWetBaseDialog(reverb);
        Corvi::test::pumpMessages(30);
        auto* alert =
            dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
        EXPECT_NE(alert, nullptr);
        // EXPECT does not stop the lambda, so it returns here before the missing dialog is used.
        if (alert == nullptr)
            return;
        EXPECT_EQ(alert->getName(), reverb ? "REVERB WET BASE" : "DELAY WET BASE");
        alert->getTextEditor("pct")->setText(text);
        alert->triggerButtonClick(button);
        Corvi::test::pumpMessages(60);
    };
    // The cases run in order on one panel, so factors and counts carry over. 250 percent is
    // limited to 2.0 and -5 to 0. Text that is no number is stored as 0 and still counts as a
    // change, replacing the 2.0 from the first case. CANCEL leaves the reverb at 0 from the second
    // case and the count at 3.
    const struct
    {
        bool reverb;
        const char* text;
        const char* button;
        float want;
        int changes;
    } cases[] = {{false, "250", "SAVE", 2.0f, 1},
                 {true, "-5", "SAVE", 0.0f, 2},
                 {false, "abc", "SAVE", 0.0f, 3},
                 {true, "80", "CANCEL", 0.0f, 3}};
    for (const auto& c : cases)
    {
        answer(c.reverb, c.text, c.button);
        EXPECT_FLOAT_EQ(panel.wetBase(c.reverb), c.want) << c.text;
        EXPECT_EQ(changes, c.changes) << c.text;
    }
}

// Writes one picture per page for viewing by eye; the test itself checks only that the files
// exist.
TEST(EffectsPanel, SnapshotsOfEveryPage)
{
    EffectsPanel panel;
    panel.setBounds(0, 0, kWidth, kHeight);
    SlotParams p;
    p.sweetener.swEnabled = true;
    panel.loadFx(p);
    panel.loadSweetener(p.sweetener);
    // Gives the meters something to draw on the sweetener page.
    panel.setSweetenerGr(3.0f, 7.0f, 0.0f, 1.0f);
    for (int page = 0; page < P::kEffects; ++page)
    {
        panel.selector(page).triggerClick();
        // The pump has to come before the snapshot, or the picture would still show the previous
        // page.
        Corvi::test::pumpMessages(20);
        const auto file = Corvi::test::savePng(Corvi::test::snapshot(panel), "effects_panel_" + juce::String(page));
        EXPECT_TRUE(file.existsAsFile());
    }
}
