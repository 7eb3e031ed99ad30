#pragma once

// The set tree: the running state of every area turned into one "CorviSet"
// tree (the snapshot) and such a tree applied back to the processor, the
// engine and the pages (the apply). The processor's children are captured and
// applied here; the pages' own parts arrive through hooks that the main
// window binds. Message thread only.

#include "core/CorvinthalProcessor.h"
#include "ui/sets/StylesTab.h"

#include <array>
#include <functional>

namespace Corvi
{
class SetTree
{
public:
    static constexpr int kJumpRows = 8;
    static constexpr int kLastSection = 11;
    using Jumps = std::array<int32_t, kJumpRows>;

    struct Hooks
    {
        // SOUNDS page: its "SoundsState" child, a tree the page keeps for
        // itself while nothing in it changes (read it, add only a copy to a tree).
        std::function<juce::ValueTree()> captureSounds;
        // SOUNDS page: adds its child to a look of the state watch, in parts
        // it keeps for itself (read them, never add one to a tree).
        std::function<void(SetLook&)> addSoundsToLook;
        // SOUNDS page: its child for the snapshot of a window that goes, made
        // of the parts the page kept, which it reads no more.
        std::function<juce::ValueTree()> releaseSounds;
        // The "SfzParams" child; an invalid tree when no slot plays an SFZ instrument.
        std::function<juce::ValueTree()> captureSfzParams;
        std::function<void(const juce::ValueTree&)> applySounds;
        std::function<void(const juce::ValueTree&)> applySfzParams;
        std::function<void()> repushAllSlotParams;
        std::function<void()> commitAllSlotParams;
        std::function<void()> applySoundCalibration;
        std::function<void()> refreshIgnoreToggle;
        // JUMPS page.
        std::function<Jumps()> getJumps;
        std::function<void(const Jumps&)> setJumps;
        // Left panel: the SINGLE/MULTI selector; `selectSoloMode` takes the
        // index, repaints and calls the selector's change hook.
        std::function<int()> soloModeIndex;
        std::function<void(int)> selectSoloMode;
        // The ZESTOR button (without notification) and the macros panel.
        std::function<void(bool)> showMacroEngaged;
        std::function<void()> refreshSetEditor;
        std::function<void()> refreshGlobalEffects;
        std::function<void()> refreshCrash;
        std::function<void()> refreshMixer;
        std::function<void()> refreshFinisher;
        // The left panel's and MAIN page's controls brought in line with the processor.
        std::function<void()> resyncControls;
    };

    SetTree(CorvinthalProcessor& processor, StylesTab& styles, Hooks hooks);
    // Replaces the hooks, once the pages they reach exist.
    void setHooks(Hooks newHooks) { hooks = std::move(newHooks); }

    juce::ValueTree buildSnapshot() const;
    // The snapshot of a window that goes: the page's kept trees go into it as
    // they are, and the page reads them no more.
    juce::ValueTree buildLastSnapshot() const;
    // The snapshot as one look of the state watch reads it; the SOUNDS page's
    // child in the parts the page keeps.
    SetLook look() const;
    void applyPayload(const juce::ValueTree& tree);
    // Applies "zestorMode" of a "UiState" tree alone (off when missing).
    void applyMacroEngagedState(const juce::ValueTree& uiState);
    juce::String displayNameForStyleRef(const juce::String& reference) const;
    // The style that `path` names is the one loaded.
    bool isLoadedStyle(const juce::String& path) const;
    // Every engine channel at unity mixer gain and a 0 dB base trim.
    static void resetMixerGains(SamplePlayerEngine& engine);

    static constexpr int kSoloModeChoices = 2;

private:
    juce::ValueTree assemble(bool copyKept) const;
    // The children that follow the SOUNDS page's, in their order.
    SetChildren childrenAfterSounds() const;
    void applyStyleLevels(const juce::ValueTree& tree);
    void applyStyle(const juce::ValueTree& global, const juce::ValueTree& link);
    void applyJumps(const juce::ValueTree& jumps);
    void applySounds(const juce::ValueTree& tree);
    void applyUiState(const juce::ValueTree& ui);
    static void call(const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }

    CorvinthalProcessor& processor;
    StylesTab& styles;
    Hooks hooks;
};
} // namespace Corvi
