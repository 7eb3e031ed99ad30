/*
 * Paints the text labels, the on-screen keyboard's keys and the folder lamp from members that
 * their owners set. Writing such a member does not repaint by itself. For the keyboard, the
 * framework calls the two key functions for each key; they pick a base colour from the mouse and
 * key state, take the zone's tint by note number and paint both in one shared routine.
 */
#include "ui/widgets/PanelDisplays.h"

#include "ui/widgets/WidgetLook.h"

namespace
{
const juce::Colour kWhiteKey(0xff3a3a3a);
const juce::Colour kBlackKey(0xffbbbbbb);
const juce::Colour kWhiteOutline(0xff2a2a2a);
const juce::Colour kBlackOutline(0xff999999);
// An alpha of 0.31 nearly equals the 0x50 / 255 = 0.314 of `kChordZone`, so both zones are tinted
// equally strongly.
const juce::Colour kBassZone = juce::Colour(0xff7a4fa8).withAlpha(0.31f);
const juce::Colour kChordZone(0x503aa8c9);
constexpr float kPressedShift = 0.3f;
constexpr float kHoverShift = 0.1f;

void paintKey(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, juce::Colour tint,
              juce::Colour outline)
{
    g.setColour(base);
    g.fillRect(area);
    // The tint is translucent and lies over the base, so a pressed or hovered key still stands out
    // inside a zone. The outline comes last and keeps its colour.
    if (! tint.isTransparent())
    {
        g.setColour(tint);
        g.fillRect(area);
    }
    g.setColour(outline);
    g.drawRect(area, 1.0f);
}
} // namespace

CorviTextLabel::CorviTextLabel(const juce::String& initialText, float height)
    : text(initialText), fontHeight(height), colour(InstrEditStyle::kPanelLabel)
{
}

void CorviTextLabel::paint(juce::Graphics& g)
{
    g.setColour(colour);
    Corvi::look::paintCaption(g, text, Corvi::look::reducedBy(getLocalBounds(), 4), fontHeight);
}

CorviMidiKeyboard::CorviMidiKeyboard(juce::MidiKeyboardState& state)
    : juce::MidiKeyboardComponent(state, juce::MidiKeyboardComponent::horizontalKeyboard)
{
}

juce::Colour CorviMidiKeyboard::zoneTint(int note) const
{
    if (pianoMode)
        return juce::Colours::transparentBlack;
    // The bass zone is tested first, as its notes can lie below `splitNote` too. With splits at 48
    // and 60, note 47 is bass, 48 to 59 are chord and 60 has no tint.
    if (bassSplitNote >= 0 && note < bassSplitNote)
        return kBassZone;
    if (note < splitNote)
        return kChordZone;
    return juce::Colours::transparentBlack;
}

void CorviMidiKeyboard::drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                      bool isOver, juce::Colour, juce::Colour)
{
    // The white keys are dark here and brighten when pressed; the black ones are light and darken
    // instead. The colours passed in by the framework are not used.
    const auto base = isDown ? kWhiteKey.brighter(kPressedShift) : isOver ? kWhiteKey.brighter(kHoverShift) : kWhiteKey;
    paintKey(g, area, base, zoneTint(note), kWhiteOutline);
}

void CorviMidiKeyboard::drawBlackNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                      bool isOver, juce::Colour)
{
    const auto base = isDown ? kBlackKey.darker(kPressedShift) : isOver ? kBlackKey.darker(kHoverShift) : kBlackKey;
    paintKey(g, area, base, zoneTint(note), kBlackOutline);
}

void FolderLocatorLED::paint(juce::Graphics& g)
{
    const auto inner = getLocalBounds().toFloat().reduced(1.0f);
    // The smaller side sets the diameter, so the lamp stays a centred circle in bounds of any
    // shape.
    const float d = juce::jmin(inner.getWidth(), inner.getHeight());
    const auto circle = juce::Rectangle<float>(d, d).withCentre(inner.getCentre());
    g.setColour(found ? juce::Colour(0xff00cc00) : juce::Colour(0xffcc0000));
    g.fillEllipse(circle);
    g.setColour(juce::Colours::white.withAlpha(0.3f));
    g.fillEllipse(circle.getX() + 0.17f * d, circle.getY() + 0.17f * d, 0.5f * d, 0.5f * d);
}
