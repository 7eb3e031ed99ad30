#include "core/CorvinthalProcessor.h"

CorvinthalProcessor::CorvinthalProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

CorvinthalProcessor::~CorvinthalProcessor() = default;

bool CorvinthalProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    if (layouts.inputBuses.size() > 0 && ! layouts.getMainInputChannelSet().isDisabled())
        return false;
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

void CorvinthalProcessor::prepareToPlay(double, int) {}

void CorvinthalProcessor::releaseResources() {}

void CorvinthalProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    midi.clear();
}

juce::AudioProcessorEditor* CorvinthalProcessor::createEditor()
{
    return editorFactory ? editorFactory(*this) : nullptr;
}

bool CorvinthalProcessor::hasEditor() const
{
    return editorFactory != nullptr;
}

const juce::String CorvinthalProcessor::getName() const
{
    return "Vesk Solvane";
}

void CorvinthalProcessor::getStateInformation(juce::MemoryBlock&) {}

void CorvinthalProcessor::setStateInformation(const void*, int) {}
