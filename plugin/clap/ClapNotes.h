#pragma once

// How a host's notes become MIDI. Velocities (0..1) become MIDI velocities
// (0..127); a note-on keeps at least 1, since MIDI reads velocity 0 as a
// note-off. The notes played are kept by channel and key, so that a release
// or a choke given with wildcards reaches every note it names.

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

// The notes a host has played on the note port: for each MIDI channel
// (0..15) and key, whether it is held, released (it may still sound: a
// release tail, or the pedal holds it) or gone, and the id the host gave it
// (-1 for none). In a release or a choke, a negative key, channel or note id
// is a wildcard that matches every value. Audio thread.
class HeldNoteTable
{
public:
    static constexpr int kChannels = 16;
    static constexpr int kKeys = 128;
    static constexpr int32_t kNoId = -1;

    enum class Ending
    {
        release, // ends held notes
        choke    // silences what still sounds: held and released notes
    };

    void started(int channel, int key, int32_t noteId)
    {
        if (! inRange(channel, key))
            return;
        at(states, channel, key) = State::held;
        at(ids, channel, key) = noteId < 0 ? kNoId : noteId;
    }

    void ended(int channel, int key)
    {
        if (inRange(channel, key) && at(states, channel, key) == State::held)
            at(states, channel, key) = State::released;
    }

    // Everything fell silent.
    void clear()
    {
        for (auto& keys : states)
            keys.fill(State::gone);
    }

    // Calls end(channel, key) for every note that the event names and that
    // it reaches, key by key: a release the held ones, a choke the released
    // ones too. The processor plays keys whatever their channel, so a choke
    // passes over a released note whose key another channel holds, and
    // nothing ends a key held under another id than the one named. A given
    // key that the table holds nowhere is ended once all the same (on the
    // given channel, else channel 0): the host may hold a note that this
    // table no longer knows.
    template <typename End>
    void endMatching(int channel, int key, int32_t noteId, Ending ending, End&& end)
    {
        if (key >= kKeys)
            return;
        const Range channels = channel < 0 ? kEveryChannel : Range::only(std::min(channel, kChannels - 1));
        const Range keys = key < 0 ? Range{0, kKeys - 1} : Range::only(key);
        bool any = false;
        for (int k = keys.first; k <= keys.last; ++k)
            for (int ch = channels.first; ch <= channels.last; ++ch)
            {
                if (! reaches(ch, k, noteId, ending, channels))
                    continue;
                at(states, ch, k) = ending == Ending::choke ? State::gone : State::released;
                any = true;
                end(ch, k);
            }
        if (! any && key >= 0 && ! heldOutside(key, kNoChannel))
            end(channels.first, key);
    }

private:
    enum class State : uint8_t
    {
        gone,
        held,
        released
    };
    struct Range
    {
        static constexpr Range only(int value) { return {value, value}; }
        constexpr bool contains(int value) const { return value >= first && value <= last; }
        int first, last;
    };
    static constexpr Range kEveryChannel{0, kChannels - 1};
    static constexpr Range kNoChannel{0, -1};
    template <typename T>
    using Grid = std::array<std::array<T, kKeys>, kChannels>;

    bool reaches(int channel, int key, int32_t noteId, Ending ending, const Range& channels)
    {
        if (noteId >= 0 && at(ids, channel, key) != noteId)
            return false;
        const State state = at(states, channel, key);
        if (state == State::held)
            return true;
        return state == State::released && ending == Ending::choke && ! heldOutside(key, channels);
    }

    // Whether a channel outside `channels` holds `key`.
    bool heldOutside(int key, const Range& channels)
    {
        for (int ch = 0; ch < kChannels; ++ch)
            if (! channels.contains(ch) && at(states, ch, key) == State::held)
                return true;
        return false;
    }

    static bool inRange(int channel, int key) { return channel >= 0 && channel < kChannels && key >= 0 && key < kKeys; }
    template <typename T>
    static T& at(Grid<T>& grid, int channel, int key)
    {
        return grid[static_cast<size_t>(channel)][static_cast<size_t>(key)];
    }

    Grid<State> states{};
    Grid<int32_t> ids{};
};
} // namespace Corvi::clap
