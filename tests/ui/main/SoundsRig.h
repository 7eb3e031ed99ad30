#pragma once

// A processor with a root of two instruments and a main window on it, for
// the tests that drive the SOUNDS page through its bindings and listen to
// what the processor renders.

#include "tests/support/Measure.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/sounds/SoundsTab.h"

#include <memory>
#include <vector>

namespace Corvi::test
{
struct SoundsRig
{
    static constexpr double kRate = 44100.0;
    static constexpr int kBlock = 512;
    static constexpr int kPiano = 0, kBright = 1;
    static constexpr double kPianoHz = 440.0, kBrightHz = 660.0;
    static constexpr double kPianoAmp = 0.5, kBrightAmp = 0.125;
    static constexpr int kRootKey = 69;

    TempRoot root;
    std::unique_ptr<CorvinthalProcessor> processor;
    std::unique_ptr<MainComponent> window;
    SoundsTab* page = nullptr;

    SoundsRig()
    {
        writeInstrument("sounds_gm/000-Piano.prb", "Piano", kPianoHz, kPianoAmp);
        writeInstrument("sounds_gm/001-Bright.prb", "Bright", kBrightHz, kBrightAmp);
        CorviFolderManager locator;
        locator.rootFolder = root.folder();
        locator.saveLocator();
        open();
    }

    // A fresh processor and window, as a new session of the host would make.
    void open()
    {
        window.reset();
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kBlock);
        window = std::make_unique<MainComponent>(*processor);
        page = bindings::soundsTab(*window);
    }

    void writeInstrument(const juce::String& path, const char* name, double hz, double amplitude) const
    {
        constexpr int kFrames = 44100;
        const PrbBuilder pack = loopedSinePack(name, hz, kRate, kFrames, kRootKey, amplitude);
        const auto file = root.file(path);
        file.getParentDirectory().createDirectory();
        pack.writeTo(file);
    }

    // Renders `blocks` blocks after a note-on of `note` from the host (the
    // right hand) and, when releaseAfter is at least 0, its note-off at that
    // block; the left channel.
    std::vector<float> play(int note, int blocks, int releaseAfter = -1)
    {
        std::vector<float> left;
        juce::AudioBuffer<float> out(2, kBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            if (b == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
            if (b == releaseAfter)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            out.clear();
            processor->processBlock(out, midi);
            left.insert(left.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
        }
        return left;
    }

    // Renders `blocks` blocks, sending nothing.
    std::vector<float> render(int blocks)
    {
        std::vector<float> left;
        juce::AudioBuffer<float> out(2, kBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            out.clear();
            processor->processBlock(out, midi);
            left.insert(left.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
        }
        return left;
    }

    static double pitchOf(const std::vector<float>& s, int from)
    {
        return measurePitchHz(s.data() + from, (int) s.size() - from, kRate);
    }
    static double dbOf(const std::vector<float>& s, int from, int to)
    {
        return toDb(rmsLevel(s.data() + from, to - from));
    }
};
} // namespace Corvi::test
