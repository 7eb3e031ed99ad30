// The state a host stores with a project, restored into a running processor
// that then plays; the state it gives back must restore again.
#include "core/CorvinthalProcessor.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& processor = Corvi::fuzz::processor();
    processor.setStateInformation(data, static_cast<int>(size));
    Corvi::fuzz::playProcessor();
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    processor.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    Corvi::fuzz::playProcessor();
    return 0;
}
