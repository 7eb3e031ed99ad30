/*
 * Paints the flat body and the text button on it; paintButton calls paintBody first, so the text
 * lands on top of the fill.
 */
#include "ui/sets/FlatLook.h"

namespace Corvi::flat
{
namespace
{
const juce::Colour kPressed{0xff3aa8c9};
const juce::Colour kHovered{0xff444444};
const juce::Colour kIdle{0xff2a2a2a};
const juce::Colour kButtonOutline{0xff666666};
constexpr float kInset = 0.5f;
constexpr float kCorner = 4.0f;
constexpr float kOutlineWidth = 1.0f;
} // namespace

void paintBody(juce::Graphics& g, const juce::Component& c, juce::Colour fill, juce::Colour outline)
{
    // The outline is centred on its path, so the half-pixel inset keeps it inside: at width 100
    // the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const auto body = c.getLocalBounds().toFloat().reduced(kInset);
    g.setColour(fill);
    g.fillRoundedRectangle(body, kCorner);
    g.setColour(outline);
    g.drawRoundedRectangle(body, kCorner, kOutlineWidth);
}

void paintButton(juce::Graphics& g, juce::TextButton& button, bool hovered, bool pressed, float textHeight)
{
    // Pressed is tested before hovered, because a button held down by the mouse is usually hovered
    // too.
    paintBody(g, button, pressed ? kPressed : hovered ? kHovered : kIdle, kButtonOutline);
    g.setColour(pressed ? juce::Colours::black : juce::Colours::white);
    g.setFont(juce::Font(textHeight, juce::Font::bold));
    g.drawText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}
} // namespace Corvi::flat
