#pragma once

// A slot's sound design in the engine's units, and its live, clamped copy
// inside a channel.

#include "model/MacroFamily.h"
#include "model/SlotParams.h"

#include <array>
#include <atomic>

namespace Corvi
{
// Times in milliseconds, the cutoff in hertz. A plain value record.
struct ChannelParams
{
    static constexpr int kEqBands = 5;

    float attackMs = 10.0f;
    float holdMs = 0.0f;
    float decayMs = 200.0f;
    float sustain = 0.8f;
    float releaseMs = 300.0f;
    int ampCurve = 0;
    float ampCurveK = 6.0f;
    float pan = 0.0f;
    int filterType = 0;
    float filterCutoffHz = 20000.0f;
    float filterReson = 0.0f;
    int variationAmount = 0;
    float filterKeytrack = 0.0f;
    float fEnvAMs = 10.0f;
    float fEnvHMs = 0.0f;
    float fEnvDMs = 200.0f;
    float fEnvS = 1.0f;
    float fEnvRMs = 300.0f;
    float fEnvAmount = 0.0f;
    float pEnvAMs = 0.0f;
    float pEnvHMs = 0.0f;
    float pEnvDMs = 0.0f;
    float pEnvS = 0.0f;
    float pEnvRMs = 0.0f;
    float pEnvDepth = 0.0f;
    int glideMode = 0;
    float glideDepth = 3.0f;
    float glideTimeMs = 60.0f;
    float glideShapeK = 6.0f;
    int glideEveryN = 4;
    int glideOdds = 5;
    int glideVelMin = 100;
    int playMode = 0;
    bool monoHoldStolen = true;
    bool monoRetrigNew = false;
    bool monoRetrigStolen = false;
    float portamentoTime = 100.0f;
    int octaveOffset = 0;
    bool ampLfoEnabled = false;
    bool filtLfoEnabled = false;
    float ampLfoRate = 0.0f;
    float ampLfoDepth = 0.0f;
    float ampLfoDelay = 0.0f;
    float filtLfoRate = 0.0f;
    float filtLfoDepth = 0.0f;
    float filtLfoDelay = 0.0f;
    float pitchLfoRate = 0.0f;
    float pitchLfoDepth = 0.0f;
    float pitchLfoDelay = 0.0f;
    std::array<float, kEqBands> eqGain{};
    std::array<float, kEqBands> eqFreq{200.0f, 600.0f, 1500.0f, 5000.0f, 12000.0f};
    float reverbSize = 0.5f;
    float reverbDamp = 0.5f;
    float reverbWet = 0.0f;
    float reverbDry = 1.0f;
    float reverbTail = 0.5f;
    float reverbHpNorm = 0.2917f;
    float reverbLpNorm = 1.0f;
    float reverbPreDelay = 0.0f;
    int delayTimeSig = 0;
    int delayDiv = 2;
    float delayFeedback = 0.3f;
    float delayWet = 0.0f;
    float delayDry = 1.0f;
    float delayDampHz = 5000.0f;
    float delayHpHz = 20.0f;
    float delaySmoothMs = 40.0f;
    float delayWetBase = 0.5f;
    float reverbWetBase = 1.0f;
    float velCurve = 0.0f;
    bool eqEnabled = false;
    bool reverbEnabled = false;
    bool delayEnabled = false;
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
};

// Any thread: seconds become milliseconds, the normalised cutoff hertz.
ChannelParams slotParamsToChannelParams(const SlotParams& slot);

// A channel's wah and phaser: the slot's own, or a macro family's. Any
// record that names these fields alike fills it.
struct InsertFx
{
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

    template <typename Record>
    static InsertFx of(const Record& r)
    {
        return {r.wahEnabled, r.wahSensitivity, r.wahRate,    r.wahLfoDepth, r.wahBaseHz,      r.wahQ,
                r.wahMix,     r.phaserEnabled,  r.phaserRate, r.phaserDepth, r.phaserFeedback, r.phaserMix};
    }
};

// One InsertFx shared between threads, each value one atomic.
struct InsertFxAtomics
{
    std::atomic<bool> wahEnabled{false};
    std::atomic<float> wahSensitivity{0.5f};
    std::atomic<float> wahRate{1.0f};
    std::atomic<float> wahLfoDepth{0.0f};
    std::atomic<float> wahBaseHz{400.0f};
    std::atomic<float> wahQ{0.6f};
    std::atomic<float> wahMix{0.0f};
    std::atomic<bool> phaserEnabled{false};
    std::atomic<float> phaserRate{0.4f};
    std::atomic<float> phaserDepth{0.8f};
    std::atomic<float> phaserFeedback{0.5f};
    std::atomic<float> phaserMix{0.0f};

    void store(const InsertFx& fx);
    InsertFx load() const;
};

// The macro mode as the engine plays it: the switch and each family's wah
// and phaser. The message thread stores them, the channels read them
// wherever a voice or a record is put on a channel.
struct MacroFamilyInserts
{
    std::atomic<bool> engaged{false};
    std::array<InsertFxAtomics, kMacroFamilies> families;
};

// The sound parameters a channel plays with. Other threads store them (each
// value one atomic); the audio thread reads them once per note or block.
struct LiveParams
{
    static constexpr int kEqBands = ChannelParams::kEqBands;
    static constexpr float kOpenHighPassHz = 20.0f;
    static constexpr float kOpenLowPassHz = 20000.0f;

    std::atomic<float> attackMs{10.0f};
    std::atomic<float> holdMs{0.0f};
    std::atomic<float> decayMs{200.0f};
    std::atomic<float> sustain{0.8f};
    std::atomic<float> releaseMs{300.0f};
    std::atomic<float> ampCurveK{6.0f};
    std::atomic<int> filterType{0};
    std::atomic<float> filterCutoffHz{20000.0f};
    std::atomic<float> filterReson{0.0f};
    std::atomic<int> variationAmount{0};
    std::atomic<float> filterKeytrack{0.0f};
    std::atomic<float> fEnvAMs{10.0f};
    std::atomic<float> fEnvHMs{0.0f};
    std::atomic<float> fEnvDMs{200.0f};
    std::atomic<float> fEnvS{1.0f};
    std::atomic<float> fEnvRMs{300.0f};
    std::atomic<float> fEnvAmount{0.0f};
    std::atomic<float> pEnvAMs{0.0f};
    std::atomic<float> pEnvHMs{0.0f};
    std::atomic<float> pEnvDMs{0.0f};
    std::atomic<float> pEnvS{0.0f};
    std::atomic<float> pEnvRMs{0.0f};
    std::atomic<float> pitchEnvDepth{0.0f};
    std::atomic<int> glideMode{0};
    std::atomic<float> glideDepth{3.0f};
    std::atomic<float> glideTimeMs{60.0f};
    std::atomic<float> glideShapeK{6.0f};
    std::atomic<int> glideEveryN{4};
    std::atomic<int> glideOdds{5};
    std::atomic<int> glideVelMin{100};
    std::atomic<bool> mono{false};
    std::atomic<bool> monoHoldStolen{true};
    std::atomic<bool> monoRetrigNew{false};
    std::atomic<bool> monoRetrigStolen{false};
    std::atomic<float> portamentoTime{100.0f};
    std::atomic<int> octaveOffset{0};
    std::atomic<float> ampLfoRate{0.0f};
    std::atomic<float> ampLfoDepth{0.0f};
    std::atomic<float> ampLfoDelay{0.0f};
    std::atomic<bool> ampLfoEnabled{false};
    std::atomic<float> filtLfoRate{0.0f};
    std::atomic<float> filtLfoDepth{0.0f};
    std::atomic<float> filtLfoDelay{0.0f};
    std::atomic<bool> filtLfoEnabled{false};
    std::atomic<float> pitchLfoRate{0.0f};
    std::atomic<float> pitchLfoDepth{0.0f};
    std::atomic<float> pitchLfoDelay{0.0f};
    std::atomic<float> pan{0.0f};
    std::array<std::atomic<float>, kEqBands> eqGain{};
    std::array<std::atomic<float>, kEqBands> eqFreq{200.0f, 600.0f, 1500.0f, 5000.0f, 12000.0f};
    std::atomic<bool> eqEnabled{false};
    std::atomic<float> reverbSend{0.0f};
    std::atomic<float> delaySend{0.0f};
    std::atomic<float> chorusSend{0.0f};
    std::atomic<bool> wahEnabled{false};
    std::atomic<float> wahSensitivity{0.5f};
    std::atomic<float> wahRate{1.0f};
    std::atomic<float> wahLfoDepth{0.0f};
    std::atomic<float> wahBaseHz{400.0f};
    std::atomic<float> wahQ{0.6f};
    std::atomic<float> wahMix{0.0f};
    std::atomic<bool> phaserEnabled{false};
    std::atomic<float> phaserRate{0.4f};
    std::atomic<float> phaserDepth{0.8f};
    std::atomic<float> phaserFeedback{0.5f};
    std::atomic<float> phaserMix{0.0f};
    std::atomic<float> velCurve{0.0f};
    // The normalised pair of the slot; applyParams leaves them alone.
    std::atomic<float> highPassHz{kOpenHighPassHz};
    std::atomic<float> lowPassHz{kOpenLowPassHz};

    // Any thread: clamps the record and stores it value by value. A value
    // that is not a finite number is clamped as if below its range, or, in a
    // field without a range, replaced by the field's default.
    void apply(const ChannelParams& params) { apply(params, InsertFx::of(params)); }
    // Any thread: the record with `inserts` in place of its wah and phaser.
    void apply(const ChannelParams& params, const InsertFx& inserts);
    // Any thread: the wah and phaser alone, clamped as apply clamps them.
    void applyInserts(const InsertFx& inserts);
    // Any thread: the slot's normalised corners, ordered low to high.
    void setNormalisedCorners(float hpNorm, float lpNorm);
};
} // namespace Corvi
