#pragma once

// Binds the performance code and the style player to the sound engine. Until
// an engine is bound every call is silent: the processor then runs, routes and
// keeps its state, and produces no sound.

#include "core/play/PerformanceEngine.h"
#include "style/StyleEnginePort.h"

namespace Corvi
{
class EngineBridge : public PerformanceEngine, public StyleEnginePort
{
public:
    // PerformanceEngine and StyleEnginePort note interface; audio thread.
    void noteOn(int, int, int, bool, float) override {}
    void noteOff(int, int, bool) override {}
    void allNotesOff(int) override {}
    void pitchBend(int, float) override {}
    bool programChangeDrum(int, int) override { return false; }

    // PerformanceEngine mixer; any thread.
    void setMasterGain(float) override {}
    void setStyleBusGain(float) override {}
    void setSoloBusGain(float) override {}
    void setStyleBoostGain(float) override {}
    void setChannelFader(int, float) override {}
    void setGlobalTransposeSemis(int) override {}
    void setVelocityBias(int, float) override {}
    void toggleFinisher() override {}
    void soundingNotes(int, uint32_t (&)[4]) const override {}

    // StyleEnginePort; threads as that interface says.
    bool retuneNote(int, int, int) override { return false; }
    void selectChannelPooledPreset(int, int) override {}
    bool kitPoolHolds(int, int) const override { return false; }
    bool holdsUserKit(int) const override { return false; }
    InstrumentKeyRange instrumentRange(int) const override { return {}; }
    void setStrictDrumKeys(int, bool) override {}
    void setChannelVolumeDerived(int, float) override {}
    void setControllerVolumeGain(int, float) override {}
    void setExpressionGain(int, float) override {}
    void setChannelBalanceGain(int, float) override {}
    void setForcePoly(int, bool) override {}
    void setDrumChannel(int, bool) override {}
    void setMonoPlay(int, bool, bool, bool) override {}
    void setStyleLevelFactor(float) override {}
    int instrumentCount() const override { return 0; }
    void preloadChannelPreset(int, int) override {}
    void selectChannelPreset(int, int) override {}
    bool preloadDrumKit(int, int) override { return false; }
    bool publishDrumKitWithName(int, int) override { return false; }
    void clearChannel(int) override {}
    void setBalanceRoleGainFn(std::function<float(int)>) override {}
};
} // namespace Corvi
