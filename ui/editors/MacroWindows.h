#pragma once

#include "ui/editors/EffectsPanel.h"
#include "ui/widgets/FloatingWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The two windows of the macro mode: one switches the mode and offers the
// six instrument families, the other edits one family's effect set. Both
// save all six sets to the macro-mode presets file. Closing only hides them.
// Message thread only.
namespace Corvi
{
// Title, status text and SAVE, across the top of both windows.
class MacroEditorHeader : public juce::Component
{
public:
    MacroEditorHeader();

    std::function<void()> onSave;
    juce::Label title;
    juce::Label status;
    juce::TextButton save{"SAVE"};

    // Writes the six family sets and shows how that went.
    void saveFamilies();

    void resized() override;
};

class ZestorModeWindow : public FloatingWindow
{
public:
    static constexpr int kFamilies = 6;
    class Content;

    ZestorModeWindow();

    std::function<void(bool on)> onModeToggle;
    std::function<void(int family)> onFamilyChosen;

    Content& content() { return *contentPart; }

private:
    Content* contentPart = nullptr;
};

class ZestorModeWindow::Content : public juce::Component
{
public:
    explicit Content(ZestorModeWindow& owner);

    // The mode button shows whether the macro mode is engaged.
    void refresh();

    void paint(juce::Graphics& g) override;
    void resized() override;

    ZestorModeWindow& window;
    MacroEditorHeader header;
    juce::TextButton modeButton;
    std::array<juce::TextButton, kFamilies> familyButtons;
    juce::Label help;
};

class FamilyFxWindow : public FloatingWindow
{
public:
    class Content;

    FamilyFxWindow();

    std::function<void()> onEdited;

    // Shows family `family` (limited to 0..5), sized to and centred on
    // `centreOn` when it is showing; brings the window to the front.
    void showForFamily(int family, juce::Component* centreOn);

    Content& content() { return *contentPart; }
    int shownFamily() const { return family; }

private:
    Content* contentPart = nullptr;
    int family = 0;
};

class FamilyFxWindow::Content : public juce::Component
{
public:
    explicit Content(FamilyFxWindow& owner);

    // Loads family `f`'s effect set without calling `onEdited`.
    void bind(int f);

    void paint(juce::Graphics& g) override;
    void resized() override;

    FamilyFxWindow& window;
    MacroEditorHeader header;
    EffectsPanel effects;
    int family = 0;
    bool loading = false;

private:
    void takeEdit();
};
} // namespace Corvi
