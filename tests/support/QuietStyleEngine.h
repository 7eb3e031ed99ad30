#pragma once

// A style engine port that does nothing and reports nothing held, for tests
// that give the style player an engine but look only at a few of its calls:
// derive and override those.

#include "style/StyleEnginePort.h"

namespace Corvi::test
{
class QuietStyleEngine : public StyleEnginePort
{
public:
    void noteOn(int, int, int, bool, float) override {}
    void noteOff(int, int, bool) override {}
    bool retuneNote(int, int, int) override { return false; }
    void allNotesOff(int) override {}
    void pitchBend(int, float) override {}
    bool programChangeDrum(int, int) override { return false; }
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
    void setStyleBoostGain(float) override {}
    void setStyleLevelFactor(float) override {}
    int instrumentCount() const override { return 0; }
    void preloadChannelPreset(int, int) override {}
    void selectChannelPreset(int, int) override {}
    bool preloadDrumKit(int, int) override { return false; }
    bool publishDrumKitWithName(int, int) override { return false; }
    void clearChannel(int) override {}
    void setBalanceRoleGainFn(std::function<float(int)>) override {}
};
} // namespace Corvi::test
