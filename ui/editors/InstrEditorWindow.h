#pragma once

#include "model/SlotParams.h"
#include "ui/editors/EditorParts.h"
#include "ui/editors/EffectSendsPanel.h"
#include "ui/editors/EffectsPanel.h"
#include "ui/editors/ModulationPanel.h"
#include "ui/editors/SynthesisPanel.h"
#include "ui/widgets/FloatingWindow.h"
#include "ui/widgets/PianoStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

// The free-floating "Instrument Editor": a 1280 x 792 design canvas scaled
// to the window, with the slot's name, SAVE SETTINGS, IGNORE PRESET CHANGES,
// the SFZ controls, four tabs of panels and a keyboard strip. It edits a
// working copy of one melodic slot's parameters and hands every edit back
// through `onParamsChanged`; it calls nothing in the processor or engine.
// Loading fires no hook. Closing only hides it. Message thread only.
class InstrEditorWindow : public Corvi::FloatingWindow
{
public:
    class DesignCanvas;
    class Content;

    static constexpr int kDesignWidth = 1280;
    static constexpr int kDesignHeight = 792;

    InstrEditorWindow();
    ~InstrEditorWindow() override;

    std::function<void(const Corvi::SlotParams&)> onParamsChanged;
    std::function<void(const Corvi::SlotParams&)> onSaveSettings;
    std::function<void(bool)> onFrozenChanged;
    std::function<void()> onLoadSfz;
    std::function<void(bool)> onSfzToggled;
    std::function<void()> onBaseUnityRequested;
    // onClosed comes from the floating-window base.
    std::function<void(int note, int velocity)> onNoteOn;
    std::function<void(int note)> onNoteOff;
    std::function<void(uint32_t* bits)> getSoundingNotes;

    // Shows the window over `over` at `scale` of its size (at least 800 x 612)
    // when `over` is showing, else where it was; brings it to the front.
    void openCentredOver(juce::Component* over, float scale);
    void setFrozen(bool frozen);
    void setSlotParams(const Corvi::SlotParams& p);

    // The window icon: the largest PNG image of the embedded "icon.ico";
    // invalid when the resource holds none.
    static juce::Image loadIconImage();

    Content* content() { return contentPart; }
    DesignCanvas* canvas();

private:
    Content* contentPart = nullptr;
};

class InstrEditorWindow::DesignCanvas : public juce::Component
{
public:
    static inline const juce::Colour kSavedGreen = Corvi::editors::kSavedGreen;
    static constexpr int kTabs = 4;
    static constexpr int kFlashMs = 2000;

    DesignCanvas();

    std::function<void(int)> onTabChanged;
    std::function<void()> onParamsChanged;
    std::function<void()> onBaseUnityRequested;
    std::function<void()> onSaveSettings;
    std::function<void(bool)> onFrozenChanged;
    std::function<void()> onLoadSfz;
    std::function<void(bool)> onSfzToggled;
    std::function<void(int, int)> onNoteOn;
    std::function<void(int)> onNoteOff;
    std::function<void(uint32_t*)> getSoundingNotes;

    void selectTab(int tab);
    void setSlotParams(const Corvi::SlotParams& p);
    void collectInto(Corvi::SlotParams& p) const;
    void setSoloMode(bool solo);
    void setBandMode(bool band);
    void setSfzState(const juce::String& name, bool on);
    void flashSaved(const juce::String& text);
    void setStyleEnergy(float energy);
    void setEditingText(const juce::String& text);
    void setFrozenShown(bool frozen);
    bool isFrozen() const { return frozen; }
    int currentTab() const { return tab; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Label editingLabel;
    std::array<juce::TextButton, kTabs> tabButtons;
    juce::TextButton saveSettings{"SAVE SETTINGS"};
    juce::TextButton ignorePresets{"IGNORE PRESET CHANGES"};
    juce::Label savedLabel;
    juce::TextButton loadSfz{"LOAD"};
    juce::TextButton ownSfz{"LOAD YOUR OWN SFZ"};
    juce::Label sfzName;
    SynthesisPanel synthesis;
    ModulationPanel modulation;
    EffectsPanel inserts;
    EffectSendsPanel sends;
    PianoStrip keyboard;

private:
    int tab = 0;
    bool frozen = false;
    bool sfzOn = false;
    bool solo = false;
    float styleEnergy = 0.0f;
    int flashCount = 0;

    void fire(const std::function<void()>& hook) const;
    juce::Component* panelOf(int index);
};

class InstrEditorWindow::Content : public juce::Component
{
public:
    static constexpr int kCornerSize = 18;

    explicit Content(InstrEditorWindow& owner);

    Corvi::SlotParams editParams;
    DesignCanvas canvas;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    InstrEditorWindow& window;
    juce::ResizableCornerComponent corner;
};
