/*
 * Paints the main window's buttons and keeps the little state that their looks need. A press on a
 * flash button lights it until a timer puts it out; the other buttons derive their look at each
 * paint from the toggle state, the mouse and the members their owners write. The pad button first
 * reduces its lamp settings to a `Look`, from which body, lamp and caption are chosen. Colour
 * choices are ordered, so the first state that applies hides the later ones.
 */
#include "ui/widgets/PanelButtons.h"

#include "ui/widgets/WidgetLook.h"

using namespace Corvi::look;

namespace
{
constexpr int kCaptionInset = 4;
constexpr int kTabCaptionInset = 3;
constexpr float kTabInsetFraction = 0.025f;
constexpr int kElideLimit = 10;
constexpr int kElideKeep = 8;
const juce::Colour kNoticeFill{0xf0141414};
constexpr float kNoticeCorner = 6.0f;
constexpr float kNoticeFont = 13.0f;

// Insets larger than a small button would give negative sizes; here they become an empty area at
// the same position.
juce::Rectangle<int> nonNegative(juce::Rectangle<int> r)
{
    return r.withSize(juce::jmax(0, r.getWidth()), juce::jmax(0, r.getHeight()));
}

void fillBody(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // Transparent stands for no body at all, so whatever lies behind the button stays visible.
    if (colour.isTransparent())
        return;
    g.setColour(colour);
    g.fillRoundedRectangle(area, kBodyCorner);
}
} // namespace

namespace Corvi
{
FlashButtonBase::FlashButtonBase() : textColour(InstrEditStyle::kPanelLabel) {}

void FlashButtonBase::mouseDown(const juce::MouseEvent& e)
{
    flashing = true;
    repaint();
    // Starting a running timer restarts its interval, so a second press during a flash keeps the
    // light on for a full `kFlashMs` from that press.
    startTimer(kFlashMs);
    // The framework still needs the press to produce the click. It comes last, so a button set to
    // trigger on mouse down is already flashing when its click handlers run.
    juce::TextButton::mouseDown(e);
}

void FlashButtonBase::timerCallback()
{
    flashing = false;
    // The timer would repeat otherwise; one tick ends the flash.
    stopTimer();
    repaint();
}

void FlashButtonBase::paintFlash(juce::Graphics& g, bool highlighted, float maxFont, bool separator)
{
    const auto b = getLocalBounds().toFloat();
    fillBody(g, b, flashing ? kAccent : (highlighted ? kHoverShade : juce::Colours::transparentBlack));
    if (separator)
        paintTopHairline(g, b);
    g.setColour(flashing ? juce::Colours::black : textColour);
    // The font follows the height up to the limit: a button 30 high gets 10.5, and with a limit of
    // 14 growth ends at a height of 40.
    paintCaption(g, getButtonText(), reducedBy(getLocalBounds(), kCaptionInset),
                 juce::jmin(maxFont, 0.35f * b.getHeight()));
}
} // namespace Corvi

void BlinkButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    paintFlash(g, highlighted, 14.0f, false);
}

void BlinkSeparatorButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    paintFlash(g, highlighted, 13.0f, showSeparator);
}

DawStartButton::DawStartButton() : textColour(InstrEditStyle::kPanelLabel)
{
    setClickingTogglesState(true);
}

void DawStartButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    const bool on = getToggleState();
    // The toggle state comes first, so a button that is on shows neither hover nor press.
    fillBody(g, b, on ? kAccent : down ? kHeldShade : highlighted ? kHoverShade : juce::Colours::transparentBlack);
    paintTopHairline(g, b);
    g.setColour(on ? juce::Colours::black : textColour);
    paintCaption(g, getButtonText(), reducedBy(getLocalBounds(), kCaptionInset),
                 juce::jmin(13.0f, 0.35f * b.getHeight()));
}

TabButton::TabButton()
{
    setClickingTogglesState(false);
}

void TabButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    // The body leaves a gap of 2.5 percent on each side, 2 and 1 pixels for a tab of 80 by 40, so
    // adjoining tabs do not touch. The caption below is laid out in the full bounds, not in this
    // body.
    const auto body = b.reduced(kTabInsetFraction * b.getWidth(), kTabInsetFraction * b.getHeight());
    fillBody(g, body,
             selected      ? kAccent
             : down        ? juce::Colour(0x40ffffff)
             : highlighted ? juce::Colour(0x18ffffff)
                           : juce::Colours::transparentBlack);
    g.setColour(selected ? juce::Colours::black : juce::Colours::white.withAlpha(0.7f));
    paintCaption(g, getButtonText(), reducedBy(getLocalBounds(), kTabCaptionInset),
                 juce::jmin(14.0f, 0.4f * b.getHeight()));
}

HoldButton::HoldButton() : juce::TextButton(juce::String())
{
    setClickingTogglesState(true);
}

void HoldButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    fillBody(g, b, down ? kHeldShade : highlighted ? kHoverShade : juce::Colours::transparentBlack);
    // A button of 60 by 40 gets a lamp of min(10, 18) = 10 pixels, placed at x = 25 and y = 6. The
    // width limit keeps the lamp inside a narrow, tall button.
    const float d = juce::jmin(0.25f * b.getHeight(), 0.3f * b.getWidth());
    const float lx = b.getX() + b.getWidth() / 2 - d / 2;
    const float ly = b.getY() + 0.15f * b.getHeight();
    g.setColour(getToggleState() ? kAccent : juce::Colour(0xff666666));
    g.fillEllipse(lx, ly, d, d);
    g.setColour(juce::Colours::white.withAlpha(0.25f));
    // A pale spot in the upper left of the lamp, drawn in both states, makes it look round.
    g.fillEllipse(lx + 0.2f * d, ly + 0.15f * d, 0.35f * d, 0.35f * d);
}

LedButton::LedButton() : juce::TextButton(juce::String())
{
    setClickingTogglesState(true);
}

juce::String LedButton::elideCaption(const juce::String& text)
{
    if (text.length() <= kElideLimit)
        return text;
    // Eight characters and two dots never exceed the limit of ten. "Reverse cymbal" is cut to
    // "Reverse " and becomes "Reverse..", without a blank before the dots.
    return text.substring(0, kElideKeep).trimEnd() + "..";
}

LedButton::Look LedButton::look(bool heldDown) const
{
    Look l{};
    // Any `lampMode` other than `momentaryLamp` follows the toggle state.
    l.pressed = lampMode == momentaryLamp ? heldDown : getToggleState();
    // A disabled button is dark in both modes: a page-driven one then falls to the second branch,
    // which needs `isEnabled()` too. While enabled, a page-driven lamp shows `lampState` whatever
    // the mouse or the toggle state does.
    l.lit = pageDrivenLamp && isEnabled() ? lampState : isEnabled() && l.pressed;
    l.pressedLook = l.pressed && ! pageDrivenLamp;
    // Without a page-driven lamp the caption follows `pressed`, not `lit`, so a disabled button
    // that is toggled on keeps its lit caption above a dark body.
    l.showLitCaption = pageDrivenLamp ? l.lit : l.pressed;
    return l;
}

juce::String LedButton::captionToDraw(bool heldDown) const
{
    const bool useLit = look(heldDown).showLitCaption && litCaption.isNotEmpty();
    // An empty `litCaption` leaves the button text in place. Both texts are shortened here; the
    // sub-caption and the tag are drawn without this step.
    return elideCaption(useLit ? litCaption : getButtonText());
}

void LedButton::resized()
{
    // The overlay is placed only here, so one assigned after the last resize keeps its own bounds
    // until the next. It is not added as a child here either.
    if (overlay != nullptr)
        overlay->setBounds(getLocalBounds());
}

void LedButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto l = look(down);
    paintBody(g, l, highlighted, down);
    paintTexts(g, captionToDraw(down));
}

void LedButton::paintBody(juce::Graphics& g, const Look& l, bool highlighted, bool down)
{
    constexpr float kCorner = 4.0f;
    const auto b = getLocalBounds().toFloat();
    // Half a pixel in and one pixel smaller, a button 50 wide gets a frame from 0.5 to 49.5, so
    // its outline is sharp and not clipped at the edge.
    const auto frame = b.withTrimmedLeft(0.5f).withTrimmedTop(0.5f).withSize(b.getWidth() - 1, b.getHeight() - 1);
    const bool enabled = isEnabled();
    const bool plain = fillColour.isTransparent();

    juce::Colour body, border;
    if (plain)
    {
        body = ! enabled       ? juce::Colour(0xff151515)
               : l.pressedLook ? juce::Colour(0xff3a3a3a)
               : down          ? juce::Colour(0xff2e2e2e)
               : highlighted   ? juce::Colour(0xff2a2a2a)
                               : juce::Colour(0xff1e1e1e);
        border = ! enabled       ? juce::Colour(0xff2a2a2a)
                 : l.pressedLook ? juce::Colour(0xff666666)
                                 : juce::Colour(0xff444444);
    }
    else
    {
        // With a fill colour, body and border ignore hover, press and the disabled state; the lamp
        // and the text opacity still show whether the button is enabled.
        body = fillColour.withMultipliedBrightness(0.42f);
        border = fillColour;
    }
    g.setColour(body);
    g.fillRoundedRectangle(frame, kCorner);
    g.setColour(border);
    g.drawRoundedRectangle(frame, kCorner, 1.0f);

    // A tenth of the height but at least 5 pixels: 5 for a height of 40, 8 for 80. `paintTexts`
    // computes the same value to start below the strip, so both must change together.
    const float lh = juce::jmax(0.1f * b.getHeight(), 5.0f);
    g.setColour(l.lit ? lampColour : enabled ? juce::Colour(0xff042f3a) : juce::Colour(0xff041115));
    g.fillRoundedRectangle(b.getX() + 3, b.getY() + 2.5f, b.getWidth() - 6, lh - 1.5f, 1.5f);
    if (! l.lit)
        return;
    // A lit lamp gets a pale gloss over the upper part of its strip. The limits at 0 guard against
    // a button narrower than the insets.
    g.setColour(juce::Colours::white.withAlpha(0.45f));
    g.fillRoundedRectangle(b.getX() + 3.5f, b.getY() + 3, juce::jmax(b.getWidth() - 7, 0.0f),
                           juce::jmax(0.45f * (lh - 1.5f), 0.0f), 1.0f);
}

void LedButton::paintTexts(juce::Graphics& g, const juce::String& caption)
{
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const bool enabled = isEnabled();
    const float lh = juce::jmax(0.1f * h, 5.0f);
    const auto captionColour = juce::Colours::white.withAlpha(enabled ? 0.92f : 0.28f);

    // The two-line layout leaves no room for the tag and returns before it. At a height of 60 the
    // strip takes 6, the caption band runs from 8 to 32 and the sub-caption has the remaining 26
    // pixels down to 58.
    if (subCaption.isNotEmpty())
    {
        const float cb = juce::jmax(0.4f * h, 0.0f);
        const float t = y + lh + 2;
        g.setColour(captionColour);
        paintCaption(g, caption, nonNegative(pixelRect(x + 2, t + 2, w - 4, cb - 4)), juce::jmin(13.0f, 0.65f * cb), 1);
        const float sb = y + h - (t + cb) - 2;
        g.setColour(juce::Colours::white.withAlpha(enabled ? 0.65f : 0.22f));
        paintCaption(g, subCaption, nonNegative(pixelRect(x + 2, t + cb + 2, w - 4, sb - 4)),
                     juce::jmin(11.0f, 0.55f * sb), 2, false);
        return;
    }

    const float tagShare = 0.22f * h;
    // The space for the tag is its height, held between 7 and 11, plus 1. At a height of 40 the
    // share is 8.8, so the gap is 9.8 and the caption is left with 40 - 5 - 4 - 9.8 = 21.2.
    const float gap = tagText.isEmpty() ? 0.0f : tagShare < 7.0f ? 8.0f : juce::jmin(11.0f, tagShare) + 1;
    const float cb = juce::jmax(h - lh - 4 - gap, 0.0f);
    const float t = y + lh + 2 + gap;
    g.setColour(captionColour);
    paintCaption(g, caption, nonNegative(pixelRect(x + 2, t + 2, w - 4, cb - 4)), juce::jmin(14.0f, 0.45f * cb));

    if (tagText.isEmpty())
        return;
    // The same limits as in `gap`; if they differed, the tag could run into the caption below it.
    const float tg = juce::jlimit(7.0f, 11.0f, tagShare);
    g.setColour(juce::Colours::white.withAlpha(enabled ? 0.45f : 0.18f));
    // The tag stays in the left 62 percent of the button, and the text may be squeezed to 0.7 of
    // its width to fit there.
    const auto tagArea = nonNegative(pixelRect(x + 3, y + lh + 1, 0.62f * w, tg));
    g.setFont(fittedFont(tagText, tagArea, 0.95f * tg, true, 1));
    g.drawFittedText(tagText, tagArea, juce::Justification::centredLeft, 1, 0.7f);
}

InvisibleButton::InvisibleButton() : juce::Button(juce::String()) {}

void InvisibleButton::paintButton(juce::Graphics& g, bool, bool)
{
    // Without a notice nothing is painted, yet the component still takes clicks over its whole
    // bounds.
    if (notice.isEmpty())
        return;
    const auto area = getLocalBounds().toFloat();
    g.setColour(kNoticeFill);
    g.fillRoundedRectangle(area, kNoticeCorner);
    g.setColour(Corvi::look::kAccent);
    Corvi::look::paintCaption(g, notice, getLocalBounds(), kNoticeFont, 2);
}
