/*
 * Lays a see-through child over each attached control and turns drops and clicks on it into
 * onAssign calls. attach makes a target or finds the one the control already has, and point fills
 * its three hooks with lambdas that hold the control and its id. These read the hub's own hooks at
 * event time, so hooks installed or changed after attach still take effect.
 */
#include "ui/widgets/RemoteAssignHub.h"

namespace Corvi
{
namespace
{
const juce::Colour kHighlight(0xff1885a5);
constexpr float kHighlightFillAlpha = 0.35f;
constexpr float kCornerSize = 3.0f;
constexpr float kBorderWidth = 1.5f;
constexpr float kBorderInset = 0.5f;
} // namespace

const juce::Identifier RemoteDropTarget::kKindProperty("midiLinkKind");
const juce::Identifier RemoteDropTarget::kNumberProperty("midiLinkNumber");

RemoteDropTarget::RemoteDropTarget()
{
    setInterceptsMouseClicks(true, false);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

RemoteDropTarget::~RemoteDropTarget()
{
    // The control holds the target as a mouse listener as well as a child, and the listener entry
    // must go before the target does. If the control died first, the parent is already null and
    // nothing is left to do.
    if (auto* parent = getParentComponent())
        parent->removeMouseListener(this);
}

void RemoteDropTarget::mouseUp(const juce::MouseEvent&)
{
    if (armed() && onDrop)
        onDrop(RemoteMap::none, RemoteMap::kNoNumber);
}

void RemoteDropTarget::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() && onPopup)
        onPopup();
}

void RemoteDropTarget::parentHierarchyChanged()
{
    coverParent();
}

void RemoteDropTarget::parentSizeChanged()
{
    coverParent();
}

void RemoteDropTarget::coverParent()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    // Runs on each parent change or resize, so the overlay keeps the control's full size and
    // returns to the front without taking focus.
    setBounds(parent->getLocalBounds());
    toFront(false);
}

bool RemoteDropTarget::hitTest(int, int)
{
    if (armed())
        return true;
    // A drag of any kind in the enclosing container makes the overlay hittable;
    // isInterestedInDragSource then filters by the two properties.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    return container != nullptr && container->isDragAndDropActive();
}

void RemoteDropTarget::paint(juce::Graphics& g)
{
    if (! dragOver)
        return;
    const auto area = getLocalBounds().toFloat();
    g.setColour(kHighlight.withAlpha(kHighlightFillAlpha));
    g.fillRoundedRectangle(area, kCornerSize);
    g.setColour(kHighlight);
    g.drawRoundedRectangle(area.reduced(kBorderInset), kCornerSize, kBorderWidth);
}

bool RemoteDropTarget::isInterestedInDragSource(const SourceDetails& details)
{
    const auto& description = details.description;
    return description.isObject() && description.hasProperty(kKindProperty) && description.hasProperty(kNumberProperty);
}

void RemoteDropTarget::itemDragEnter(const SourceDetails&)
{
    setHover(true);
}

void RemoteDropTarget::itemDragExit(const SourceDetails&)
{
    setHover(false);
}

void RemoteDropTarget::itemDropped(const SourceDetails& details)
{
    setHover(false);
    if (! isInterestedInDragSource(details) || ! onDrop)
        return;
    const int kind = static_cast<int>(details.description[kKindProperty]);
    const int number = static_cast<int>(details.description[kNumberProperty]);
    onDrop(static_cast<RemoteMap::Kind>(kind), number);
}

void RemoteDropTarget::setHover(bool hovering)
{
    dragOver = hovering;
    repaint();
}

RemoteAssignHub::~RemoteAssignHub()
{
    targets.clear();
}

void RemoteAssignHub::attach(juce::Component& control, RemoteId id)
{
    for (auto* existing : targets)
    {
        if (existing->getParentComponent() == &control)
        {
            point(*existing, control, id);
            return;
        }
    }
    auto* target = targets.add(new RemoteDropTarget());
    control.addAndMakeVisible(target);
    target->setBounds(control.getLocalBounds());
    target->toFront(false);
    control.removeMouseListener(target);
    // While the overlay lets the mouse through, the control gets the events, and listening to it
    // is how a right double click still arrives. False leaves out nested children, so a click on
    // the overlay is not reported twice.
    control.addMouseListener(target, false);
    point(*target, control, id);
}

void RemoteAssignHub::point(RemoteDropTarget& target, juce::Component& control, RemoteId id)
{
    target.onDrop = [this, &control, id](RemoteMap::Kind kind, int number)
    {
        // A click passes none, which is replaced here by the armed source.
        if (kind == RemoteMap::none && armedSource)
            std::tie(kind, number) = armedSource();
        if (onAssign)
            onAssign(id, control, kind, number);
    };
    target.isArmed = [this] { return isArmed ? isArmed() : false; };
    target.onPopup = [this, &control, id]
    {
        // Goes straight to onAssign, since onDrop would swap none for an armed source.
        if (onAssign)
            onAssign(id, control, RemoteMap::none, RemoteMap::kNoNumber);
    };
}
} // namespace Corvi
