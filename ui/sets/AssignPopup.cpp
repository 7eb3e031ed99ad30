/*
 * Edits one remote action's entry in the shared RemoteMap and shows the result. The popup keeps no
 * pending edit: each button writes to the map, then refresh() rereads it and changed() tells the
 * owner. openFor() has to run first, since it sets the action being edited and takes the snapshot
 * that cancel() writes back. The X button closes and keeps the edits, while CANCEL restores the
 * snapshot before closing.
 */
#include "ui/sets/AssignPopup.h"

namespace Corvi
{
namespace
{
const juce::Colour kModeOn{0xff1885a5};
const juce::Colour kModeOff{0xff2a2a2a};
constexpr int kInset = 8;
constexpr int kTopRow = 22;
constexpr int kAssignmentHeight = 24;
constexpr int kHintHeight = 14;
constexpr int kButtonHeight = 26;
constexpr int kSmallGap = 3;
constexpr int kGap = 6;

// Mouse clicks pass through the labels to the component beneath, so the text never acts as a
// control.
void setupLabel(juce::Label& label, float height, float alpha)
{
    label.setFont(juce::Font(height));
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(alpha));
    label.setInterceptsMouseClicks(false, false);
}
} // namespace

AssignPopup::AssignPopup()
{
    setupLabel(title, 15.0f, 0.95f);
    setupLabel(assignment, 17.0f, 1.0f);
    setupLabel(hint, 11.0f, 0.55f);
    for (auto* label : {&title, &assignment, &hint})
        addAndMakeVisible(*label);
    for (auto* button : {&closeButton, &pushButton, &toggleButton, &knobButton, &clearButton, &cancelButton})
        addAndMakeVisible(*button);

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    pushButton.onClick = [this] { applyMode(RemoteMap::push); };
    toggleButton.onClick = [this] { applyMode(RemoteMap::toggle); };
    knobButton.onClick = [this] { applyMode(RemoteMap::knob); };
    clearButton.onClick = [this] { clearAssignment(); };
    cancelButton.onClick = [this] { cancel(); };
    // Comes last because setSize() calls resized(), which places the children added above.
    setSize(kWidth, kHeight);
}

void AssignPopup::changed()
{
    if (onChange)
        onChange();
}

// Each call replaces the snapshot, so cancel() goes back only to the state at the latest
// openFor(). An id that is no action is still stored; refresh() then shows "unassigned" with the
// mode buttons disabled.
void AssignPopup::openFor(RemoteId id, RemoteMap::Kind sourceKind, int sourceNumber)
{
    auto& map = RemoteMap::get();
    remoteId = (int) id;
    if (validId())
    {
        // Read before assign() below overwrites the entry; taken later, the snapshot would hold
        // the new source and cancel() would undo nothing.
        oldKind = map.kind[(size_t) remoteId].load();
        oldNumber = map.number[(size_t) remoteId].load();
        oldMode = map.mode[(size_t) remoteId].load();
    }
    else
    {
        oldKind = RemoteMap::none;
        oldNumber = RemoteMap::kNoNumber;
        oldMode = RemoteMap::toggle;
    }
    // Without a usable source the popup only displays the existing entry. A newly assigned source
    // starts in the action's default mode, not the mode the action had before.
    if (sourceKind != RemoteMap::none && sourceNumber >= 0 && validId())
        map.assign(id, sourceKind, sourceNumber, RemoteMap::defaultMode(id));
    refresh();
    changed();
}

void AssignPopup::refresh()
{
    const auto& map = RemoteMap::get();
    const bool valid = validId();
    // Testing valid first keeps an id that is no action, such as kNoId, from indexing the table.
    // The same guard protects the reads of the map below.
    const bool continuous = valid && remoteEntries()[(size_t) remoteId].continuous;
    title.setText(valid ? juce::String(remoteEntries()[(size_t) remoteId].label) : juce::String(),
                  juce::dontSendNotification);
    assignment.setText(valid ? map.describe((RemoteId) remoteId) : juce::String("unassigned"),
                       juce::dontSendNotification);
    // Push and toggle are for button actions and knob is for continuous ones, so a valid action
    // enables either the first two or the last.
    pushButton.setEnabled(valid && ! continuous);
    toggleButton.setEnabled(valid && ! continuous);
    knobButton.setEnabled(valid && continuous);

    const bool assigned = valid && map.kind[(size_t) remoteId].load() != RemoteMap::none;
    const int current = valid ? map.mode[(size_t) remoteId].load() : -1;
    const std::pair<juce::TextButton*, int> modes[] = {
        {&pushButton, RemoteMap::push}, {&toggleButton, RemoteMap::toggle}, {&knobButton, RemoteMap::knob}};
    // A mode lights up only while a source is assigned. A cleared action still stores a mode, but
    // all three buttons stay dark.
    for (const auto& [button, m] : modes)
        button->setColour(juce::TextButton::buttonColourId, assigned && current == m ? kModeOn : kModeOff);
    hint.setText(continuous ? "continuous control" : "PUSH = while held   TOGGLE = latching",
                 juce::dontSendNotification);
    repaint();
}

void AssignPopup::applyMode(RemoteMap::Mode m)
{
    auto& map = RemoteMap::get();
    // A mode can be changed only on an assigned action, so a click before a source is learned
    // leaves the map as it is.
    if (! validId() || map.kind[(size_t) remoteId].load() == RemoteMap::none)
        return;
    map.mode[(size_t) remoteId].store(m);
    refresh();
    changed();
}

void AssignPopup::clearAssignment()
{
    if (! validId())
        return;
    // Clearing also puts the mode back to the default, so an earlier choice of push or toggle is
    // not kept.
    RemoteMap::get().unassign((RemoteId) remoteId, RemoteMap::defaultMode((RemoteId) remoteId));
    refresh();
    changed();
}

// Back to the assignment the popup opened with; an action that gave its source
// up when the popup took it does not get it back.
void AssignPopup::cancel()
{
    if (validId())
    {
        auto& map = RemoteMap::get();
        const auto id = (RemoteId) remoteId;
        // If the action had no source on opening, cancelling removes the one learned since. Both
        // branches put back the old mode too.
        if (oldKind != RemoteMap::none && oldNumber >= 0)
            map.assign(id, (RemoteMap::Kind) oldKind, oldNumber, oldMode);
        else
            map.unassign(id, oldMode);
        changed();
    }
    if (onClose)
        onClose();
}

void AssignPopup::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff1a1a1a));
    g.setColour(juce::Colours::white.withAlpha(0.15f));
    g.drawRect(getLocalBounds(), 1);
}

void AssignPopup::resized()
{
    auto area = getLocalBounds().reduced(kInset);
    auto top = area.removeFromTop(kTopRow);
    closeButton.setBounds(top.removeFromLeft(kTopRow));
    title.setBounds(top);
    area.removeFromTop(4);
    assignment.setBounds(area.removeFromTop(kAssignmentHeight));
    hint.setBounds(area.removeFromTop(kHintHeight));
    area.removeFromTop(kGap);
    pushButton.setBounds(area.removeFromTop(kButtonHeight));
    area.removeFromTop(kSmallGap);
    toggleButton.setBounds(area.removeFromTop(kButtonHeight));
    area.removeFromTop(kSmallGap);
    knobButton.setBounds(area.removeFromTop(kButtonHeight));
    area.removeFromTop(kGap);
    auto bottom = area.removeFromTop(kButtonHeight);
    // CLEAR gives up the gap from its own half: at the popup's width of 218 the row is 202 wide,
    // giving CLEAR 98, the gap 3 and CANCEL 101.
    const int clearWidth = juce::jmin(bottom.getWidth(), bottom.getWidth() / 2 - kSmallGap);
    clearButton.setBounds(bottom.removeFromLeft(clearWidth));
    bottom.removeFromLeft(kSmallGap);
    cancelButton.setBounds(bottom);
}
} // namespace Corvi
