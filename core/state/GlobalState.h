#pragma once

// The set's "GlobalState" child: the loaded style, the keyboard zones and
// harmony, transposition, tempo, energy, transitions, the right hand's slots,
// piano mode, host-start follow, the insert-chain bypass, the style element
// mutes, the reference instruments on the style slots and the solo channels'
// scale tunings. Message thread only.

#include "core/state/SetStateEngine.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace Corvi
{
class PerformanceEngine;
class RemoteDispatcher;
class StyleEnginePort;
class StylePlayer;
class StyleSequencer;
struct PlayState;

class GlobalState
{
public:
    static inline const juce::Identifier kType{"GlobalState"};
    static constexpr int kPitchClasses = 12;

    // The processor's style operations.
    struct Styles
    {
        std::function<bool()> loaded;
        std::function<bool(const juce::File&, juce::String& error)> loadFile;
        std::function<bool(const juce::String& key)> libraryHas;
        std::function<bool(const juce::String& key, juce::String& error)> loadByRef;
    };

    // What the codec reads and writes besides the play state: the notes go
    // through `notes`, which queues calls made off the audio thread.
    struct Parts
    {
        PlayState& play;
        RemoteDispatcher& remote;
        PerformanceEngine& notes;
        StyleEnginePort& channels;
        SetStateEngine& engine;
        StyleSequencer& sequencer;
        StylePlayer& player;
        juce::String& comments;
        const juce::String& currentStylePath;
        Styles styles;
    };

    explicit GlobalState(Parts parts) : p(std::move(parts)) {}

    juce::ValueTree capture() const;
    // Does nothing for an invalid tree; the type is not checked.
    void apply(const juce::ValueTree& tree);

    // The rules a set shares with the main window's own controls.
    // The harmony slot (7) and anything above it are ignored; below 0 is 0.
    void setBassZoneSlot(int slot);
    // The processor's flag and every channel's insert-chain bypass, channel 0 first.
    void setBypassInstrumentChain(bool on);

private:
    void applyEnergy(const juce::ValueTree& tree);
    void applyStyle(const juce::ValueTree& tree);
    void applyReferenceVoices(const juce::ValueTree& tree);
    void applyTempo(const juce::ValueTree& tree);
    void applyMutes(const juce::ValueTree& tree);
    void applyScales(const juce::ValueTree& tree);
    void captureScales(juce::ValueTree& tree) const;

    Parts p;
};
} // namespace Corvi
