// Style containers: the reader, its quick look at the header, and the style played.
#include "fuzz/support/FuzzSupport.h"
#include "style/formats/PstLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Corvi::StyleData style;
    juce::String error;
    if (Corvi::Pst::loadFromBytes(data, size, style, error))
        Corvi::fuzz::playStyle(style);
    else if (error.isEmpty())
        Corvi::fuzz::fail("a style that failed to load gave no message");
    Corvi::Pst::peek(Corvi::fuzz::writeInput(data, size, "styles/input.pst"));
    return 0;
}
