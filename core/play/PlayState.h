#pragma once

// The performance values that the user interface, the set and the block
// callback share. Each is a single atomic exchanged with sequential
// consistency; no invariant spans two of them. The processor holds them, and
// its collaborators (keyboard routing, remote actions) read and write them
// through this one record.

#include "core/settings/CrashSettings.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Corvi
{
struct PlayState
{
    static constexpr int kSoloSlots = 8;
    static constexpr int kDirectControls = 5;
    static constexpr int kNoController = -1;
    static constexpr float kDefaultBpm = 120.0f;
    static constexpr int kDefaultEnergy = 100;
    static constexpr int kDefaultBassSplit = 48;
    static constexpr int kDefaultBassSlot = 6;
    static constexpr int kDefaultHarmonyLevel = 82;

    // Mixer.
    std::atomic<int32_t> activeSoloSlot{0};
    std::atomic<float> masterGain{1.0f};
    std::atomic<float> masterBoostDb{0.0f};
    std::atomic<float> styleBaseUnityDb{0.0f};
    std::atomic<int32_t> inputSequence{0};

    // Keyboard zones, solo slots and harmony.
    std::atomic<uint8_t> soloEnableMask{0};
    std::atomic<bool> manualBassOn{false};
    std::atomic<bool> bassInversionOn{false};
    std::atomic<int32_t> bassInversionMode{0};
    std::atomic<bool> multiSplitOn{false};
    std::atomic<int32_t> bassSplitPoint{kDefaultBassSplit};
    std::atomic<int32_t> bassZoneSlot{kDefaultBassSlot};
    std::atomic<bool> harmonyOn{false};
    std::atomic<int32_t> harmonyType{0};
    std::atomic<bool> harmonyBelow{true};
    std::atomic<int32_t> harmonyLevel{kDefaultHarmonyLevel};
    std::atomic<int32_t> globalTranspose{0};
    std::atomic<bool> pianoMode{false};

    // Band control.
    std::atomic<bool> noStyleNotice{false};
    std::atomic<bool> dawStartFollow{false};

    // Directly mapped controllers: 0 master volume, 1 style volume, 2 tempo,
    // 3 transpose, 4 split point; -1 unassigned.
    std::array<std::atomic<int32_t>, kDirectControls> ccNumbers{kNoController, kNoController, kNoController,
                                                                kNoController, kNoController};
    std::atomic<int32_t> ccLearnSlot{kNoController};
    std::atomic<bool> ccValueChanged{false};
    std::atomic<bool> ccLearnDone{false};

    // Crash cymbal.
    CrashSettings crash;

    // Tempo and energy.
    std::atomic<float> manualBPM{kDefaultBpm};
    std::atomic<float> styleBpm{kDefaultBpm};
    std::atomic<float> userBpmDelta{0.0f};
    std::atomic<int32_t> styleEnergy200{kDefaultEnergy};
    std::atomic<bool> tempoSynced{false};
    std::atomic<float> tempoSpeedMult{1.0f};
    std::atomic<float> currentBpm{kDefaultBpm};

    std::atomic<bool> bypassInstrumentChain{false};

    // Last note-on or controller seen, for the MIDI link display: bits 0-6
    // value, 7-13 number, 14 note, 15 controller, 16-31 sequence.
    std::atomic<int32_t> lastInputWord{0};
};
} // namespace Corvi
