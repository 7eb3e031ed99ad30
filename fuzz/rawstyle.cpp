// Raw style files (a MIDI file with its chord rules): the reader, then the style played.
#include "fuzz/support/FuzzSupport.h"
#include "style/formats/StyleLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Corvi::StyleData style;
    juce::String error;
    if (Corvi::StyleLoader::loadFromBytes(data, size, style, error))
        Corvi::fuzz::playStyle(style);
    else if (error.isEmpty())
        Corvi::fuzz::fail("a style that failed to load gave no message");
    return 0;
}
