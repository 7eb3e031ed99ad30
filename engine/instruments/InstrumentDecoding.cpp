/*
 * Turns the regions of a pack preset into the parallel zone and sample lists of a voice. Each
 * region is first translated to a zone, then its audio is decoded to float, and both are appended
 * together or not at all.
 */
#include "engine/instruments/InstrumentDecoding.h"

#include "base/Utf8Text.h"

#include <cstring>

namespace Corvi
{
namespace
{
constexpr int kCentsPerSemitone = 100;
}

Region zoneFromRegion(const BlobFormat::Region& region)
{
    Region zone;
    zone.loKey = region.loKey;
    zone.hiKey = region.hiKey;
    zone.rootKey = region.rootKey;
    zone.loVel = region.loVel;
    zone.hiVel = region.hiVel;
    zone.loop = region.loopOn != 0;
    // Going through uint32_t keeps an offset with its top bit set from becoming negative in 64
    // bits.
    zone.loopStart = static_cast<int64_t>(static_cast<uint32_t>(region.loopStart));
    zone.loopEnd = static_cast<int64_t>(static_cast<uint32_t>(region.loopEnd));
    // Attenuation counts downwards, so 6 dB of it becomes a gain of -6 dB.
    zone.gainDb = -region.attenuation;
    // Coarse tuning is in semitones: coarse 2 with fine -15 gives 185 cents.
    zone.tuneCents = region.fineTune + kCentsPerSemitone * region.coarseTune;
    zone.sampleStart = 0;
    zone.roleId = region.elementRoleId;
    zone.layerTag = Region::kMelodicLayer;
    return zone;
}

bool appendDecodedZone(PresetVoice& voice, const BlobReader& reader, const BlobFormat::Region& region,
                       const Region& zone)
{
    const auto decoded = reader.getSampleDataFloat(region);
    // Returning before either push keeps zone i paired with sample i.
    if (decoded.numFrames <= 0)
        return false;
    SampleData sample;
    fillSampleData(sample, decoded.samples.data(), decoded.numChannels, decoded.numFrames, decoded.sampleRate);
    voice.zones.push_back(zone);
    voice.samples.push_back(std::move(sample));
    return true;
}

std::shared_ptr<PresetVoice> decodeInstrument(const BlobReader& reader, int presetIndex)
{
    if (presetIndex < 0 || static_cast<size_t>(presetIndex) >= reader.presets.size())
        return nullptr;
    const auto& preset = reader.presets[static_cast<size_t>(presetIndex)];
    auto voice = std::make_shared<PresetVoice>();
    voice->name = utf8Text(preset.name, std::strlen(preset.name));
    // A region without frames is skipped and the rest of the preset still loads.
    for (const auto& region : preset.regions)
        appendDecodedZone(*voice, reader, region, zoneFromRegion(region));
    if (voice->zones.empty())
        return nullptr;
    // The key range depends on the zones, so it is updated once the list is complete.
    voice->updateKeyRange();
    return voice;
}

std::shared_ptr<PresetVoice> decodeFirstPreset(const juce::File& file)
{
    BlobReader reader;
    if (! reader.open(file))
        return nullptr;
    return decodeInstrument(reader, 0);
}
} // namespace Corvi
