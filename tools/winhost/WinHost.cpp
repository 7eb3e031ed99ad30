// A minimal Windows host for checking the built modules: it loads one module
// (a VST3 through the framework's hosting, a CLAP through its exported entry),
// plays one note and reports whether every rendered sample is finite and how
// loud the note came out.
//
//   vesk_winhost vst3 <module file> [--expect-sound]
//   vesk_winhost clap <module file> [--expect-sound]
//
// Exit code 0 when the module loaded and rendered finite audio (and, with
// --expect-sound, audio above the silence threshold), 1 otherwise.

#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/ClapHostSide.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// At 48 kHz, 60 blocks of 512 frames last 0.64 seconds. The note is released at frame 40 * 512 =
// 20480, about 0.43 seconds in, which leaves 20 blocks for its release.
constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlock = 512;
constexpr int kBlocks = 60;
constexpr int kNoteOffBlock = 40;
constexpr int kChannels = 2;
constexpr uint8_t kNote = 60;
constexpr uint8_t kVelocity = 100;
// The linear peak a note must exceed to count as sounding; 1.0e-4 is -80 dBFS.
constexpr float kSilence = 1.0e-4f;
constexpr int kSettleMs = 200;

// The outcome of one run, shared by both module kinds. While loaded is false, error holds the
// reason that run prints; once it is true, finite and peak decide the result.
struct Rendered
{
    bool loaded = false;
    bool finite = true;
    float peak = 0.0f;
    juce::String error;
};

// Adds one channel's block to the running result. Non-finite samples clear the flag but stay out
// of the peak, so the level printed at the end remains a real number.
void measure(Rendered& result, const float* samples, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (! std::isfinite(samples[i]))
            result.finite = false;
        else
            result.peak = std::max(result.peak, std::abs(samples[i]));
    }
}

// The module's own windows and posted messages live on this thread.
void pumpMessages(int forMs)
{
    // The loop body runs before the time is tested, so waiting messages are handled at least once
    // even for a wait of zero.
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) forMs;
    do
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // A short sleep between rounds keeps the wait from occupying a whole core.
        Sleep(5);
    } while (juce::Time::getMillisecondCounter() < until);
}

// Only the first plug-in type found in the module is played. The format object is declared before
// the instance and so outlives it.
Rendered playVst3(const juce::String& path)
{
    Rendered result;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, path);
    if (found.isEmpty())
    {
        result.error = "no plug-in found in the module";
        return result;
    }
    auto plugin = format.createInstanceFromDescription(*found[0], kSampleRate, (int) kBlock, result.error);
    if (plugin == nullptr)
        return result;
    result.loaded = true;
    pumpMessages(kSettleMs);

    plugin->setPlayConfigDetails(0, kChannels, kSampleRate, (int) kBlock);
    plugin->prepareToPlay(kSampleRate, (int) kBlock);
    // The plug-in may have more outputs than the two asked for, so the buffer takes the larger
    // count and all its channels are measured.
    juce::AudioBuffer<float> buffer(std::max(kChannels, plugin->getTotalNumOutputChannels()), (int) kBlock);
    juce::MidiBuffer midi;
    for (int block = 0; block < kBlocks; ++block)
    {
        // Cleared for each block so that the note-on and note-off are each sent once.
        midi.clear();
        if (block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, kNote, kVelocity), 0);
        if (block == kNoteOffBlock)
            midi.addEvent(juce::MidiMessage::noteOff(1, kNote), 0);
        buffer.clear();
        plugin->processBlock(buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            measure(result, buffer.getReadPointer(ch), kBlock);
    }
    plugin->releaseResources();
    return result;
}

// Plays the same note over the same blocks as playVst3, but through the CLAP process call. The
// plug-in must already be activated and processing.
void renderClap(const ClapPlugin& plugin, Rendered& result)
{
    Corvi::clap::StereoBlock io(kBlock);
    for (int block = 0; block < kBlocks; ++block)
    {
        io.events.clear();
        // 0x90 and 0x80 are the MIDI note-on and note-off status bytes for the first channel, the
        // one playVst3 calls 1.
        if (block == 0)
            io.events.add(0, 0x90, kNote, kVelocity);
        if (block == kNoteOffBlock)
            io.events.add(0, 0x80, kNote, 0);
        // The running frame position at the start of the block, for example 20480 at block 40. The
        // cast makes the product 64-bit.
        io.process.steadyTime = block * (int64_t) kBlock;
        if (plugin.process(&plugin, &io.process) == kClapProcessError)
        {
            result.error = "process reported an error";
            // run does not look at error once loaded is true, so clearing finite is what makes a
            // failed process call end in exit code 1.
            result.finite = false;
            return;
        }
        measure(result, io.left.data(), kBlock);
        measure(result, io.right.data(), kBlock);
    }
}

Rendered playClap(const juce::String& path)
{
    Rendered result;
    HMODULE module = LoadLibraryW(path.toWideCharPointer());
    if (module == nullptr)
    {
        result.error = "the module does not load";
        return result;
    }
    auto* entry = reinterpret_cast<const ClapPluginEntry*>(GetProcAddress(module, "clap_entry"));
    const ClapPluginFactory* factory = nullptr;
    if (entry == nullptr || ! entry->init(path.toRawUTF8()) ||
        (factory = static_cast<const ClapPluginFactory*>(entry->getFactory(kClapPluginFactoryId))) == nullptr ||
        factory->getPluginCount(factory) != 1)
    {
        result.error = "the module offers no plug-in factory with one plug-in";
        FreeLibrary(module);
        return result;
    }

    // The plug-in is given this host's address, so the host stays in scope until after destroy.
    const ClapHost host = Corvi::clap::basicHost("vesk_winhost");
    const ClapPluginDescriptor* descriptor = factory->getPluginDescriptor(factory, 0);
    const ClapPlugin* plugin = descriptor != nullptr ? factory->createPlugin(factory, &host, descriptor->id) : nullptr;
    // Each step is tried only if the one before succeeded, in the order CLAP requires: create,
    // init, activate, start processing, process.
    if (plugin == nullptr || ! plugin->init(plugin))
        result.error = "the plug-in does not initialise";
    else if (! plugin->activate(plugin, kSampleRate, 1, kBlock) || ! plugin->startProcessing(plugin))
        result.error = "the plug-in does not activate";
    else
    {
        result.loaded = true;
        // Gives the plug-in time to handle messages it posted while starting, before the first
        // block is rendered.
        pumpMessages(kSettleMs);
        renderClap(*plugin, result);
        // Shutdown mirrors the start: stop processing, deactivate, then destroy.
        plugin->stopProcessing(plugin);
        plugin->deactivate(plugin);
    }
    if (plugin != nullptr)
        plugin->destroy(plugin);
    // Messages left over from destroy are handled while the module is still loaded, since their
    // handlers may be code inside it.
    pumpMessages(kSettleMs);
    entry->deinit();
    FreeLibrary(module);
    return result;
}

// Returns 2 for wrong usage, 1 when the module does not load or fails a check, and 0 otherwise.
// Silence is a failure only with --expect-sound; without it, silence is just noted in the printed
// line.
int run(const juce::StringArray& args)
{
    if (args.size() < 2 || (args[0] != "vst3" && args[0] != "clap"))
    {
        std::fprintf(stderr, "usage: vesk_winhost vst3|clap <module file> [--expect-sound]\n");
        return 2;
    }
    const bool expectSound = args.contains("--expect-sound");
    const Rendered result = args[0] == "vst3" ? playVst3(args[1]) : playClap(args[1]);
    if (! result.loaded)
    {
        std::printf("%s: does not load: %s\n", args[0].toRawUTF8(), result.error.toRawUTF8());
        return 1;
    }
    const bool sounded = result.peak > kSilence;
    // A peak of zero has no finite decibel value, so it is printed as the floor of -200 dB.
    std::printf("%s: loaded, %d blocks rendered, %s, note peak %.1f dBFS%s\n", args[0].toRawUTF8(), kBlocks,
                result.finite ? "all samples finite" : "NON-FINITE samples",
                juce::Decibels::gainToDecibels(result.peak, -200.0f), sounded ? "" : " (silent)");
    if (! result.finite || (expectSound && ! sounded))
        return 1;
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    int code = 0;
    {
        // The framework must exist before any hosting code runs. The inner scope shuts it down
        // after run has released its plug-in, while code survives outside to be returned.
        const juce::ScopedJuceInitialiser_GUI framework;
        code = run(args);
    }
    std::fflush(stdout);
    return code;
}
