/*
 * Runs the set workflow: saving, loading and applying sets, choosing and searching styles, and
 * baking sets for the library. SetsWorkflow joins three helpers, commands, tree and choice,
 * through tables of hooks, so they reach the window and one another only through lambdas defined
 * here. Loading a set ends in resyncControls, which makes the window's controls show the
 * processor's state. The comments and search windows are created on demand and, once closed, are
 * destroyed a little later by retire. The hooks capture this or the window, so both must outlive
 * whatever holds them.
 */
#include "ui/main/bindings/SetsWorkflow.h"

#include "core/settings/MasterSettings.h"
#include "ui/main/MainComponent.h"
#include "ui/main/StateMirror.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/sounds/SoundsTab.h"
#include "ui/widgets/GuardedDialogs.h"

namespace Corvi::bindings
{
namespace
{
constexpr int kSavedFlashMs = 450;
constexpr float kFastSpeed = 1.5f;
constexpr float kSlowSpeed = 0.75f;
// The values are selector indices and must match the order of the speed factors bound to the same
// selector.
enum SpeedChoice
{
    speedNormal = 0,
    speedDouble,
    speedHalf
};
const juce::String kSaveSetCaption{"SAVE\nSET"};
const juce::String kFastSaveCaption{"FAST\nSAVE"};
const juce::Identifier kSoundsState{"SoundsState"};

// Shows v on a selector; calls its hook when the shown choice changed and `notify` is set.
void showChoice(SelectorGroup& selector, int v, bool notify)
{
    // An index outside the options is pulled to the nearest one: with three options, 5 selects
    // index 2.
    const int index = juce::jlimit(0, selector.options.size() - 1, v);
    if (index == selector.selectedIndex)
        return;
    selector.selectedIndex = index;
    selector.repaint();
    if (notify && selector.onSelectionChanged)
        selector.onSelectionChanged(index);
}

// The hook runs only when showOnKnob reports a change, so showing the current value again has no
// effect on the engine.
void showOnKnobAndNotify(RectangleKnob& knob, double v)
{
    if (mirror::showOnKnob(knob, v) && knob.onValueChange)
        knob.onValueChange(knob.value);
}

int speedChoice(float factor)
{
    if (factor > kFastSpeed)
        return speedDouble;
    return factor < kSlowSpeed ? speedHalf : speedNormal;
}
} // namespace

// The hook builders read the window reference, so it must be initialised before the helpers. The
// hooks touch tree only when called, which is why the command hooks can be built before tree
// exists.
SetsWorkflow::SetsWorkflow(MainComponent& w, StylesTab& s)
    : window(w), styles(s), commands(commandHooks()), tree(w.processor, s, treeHooks()),
      choice(w.processor, s, tree, commands, choiceHooks())
{
    bindPage();
    bindButtons();
    auto& p = window.processor;
    p.buildSetFn = [this] { return tree.buildSnapshot(); };
    p.setLookFn = [this] { return tree.look(); };
    // An invalid tree is ignored, so the current state is kept when there is no set to apply.
    p.applySetFn = [this](const juce::ValueTree& set)
    {
        if (set.isValid())
            tree.applyPayload(set);
    };
}

// The bake callbacks refer to the editor and to this workflow's data, so a bake is told to stop
// before the members go.
SetsWorkflow::~SetsWorkflow()
{
    if (baker != nullptr)
        baker->stop();
}

SetCommands::Hooks SetsWorkflow::commandHooks()
{
    auto& p = window.processor;
    SetCommands::Hooks h;
    h.buildSnapshot = [this] { return tree.buildSnapshot(); };
    h.applyPayload = [this](const juce::ValueTree& set) { tree.applyPayload(set); };
    h.rootFolder = [&p] { return p.folderManager.rootFolder; };
    // The path is handed out only while a style is loaded; otherwise the hook returns an empty
    // string, even if an older path is still stored. The reference below follows the same rule.
    h.loadedStylePath = [&p] { return p.currentStyle.load() != nullptr ? p.currentStylePath : juce::String(); };
    h.loadedStyleRef = [&p] { return p.currentStyle.load() != nullptr ? p.currentStyleRef : juce::String(); };
    h.library = [&p] { return &p.styleLibrary; };
    // The decision comes back through reply, so the caller must not count on an answer by the time
    // this hook returns.
    h.confirmReplace = [this](const juce::File& file, std::function<void(bool)> reply)
    {
        dialogs::askOkCancel(&window, juce::MessageBoxIconType::WarningIcon, "Replace set?",
                             file.getFileName() + " already exists. Do you want to replace it?", "Replace", "Cancel",
                             std::move(reply));
    };
    return h;
}

SetTree::Hooks SetsWorkflow::treeHooks()
{
    auto& w = window;
    SetTree::Hooks h;
    h.captureSounds = [] { return juce::ValueTree(kSoundsState); };
    h.getJumps = [&w] { return w.jumpsTab.getConfig().dest; };
    h.setJumps = [&w](const SetTree::Jumps& jumps)
    {
        JumpsConfig config;
        config.dest = jumps;
        w.jumpsTab.setConfig(config);
    };
    h.soloModeIndex = [&w] { return w.soloModeSelector.selectedIndex; };
    // Notifying is needed here, because the selector's own hook is what passes the mode on to the
    // main page.
    h.selectSoloMode = [&w](int index) { showChoice(w.soloModeSelector, index, true); };
    h.showMacroEngaged = [&w](bool) { w.refreshMacroButtons(); };
    h.refreshSetEditor = [this] { refreshSetEditor(); };
    h.refreshCrash = [&w] { w.refreshCrashFromProcessor(); };
    h.resyncControls = [this] { resyncControls(); };
    return h;
}

StyleChoice::Hooks SetsWorkflow::choiceHooks()
{
    auto& w = window;
    // Wraps an action on the sounds page as a hook. The page is looked up on each call and the
    // action is skipped when there is none; the action is a plain function pointer, so the lambdas
    // passed in cannot capture anything.
    const auto onSounds = [&w](void (*action)(SoundsTab&))
    {
        return [&w, action]
        {
            if (auto* page = soundsTab(w))
                action(*page);
        };
    };
    StyleChoice::Hooks h;
    h.refreshSfzState = onSounds([](SoundsTab& s) { s.refreshSfzState(); });
    h.clearSetSuppliedSlots = onSounds(
        [](SoundsTab& s) { std::fill(std::begin(s.styleSlotRestored), std::end(s.styleSlotRestored), false); });
    h.applySoundCalibration = onSounds([](SoundsTab& s) { s.applySoundCalibration(); });
    h.refreshIgnoreToggle = onSounds([](SoundsTab& s) { s.showIgnoreProgramChangeState(); });
    h.refreshSetEditor = [this] { refreshSetEditor(); };
    h.refreshVariationAvailability = [&w] { w.refreshVariationAvailability(); };
    h.refreshMixer = [&w] { w.refreshMixerFromProcessor(); };
    h.showLoadError = [&w](const juce::String& error) { StyleChoice::showLoadErrorBox(&w, error); };
    return h;
}

void SetsWorkflow::bindPage()
{
    auto& p = window.processor;
    // The result is kept in lastChoiceLoaded because this hook returns nothing, and
    // chooseFromSearch needs to know whether the style loaded.
    styles.onStyleChosen = [this](const juce::String& key) { lastChoiceLoaded = choice.chooseStyle(key); };
    styles.isArrangerPlaying = [&p] { return p.sequencer.isPlaying(); };
    styles.isNoStyleLoaded = [&p] { return p.currentStyle.load() == nullptr; };
    styles.onOpenSearch = [this] { openSearch(); };
    choice.rescanStyleBrowser();
}

// Brings the window's controls in line with the processor and master settings after these were
// changed from outside the controls. Some controls are changed silently, others run their hooks so
// that whatever hangs on them follows.
void SetsWorkflow::resyncControls()
{
    auto& w = window;
    auto& p = w.processor;
    auto& master = MasterSettings::get();
    showOnKnobAndNotify(w.transposeKnob, p.globalTranspose.load());
    // The knob shows whole BPM; the set's tempo keeps its fraction.
    mirror::showOnKnob(w.tempoKnob, p.manualBPM.load());
    // Shown without notifying: the value comes from the master settings, and the hook would only
    // write it back there.
    showChoice(w.syncSelector, master.tempoSynced.load() ? 1 : 0, false);
    // With notification, a changed choice also stores its exact factor: a tempo factor of 1.8
    // shows as double and is then stored as 2.0.
    showChoice(w.speedSelector, speedChoice(p.tempoSpeedMult.load()), true);
    showChoice(w.quantSelector, p.sequencer.transitionQuant.load(), true);
    showChoice(w.fillSelector, p.sequencer.fillLength.load(), true);
    showChoice(w.keyboardModeSelector, p.pianoMode.load() ? 1 : 0, true);
    w.dawStartButton.setToggleState(p.dawStartFollow.load(), juce::dontSendNotification);
    w.mainTab.fingeredButton.setToggleState(master.fingeredChord.load(), juce::dontSendNotification);
    // One bit per solo, lowest first: a mask of 5 lights buttons 0 and 2.
    const uint8_t solos = p.soloEnableMask.load();
    for (int i = 0; i < MainTab::kSolos; ++i)
        w.mainTab.soloButtons[(size_t) i].setToggleState(((solos >> i) & 1) != 0, juce::dontSendNotification);
    // These bits mean muted while a lit button means sounding, so each one is inverted. No
    // notification is sent, since the button's hook would ask the processor to toggle.
    const uint16_t mutes = p.stylePlayer.elementMute.load();
    for (int e = 0; e < MainTab::kElements; ++e)
        w.mainTab.styleElementButtons[(size_t) e].setToggleState(! mirror::elementMuted(mutes, e),
                                                                 juce::dontSendNotification);
    w.refreshCrashFromProcessor();
}

void SetsWorkflow::applyDefaultSet()
{
    // A missing default set is normal and leaves the current state as it is.
    const juce::File file = commands.defaultSetFile();
    if (file.existsAsFile())
        commands.applySetFromFile(file);
}

// Shows a caption for ms milliseconds and then restores the button's usual one. The usual text is
// picked by which button was passed, not read from the button, so a second flash during the first
// cannot restore a temporary caption.
void SetsWorkflow::flashCaption(juce::Button& button, const juce::String& caption, int ms)
{
    const juce::String own = &button == &window.fastSaveButton ? kFastSaveCaption : kSaveSetCaption;
    button.setButtonText(caption);
    // The button may be gone when the delay ends; the safe pointer is null then and the restore is
    // skipped.
    juce::Component::SafePointer<juce::Button> safe(&button);
    later.after(ms,
                [safe, own]
                {
                    if (safe != nullptr)
                        safe->setButtonText(own);
                });
}

void SetsWorkflow::fastSave()
{
    auto& button = window.fastSaveButton;
    const auto result = commands.fastSave();
    // A save that did not succeed explains itself in the caption, for a time that depends on the
    // result. Success is shown by flashing the button, with its caption unchanged.
    if (result != SetCommands::FastSave::saved)
    {
        flashCaption(button, SetCommands::fastSaveCaption(result), SetCommands::fastSaveCaptionMs(result));
        return;
    }
    button.flashing = true;
    button.repaint();
    button.startTimer(kSavedFlashMs);
}

// Builds the callback for the save chooser. Only a failed write changes the button; a successful
// one passes without a message here.
std::function<void(bool)> SetsWorkflow::saveSetDone()
{
    return [this](bool written)
    {
        const auto failed = SetCommands::FastSave::failed;
        if (! written)
            flashCaption(window.saveSetButton, SetCommands::fastSaveCaption(failed),
                         SetCommands::fastSaveCaptionMs(failed));
    };
}

void SetsWorkflow::saveSet()
{
    commands.openSaveChooser(&window, saveSetDone());
}

void SetsWorkflow::bindButtons()
{
    window.loadSetButton.onClick = [this] { commands.openLoadChooser(&window); };
    window.saveSetButton.onClick = [this] { saveSet(); };
    window.fastSaveButton.onClick = [this] { fastSave(); };
    window.commentsButton.onClick = [this] { openComments(); };
}

// A window asks to be closed from inside its own callback, and destroying it there would pull the
// running code away from under it. It is parked in retired and destroyed from a later callback.
void SetsWorkflow::retire(std::unique_ptr<juce::Component> closed)
{
    retired.push_back(std::move(closed));
    later.after(0, [this] { retired.clear(); });
}

void SetsWorkflow::openComments()
{
    // A window that still exists is brought back to the front, so there is at most one and its
    // text is not replaced.
    if (commentsWindow != nullptr)
    {
        commentsWindow->setVisible(true);
        commentsWindow->toFront(true);
        return;
    }
    auto& p = window.processor;
    commentsWindow = std::make_unique<CommentsWindow>(p.comments);
    commentsWindow->onSave = [&p](const juce::String& text) { p.comments = text; };
    // Moving the pointer out leaves commentsWindow null, so the next opening builds a new window
    // from the stored comments.
    commentsWindow->onClose = [this] { retire(std::move(commentsWindow)); };
}

void SetsWorkflow::openSearch()
{
    if (styleSearchWindow != nullptr)
    {
        styleSearchWindow->raise();
        return;
    }
    auto& p = window.processor;
    styleSearchWindow = std::make_unique<StyleSearchWindow>();
    auto& content = *styleSearchWindow->content;
    content.onSearch = [this, &p](const juce::String& query)
    {
        // Titles and keys are filled in step: entry i of one belongs to entry i of the other.
        juce::StringArray titles, keys;
        for (const auto& found : p.searchStyles(query))
        {
            titles.add(found.title);
            keys.add(found.ref);
        }
        // The window pointer is tested again, since it becomes null as soon as the window is
        // closed.
        if (styleSearchWindow != nullptr)
            styleSearchWindow->content->setResults(titles, keys, query);
    };
    content.onChoose = [this](const juce::String& key) { return chooseFromSearch(key); };
    content.isArrangerPlaying = [&p] { return p.sequencer.isPlaying(); };
    styleSearchWindow->onClose = [this] { retire(std::move(styleSearchWindow)); };
}

// Loads a style picked in the search window by choosing it in the styles page, and returns whether
// it loaded.
bool SetsWorkflow::chooseFromSearch(const juce::String& key)
{
    // The match is case sensitive. An empty key or one missing from the browser's current list
    // gives -1, which can happen when the library changed after the search.
    const int index = key.isEmpty() ? -1 : styles.keys.indexOf(key, false);
    if (index < 0)
    {
        if (styleSearchWindow != nullptr)
            styleSearchWindow->content->setStatus("That style is no longer in the library.");
        return false;
    }
    // Cleared first so that an earlier success is not reported if chooseIndex does not reach the
    // choice hook.
    lastChoiceLoaded = false;
    styles.chooseIndex(index);
    return lastChoiceLoaded;
}

void SetsWorkflow::refreshSetEditor()
{
    if (setEditor != nullptr)
        setEditor->refreshFromState();
}

// Keeps a plain pointer to an editor owned elsewhere, so the editor has to stay alive while this
// workflow may refresh it or run a bake.
void SetsWorkflow::bindSetEditor(SetEditorTab& editor)
{
    auto& p = window.processor;
    setEditor = &editor;
    editor.onLevelsChanged = [&p]
    {
        // Level edits take effect at once on the loaded style; without one there is nothing to
        // refresh.
        if (const auto* style = p.currentStyle.load())
            p.stylePlayer.refreshLevels(*style);
    };
    editor.styleName = [this] { return styles.selectedTitle; };
    editor.onBake = [this](bool rebuildAll) { startBake(rebuildAll); };
    editor.onStop = [this] { stopBake(); };
}

// Starts baking sets for the library's styles, using the current state as the template. It
// refuses, with a message in the editor, when the library folder is missing or has no entries.
void SetsWorkflow::startBake(bool rebuildAll)
{
    if (setEditor == nullptr)
        return;
    auto& editor = *setEditor;
    auto& p = window.processor;
    const juce::File root = p.folderManager.rootFolder;
    if (! root.isDirectory())
    {
        editor.showRefusal("no library folder");
        return;
    }
    baker = std::make_unique<SetBaker>(p.stylePlayer.bankMap);
    SetBaker::Job job;
    job.onProgress = [&editor](int done, int total, const juce::String&) { editor.setBakeProgress(done, total); };
    job.onDone = [&editor](int written, int kept, int failed, bool stopped)
    { editor.showBakeResult(written, kept, failed, stopped); };
    job.bakeSlots = [](const SetBaker::Programs& programs) { return SoundsTab::bakeStyleSlots(programs); };
    // The snapshot is taken once, before the bake starts, so edits made while it runs do not alter
    // the template.
    job.templateSet = tree.buildSnapshot();
    job.entries = p.styleLibrary.getEntries();
    job.library = &p.styleLibrary;
    job.setsFolder = root.getChildFile(SetCommands::kSetsFolder);
    // Set from the editor's rebuild request; it tells the baker whether existing sets may be
    // overwritten.
    job.overwrite = rebuildAll;
    if (job.entries.empty())
    {
        editor.showRefusal("no styles in the library");
        return;
    }
    // The count is read before the job is moved into the baker, because its entries can no longer
    // be relied on afterwards.
    const int total = (int) job.entries.size();
    baker->start(std::move(job));
    editor.setBakeProgress(0, total);
}

void SetsWorkflow::stopBake()
{
    // Without a running bake this does nothing. The baker object is kept after stopping and
    // replaced by the next startBake.
    if (baker != nullptr && baker->isRunning())
        baker->stop();
}
} // namespace Corvi::bindings
