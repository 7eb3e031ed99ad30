/*
 * Connects the left panel and the keyboard row to the processor: tempo, levels, playing modes,
 * split point and library folder. Hooks convert a control's value to the engine's units, limit it
 * where needed and store it. Settings that belong to the installation also go through
 * storeSetting, which marks the master settings dirty only when the value differs. A change of
 * library folder runs a longer chain that rescans, then refreshes the controls, the style browser
 * and the folder light.
 */
#include "core/settings/MasterSettings.h"
#include "engine/macros/GlobalMacros.h"
#include "style/StyleLoading.h"
#include "ui/main/MainComponent.h"
#include "ui/main/StateMirror.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/sounds/SoundsTab.h"
#include "ui/widgets/GuardedDialogs.h"

#include <cmath>

namespace Corvi::bindings
{
namespace
{
constexpr int kMaxTranspose = 11;
constexpr int kMaxEnergy = 200;
constexpr float kNeutralEnergy = 100.0f;
constexpr int kMaxKey = 127;
constexpr float kPercent = 0.01f;
// Indexed by the speed selector: 0 is normal, 1 double, 2 half. The set workflow's SpeedChoice
// uses the same order, and the two must stay in step.
constexpr std::array<float, 3> kSpeedFactors{1.0f, 2.0f, 0.5f};

// Swapping and comparing in one atomic step tells whether the value changed, so repeating the
// current choice does not mark the settings dirty.
template <typename T>
void storeSetting(std::atomic<T>& field, T value)
{
    if (field.exchange(value) != value)
        MasterSettings::get().dirty = true;
}

void bindTempo(MainComponent& w)
{
    auto& p = w.processor;
    w.tempoKnob.onValueChange = [&p](double v) { p.setManualBpm(static_cast<float>(v)); };
    // An index outside the table falls back to normal speed.
    w.speedSelector.onSelectionChanged = [&p](int index)
    { p.tempoSpeedMult = index >= 0 && index < 3 ? kSpeedFactors[static_cast<size_t>(index)] : 1.0f; };
    w.syncSelector.onSelectionChanged = [&p](int index)
    {
        const bool synced = index == 1;
        p.tempoSynced = synced;
        storeSetting(MasterSettings::get().tempoSynced, synced);
    };
    w.tapButton.onClick = [&p] { p.tapTempo(); };
    w.resetTempoButton.onClick = [&p]
    {
        // The offset has to be cleared before the tempo is worked out, because the next line reads
        // it back.
        p.userBpmDelta = 0.0f;
        p.manualBPM = manualTempoFor(p.styleBpm.load(), p.userBpmDelta.load());
    };
}

void bindLevels(MainComponent& w)
{
    auto& p = w.processor;
    w.energySlider.onValueChange = [&w, &p](double v)
    {
        const int energy = std::clamp(static_cast<int>(v), 0, kMaxEnergy);
        p.setStyleEnergy(energy);
        // The open editor takes energy as -1..1 around the neutral 100: 0 gives -1, 150 gives 0.5
        // and 200 gives 1.
        if (auto* sounds = soundsTab(w); sounds != nullptr && sounds->melodicEditor != nullptr)
            sounds->melodicEditor->setStyleEnergy(std::clamp((energy - kNeutralEnergy) / kNeutralEnergy, -1.0f, 1.0f));
    };
    w.masterKnob.onValueChange = [&w, &p](double v)
    {
        // The knob works in percent and the gain is a factor, so 80 becomes 0.8.
        const float g = static_cast<float>(v) * kPercent;
        p.masterGain = std::max(g, 0.0f);
        p.pushMasterGain();
        if (w.mixerTab != nullptr)
            w.mixerTab->master.setLevel(g);
    };
    w.transposeKnob.onValueChange = [&p](double v)
    {
        // Rounding before the cast keeps 3.6 from being cut to 3; it becomes 4. The result is then
        // held to 11 semitones either way.
        const int t = std::clamp(static_cast<int>(std::round(v)), -kMaxTranspose, kMaxTranspose);
        p.globalTranspose = t;
        p.engineBridge.setGlobalTransposeSemis(t);
    };
}

void bindModes(MainComponent& w)
{
    auto& p = w.processor;
    w.keyboardModeSelector.onSelectionChanged = [&w, &p](int index)
    {
        const bool piano = index == 1;
        p.pianoMode = piano;
        w.keyboard.pianoMode = piano;
        w.keyboard.repaint();
    };
    w.soloModeSelector.onSelectionChanged = [&w](int index) { w.mainTab.setSoloSingleMode(index == 0); };
    w.quantSelector.onSelectionChanged = [&p](int index) { p.sequencer.transitionQuant = index; };
    w.fillSelector.onSelectionChanged = [&p](int index) { p.sequencer.fillLength = index; };
    w.dawStartButton.onClick = [&w, &p] { p.dawStartFollow = w.dawStartButton.getToggleState(); };
    w.orientalButton.onClick = [&w] { w.toggleArabicQuickEditor(); };
    w.mainTab.onZestorToggled = [&w](bool on)
    {
        // Same order as the macro switch on the settings page: the flag first, then the commit and
        // the buttons that depend on it.
        GlobalMacros::get().engaged = on;
        commitAllSlots(w);
        w.refreshMacroButtons();
    };
}
} // namespace

void bindLeftPanel(MainComponent& w)
{
    bindTempo(w);
    bindLevels(w);
    bindModes(w);
}

void bindKeyboardRow(MainComponent& w)
{
    auto& p = w.processor;
    w.splitKnob.onValueChange = [&w, &p](double v)
    {
        const int k = static_cast<int>(v);
        w.keyboard.splitNote = k;
        w.keyboard.repaint();
        const int split = std::clamp(k, 0, kMaxKey);
        p.chordTracker.splitPoint = split;
        storeSetting(MasterSettings::get().splitPoint, split);
        // Lowering the split can leave the bass split above it, so the bass split is pulled down
        // again. With the split moved to 48, a bass split of 55 becomes 47.
        p.bassSplitPoint = std::clamp(p.bassSplitPoint.load(), 0, std::max(split - 1, 0));
    };
    w.holdButton.onClick = [&w, &p] { p.sequencer.hold = w.holdButton.getToggleState(); };

    w.processor.folderManager.onChanged = [&w, &p]
    {
        p.rescanFromFolderManager();
        // The new root's settings are in force now; the chord mode and sync
        // controls show them.
        w.pushMasterSettings();
        w.rescanStyleBrowser();
        w.refreshReferenceLibrary();
        const bool found = p.folderManager.rootFolder.isDirectory();
        // The light is repainted only when its state flips.
        if (w.folderLed.found != found)
        {
            w.folderLed.found = found;
            w.folderLed.repaint();
        }
        // The new folder is already in use at this point; the notice concerns only the next start.
        if (! p.folderManager.locatorSaved)
            w.showStyleNotice("FOLDER SET, BUT COULD NOT BE SAVED FOR NEXT TIME");
    };
    w.locateButton.onClick = [&w, &p]
    {
        const auto root = p.folderManager.rootFolder;
        // The chooser starts in the current library folder, or in the user's documents when that
        // folder does not exist.
        const auto start =
            root.isDirectory() ? root : juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
        const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
        w.locateChooser.open(&w, {"Locate Corvinthal folder", start, {}, flags},
                             [&p](const juce::File& folder)
                             {
                                 // An empty result is not a directory, so it leaves the current
                                 // folder untouched.
                                 if (folder.isDirectory())
                                     p.folderManager.setRootFolder(folder);
                             });
    };
}
} // namespace Corvi::bindings
