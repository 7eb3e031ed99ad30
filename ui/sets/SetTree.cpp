/*
 * Turns the state of the window and the processor into one ValueTree and applies such a tree back.
 * The snapshots and look() share childrenAfterSounds, so they take the same children in the same
 * order after the sounds. applyPayload hands each child to the processor or to a hook, then calls
 * the refresh hooks so the controls show the new state. Much of the order there matters, since
 * later steps overwrite what earlier ones may have changed. Most hooks are optional and are tested
 * before use.
 */
#include "ui/sets/SetTree.h"

#include "base/Names.h"
#include "base/StyleLevels.h"
#include "core/settings/DisplayNames.h"
#include "core/settings/SettingsFile.h"
#include "engine/macros/GlobalMacros.h"

namespace Corvi
{
namespace
{
// These names are both written into a set and looked up again when it is applied, so renaming one
// makes its child or property unreadable in sets already saved.
const juce::Identifier kRoot{"CorviSet"};
const juce::Identifier kSounds{"SoundsState"}, kGlobal{"GlobalState"}, kMixer{"MixerState"}, kCrash{"CrashState"},
    kKitUnity{"KitUnity"}, kIgnorePc{"IgnorePc"}, kSfz{"SfzState"}, kSectionFx{"SectionFx"},
    kStyleLevels{"StyleLevels"}, kJumps{"JumpsState"}, kUi{"UiState"}, kStyleLink{"StyleLink"}, kSfzParams{"SfzParams"};
const juce::Identifier kSingleMulti{"singleMulti"}, kZestor{"zestorMode"}, kStylesPage{"stylesPage"},
    kStyleName{"styleName"}, kStyleId{"styleId"}, kRelPath{"relPath"}, kStylePath{"currentStylePath"};
constexpr const char* kStylesFolder = "styles";

juce::Identifier jumpId(int row)
{
    // Row 0 is stored as "d0", row 1 as "d1" and so on; applyJumps builds the same names to read
    // them.
    return juce::Identifier("d" + juce::String(row));
}
} // namespace

SetTree::SetTree(CorvinthalProcessor& p, StylesTab& s, Hooks h) : processor(p), styles(s), hooks(std::move(h)) {}

SetLook SetTree::look() const
{
    SetLook look;
    if (hooks.addSoundsToLook)
        hooks.addSoundsToLook(look);
    else
        look.add(hooks.captureSounds ? hooks.captureSounds() : juce::ValueTree(kSounds));
    // Sounds first, then the rest, in the order assemble uses.
    for (const auto& child : childrenAfterSounds())
        look.add(child);
    return look;
}

SetChildren SetTree::childrenAfterSounds() const
{
    SetChildren all;
    for (auto& child : processor.captureSetChildren())
    {
        // SfzParams is placed directly in front of SectionFx. If the processor gives no SectionFx
        // child, or the captured tree is invalid, the set carries no SfzParams.
        if (child.hasType(kSectionFx))
            if (auto sfzParams = hooks.captureSfzParams ? hooks.captureSfzParams() : juce::ValueTree();
                sfzParams.isValid())
                all.push_back(std::move(sfzParams));
        all.push_back(std::move(child));
    }

    juce::ValueTree jumps(kJumps);
    // Without the hook a value-initialised table is written, so a row property exists for each
    // jump row either way.
    const Jumps config = hooks.getJumps ? hooks.getJumps() : Jumps{};
    for (int row = 0; row < kJumpRows; ++row)
        jumps.setProperty(jumpId(row), config[(size_t) row], nullptr);
    all.push_back(jumps);

    juce::ValueTree ui(kUi);
    ui.setProperty(kSingleMulti, hooks.soloModeIndex ? hooks.soloModeIndex() : 0, nullptr);
    ui.setProperty(kZestor, GlobalMacros::get().engaged.load(), nullptr);
    ui.setProperty(kStylesPage, styles.currentPage, nullptr);
    ui.setProperty(kStyleName, styles.selectedTitle, nullptr);
    all.push_back(ui);
    return all;
}

juce::ValueTree SetTree::buildSnapshot() const
{
    return assemble(true);
}

juce::ValueTree SetTree::buildLastSnapshot() const
{
    return assemble(false);
}

// A ValueTree node can have one parent, so a kept sounds child is copied before it joins the root.
// For the last snapshot releaseSounds gives the child away instead, which saves the copy but is
// not meant for a page that lives on.
juce::ValueTree SetTree::assemble(bool copyKept) const
{
    juce::ValueTree root(kRoot);
    // The SOUNDS page keeps its child for itself; a set gets a copy while the page lives.
    if (copyKept || ! hooks.releaseSounds)
        root.appendChild(hooks.captureSounds ? hooks.captureSounds().createCopy() : juce::ValueTree(kSounds), nullptr);
    else
        root.appendChild(hooks.releaseSounds(), nullptr);
    for (const auto& child : childrenAfterSounds())
        root.appendChild(child, nullptr);
    return root;
}

void SetTree::applyPayload(const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return;
    // The set is what the window shows: the page picks no first style over it.
    styles.stopTimer();
    // A child missing from the set arrives below as an invalid tree, so each of these steps has to
    // cope with one.
    applyStyleLevels(tree.getChildWithName(kStyleLevels));
    processor.applyKitUnityState(tree.getChildWithName(kKitUnity));
    processor.applyIgnorePcState(tree.getChildWithName(kIgnorePc));
    call(hooks.refreshIgnoreToggle);
    // The style comes before the jumps, sounds and mixer, so the values stored in the set are
    // applied after anything that loading a style changes.
    applyStyle(tree.getChildWithName(kGlobal), tree.getChildWithName(kStyleLink));
    applyJumps(tree.getChildWithName(kJumps));
    applySounds(tree);
    processor.applyCrashState(tree.getChildWithName(kCrash));
    processor.applySectionFxState(tree.getChildWithName(kSectionFx));
    call(hooks.refreshGlobalEffects);
    call(hooks.refreshCrash);

    // Without this reset, a channel the set's mixer state does not mention would keep the level of
    // the set before it.
    resetMixerGains(processor.engine);
    processor.applyMixerState(tree.getChildWithName(kMixer));
    call(hooks.refreshMixer);
    call(hooks.refreshFinisher);

    // The UI state comes late because it reads the solo mask that the steps above have restored
    // and puts it back after a mode change.
    applyUiState(tree.getChildWithName(kUi));
    call(hooks.resyncControls);
    call(hooks.refreshCrash);
}

void SetTree::applyStyleLevels(const juce::ValueTree& tree)
{
    processor.applyStyleLevelsState(tree);
    call(hooks.refreshSetEditor);
}

void SetTree::applyStyle(const juce::ValueTree& global, const juce::ValueTree& link)
{
    // GlobalState takes precedence: when it is present the StyleLink child is not looked at.
    if (global.isValid())
    {
        processor.applyGlobalState(global);
        // A style this root lacks stays the set's, and the page says which it is.
        const juce::String path = global[kStylePath].toString();
        // An empty text clears the notice. That happens when the set names no style or when the
        // style it names is the one now loaded.
        styles.showMissingStyle(path.isEmpty() || isLoadedStyle(path) ? juce::String() : displayNameForStyleRef(path));
        return;
    }
    if (! link.isValid())
        return;
    // A set that links its style says itself when the link does not resolve.
    styles.showMissingStyle({});
    const juce::String styleId = link[kStyleId].toString();
    // The id is preferred, and the relative path is used when the id is empty.
    const juce::String reference = styleId.isNotEmpty() ? styleId : link[kRelPath].toString();
    const juce::File root = processor.folderManager.rootFolder;
    if (reference.isEmpty() || ! root.isDirectory())
        return;
    // A reference that names a file under "styles" becomes that file's full path; anything else,
    // such as an id, goes to loadStyleByRef unchanged.
    const juce::File candidate = childInside(root.getChildFile(kStylesFolder), reference);
    const juce::String path = candidate.existsAsFile() ? candidate.getFullPathName() : reference;
    // The style already loaded is not loaded a second time, which also skips the selection and
    // calibration steps below.
    if (processor.currentStyle.load() != nullptr && path == processor.currentStylePath)
        return;
    juce::String error;
    if (! processor.loadStyleByRef(path, error))
    {
        styles.showNotice("SET LINKS A STYLE THAT NO LONGER RESOLVES");
        return;
    }
    styles.setSelectedStylePath(path, displayNameForStyleRef(path));
    call(hooks.applySoundCalibration);
}

void SetTree::applyJumps(const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return;
    // Starting from the present table means that a row the set lacks, or stores out of range,
    // keeps its section: with "d0" at -1, row 0 does not change.
    Jumps config = hooks.getJumps ? hooks.getJumps() : Jumps{};
    for (int row = 0; row < kJumpRows; ++row)
    {
        const auto id = jumpId(row);
        if (! tree.hasProperty(id))
            continue;
        const int value = tree[id];
        // A section outside the table is kept from the sequencer as from the page.
        if (value >= 0 && value <= kLastSection)
            config[(size_t) row] = value;
    }
    if (hooks.setJumps)
        hooks.setJumps(config);
    // The page and the sequencer get the same table, and the sequencer gets it even when no
    // setJumps hook is connected.
    for (int row = 0; row < kJumpRows; ++row)
        processor.sequencer.jumps[row].store(config[(size_t) row]);
}

void SetTree::applySounds(const juce::ValueTree& tree)
{
    const auto sounds = tree.getChildWithName(kSounds);
    if (sounds.isValid() && hooks.applySounds)
        hooks.applySounds(sounds);
    // The ignored slots are restored after the set's sounds went in, and the parameters are pushed
    // after that, so the push sees the final slots.
    processor.restoreIgnorePcSlots();
    call(hooks.repushAllSlotParams);
    processor.applySfzState(tree.getChildWithName(kSfz));
    // The parameters follow the SfzState they belong to. The hook is called even when the set has
    // no SfzParams child, and then receives an invalid tree.
    if (hooks.applySfzParams)
        hooks.applySfzParams(tree.getChildWithName(kSfzParams));
}

void SetTree::applyUiState(const juce::ValueTree& ui)
{
    // This runs before the validity test on purpose: a set without UiState reads as not engaged
    // and switches the macros off instead of keeping the last state.
    applyMacroEngagedState(ui);
    if (! ui.isValid())
        return;
    const int current = hooks.soloModeIndex ? hooks.soloModeIndex() : 0;
    // The index is clamped to the selector's choices, so a stored -1 becomes 0 and a number too
    // large becomes the last choice.
    const int wanted = juce::jlimit(0, kSoloModeChoices - 1, Corvi::settings::readInt(ui, kSingleMulti, current));
    if (wanted != current && hooks.selectSoloMode)
    {
        // The selector's hook clears the solo choices when it goes to SINGLE;
        // the mask this set restored stays.
        const uint8_t restoredMask = processor.soloEnableMask.load();
        hooks.selectSoloMode(wanted);
        processor.setSoloEnableMask(restoredMask);
    }
    if (ui.hasProperty(kStyleName))
        styles.restoreSelection(ui[kStyleName].toString());
}

void SetTree::applyMacroEngagedState(const juce::ValueTree& ui)
{
    const bool engaged = (bool) ui.getProperty(kZestor, false);
    GlobalMacros::get().engaged.store(engaged);
    if (hooks.showMacroEngaged)
        hooks.showMacroEngaged(engaged);
    // The flag is stored before the slot parameters are committed, so the commit works with the
    // new state.
    call(hooks.commitAllSlotParams);
}

bool SetTree::isLoadedStyle(const juce::String& path) const
{
    // currentStylePath counts only while a style is loaded, so a path without a style never
    // matches.
    if (processor.currentStyle.load() == nullptr)
        return false;
    // An absolute path is also compared in the form juce::File gives it, so a different spelling
    // of the same path can match. Relative references skip this, as juce::File expects an absolute
    // path.
    return path == processor.currentStylePath ||
           (juce::File::isAbsolutePath(path) && juce::File(path).getFullPathName() == processor.currentStylePath);
}

juce::String SetTree::displayNameForStyleRef(const juce::String& reference) const
{
    // A style in the library shows its title; any other gets a name made from the reference text.
    if (const auto* entry = processor.styleLibrary.find(reference))
        return entry->title;
    return displayNameForPath(reference);
}

void SetTree::resetMixerGains(SamplePlayerEngine& engine)
{
    for (int channel = 0; channel < SamplePlayerEngine::kNumChannels; ++channel)
    {
        // Fader gain 1.0 and base level 0 dB are both neutral, so a channel passes at its original
        // level until the mixer state sets it.
        engine.setChannelFaderGain(channel, 1.0f);
        engine.setChannelBaseDb(channel, 0.0f);
    }
}
} // namespace Corvi
