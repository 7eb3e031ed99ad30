#pragma once

// The engine's decoded instruments by number, kept so that switching back and
// forth between instruments does not decode again. Message thread only.

#include "model/PresetVoice.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace Corvi
{
class DecodedInstruments
{
public:
    /** Decoded instruments that nobody plays are dropped beyond this many. */
    static constexpr size_t kDecodedSoftLimit = 48;

    /** The library number that stands in for `number`: itself, else the first
        of its General MIDI group of eight, else 0, else the smallest number;
        `number` itself for an empty library. Negative numbers count as 0. */
    static int resolveNumber(int number, const std::map<int, juce::File>& library);

    /** The decoded instrument for `number` (after substitution), decoding the
        first preset of its pack when needed; null when that fails. */
    std::shared_ptr<PresetVoice> getOrDecode(int number, const std::map<int, juce::File>& library);

    void clear() { decoded.clear(); }
    size_t size() const { return decoded.size(); }
    bool holds(int number) const { return decoded.count(number) != 0; }

private:
    void dropUnusedBeyondLimit();

    std::map<int, std::shared_ptr<PresetVoice>> decoded;
};
} // namespace Corvi
