/*
 * Declares the adapter that lets set-state code work on the sample player engine through the
 * SetStateEngine interface. Each override is a thin pass-through, so the engine stays the single
 * holder of the values, and a getter reports what the engine holds at the moment of the call.
 */
#pragma once

// The set state's view of the sample player engine.

#include "core/state/SetStateEngine.h"

namespace Corvi
{
// A forward declaration is enough because the class only holds a reference; the engine's full
// header is needed only where the methods are defined.
class SamplePlayerEngine;

class EngineSetBinding : public SetStateEngine
{
public:
    // Binds to an engine owned elsewhere, which must outlive this object. In the initialiser the
    // first name is the member and the one in brackets is the parameter.
    explicit EngineSetBinding(SamplePlayerEngine& engine) : engine(engine) {}

    bool isDrumChannel(int channel) const override;
    void setBypassChain(int channel, bool on) override;
    float scaleTuneCents(int channel, int pitchClass) const override;
    void setScaleTuneCents(int channel, int pitchClass, float cents) override;
    int presetNumber(int channel) const override;
    int channelDrumProgram(int channel) const override;

    float channelFaderGain(int channel) const override;
    float channelBaseDb(int channel) const override;
    void setChannelBaseDb(int channel, float db) override;
    float styleBusGain() const override;
    float soloBusGain() const override;
    void setStyleBaseUnityGain(float gain) override;
    float channelPresetGainPct(int channel) const override;
    float channelPresetBaseDb(int channel) const override;
    void setChannelPresetGain(int channel, float gainPct, float baseDb) override;

    // These three hand out references to the engine's own objects, so a change made through them
    // acts on the engine at once. That is why they are not const.
    StyleDucker& ducker() override;
    SectionSendFx& styleSends() override;
    SectionSendFx& soloSends() override;

    KitUnityMap kitBaseUnity() const override;
    void setKitBaseUnity(int kitProgram, float db) override;
    void replaceKitBaseUnity(const KitUnityMap& map) override;

    juce::String kitName(int channel) const override;
    bool loadFullKitOnChannel(int channel, int msb, int lsb, int program) override;
    bool sfzActive(int channel) const override;
    juce::String sfzFile(int channel) const override;
    bool loadSfzOnChannel(int channel, const juce::File& sfz, juce::String& error, juce::String& name) override;
    void clearSfzOnChannel(int channel) override;

    std::optional<InstrumentPreset> soloPreset(int number) const override;
    juce::String displayName(int instrument) const override;
    juce::String packFileName(int instrument) const override;
    void setInstrumentPresetFolders(const juce::Array<juce::File>& folders) override;
    void setStyleInstrumentPresetFolders(const juce::Array<juce::File>& folders) override;
    void reapplyMelodicPreset(int number) override;
    void reapplyDrumPreset(int number) override;
    std::vector<FullKitMap::Entry> fullKits() const override;

private:
    SamplePlayerEngine& engine;
};
} // namespace Corvi
