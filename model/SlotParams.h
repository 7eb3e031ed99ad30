#pragma once

#include "model/DrumKitParams.h"
#include "model/SweetenerParams.h"

#include <juce_core/juce_core.h>

#include <array>

namespace Corvi
{
// The sound parameters of one slot. Field names are the attribute names of
// the saved "Slot" element. Times marked s are seconds. A plain value record
// that carries its whole 128-key drum kit: pass it by reference.
struct SlotParams
{
    static constexpr int kEqBands = 5;

    float attack = 0.0f; // s
    float decay = 7.0f;  // s
    float sustain = 0.0f;
    float release = 0.45f; // s
    int ampCurve = 0;      // older curve kind, only used to derive ampCurveK
    float ampCurveK = 6.0f;
    float pan = 0.0f;
    float gainPercent = 100.0f;
    float baseUnityDb = 0.0f;
    int variationAmount = 0;
    float filterCutoff = 1.0f;
    float filterReson = 0.0f;
    int filterType = 0; // LP, HP, BP, NT
    float filterKeytrack = 0.0f;
    float filterHpNorm = 0.0f;
    float filterLpNorm = 1.0f;
    float fEnvA = 0.01f; // s
    float fEnvD = 0.2f;  // s
    float fEnvS = 0.5f;
    float fEnvR = 0.3f; // s
    float fEnvAmount = 0.0f;
    int glideMode = 0; // off, every note, every Nth, random, by velocity
    float glideDepth = 3.0f;
    float glideTimeMs = 60.0f;
    float glideShapeK = 6.0f;
    int glideEveryN = 4;
    int glideOdds = 5;
    int glideVelMin = 100;
    int playMode = 0; // 0 polyphonic, above 0 monophonic
    bool monoHoldStolen = true;
    bool monoRetrigNew = false;
    bool monoRetrigStolen = false;
    float portamentoTime = 100.0f;
    int octaveOffset = 0;
    bool noteRangeOn = false;
    int noteRangeLo = 42;
    int noteRangeHi = 45;
    bool ampLfoEnabled = false;
    float ampLfoRate = 0.0f;
    float ampLfoDepth = 0.0f;
    float ampLfoDelay = 0.0f;
    bool filtLfoEnabled = false;
    float filtLfoRate = 0.0f;
    float filtLfoDepth = 0.0f;
    float filtLfoDelay = 0.0f;
    float pitchLfoRate = 0.0f;
    float pitchLfoDepth = 0.0f;
    float pitchLfoDelay = 0.0f;
    float pEnvA = 0.0f; // s
    float pEnvD = 0.0f; // s
    float pEnvS = 0.0f;
    float pEnvR = 0.0f; // s
    float pEnvDepth = 0.0f;
    bool eqEnabled = false;
    std::array<float, kEqBands> eqGain{};                                           // dB
    std::array<float, kEqBands> eqFreq{200.0f, 600.0f, 1500.0f, 5000.0f, 12000.0f}; // Hz
    bool reverbEnabled = false;
    float reverbSize = 0.5f;
    float reverbDamp = 0.5f;
    float reverbWet = 0.0f;
    float reverbDry = 1.0f;
    float reverbTail = 0.5f;
    float reverbHpNorm = 0.2917f;
    float reverbLpNorm = 1.0f;
    float reverbPreDelay = 0.0f;
    bool delayEnabled = false;
    int delayTimeSig = 0;
    int delayDiv = 2;
    float delayFeedback = 0.3f;
    float delayWet = 0.0f;
    float delayDry = 1.0f;
    float delayWetBase = 0.5f;
    float delayDampHz = 5000.0f;
    float delayHpHz = 20.0f;
    float delaySmoothMs = 40.0f;
    float reverbWetBase = 1.0f;
    float velCurve = 0.0f;
    SweetenerParams sweetener;
    bool clickEnabled = false;
    float clickVolume = 0.5f;
    float clickDecayMs = 150.0f;
    juce::String clickFilePath;
    bool chorusEnabled = false;
    float chorusRate = 0.5f;
    float chorusDepth = 0.5f;
    float chorusMix = 0.0f;
    bool wahEnabled = false;
    float wahSensitivity = 0.5f;
    float wahRate = 1.0f;
    float wahLfoDepth = 0.0f;
    float wahBaseHz = 400.0f;
    float wahQ = 0.6f;
    float wahMix = 0.0f;
    bool phaserEnabled = false;
    float phaserRate = 0.4f;
    float phaserDepth = 0.8f;
    float phaserFeedback = 0.5f;
    float phaserMix = 0.0f;
    DrumKitParams drumKit;

    // Field by field; a field that holds NaN never equals.
    bool operator==(const SlotParams&) const = default;
};
} // namespace Corvi
