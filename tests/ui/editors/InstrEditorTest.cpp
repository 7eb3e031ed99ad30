/*
 * Tests the instrument editor from single panels up to the sound a channel renders. A SlotParams
 * record is loaded into a panel or the whole canvas, controls are moved, and the record is read
 * back, so both directions of the mapping between stored units and slider positions are checked.
 * The Canvas fixture adds an engine channel, which lets a test follow an edit on into the live
 * parameters. Loading must run no change hook, whereas a gesture must run it once. Expected pixel
 * positions hold for the editor's fixed design size.
 */
#include "ui/editors/InstrEditorWindow.h"

#include "engine/Channel.h"

#include "tests/engine/ChannelFixture.h"
#include "tests/support/Measure.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

using Corvi::SlotParams;

namespace
{
// Pumps in slices of 10 ms until the deadline, so timers and posted clicks run during the wait. It
// may overrun by part of a slice, so the waits are lower bounds.
void pumpFor(int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    while (juce::Time::getMillisecondCounter() < end)
        Corvi::test::pumpMessages(10);
}

// A user gesture on a slider: the value moves and its hook fires.
void userSets(GoldSlider& s, float v)
{
    // The limited value is stored before the hook runs, because a handler that collects the record
    // reads the slider and would otherwise get the old position.
    s.value = s.constrain(v);
    s.onValueChange(s.value);
}

struct Canvas : ::testing::Test
{
    InstrEditorWindow::DesignCanvas canvas;
    Corvi::Channel channel;
    int changes = 0;

    void SetUp() override
    {
        // Bounds expected in the tests are in design pixels, so the canvas gets exactly that size.
        canvas.setBounds(0, 0, InstrEditorWindow::kDesignWidth, InstrEditorWindow::kDesignHeight);
        canvas.onParamsChanged = [this] { ++changes; };
    }

    // Starts from a default record, so a field that no panel writes comes back with its default
    // and not with what was loaded.
    SlotParams collected() const
    {
        SlotParams p;
        canvas.collectInto(p);
        return p;
    }

    // What the SOUNDS page's commit hands the slot's channel.
    void commit(const SlotParams& p)
    {
        channel.applyParams(Corvi::slotParamsToChannelParams(p));
        // The sweetener block goes to the channel by its own store. The SWEETEN ON, PEAK and DRIVE
        // cases read it back from there.
        channel.sweetenerSettings.store(p.sweetener);
    }
};
} // namespace

TEST(SynthesisPanel, MapsRecordValuesToPositionsAndBack)
{
    // One mapping: set puts a value in a record, position is where the slider must land, get picks
    // the field after reading the panel back. readBack differs from the input where the value was
    // limited or snapped.
    struct Case
    {
        const char* what;
        std::function<void(SlotParams&)> set;
        SynthesisPanel::Slider slider;
        float position;
        std::function<float(const SlotParams&)> get;
        float readBack;
    };
    // Attack grows with the square of the position: 5 s * 0.5 * 0.5 = 1.25 s at 50. Decay is held
    // to 0.005..20 s, gain to 200 % and octave to 3. A release of 0.45 s falls between two
    // positions, snaps to 65 and comes back as 0.446 s.
    const Case cases[] = {
        {"attack", [](SlotParams& p) { p.attack = 1.25f; }, SynthesisPanel::ampA, 50, [](auto& p) { return p.attack; },
         1.25f},
        {"short decay", [](SlotParams& p) { p.decay = 0.004f; }, SynthesisPanel::ampD, 0,
         [](auto& p) { return p.decay; }, 0.005f},
        {"long decay", [](SlotParams& p) { p.decay = 30.0f; }, SynthesisPanel::ampD, 100,
         [](auto& p) { return p.decay; }, 20.0f},
        {"release snaps", [](SlotParams& p) { p.release = 0.45f; }, SynthesisPanel::ampR, 65,
         [](auto& p) { return p.release; }, 0.446f},
        {"gain", [](SlotParams& p) { p.gainPercent = 250.0f; }, SynthesisPanel::gain, 200,
         [](auto& p) { return p.gainPercent; }, 200.0f},
        {"env attack floor", [](SlotParams& p) { p.fEnvA = 0.0f; }, SynthesisPanel::envA, 0,
         [](auto& p) { return p.fEnvA; }, 0.001f},
        {"portamento", [](SlotParams& p) { p.portamentoTime = 500.0f; }, SynthesisPanel::portamento, 50,
         [](auto& p) { return p.portamentoTime; }, 500.0f},
        {"octave", [](SlotParams& p) { p.octaveOffset = 5; }, SynthesisPanel::octave, 3,
         [](auto& p) { return float(p.octaveOffset); }, 3.0f},
    };
    for (const auto& c : cases)
    {
        // A new panel for each case keeps one mapping from hiding behind values left by another.
        SynthesisPanel panel;
        SlotParams p;
        c.set(p);
        panel.loadParams(p);
        EXPECT_FLOAT_EQ(panel.slider(c.slider).value, c.position) << c.what;
        // Read into a fresh record, so the field has to come from the panel and not from the
        // record that was loaded.
        SlotParams out;
        panel.readInto(out);
        EXPECT_NEAR(c.get(out), c.readBack, 0.001f) << c.what;
    }
}

TEST(SynthesisPanel, ShapeTextsCurveAndGainVisibility)
{
    SynthesisPanel panel;
    auto& shape = panel.slider(SynthesisPanel::ampShape);
    // The number is (position - 50) * 0.4, so 65 gives 15 * 0.4 = 6.0 and the ends give -20 and
    // 20. The word in front changes with the curve.
    const std::pair<float, const char*> texts[] = {
        {0, "SWELL -20.0"}, {50, "LIN 0.0"}, {65, "EXP 6.0"}, {100, "TIGHT 20.0"}};
    for (const auto& [v, text] : texts)
    {
        shape.setValueQuietly(v);
        EXPECT_EQ(shape.formatVal(), text);
    }
    SlotParams p;
    p.velCurve = 1.7f;
    p.gainPercent = 150.0f;
    panel.loadParams(p);
    // A velocity curve of 1.7 is limited to 1.0 on loading.
    EXPECT_FLOAT_EQ(panel.curveDisplay().curve, 1.0f);

    panel.setBounds(0, 0, 1248, 560);
    panel.setGainVisible(false);
    EXPECT_FALSE(panel.slider(SynthesisPanel::gain).isVisible());
    EXPECT_EQ(panel.slider(SynthesisPanel::ampA).getWidth(), 42);
    SlotParams out;
    panel.readInto(out);
    // Hiding the gain slider must not lose its value: the 150 % loaded before is still written
    // out.
    EXPECT_FLOAT_EQ(out.gainPercent, 150.0f);
    // Below a second the text is in whole milliseconds, above it in seconds with two decimals.
    EXPECT_EQ(SynthesisPanel::timeText(0.005f), "5ms");
    EXPECT_EQ(SynthesisPanel::timeText(1.5f), "1.50s");
}

TEST(SynthesisPanel, NoteRangeKeepsAtLeastTwelveNotes)
{
    // Both ends count, so twelve notes means hi = lo + 11. 120..100 is swapped; 60..65 grows
    // upwards to 71. 120..125 would need 131, so it stops at 127 and the low end drops to 116.
    // -5..200 is cut to the 0..127 note range.
    const struct
    {
        int lo, hi, wantLo, wantHi;
    } loads[] = {{120, 100, 100, 120}, {120, 125, 116, 127}, {60, 65, 60, 71}, {-5, 200, 0, 127}};
    for (const auto& c : loads)
    {
        SynthesisPanel panel;
        SlotParams p;
        p.noteRangeLo = c.lo;
        p.noteRangeHi = c.hi;
        panel.loadParams(p);
        EXPECT_EQ(panel.rangeLow(), c.wantLo) << c.lo << ".." << c.hi;
        EXPECT_EQ(panel.rangeHigh(), c.wantHi) << c.lo << ".." << c.hi;
    }

    // Each drag starts from 60..80 and leaves one end where it was. The moved end gives way:
    // pulling the top to 65 stops it at 71, pushing the bottom to 75 stops it at 69.
    const struct
    {
        double lo, hi;
        int wantLo, wantHi;
    } drags[] = {{60, 65, 60, 71}, {75, 80, 69, 80}};
    for (const auto& d : drags)
    {
        SynthesisPanel panel;
        SlotParams p;
        p.noteRangeLo = 60;
        p.noteRangeHi = 80;
        panel.loadParams(p);
        int changes = 0;
        panel.onChanged = [&] { ++changes; };
        // The slider is moved silently and the handler is called directly afterwards, so exactly
        // one change is expected.
        panel.rangeSlider().setMinAndMaxValues(d.lo, d.hi, juce::dontSendNotification);
        panel.onRangeChanged();
        EXPECT_EQ(panel.rangeLow(), d.wantLo);
        EXPECT_EQ(panel.rangeHigh(), d.wantHi);
        EXPECT_EQ(panel.rangeLabel().getText(), juce::String(d.wantLo) + "  -  " + juce::String(d.wantHi) + "   (" +
                                                    juce::String(d.wantHi - d.wantLo + 1) + " notes)");
        EXPECT_EQ(changes, 1);
    }
}

TEST(SynthesisPanel, MonoOptionsToggleInPolyButStayDark)
{
    SynthesisPanel panel;
    panel.retrigNewButton().triggerClick();
    pumpFor(20);
    SlotParams out;
    panel.readInto(out);
    // The option is stored although playMode is still 0. The button keeps its dark colour and
    // faded look, so the setting can be prepared before mono is switched on.
    EXPECT_TRUE(out.monoRetrigNew);
    EXPECT_EQ(out.playMode, 0);
    EXPECT_EQ(panel.retrigNewButton().findColour(juce::TextButton::buttonColourId), juce::Colour(0xff2a2a2a));
    // JUCE keeps a component's alpha in a byte, so it comes back rounded and needs a tolerance.
    EXPECT_NEAR(panel.retrigNewButton().getAlpha(), 0.4f, 0.01f);
}

TEST(ModulationPanel, MapsGlideCountsAndClearsPitchModulation)
{
    ModulationPanel panel;
    SlotParams p;
    // Out-of-range values are limited while loading: odds of 40 land at the top position and read
    // back as 16, and a velocity of 0 becomes 1. An interval of 4 sits at position 14 and survives
    // the round trip.
    p.glideEveryN = 4;
    p.glideOdds = 40;
    p.glideVelMin = 0;
    p.pitchLfoDepth = 0.7f;
    p.pEnvDepth = 0.5f;
    p.pEnvA = 1.0f;
    panel.loadParams(p);
    EXPECT_FLOAT_EQ(panel.slider(ModulationPanel::glideEvery).value, 14);
    EXPECT_FLOAT_EQ(panel.slider(ModulationPanel::glideOdds).value, 100);
    EXPECT_FLOAT_EQ(panel.slider(ModulationPanel::glideVel).value, 1);
    // The target starts as a copy with pitch modulation set. The zeros below therefore show that
    // reading the panel clears those fields actively instead of leaving them alone.
    SlotParams out = p;
    panel.readInto(out);
    EXPECT_EQ(out.glideEveryN, 4);
    EXPECT_EQ(out.glideOdds, 16);
    EXPECT_EQ(out.glideVelMin, 1);
    EXPECT_FLOAT_EQ(out.pitchLfoDepth, 0.0f);
    EXPECT_FLOAT_EQ(out.pEnvDepth, 0.0f);
    EXPECT_FLOAT_EQ(out.pEnvA, 0.0f);

    panel.slider(ModulationPanel::glideDepth).setValueQuietly(29);
    panel.readInto(out);
    // Glide depth is 12 times the square of the position: 12 * 0.29 * 0.29 = 1.0092 and 12 * 0.5 *
    // 0.5 = 3.
    EXPECT_NEAR(out.glideDepth, 1.0092f, 1e-4f);
    panel.slider(ModulationPanel::glideDepth).setValueQuietly(50);
    panel.readInto(out);
    EXPECT_NEAR(out.glideDepth, 3.0f, 1e-5f);
}

TEST(ModulationPanel, GlideSectionFollowsSoloAndMode)
{
    ModulationPanel panel;
    panel.setBounds(0, 0, 1248, 560);
    EXPECT_FALSE(panel.glideModeButton(0).isVisible());
    // Without the glide section the sliders use the full height. In solo mode they shrink from 484
    // to 228 px and the glide sliders take the space below, ending on the same line: 372 + 174 =
    // 62 + 484 = 546.
    EXPECT_EQ(panel.slider(ModulationPanel::ampRate).getBounds(), juce::Rectangle<int>(20, 62, 192, 484));
    panel.setSoloMode(true);
    EXPECT_TRUE(panel.glideModeButton(0).isVisible());
    EXPECT_EQ(panel.slider(ModulationPanel::ampRate).getHeight(), 228);
    EXPECT_EQ(panel.slider(ModulationPanel::glideVel).getBounds(), juce::Rectangle<int>(1030, 372, 198, 174));

    panel.glideModeButton(1).triggerClick();
    pumpFor(20);
    EXPECT_EQ(panel.glideModeShown(), 1);
    // Glide mode 1 uses the depth and not the interval, so the interval slider is disabled and
    // faded rather than hidden.
    EXPECT_TRUE(panel.slider(ModulationPanel::glideDepth).isEnabled());
    EXPECT_FALSE(panel.slider(ModulationPanel::glideEvery).isEnabled());
    EXPECT_NEAR(panel.slider(ModulationPanel::glideEvery).getAlpha(), 0.35f, 0.01f);
}

TEST(EffectSendsPanel, MapsGainsPanAndSends)
{
    EffectSendsPanel panel;
    SlotParams p;
    p.eqGain[2] = 18.0f;
    p.chorusMix = 0.1f;
    p.reverbWet = 0.5f;
    p.pan = -1.0f;
    panel.loadParams(p);
    // 18 dB is more than the slider holds, so it sits at the top and reads back as 12 dB.
    EXPECT_FLOAT_EQ(panel.slider(EffectSendsPanel::mid).value, 100);
    // Sends are not linear. Both positions fit send = (81^x - 1) / 80 with x = position / 100: 0.1
    // gives ln 9 / ln 81 = 0.5 and 0.5 gives ln 41 / ln 81 = 0.8451.
    EXPECT_NEAR(panel.slider(EffectSendsPanel::chorus).value, 50.0f, 1e-3f);
    EXPECT_NEAR(panel.slider(EffectSendsPanel::reverb).value, 84.51f, 0.01f);
    EXPECT_FLOAT_EQ(panel.slider(EffectSendsPanel::pan).value, 0);
    EXPECT_EQ(panel.slider(EffectSendsPanel::chorus).formatVal(), "50.00");

    SlotParams out;
    // Preset to a running delay, so the checks below show that a send at zero overwrites the level
    // and also clears the enable flag. The reverb, with a send above zero, comes out enabled.
    out.delayWet = 0.3f;
    out.delayEnabled = true;
    panel.collectInto(out);
    EXPECT_FLOAT_EQ(out.eqGain[2], 12.0f);
    EXPECT_FLOAT_EQ(out.pan, -1.0f);
    EXPECT_FLOAT_EQ(out.delayWet, 0.0f);
    EXPECT_FALSE(out.delayEnabled);
    EXPECT_TRUE(out.reverbEnabled);
    EXPECT_FLOAT_EQ(out.reverbWetBase, 1.0f);
    EXPECT_FLOAT_EQ(out.delayWetBase, 1.0f);
}

TEST(EffectSendsPanel, AGainAwayFromZeroSwitchesTheEqualiserOn)
{
    EffectSendsPanel panel;
    SlotParams flat;
    panel.loadParams(flat);
    SlotParams out;
    panel.collectInto(out);
    EXPECT_FALSE(out.eqEnabled);
    // The centre position 50 is 0 dB and each step is 0.24 dB, so 75 gives 6 dB. No separate
    // switch is pressed: the enable flag follows from the gain.
    userSets(panel.slider(EffectSendsPanel::lo), 75);
    panel.collectInto(out);
    EXPECT_FLOAT_EQ(out.eqGain[0], 6.0f);
    EXPECT_TRUE(out.eqEnabled);
}

TEST_F(Canvas, LoadingFiresNoHookAndEachControlWritesItsOwnFieldAndReachesTheEngine)
{
    SlotParams loaded;
    loaded.attack = 0.2f;
    loaded.glideMode = 2;
    // Every setter that fills the editor runs before the check for zero changes, so a hook fired
    // by any one of them would show up there.
    canvas.setSoloMode(true);
    canvas.setBandMode(true);
    canvas.setSfzState("strings.sfz", true);
    canvas.setSlotParams(loaded);
    EXPECT_EQ(changes, 0);

    using Live = const Corvi::Channel&;
    auto& fx = canvas.inserts;
    // Returns the gesture as a closure instead of performing it, so the table can be built before
    // any control moves. The slider is held by reference and belongs to the fixture's canvas.
    const auto drag = [](GoldSlider& s, float position) { return [&s, position] { userSets(s, position); }; };
    // Same idea for buttons, with a wait in the closure because the click is delivered as a
    // message.
    const auto press = [](juce::Button& b)
    {
        return [&b]
        {
            b.triggerClick();
            pumpFor(20);
        };
    };
    // One control: gesture moves it, field reads what it should write into the record, want is the
    // value expected there, and engine reads the live parameter that has to follow.
    struct Case
    {
        const char* what;
        std::function<void()> gesture;
        std::function<float(const SlotParams&)> field;
        float want;
        std::function<float(Live)> engine;
    };
    const Case cases[] = {
        {"A", drag(canvas.synthesis.slider(SynthesisPanel::ampA), 100), [](auto& p) { return p.attack; }, 5.0f,
         [](Live c) { return c.live.attackMs.load(); }},
        {"S", drag(canvas.synthesis.slider(SynthesisPanel::ampS), 40), [](auto& p) { return p.sustain; }, 0.4f,
         [](Live c) { return c.live.sustain.load(); }},
        {"CUT", drag(canvas.synthesis.slider(SynthesisPanel::cutoff), 30), [](auto& p) { return p.filterCutoff; }, 0.3f,
         [](Live c) { return c.live.filterCutoffHz.load(); }},
        {"VAR", drag(canvas.synthesis.slider(SynthesisPanel::variation), 7),
         [](auto& p) { return float(p.variationAmount); }, 7.0f,
         [](Live c) { return float(c.live.variationAmount.load()); }},
        {"MONO", press(canvas.synthesis.monoButton()), [](auto& p) { return float(p.playMode); }, 1.0f,
         [](Live c) { return float(c.live.mono.load()); }},
        {"HOLD STOLEN", press(canvas.synthesis.holdStolenButton()), [](auto& p) { return float(p.monoHoldStolen); },
         0.0f, [](Live c) { return float(c.live.monoHoldStolen.load()); }},
        {"AMP LFO ON", press(canvas.modulation.ampEnableButton()), [](auto& p) { return float(p.ampLfoEnabled); }, 1.0f,
         [](Live c) { return float(c.live.ampLfoEnabled.load()); }},
        {"AMP RATE", drag(canvas.modulation.slider(ModulationPanel::ampRate), 50), [](auto& p) { return p.ampLfoRate; },
         10.0f, [](Live c) { return c.live.ampLfoRate.load(); }},
        {"FILTER DEPTH", drag(canvas.modulation.slider(ModulationPanel::filtDepth), 25),
         [](auto& p) { return p.filtLfoDepth; }, 0.25f, [](Live c) { return c.live.filtLfoDepth.load(); }},
        {"GLIDE TIME", drag(canvas.modulation.slider(ModulationPanel::glideTime), 100),
         [](auto& p) { return p.glideTimeMs; }, 500.0f, [](Live c) { return c.live.glideTimeMs.load(); }},
        {"EVERY", drag(canvas.modulation.slider(ModulationPanel::glideEvery), 100),
         [](auto& p) { return float(p.glideEveryN); }, 16.0f, [](Live c) { return float(c.live.glideEveryN.load()); }},
        {"HI", drag(canvas.sends.slider(EffectSendsPanel::hi), 0), [](auto& p) { return p.eqGain[4]; }, -12.0f,
         [](Live c) { return c.live.eqGain[4].load(); }},
        {"PAN", drag(canvas.sends.slider(EffectSendsPanel::pan), 100), [](auto& p) { return p.pan; }, 1.0f,
         [](Live c) { return c.live.pan.load(); }},
        {"DELAY", drag(canvas.sends.slider(EffectSendsPanel::delay), 100), [](auto& p) { return p.delayWet; }, 1.0f,
         [](Live c) { return c.live.delaySend.load(); }},
        {"WAH ON", press(fx.switchButton(EffectsPanel::wahSwitch)), [](auto& p) { return float(p.wahEnabled); }, 1.0f,
         [](Live c) { return float(c.live.wahEnabled.load()); }},
        {"SENS", drag(fx.slider(EffectsPanel::wahSens), 80), [](auto& p) { return p.wahSensitivity; }, 0.8f,
         [](Live c) { return c.live.wahSensitivity.load(); }},
        {"WAH FREQ", drag(fx.slider(EffectsPanel::wahFreq), 100), [](auto& p) { return p.wahBaseHz; }, 1500.0f,
         [](Live c) { return c.live.wahBaseHz.load(); }},
        {"PHASER DEPTH", drag(fx.slider(EffectsPanel::phaserDepth), 20), [](auto& p) { return p.phaserDepth; }, 0.2f,
         [](Live c) { return c.live.phaserDepth.load(); }},
        {"SWEETEN ON", press(fx.switchButton(EffectsPanel::sweetenSwitch)),
         [](auto& p) { return float(p.sweetener.swEnabled); }, 1.0f,
         [](Live c) { return float(c.sweetenerSettings.swEnabled.load()); }},
        {"PEAK", press(fx.stageButton(1)), [](auto& p) { return float(p.sweetener.swPeakOn); }, 0.0f,
         [](Live c) { return float(c.sweetenerSettings.swPeakOn.load()); }},
        {"DRIVE", drag(fx.sweetenerSlider(Corvi::swDriveSlider), 50), [](auto& p) { return p.sweetener.swRoundDrive; },
         0.5f, [](Live c) { return c.sweetenerSettings.swRoundDrive.load(); }},
    };
    // The cases share one canvas and build on each other, so an edit stays in place for those
    // after it. That is why each compares with a record taken just before its own gesture.
    for (const auto& c : cases)
    {
        const SlotParams before = collected();
        // The unedited state is sent to the channel first. Without it, the engine value could
        // still differ for reasons other than this gesture.
        commit(before);
        const float engineBefore = c.engine(channel);
        const int was = changes;
        c.gesture();
        EXPECT_EQ(changes, was + 1) << c.what;
        const SlotParams after = collected();
        // The tolerance grows with the expected value: 0.15 for 1500 Hz, but 0.0001 for values up
        // to 1, including the negative gain.
        EXPECT_NEAR(c.field(after), c.want, 1e-4f * std::max(1.0f, c.want)) << c.what;
        // Guards against a case that proves nothing because the control already stood at the
        // wanted value.
        EXPECT_NE(c.field(before), c.field(after)) << c.what;
        commit(after);
        // The test asks for a change and not for a number, since the channel may hold other units
        // than the record, such as attackMs and filterCutoffHz.
        EXPECT_NE(c.engine(channel), engineBefore) << c.what << " reaches the channel";
        // Fields of the other controls keep their values.
        if (std::string(c.what) != "A")
        {
            EXPECT_FLOAT_EQ(after.attack, before.attack) << c.what;
        }
        // Compared as a std::string, because comparing the char pointers would test addresses and
        // not the text.
        if (std::string(c.what) != "PAN")
        {
            EXPECT_FLOAT_EQ(after.pan, before.pan) << c.what;
        }
        if (std::string(c.what) != "SENS")
        {
            EXPECT_FLOAT_EQ(after.wahSensitivity, before.wahSensitivity) << c.what;
        }
    }
}

TEST(InstrEditorWindow, EveryEditHandsBackTheWholeRecordKeepingUneditedFields)
{
    InstrEditorWindow window;
    std::vector<SlotParams> sent;
    window.onParamsChanged = [&](const SlotParams& p) { sent.push_back(p); };
    SlotParams p;
    // None of these fields belongs to the slider moved below. They stand for the parts of the
    // record that an edit has to carry along untouched.
    p.clickFilePath = "/sounds/click.wav";
    p.drumKit.keys[40].gain = 0.25f;
    p.wahMix = 0.6f;
    window.setSlotParams(p);
    EXPECT_TRUE(sent.empty());

    auto& a = window.canvas()->synthesis.slider(SynthesisPanel::ampA);
    for (int step = 1; step <= 10; ++step)
        userSets(a, static_cast<float>(step));
    // Every step of a drag is sent on its own; nothing is merged or dropped.
    ASSERT_EQ(sent.size(), 10u);
    // Position 10 gives 5 s * 0.1 * 0.1 = 0.05 s.
    EXPECT_NEAR(sent.back().attack, 5.0f * 0.01f, 1e-5f);
    EXPECT_EQ(sent.back().clickFilePath, "/sounds/click.wav");
    EXPECT_FLOAT_EQ(sent.back().drumKit.keys[40].gain, 0.25f);
    EXPECT_FLOAT_EQ(sent.back().wahMix, 0.6f);
}

TEST_F(Canvas, HeaderFollowsSoloSfzAndTabState)
{
    const auto fresh = canvas.editingLabel.getText();
    EXPECT_EQ(fresh.length(), 20) << "one dash after the caption, no stray characters";
    EXPECT_EQ(fresh.getLastCharacter(), (juce::juce_wchar) 0x2014);
    canvas.setSoloMode(false);
    canvas.setEditingText("Currently editing: BASS");
    EXPECT_FALSE(canvas.saveSettings.isVisible());
    EXPECT_EQ(canvas.ignorePresets.getX(), canvas.editingLabel.getRight() + 8);

    // With no file name the button offers LOAD; once a name is set, the button shows it instead.
    canvas.setSfzState("", true);
    EXPECT_TRUE(canvas.loadSfz.isVisible());
    EXPECT_EQ(canvas.loadSfz.getButtonText(), "LOAD");
    EXPECT_EQ(canvas.loadSfz.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff1e7a3c));
    const int ownX = canvas.ownSfz.getX();
    canvas.setSfzState("piano.sfz", true);
    EXPECT_EQ(canvas.loadSfz.getButtonText(), "piano.sfz");
    EXPECT_EQ(canvas.sfzName.getText(), "piano.sfz");
    canvas.setSfzState("piano.sfz", false);
    EXPECT_FALSE(canvas.loadSfz.isVisible());
    // When the load button is hidden, the button for the instrument's own file moves 114 px to the
    // right.
    EXPECT_EQ(canvas.ownSfz.getX(), ownX + 114);

    canvas.setEditingText(juce::String::repeatedString("VERY LONG NAME ", 20));
    // An overlong caption squeezes the neighbouring button to nothing, while the caption itself
    // keeps at least 60 px.
    EXPECT_EQ(canvas.ignorePresets.getWidth(), 0);
    EXPECT_GE(canvas.editingLabel.getWidth(), 60);

    int tabSeen = -1;
    canvas.onTabChanged = [&](int t) { tabSeen = t; };
    // A tab index past the end selects the last tab, and the callback reports the limited number
    // 3, not 7.
    canvas.selectTab(7);
    EXPECT_EQ(tabSeen, 3);
    EXPECT_FALSE(canvas.synthesis.isVisible());
    canvas.selectTab(1);
    EXPECT_TRUE(canvas.modulation.isVisible());
    // Tabs start at 16 and are 306 px wide with 8 px between them, so the second begins at 16 +
    // 306 + 8 = 330. Four tabs and three gaps make 1248 px, the width of the page below.
    EXPECT_EQ(canvas.tabButtons[1].getBounds(), juce::Rectangle<int>(330, 92, 306, 42));
    EXPECT_EQ(canvas.modulation.getBounds(), juce::Rectangle<int>(16, 148, 1248, 560));
}

TEST_F(Canvas, FrozenToggleAndSavedFlash)
{
    bool frozenSeen = false;
    canvas.onFrozenChanged = [&](bool f) { frozenSeen = f; };
    canvas.ignorePresets.triggerClick();
    pumpFor(20);
    EXPECT_TRUE(frozenSeen);
    EXPECT_EQ(canvas.ignorePresets.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff3aa8c9));

    // A second flash must restart the countdown. The label is checked 2.5 s after the first call
    // but only 1 s after the second, when it must still show, and again 2.3 s after the second,
    // when it must be gone.
    canvas.flashSaved("SETTINGS SAVED");
    pumpFor(1500);
    canvas.flashSaved("SETTINGS SAVED");
    pumpFor(1000);
    EXPECT_TRUE(canvas.savedLabel.isVisible());
    pumpFor(1300);
    EXPECT_FALSE(canvas.savedLabel.isVisible());
}

TEST(InstrEditorWindow, SnapshotsOfEveryTab)
{
    InstrEditorWindow::DesignCanvas canvas;
    canvas.setBounds(0, 0, InstrEditorWindow::kDesignWidth, InstrEditorWindow::kDesignHeight);
    canvas.setSlotParams({});
    // Three typical set-ups combine solo and band mode, note range mode and file state. Each is
    // drawn on every tab and saved under its name and tab number, such as
    // instrument_editor_solo_0. The check is that the picture was written; its look is left to
    // whoever opens it.
    const struct
    {
        bool solo, band;
        int range;
        const char* name;
        bool sfzOn;
        const char* sfzName;
    } modes[] = {{true, true, 0, "solo", false, ""},
                 {false, false, 1, "bass", true, ""},
                 {false, true, 2, "chord", true, "Warm Strings.sfz"}};
    for (const auto& m : modes)
    {
        canvas.setSoloMode(m.solo);
        canvas.setBandMode(m.band);
        canvas.synthesis.setNoteRangeMode(m.range);
        canvas.synthesis.setGainVisible(m.solo);
        canvas.setEditingText(juce::String("Currently editing: ") + m.name);
        canvas.setSfzState(m.sfzName, m.sfzOn);
        for (int tab = 0; tab < InstrEditorWindow::DesignCanvas::kTabs; ++tab)
        {
            canvas.selectTab(tab);
            const auto file = Corvi::test::savePng(Corvi::test::snapshot(canvas), juce::String("instrument_editor_") +
                                                                                      m.name + "_" + juce::String(tab));
            EXPECT_TRUE(file.existsAsFile());
        }
    }
}

TEST(InstrEditorWindow, IconIsTheLargestImageOfTheEmbeddedIconFile)
{
    const auto icon = InstrEditorWindow::loadIconImage();
    ASSERT_TRUE(icon.isValid());
    EXPECT_EQ(icon.getWidth(), 256);
    EXPECT_EQ(icon.getHeight(), 256);
    // A transparent corner with an opaque centre shows that the alpha channel survived decoding.
    EXPECT_EQ(icon.getPixelAt(0, 0).getAlpha(), 0) << "rounded corners are transparent";
    EXPECT_EQ(icon.getPixelAt(128, 128).getAlpha(), 255);
}

TEST_F(Canvas, RaisingLoIsHeardInTheLowBandOnly)
{
    canvas.setSlotParams({});
    // Full sustain keeps the tone level, so the part measured at the end of the note does not
    // depend on the decay.
    userSets(canvas.synthesis.slider(SynthesisPanel::ampS), 100);
    // Renders one sine note with the LO slider at the given position and returns its level in dB.
    // Each call builds a new rig, so no filter state or ringing voice carries over from the
    // previous measurement.
    const auto levelDb = [this](double hz, float lo)
    {
        userSets(canvas.sends.slider(EffectSendsPanel::lo), lo);
        Corvi::test::ChannelRig rig(16, Corvi::test::sineInstrument(hz, {}));
        rig.channel.applyParams(Corvi::slotParamsToChannelParams(collected()));
        rig.channel.noteOn(60, 100, false, 1.0f);
        const int total = static_cast<int>(Corvi::test::kRate / 2);
        const auto out = rig.render(total);
        // The second half of the render is measured, which leaves the note's onset out of the
        // level.
        const int tail = total / 2;
        return Corvi::test::toDb(Corvi::test::rmsLevel(out.getReadPointer(0, total - tail), tail));
    };
    // Position 100 is +12 dB and 50 is flat, so the difference is the gain of the band alone and
    // the level of the sine cancels out.
    const double lowGain = levelDb(60.0, 100) - levelDb(60.0, 50);
    const double highGain = levelDb(5000.0, 100) - levelDb(5000.0, 50);
    std::printf("LO +12 dB: 60 Hz %+.2f dB, 5 kHz %+.2f dB\n", lowGain, highGain);
    // The band need not reach its full 12 dB at 60 Hz, hence the room below, while 5 kHz must stay
    // within half a dB.
    EXPECT_GT(lowGain, 9.0);
    EXPECT_LT(lowGain, 12.5);
    EXPECT_NEAR(highGain, 0.0, 0.5);
}
