#pragma once

#include <array>

namespace Corvi
{

// One effect set: the effects of a macro-mode instrument family, and the global effects window's view
// of a send rack. Plain value record: it keeps whatever it is given; its users clamp.
struct FamilyFxParams
{
    static constexpr int kEqBands = 5;

    bool eqEnabled = false;
    std::array<float, kEqBands> eqGain{};                                        // dB
    std::array<float, kEqBands> eqFreq{80.0f, 240.0f, 750.0f, 2500.0f, 8000.0f}; // Hz
    bool chorusEnabled = false;
    float chorusRate = 0.0f; // normalised 0..1
    float chorusDepth = 0.0f;
    float chorusMix = 0.0f; // normalised return level
    bool wahEnabled = false;
    float wahSensitivity = 0.0f;
    float wahRate = 0.0f;
    float wahLfoDepth = 0.0f;
    float wahBaseHz = 0.0f;
    float wahQ = 0.0f;
    float wahMix = 0.0f;
    bool phaserEnabled = false;
    float phaserRate = 0.0f;
    float phaserDepth = 0.0f;
    float phaserFeedback = 0.0f;
    float phaserMix = 0.0f;
    bool delayEnabled = false;
    int delayTimeSig = 0; // 0 four-four, 1 three-four
    int delayDiv = 0;     // note division index
    float delayFeedback = 0.0f;
    float delayDampHz = 5000.0f;
    float delayHpHz = 20.0f;
    float delaySmoothMs = 40.0f;
    float delayWet = 0.0f; // normalised return level
    float delayDry = 1.0f;
    float delayWetBase = 0.5f;
    float reverbWetBase = 1.0f;
    bool reverbEnabled = false;
    float reverbSize = 0.0f;
    float reverbDamp = 0.0f;
    float reverbWet = 0.0f; // normalised return level
    float reverbPreDelay = 0.0f;
    float reverbDry = 1.0f;
    float reverbTail = 0.5f;
    float reverbHpNorm = 0.2917f; // about 150 Hz
    float reverbLpNorm = 1.0f;
};

} // namespace Corvi
