/*
 * Gives the sound editors' buttons their colours and texts, shares out layout space and paints the
 * titled panel frame. The functions keep nothing between calls: a caller passes the present state
 * again whenever it changes, and the button holds the result. The two-state and LOAD looks go
 * through one colouring function, while the SFZ switch sets its colours itself because its
 * background differs between off and on.
 */
#include "ui/widgets/InstrEditStyle.h"

#include "ui/widgets/WidgetLook.h"

namespace
{
const juce::Colour kFrameFill(0xff1a1a1a);
const juce::Colour kFrameRim(0xffffffff);
constexpr float kFrameCorner = 16.0f;
constexpr float kRimWidth = 1.0f;
constexpr int kTitleInset = 12;
constexpr int kTitleTop = 8;
constexpr int kTitleHeight = 22;
constexpr float kTitleFont = 15.0f;
const juce::Colour kSfzOnBack(0xff3a2a14);
const juce::Colour kLoadGreen(0xff1e7a3c);
} // namespace

void InstrEditStyle::colourButton(juce::TextButton& button, juce::Colour fill, juce::Colour text)
{
    button.setColour(juce::TextButton::buttonColourId, fill);
    button.setColour(juce::TextButton::buttonOnColourId, fill);
    button.setColour(juce::TextButton::textColourOffId, text);
    button.setColour(juce::TextButton::textColourOnId, text);
}

void InstrEditStyle::showLit(juce::TextButton& button, bool lit)
{
    colourButton(button, lit ? kAccent : kDark, lit ? juce::Colours::black : juce::Colours::white);
    button.repaint();
}

void InstrEditStyle::showSfzSwitch(juce::TextButton& button, bool on)
{
    const auto text = on ? kAccent : juce::Colours::white;
    // The background follows the button's own toggle state while the text follows `on`, so the two
    // agree only as long as the caller keeps them equal.
    button.setColour(juce::TextButton::buttonColourId, kDark);
    button.setColour(juce::TextButton::buttonOnColourId, kSfzOnBack);
    button.setColour(juce::TextButton::textColourOffId, text);
    button.setColour(juce::TextButton::textColourOnId, text);
    button.repaint();
}

void InstrEditStyle::showSfzLoad(juce::TextButton& button, const juce::String& sfzName)
{
    colourButton(button, sfzName.isEmpty() ? kLoadGreen : kAccent, juce::Colours::white);
    button.setButtonText(sfzName.isEmpty() ? juce::String("LOAD") : sfzName);
}

int InstrEditStyle::take(int size, int& remaining)
{
    // With 20 left, a request for 30 gets 20 and the next one gets 0. The inner `jmax` keeps the
    // upper limit from falling below the lower one when `remaining` is already negative.
    const int taken = juce::jlimit(0, juce::jmax(remaining, 0), size);
    remaining -= taken;
    return taken;
}

void InstrEditStyle::paintComponentFrame(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title)
{
    // The missing pixel makes room for the outline: an area 100 wide gives a box of 99, which
    // shifted by half a pixel runs from 0.5 to 99.5, so the one pixel line covers exactly 0 to
    // 100.
    const auto box =
        area.toFloat().withSize(juce::jmax(0.0f, area.getWidth() - 1.0f), juce::jmax(0.0f, area.getHeight() - 1.0f));
    g.setColour(kFrameFill);
    g.fillRoundedRectangle(box, kFrameCorner);
    g.setColour(kFrameRim);
    g.drawRoundedRectangle(box.translated(0.5f, 0.5f), kFrameCorner, kRimWidth);

    if (title.isEmpty())
        return;
    // A title longer than the frame is wide shrinks rather than being cut.
    g.setColour(kAccent);
    Corvi::look::paintCaption(g, title,
                              {area.getX() + kTitleInset, area.getY() + kTitleTop,
                               juce::jmax(0, area.getWidth() - 2 * kTitleInset), kTitleHeight},
                              kTitleFont, 1);
}
