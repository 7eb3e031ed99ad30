#pragma once

// The engine as the processor's performance code plays and mixes it: the
// note interface, the mixer gains that remote actions and mapped controllers
// write, and the finisher switch. The processor binds it to its sample player
// engine; tests bind it to a recorder.

#include <cstdint>

namespace Corvi
{
class PerformanceEngine
{
public:
    static constexpr int kChannels = 24;
    static constexpr int kFirstSoloChannel = 16;
    static constexpr int kHarmonyChannel = 23;
    static constexpr int kStyleChannels = 16;

    virtual ~PerformanceEngine() = default;

    // Either thread: the binding plays them at once in the block callback and
    // queues them, in order, for the next block anywhere else.
    virtual void noteOn(int channel, int note, int velocity, bool editorPreview, float gain) = 0;
    virtual void noteOff(int channel, int note, bool editorPreview) = 0;
    virtual void allNotesOff(int channel) = 0;
    // Stops the key's voices at once (a few milliseconds' fade), for a host's choke.
    virtual void chokeNote(int channel, int note) = 0;
    virtual void pitchBend(int channel, float bend) = 0;
    virtual bool programChangeDrum(int channel, int program) = 0;

    // Any thread: single atomic stores and loads.
    virtual void setMasterGain(float gain) = 0;
    virtual void setStyleBusGain(float gain) = 0;
    virtual void setSoloBusGain(float gain) = 0;
    virtual void setStyleBoostGain(float gain) = 0;
    // Stores the fader (not below 0) and recomputes the channel's output gain.
    virtual void setChannelFader(int channel, float gain) = 0;
    virtual void setGlobalTransposeSemis(int semis) = 0;
    virtual void setVelocityBias(int channel, float bias) = 0;
    virtual void toggleFinisher() = 0;
    // The channel's 128-bit mask of sounding keys, bit k of word w for note 32w + k.
    virtual void soundingNotes(int channel, uint32_t (&words)[4]) const = 0;
};
} // namespace Corvi
