// Recorded songs: the reader, then the song played by the processor.
#include "core/CorvinthalProcessor.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = Corvi::fuzz::writeInput(data, size, "songs/input.vsksong");
    if (Corvi::fuzz::processor().loadSongFile(file))
        Corvi::fuzz::playProcessor();
    return 0;
}
