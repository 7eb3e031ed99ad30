/*
 * Shows the latest MIDI source and turns mouse gestures on it into arming, dragging or a menu
 * request. The timer reads the last-input word and turns it into `shownKind` and `shownNumber`,
 * which painting and the gestures then use. Each press decides `gestureTaken` anew; a menu click
 * or a started drag sets it, and the release then does nothing more. Arming is reported through
 * `onArmChanged`, and without a source neither a click nor a drag has an effect.
 */
#include "ui/widgets/MidiLinkCanvas.h"

#include "ui/widgets/RemoteAssignHub.h"
#include "ui/widgets/WidgetLook.h"

namespace Corvi
{
namespace
{
const juce::Colour kFill{0xff141414};
const juce::Colour kArmedBorder{0xff1885a5};
constexpr float kCorner = 4.0f;
constexpr float kInset = 0.5f;
constexpr float kArmedLine = 1.5f;
constexpr float kIdleLine = 1.0f;
constexpr float kIdleBorderAlpha = 0.18f;
constexpr int kTextInset = 3;
constexpr int kCaptionHeight = 13;
constexpr float kCaptionFont = 10.0f;
constexpr float kCaptionAlpha = 0.55f;
constexpr float kSourceFont = 19.0f;
constexpr float kSourceAlpha = 0.9f;
constexpr float kNoSourceFont = 15.0f;
constexpr float kNoSourceAlpha = 0.25f;
// Below this height the captions and the source shrink together.
constexpr float kNaturalHeight = 2.0f * kTextInset + 2.0f * kCaptionHeight + kSourceFont;
} // namespace

MidiLinkCanvas::MidiLinkCanvas()
{
    setInterceptsMouseClicks(true, false);
}

juce::String MidiLinkCanvas::sourceText() const
{
    if (! hasSource())
        return "--";
    return (shownKind == RemoteMap::note ? "PAD " : "CC ") + juce::String(shownNumber);
}

void MidiLinkCanvas::timerCallback()
{
    if (! getLastInput)
        return;
    const int32_t word = getLastInput();
    if (word == lastWord)
        return;
    // Stored before the checks below, so a word that they reject is not examined again at the next
    // tick.
    lastWord = word;
    // Controller 7 with value 100 arrives as 32768 + 7 * 128 + 100 = 33764, ignoring the count:
    // shifted by 14 it gives 2, and shifted by 7 and masked it gives 7.
    const int kind = kindOf(word);
    if (kind != RemoteMap::note && kind != RemoteMap::controller)
        return;
    const int number = numberOf(word);
    if (kind == shownKind && number == shownNumber)
        return;
    shownKind = kind;
    shownNumber = number;
    // The arming belonged to the source shown before, so a new source ends it. The flag is cleared
    // before the hook runs, so the hook already finds the box disarmed.
    if (armed)
    {
        armed = false;
        if (onArmChanged)
            onArmChanged(RemoteMap::none, RemoteMap::kNoNumber);
    }
    repaint();
}

// A menu click is the right button, or any click with the control key held
// (which the framework counts as one only on macOS).
void MidiLinkCanvas::mouseDown(const juce::MouseEvent& e)
{
    gestureTaken = e.mods.isPopupMenu() || e.mods.isCtrlDown();
    if (gestureTaken && onMenu)
        onMenu();
}

void MidiLinkCanvas::mouseDrag(const juce::MouseEvent& e)
{
    // Movement below `kDragDistance` still counts as a click, so a slightly shaky press can arm
    // the source on release.
    if (gestureTaken || shownKind == RemoteMap::none || e.getDistanceFromDragStart() < kDragDistance)
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;
    // Created only after the container was found, because the `var` below takes it over by
    // reference count and an earlier return would leak it.
    auto* description = new juce::DynamicObject();
    description->setProperty(RemoteDropTarget::kKindProperty, shownKind);
    description->setProperty(RemoteDropTarget::kNumberProperty, shownNumber);
    // Keeps the following drag events from starting a second drag and the release from arming the
    // source.
    gestureTaken = true;
    // The empty image lets the framework use a snapshot of this box, and `false` keeps the drag
    // within the container's own window.
    container->startDragging(juce::var(description), this, juce::ScaledImage(), false);
}

void MidiLinkCanvas::mouseUp(const juce::MouseEvent&)
{
    if (gestureTaken || shownKind == RemoteMap::none || ! onArmChanged)
        return;
    // `armed` is not changed here: the look and the meaning of the next click stay as they are
    // until the flag is written from outside.
    if (armed)
        onArmChanged(RemoteMap::none, RemoteMap::kNoNumber);
    else
        onArmChanged(static_cast<RemoteMap::Kind>(shownKind), shownNumber);
}

void MidiLinkCanvas::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(kFill);
    g.fillRoundedRectangle(bounds, kCorner);
    if (armed)
    {
        g.setColour(kArmedBorder);
        g.drawRoundedRectangle(bounds.reduced(kInset), kCorner, kArmedLine);
    }
    else
    {
        g.setColour(juce::Colours::white.withAlpha(kIdleBorderAlpha));
        g.drawRoundedRectangle(bounds.reduced(kInset), kCorner, kIdleLine);
    }

    // The natural height is 6 + 26 + 19 = 51. A box 34 high gives k = 2/3, so captions of 9 pixels
    // and a source font of about 12.7.
    const float k = std::min(1.0f, static_cast<float>(getHeight()) / kNaturalHeight);
    auto text = getLocalBounds().reduced(kTextInset);
    const int captionH = juce::roundToInt(k * kCaptionHeight);
    // The captions are cut off first and the source gets what is left between them. The `min`
    // keeps a very low box from giving away more height than it has.
    const auto top = text.removeFromTop(std::min(captionH, text.getHeight()));
    const auto bottom = text.removeFromBottom(std::min(captionH, text.getHeight()));
    g.setColour(juce::Colours::white.withAlpha(kCaptionAlpha));
    look::paintCaption(g, "midi control link", top, kCaptionFont, 1, false);
    look::paintCaption(g, "drag & drop to any control", bottom, kCaptionFont, 1, false);

    const bool source = hasSource();
    g.setColour(juce::Colours::white.withAlpha(source ? (armed ? 1.0f : kSourceAlpha) : kNoSourceAlpha));
    look::paintCaption(g, sourceText(), text, k * (source ? kSourceFont : kNoSourceFont), 1, false);
}
} // namespace Corvi
