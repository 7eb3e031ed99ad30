#include "tools/demo/GmPacks.h"

#include "base/Names.h"
#include "model/DrumFamilies.h"
#include "sources/DrumRoles.h"
#include "tests/support/PrbBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace Corvi::demo
{
namespace
{
using test::PrbBuilder;
using test::PrbPreset;
using test::PrbRegion;

constexpr int kMelodicBank = 0;
constexpr int kDrumBank = 128;
constexpr int kPrograms = 128;
constexpr int kProgramsPerFamily = 8;
constexpr int kCentsPerSemitone = 100;
constexpr int kMaxFineCents = 50;
// Kit elements sit on the ordinary drum keys.
constexpr int kFirstDrumKey = 35, kLastDrumKey = 81;
constexpr const char* kDrumsFolder = "drums";
constexpr int kGmClapKey = 39;
constexpr double kMinDecaySeconds = 0.2, kMaxDecaySeconds = 4.0;
constexpr double kFadeDepthDb = -60.0;

const std::array<const char*, kPrograms / kProgramsPerFamily> kFamilies{"Piano",         "Chromatic Percussion",
                                                                        "Organ",         "Guitar",
                                                                        "Bass",          "Strings",
                                                                        "Ensemble",      "Brass",
                                                                        "Reed",          "Pipe",
                                                                        "Synth Lead",    "Synth Pad",
                                                                        "Synth Effects", "Ethnic",
                                                                        "Percussive",    "Sound Effects"};

// The pack's tuning fields hold a semitone and a fine part of at most half a
// semitone either way.
void setTuning(PrbRegion& region, int cents)
{
    const int semitones = static_cast<int>(std::lround(static_cast<double>(cents) / kCentsPerSemitone));
    region.coarseTune = semitones;
    region.fineTune = std::clamp(cents - semitones * kCentsPerSemitone, -kMaxFineCents, kMaxFineCents);
}

PrbRegion& addZone(PrbPreset& preset, const Sf2File& bank, const Sf2Zone& zone)
{
    const auto& sample = bank.samples[static_cast<size_t>(zone.sample)];
    PrbRegion& region = preset.addRegion(bank.framesOf(zone));
    region.keys(zone.loKey, zone.hiKey, zone.rootKey).velocities(zone.loVel, zone.hiVel);
    region.sampleRate = static_cast<int>(sample.sampleRate);
    region.attenuation = static_cast<float>(zone.attenuationDb);
    setTuning(region, zone.tuneCents);
    if (zone.loop)
        region.looped(static_cast<int>(zone.loopStart), static_cast<int>(zone.loopEnd));
    return region;
}

// Stereo pairs play their left side only: both sides together would sound
// every note twice on a mono region.
bool playable(const Sf2File& bank, const Sf2Zone& zone)
{
    return ! zone.rightOfPair && ! bank.framesOf(zone).empty();
}

PrbBuilder melodicPack(const Sf2File& bank, const Sf2Preset& preset, int& regions)
{
    PrbBuilder builder;
    PrbPreset& pack = builder.addPreset(preset.name);
    for (const auto& zone : preset.zones)
        if (playable(bank, zone))
        {
            addZone(pack, bank, zone);
            ++regions;
        }
    return builder;
}

// A looped drum sound, played once: the loop repeated for the bank's decay
// time under a fade to silence, since kit keys ignore their note-offs and
// have no envelope of the bank's to end a loop.
std::vector<int16_t> bakedDecay(const Sf2File& bank, const Sf2Zone& zone)
{
    auto frames = bank.framesOf(zone);
    const double rate = bank.samples[static_cast<size_t>(zone.sample)].sampleRate;
    const double seconds = std::clamp(zone.decaySeconds, kMinDecaySeconds, kMaxDecaySeconds);
    const auto length = static_cast<size_t>(seconds * rate);
    if (! zone.loop || zone.loopEnd <= zone.loopStart || zone.loopEnd > frames.size())
        return frames;
    frames.resize(zone.loopEnd);
    while (frames.size() < length)
        frames.push_back(frames[zone.loopStart + (frames.size() - zone.loopEnd) % (zone.loopEnd - zone.loopStart)]);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const double fadeDb = kFadeDepthDb * static_cast<double>(i) / static_cast<double>(frames.size());
        frames[i] = static_cast<int16_t>(std::lround(frames[i] * std::pow(10.0, fadeDb / 20.0)));
    }
    return frames;
}

// The drum kit library files a kit's sounds by component folder, and the kit
// editor shows one page for each folder it knows. "the_last" drops the two
// cuica keys, so those are filed in a folder of their own.
constexpr int kMuteCuica = 78, kOpenCuica = 79;

const char* componentFolder(int key)
{
    if (key == kGmClapKey)
        return "clap";
    if (key == kMuteCuica || key == kOpenCuica)
        return "cuica";
    switch (DrumRoles::groupForRole(DrumRoles::roleForKey(key)))
    {
    case DrumRoles::kicks:
        return "kick";
    case DrumRoles::snares:
        return "snare";
    case DrumRoles::rims:
        return "stick";
    case DrumRoles::toms:
        return "tom";
    case DrumRoles::metal:
        return "metal";
    default:
        return "the_last";
    }
}

// A kit gives every drum key a region of its own, in the pack of the key's
// component.
std::map<juce::String, PrbBuilder> kitPacks(const Sf2File& bank, const Sf2Preset& preset, int& regions)
{
    std::map<juce::String, PrbBuilder> packs;
    for (const auto& zone : preset.zones)
    {
        if (! playable(bank, zone))
            continue;
        for (int key = std::max(zone.loKey, kFirstDrumKey); key <= std::min(zone.hiKey, kLastDrumKey); ++key)
        {
            PrbBuilder& pack = packs[componentFolder(key)];
            if (pack.presets.empty())
                pack.addPreset(preset.name);
            PrbRegion& region = addZone(pack.presets.front(), bank, zone);
            region.keys(key, key, key);
            if (region.loop)
            {
                region.pcm = bakedDecay(bank, zone);
                region.loop = false;
            }
            setTuning(region, zone.tuneCents + kCentsPerSemitone * (key - zone.rootKey));
            ++regions;
        }
    }
    return packs;
}

juce::String numbered(int number, const juce::String& separator, const std::string& name)
{
    return juce::String(number).paddedLeft('0', 3) + separator + safeFileName(juce::String(name).trim());
}
} // namespace

juce::String familyFolder(int program)
{
    return kFamilies[static_cast<size_t>(std::clamp(program, 0, kPrograms - 1) / kProgramsPerFamily)];
}

PackCounts writeGmPacks(const Sf2File& bank, const juce::File& soundsFolder)
{
    PackCounts counts;
    for (int program = 0; program < kPrograms; ++program)
    {
        const Sf2Preset* preset = bank.find(kMelodicBank, program);
        if (preset == nullptr)
            continue;
        const auto builder = melodicPack(bank, *preset, counts.regions);
        const auto file = soundsFolder.getChildFile(familyFolder(program))
                              .getChildFile(numbered(program, "-", preset->name) + ".prb");
        if (! builder.presets.front().regions.empty() && builder.writeTo(file))
            ++counts.instruments;
    }
    for (const auto& family : kDrumFamilies)
    {
        const Sf2Preset* preset = bank.find(kDrumBank, family.number);
        if (preset == nullptr)
            continue;
        // "_Kit" keeps the kit out of the numbered instruments.
        const auto name = numbered(family.number, "_", family.name) + "_Kit.prb";
        bool written = false;
        for (const auto& [component, pack] : kitPacks(bank, *preset, counts.regions))
            written =
                pack.writeTo(soundsFolder.getChildFile(kDrumsFolder).getChildFile(component).getChildFile(name)) ||
                written;
        if (written)
            ++counts.kits;
    }
    return counts;
}
} // namespace Corvi::demo
