#pragma once

// The engine as the processor's parts of a set and its preset and kit
// services read and write it, beyond the note and mixer calls of
// PerformanceEngine and the style channels' calls of StyleEnginePort. The
// processor binds it to its sample player engine; tests bind it to a recorder.

#include "sources/FullKitMap.h"
#include "sources/InstrumentPreset.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

namespace Corvi
{
class SectionSendFx;
class StyleDucker;

// Kit program number to base-unity trim in dB.
using KitUnityMap = std::map<int, float>;

class SetStateEngine
{
public:
    static constexpr int kChannels = 24;
    static constexpr int kStyleSlots = 8;
    static constexpr int kFirstSoloChannel = 16;
    static constexpr int kNoNumber = -1;

    virtual ~SetStateEngine() = default;

    // Channel values; any thread, single atomics.
    virtual bool isDrumChannel(int channel) const = 0;
    virtual void setBypassChain(int channel, bool on) = 0;
    virtual float scaleTuneCents(int channel, int pitchClass) const = 0;
    virtual void setScaleTuneCents(int channel, int pitchClass, float cents) = 0;
    // The instrument the channel last selected; kNoNumber for none.
    virtual int presetNumber(int channel) const = 0;
    // The kit program the channel plays; kNoNumber for none.
    virtual int channelDrumProgram(int channel) const = 0;

    // Mix; any thread.
    virtual float channelFaderGain(int channel) const = 0;
    virtual float channelBaseDb(int channel) const = 0;
    // Stores the base level and recomputes the channel's output gain.
    virtual void setChannelBaseDb(int channel, float db) = 0;
    virtual float styleBusGain() const = 0;
    virtual float soloBusGain() const = 0;
    virtual void setStyleBaseUnityGain(float gain) = 0;
    virtual float channelPresetGainPct(int channel) const = 0;
    virtual float channelPresetBaseDb(int channel) const = 0;
    // Stores the preset gain percent and base-unity dB, and the linear preset gain made of them.
    virtual void setChannelPresetGain(int channel, float gainPct, float baseDb) = 0;

    // Message thread: the effects the engine owns.
    virtual StyleDucker& ducker() = 0;
    virtual SectionSendFx& styleSends() = 0;
    virtual SectionSendFx& soloSends() = 0;

    // Kit base unity. The audio thread reads it when a drum program change
    // applies a kit's level; each change waits until no block uses it.
    // Message thread.
    virtual KitUnityMap kitBaseUnity() const = 0;
    virtual void setKitBaseUnity(int kitProgram, float db) = 0;
    // Every trim at once.
    virtual void replaceKitBaseUnity(const KitUnityMap& map) = 0;

    // Message thread: kits and SFZ instruments.
    virtual juce::String kitName(int channel) const = 0;
    virtual bool loadFullKitOnChannel(int channel, int msb, int lsb, int program) = 0;
    virtual bool sfzActive(int channel) const = 0;
    // The SFZ file's path, copied under the engine's SFZ lock.
    virtual juce::String sfzFile(int channel) const = 0;
    virtual bool loadSfzOnChannel(int channel, const juce::File& sfz, juce::String& error, juce::String& name) = 0;
    virtual void clearSfzOnChannel(int channel) = 0;

    // Message thread: the instrument catalogue and the preset maps.
    virtual std::optional<InstrumentPreset> soloPreset(int number) const = 0;
    virtual juce::String displayName(int instrument) const = 0;
    // The file name, with extension, of the instrument's sample pack.
    virtual juce::String packFileName(int instrument) const = 0;
    virtual void setInstrumentPresetFolders(const juce::Array<juce::File>& folders) = 0;
    virtual void setStyleInstrumentPresetFolders(const juce::Array<juce::File>& folders) = 0;
    virtual void reapplyMelodicPreset(int number) = 0;
    virtual void reapplyDrumPreset(int number) = 0;
    virtual std::vector<FullKitMap::Entry> fullKits() const = 0;
};
} // namespace Corvi
