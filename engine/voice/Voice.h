#pragma once

// One playing voice of a channel and its modulation oscillators.

#include "engine/voice/Envelope.h"
#include "model/PresetVoice.h"

#include <cstdint>
#include <memory>

namespace Corvi
{
// A sine oscillator that stays silent for a delay first.
struct VoiceLfo
{
    double phase = 0.0;
    double step = 0.0;
    int delaySamples = 0;
    int delayCount = 0;

    // Audio thread: rate in Hz, delay in ms.
    void start(float rateHz, float delayMs, double sampleRate);
    // Audio thread: one sample; 0 while delayed.
    float process();
    // Audio thread: n samples whose values nobody reads.
    void advance(int n);
};

struct ChannelVoice
{
    static constexpr int kNoNote = -1;
    static constexpr double kRestPitch = 60.0;

    bool active = false;
    bool fading = false; // cut: on its way to silence, then lets go of its instrument
    int note = kNoNote;
    int sourceNote = kNoNote;
    bool editorPreview = false;
    float noteGain = 1.0f;
    int velocity = 0;
    int zoneIndex = -1;
    uint32_t startOrder = 0;
    std::shared_ptr<PresetVoice> instrument;
    double position = 0.0;
    double currentPitch = kRestPitch;
    double targetPitch = kRestPitch;
    double glideCoeff = 0.0;
    bool gliding = false;
    float scoopOffset = 0.0f;
    float scoopStart = 0.0f;
    float scoopProgress = 0.0f;
    float scoopStep = 0.0f;
    float scoopShapeK = 0.0f;
    bool scooping = false;
    float velocityGain = 1.0f;
    float zoneGain = 1.0f;
    float cutoffVariation = 1.0f;
    float layerGain = 1.0f;
    AHDSREnvelope ampEnv;
    AHDSREnvelope filterEnv;
    AHDSREnvelope pitchEnv;
    float svfState[2][2] = {};
    float highPassState[2][2] = {};
    VoiceLfo ampLfo;
    VoiceLfo filterLfo;
    VoiceLfo pitchLfo;
    bool loop = false;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    int rootKey = 60;
    int tuneCents = 0;
    double sampleRate = 44100.0;

    // Audio thread: back to the rest state; drops the instrument reference.
    void reset();
    // Audio thread: the amplitude envelope neither idle nor releasing.
    bool isHeld() const { return active && ampEnv.isHeld(); }
    // Audio thread: a straight fade from the present level to silence over
    // ms; a voice already fading keeps its own. True when a fade began.
    bool fadeOut(float ms, double rate);
    // Audio thread: takes the loop, root, tuning and rate of a zone; loop
    // frames are kept inside the sample, and a loop left empty is off.
    void takeZone(const Region& zone, const SampleData& sample);
    // Audio thread: one step of portamento.
    void stepGlide();
    // Audio thread: one step of the scoop.
    void stepScoop();
};
} // namespace Corvi
