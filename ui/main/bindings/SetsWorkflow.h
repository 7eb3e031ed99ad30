#pragma once

// The set workflow of the main window: the STYLES page and what choosing a
// style does, the set tree behind the host state, the set file commands and
// their buttons, the comments and style search windows, and the set editor
// with its baker. Built when the STYLES page is installed; lives as long as
// the window. Message thread only.

#include "base/DelayedCalls.h"
#include "style/SetBaker.h"
#include "ui/sets/CommentsWindow.h"
#include "ui/sets/SetCommands.h"
#include "ui/sets/SetEditorTab.h"
#include "ui/sets/SetTree.h"
#include "ui/sets/StyleChoice.h"
#include "ui/sets/StyleSearchWindow.h"
#include "ui/sets/StylesTab.h"

#include <memory>
#include <vector>

class MainComponent;

namespace Corvi::bindings
{
class SetsWorkflow
{
public:
    SetsWorkflow(MainComponent& window, StylesTab& styles);
    ~SetsWorkflow();

    // The first window of an instance: "default.cset" when still no style is loaded.
    void applyDefaultSet();
    void fastSave();
    void saveSet();
    // What SAVE SET does with the write's result: a failure shows on its button.
    std::function<void(bool)> saveSetDone();
    void openSearch();
    // The search window's choice: the style's cell is clicked; true when it loaded.
    bool chooseFromSearch(const juce::String& key);
    void openComments();
    void startBake(bool rebuildAll);
    void stopBake();
    // The left panel and the MAIN page's buttons in line with the processor.
    void resyncControls();
    // The set tree's hooks to the window's own pages; the SOUNDS page's are added by its bindings.
    SetTree::Hooks treeHooks();
    // Binds the SETTINGS page's set editor, which the page owns.
    void bindSetEditor(SetEditorTab& editor);
    void refreshSetEditor();

    MainComponent& window;
    StylesTab& styles;
    SetCommands commands;
    SetTree tree;
    StyleChoice choice;
    SetEditorTab* setEditor = nullptr;
    std::unique_ptr<StyleSearchWindow> styleSearchWindow;
    std::unique_ptr<CommentsWindow> commentsWindow;
    std::unique_ptr<SetBaker> baker;

private:
    SetCommands::Hooks commandHooks();
    StyleChoice::Hooks choiceHooks();
    void bindPage();
    void bindButtons();
    // Shows `caption` on a set button for `ms`, then its own caption again.
    void flashCaption(juce::Button& button, const juce::String& caption, int ms);
    // Destroys a window once the callback that closed it has returned.
    void retire(std::unique_ptr<juce::Component> closed);

    DelayedCalls later;
    std::vector<std::unique_ptr<juce::Component>> retired;
    bool lastChoiceLoaded = false;
};
} // namespace Corvi::bindings
