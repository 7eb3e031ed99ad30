// Set files: read as the set folder's XML, and each part of the set applied
// to a running processor, which then plays.
#include "base/XmlLoad.h"
#include "core/CorvinthalProcessor.h"
#include "fuzz/support/FuzzSupport.h"

#include <functional>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& p = Corvi::fuzz::processor();
    using Apply = std::function<void(const juce::ValueTree&)>;
    // Pairs each state's type with the call that applies it. Most types come from the processor's
    // own captures, so they match what it writes. The table is built on the first input only and
    // its lambdas refer to that processor, so later inputs rely on processor() returning the same
    // instance.
    static const std::vector<std::pair<juce::Identifier, Apply>> parts = {
        {p.captureGlobalState().getType(), [&p](const juce::ValueTree& t) { p.applyGlobalState(t); }},
        {p.captureMixerState().getType(), [&p](const juce::ValueTree& t) { p.applyMixerState(t); }},
        {p.captureSectionFxState().getType(), [&p](const juce::ValueTree& t) { p.applySectionFxState(t); }},
        {p.captureSfzState().getType(), [&p](const juce::ValueTree& t) { p.applySfzState(t); }},
        {p.captureCrashState().getType(), [&p](const juce::ValueTree& t) { p.applyCrashState(t); }},
        {p.captureKitUnityState().getType(), [&p](const juce::ValueTree& t) { p.applyKitUnityState(t); }},
        {p.captureIgnorePcState().getType(), [&p](const juce::ValueTree& t) { p.applyIgnorePcState(t); }},
        {juce::Identifier("StyleLevels"), [&p](const juce::ValueTree& t) { p.applyStyleLevelsState(t); }},
    };
    const auto file = Corvi::fuzz::writeInput(data, size, "sets/Fuzz/input.cset");
    const auto xml = Corvi::loadXmlFile(file);
    if (xml == nullptr)
        return 0;
    const auto set = juce::ValueTree::fromXml(*xml);
    // Children apply in file order: a repeated part is applied again over the first, and an
    // unknown type is passed over.
    for (const auto& child : set)
        for (const auto& [type, apply] : parts)
            if (child.hasType(type))
                apply(child);
    // Plays even when no child matched, so long as the XML was read.
    Corvi::fuzz::playProcessor();
    return 0;
}
