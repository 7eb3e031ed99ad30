/*
 * Stands in for the engine by keeping channel state in public fields, which a test sets before the
 * code under test runs and reads afterwards. Plain setters only write their field, while loads,
 * clears, selections and folder changes also append a line to a shared log, so their order can be
 * compared exactly. Style calls that are not overridden here come from the quiet base class.
 * Channel numbers index the array unchecked, so callers must filter them first.
 */
#pragma once

// An engine for the set-state tests: every channel value the set codecs and
// the preset services read or write is a plain field, every call is logged,
// and the preset maps are scanned from real preset files.

#include "core/state/SetStateEngine.h"
#include "engine/effects/SectionSendFx.h"
#include "engine/effects/StyleDucker.h"
#include "style/StyleEnginePort.h"
#include "tests/support/QuietStyleEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace Corvi::test
{
struct FakeChannel
{
    bool drum = false;
    bool bypass = false;
    std::array<float, 12> scale{};
    // A preset or kit of -1 means that none has been chosen yet.
    int preset = -1;
    int kit = -1;
    juce::String kitName;
    float fader = 1.0f;
    float baseDb = 0.0f;
    float gainPct = 100.0f;
    float presetBaseDb = 0.0f;
    // Derived from the two fields above by setChannelPresetGain. Writing those directly leaves
    // this one at its old value.
    float presetGain = 1.0f;
    bool sfz = false;
    juce::String sfzPath;
};

class SetEngineFake : public SetStateEngine, public QuietStyleEngine
{
public:
    std::array<FakeChannel, kChannels> ch{};
    float styleBus = 1.0f, soloBus = 1.0f, styleBaseUnity = 1.0f;
    StyleDucker duck;
    SectionSendFx styleRack, soloRack;
    KitUnityMap kitMap;
    InstrumentPresetMap soloMap, drumMap, styleMap;
    std::vector<std::string> log;
    // Empty by default, so it matches no real file until a test sets it.
    juce::File failingSfz; // loading this file fails

    // Unused numbers are written as 0, so clearing channel 5 logs "clearSfz 5 0". Tests compare
    // these strings whole, and a change of format breaks them.
    void note(const std::string& what, int a = 0, int b = 0)
    {
        log.push_back(what + " " + std::to_string(a) + " " + std::to_string(b));
    }

    // SetStateEngine
    bool isDrumChannel(int c) const override { return ch[size_t(c)].drum; }
    void setBypassChain(int c, bool on) override { ch[size_t(c)].bypass = on; }
    float scaleTuneCents(int c, int pc) const override { return ch[size_t(c)].scale[size_t(pc)]; }
    void setScaleTuneCents(int c, int pc, float cents) override { ch[size_t(c)].scale[size_t(pc)] = cents; }
    int presetNumber(int c) const override { return ch[size_t(c)].preset; }
    int channelDrumProgram(int c) const override { return ch[size_t(c)].kit; }
    float channelFaderGain(int c) const override { return ch[size_t(c)].fader; }
    float channelBaseDb(int c) const override { return ch[size_t(c)].baseDb; }
    void setChannelBaseDb(int c, float db) override { ch[size_t(c)].baseDb = db; }
    float styleBusGain() const override { return styleBus; }
    float soloBusGain() const override { return soloBus; }
    void setStyleBaseUnityGain(float g) override { styleBaseUnity = g; }
    float channelPresetGainPct(int c) const override { return ch[size_t(c)].gainPct; }
    float channelPresetBaseDb(int c) const override { return ch[size_t(c)].presetBaseDb; }
    void setChannelPresetGain(int c, float pct, float db) override
    {
        ch[size_t(c)].gainPct = pct;
        ch[size_t(c)].presetBaseDb = db;
        // Percent and decibels combine into one linear factor: 50 percent at 20 dB gives 0.5 times
        // 10, so 5. The clamp limits only this factor; 60 dB is stored as 60 above but counts as
        // 40 here.
        ch[size_t(c)].presetGain = pct * 0.01f * std::pow(10.0f, std::clamp(db, -40.0f, 40.0f) / 20.0f);
    }
    StyleDucker& ducker() override { return duck; }
    SectionSendFx& styleSends() override { return styleRack; }
    SectionSendFx& soloSends() override { return soloRack; }
    // Returns a copy, so a caller's edits reach the engine only through the two setters below.
    KitUnityMap kitBaseUnity() const override { return kitMap; }
    // Adds or overwrites one kit and leaves the others, while the replacement below drops kits
    // that are not in the new map.
    void setKitBaseUnity(int kit, float db) override { kitMap[kit] = db; }
    void replaceKitBaseUnity(const KitUnityMap& map) override { kitMap = map; }
    juce::String kitName(int c) const override { return ch[size_t(c)].kitName; }
    bool loadFullKitOnChannel(int c, int msb, int lsb, int program) override
    {
        // The log takes two numbers, so the channel joins the name and the bank bytes are packed:
        // channel 9, msb 1, lsb 2 and program 5 log "fullKit 9 1002 5". No field changes.
        note("fullKit " + std::to_string(c), msb * 1000 + lsb, program);
        return true;
    }
    bool sfzActive(int c) const override { return ch[size_t(c)].sfz; }
    juce::String sfzFile(int c) const override { return ch[size_t(c)].sfzPath; }
    bool loadSfzOnChannel(int c, const juce::File& f, juce::String&, juce::String&) override
    {
        // Logged before the failure check, so failed attempts show up too. Only the file name is
        // written, which keeps the log independent of the temporary folder.
        note("loadSfz " + f.getFileName().toStdString(), c);
        // A failed load leaves the channel as it was, with an earlier instrument still marked
        // active. Clearing it is up to the caller.
        if (f == failingSfz)
            return false;
        ch[size_t(c)].sfz = true;
        ch[size_t(c)].sfzPath = f.getFullPathName();
        return true;
    }
    void clearSfzOnChannel(int c) override
    {
        note("clearSfz", c);
        // The path stays behind, so ask sfzActive before relying on sfzFile.
        ch[size_t(c)].sfz = false;
    }
    std::optional<InstrumentPreset> soloPreset(int number) const override
    {
        const auto found = soloMap.find(number);
        if (found == soloMap.end())
            return std::nullopt;
        // Hands out a copy, which stays valid when a later folder change empties the map.
        return found->second;
    }
    juce::String displayName(int n) const override { return "Piano " + juce::String(n); }
    // Pads to three digits: 7 gives "007-Piano.prb".
    juce::String packFileName(int n) const override { return juce::String(n).paddedLeft('0', 3) + "-Piano.prb"; }
    void setInstrumentPresetFolders(const juce::Array<juce::File>& folders) override
    {
        // Emptied first, so presets from folders no longer listed do not linger. One scan then
        // fills both maps.
        soloMap.clear();
        drumMap.clear();
        InstrumentPresetIO::scanFolders(folders, &soloMap, &drumMap, false);
        note("soloFolders", folders.size());
    }
    void setStyleInstrumentPresetFolders(const juce::Array<juce::File>& folders) override
    {
        styleMap.clear();
        // Passes no drum map, so only melodic style presets are collected.
        InstrumentPresetIO::scanFolders(folders, &styleMap, nullptr, true);
        note("styleFolders", folders.size());
    }
    void reapplyMelodicPreset(int n) override { note("reapplyMelodic", n); }
    void reapplyDrumPreset(int n) override { note("reapplyDrum", n); }
    std::vector<FullKitMap::Entry> fullKits() const override { return kits; }
    // Filled directly by a test; fullKits returns a copy of it.
    std::vector<FullKitMap::Entry> kits;

    // StyleEnginePort: only the message-thread channel calls are logged.
    void allNotesOff(int c) override { note("allNotesOff", c); }
    InstrumentKeyRange instrumentRange(int) const override { return {}; }
    void setDrumChannel(int c, bool on) override { ch[size_t(c)].drum = on; }
    int instrumentCount() const override { return 128; }
    void selectChannelPreset(int c, int n) override
    {
        note("select", c, n);
        ch[size_t(c)].preset = n;
    }
    bool preloadDrumKit(int c, int kit) override
    {
        // Preloading only logs. The channel's kit changes on publishing, so a test can tell a kit
        // that was prepared from one in use.
        note("preloadKit", c, kit);
        return true;
    }
    bool publishDrumKitWithName(int c, int kit) override
    {
        note("publishKit", c, kit);
        ch[size_t(c)].kit = kit;
        return true;
    }
};
} // namespace Corvi::test
