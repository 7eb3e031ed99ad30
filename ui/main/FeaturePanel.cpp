/*
 * Draws and runs a three-row panel in which one feature's controls show at a time beside the
 * column of names. A click on a control changes the control first, then calls the matching hook if
 * one is bound, and the on/off handlers update the row's lamp last. Values travel the other way
 * through the setters, which compare before they write and send no notification, so a pushed value
 * cannot come back out through a hook. The controls of all three pages share the same rectangles
 * and are told apart only by visibility, which showPage sets.
 */
#include "ui/main/FeaturePanel.h"

#include <cmath>

namespace Corvi
{
namespace
{
const juce::Colour kLit{0xff00cc00};
const juce::Colour kUnlit{0xffcc0000};
const juce::Colour kBody{0xff1c1c1c};
const juce::Colour kBassTrack{0xff7a4fa8};
const juce::Colour kHarmonyTrack{0xff1885a5};
const juce::Colour kTrackGround{0xff141414};
constexpr int kLampSize = 9;
constexpr int kLampX = 4;
constexpr int kLampY = 5;
constexpr int kAreaX = 99;
constexpr int kAreaY = 6;
constexpr int kTopRow = 32;
constexpr int kGapAfterPower = 6;
constexpr int kGapBelow = 6;
constexpr int kWideRow = 26;
constexpr int kMinWide = 40;
// Arc angles in radians, clockwise from twelve o'clock: about 35 and 325 degrees, which leaves a
// gap at the top for the stem of the power symbol.
constexpr float kArcStart = 0.61087f;
constexpr float kArcEnd = 5.67232f;
const char* const kNames[] = {"HARMONY", "MULTI SPLIT", "BASS"};
const char* const kTypeCaptions[] = {"DUET", "TRIO", "BLOCK", "OCTAVE", "5TH"};

void styleSlider(juce::Slider& s, double maximum, double value, int boxWidth, juce::Colour track)
{
    s.setSliderStyle(juce::Slider::LinearHorizontal);
    // Steps of 1 keep the value whole, so the casts to int in the handlers and setters drop
    // nothing.
    s.setRange(0.0, maximum, 1.0);
    s.setValue(value, juce::dontSendNotification);
    s.setTextBoxStyle(juce::Slider::TextBoxRight, false, boxWidth, 16);
    s.setTextBoxIsEditable(true);
    s.setColour(juce::Slider::trackColourId, track);
    s.setColour(juce::Slider::backgroundColourId, kTrackGround);
    s.setColour(juce::Slider::thumbColourId, juce::Colours::white);
    s.setColour(juce::Slider::textBoxTextColourId, juce::Colours::white);
    s.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}

void styleWide(juce::TextButton& b)
{
    b.setColour(juce::TextButton::buttonColourId, kBody);
    b.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    b.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
}
} // namespace

void StatusLED::paint(juce::Graphics& g)
{
    // The largest circle that leaves a pixel free on each side; a component of 2 pixels or less
    // gives no diameter and draws nothing.
    const float d = static_cast<float>(std::min(getWidth() - 2, getHeight() - 2));
    if (d <= 0.0f)
        return;
    const float x = (getWidth() - d) / 2.0f;
    const float y = (getHeight() - d) / 2.0f;
    g.setColour(lit ? kLit : kUnlit);
    g.fillEllipse(x, y, d, d);
    g.setColour(juce::Colours::white.withAlpha(0.3f));
    g.fillEllipse(x + 0.17f * d, y + 0.17f * d, d / 2.0f, d / 2.0f);
}

PowerButton::PowerButton() : juce::Button("power")
{
    // The button flips its own state before onClick runs, so the handlers in FeaturePanel read the
    // new state from getToggleState.
    setClickingTogglesState(true);
}

void PowerButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float d = static_cast<float>(std::min(getWidth() - 4, getHeight() - 4));
    if (d <= 0.0f)
        return;
    const auto square = juce::Rectangle<float>(d, d).withCentre(getLocalBounds().toFloat().getCentre());
    g.setColour(down ? juce::Colour(0xff303030) : highlighted ? juce::Colour(0xff262626) : kBody);
    g.fillEllipse(square);
    g.setColour(getToggleState() ? kLit : juce::Colours::white.withAlpha(0.35f));
    g.drawEllipse(square.reduced(0.75f), 1.2f);
    const float m = 0.26f * d;
    // With m at 0.26 d the radius comes to 0.24 d: a 32 pixel button has d = 28 and r = 6.72. The
    // stem below runs from 1.15 r to 0.1 r above the centre, through the gap in the arc.
    const float r = std::max(d - 2.0f * m, 0.0f) / 2.0f;
    const auto c = square.getCentre();
    juce::Path symbol;
    symbol.addCentredArc(c.x, c.y, r, r, 0.0f, kArcStart, kArcEnd, true);
    symbol.startNewSubPath(c.x, c.y - 1.15f * r);
    symbol.lineTo(c.x, c.y - 0.1f * r);
    g.strokePath(symbol, juce::PathStrokeType(std::max(0.085f * d, 1.4f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

FeaturePanel::FeaturePanel()
{
    for (auto* led : {&harmonyLed, &splitLed, &bassLed})
        addAndMakeVisible(*led);
    styleSlider(bassSplitSlider, 127.0, 48.0, 40, kBassTrack);
    styleSlider(harmonyLevelSlider, 100.0, 82.0, 34, kHarmonyTrack);
    for (auto* b : {&bassSlotButton, &manualBassButton, &harmonyTypeButton})
        styleWide(*b);
    manualBassButton.setClickingTogglesState(true);
    manualBassButton.setColour(juce::TextButton::buttonOnColourId, kBassTrack);
    harmonyTypeButton.setButtonText(typeCaption(harmonyType));
    showSlot();

    harmonyPower.onClick = [this]
    {
        if (onHarmonyToggled)
            onHarmonyToggled(harmonyPower.getToggleState());
        // The state is read again after the hook, so the lamp is right even if the hook has set
        // the button back through setHarmonyState.
        setLed(harmonyLed, harmonyPower.getToggleState());
    };
    harmonyTypeButton.onClick = [this]
    {
        // Steps through the types in a circle, 4 going back to 0. The number is cast to
        // Harmonizer::Type below, so kTypes and kTypeCaptions must stay in step with that enum.
        harmonyType = (harmonyType + 1) % kTypes;
        harmonyTypeButton.setButtonText(typeCaption(harmonyType));
        if (onHarmonyTypeChanged)
            onHarmonyTypeChanged(static_cast<Harmonizer::Type>(harmonyType));
    };
    harmonyLevelSlider.onValueChange = [this]
    {
        if (onHarmonyLevelChanged)
            onHarmonyLevelChanged(static_cast<int>(harmonyLevelSlider.getValue()));
    };
    splitPower.onClick = [this]
    {
        if (onMultiSplitToggled)
            onMultiSplitToggled(splitPower.getToggleState());
        setLed(splitLed, splitPower.getToggleState());
    };
    bassSplitSlider.onValueChange = [this]
    {
        if (onBassSplitChanged)
            onBassSplitChanged(static_cast<int>(bassSplitSlider.getValue()));
        repaint();
    };
    bassSlotButton.onClick = [this]
    {
        // Slots count from 0 and wrap after 6, while the caption counts from 1: slot 6 reads SOLO
        // 7 and the next click gives SOLO 1.
        bassSlot = (bassSlot + 1) % kBassSlots;
        showSlot();
        if (onBassSlotChanged)
            onBassSlotChanged(bassSlot);
        repaint();
    };
    bassPower.onClick = [this]
    {
        if (onBassInversionToggled)
            onBassInversionToggled(bassPower.getToggleState());
        refreshBassLed();
    };
    manualBassButton.onClick = [this]
    {
        if (onManualBassToggled)
            onManualBassToggled(manualBassButton.getToggleState());
        refreshBassLed();
    };
    // Added hidden, so that the showPage call below alone decides which controls appear first.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&harmonyPower, &harmonyTypeButton, &harmonyLevelSlider, &splitPower,
                                                 &bassSplitSlider, &bassSlotButton, &bassPower, &manualBassButton})
        addChildComponent(c);
    showPage(harmonyPage, true);
}

juce::String FeaturePanel::typeCaption(int type)
{
    // A type outside the table falls back to the first caption instead of reading past the array.
    return type >= 0 && type < kTypes ? kTypeCaptions[type] : kTypeCaptions[0];
}

void FeaturePanel::showSlot()
{
    bassSlotButton.setButtonText("BASS -> SOLO " + juce::String(bassSlot + 1));
}

void FeaturePanel::setLed(StatusLED& led, bool lit)
{
    // An unchanged lamp returns early, so pushing the same state again and again costs no repaint.
    if (led.lit == lit)
        return;
    led.lit = lit;
    led.repaint();
}

void FeaturePanel::setHarmonyState(bool on, Harmonizer::Type type, int level)
{
    if (harmonyPower.getToggleState() != on)
        harmonyPower.setToggleState(on, juce::dontSendNotification);
    // Set outside the check on the button: after a click the button already matches, and the lamp
    // must still follow the pushed state.
    setLed(harmonyLed, on);
    if (type != harmonyType)
    {
        harmonyType = type;
        harmonyTypeButton.setButtonText(typeCaption(harmonyType));
    }
    if (static_cast<int>(harmonyLevelSlider.getValue()) != level)
        harmonyLevelSlider.setValue(level, juce::dontSendNotification);
}

void FeaturePanel::setMultiSplitState(bool on, int splitPoint, int slot)
{
    bool changed = false;
    if (splitPower.getToggleState() != on)
    {
        splitPower.setToggleState(on, juce::dontSendNotification);
        changed = true;
    }
    setLed(splitLed, on);
    if (static_cast<int>(bassSplitSlider.getValue()) != splitPoint)
    {
        bassSplitSlider.setValue(splitPoint, juce::dontSendNotification);
        changed = true;
    }
    // Clamped before the comparison, so that a slot of 9 counts as 6 and does not look like a
    // change on each call.
    const int s = std::clamp(slot, 0, kBassSlots - 1);
    if (s != bassSlot)
    {
        bassSlot = s;
        showSlot();
        changed = true;
    }
    if (changed)
        repaint();
}

void FeaturePanel::setBassState(bool inversion, bool manual)
{
    if (bassPower.getToggleState() != inversion)
        bassPower.setToggleState(inversion, juce::dontSendNotification);
    if (manualBassButton.getToggleState() != manual)
        manualBassButton.setToggleState(manual, juce::dontSendNotification);
    refreshBassLed();
}

void FeaturePanel::refreshBassLed()
{
    // Two switches share this lamp: it goes dark only when both inversion and manual bass are off.
    setLed(bassLed, bassPower.getToggleState() || manualBassButton.getToggleState());
}

// The harmony controls follow the flag, the other two groups follow the page. A caller must
// therefore pass true exactly when it shows harmonyPage, or two sets of controls overlap or none
// appears.
void FeaturePanel::showPage(int shown, bool harmony)
{
    page = shown;
    for (auto* c : std::initializer_list<juce::Component*>{&harmonyPower, &harmonyTypeButton, &harmonyLevelSlider})
        c->setVisible(harmony);
    for (auto* c : std::initializer_list<juce::Component*>{&splitPower, &bassSplitSlider, &bassSlotButton})
        c->setVisible(page == splitPage);
    for (auto* c : std::initializer_list<juce::Component*>{&bassPower, &manualBassButton})
        c->setVisible(page == bassPage);
    repaint();
}

void FeaturePanel::mouseDown(const juce::MouseEvent& e)
{
    // Only the name column picks a page. The lamps in it let clicks through, so a click on a lamp
    // reaches this method too.
    if (e.x >= kColumnWidth)
        return;
    // At least 1, so a panel under 3 pixels high does not divide by zero.
    const int rowHeight = std::max(getHeight() / 3, 1);
    const int quotient = e.y / rowHeight;
    // The clamp catches the pixels left over by the integer division: at height 100 a row is 33,
    // and y = 99 gives 3, which becomes the last page.
    showPage(std::clamp(quotient, 0, 2), quotient <= 0);
}

void FeaturePanel::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    for (int i = 0; i < 3; ++i)
        (i == 0   ? harmonyLed
         : i == 1 ? splitLed
                  : bassLed)
            .setBounds(kLampX, i * (H / 3) + kLampY, kLampSize, kLampSize);
    // The minimums keep sizes from going negative in a tiny panel. At 300 x 100 the area is 197 x
    // 88 at (99, 6), the power button takes 32 x 32, the slider starts at 137 and is 159 wide, and
    // the wide button sits at y = 44 with a height of 26.
    const juce::Rectangle<int> area(kAreaX, kAreaY, std::max(W - 95, 8) - 8, std::max(H - 12, 0));
    const int t = std::min(area.getHeight(), kTopRow);
    const int powerW = std::min(area.getWidth(), kTopRow);
    const juce::Rectangle<int> power(area.getX(), area.getY(), powerW, t);
    const int sliderX = power.getRight() + std::min(area.getWidth() - powerW, kGapAfterPower);
    const juce::Rectangle<int> slider(sliderX, area.getY(), std::max(area.getRight() - sliderX, 0), t);
    const int wideY = area.getY() + t + std::min(area.getHeight() - t, kGapBelow);
    const int wideH = std::max(std::min(area.getBottom() - wideY, kWideRow), 0);
    const juce::Rectangle<int> wide(power.getX(), wideY, std::max(slider.getRight() - power.getX(), kMinWide), wideH);
    for (auto* b : {&harmonyPower, &splitPower, &bassPower})
        b->setBounds(power);
    harmonyLevelSlider.setBounds(slider);
    bassSplitSlider.setBounds(slider);
    for (auto* b : {&harmonyTypeButton, &bassSlotButton, &manualBassButton})
        b->setBounds(wide);
}

void FeaturePanel::paint(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const int L = std::min(W, kColumnWidth);
    // A fractional row height lets the three rows fill the panel with no remainder at the bottom.
    const float h = H / 3.0f;
    for (int i = 0; i < 3; ++i)
    {
        const bool current = i == page;
        if (current)
        {
            g.setColour(juce::Colours::white.withAlpha(0.07f));
            g.fillRect(0.0f, i * h, static_cast<float>(kColumnWidth), h);
        }
        g.setColour(current ? juce::Colours::white : juce::Colours::white.withAlpha(0.55f));
        g.setFont(juce::Font(current ? 11.5f : 11.0f, juce::Font::bold));
        g.drawText(kNames[i], 18, juce::roundToInt(i * h), 70, juce::roundToInt(h), juce::Justification::centredLeft,
                   false);
    }
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    for (int i = 1; i < 3; ++i)
        g.fillRect(6, static_cast<int>(i * h), kColumnWidth - 6, 1);
    g.setColour(juce::Colours::white.withAlpha(0.28f));
    g.fillRect(kColumnWidth, 0, 1, H);
    // What follows is text for the BASS page alone, so anything meant for every page must be
    // painted before this return.
    if (page != bassPage)
        return;
    g.setColour(juce::Colours::white.withAlpha(0.5f));
    g.setFont(10.0f);
    // Starts at x = 134 in a panel of normal width, just right of the power button that ends at
    // 131, in the space the other pages give to their slider.
    g.drawText("BASS INVERSION", L + 44, 0, std::max(W - L - 44, 0), std::min(H, kTopRow),
               juce::Justification::centredLeft, false);
    g.setColour(juce::Colours::white.withAlpha(0.45f));
    g.setFont(9.5f);
    // The hint hangs below the button's current bounds, so it moves with whatever resized has laid
    // out.
    const auto b = manualBassButton.getBounds();
    g.drawFittedText("ON: LEFT OF THE SPLIT PLAYS SOLO 7\nNO CHORDS FROM THE LEFT HAND\nTURNS MULTI SPLIT OFF",
                     b.getX(), b.getBottom(), b.getWidth(), 30, juce::Justification::centredTop, 3, 1.0f);
}
} // namespace Corvi
