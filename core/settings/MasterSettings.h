#pragma once

#include <atomic>

namespace Corvi
{
// The rig's master settings, one instance per process, kept in
// "solvane_master.xml" in the root folder. Every field is its own atomic: the
// audio thread may change the split point while the message thread saves.
class MasterSettings
{
public:
    static MasterSettings& get();

    // Message thread. A missing or foreign file turns both flags off and
    // leaves the numbers as they are; dirty is left alone.
    void load();
    // Message thread. Writes every field but dirty; dirty is left alone.
    bool save() const;

    std::atomic<bool> fingeredChord{false};
    std::atomic<bool> tempoSynced{false};
    std::atomic<int> pitchBendRange{kDefaultBendRange};
    std::atomic<int> lowVelBoost{0};
    std::atomic<int> splitPoint{kDefaultSplitPoint};
    // Set by every writer of a field, cleared by whoever saves.
    std::atomic<bool> dirty{false};
    std::atomic<float> soloBaseUnityDb{0.0f};

    static constexpr int kDefaultBendRange = 2;
    static constexpr int kMaxBendRange = 12;
    static constexpr int kDefaultSplitPoint = 60;
    static constexpr int kMaxLowVelBoost = 100;
    static constexpr float kBaseUnityRangeDb = 24.0f;

    // The stored bend range rule: above 12 is 12, and anything below the
    // default of 2 is 1.
    static int clampBendRange(int semitones);
};
} // namespace Corvi
