/*
 * Looks up an instrument by its substituted number and decodes its pack on a miss. Results are
 * shared pointers, so the reference count tells whether anybody outside the map still holds one.
 */
#include "engine/instruments/DecodedInstruments.h"

#include "engine/instruments/InstrumentDecoding.h"

namespace Corvi
{
namespace
{
constexpr int kGroupSize = 8;
}

int DecodedInstruments::resolveNumber(int number, const std::map<int, juce::File>& library)
{
    number = std::max(number, 0);
    if (library.count(number) != 0)
        return number;
    // Integer division finds the group start: 27 gives 24, so 24 to 31 are tried in order.
    const int group = number / kGroupSize * kGroupSize;
    for (int candidate = group; candidate < group + kGroupSize; ++candidate)
        if (library.count(candidate) != 0)
            return candidate;
    if (library.count(0) != 0)
        return 0;
    if (! library.empty() && library.begin()->first >= 0)
        return library.begin()->first;
    return number;
}

std::shared_ptr<PresetVoice> DecodedInstruments::getOrDecode(int number, const std::map<int, juce::File>& library)
{
    // Caching under the resolved number lets several missing numbers share one decoded instrument.
    const int resolved = resolveNumber(number, library);
    if (const auto found = decoded.find(resolved); found != decoded.end())
        return found->second;
    const auto file = library.find(resolved);
    if (file == library.end())
        return nullptr;
    auto instrument = decodeFirstPreset(file->second);
    if (instrument == nullptr)
        return nullptr;
    // Room is made before the insertion, after decoding has succeeded, so a failed decode evicts
    // nothing.
    dropUnusedBeyondLimit();
    decoded[resolved] = instrument;
    return instrument;
}

void DecodedInstruments::dropUnusedBeyondLimit()
{
    for (auto it = decoded.begin(); it != decoded.end() && decoded.size() >= kDecodedSoftLimit;)
    {
        // A count of one means that the map is the sole owner. Instruments in use stay, even if
        // the map then exceeds the limit.
        if (it->second.use_count() == 1)
            it = decoded.erase(it);
        else
            ++it;
    }
}
} // namespace Corvi
