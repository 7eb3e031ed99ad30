#include "core/CorvinthalProcessor.h"
#include "ui/main/CorvinthalEditor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new CorvinthalProcessor();
    processor->editorFactory = [](CorvinthalProcessor& p) -> juce::AudioProcessorEditor*
    { return new CorvinthalEditor(p); };
    return processor;
}
