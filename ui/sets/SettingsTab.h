#pragma once

// The SETTINGS page: four sub-pages behind a row of buttons: the factory
// control-note map as text, the MIDI map commands, the global settings panel
// and the set editor. The page decides nothing itself; it forwards clicks to
// its hooks. The global settings panel and the set editor come from other
// libraries and are mounted into the page by the main window.
// Message thread only.

#include "ui/widgets/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class SettingsTab : public juce::Component
{
public:
    enum SubPage
    {
        controlNoteMapPage = 0,
        midiAssigningPage,
        globalSettingsPage,
        setEditorPage
    };
    static constexpr int kSubPages = 4;
    static constexpr int kPadWidth = 5;

    SettingsTab();
    ~SettingsTab() override;

    // Hooks, bound by the main window.
    std::function<void()> onSaveMidiMap, onLoadMidiMap, onUnlearnAll;
    // Forwarded from the global settings panel.
    std::function<void(bool)> onMacroModeChanged;
    std::function<void()> onResetSoloBaseUnity;
    std::function<void()> onCommitSlotParams;
    std::function<void(int)> onPitchBendRangeChanged;
    std::function<void(int)> onLowVelocityChanged;

    // Shows one sub-page; the index is clamped to 0..3.
    void selectPage(int index);
    static juce::String buildNoteMapText();
    // The text left-aligned in five characters: cut or filled with spaces.
    static juce::String pad(const juce::String& text);

    // Puts the global settings panel or the set editor into its sub-page. The
    // page owns what is mounted; `onShown` runs every time that sub-page is
    // shown (the mounted page's refresh from the current state). A new mount
    // replaces the previous one.
    void mountGlobalSettings(std::unique_ptr<juce::Component> panel, std::function<void()> onShown);
    void mountSetEditor(std::unique_ptr<juce::Component> editor, std::function<void()> onShown);
    juce::Component* globalSettingsPanel() const { return mounted[0].content.get(); }
    juce::Component* setEditor() const { return mounted[1].content.get(); }

    // A function that calls `hook` with its arguments when it is bound: what a
    // mounted panel's hooks are set to, so that they reach this page's hooks.
    template <typename Hook>
    static auto forwardTo(const Hook& hook)
    {
        return [&hook](auto... args)
        {
            if (hook)
                hook(args...);
        };
    }

    void paint(juce::Graphics& g) override;
    void resized() override;

    int32_t shownPage = controlNoteMapPage;
    std::array<juce::TextButton, kSubPages> subPageButtons;
    // The control-note map's sub-page, and the read-only text field in it,
    // which exists only while the map shows: a text field watches the mouse
    // over the whole desktop for as long as it exists.
    juce::Component noteMapArea;
    std::unique_ptr<juce::TextEditor> noteMapText;
    juce::Label assignHelp;
    juce::TextButton saveMapButton{"SAVE MIDI MAP"}, loadMapButton{"LOAD MIDI MAP"}, unlearnAllButton{"UNLEARN ALL"};

private:
    struct Mounted
    {
        std::unique_ptr<juce::Component> content;
        std::function<void()> onShown;
    };
    void mount(Mounted& into, int subPage, std::unique_ptr<juce::Component> content, std::function<void()> onShown);
    juce::Rectangle<int> contentArea() const;
    void layOutAssigning(juce::Rectangle<int> content);
    void showNoteMap(bool showing);

    std::array<Mounted, 2> mounted; // global settings, set editor
    Corvi::WhileShowing noteMapShowing{noteMapArea, [this](bool now) { showNoteMap(now); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsTab)
};
