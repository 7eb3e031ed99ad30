/*
 * Tests the ducker's curve editor on its own and then the page that hosts it with its columns of
 * controls. Both work on a StyleDucker that the test owns: gestures and control changes are
 * checked by reading its fields back, and values written straight into it have to show in the
 * curve and the texts. Counters on the change callbacks tell user edits from loads. Mouse gestures
 * and synchronous slider changes take effect at once, while button clicks need the message loop
 * pumped.
 */
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"
#include "ui/editors/FinisherWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Corvi::DuckerEditor;
using Corvi::StyleDucker;
using Corvi::test::leftButton;
using Corvi::test::mouseAt;

namespace
{
// The ducker is declared before the editor because members are built in order and the editor is
// constructed on it. The bounds are fixed, as the tests below compute with pixel positions.
struct Editor : ::testing::Test
{
    StyleDucker ducker;
    DuckerEditor editor{ducker};
    int moves = 0;

    void SetUp() override
    {
        editor.setBounds(0, 0, 692, 260);
        editor.onPointMoved = [this](int, float, float) { ++moves; };
    }

    void drag(int band, juce::Point<float> to)
    {
        // The start is taken from the band's present values through the editor's own mapping, so a
        // second drag picks the point up where the first one left it.
        const juce::Point<float> from{editor.xOfFrequency(ducker.bands[static_cast<size_t>(band)].freqHz.load()),
                                      editor.yOfDepth(ducker.bands[static_cast<size_t>(band)].depthDb.load())};
        editor.mouseDown(mouseAt(editor, from.x, from.y, leftButton()));
        editor.mouseDrag(mouseAt(editor, to.x, to.y, leftButton()));
        editor.mouseUp(mouseAt(editor, to.x, to.y, {}));
    }
};
} // namespace

TEST_F(Editor, DraggingAPointWritesFrequencyAndDepthWithinTheirRanges)
{
    const auto plot = editor.plotArea();
    // The plot is 645 by 228 pixels, with its corner at (31, 9).
    EXPECT_EQ(plot, juce::Rectangle<float>(31.0f, 9.0f, 692.0f - 2 - 30 - 15, 260.0f - 2 - 16 - 14));
    struct Case
    {
        juce::Point<float> to;
        float hz, depth, hzTolerance;
    };
    // Depth grows downwards from 0 at the top to 24 at the bottom. Frequency is logarithmic, so
    // the centre is the geometric mean: sqrt(40 * 16000) = 800 Hz. The last two targets lie
    // outside the plot and have to stop at its corners.
    const Case cases[] = {
        {{plot.getX(), plot.getBottom()}, 40.0f, 24.0f, 0.01f},
        {{plot.getRight(), plot.getY()}, 16000.0f, 0.0f, 1.0f},
        {{plot.getCentreX(), plot.getCentreY()}, 800.0f, 12.0f, 1.0f},
        {{-300.0f, 900.0f}, 40.0f, 24.0f, 0.01f},
        {{2000.0f, -50.0f}, 16000.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so that the flag seen afterwards was set by this drag.
        ducker.coefficientsDirty = false;
        drag(0, c.to);
        EXPECT_NEAR(ducker.bands[0].freqHz.load(), c.hz, c.hzTolerance) << c.to.toString();
        EXPECT_NEAR(ducker.bands[0].depthDb.load(), c.depth, 1e-4f) << c.to.toString();
        EXPECT_TRUE(ducker.coefficientsDirty.load());
    }
    // One move for each of the five drags: the press and the release report none.
    EXPECT_EQ(moves, 5);
}

TEST_F(Editor, HitTestingPrefersBandZeroAndReachesEighteenPixels)
{
    ducker.bands[0].freqHz = 1000.0f;
    ducker.bands[1].freqHz = 1000.0f;
    ducker.bands[0].depthDb = 12.0f;
    ducker.bands[1].depthDb = 12.0f;
    // Both points now lie on the same pixel, and the tie goes to band 0.
    const juce::Point<float> p{editor.xOfFrequency(1000.0f), editor.yOfDepth(12.0f)};
    EXPECT_EQ(editor.bandAtPosition(p), 0);

    ducker.bands[1].freqHz = editor.frequencyAtX(p.x + 37.0f);
    const juce::Point<float> between{p.x + 20.0f, p.y}; // 20 from band 0, 17 from band 1
    EXPECT_EQ(editor.bandAtPosition(between), 1);
    // With the points 38 pixels apart, the middle is 19 from either one, just beyond the reach of
    // 18, so no band is hit.
    ducker.bands[1].freqHz = editor.frequencyAtX(p.x + 38.0f);
    EXPECT_EQ(editor.bandAtPosition({p.x + 19.0f, p.y}), -1);

    std::vector<int> selected;
    editor.onPointSelected = [&](int band) { selected.push_back(band); };
    const float x1 = editor.xOfFrequency(ducker.bands[1].freqHz.load());
    editor.mouseDown(mouseAt(editor, x1, p.y, leftButton()));
    editor.mouseUp(mouseAt(editor, x1, p.y, {}));
    EXPECT_EQ(editor.selectedBand(), 1);
    // This spot is above the plot and more than 200 pixels from either point.
    editor.mouseDown(mouseAt(editor, 600.0f, 5.0f, leftButton()));
    EXPECT_EQ(editor.selectedBand(), 1) << "a click away from both points keeps the selection";
    EXPECT_EQ(selected, std::vector<int>{1});
    // The press before this hit no point, so the drag has nothing to move, although band 1 is
    // still selected.
    editor.mouseDrag(mouseAt(editor, 300.0f, 100.0f, leftButton()));
    EXPECT_EQ(moves, 0);
    EXPECT_FLOAT_EQ(ducker.bands[0].freqHz.load(), 1000.0f);
}

TEST_F(Editor, DoubleClickZeroesDepthAndTheCurvesHonourTheBandSwitches)
{
    ducker.bands[0].freqHz = 450.0f;
    ducker.bands[0].depthDb = 9.0f;
    ducker.bands[1].depthDb = 6.0f;
    EXPECT_NEAR(editor.curveValueAt(450.0f, false), 9.0f, 0.05f); // band 1 adds its far tail

    // A disabled band drops out of the sum, which leaves the small tail of band 1 at 450 Hz.
    ducker.bands[0].enabled = false;
    EXPECT_LT(editor.curveValueAt(450.0f, false), 0.5f);
    ducker.bands[0].enabled = true;

    // With true as second argument the curve is built from reductionDb instead of the depth: it
    // reads 4 at band 1's centre although that band's depth is 6.
    ducker.bands[1].reductionDb = 4.0f;
    EXPECT_NEAR(editor.curveValueAt(2600.0f, true), 4.0f, 0.05f);

    const juce::Point<float> p{editor.xOfFrequency(450.0f), editor.yOfDepth(9.0f)};
    editor.mouseDoubleClick(mouseAt(editor, p.x, p.y, leftButton(), 2));
    EXPECT_FLOAT_EQ(ducker.bands[0].depthDb.load(), 0.0f);
    EXPECT_FLOAT_EQ(ducker.bands[0].freqHz.load(), 450.0f);
    EXPECT_LT(editor.curveValueAt(450.0f, false), 0.5f);
    // A double click away from the points changes nothing, so the count stays at the one move from
    // the reset above.
    editor.mouseDoubleClick(mouseAt(editor, 5.0f, 250.0f, leftButton(), 2));
    EXPECT_EQ(moves, 1);
}

// The desktop has to be ready before the window is created; a failed ASSERT in SetUp keeps the
// test body from running. The ducker is declared before the window and therefore outlives it on
// teardown.
struct Page : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(Corvi::test::ensureDesktop());
        window = std::make_unique<FinisherWindow>(ducker);
        window->onDuckerChange = [this] { ++changes; };
    }

    FinisherWindow::DuckerPage& page() { return window->content().duckerPage(); }

    StyleDucker ducker;
    std::unique_ptr<FinisherWindow> window;
    int changes = 0;
};

TEST_F(Page, ReadoutsAndControlTexts)
{
    auto& b = ducker.bands[0];
    b.freqHz = 450.0f;
    b.depthDb = 6.0f;
    b.thresholdDb = -30.5f;
    b.releaseMs = 180.0f;
    b.ratio = 4.0f;
    b.q = 1.2f;
    // Depth is a cut and is shown negated, which is why a depth of zero reads -0.0.
    EXPECT_EQ(page().freqText(0), "450 Hz   -6.0 dB");
    EXPECT_EQ(page().freqText(1), "2.60 kHz   -0.0 dB");
    EXPECT_EQ(page().freqText(2), "0 Hz   -0.0 dB");
    // Below 1000 the frequency is cut to whole hertz, not rounded, so 999.9 reads 999; from 1000
    // on it is shown in kHz with two decimals.
    b.freqHz = 999.9f;
    EXPECT_EQ(page().freqText(0).upToFirstOccurrenceOf(" ", false, false), "999");
    b.freqHz = 1000.0f;
    EXPECT_TRUE(page().freqText(0).startsWith("1.00 kHz"));

    const std::pair<int, const char*> texts[] = {{FinisherWindow::DuckerPage::qControl, "1.20"},
                                                 {FinisherWindow::DuckerPage::thresholdControl, "-30 dB"},
                                                 {FinisherWindow::DuckerPage::ratioControl, "4.0:1"},
                                                 {FinisherWindow::DuckerPage::attackControl, "8.0 ms"},
                                                 {FinisherWindow::DuckerPage::releaseControl, "180 ms"}};
    for (auto [control, text] : texts)
        EXPECT_EQ(page().controlText(0, control), text);
}

TEST_F(Page, ControlsWriteTheDuckerAndLoadingFiresNothing)
{
    ducker.bands[1].thresholdDb = -42.0f;
    ducker.bands[0].enabled = false;
    ducker.enabled = true;
    page().refreshFromDucker();
    EXPECT_EQ(changes, 0);
    EXPECT_DOUBLE_EQ(page().column(1).controls[1].slider.getValue(), -42.0);
    EXPECT_FALSE(page().column(0).on.getToggleState());
    EXPECT_TRUE(page().duckerOnButton().getToggleState());

    ducker.coefficientsDirty = false;
    // The synchronous notification runs the page's handler before setValue returns, so the ducker
    // can be checked without pumping messages.
    page().column(0).controls[FinisherWindow::DuckerPage::qControl].slider.setValue(3.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(ducker.bands[0].q.load(), 3.0f);
    EXPECT_TRUE(ducker.coefficientsDirty.load());
    // The slider snaps 333 to 335, and the ducker and the value label both get the snapped number.
    page().column(1).controls[FinisherWindow::DuckerPage::releaseControl].slider.setValue(333.0,
                                                                                          juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(ducker.bands[1].releaseMs.load(), 335.0f);
    EXPECT_EQ(page().column(1).controls[4].value.getText(), "335 ms");
    EXPECT_EQ(changes, 2);

    // The curve follows the controls: a narrower band cuts less an octave away.
    ducker.bands[1].depthDb = 12.0f;
    const float hz = ducker.bands[1].freqHz.load() * 2.0f;
    const float wide = page().editor().curveValueAt(hz, false);
    ASSERT_GT(wide, 1.0f);
    // Raising Q narrows the band, so at twice its centre frequency less than half of the earlier
    // cut may remain.
    page().column(1).controls[FinisherWindow::DuckerPage::qControl].slider.setValue(6.0, juce::sendNotificationSync);
    EXPECT_LT(page().editor().curveValueAt(hz, false), wide * 0.5f);
    // Takes the Q change back out of the count: 2 + 1 - 1, plus the two clicks below, makes 4.
    changes -= 1;

    page().column(1).on.triggerClick();
    page().duckerOnButton().triggerClick();
    Corvi::test::pumpMessages(30);
    EXPECT_FALSE(ducker.bands[1].enabled.load());
    EXPECT_FALSE(ducker.enabled.load());
    EXPECT_EQ(changes, 4);
}

TEST_F(Page, LayoutPutsColumnsUnderTheCurve)
{
    page().setBounds(0, 0, 692, 458);
    const auto curve = page().editor().getBounds();
    // The curve is 216 pixels high and ends at y = 264. The two columns share its width of 668:
    // 327 each, with a gap of 14.
    EXPECT_EQ(curve, juce::Rectangle<int>(12, 48, 668, 458 - 24 - 28 - 8 - 174 - 8));
    auto& left = page().column(0);
    auto& right = page().column(1);
    const int cw = (668 - 14) / 2;
    EXPECT_EQ(left.title.getX(), 12);
    EXPECT_EQ(right.on.getRight(), 12 + 668);
    EXPECT_EQ(left.on.getWidth(), 54);
    EXPECT_FLOAT_EQ(left.keyMeter.getWidth(), static_cast<float>(cw));
    // The slider ends 3 pixels above the bottom edge of its name label, and the label itself has
    // to stay inside the page's margin of 12.
    EXPECT_EQ(left.controls[4].slider.getBottom(), left.controls[4].name.getBottom() - 3);
    EXPECT_LE(left.controls[4].name.getBottom(), 458 - 12);
}
