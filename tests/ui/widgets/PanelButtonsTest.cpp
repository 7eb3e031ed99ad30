/*
 * Checks the panel's buttons, the tinted keyboard and the folder lamp through their state and
 * their painted pixels. The button tests set public fields and then ask look and captionToDraw
 * what would be drawn, passing whether the button is held down. Mouse and timer handlers are
 * called directly, so no test waits for real time. Colours that can only be seen once painted are
 * read from a snapshot.
 */
#include "ui/widgets/PanelButtons.h"
#include "ui/widgets/PanelDisplays.h"

#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

using Corvi::test::leftButton;
using Corvi::test::mouseAt;

TEST(LedButton, ElidesCaptionsLongerThanTenCharacters)
{
    // Ten characters still fit. Longer captions keep their first eight, lose any space at the end
    // and gain two dots: "Synth 2 Lead" is cut to "Synth 2 ", then becomes "Synth 2..".
    const std::pair<const char*, const char*> cases[] = {
        {"INTRO 1", "INTRO 1"},
        {"Fretless Bass", "Fretless.."},
        {"Synth 2 Lead", "Synth 2.."},
        {"ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(LedButton::elideCaption(in), out) << in;
}

TEST(LedButton, APageDrivenLampFollowsTheLampStateAlone)
{
    LedButton pad;
    pad.setButtonText("MAIN A");
    pad.litCaption = "PLAYING";
    pad.pageDrivenLamp = true;
    pad.setToggleState(true, juce::dontSendNotification);

    auto look = pad.look(false);
    EXPECT_FALSE(look.lit);
    EXPECT_FALSE(look.pressedLook) << "the toggle never gives the pressed shade";
    EXPECT_EQ(pad.captionToDraw(false), "MAIN A");

    pad.lampState = true;
    look = pad.look(false);
    EXPECT_TRUE(look.lit);
    EXPECT_EQ(pad.captionToDraw(false), "PLAYING");

    // lampState is still true here; being disabled overrides it and brings the plain caption back.
    pad.setEnabled(false);
    EXPECT_FALSE(pad.look(false).lit);
    EXPECT_EQ(pad.captionToDraw(false), "MAIN A");
}

TEST(LedButton, LampModesLightByToggleOrWhileHeld)
{
    LedButton pad;
    EXPECT_TRUE(pad.getClickingTogglesState());
    EXPECT_FALSE(pad.look(true).lit) << "toggle lamp ignores holding";
    pad.setToggleState(true, juce::dontSendNotification);
    EXPECT_TRUE(pad.look(false).lit);
    EXPECT_TRUE(pad.look(false).pressedLook);

    // The toggle stays on from above, which shows that a momentary lamp ignores it and follows
    // holding alone.
    pad.lampMode = LedButton::momentaryLamp;
    EXPECT_FALSE(pad.look(false).lit);
    EXPECT_TRUE(pad.look(true).lit);
}

TEST(LedButton, KeepsItsOverlayCoveringIt)
{
    LedButton pad;
    // The pad owns the overlay through this pointer; adding it as a child passes on no ownership.
    // Its bounds are relative to the pad, hence 0, 0 below and not 10, 10.
    pad.overlay = std::make_unique<juce::Component>();
    pad.addAndMakeVisible(*pad.overlay);
    pad.setBounds(10, 10, 90, 60);
    EXPECT_EQ(pad.overlay->getBounds(), juce::Rectangle<int>(0, 0, 90, 60));
}

TEST(BlinkButton, APressFlashesFor200MsAndASecondOneRestartsIt)
{
    BlinkButton tap;
    tap.setBounds(0, 0, 60, 40);
    int clicks = 0;
    tap.onClick = [&] { ++clicks; };

    tap.mouseDown(mouseAt(tap, 10, 10, leftButton()));
    EXPECT_TRUE(tap.flashing);
    EXPECT_TRUE(tap.isTimerRunning());
    EXPECT_EQ(tap.getTimerInterval(), 200);

    // Stopped by hand so that a running timer after the next press can only come from that press.
    tap.stopTimer();
    tap.mouseDown(mouseAt(tap, 10, 10, leftButton()));
    EXPECT_TRUE(tap.isTimerRunning()) << "a second press starts the flash again";

    tap.timerCallback();
    EXPECT_FALSE(tap.flashing);
    EXPECT_FALSE(tap.isTimerRunning());
}

TEST(Buttons, ToggleAsTheirKindSays)
{
    DawStartButton daw;
    HoldButton hold;
    TabButton tab;
    EXPECT_TRUE(daw.getClickingTogglesState());
    EXPECT_TRUE(hold.getClickingTogglesState());
    EXPECT_FALSE(tab.getClickingTogglesState());
    EXPECT_TRUE(hold.getButtonText().isEmpty());
}

TEST(CorviMidiKeyboard, TintsTheBassAndChordZones)
{
    juce::MidiKeyboardState state;
    CorviMidiKeyboard keys(state);
    // Each split is the first note of the zone above it: 47 is still bass, 48 to 59 are chord
    // notes, and 60 is untinted. With bassSplitNote at -1 there is no bass zone, so 40 falls into
    // the chord zone.
    keys.splitNote = 60;
    keys.bassSplitNote = 48;
    const auto purple = juce::Colour(0xff7a4fa8).withAlpha(0.31f);
    const auto blue = juce::Colour(0x503aa8c9);
    EXPECT_EQ(keys.zoneTint(36), purple);
    EXPECT_EQ(keys.zoneTint(47), purple);
    EXPECT_EQ(keys.zoneTint(48), blue);
    EXPECT_EQ(keys.zoneTint(59), blue);
    EXPECT_TRUE(keys.zoneTint(60).isTransparent());

    keys.bassSplitNote = -1;
    EXPECT_EQ(keys.zoneTint(40), blue);
    keys.pianoMode = true;
    for (int note : {36, 50, 70})
        EXPECT_TRUE(keys.zoneTint(note).isTransparent()) << note;
}

TEST(CorviMidiKeyboard, PaintsTheTintOverTheKeys)
{
    juce::MidiKeyboardState state;
    CorviMidiKeyboard keys(state);
    keys.setAvailableRange(36, 96);
    keys.setBounds(0, 0, 720, 80);
    keys.splitNote = 60;
    keys.bassSplitNote = 48;
    const auto picture = Corvi::test::snapshot(keys);
    Corvi::test::savePng(picture, "keyboard_zones");

    const auto keyColour = [&](int note)
    {
        // Six pixels above the lower edge lies below the black keys, so the sample shows the white
        // key itself. The untinted key is a neutral grey, so any surplus of blue comes from the
        // tint.
        const auto area = keys.getRectangleForKey(note);
        return picture.getPixelAt(juce::roundToInt(area.getCentreX()), juce::roundToInt(area.getBottom() - 6));
    };
    EXPECT_GT(keyColour(40).getBlue(), keyColour(40).getGreen()) << "purple";
    EXPECT_GT(keyColour(52).getBlue(), keyColour(72).getBlue()) << "blue tint";
    EXPECT_EQ(keyColour(72), juce::Colour(0xff3a3a3a));
}

TEST(FolderLocatorLED, IsGreenWhenFoundAndRedOtherwise)
{
    FolderLocatorLED led;
    led.setBounds(0, 0, 20, 20);
    // Takes a new picture on each call, so a change to found shows without asking for a repaint.
    auto centre = [&] { return Corvi::test::snapshot(led).getPixelAt(14, 14); };
    EXPECT_EQ(centre(), juce::Colour(0xffcc0000));
    led.found = true;
    EXPECT_EQ(centre(), juce::Colour(0xff00cc00));
}
