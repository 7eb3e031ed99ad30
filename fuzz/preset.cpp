// Instrument and kit presets: the reader, then its settings played on a sine.
#include "fuzz/support/FuzzSupport.h"
#include "sources/InstrumentPreset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* const extensions[] = {".ins", ".sins", ".drm"};
    // The last input byte picks the extension, so the input itself chooses the kind of preset: 4 %
    // 3 = 1 gives .sins. Empty input takes .ins, as there is no last byte to read.
    const auto* extension = extensions[size == 0 ? 0 : data[size - 1] % 3];
    const auto file =
        Corvi::fuzz::writeInput(data, size, juce::String("sounds_gm/instruments_presets/0001_input") + extension);
    const auto preset = Corvi::InstrumentPresetIO::read(file);
    if (! preset.valid)
        return 0;
    const auto params = Corvi::slotParamsToChannelParams(preset.params);
    Corvi::fuzz::playInstrument(Corvi::fuzz::sineInstrument(), &params);
    return 0;
}
