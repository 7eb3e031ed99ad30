#include "core/CorvinthalProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvinthalProcessor();
}
