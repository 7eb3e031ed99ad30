// Sample files behind an SFZ region: the input is the bytes of one sample,
// given to each reader the loader has under the name that picks it; what
// loads is played.
#include "fuzz/support/FuzzSupport.h"

namespace
{
// One name per reader, each on its own stretch of the keyboard.
const char* const kSampleNames[] = {"x.wav", "x.aiff", "x.flac", "x.ogg"};
constexpr int kKeysPerSample = 32;

juce::String instrumentText()
{
    juce::String text;
    int lokey = 0;
    for (const char* name : kSampleNames)
    {
        text << "<region> sample=" << name << " lokey=" << lokey << " hikey=" << (lokey + kKeysPerSample - 1) << "\n";
        lokey += kKeysPerSample;
    }
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const juce::File instrument = []
    {
        const auto file = Corvi::fuzz::root().getChildFile("samples/x.sfz");
        file.getParentDirectory().createDirectory();
        if (! file.replaceWithText(instrumentText()))
            Corvi::fuzz::fail("could not write the instrument");
        return file;
    }();
    for (const char* name : kSampleNames)
        Corvi::fuzz::writeInput(data, size, juce::String("samples/") + name);
    Corvi::fuzz::playSfz(instrument);
    return 0;
}
