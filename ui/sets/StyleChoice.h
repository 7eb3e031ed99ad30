#pragma once

// What choosing a style on the STYLES page does: the library listed on the
// page genre by genre, and a chosen style loaded together with its own set
// when it has one, else with neutral song settings. Message thread only.

#include "ui/sets/SetCommands.h"
#include "ui/sets/SetTree.h"

namespace Corvi
{
class StyleChoice
{
public:
    struct Hooks
    {
        std::function<void()> refreshSfzState;       // SOUNDS page
        std::function<void()> clearSetSuppliedSlots; // SOUNDS page: the style slots the last set supplied
        std::function<void()> applySoundCalibration; // SOUNDS page
        std::function<void()> refreshIgnoreToggle;   // SOUNDS page
        std::function<void()> refreshSetEditor;
        std::function<void()> refreshMixer;
        std::function<void()> refreshVariationAvailability;
        // The asynchronous "Could not load style" box with the loader's error text.
        std::function<void(const juce::String& error)> showLoadError;
    };

    StyleChoice(CorvinthalProcessor& processor, StylesTab& styles, SetTree& tree, SetCommands& commands, Hooks hooks);

    // Lists the library on the page, genre by genre.
    void rescanStyleBrowser();
    // The page's onStyleChosen; true when the chosen style is the loaded one afterwards.
    bool chooseStyle(const juce::String& key);
    // The warning box that showLoadError is bound to.
    static void showLoadErrorBox(juce::Component* owner, const juce::String& error);

private:
    bool applyOwnSet(const juce::String& key, const juce::File& file);
    void loadNeutral(const juce::String& key);
    static void call(const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }

    CorvinthalProcessor& processor;
    StylesTab& styles;
    SetTree& tree;
    SetCommands& commands;
    Hooks hooks;
};
} // namespace Corvi
