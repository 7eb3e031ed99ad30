/*
 * Loads, saves and edits the kit that the drum editor holds in kitState. A kit enters through
 * setKitState, which renews the component row, the selection and the effect sliders; loadChosenKit
 * calls it once a file has been read and then tells the window through onKitReplaced.
 * swapComponentToKit changes the sources of keys in place and reports them one by one through
 * onKeySourceChanged. Saving goes the other way, from a copy of kitState to a preset file. The
 * window's callbacks are optional, so they are tested before use.
 */
#include "base/XmlLoad.h"
#include "model/DrumFamilies.h"
#include "sources/CorviStateXml.h"
#include "sources/DrumKitRegistry.h"
#include "sources/DrumRoles.h"
#include "sources/InstrumentPreset.h"
#include "ui/sounds/drums/DrumsLook.h"
#include "ui/sounds/drums/DrumsPopup.h"

#include <algorithm>

using Corvi::DrumKitParams;
using namespace Corvi::drums;

namespace
{
// Added to a kit's index to form its menu id and subtracted again in openComponentSwapMenu: the
// fourth kit has id 2003, which leads back to index 3.
constexpr int kFirstKitItem = 2000;
const char* const kKitExtension = ".drm";
const char* const kKickFolder = "kick";
const char* const kLowKickFolder = "low_kick";

// Both kick pages are swapped as one component, so either folder name is accepted, in any letter
// case and with spaces around it.
bool isKickPage(const juce::String& folder)
{
    const auto f = folder.trim();
    return f.equalsIgnoreCase(kKickFolder) || f.equalsIgnoreCase(kLowKickFolder);
}

// The menu text of a kit key: the family's display name for a family key.
juce::String kitItemText(const juce::String& kitKey)
{
    // A key outside the family list is returned as it is, so such a kit still gets a menu text.
    for (size_t i = 0; i < DrumsPopup::kFamilies; ++i)
        if (kitKey.equalsIgnoreCase(DrumsPopup::kKitKeys[i]))
            return DrumsPopup::kKitNames[i];
    return kitKey;
}

bool anyKeyHasSource(const DrumKitParams& kit)
{
    return std::any_of(kit.keys.begin(), kit.keys.end(), [](const auto& e) { return e.sourceKit.isNotEmpty(); });
}

// A user kit file: a drum preset with at least one sourced key, else an
// older "CorviDrumKit" document.
bool readKitFile(const juce::File& file, DrumKitParams& kit)
{
    // Copying starts after the three tests have passed, so a preset that fails one leaves kit
    // untouched for the second reader.
    const auto preset = Corvi::InstrumentPresetIO::read(file);
    if (preset.valid && preset.isDrum && anyKeyHasSource(preset.params.drumKit))
    {
        kit.lastLoadedKit = preset.params.drumKit.lastLoadedKit;
        kit.keys = preset.params.drumKit.keys;
        kit.fx = preset.params.drumKit.fx;
        return true;
    }
    // A null document ends the expression before xml is dereferenced, and the file counts as
    // unreadable.
    const auto xml = Corvi::loadXmlFile(file);
    return xml != nullptr && Corvi::CorviStateXml::loadDrumKit(juce::ValueTree::fromXml(*xml), kit);
}
} // namespace

// Shows a new kit; calling onKitReplaced is left to the caller, as in loadChosenKit. kitState is
// replaced first because the later steps refresh the controls from it. The page in view is kept,
// and an empty currentComponent opens the kick page.
void DrumsPopup::Content::setKitState(const DrumKitParams& kit)
{
    kitState = kit;
    rebuildComponentRow();
    selectComponent(currentComponent.isNotEmpty() ? currentComponent : juce::String(kKickFolder));
    refreshFxSlidersFromState();
    repaint();
}

// An empty name brings back the pitch, round robin and length sliders. The name is stored first,
// so that the row, the selection and the layout are renewed for the new mode. A repeated name
// changes nothing.
void DrumsPopup::Content::setFullKit(const juce::String& name)
{
    if (name == window.fullKitName)
        return;
    window.fullKitName = name;
    for (auto* slider : {&keyPitchSlider, &keyRrSlider, &keyLengthSlider})
        slider->setVisible(name.isEmpty());
    rebuildComponentRow();
    selectComponent(currentComponent.isNotEmpty() ? currentComponent : juce::String(kKickFolder));
    showKickMixControls(isKickKey(selectedKey));
    layoutPerKeySliders();
    resized();
    repaint();
}

void DrumsPopup::Content::setSfzState(const juce::String& sfzName, bool active)
{
    sfzActive = active;
    // dontSendNotification sets the switch without running its click handler, so a state shown
    // from outside does not pass for a user's click.
    sfzToggle.setToggleState(active, juce::dontSendNotification);
    InstrEditStyle::showSfzSwitch(sfzToggle, active);
    sfzLoadButton.setVisible(active);
    InstrEditStyle::showSfzLoad(sfzLoadButton, sfzName);
    resized();
}

// Fills kits and numbers the menu items by the same indices, so that an id leads back to its kit.
// The menu stays empty without a registry or with fewer than two kits, as there is nothing to
// choose from then; openComponentSwapMenu shows no menu in that case.
juce::PopupMenu DrumsPopup::Content::componentSwapMenu(std::vector<juce::String>& kits) const
{
    kits.clear();
    const auto* registry = window.getRegistry ? window.getRegistry() : nullptr;
    if (registry == nullptr)
        return {};
    const bool kick = isKickPage(currentComponent);
    kits = registry->getKitsForComponent(kick ? juce::String(kKickFolder) : currentComponent);
    if (kits.size() < 2)
        return {};
    // The tick marks the kit last loaded, not the sources of the keys on this page.
    const auto current = registryKeyLike(kitState.lastLoadedKit);

    juce::PopupMenu menu;
    menu.addSectionHeader(kick ? juce::String("Replace KICK + LOW KICK with")
                               : "Replace " + currentComponent.toUpperCase() + " with");
    for (size_t i = 0; i < kits.size(); ++i)
        menu.addItem(kFirstKitItem + static_cast<int>(i), kitItemText(kits[i]), true,
                     kits[i].equalsIgnoreCase(current));
    return menu;
}

void DrumsPopup::Content::openComponentSwapMenu()
{
    std::vector<juce::String> kits;
    auto menu = componentSwapMenu(kits);
    if (menu.getNumItems() == 0)
        return;
    // kits is captured by value, because the callback may run after this method has returned and
    // its local list is gone. The range test drops a result that is no kit id: 0, for example,
    // gives index -2000.
    Corvi::dialogs::showMenu(menu, this, &replaceButton,
                             [this, kits](int result)
                             {
                                 const int index = result - kFirstKitItem;
                                 if (index >= 0 && index < static_cast<int>(kits.size()))
                                     swapComponentToKit(kits[static_cast<size_t>(index)]);
                             });
}

void DrumsPopup::Content::swapComponentToKit(const juce::String& kitKey)
{
    auto keys = keysToEdit();
    // The list from keysToEdit is a copy, so the keys of both kick pages can be added to it. The
    // search keeps a key that is already listed from being changed and reported twice.
    if (isKickPage(currentComponent))
        for (const char* page : {kKickFolder, kLowKickFolder})
            for (int k : keysForComponent(page))
                if (std::find(keys.begin(), keys.end(), k) == keys.end())
                    keys.push_back(k);
    for (int k : keys)
    {
        if (! DrumKitParams::isValidKey(k))
            continue;
        auto& e = kitState.keys[static_cast<size_t>(k)];
        // A key that already has a role keeps it in the new kit; a key without one gets the role
        // that belongs to its number.
        const auto role = e.sourceRoleId != Corvi::DrumRoles::kNone ? e.sourceRoleId : Corvi::DrumRoles::roleForKey(k);
        e.sourceKit = kitKey;
        e.sourceRoleId = role;
        if (window.onKeySourceChanged)
            window.onKeySourceChanged(k, kitKey, role);
    }
    refreshSelectedKeySliders();
    repaint();
}

void DrumsPopup::Content::saveUserKit()
{
    const Corvi::GuardedChooser::Request request{"Save kit",
                                                 {},
                                                 "*.drm",
                                                 juce::FileBrowserComponent::saveMode |
                                                     juce::FileBrowserComponent::canSelectFiles |
                                                     juce::FileBrowserComponent::warnAboutOverwriting};
    fileChooser.open(this, request,
                     [this](const juce::File& chosen)
                     {
                         // Brings the editor back in front after the chooser; false means that it
                         // does not ask for the keyboard focus.
                         window.toFront(false);
                         saveChosenKit(chosen);
                     });
}

void DrumsPopup::Content::saveChosenKit(const juce::File& chosen)
{
    if (chosen == juce::File())
        return;
    Corvi::SlotParams params;
    params.drumKit = kitState;
    // A factory name such as "Room" stands for its own kit number.
    const int flag = Corvi::drumKitNumberForName(kitState.lastLoadedKit);
    // Holds copies of the slot and the number, because the answer to the replace question may come
    // after this method has ended. What gets written is the kit as it was when the file was
    // chosen, even if it is edited before the answer.
    const auto write = [params, flag](const juce::File& file)
    { Corvi::InstrumentPresetIO::writeToFile(file, flag, params.drumKit.lastLoadedKit, true, {}, params, false); };
    // A name typed with an extension is used unchanged, since the chooser has already asked about
    // that very file.
    if (! chosen.getFileExtension().isEmpty())
    {
        write(chosen);
        return;
    }
    // The chooser asked only about the name as typed.
    const auto target = chosen.withFileExtension(kKitExtension);
    // With "MyKit" typed, the target is "MyKit.drm", which may exist although "MyKit" does not. A
    // free name is written at once, a taken one needs the question below.
    if (! target.exists())
    {
        write(target);
        return;
    }
    Corvi::dialogs::askOkCancel(this, juce::MessageBoxIconType::WarningIcon, "Save kit",
                                target.getFileName() + " already exists. Do you want to replace it?", "REPLACE",
                                "CANCEL",
                                [write, target](bool replace)
                                {
                                    if (replace)
                                        write(target);
                                });
}

void DrumsPopup::Content::loadUserKit()
{
    const Corvi::GuardedChooser::Request request{"Load kit",
                                                 {},
                                                 "*.drm;*.cdk",
                                                 juce::FileBrowserComponent::openMode |
                                                     juce::FileBrowserComponent::canSelectFiles};
    fileChooser.open(this, request,
                     [this](const juce::File& chosen)
                     {
                         window.toFront(false);
                         loadChosenKit(chosen);
                     });
}

void DrumsPopup::Content::loadChosenKit(const juce::File& chosen)
{
    if (! chosen.existsAsFile())
        return;
    // Reading into a local kit leaves kitState and the controls as they were when the file cannot
    // be read. The window is told last, when the editor already shows the new kit.
    DrumKitParams kit;
    if (! readKitFile(chosen, kit))
        return;
    setKitState(kit);
    if (window.onKitReplaced)
        window.onKitReplaced(kit);
}
