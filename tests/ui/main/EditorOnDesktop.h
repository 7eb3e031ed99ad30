#pragma once

// The editor as a host shows it: made by the processor, with its main
// window, in a window of its own on the desktop at the top left.

#include "ui/main/CorvinthalEditor.h"
#include "ui/main/MainComponent.h"

#include <memory>

namespace Corvi::test
{
inline std::unique_ptr<juce::AudioProcessorEditor> editorOnDesktop(CorvinthalProcessor& processor)
{
    processor.editorFactory = [](CorvinthalProcessor& p) -> juce::AudioProcessorEditor*
    { return new CorvinthalEditor(p); };
    processor.mainWindowFactory = [](CorvinthalProcessor& p) -> std::unique_ptr<juce::Component>
    { return std::make_unique<MainComponent>(p); };
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    editor->setTopLeftPosition(0, 0);
    editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible(true);
    return editor;
}

inline MainComponent& mainOf(juce::AudioProcessorEditor& editor)
{
    return static_cast<MainComponent&>(static_cast<CorvinthalEditor&>(editor).getMainComponent());
}
} // namespace Corvi::test
