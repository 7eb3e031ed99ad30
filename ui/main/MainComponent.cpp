/*
 * Builds the window in a fixed order, ties its controls to the processor through the binding
 * units, and takes those ties down again when it closes. The constructor first secures the kept
 * set, then builds panels and pages, then runs the start-up that restores a set or prepares a
 * first one, and only then builds the keyboard row from the resulting split. Afterwards
 * timerCallback keeps the display in line with the engine. Many methods reach the set workflow
 * through sets or a page pointer and do nothing, or return a plain default, while that pointer is
 * null.
 */
#include "ui/main/MainComponent.h"

#include "core/remote/RemoteMap.h"
#include "core/settings/MasterSettings.h"
#include "core/settings/StyleFavorites.h"
#include "engine/macros/GlobalMacros.h"
#include "ui/editors/GlobalMacrosPanel.h"
#include "ui/main/DesignSpace.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/main/bindings/SetsWorkflow.h"
#include "ui/sounds/SoundsTab.h"
#include "ui/widgets/InstrEditStyle.h"

#include "VeskAssets.h"

namespace
{
constexpr int kTempoPixelsPerStep = 3;
constexpr int kTransposePixelsPerStep = 6;
constexpr int kKeyboardLow = 36;
constexpr int kKeyboardHigh = 96;
constexpr int kMiddleCOctave = 4;
// The range of the split knob only; the split point itself may lie anywhere from 0 to kMaxKey.
constexpr int kSplitMin = 36;
constexpr int kSplitMax = 127;
constexpr int kMaxKey = 127;
const juce::Colour kLocateColour{0xfff2c200};
} // namespace

// Indexed by the Tab enum, so the order here must match it.
const std::array<juce::String, MainComponent::kTabCount> MainComponent::kTabNames{
    "MAIN", "STYLES", "SOUNDS", "MIXER", "JUMPS", "CRASH", "SETTINGS", "TUTORIAL"};

MainComponent::MainComponent(CorvinthalProcessor& p)
    : processor(p), keptAtOpening(p.openMainWindow()), showsASet(p.holdsSet()), keyboardState(&p.keyboardState),
      keyboard(p.keyboardState)
{
    tempoKnob.pixelsPerStep = kTempoPixelsPerStep;
    transposeKnob.stepperMode = true;
    transposeKnob.pixelsPerStep = kTransposePixelsPerStep;
    keyboard.splitNote = Corvi::MasterSettings::kDefaultSplitPoint;
    keyboard.bassSplitNote = -1;
    keyboard.pianoMode = false;
    // No MIDI program is -1, so no channel starts out looking as if its kit had already been seen.
    shownKitProgram.fill(-1);
    background = juce::ImageCache::getFromMemory(VeskAssets::back_png, VeskAssets::back_pngSize);
    setWantsKeyboardFocus(true);
    // An opaque component promises JUCE that paint covers its whole area; a gap would show stale
    // pixels.
    setOpaque(true);

    addAndMakeVisible(spaceBanner);
    addAndMakeVisible(chordLabel);
    chordLabel.colour = InstrEditStyle::kPanelLabel;
    addAndMakeVisible(featurePanel);
    Corvi::bindings::bindFeaturePanel(*this);
    Corvi::mirror::followFeatures(*this);
    buildLeftPanel();
    buildTabRow();
    buildPages();
    Corvi::bindings::bindMainPage(*this);

    addAndMakeVisible(recordButton);
    addAndMakeVisible(songButton);
    songControls.bind();
    Corvi::bindings::bindCrash(*this);
    refreshCrashFromProcessor();
    Corvi::bindings::pushCrashPage(*this);
    processor.loadControllerMap();
    Corvi::RemoteMap::get().startUp();
    midiLearn.bind();
    // Needs the pages and the set bindings from above, and must come before buildKeyboardRow,
    // which reads the split point that pushMasterSettings writes during this call.
    runStartUp();
    buildKeyboardRow();
    // Setting the size triggers resized, so it waits until the children exist.
    setSize(Corvi::design::kWidth, Corvi::design::kHeight);
    // Only a window with no set to show picks a style for the player.
    if (sets != nullptr && ! showsASet)
        sets->styles.startTimer(StylesTab::kAutoSelectMs);
    processor.mainWindowReady(keptAtOpening);
}

MainComponent::~MainComponent()
{
    // No tick may run while the window is being taken apart.
    stopTimer();
    // Comes before the hooks are cleared, because the callback falls back on buildSetFn when there
    // is no set workflow.
    if (processor.buildSetFn)
        processor.mainWindowGoes([this]
                                 { return sets != nullptr ? sets->tree.buildLastSnapshot() : processor.buildSetFn(); });
    // The processor is only referenced here and lives on after the window, so it must not keep
    // hooks that lead into a destroyed one.
    processor.buildSetFn = nullptr;
    processor.setLookFn = nullptr;
    processor.applySetFn = nullptr;
    processor.presetReappliedFn = nullptr;
    processor.folderManager.onChanged = nullptr;
}

void MainComponent::buildLeftPanel()
{
    resetTempoButton.setButtonText("RESET\nTEMPO");
    tapButton.setButtonText("TAP");
    loadSetButton.setButtonText("LOAD\nSET");
    saveSetButton.setButtonText("SAVE\nSET");
    fastSaveButton.setButtonText("FAST\nSAVE");
    commentsButton.setButtonText("COMMENTS");
    orientalButton.setButtonText("ORIENTAL\nSCALE");
    orientalButton.showSeparator = true;
    dawStartButton.setButtonText("DAW\nSTART");
    for (auto* b : {&commentsButton, &orientalButton})
        b->textColour = InstrEditStyle::kPanelLabel;
    dawStartButton.textColour = InstrEditStyle::kPanelLabel;
    setNameLabel.colour = InstrEditStyle::kPanelLabel;

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &tempoKnob, &speedSelector, &syncSelector, &energySlider, &masterKnob, &tapButton, &resetTempoButton,
             &keyboardModeSelector, &soloModeSelector, &quantSelector, &fillSelector, &transposeKnob, &loadSetButton,
             &saveSetButton, &fastSaveButton, &commentsButton, &orientalButton, &dawStartButton, &setNameLabel})
        addAndMakeVisible(c);

    // Selector and processor are given the same numbers by hand, before any hook is bound. This
    // happens for each new window and overwrites what the processor held, which is why the kept
    // set is taken earlier.
    fillSelector.selectedIndex = 0;
    quantSelector.selectedIndex = 1;
    processor.sequencer.fillLength = 0;
    processor.sequencer.transitionQuant = 1;
    Corvi::bindings::bindLeftPanel(*this);
    refreshMacroButtons();
}

void MainComponent::buildTabRow()
{
    for (int i = 0; i < kTabCount; ++i)
    {
        auto& tab = tabButtons[static_cast<size_t>(i)];
        tab.setButtonText(kTabNames[static_cast<size_t>(i)]);
        // The index is captured by value; a reference to the loop variable would dangle by the
        // time of a click.
        tab.onClick = [this, i] { selectTab(i); };
        addAndMakeVisible(tab);
    }
}

void MainComponent::buildPages()
{
    pageArea.setOpaque(false);
    addAndMakeVisible(pageArea);
    // These three pages are members of the window, so only their addresses go into the table and
    // installedPages stays empty for them.
    pages[mainPage] = &mainTab;
    pages[jumpsPage] = &jumpsTab;
    pages[crashPage] = &crashTab;
    Corvi::bindings::installStylesPage(*this);
    Corvi::bindings::installSoundsPage(*this);
    Corvi::bindings::installMixerPage(*this);
    Corvi::bindings::installSettingsPage(*this);
    Corvi::bindings::installTutorialPage(*this);
    for (int i = 0; i < kTabCount; ++i)
    {
        // Tabs still without a page get an empty PageSeam, which installPage may replace later.
        // From here on no entry is null, as selectTab and page rely on when they dereference it.
        if (pages[static_cast<size_t>(i)] == nullptr)
            installPage(i, std::make_unique<PageSeam>());
        auto* pg = pages[static_cast<size_t>(i)];
        pg->setOpaque(false);
        // Pages that came through installPage already sit in pageArea; this adds the window's own
        // three.
        if (pg->getParentComponent() != &pageArea)
            pageArea.addChildComponent(pg);
    }
    Corvi::bindings::bindSetTree(*this);
    selectTab(mainPage);
}

bool MainComponent::ownsPage(int index) const
{
    // Must name the same tabs that buildPages fills with member pages.
    return index == mainPage || index == jumpsPage || index == crashPage;
}

void MainComponent::installPage(int index, std::unique_ptr<juce::Component> newPage)
{
    // A refused page is destroyed on return, since this method already owns it.
    if (index < 0 || index >= kTabCount || ownsPage(index) || newPage == nullptr)
        return;
    // A bound page stays: its bindings and the set hooks hold it.
    if (auto* shown = pages[static_cast<size_t>(index)]; shown != nullptr && dynamic_cast<PageSeam*>(shown) == nullptr)
        return;
    auto& slot = installedPages[static_cast<size_t>(index)];
    // The move deletes the old empty page, which leaves its entry in pages dangling until the next
    // line replaces it.
    slot = std::move(newPage);
    pages[static_cast<size_t>(index)] = slot.get();
    slot->setOpaque(false);
    pageArea.addChildComponent(*slot);
    slot->setBounds(pageArea.getLocalBounds());
    // A page installed for the open tab appears at once; the others wait for selectTab.
    slot->setVisible(index == currentTab);
}

juce::Component& MainComponent::page(int index)
{
    return *pages[static_cast<size_t>(std::clamp(index, 0, kTabCount - 1))];
}

void MainComponent::buildKeyboardRow()
{
    keyboard.setAvailableRange(kKeyboardLow, kKeyboardHigh);
    keyboard.setOctaveForMiddleC(kMiddleCOctave);
    keyboard.setScrollButtonsVisible(false);
    addAndMakeVisible(keyboard);
    splitKnob.minimum = kSplitMin;
    splitKnob.maximum = kSplitMax;
    const int split = processor.chordTracker.splitPoint.load();
    splitKnob.value = std::clamp(split, kSplitMin, kSplitMax);
    // The keyboard takes the split as it is while the knob shows it within its own range: a split
    // of 20 marks key 20, with the knob at 36.
    keyboard.splitNote = split;
    addAndMakeVisible(splitKnob);
    addAndMakeVisible(holdButton);

    folderLed.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(folderLed);
    locateButton.setButtonText("LOCATE SYSTEM FOLDER");
    locateButton.setColour(juce::TextButton::buttonColourId, kLocateColour);
    locateButton.setColour(juce::TextButton::textColourOffId, juce::Colours::black);
    locateButton.setColour(juce::TextButton::textColourOnId, juce::Colours::black);
    addAndMakeVisible(locateButton);
    folderLed.found = processor.folderManager.rootFolder.isDirectory();
    Corvi::bindings::bindKeyboardRow(*this);
}

void MainComponent::runStartUp()
{
    // The first window of a processor prepares it; a later one only puts the kept set back, so
    // closing and reopening the window does not start over.
    if (! processor.uiInitialised)
        firstStart();
    else if (keptAtOpening.isValid() && processor.applySetFn)
        processor.applySetFn(keptAtOpening);

    if (processor.loadCrashSettings())
        refreshCrashFromProcessor();
    // Follows the set on purpose of order: split, chord mode and sync end up with the master
    // settings, whatever was applied before.
    pushMasterSettings();
    Corvi::GlobalMacros::get().loadZestor();
    Corvi::StyleFavorites::get().load();
    refreshMacroButtons();
    refreshVariationAvailability();
    processor.pushMasterGain();
    if (mixerTab != nullptr)
        mixerTab->setBoostDb(processor.masterBoostDb.load());
    refreshReferenceLibrary();
    Corvi::bindings::bindJumps(*this);
}

void MainComponent::firstStart()
{
    processor.activeSoloSlot = 0;
    Corvi::bindings::startSoundsPage(*this);
    if (processor.hostStateRestored && keptAtOpening.isValid() && processor.applySetFn)
        processor.applySetFn(keptAtOpening);
    // The default set is the last resort, used only when no style is loaded by now and the window
    // opened without a set.
    if (processor.currentStyle.load() == nullptr && sets != nullptr && ! showsASet)
        sets->applyDefaultSet();
    processor.uiInitialised = true;
}

void MainComponent::pushMasterSettings()
{
    auto& master = Corvi::MasterSettings::get();
    processor.pushSoloRigSettings();
    const int split = std::clamp(master.splitPoint.load(), 0, kMaxKey);
    processor.chordTracker.splitPoint = split;
    // Keeps the bass split below the main split: with a split of 54, a bass split of 60 becomes
    // 53. At split 0 the inner max stops the bound from going to -1, and both are 0.
    processor.bassSplitPoint = std::clamp(processor.bassSplitPoint.load(), 0, std::max(split - 1, 0));
    // The stored setting is the opposite of the processor's flag, so it is negated here but not
    // for the button below.
    processor.chordTracker.oneFinger = ! master.fingeredChord.load();
    processor.tempoSynced = master.tempoSynced.load();
    mainTab.fingeredButton.setToggleState(master.fingeredChord.load(), juce::dontSendNotification);
    syncSelector.selectedIndex = master.tempoSynced.load() ? 1 : 0;
    // selectedIndex is a plain field, so writing it draws nothing by itself.
    syncSelector.repaint();
}

void MainComponent::selectTab(int index)
{
    currentTab = std::clamp(index, 0, kTabCount - 1);
    for (int k = 0; k < kTabCount; ++k)
    {
        auto& tab = tabButtons[static_cast<size_t>(k)];
        tab.selected = k == currentTab;
        tab.repaint();
        pages[static_cast<size_t>(k)]->setVisible(k == currentTab);
    }
}

bool MainComponent::keyPressed(const juce::KeyPress& key)
{
    // Setting bit 0x20 folds upper case to lower, so 0x44 (D) and 0x64 (d) both match. Other keys
    // return false and stay available to other handlers.
    if ((key.getTextCharacter() | 0x20) != 'd')
        return false;
    showDebugOverlay = ! showDebugOverlay;
    repaint();
    return true;
}

void MainComponent::showStyleNotice(const juce::String& text)
{
    if (sets != nullptr)
        sets->styles.showNotice(text);
}

juce::String MainComponent::currentSetDisplayName() const
{
    return sets != nullptr ? sets->commands.currentSetDisplayName() : juce::String("No Style");
}

void MainComponent::rescanStyleBrowser()
{
    if (sets != nullptr)
        sets->choice.rescanStyleBrowser();
}

juce::ValueTree MainComponent::buildSetSnapshot() const
{
    // Without a set workflow the tree is invalid, so callers should test isValid before using it.
    return sets != nullptr ? sets->tree.buildSnapshot() : juce::ValueTree();
}

void MainComponent::applySetPayload(const juce::ValueTree& set)
{
    if (sets != nullptr)
        sets->tree.applyPayload(set);
    followOrientalEditor();
}

void MainComponent::refreshMacroButtons()
{
    mainTab.zestorButton.setToggleState(Corvi::GlobalMacros::get().engaged.load(), juce::dontSendNotification);
    if (settingsTab == nullptr)
        return;
    // The cast gives null when another kind of panel is installed, and the refresh is then
    // skipped.
    if (auto* panel = dynamic_cast<GlobalMacrosPanel*>(settingsTab->globalSettingsPanel()))
        panel->refreshFromState();
}

void MainComponent::refreshReferenceLibrary()
{
    auto* sounds = Corvi::bindings::soundsTab(*this);
    if (sounds == nullptr)
        return;
    // Emptied before the refresh calls, so none of them can show kits listed before the rescan.
    sounds->fullKits.clear();
    sounds->syncTimbreToSlot();
    sounds->refreshTimbreButtons();
    sounds->layoutInstrCells();
    sounds->refreshInstrDisplay();
    sounds->reloadInstrImage();
    sounds->refreshEditorSlotLabel();
    sounds->resized();
}

void MainComponent::refreshMixerFromProcessor()
{
    Corvi::bindings::refreshMixer(*this);
}

void MainComponent::openFinisherWindow()
{
    Corvi::bindings::openFinisher(*this);
}

void MainComponent::refreshFinisherWindow()
{
    Corvi::bindings::refreshFinisher(*this);
}

void MainComponent::openGlobalEffectsWindow(bool rightHand)
{
    Corvi::bindings::openGlobalEffects(*this, rightHand);
}

void MainComponent::timerCallback()
{
    // Repeated at the mirror's rate, nominally 30 times a second, on the message thread; slow work
    // added here would hold up the whole interface.
    Corvi::mirror::tick(*this);
    Corvi::bindings::followFinisherMeters(*this);
    Corvi::bindings::followSoloNames(*this);
}
