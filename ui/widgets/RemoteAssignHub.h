#pragma once

#include "core/remote/RemoteMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace Corvi
{
// A transparent overlay that makes one control a MIDI learn target: a MIDI
// link source dropped on it, or a click while a source is armed, opens the
// assign popup for the control's action; a right double click opens it
// without a new source. It catches the mouse only while a source is armed or
// a drag is on, so that otherwise the control works as usual. Message thread.
class RemoteDropTarget : public juce::Component, public juce::DragAndDropTarget
{
public:
    RemoteDropTarget();
    ~RemoteDropTarget() override;

    // A source was dropped or clicked in: (kind, number), or (none, -1) for
    // the armed source.
    std::function<void(RemoteMap::Kind, int)> onDrop;
    std::function<bool()> isArmed;
    // The popup is to open with no new source.
    std::function<void()> onPopup;
    // A MIDI link drag hovers over the target.
    bool dragOver = false;

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;
    void parentSizeChanged() override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // Drag description properties of a MIDI link source.
    static const juce::Identifier kKindProperty;
    static const juce::Identifier kNumberProperty;

private:
    bool armed() const { return isArmed && isArmed(); }
    void setHover(bool hovering);
    void coverParent();
};

// Makes on-screen controls learnable: one drop target per control, each
// bound to the control's remote action. A member of the main window, which
// installs the three hooks. Message thread.
class RemoteAssignHub
{
public:
    RemoteAssignHub() = default;
    // Deletes every drop target first, then the hooks.
    ~RemoteAssignHub();

    // Opens the assign popup for an action at a control with a new source,
    // or with (none, -1) to edit the present assignment.
    std::function<void(RemoteId, juce::Component&, RemoteMap::Kind, int)> onAssign;
    // Whether a MIDI source is armed in the MIDI link box, and which.
    std::function<bool()> isArmed;
    std::function<std::pair<RemoteMap::Kind, int>()> armedSource;
    juce::OwnedArray<RemoteDropTarget> targets;

    // Makes control learnable for id; a control attached before is only
    // bound to the new id.
    void attach(juce::Component& control, RemoteId id);
    // Binds a drop target's hooks to control and id.
    void point(RemoteDropTarget& target, juce::Component& control, RemoteId id);

    JUCE_DECLARE_NON_COPYABLE(RemoteAssignHub)
};
} // namespace Corvi
