// Paints the main window's widgets at their design sizes, at full and at half
// scale, into build/.../snapshots for a look by eye, and checks that every
// widget paints something inside its bounds.

#include "ui/widgets/PanelButtons.h"
#include "ui/widgets/PanelDisplays.h"
#include "ui/widgets/SpaceAnimationComponent.h"
#include "ui/widgets/ValueControls.h"

#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

namespace
{
// Holds one of each widget as a member. addAndMakeVisible does not take ownership, so the widgets
// live and die with this object.
struct Gallery : juce::Component
{
    RectangleKnob tempo{"TEMPO", 30, 300, 120, 1};
    RectangleKnob transpose{{}, -11, 11, -3, 1};
    RectangleKnob master{"MASTER", 0, 200, 100, 1};
    SelectorGroup speed{{"x1", "x2", "x1/2"}, 2};
    SelectorGroup keyboardMode{{"ARRANGER", "PIANO"}, 0};
    SelectorGroup quant{{"1/2", "1/4", "1/8"}, 1};
    EnergySlider energy;
    SplitKnob split;
    BlinkButton tap, resetTempo, loadSet;
    BlinkSeparatorButton comments, oriental;
    DawStartButton daw;
    TabButton tabSelected, tab;
    HoldButton hold;
    LedButton intro, variation, sound, tagged, disabled;
    CorviTextLabel chord{"C", 20}, setName{"No Set", 13};
    FolderLocatorLED led;

    Gallery()
    {
        // The settings from here on put widgets into their different looks, such as stepper,
        // flashing, toggled, selected, tagged and disabled, so that one picture shows them
        // together.
        transpose.stepperMode = true;
        energy.value = 140;
        tap.setButtonText("TAP");
        resetTempo.setButtonText("RESET\nTEMPO");
        resetTempo.flashing = true;
        loadSet.setButtonText("LOAD\nSET");
        comments.setButtonText("COMMENTS");
        oriental.setButtonText("ORIENTAL\nSCALE");
        oriental.showSeparator = true;
        daw.setButtonText("DAW\nSTART");
        daw.setToggleState(true, juce::dontSendNotification);
        tabSelected.setButtonText("STYLES");
        tabSelected.selected = true;
        tab.setButtonText("SETTINGS");
        hold.setToggleState(true, juce::dontSendNotification);
        intro.setButtonText("INTRO 1");
        intro.setToggleState(true, juce::dontSendNotification);
        variation.setButtonText("MAIN A");
        variation.subCaption = "Fill to next main";
        sound.setButtonText("Fretless Bass");
        sound.fillColour = juce::Colour(0xff3aa8c9);
        tagged.setButtonText("BREAK");
        tagged.tagText = "AUTO";
        disabled.setButtonText("ENDING 3");
        disabled.setEnabled(false);
        // The literal is split before the 5 because a hex escape takes every hex digit that
        // follows: unsplit, \xad5 would be read as a single escape too large for a char.
        chord.text = juce::String::fromUTF8("C#m7\xe2\x99\xad"
                                            "5");
        setName.text = "My_Wedding_Set_With_A_Long_Name";
        led.found = true;

        // A new widget needs an entry here and a rectangle in layout. Left out here, it is neither
        // painted nor checked, since the test walks the children. Without a rectangle its bounds
        // are empty, no pixel is looked at, and the test fails.
        for (auto* c : std::initializer_list<juce::Component*>{
                 &tempo,      &transpose, &master,   &speed,    &keyboardMode, &quant,       &energy, &split, &tap,
                 &resetTempo, &loadSet,   &comments, &oriental, &daw,          &tabSelected, &tab,    &hold,  &intro,
                 &variation,  &sound,     &tagged,   &disabled, &chord,        &setName,     &led})
            addAndMakeVisible(c);

        layout(1.0f);
    }

    // Places every widget at its design rectangle times the window scale, as
    // the main window does.
    void layout(float scale)
    {
        // The rectangles lie inside the 590 by 400 area and do not overlap, so a pixel found in
        // one cannot have come from a neighbour. Keep that when adding one.
        const std::pair<juce::Component*, juce::Rectangle<float>> rects[] = {
            {&tempo, {10, 10, 123, 88}},        {&speed, {140, 10, 123, 91}},     {&keyboardMode, {270, 10, 90, 98}},
            {&quant, {370, 10, 90, 98}},        {&master, {470, 10, 102, 54}},    {&tap, {10, 110, 121, 67}},
            {&resetTempo, {140, 110, 123, 67}}, {&loadSet, {270, 110, 90, 47}},   {&comments, {370, 110, 90, 37}},
            {&oriental, {370, 148, 90, 37}},    {&daw, {370, 186, 90, 37}},       {&tabSelected, {470, 110, 102, 54}},
            {&tab, {470, 170, 102, 54}},        {&transpose, {10, 190, 64, 121}}, {&energy, {80, 190, 61, 121}},
            {&split, {150, 190, 65, 32}},       {&hold, {220, 190, 60, 60}},      {&led, {290, 190, 14, 14}},
            {&chord, {150, 260, 90, 52}},       {&setName, {250, 260, 187, 52}},  {&intro, {10, 320, 110, 70}},
            {&variation, {130, 320, 110, 70}},  {&sound, {250, 320, 110, 70}},    {&tagged, {370, 320, 110, 70}},
            {&disabled, {490, 320, 90, 70}},
        };
        // Scaling is done in floats from the design values and rounded once, so repeated calls do
        // not add up errors. At half scale the 14 pixel LED at 290, 190 becomes 7 pixels at 145,
        // 95.
        for (const auto& [c, r] : rects)
            c->setBounds((r * scale).toNearestInt());
        setSize(juce::roundToInt(590 * scale), juce::roundToInt(400 * scale));
    }
};
} // namespace

TEST(ArrangerGallery, EveryWidgetPaintsInsideItsBoundsAtBothScales)
{
    Gallery gallery;
    // Both passes use the same gallery, so the second also shows that the widgets can be laid out
    // again after painting.
    for (float scale : {1.0f, 0.5f})
    {
        gallery.layout(scale);
        const auto picture = Corvi::test::snapshot(gallery);
        // The scale goes into the file name with one decimal, x1.0 and x0.5, so the second picture
        // does not overwrite the first.
        Corvi::test::savePng(picture, "arranger_widgets_x" + juce::String(scale, 1));
        for (auto* child : gallery.getChildren())
        {
            const auto area = child->getBounds();
            // One pixel that differs from 0xff101010, taken as the colour of the empty background,
            // is enough, and both loops stop there. A widget painted wholly in that colour would
            // count as unpainted.
            bool painted = false;
            for (int y = area.getY(); y < area.getBottom() && ! painted; ++y)
                for (int x = area.getX(); x < area.getRight() && ! painted; ++x)
                    painted = picture.getPixelAt(x, y) != juce::Colour(0xff101010);
            EXPECT_TRUE(painted) << child->getBounds().toString() << " at scale " << scale;
        }
    }
}

TEST(ArrangerGallery, SpaceBackground)
{
    SpaceAnimationComponent space;
    space.setBounds(0, 0, 977, 130);
    // Moves the animation on by thirty ticks without waiting for its timer. Nothing is asserted
    // afterwards: the result is a picture to look at.
    for (int i = 0; i < 30; ++i)
        space.timerCallback();
    Corvi::test::savePng(Corvi::test::snapshot(space), "space_banner");
}
