// Sample packs: the reader, then every instrument it decodes, played.
#include "engine/instruments/InstrumentDecoding.h"
#include "fuzz/support/FuzzSupport.h"
#include "sources/BlobReader.h"

namespace
{
constexpr size_t kMaxPlayedPresets = 4;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = Corvi::fuzz::writeInput(data, size, "sounds_gm/input.prb");
    BlobReader reader;
    if (! reader.open(file))
    {
        // Arbitrary bytes may well be refused; only a refusal without a message counts as a
        // failure.
        if (reader.error.isEmpty())
            Corvi::fuzz::fail("a pack that failed to open gave no message");
        return 0;
    }
    // Caps the playing time per input: a pack of ten presets plays its first four, and one without
    // presets plays none.
    const size_t count = std::min(reader.presets.size(), kMaxPlayedPresets);
    for (size_t i = 0; i < count; ++i)
        Corvi::fuzz::playInstrument(Corvi::decodeInstrument(reader, static_cast<int>(i)));
    return 0;
}
