#pragma once

// What the tests of the built modules share: a root to play from, and the
// VST3 module loaded as a host loads it.

#include "tests/support/PrbBuilder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Corvi::test
{
// A root of one looped sine that the rescan puts on every solo channel, so
// that the modules have something to play. They share no code with the tests
// that load them: the root and the locator that names it are written as files.
struct SineRootFiles
{
    static constexpr double kToneHz = 441.0;

    explicit SineRootFiles(double sampleRate)
    {
        const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
        const auto root = home.getChildFile("root");
        for (const char* sub : {"styles", "sets", "favorites", "sounds_gm/drums"})
            root.getChildFile(sub).createDirectory();
        const auto pack = loopedSinePack("Sine", kToneHz, sampleRate, static_cast<int>(sampleRate), 69);
        written = pack.writeTo(root.getChildFile("sounds_gm/0000-Sine.prb"));
        const auto locator = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                                 .getChildFile("Pemro Team/Vesk Solvane/locator.xml");
        juce::XmlElement xml("CorvinthalLocator");
        xml.setAttribute("version", 1);
        xml.setAttribute("rootFolder", root.getFullPathName());
        written = written && locator.getParentDirectory().createDirectory() && xml.writeTo(locator);
    }

    bool written = false;
};

// The built VST3 module, or null when it cannot be loaded.
inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3(double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VESK_BUILT_VST3);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
}
} // namespace Corvi::test
