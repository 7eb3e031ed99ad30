#pragma once

#include <array>
#include <atomic>

namespace Corvi
{
// The controller numbers of the five directly mapped controls, one instance
// per process, kept in "solvane_cc_map.xml" in the root folder. Each slot is
// a controller number 0..127 or kNone.
class CcMap
{
public:
    enum Target
    {
        masterVolume,
        styleVolume,
        tempo,
        transpose,
        splitPoint,
        kTargets
    };
    static constexpr int kNone = -1;

    static CcMap& get();

    // Message thread. A missing or foreign file unassigns all five.
    void load();
    // Message thread.
    bool save() const;

    // Message thread: takes five numbers (each outside 0..127 as kNone) and
    // saves the file when any of them differs from what the map held.
    void updateFrom(const std::array<int, kTargets>& numbers);

    // A controller number, or kNone when it is outside 0..127.
    static int sanitize(int number);

    std::atomic<int> numbers[kTargets]{kNone, kNone, kNone, kNone, kNone};
};
} // namespace Corvi
