#pragma once

#include "ui/widgets/InstrEditStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Drawing rules shared by the main window's widgets: colours, whole-pixel
// text boxes and the default typeface.
namespace Corvi::look
{
inline const juce::Colour kAccent = InstrEditStyle::kAccent;
inline const juce::Colour kHairline = juce::Colour(0xff9a9a9a).withAlpha(0.3f);
constexpr float kHairlineHeight = 0.6f;
constexpr float kBodyCorner = 10.0f;
inline const juce::Colour kHoverShade(0x15ffffff);
inline const juce::Colour kHeldShade(0x30ffffff);

// Rounds each coordinate to the nearest pixel.
inline juce::Rectangle<int> pixelRect(float x, float y, float w, float h)
{
    return {juce::roundToInt(x), juce::roundToInt(y), juce::roundToInt(w), juce::roundToInt(h)};
}

// Loses n pixels on every side, never below zero width or height.
inline juce::Rectangle<int> reducedBy(juce::Rectangle<int> r, int n)
{
    return {r.getX() + n, r.getY() + n, juce::jmax(0, r.getWidth() - 2 * n), juce::jmax(0, r.getHeight() - 2 * n)};
}

inline juce::Font font(float height, bool bold)
{
    return juce::Font(height, bold ? juce::Font::bold : juce::Font::plain);
}

// Rounding to the nearest integer with halves away from zero.
inline double roundHalfAway(double v)
{
    return std::round(v);
}

// A hairline separator along the top edge, 6 px in from each side.
inline void paintTopHairline(juce::Graphics& g, juce::Rectangle<float> b)
{
    g.setColour(kHairline);
    g.fillRect(b.getX() + 6.0f, b.getY(), b.getWidth() - 12.0f, kHairlineHeight);
}

// The largest font of at most `height` in which the text fits the area:
// explicit lines side by side in width, or one long line squashed to 70 % or
// wrapped onto the allowed lines. Captions shrink rather than get cut.
// Without `squash` the text keeps its proportions and only shrinks.
juce::Font fittedFont(const juce::String& text, juce::Rectangle<int> area, float height, bool bold, int maxLines,
                      bool squash = true);

// Up to `maxLines` lines of bold text, centred, shrunk to fit rather than cut.
void paintCaption(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height,
                  int maxLines = 2, bool bold = true, bool squash = true);

// Text button captions on up to `maxLines` lines, shrunk rather than broken
// inside a word; the rest draws as the framework's default look. Must outlive
// every button that uses it.
class CaptionLook : public juce::LookAndFeel_V4
{
public:
    explicit CaptionLook(int lines = 1) : maxLines(lines) {}
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

private:
    int maxLines;
};
} // namespace Corvi::look
