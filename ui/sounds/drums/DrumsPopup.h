#pragma once

#include "model/DrumKitParams.h"
#include "ui/widgets/EditorDisplays.h"
#include "ui/widgets/EditorSliders.h"
#include "ui/widgets/FloatingWindow.h"
#include "ui/widgets/GuardedDialogs.h"
#include "ui/widgets/PianoStrip.h"
#include "ui/widgets/SweetenerControls.h"
#include "ui/widgets/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Corvi
{
class DrumKitRegistry;
}

// The "Drums Kit Editor": composes the kit of a drum slot per component page
// and per key, with the kit's bus effects, its gain, user kit files, the
// slot's own SFZ switch and a keyboard strip. It edits its own copy of the
// kit and reports every change through its hooks at once; it never calls the
// processor or the engine. An unbound hook makes its action a no-op. Loading
// fires no hook. Closing only hides it. Message thread only.
class DrumsPopup : public Corvi::FloatingWindow
{
public:
    class Content;

    static constexpr int kFamilies = 9;
    static constexpr int kFxTabs = 6;
    static constexpr int kMinWidth = 1000, kMinHeight = 620, kMaxWidth = 2200, kMaxHeight = 1400;

    // The kit families, index 0-8: display name, registry key, short name.
    static const std::array<juce::String, kFamilies> kKitNames;
    static const std::array<juce::String, kFamilies> kKitKeys;
    static const std::array<const char*, kFamilies> kKitAbbrev;
    static const std::array<const char*, kFxTabs> kFxFrameTitles;

    // The registry key of a kit name: a family's name or number ("Room",
    // "room", "008") gives the family's key, anything else its trimmed lower case.
    static juce::String registryKeyLike(const juce::String& name);

    DrumsPopup();
    ~DrumsPopup() override;

    // Not empty while the slot plays a full kit from a pack (full-kit mode).
    juce::String fullKitName;

    std::function<const Corvi::DrumKitRegistry*()> getRegistry;
    std::function<void(int key, const juce::String& sourceKit, juce::uint8 sourceRoleId)> onKeySourceChanged;
    std::function<void(int key, const Corvi::DrumElementParams& values)> onKeyParamsChanged;
    std::function<void(const Corvi::DrumKitFxParams&)> onKitFxChanged;
    std::function<void(float gainPercent)> onKitGainChanged;
    std::function<void(const Corvi::DrumKitParams&)> onKitReplaced;
    std::function<void(int note, int velocity)> onNoteOn;
    std::function<void(int note)> onNoteOff;
    std::function<void(juce::uint32* words)> getSoundingNotes;
    std::function<void()> onChooseSfz;
    std::function<void(bool on)> onSfzAwake;
    // onClosed comes from the floating-window base.

    Content& content() { return *contentPart; }

private:
    Content* contentPart = nullptr;
};

class DrumsPopup::Content : public juce::Component, private juce::Timer
{
public:
    struct ComponentEntry
    {
        const char* folder;
        const char* label;
    };

    static constexpr int kMaxPages = 12;
    static constexpr int kLowKickKey = 35;
    static constexpr int kKickKey = 36;
    static constexpr int kStartKey = 36;
    static constexpr int kEqBands = Corvi::DrumKitFxParams::kEqBands;
    static constexpr int kStages = 4;
    // The per-key area's repaints while the window shows.
    static constexpr int kRepaintHz = 10;

    enum FxTab
    {
        eqTab,
        satTab,
        compTab,
        sweetTab,
        panTab,
        sendsTab
    };

    // The ten component pages in button order, and the library folders that
    // together feed the two low-zone pages.
    static const std::array<ComponentEntry, 10>& componentOrder();
    static const std::array<const char*, 4>& lowZoneFolders();
    static bool isLowZonePage(const juce::String& folder);

    explicit Content(DrumsPopup& owner);
    ~Content() override;

    // Kit sources and user kit files.
    void setKitState(const Corvi::DrumKitParams& kit);
    void setFullKit(const juce::String& name);
    void setSfzState(const juce::String& sfzName, bool active);
    void openComponentSwapMenu();
    // The REPLACE menu of the current page and the kits of its items; empty
    // without a library or with fewer than two kits for the component.
    juce::PopupMenu componentSwapMenu(std::vector<juce::String>& kits) const;
    void swapComponentToKit(const juce::String& kitKey);
    void saveUserKit();
    void loadUserKit();
    // What the choosers of SAVE KIT and LOAD KIT do with a chosen file.
    void saveChosenKit(const juce::File& chosen);
    void loadChosenKit(const juce::File& chosen);

    // Component pages and keys.
    void rebuildComponentRow();
    void selectComponent(const juce::String& folder);
    std::vector<int> keysForComponent(const juce::String& folder) const;
    void refreshComponentButtons();
    juce::String perKeyHeader() const;
    static juce::String keyName(int key);
    static juce::String gmDrumName(int key);

    // Per-key controls.
    void refreshSelectedKeySliders();
    void writeSliderToKey();
    std::vector<int> keysToEdit() const;
    void refreshKickMixControls();
    void layoutPerKeySliders();

    // Kit effects tabs.
    void selectFxTab(int tab);
    void layoutActiveFxTab();
    void refreshFxSlidersFromState();
    void writeFxFromUi();
    void refreshFxEnableBtn(int tab);
    void styleSweetStages();
    void setSweetenerGr(float soften, float peak, float tame, float round);
    void paintSweetenerMeters(juce::Graphics& g);

    void resized() override;
    void paint(juce::Graphics& g) override;

    bool inFullKitMode() const { return window.fullKitName.isNotEmpty(); }
    static bool isKickKey(int key) { return key == kLowKickKey || key == kKickKey; }
    bool sweetenerOn() const { return fxEnableButtons[sweetTab].getToggleState(); }

    DrumsPopup& window;
    Corvi::DrumKitParams kitState;
    juce::String headerText;
    int selectedKey = kStartKey;
    juce::String currentComponent;
    std::vector<int> componentKeys;
    juce::TextButton sfzLoadButton{"LOAD"};
    juce::TextButton sfzToggle{"LOAD YOUR OWN SFZ"};
    bool sfzActive = false;
    juce::TextButton replaceButton{"REPLACE"};
    std::array<juce::TextButton, kMaxPages> componentButtons;
    juce::StringArray componentFolders;
    bool refreshing = false;
    juce::TextButton saveKitButton{"SAVE KIT"}, loadKitButton{"LOAD KIT"};
    Corvi::GuardedChooser fileChooser;
    std::array<juce::TextButton, kFxTabs> fxTabButtons, fxEnableButtons;
    int activeFxTab = eqTab;
    BandFilterSlider keyFilter{"FILTER"};
    GoldSlider keyGainSlider, keyPitchSlider, keyRrSlider, keyLengthSlider;
    // The sliders of each effect page, in the order they stand.
    std::array<std::vector<std::unique_ptr<GoldSlider>>, kFxTabs> fxSliders;
    GoldSlider fxWet;
    std::array<juce::TextButton, kStages> sweetStageButtons;
    VelCurveDisplay keyCurveDisplay;
    GoldSlider kitGainSlider;
    GoldSlider kickMixSlider;
    juce::TextButton kickMixButton{"MIX OFF"}, kickVariantButton{"EDM"};
    PianoStrip pianoStrip;
    juce::Rectangle<int> headerArea, perKeyArea, fxArea;
    Corvi::SweetenerMeters sweetenerGr;
    juce::Rectangle<int> meterArea;

private:
    void timerCallback() override;
    void buildHeaderControls();
    void buildPerKeyControls();
    void buildFxControls();
    void toggleSfz();
    void layoutHeaderRow(int& y, int& remainingH, int W);
    void hideComponentRow();
    void showKickMixControls(bool shown);
    void placeOnFxPage(GoldSlider& slider, int index, int cw, int cy, int ch);

    Corvi::WhileShowing repainting{*this, *this, kRepaintHz};
};
