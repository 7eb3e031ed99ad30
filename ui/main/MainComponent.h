#pragma once

// The root component of the editor window: the left panel of arranger
// controls, the tab row with its eight pages, the keyboard with the split
// knob and HOLD, and the root-folder controls. It is the one place where
// the player's actions become calls into the processor; the pages only
// expose hooks, which the bindings units fill. Built either inside the
// editor or, hidden, by the processor to apply a restored state.
// Message thread only.

#include "core/CorvinthalProcessor.h"
#include "style/StyleLoading.h"
#include "ui/editors/FinisherWindow.h"
#include "ui/editors/GlobalEffectsWindow.h"
#include "ui/editors/MixerTab.h"
#include "ui/main/FeaturePanel.h"
#include "ui/main/MidiLearn.h"
#include "ui/main/OrientalScaleEditor.h"
#include "ui/main/PageSeam.h"
#include "ui/main/SongControls.h"
#include "ui/main/StateMirror.h"
#include "ui/main/pages/CrashTab.h"
#include "ui/main/pages/JumpsTab.h"
#include "ui/main/pages/MainTab.h"
#include "ui/sets/SettingsTab.h"
#include "ui/widgets/GuardedDialogs.h"
#include "ui/widgets/MidiLinkCanvas.h"
#include "ui/widgets/PanelButtons.h"
#include "ui/widgets/PanelDisplays.h"
#include "ui/widgets/RemoteAssignHub.h"
#include "ui/widgets/SongLamps.h"
#include "ui/widgets/SpaceAnimationComponent.h"
#include "ui/widgets/ValueControls.h"
#include "ui/widgets/WhileShowing.h"

#include <array>
#include <memory>

namespace Corvi::bindings
{
class SetsWorkflow;
}

class MainComponent : public juce::Component, public juce::DragAndDropContainer, private juce::Timer
{
public:
    static constexpr int kTabCount = 8;
    static constexpr int kMirrorHz = 30;
    enum Tab
    {
        mainPage = 0,
        stylesPage,
        soundsPage,
        mixerPage,
        jumpsPage,
        crashPage,
        settingsPage,
        tutorialPage
    };
    static const std::array<juce::String, kTabCount> kTabNames;

    explicit MainComponent(CorvinthalProcessor& processor);
    ~MainComponent() override;

    void selectTab(int index);
    // Puts a page into the tab row in place of the empty one; the pages of the
    // sets, sounds and editors libraries arrive through this. The window's own
    // pages (MAIN, JUMPS, CRASH) and a page installed before are not replaced.
    void installPage(int index, std::unique_ptr<juce::Component> page);
    // The page shown for tab index, clamped to 0..7.
    juce::Component& page(int index);

    float getUiScale() const;
    juce::Rectangle<int> getUiTargetRect() const;
    juce::Rectangle<int> scaleRect(const juce::Rectangle<int>& design) const;
    juce::Rectangle<int> scaleRectF(const juce::Rectangle<float>& design) const;

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void drawDebugOverlay(juce::Graphics& g);

    // The mirror's tick; public so that a caller can bring the window in line at once.
    void timerCallback() override;
    // True while the window's frames tick the mirror, with no timer of its own.
    bool mirrorsOnFrames() const { return mirroring.onFrames(); }
    void refreshVariationAvailability();
    void refreshCrashFromProcessor();
    // The MAIN page's macro button and the global settings panel show the stored
    // macro mode, pitch-bend range and low-velocity response again.
    void refreshMacroButtons();
    void recoverNoStyleAndPlay();
    juce::String currentSetDisplayName() const;
    // The notice line of the style and set workflow (shown on the STYLES page).
    void showStyleNotice(const juce::String& text);
    // The STYLES page's list from the library, genre by genre.
    void rescanStyleBrowser();
    // The rig's master settings into the processor and the controls that show
    // them (1 FINGER, FREE/SYNCED): at start and when another root is located.
    void pushMasterSettings();
    juce::ValueTree buildSetSnapshot() const;
    void applySetPayload(const juce::ValueTree& set);
    // Opens the oriental-scale editor, or closes it when it is open.
    void toggleArabicQuickEditor();
    // An open oriental-scale editor shows what the solo channels play (a set may have retuned them).
    void followOrientalEditor();
    // The SOUNDS page reads the instrument library's lists and names again
    // (after a rescan of the root folder).
    void refreshReferenceLibrary();
    // The MIXER page and the finisher window from the processor's values.
    void refreshMixerFromProcessor();
    void openFinisherWindow();
    void refreshFinisherWindow();
    void openGlobalEffectsWindow(bool rightHand);

    // MIDI learn.
    void attachRemoteControls() { midiLearn.attachRemoteControls(); }
    void openAssignPopup(Corvi::RemoteId id, juce::Component& control, Corvi::RemoteMap::Kind kind, int number)
    {
        midiLearn.openAssignPopup(id, control, kind, number);
    }
    void setArmedMidiSource(Corvi::RemoteMap::Kind kind, int number) { midiLearn.setArmedMidiSource(kind, number); }
    void saveRemoteMap() const { midiLearn.saveRemoteMap(); }
    juce::File midiMapsFolder() const { return midiLearn.midiMapsFolder(); }
    void promptSaveMidiMap() { midiLearn.promptSaveMidiMap(); }
    void promptLoadMidiMap() { midiLearn.promptLoadMidiMap(); }
    void promptUnlearnAllMidi() { midiLearn.promptUnlearnAllMidi(); }
    void showMidiMapMenu() { midiLearn.showMidiMapMenu(); }

    // Songs.
    using RecordState = VeskSongRecorder::State;
    void refreshRecordButton() { songControls.refreshRecordButton(); }
    void openSongWindow() { songControls.openSongWindow(); }
    VeskSongRecorder::Setup captureSongSetup() const { return songControls.captureSongSetup(); }
    void promptSaveSong() { songControls.promptSaveSong(); }

    const Corvi::StyleData* shownStyle = nullptr;
    juce::String shownChordText;
    // The mirror's memory of the style channels that play a drum kit: the kit
    // program last seen on each (the SOUNDS page holds the kit name).
    std::array<int, MainTab::kElements> shownKitProgram;
    CorvinthalProcessor& processor;
    // The kept set as a save would write it when this window began, before
    // building the pages reset any control; the window takes it up.
    const juce::ValueTree keptAtOpening;
    // The instance held a set when this window began (restored, or changed by
    // the player): the window shows it and picks no style of its own.
    const bool showsASet;
    juce::MidiKeyboardState* keyboardState;
    juce::Image background;
    juce::Image scaledBackground; // the background at the window's scale, drawn without resampling
    bool showDebugOverlay = false;
    SpaceAnimationComponent spaceBanner;
    Corvi::FeaturePanel featurePanel;
    RectangleKnob tempoKnob{"TEMPO", Corvi::kMinStyleTempo, Corvi::kMaxStyleTempo, Corvi::kDefaultStyleTempo, 1.0};
    SelectorGroup speedSelector{{"x1", "x2", "x1/2"}, 0};
    SelectorGroup syncSelector{{"FREE", "SYNCED"}, 0};
    BlinkButton tapButton;
    BlinkButton resetTempoButton;
    Corvi::MidiLinkCanvas midiLinkBox;
    SelectorGroup keyboardModeSelector{{"ARRANGER", "PIANO"}, 0};
    SelectorGroup soloModeSelector{{"SINGLE", "MULTI"}, 0};
    SelectorGroup quantSelector{{"1/2", "1/4", "1/8"}, 1};
    SelectorGroup fillSelector{{"1", "1/2"}, 0};
    RectangleKnob transposeKnob{"", -11.0, 11.0, 0.0, 1.0};
    EnergySlider energySlider;
    CorviTextLabel chordLabel{"C", 20.0f};
    BlinkButton loadSetButton, saveSetButton, fastSaveButton;
    BlinkSeparatorButton commentsButton;
    BlinkSeparatorButton orientalButton;
    DawStartButton dawStartButton;
    CorviTextLabel setNameLabel{"No Set", 13.0f};
    std::array<TabButton, kTabCount> tabButtons;
    RectangleKnob masterKnob{"MASTER", 0.0, 200.0, 100.0, 1.0};
    int32_t currentTab = 0;
    juce::Component pageArea;
    MainTab mainTab;
    JumpsTab jumpsTab;
    CrashTab crashTab;
    // The page of each tab; the tabs whose page another library provides hold
    // an installed page or an empty one.
    std::array<juce::Component*, kTabCount> pages{};
    std::array<std::unique_ptr<juce::Component>, kTabCount> installedPages;
    SettingsTab* settingsTab = nullptr; // the installed SETTINGS page
    CorviMidiKeyboard keyboard;
    SplitKnob splitKnob;
    Corvi::RemoteAssignHub learnHub;
    Corvi::MidiLearn midiLearn{*this};
    HoldButton holdButton;
    FolderLocatorLED folderLed;
    juce::TextButton locateButton;
    Corvi::GuardedChooser locateChooser;
    InvisibleButton recordButton, songButton;
    SongRecordLED recordLed;
    SongPlayLED songLed;
    Corvi::SongControls songControls{*this};
    // The STYLES page, the set tree, the set commands and their windows;
    // destroyed before the pages it binds.
    std::unique_ptr<Corvi::bindings::SetsWorkflow> sets;
    std::unique_ptr<QuickWin> orientalEditorWindow;
    // The MIXER page (installed into the tab row), and the finisher and
    // global effects windows, built on first opening.
    Corvi::MixerTab* mixerTab = nullptr;
    std::unique_ptr<FinisherWindow> finisherWindow;
    std::unique_ptr<GlobalEffectsWindow> globalEffectsWindow;

private:
    void buildLeftPanel();
    void buildTabRow();
    void buildPages();
    void buildKeyboardRow();
    void runStartUp();
    void firstStart();
    bool ownsPage(int index) const;

    // The mirror of the audio thread, on the window's frames while it shows.
    // It runs by itself while the window does not show (one built hidden to
    // apply a restored state, or one that a host hides): a set saved from the
    // window holds what the engine now plays, and a start asked for without a
    // style is answered by a tick.
    Corvi::WhileShowing mirroring{*this, *this, kMirrorHz, Corvi::WhileShowing::keptWhileHidden};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
