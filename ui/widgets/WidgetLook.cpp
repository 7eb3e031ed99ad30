/*
 * Finds a font height at which a caption fits its box, then draws the caption with it. fittedFont
 * lowers the height step by step until fits() accepts it; paintCaption passes the same line count
 * and squash limit to the drawing call, so measuring and drawing agree. Button captions take this
 * path too.
 */
#include "ui/widgets/WidgetLook.h"

namespace Corvi::look
{
namespace
{
constexpr float kMinHorizontalScale = 0.7f;
constexpr float kSmallestFont = 6.0f;
constexpr float kShrinkStep = 0.5f;
// Wrapping never fills both lines completely.
constexpr float kWrapSlack = 0.85f;
constexpr int kCaptionInset = 4;
constexpr float kDisabledTextAlpha = 0.5f;

bool fits(const juce::StringArray& lines, const juce::Font& f, juce::Rectangle<int> area, int maxLines, float scale)
{
    const float w = static_cast<float>(area.getWidth());
    const float h = static_cast<float>(area.getHeight());
    if (lines.size() > 1)
    {
        // Explicit lines must each fit unsquashed; `scale` and `maxLines` play no part.
        if (lines.size() * f.getHeight() > h)
            return false;
        for (const auto& line : lines)
            if (f.getStringWidthFloat(line) > w)
                return false;
        return true;
    }
    const float width = f.getStringWidthFloat(lines[0]);
    if (width * scale < w && f.getHeight() <= h)
        return true;
    // Wrapping needs a space inside the text and room for two lines. At width 80 the limit is 136:
    // a text 180 wide counts as 126 at scale 0.7 and passes, one of 200 counts as 140 and fails.
    return maxLines >= 2 && lines[0].trim().containsChar(' ') && width * scale < 2 * w * kWrapSlack &&
           2 * f.getHeight() <= h;
}
} // namespace

juce::Font fittedFont(const juce::String& text, juce::Rectangle<int> area, float height, bool bold, int maxLines,
                      bool squash)
{
    const float scale = squash ? kMinHorizontalScale : 1.0f;
    const auto lines = juce::StringArray::fromLines(text);
    auto f = font(height, bold);
    if (lines.isEmpty() || area.isEmpty())
        return f;
    // Stops at kSmallestFont even if the text still does not fit; a smaller requested height is
    // returned unchanged.
    while (f.getHeight() > kSmallestFont && ! fits(lines, f, area, maxLines, scale))
        f.setHeight(juce::jmax(kSmallestFont, f.getHeight() - kShrinkStep));
    return f;
}

void paintCaption(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height, int maxLines,
                  bool bold, bool squash)
{
    g.setFont(fittedFont(text, area, height, bold, maxLines, squash));
    g.drawFittedText(text, area, juce::Justification::centred, maxLines, squash ? kMinHorizontalScale : 1.0f);
}

void CaptionLook::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colourId =
        button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour(button.findColour(colourId).withMultipliedAlpha(button.isEnabled() ? 1.0f : kDisabledTextAlpha));
    const auto area = button.getLocalBounds().reduced(kCaptionInset, 0);
    // Only the height of the button font is used.
    paintCaption(g, button.getButtonText(), area, getTextButtonFont(button, button.getHeight()).getHeight(), maxLines,
                 false);
}
} // namespace Corvi::look
