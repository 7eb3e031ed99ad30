#pragma once

// The engine operations the style player makes on the eight style channels.
// The processor hands the player an adapter over its sample player engine;
// tests hand it a recorder.

#include <functional>

namespace Corvi
{
struct InstrumentKeyRange
{
    int low = 0;
    int high = 127;
    int octaveOffset = 0;
};

class StyleEnginePort
{
public:
    virtual ~StyleEnginePort() = default;

    // Audio thread: the calls that follow take effect at sample `offset` of
    // the block; offsets within a block never decrease. A port that renders
    // nothing itself has nothing to do.
    virtual void advanceTo(int offset) { (void) offset; }

    // Audio thread: notes, controllers and program changes during playback.
    virtual void noteOn(int channel, int key, int velocity, bool editorPreview, float gain) = 0;
    virtual void noteOff(int channel, int key, bool editorPreview) = 0;
    virtual bool retuneNote(int channel, int oldKey, int newKey) = 0;
    virtual void allNotesOff(int channel) = 0;
    virtual void pitchBend(int channel, float bend) = 0;
    virtual bool programChangeDrum(int channel, int program) = 0;
    virtual void selectChannelPooledPreset(int channel, int number) = 0;
    virtual bool kitPoolHolds(int channel, int program) const = 0;
    // A kit the player chose himself blocks the style's drum changes.
    virtual bool holdsUserKit(int channel) const = 0;
    virtual InstrumentKeyRange instrumentRange(int channel) const = 0;

    // Any thread: single atomic stores.
    virtual void setStrictDrumKeys(int channel, bool on) = 0;
    virtual void setChannelVolumeDerived(int channel, float volume) = 0;
    virtual void setControllerVolumeGain(int channel, float gain) = 0;
    virtual void setExpressionGain(int channel, float gain) = 0;
    // Stores the balance trim and recomputes the channel's output gain.
    virtual void setChannelBalanceGain(int channel, float gain) = 0;
    virtual void setForcePoly(int channel, bool on) = 0;
    virtual void setDrumChannel(int channel, bool on) = 0;
    virtual void setMonoPlay(int channel, bool holdStolen, bool retrigNew, bool retrigStolen) = 0;
    virtual void setStyleBoostGain(float gain) = 0;
    virtual void setStyleLevelFactor(float gain) = 0;

    // Message thread: instruments and kits for a new style.
    virtual int instrumentCount() const = 0;
    virtual void preloadChannelPreset(int channel, int number) = 0;
    virtual void selectChannelPreset(int channel, int number) = 0;
    // Composes a kit into the channel's kit pool; false without a kit library or when
    // the kit names no key.
    virtual bool preloadDrumKit(int channel, int kit) = 0;
    virtual bool publishDrumKitWithName(int channel, int kit) = 0;
    // Removes the channel's instrument and empties its instrument pool.
    virtual void clearChannel(int channel) = 0;
    virtual void setBalanceRoleGainFn(std::function<float(int)> roleGain) = 0;
};
} // namespace Corvi
