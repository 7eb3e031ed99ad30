#pragma once

// Sample-pack presets to decoded instruments. Decoding converts a whole
// instrument to float on the message thread (or, for a drum kit composed
// during a program change, on the audio thread), so that playing it only
// swaps pointers.

#include "model/PresetVoice.h"
#include "sources/BlobReader.h"

#include <memory>

namespace Corvi
{
/** The zone a pack region describes, as an instrument plays it. */
Region zoneFromRegion(const BlobFormat::Region& region);

/** Appends `region` of `reader` as zone and sample when it decodes to at least
    one frame; returns whether it did. */
bool appendDecodedZone(PresetVoice& voice, const BlobReader& reader, const BlobFormat::Region& region,
                       const Region& zone);

/** Decodes one preset of an open pack, zone i paired with sample i. Null for a
    preset index outside the pack and for a preset none of whose regions holds
    any sound: an instrument without zones is no instrument. */
std::shared_ptr<PresetVoice> decodeInstrument(const BlobReader& reader, int presetIndex);

/** Opens `file`, decodes its first preset and closes it again; null on failure. */
std::shared_ptr<PresetVoice> decodeFirstPreset(const juce::File& file);
} // namespace Corvi
