/*
 * Creates the processor for JUCE, which takes ownership of it, and installs the two factories that
 * build its editor and main window from a processor reference.
 */
#include "core/CorvinthalProcessor.h"
#include "ui/main/CorvinthalEditor.h"
#include "ui/main/MainComponent.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new CorvinthalProcessor();
    processor->editorFactory = [](CorvinthalProcessor& p) -> juce::AudioProcessorEditor*
    { return new CorvinthalEditor(p); };
    processor->mainWindowFactory = [](CorvinthalProcessor& p) -> std::unique_ptr<juce::Component>
    { return std::make_unique<MainComponent>(p); };
    return processor;
}
