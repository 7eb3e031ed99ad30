#pragma once

// One plug-in instance as a CLAP host sees it: the processor made by
// createPluginFilter, driven through the CLAP plug-in object. Notes arrive as
// MIDI in the processor's buffer, a choke as the processor's own message; the
// host's transport reaches the processor through its play head; state travels
// through the host's streams; the editor embeds into the host's window, with
// the host's timers and file descriptors driving the message loop on Linux.

#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/ClapNotes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class CorvinthalProcessor;

namespace Corvi::clap
{
class ClapPlayHead;
class ClapEditorHost;
class ClapEventLoop;

class ClapPluginInstance : private juce::AudioProcessorListener
{
public:
    // Main thread.
    ClapPluginInstance(const ClapHost* host, const ClapPluginDescriptor* descriptor);
    ~ClapPluginInstance() override;

    const ClapPlugin* plugin() const { return &clapPlugin; }

    // The CLAP calls, each on the thread the interface names.
    bool init();
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing() { return true; }
    void stopProcessing() {}
    void reset();
    int32_t process(const ClapProcess& process);
    const void* extension(const char* id) const;
    void onMainThread() {}

    uint32_t audioPortCount(bool isInput) const;
    bool audioPortInfo(uint32_t index, bool isInput, ClapAudioPortInfo& info) const;
    uint32_t notePortCount(bool isInput) const;
    bool notePortInfo(uint32_t index, bool isInput, ClapNotePortInfo& info) const;

    bool saveState(const ClapOutputStream& stream);
    bool loadState(const ClapInputStream& stream);

    ClapEditorHost& editorHost() { return *editor; }
    ClapEventLoop& eventLoop() { return *loop; }

    static ClapPluginInstance& from(const ClapPlugin* plugin);

private:
    void collectEvents(const ClapInputEvents* events, uint32_t frames);
    void noteEvent(uint16_t type, const ClapEventNote& note, int time);
    void midiEvent(const ClapEventMidi& message, int time);
    // Main thread: the processor would save nothing.
    bool isFresh() const;
    // The processor's changes that the host must hear of: a changed state
    // marks the host's project modified.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}

    static constexpr int kMidiBufferBytes = 64 * 1024;

    // Keeps the framework's message side alive while any instance exists.
    juce::ScopedJuceInitialiser_GUI juceLifetime;
    const ClapHost* host;
    const ClapHostState* hostState = nullptr;
    ClapPlugin clapPlugin{};
    std::unique_ptr<juce::AudioProcessor> processor;
    CorvinthalProcessor* own = nullptr; // the same object, for what the base class cannot say
    std::unique_ptr<ClapPlayHead> playHead;
    std::unique_ptr<ClapEditorHost> editor;
    std::unique_ptr<ClapEventLoop> loop;
    juce::MidiBuffer midi;
    HeldNoteTable heldNotes; // audio thread
    juce::AudioBuffer<float> scratch;
    bool active = false;
};
} // namespace Corvi::clap
