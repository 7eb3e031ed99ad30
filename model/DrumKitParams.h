#pragma once

#include "model/SweetenerParams.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace Corvi
{
// One key of a composed drum kit: where its sound comes from and how it plays.
struct DrumElementParams
{
    juce::String sourceKit;   // component kit that supplies the sound; empty when none
    uint8_t sourceRoleId = 0; // drum role taken from sourceKit; 0 none
    float gain = 1.0f;        // 1 = unity
    float pitch = 0.0f;       // semitones
    float velCurve = 0.0f;    // edited per key, never saved
    float filterCutoff = 1.0f;
    float filterHpNorm = 0.0f;
    float filterLpNorm = 1.0f;
    int roundRobinAmt = 0;
    float attack = 0.001f; // s
    float length = 100.0f; // 0..100
    float release = 0.05f; // s
    float fxSend = 0.0f;
    bool fullLength = true;
    bool kickMixEnabled = false;
    float kickMixAmount = 50.0f;
    int kickMixVariant = 0;

    bool operator==(const DrumElementParams&) const = default;
};

// The effect bus of a composed drum kit.
struct DrumKitFxParams
{
    static constexpr int kEqBands = 10;

    bool eqEnabled = false;
    bool satEnabled = false;
    bool compEnabled = false;
    bool revEnabled = false;
    bool delEnabled = false;
    std::array<float, kEqBands> eq{}; // dB per band
    float satDrive = 0.0f;
    float satMix = 1.0f;
    float compThreshDb = 0.0f;
    float compRatio = 1.0f;
    float compAttackMs = 5.0f;
    float compReleaseMs = 50.0f;
    float compMakeupDb = 0.0f;
    float revSize = 0.5f;
    float revDamp = 0.5f;
    float revWet = 0.0f;
    float revDry = 1.0f;
    float revTail = 0.5f;
    float revPreDelay = 0.0f;
    float revHpNorm = 0.2917f;
    float revLpNorm = 1.0f;
    int revAlgo = 0;
    float revWetBase = 1.0f;
    bool delSync = false;
    int delTimeSig = 0;
    int delDiv = 2;
    float delTimeMs = 250.0f;
    float delFb = 0.3f;
    float delWet = 0.0f;
    float delDry = 1.0f;
    float delWetBase = 0.5f;
    float chorusSend = 0.0f;
    float wahSend = 0.0f;
    float phaserSend = 0.0f;
    float pan = 0.0f;
    SweetenerParams sweetener;
    float fxWet = 1.0f;

    bool operator==(const DrumKitFxParams&) const = default;
};

// A composed drum kit: one element per MIDI note and the kit's effect bus.
struct DrumKitParams
{
    static constexpr int kNumKeys = 128;

    juce::String lastLoadedKit;
    std::array<DrumElementParams, kNumKeys> keys{};
    DrumKitFxParams fx;

    // The keys that carry a kick mix.
    static constexpr std::array<int, 3> kKickKeys{33, 35, 36};

    static bool isValidKey(int note) { return note >= 0 && note < kNumKeys; }
    static constexpr bool isKickKey(int note)
    {
        return note == kKickKeys[0] || note == kKickKeys[1] || note == kKickKeys[2];
    }
    bool operator==(const DrumKitParams&) const = default;
};
} // namespace Corvi
