/*
 * Carries a MIDI source from the link box to the control it should drive. The link box hands over
 * a source, which is stored here and which the learn hub reads back through its hooks; when the
 * hub reports a control for it, a popup for that pair opens and the source is disarmed. The link
 * box also opens the menu whose entries save, load or reset the whole map. bind() installs the
 * hooks and then attaches the controls, and the hooks capture this object, so it must live as long
 * as they can be called.
 */
#include "ui/main/MidiLearn.h"

#include "base/VeskPaths.h"
#include "ui/main/MainComponent.h"
#include "ui/sets/AssignPopup.h"

namespace Corvi
{
namespace
{
// Starts at 1 because a JUCE popup menu reserves 0 for being dismissed without a choice.
enum MenuItem
{
    saveMapItem = 1,
    loadMapItem,
    unlearnItem
};
} // namespace

MidiLearn::MidiLearn(MainComponent& w)
    : window(w), commands({[] { return VeskPaths::root(); }, dialogs::askReplaceFor(&w)})
{
}

MidiLearn::~MidiLearn()
{
    delete popupBox.getComponent();
}

void MidiLearn::bind()
{
    auto& hub = window.learnHub;
    hub.isArmed = [this] { return armedSource.first != RemoteMap::none; };
    hub.armedSource = [this] { return armedSource; };

    // The relaxed load yields an untorn value of this one word but gives no ordering with other
    // data the processor writes, so don't use it as a signal that something else is ready.
    auto& box = window.midiLinkBox;
    box.getLastInput = [this] { return window.processor.lastInputWord.load(std::memory_order_relaxed); };
    box.onArmChanged = [this](RemoteMap::Kind kind, int number) { setArmedMidiSource(kind, number); };
    box.onMenu = [this] { showMidiMapMenu(); };
    window.addAndMakeVisible(box);

    hub.onAssign = [this](RemoteId id, juce::Component& control, RemoteMap::Kind kind, int number)
    { openAssignPopup(id, control, kind, number); };
    attachRemoteControls();
}

void MidiLearn::attachRemoteControls()
{
    auto& hub = window.learnHub;
    window.mainTab.attachRemotes(hub);
    if (attachMixerRemotes)
        attachMixerRemotes(hub);
    // Stays null when no page has registered its slider; the control is then simply left out.
    if (styleLevelsBoost != nullptr)
        hub.attach(*styleLevelsBoost, RemoteId::styleBoost);
    const std::pair<juce::Component*, RemoteId> own[] = {
        {&window.tempoKnob, RemoteId::tempo},         {&window.energySlider, RemoteId::styleEnergy},
        {&window.transposeKnob, RemoteId::transpose}, {&window.splitKnob, RemoteId::splitPoint},
        {&window.holdButton, RemoteId::hold},         {&window.keyboardModeSelector, RemoteId::pianoMode},
        {&window.commentsButton, RemoteId::comments}, {&window.orientalButton, RemoteId::oriental},
        {&window.dawStartButton, RemoteId::dawStart},
    };
    for (const auto& [control, id] : own)
        hub.attach(*control, id);
}

void MidiLearn::openAssignPopup(RemoteId id, juce::Component& control, RemoteMap::Kind kind, int number)
{
    auto popup = std::make_unique<AssignPopup>();
    // The call-out box takes ownership of the popup below, so this plain pointer is kept to reach
    // it afterwards: onClose needs the box, which exists only after the launch.
    auto* shown = popup.get();
    shown->onChange = [this] { saveRemoteMap(); };
    shown->openFor(id, kind, number);

    // The box is launched with the window as its parent, so the control's area has to be in window
    // coordinates, however deeply the control is nested.
    const auto area = window.getLocalArea(&control, control.getLocalBounds());
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(popup), area, &window);
    box.setDismissalMouseClicksAreAlwaysConsumed(true);
    popupBox = &box;
    // The popup may ask to close when the box is already gone; the safe pointer is then null and
    // nothing happens.
    shown->onClose = [safeBox = juce::Component::SafePointer<juce::CallOutBox>(&box)]
    {
        if (safeBox != nullptr)
            safeBox->dismiss();
    };
    // The popup was given its kind and number by value, so clearing the armed source doesn't
    // affect it. Each arming thus serves one assignment.
    disarm();
}

void MidiLearn::setArmedMidiSource(RemoteMap::Kind kind, int number)
{
    armedSource = {kind, number};
    auto& box = window.midiLinkBox;
    // The box lights up only for the source it currently shows. If it shows number 8 and number 7
    // is passed, the source is stored but the box stays unlit.
    const bool armed = kind != RemoteMap::none && (int) kind == box.shownKind && number == box.shownNumber;
    if (armed != box.armed)
    {
        box.armed = armed;
        box.repaint();
    }
    // Repainted on every call, even when the box's own state stays the same, because the stored
    // source may have changed.
    for (auto* target : window.learnHub.targets)
        target->repaint();
}

void MidiLearn::disarm()
{
    setArmedMidiSource(kNoSource.first, kNoSource.second);
}

void MidiLearn::saveRemoteMap() const
{
    commands.saveRemoteMap();
}

juce::File MidiLearn::midiMapsFolder() const
{
    return commands.midiMapsFolder();
}

void MidiLearn::promptSaveMidiMap()
{
    commands.openSaveChooser(&window);
}

void MidiLearn::promptLoadMidiMap()
{
    commands.openLoadChooser(&window);
}

void MidiLearn::promptUnlearnAllMidi()
{
    dialogs::askOkCancel(&window, juce::MessageBoxIconType::WarningIcon, "Unlearn all MIDI assignments",
                         "Every assignment goes back to the factory control-note map.\n\n"
                         "This is saved immediately and cannot be undone. Save the current map to a file first if "
                         "you want to keep it.",
                         "UNLEARN ALL", "CANCEL",
                         [this](bool confirmed)
                         {
                             // Cancelling leaves both the map and the armed source as they were.
                             if (! confirmed)
                                 return;
                             commands.unlearnAll();
                             disarm();
                         });
}

void MidiLearn::showMidiMapMenu()
{
    midiMapsFolder();
    juce::PopupMenu menu;
    menu.addItem(saveMapItem, "Save MIDI map as...");
    menu.addItem(loadMapItem, "Load MIDI map...");
    menu.addSeparator();
    menu.addItem(unlearnItem, "Unlearn all (back to factory)");
    // The choice arrives later through the callback. A result that matches no entry, such as 0,
    // does nothing.
    dialogs::showMenu(std::move(menu), &window, &window.midiLinkBox,
                      [this](int item)
                      {
                          if (item == saveMapItem)
                              promptSaveMidiMap();
                          else if (item == loadMapItem)
                              promptLoadMidiMap();
                          else if (item == unlearnItem)
                              promptUnlearnAllMidi();
                      });
}
} // namespace Corvi
