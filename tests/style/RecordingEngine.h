/*
 * Records the calls of a style player in plain public fields that a test can read afterwards. Note
 * calls change the keys held per channel, setters overwrite a slot per channel, and preset and kit
 * calls append a text line to a shared log, so their order can be checked. A few fields work the
 * other way: a test fills them in first, and the queries answer from them. Nothing here makes
 * sound or checks its arguments.
 */
#pragma once

// A stand-in for the engine that remembers what the style player asked of it:
// the keys sounding on each channel, every note-on, and the last value of each
// channel setting.

#include "style/StyleEnginePort.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Corvi::test
{
// Channels index fixed arrays directly, so a caller must stay within 0 to 7.
class RecordingEngine : public StyleEnginePort
{
public:
    static constexpr int kChannels = 8;

    struct NoteOn
    {
        int channel, key, velocity;
    };

    void noteOn(int channel, int key, int velocity, bool, float) override
    {
        sounding[channel].insert(key);
        noteOns.push_back({channel, key, velocity});
    }
    // Erases through the iterator because erasing by value would drop all copies of the key from
    // the multiset. With key 36 struck twice, one note-off leaves one 36 sounding. The count goes
    // up even when the key was not held.
    void noteOff(int channel, int key, bool) override
    {
        auto& keys = sounding[channel];
        if (auto it = keys.find(key); it != keys.end())
            keys.erase(it);
        ++noteOffCount;
    }
    // A refusal, by the flag or because the old key is not sounding, leaves the held keys as they
    // were. A success moves one copy of the key and adds nothing to noteOns, so a test can tell a
    // retune from a new strike.
    bool retuneNote(int channel, int oldKey, int newKey) override
    {
        auto& keys = sounding[channel];
        auto it = keys.find(oldKey);
        if (! retuneWorks || it == keys.end())
            return false;
        keys.erase(it);
        keys.insert(newKey);
        return true;
    }
    void allNotesOff(int channel) override { sounding[channel].clear(); }
    void pitchBend(int channel, float bend) override { bends[channel] = bend; }
    bool programChangeDrum(int channel, int program) override
    {
        log.push_back("drum " + std::to_string(channel) + " " + std::to_string(program));
        return true;
    }
    void selectChannelPooledPreset(int channel, int number) override
    {
        log.push_back("pooled " + std::to_string(channel) + " " + std::to_string(number));
    }
    bool kitPoolHolds(int channel, int program) const override { return pooledKits.count({channel, program}) > 0; }
    bool holdsUserKit(int channel) const override { return userKit[channel]; }
    InstrumentKeyRange instrumentRange(int channel) const override { return ranges[channel]; }

    void setStrictDrumKeys(int channel, bool on) override { strict[channel] = on; }
    void setChannelVolumeDerived(int channel, float v) override { volume[channel] = v; }
    void setControllerVolumeGain(int channel, float g) override { controllerGain[channel] = g; }
    void setExpressionGain(int channel, float g) override { expression[channel] = g; }
    void setChannelBalanceGain(int channel, float g) override { balance[channel] = g; }
    void setForcePoly(int channel, bool on) override { forcePoly[channel] = on; }
    void setDrumChannel(int channel, bool on) override { drum[channel] = on; }
    void setMonoPlay(int channel, bool a, bool b, bool c) override
    {
        // The three flags are written as digits without gaps: channel 3 with true, false, true
        // gives "mono 3 101".
        log.push_back("mono " + std::to_string(channel) + " " + std::to_string(a) + std::to_string(b) +
                      std::to_string(c));
    }
    void setStyleBoostGain(float g) override { boostGain = g; }
    void setStyleLevelFactor(float g) override { levelFactor = g; }

    int instrumentCount() const override { return 128; }
    void preloadChannelPreset(int channel, int number) override
    {
        log.push_back("preload " + std::to_string(channel) + " " + std::to_string(number));
    }
    void selectChannelPreset(int channel, int number) override
    {
        log.push_back("select " + std::to_string(channel) + " " + std::to_string(number));
        instrument[channel] = number;
    }
    // Adds the pair to the pool, so kitPoolHolds answers true for it from here on. Publishing a
    // kit or changing the drum program is logged but leaves the pool alone.
    bool preloadDrumKit(int channel, int kit) override
    {
        log.push_back("preloadKit " + std::to_string(channel) + " " + std::to_string(kit));
        pooledKits.insert({channel, kit});
        return true;
    }
    bool publishDrumKitWithName(int channel, int kit) override
    {
        log.push_back("publishKit " + std::to_string(channel) + " " + std::to_string(kit));
        return true;
    }
    // Resets the instrument but not the held keys; those go through noteOff or allNotesOff.
    void clearChannel(int channel) override
    {
        log.push_back("clear " + std::to_string(channel));
        instrument[channel] = -1;
    }
    void setBalanceRoleGainFn(std::function<float(int)> fn) override { roleGain = std::move(fn); }

    // Needs the whole line to match, spaces included, and says nothing about how often or when it
    // was logged.
    bool logged(const std::string& line) const
    {
        for (const auto& l : log)
            if (l == line)
                return true;
        return false;
    }
    bool silent() const
    {
        for (const auto& keys : sounding)
            if (! keys.empty())
                return false;
        return true;
    }

    std::array<std::multiset<int>, kChannels> sounding;
    std::vector<NoteOn> noteOns;
    int noteOffCount = 0;
    std::vector<std::string> log;
    // Set to false to make retuneNote refuse, which shows how the caller copes.
    bool retuneWorks = true;
    std::set<std::pair<int, int>> pooledKits;
    std::array<bool, kChannels> userKit{};
    std::array<InstrumentKeyRange, kChannels> ranges{};
    std::array<float, kChannels> bends{}, volume{}, controllerGain{}, expression{}, balance{};
    std::array<bool, kChannels> strict{}, forcePoly{}, drum{};
    // Spelled out because empty braces would give 0, which is also a valid preset number; -1 means
    // none selected.
    std::array<int, kChannels> instrument{-1, -1, -1, -1, -1, -1, -1, -1};
    float boostGain = 0.0f, levelFactor = 0.0f;
    std::function<float(int)> roleGain;
};
} // namespace Corvi::test
