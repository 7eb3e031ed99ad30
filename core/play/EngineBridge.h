#pragma once

// Binds the performance code and the style player to the sample player engine
// and the finisher. Note calls made inside the block callback play at once;
// made anywhere else they go through the engine's queue, in order, for the
// next block.

#include "core/play/PerformanceEngine.h"
#include "style/StyleEnginePort.h"

#include <array>
#include <atomic>

namespace Corvi
{
class Finisher;
class SamplePlayerEngine;

class EngineBridge : public PerformanceEngine, public StyleEnginePort
{
public:
    EngineBridge(SamplePlayerEngine& engine, Finisher& finisher);

    // Either thread (queued off the block callback).
    void noteOn(int channel, int note, int velocity, bool editorPreview, float gain) override;
    void noteOff(int channel, int note, bool editorPreview) override;
    void allNotesOff(int channel) override;
    void chokeNote(int channel, int note) override;
    void pitchBend(int channel, float bend) override;
    // Audio thread; a call from elsewhere is refused.
    bool programChangeDrum(int channel, int program) override;

    // Any thread.
    void setMasterGain(float gain) override;
    void setStyleBusGain(float gain) override;
    void setSoloBusGain(float gain) override;
    void setStyleBoostGain(float gain) override;
    void setChannelFader(int channel, float gain) override;
    void setGlobalTransposeSemis(int semis) override;
    void setVelocityBias(int channel, float bias) override;
    void toggleFinisher() override;
    void soundingNotes(int channel, uint32_t (&words)[4]) const override;

    // The style player's calls, on the threads its interface names.
    void advanceTo(int offset) override;
    bool retuneNote(int channel, int oldKey, int newKey) override;
    void selectChannelPooledPreset(int channel, int number) override;
    bool kitPoolHolds(int channel, int program) const override;
    bool holdsUserKit(int channel) const override;
    InstrumentKeyRange instrumentRange(int channel) const override;
    void setStrictDrumKeys(int channel, bool on) override;
    void setChannelVolumeDerived(int channel, float volume) override;
    void setControllerVolumeGain(int channel, float gain) override;
    void setExpressionGain(int channel, float gain) override;
    void setChannelBalanceGain(int channel, float gain) override;
    void setForcePoly(int channel, bool on) override;
    void setDrumChannel(int channel, bool on) override;
    void setMonoPlay(int channel, bool holdStolen, bool retrigNew, bool retrigStolen) override;
    void setStyleLevelFactor(float gain) override;
    int instrumentCount() const override;
    void preloadChannelPreset(int channel, int number) override;
    void selectChannelPreset(int channel, int number) override;
    bool preloadDrumKit(int channel, int kit) override;
    bool publishDrumKitWithName(int channel, int kit) override;
    void clearChannel(int channel) override;
    void setBalanceRoleGainFn(std::function<float(int)> roleGain) override;

private:
    // A style channel's part gain is its controller volume times its expression.
    void updatePartGain(int channel);

    SamplePlayerEngine& engine;
    Finisher& finisher;
    std::array<std::atomic<float>, kChannels> controllerVolume;
    std::array<std::atomic<float>, kChannels> expression;
};
} // namespace Corvi
