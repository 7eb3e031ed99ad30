#pragma once

#include "core/host/SetChanges.h"
#include "model/GeneralMidiNames.h"
#include "model/SlotParams.h"
#include "ui/sounds/InstrImageDisplay.h"
#include "ui/sounds/MelodicEditorPort.h"
#include "ui/widgets/GuardedDialogs.h"
#include "ui/widgets/SpaceAnimationComponent.h"
#include "ui/widgets/WhileShowing.h"
#include "ui/widgets/WidgetLook.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Corvi
{
class DrumKitRegistry;
}
class DrumsPopup;

// The SOUNDS page: what each of the sixteen played slots sounds like. It holds
// the slot records and the selection; every change leaves through a hook,
// which the main window binds. Message thread only.
class SoundsTab : public juce::Component
{
public:
    static constexpr int kSlots = 8;
    static constexpr int kFamilies = 16;
    static constexpr int kPrograms = Corvi::kGeneralMidiPrograms;
    static constexpr int kPerFamily = 8;
    static constexpr int kKitCells = 9;
    static constexpr int kFullKitCells = 18;
    static constexpr int kHarmonySlot = 7;
    static constexpr int kBassSlot = 2;
    static constexpr int kPadSlot = 5;
    static constexpr juce::uint32 kAccent = 0xff3aa8c9;
    static constexpr juce::uint32 kPageYellow = 0xff76d2ee;
    static constexpr juce::uint32 kActionOff = 0xff222222;
    static constexpr int kTooltipDelayMs = 700;

    static const std::array<const char*, kKitCells> kDrumKitNames;
    static const std::array<const char*, kSlots> kStyleRoleNames;
    static const std::array<const char*, kFamilies> kFamilyNames;
    static const std::array<const char*, kPrograms> kInstrNames;
    static constexpr const std::array<const char*, kPrograms>& kFullInstrNames = Corvi::kGeneralMidiNames;

    struct FullKit
    {
        int msb = 0, lsb = 0, program = 0;
        juce::String label;
    };
    using PackList = juce::Array<std::pair<int, juce::String>>;
    using SfzState = std::pair<juce::String, bool>;

    // A column of selectable rows with an optional title strip.
    class SelectorColumn : public juce::Component
    {
    public:
        juce::StringArray items;
        std::vector<int> numbers;
        juce::String title;
        int selectedRow = -1, hoverRow = -1, rowHeight = 26;
        bool drawRightDivider = true, dimmed = false;
        std::function<void(int)> onSelect;

        void setItems(const juce::StringArray& rows);
        void setSelectedRow(int row);
        int rowStep() const;
        int titleHeight() const { return title.isEmpty() ? 0 : kTitleHeight; }
        int rowAt(int y) const;

        void paint(juce::Graphics& g) override;
        void mouseMove(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;

        static constexpr int kTitleHeight = 13;
        static constexpr int kMinStep = 13;
    };

    class ModeButton : public juce::TextButton
    {
    public:
        using juce::TextButton::TextButton;
        bool selected = false;
        void paintButton(juce::Graphics&, bool hovered, bool pressed) override;
    };

    class InstrButton : public juce::TextButton
    {
    public:
        using juce::TextButton::TextButton;
        bool selected = false;
        int number = -1;
        void paintButton(juce::Graphics&, bool hovered, bool pressed) override;
    };

    class SlotButton : public juce::TextButton
    {
    public:
        using juce::TextButton::TextButton;
        bool selected = false;
        bool harmony = false;
        void paintButton(juce::Graphics&, bool hovered, bool pressed) override;
    };

    struct AnimPanelSplit
    {
        juce::Rectangle<int> picture, caption;
        float fontHeight = 12.0f;
    };

    SoundsTab();
    ~SoundsTab() override;

    // Hooks, bound by the main window.
    std::function<void(bool solo, int slot, int number)> onPatchSelected, onReferencePicked;
    std::function<void(int slot)> onSlotSelected;
    std::function<int(int number)> getInstrumentPack;
    std::function<juce::StringArray(int pack)> getPackCategories;
    std::function<PackList(int pack, const juce::String& category)> getPackInstruments;
    std::function<juce::String(int number)> getInstrumentName;
    std::function<std::vector<FullKit>()> getFullKitList;
    std::function<juce::String(int slot, bool solo)> getFullKitName;
    std::function<void(int slot, bool solo, int msb, int lsb, int program)> onLoadFullKit;
    std::function<const Corvi::DrumKitRegistry*()> getDrumKitRegistry;
    std::function<juce::File()> getPresetFolder;
    std::function<SfzState(int slot, bool solo)> getSfzState;
    std::function<void(int slot, bool solo)> onChooseSfz;
    std::function<void(int slot, bool solo, bool on)> setSfzAwake;
    std::function<void(int slot, bool solo, bool on, float volume, float decayMs)> onClickLayer;
    std::function<void(int slot, bool solo, const Corvi::SweetenerParams&)> applySweetener;
    std::function<void(int slot, bool solo, const Corvi::SlotParams&)> applySlotParams;
    std::function<void(int slot, bool solo, const Corvi::DrumKitFxParams&)> applyDrumKitFx;
    std::function<void(int slot, bool solo, float gainPercent, float baseUnityDb)> setSlotGain;
    std::function<void(int slot, bool solo, bool isDrum)> setSlotDrumFlag;
    std::function<void(int slot, bool solo, const Corvi::DrumKitParams&)> applyDrumKit;
    std::function<void(int slot, bool solo, int key, const Corvi::DrumElementParams&)> applyDrumKey;
    // Only the kick mix of a kick key.
    std::function<void(int slot, bool solo, int key, const Corvi::DrumElementParams&)> applyKickMix;
    std::function<void(int slot, bool solo, int note, int velocity)> onEditorNoteOn;
    std::function<void(int slot, bool solo, int note)> onEditorNoteOff;
    std::function<void(int slot, bool solo, juce::uint32* out)> getSoundingNotes;
    std::function<void(int slot, bool solo, float* out)> getSweetenerReduction;
    std::function<float()> getStyleEnergy;
    std::function<void(int slot, bool solo, const Corvi::SlotParams&)> onSaveAsDefault;
    std::function<bool(int slot, bool solo, Corvi::SlotParams& out)> getPresetParams;
    std::function<bool(int slot, bool solo, float db)> setBaseUnity;
    std::function<float(int slot, bool solo)> getBaseUnity;
    std::function<void(int slot, bool solo, bool on)> setIgnorePresetChanges, setIgnoreProgramChange;
    std::function<bool(int slot, bool solo)> isIgnoringProgramChange;
    std::function<void(int slot)> onRestoreStyleInstrument;
    std::function<void(int slot, float gain)> onSoloGainChanged;
    std::function<void(bool rightHand)> onOpenGlobalEffects;
    // Builds the instrument editor window the first time it is opened.
    std::function<std::unique_ptr<Corvi::MelodicEditorPort>()> makeMelodicEditor;

    // Selection.
    void setMode(bool solo);
    void selectSlot(int slot);
    void selectTimbre(int row);
    void selectInstrument(int index);
    void setPack(int row);
    void pressFullKitCell(int index);
    void pageDown();
    void pageUp();
    void loadDrumKitIntoCurrentSlot(const juce::String& kitName);

    // Names.
    static void gmDefaultsInto(Corvi::SlotParams& params, int& octaveBias, bool solo, int slot, int program);
    static int octaveBiasFor(bool solo, int slot, int program);
    static juce::String registryKeyForKitName(const juce::String& name);
    static juce::String displayNameForKit(const juce::String& name);
    juce::String instrumentNameForSlot(bool solo, int slot) const;
    juce::String buildSlotLabel() const;

    // Pictures.
    void reloadInstrImage();
    static juce::String imageResourceForProgram(int program);
    static juce::String imageResourceForKit(const juce::String& kitName);
    static juce::Image loadFromBinaryData(int program);
    static juce::Image loadKitFromBinaryData(const juce::String& kitName);
    // Where pictures come from by resource name: the compiled-in pictures unless
    // replaced; an unset source or an unknown name gives an empty image.
    using ImageSource = std::function<juce::Image(const juce::String& resourceName)>;
    static ImageSource& imageSource();
    static juce::Image imageResource(const juce::String& resourceName);

    // Refreshes.
    void syncTimbreToSlot();
    void refreshSlotButtons();
    void refreshTimbreButtons();
    void refreshPackInstruments();
    void layoutInstrCells();
    void refreshInstrDisplay();
    void refreshFullKitCells();
    void refreshPageControls();
    void refreshEditorSlotLabel();
    void pushSlotIntoEditor();
    void pushDrumEditorMode();
    void refreshSfzState();
    // The IGNORE PROGRAM CHANGE toggle as the style player has it, without notification.
    void showIgnoreProgramChangeState();

    // Engine commits.
    void commitSlotParamsToEngine(int slot, bool solo, const Corvi::SlotParams& p);
    void commitAllSlotParamsToEngine();
    void repushAllSlotParams();
    void adoptPresetParams(bool solo, int slot, const Corvi::SlotParams& p);
    // The player or a set gave the slot this instrument: shown and kept in the set.
    void setSlotPatch(bool solo, int slot, int number);
    // What the style's sections put on a style slot while it plays: the page
    // shows the instrument or kit, and the set keeps what the player or a set
    // last gave the slot. The kit name is taken when it names another kit
    // than the one shown; answers whether it did.
    void showStyleVoice(int slot, int number);
    bool showStyleKit(int slot, const juce::String& kitName);
    void applySoundCalibration();
    void setSoloGainFromMixer(int slot, float level);
    void refreshSweetenerMeters();
    // The slot's current record, committed again after the engine changed what
    // the slot plays (a full kit, an SFZ instrument woken, put to sleep or loaded).
    void commitCurrentRecord(int slot, bool solo);

    // Editor windows.
    void toggleMelodicEditorWindow();
    void toggleDrumsPopup();
    bool drumsPopupShown() const;
    void saveCurrentSlotParams(const Corvi::SlotParams& params);
    void showBaseUnityDialog();
    void showEditButtonLit(bool lit);

    // Slot state in the set.
    juce::ValueTree captureState() const;
    // The same "SoundsState" tree, kept by the page while nothing it is made
    // of changes, so that looking at it again costs no rebuilding: read it,
    // never add it to another tree (captureState gives a copy).
    juce::ValueTree keptState() const;
    // Adds the "SoundsState" child to a look of the state watch, in parts: a
    // slot's part is the element the page keeps while the slot is unchanged,
    // so that a look after an edit builds only the edited slot's.
    void addToLook(Corvi::SetLook& look) const;
    // The "SoundsState" tree made of the elements the page kept, which it
    // then forgets; for the last set of a window that goes.
    juce::ValueTree releaseState();
    void applyState(const juce::ValueTree& state);
    // The set's "SfzParams" child: the SFZ records of the slots whose SFZ
    // instrument is active; an invalid tree when none is.
    juce::ValueTree captureSfzParams() const;
    void applySfzParams(const juce::ValueTree& sfz);
    static juce::ValueTree bakeStyleSlots(const std::array<int, kSlots>& programs);

    // The slot's current record: its SFZ record while that instrument is active.
    Corvi::SlotParams& currentRecord(int slot, bool solo);
    const Corvi::SlotParams& currentRecord(int slot, bool solo) const;
    Corvi::SlotParams& ordinaryRecord(int slot, bool solo);
    bool sfzActive(int slot, bool solo) const;
    bool isDrumStyleSlot(int slot, bool solo) const { return ! solo && (slot == 0 || slot == 1); }
    bool selectedIsDrum() const { return isDrumStyleSlot(selectedSlot, soloMode); }
    // The base unity sent with a slot's gain: the instrument's for solo and
    // drum slots, the record's own for the melodic style slots.
    float gainBaseFor(int slot, bool solo, const Corvi::SlotParams& p) const;

    // Layout.
    void resized() override;
    void paint(juce::Graphics& g) override;
    void layoutSlots();
    AnimPanelSplit animPanelSplit() const;

    // Model. Banks are indexed [solo ? 0 : 1] for patch, isDrum and ref, and
    // [solo ? 1 : 0] for octaveBias and frozen, as their stored forms are.
    std::array<Corvi::SlotParams, kSlots> soloSlots, styleSlots, sfzSoloSlots, sfzStyleSlots;
    int patch[2][kSlots]{};
    int octaveBias[2][kSlots]{};
    bool frozen[2][kSlots]{};
    bool isDrum[2][kSlots]{};
    int ref[2][kSlots]{};
    bool styleSlotRestored[kSlots]{};
    bool gainUpdateBusy = false;
    std::unique_ptr<Corvi::MelodicEditorPort> melodicEditor;
    std::unique_ptr<DrumsPopup> drumsPopup;
    // The SFZ file chooser that the bindings open for the page.
    Corvi::GuardedChooser sfzChooser;

    static int patchBank(bool solo) { return solo ? 0 : 1; }
    static int biasBank(bool solo) { return solo ? 1 : 0; }

    bool soloMode = true;
    int selectedSlot = 0;
    int selectedPack = 0;
    int selectedTimbre = 0;
    int packPage = 0;
    juce::StringArray categories;
    PackList packInstruments;
    std::vector<FullKit> fullKits;

    // Controls, in the order they are added.
    ModeButton soloModeButton{"SOLO INSTRUMENTS"}, styleModeButton{"STYLE INSTRUMENTS"};
    std::array<InstrButton, kFullKitCells> fullKitCells;
    SelectorColumn packColumn, categoryColumn, instrumentColumn;
    juce::TextButton pageDownButton{"-"}, pageUpButton{"+"};
    juce::Label pageLabel{{}, "PAGE"}, pageNumberLabel;
    std::array<SlotButton, kSlots> slotButtons;
    juce::TextButton globalEffectsButton{"GLOBAL EFFECTS"};
    std::array<InstrButton, kKitCells> kitCells;
    SpaceAnimationComponent spaceAnimation;
    InstrImageDisplay instrImage;
    // The style bank's two long captions wrap and shrink in a low panel.
    Corvi::look::CaptionLook actionLook{2};
    juce::TextButton editButton{"EDIT"};
    juce::TextButton ignoreProgramChangeButton{"IGNORE PROGRAM CHANGE"};
    juce::TextButton restoreStyleButton{"RESTORE STYLE INSTRUMENT"};
    // Shows the two buttons' tooltips inside the page, also in a host's
    // window. It watches the mouse all the time, so it exists only while the
    // page shows.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    // Layout values.
    int slotRowY = 0, slotRowHeight = 0, kitRowY = 0, kitRowHeight = 0;
    juce::Rectangle<int> picturePanel, packArrowArea, categoryArrowArea;
    // EDIT and the two style bank buttons side by side when the drum panel is
    // too low to stack them; empty when they are stacked.
    juce::Rectangle<int> actionRow;
    std::vector<int> dividerYs;

private:
    // What the set's "SoundsState" child is made of.
    struct SavedSlot
    {
        Corvi::SlotParams params;
        int patch = 0, octaveBias = 0, ref = 0;
        bool isDrum = false, frozen = false;
        bool operator==(const SavedSlot&) const = default;
    };
    struct SavedSounds
    {
        bool soloMode = true;
        int selectedSlot = 0, selectedPack = 0, selectedTimbre = 0, packPage = 0;
        std::array<SavedSlot, kSlots> solo, style;
        bool operator==(const SavedSounds&) const = default;
    };
    // A slot's "Slot" element, kept with what it was made of.
    struct KeptSlot
    {
        SavedSlot saved;
        juce::ValueTree tree;
    };
    // A style slot that shows what the style put on it: what the slot held
    // before, and what is shown, as long as the shown value stands.
    struct StyleShown
    {
        std::optional<int> patch, octaveBias;
        std::optional<juce::String> kit;
        int shownPatch = -1;
        juce::String shownKit;
    };
    SavedSounds savedSounds() const;
    // A new "SoundsState" tree, of copies of the kept slot elements or of
    // those elements themselves.
    juce::ValueTree buildState(const SavedSounds& saved, bool copyKept) const;
    // The "SoundsState" tree's type and properties.
    static juce::ValueTree stateShell(const SavedSounds& saved);
    // The slot's element as the page keeps it, built again only when the slot
    // changed: read it, add only a copy to a tree.
    const juce::ValueTree& slotElement(const SavedSlot& saved, bool solo, int slot) const;
    // The player or a set stored the slot's sound: it shows what it holds.
    void endStyleShown(int slot) { styleShown[(size_t) slot] = {}; }
    void showSlotPatch(bool solo, int slot, int number);

    std::array<StyleShown, kSlots> styleShown;
    mutable std::optional<SavedSounds> keptSounds;
    mutable juce::ValueTree keptSoundsState;
    // Solo bank first.
    mutable std::array<std::optional<KeptSlot>, 2 * kSlots> keptSlots;

    void buildControls();
    void setDefaults();
    void pressIgnoreProgramChange();
    void layoutTop(int& contentTop, int& modeH, int& gap, int& pageCtrlH);
    void layoutMelodic(int top, int pageCtrlH);
    void layoutDrums(int top, int modeH, int gap);
    void hidePicturePanel();
    void placeSlotActions(int x, int y, int bw);
    void placeSlotActionsInRow(int x, int y, int right);
    void showSlotActions();
    void pushRestoredSlot(int slot, bool solo);
    void bindMelodicEditor();
    void bindDrumsPopup();
    void bindDrumKeyForwards();
    void showDrumGain(float gainPercent);
    void showSlotInDrumsPopup();
    int noteRangeModeOfSelection() const;
    void paintCaption(juce::Graphics& g);
    int packPages() const;
    void showTooltips(bool shown);
    bool lastLayoutWasDrum = false;

    Corvi::WhileShowing showing{*this, [this](bool now) { showTooltips(now); }};
};
