#pragma once

// How a host's notes become MIDI. Velocities (0..1) become MIDI velocities
// (0..127); a note-on keeps at least 1, since MIDI reads velocity 0 as a
// note-off. The notes held are kept by channel and key, so that a release
// given with wildcards reaches every note it names.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Corvi::clap
{
inline constexpr int kMaxMidiVelocity = 127;

inline uint8_t midiVelocity(double velocity)
{
    if (! std::isfinite(velocity))
        return 0;
    const double scaled = std::round(std::clamp(velocity, 0.0, 1.0) * kMaxMidiVelocity);
    return static_cast<uint8_t>(scaled);
}

inline uint8_t noteOnVelocity(double velocity)
{
    return std::max<uint8_t>(1, midiVelocity(velocity));
}

// The notes a host holds on the note port: for each MIDI channel (0..15) and
// key, whether it sounds and the id the host gave it (-1 for none). In a
// release, a negative key, channel or note id is a wildcard that matches
// every value. Audio thread.
class HeldNoteTable
{
public:
    static constexpr int kChannels = 16;
    static constexpr int kKeys = 128;
    static constexpr int32_t kNoId = -1;

    void started(int channel, int key, int32_t noteId)
    {
        if (! inRange(channel, key))
            return;
        at(held, channel, key) = true;
        at(ids, channel, key) = noteId < 0 ? kNoId : noteId;
    }

    void ended(int channel, int key)
    {
        if (inRange(channel, key))
            at(held, channel, key) = false;
    }

    void clear()
    {
        for (auto& keys : held)
            keys.fill(false);
    }

    // Calls end(channel, key) for every held note that matches, and forgets
    // it. A given key that matches no held note is ended once all the same
    // (on the given channel, else channel 0): the host may hold a note that
    // this table no longer knows.
    template <typename End>
    void endMatching(int channel, int key, int32_t noteId, End&& end)
    {
        if (key >= kKeys)
            return;
        const int lastChannel = channel < 0 ? kChannels - 1 : std::min(channel, kChannels - 1);
        const int firstChannel = channel < 0 ? 0 : lastChannel;
        const int firstKey = key < 0 ? 0 : key;
        const int lastKey = key < 0 ? kKeys - 1 : key;
        bool any = false;
        for (int ch = firstChannel; ch <= lastChannel; ++ch)
            for (int k = firstKey; k <= lastKey; ++k)
            {
                if (! at(held, ch, k) || (noteId >= 0 && at(ids, ch, k) != noteId))
                    continue;
                at(held, ch, k) = false;
                any = true;
                end(ch, k);
            }
        if (! any && key >= 0)
            end(firstChannel, key);
    }

private:
    template <typename T>
    using Grid = std::array<std::array<T, kKeys>, kChannels>;

    static bool inRange(int channel, int key) { return channel >= 0 && channel < kChannels && key >= 0 && key < kKeys; }
    template <typename T>
    static T& at(Grid<T>& grid, int channel, int key)
    {
        return grid[static_cast<size_t>(channel)][static_cast<size_t>(key)];
    }

    Grid<bool> held{};
    Grid<int32_t> ids{};
};
} // namespace Corvi::clap
