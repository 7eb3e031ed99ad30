/*
 * Drives a JUCE processor from the calls of a CLAP host. init builds the processor, its play head,
 * the editor host and the event loop; activate must succeed before process does any work. In each
 * block the host's events are first turned into MIDI and noted in the held-note table, then the
 * processor renders into the host's buffers, or into scratch when the host offers fewer channels.
 * The table carries over from block to block, so a later release or choke with wildcards can find
 * its notes. State passes through the host's streams in pieces, with a marker standing in for an
 * empty one.
 */
#include "plugin/clap/ClapPluginInstance.h"

#include "core/CorvinthalProcessor.h"
#include "core/routing/NoteChoke.h"
#include "plugin/clap/ClapNotes.h"
#include "plugin/clap/ClapSupport.h"

#include <cstring>
#include <utility>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace Corvi::clap
{
namespace
{
constexpr uint32_t kMainPortId = 0;
constexpr int kMidiChannels = 16;
// Serves as the highest key and, being 0x7F, as the mask that keeps a MIDI data byte within the
// table's keys.
constexpr int kMaxKey = 127;
// A state larger than this is not one that this plug-in wrote.
constexpr juce::int64 kMaxStateBytes = 256 * 1024 * 1024;
constexpr uint64_t kStreamChunk = 64 * 1024;
// What a fresh instance saves, where the processor has nothing to write: a
// host takes an empty state for a failed one. No set tree begins this way.
constexpr char kFreshState[] = "Vesk Solvane: fresh instance";
// Leaves out the string's terminating zero, so the marker is saved and compared without it.
constexpr size_t kFreshStateBytes = sizeof(kFreshState) - 1;
// The top bit tells a status byte from a data byte. A channel status splits in two: 0x93 is kind
// 0x90, a note-on, on channel 3 counted from 0.
constexpr uint8_t kStatusBit = 0x80;
constexpr uint8_t kFirstSystemStatus = 0xF0;
constexpr uint8_t kKindBits = 0xF0;
constexpr uint8_t kChannelBits = 0x0F;
constexpr uint8_t kNoteOffKind = 0x80;
constexpr uint8_t kNoteOnKind = 0x90;
constexpr uint8_t kControllerKind = 0xB0;
constexpr uint8_t kAllSoundOff = 120;
constexpr uint8_t kAllNotesOff = 123;

// From CLAP's channels, counted from 0, to JUCE's, counted from 1. Values outside the range are
// clamped: -1 gives 1, 15 gives 16 and 20 gives 16.
int midiChannelOf(int16_t clapChannel)
{
    return juce::jlimit(0, kMidiChannels - 1, static_cast<int>(clapChannel)) + 1;
}

bool isFreshState(const juce::MemoryOutputStream& state)
{
    return state.getDataSize() == kFreshStateBytes && std::memcmp(state.getData(), kFreshState, kFreshStateBytes) == 0;
}

} // namespace

// Keeps the host pointer but does not call through it: CLAP lets a plug-in call its host from init
// on.
ClapPluginInstance::ClapPluginInstance(const ClapHost* h, const ClapPluginDescriptor* descriptor) : host(h)
{
    clapPlugin.desc = descriptor;
    clapPlugin.pluginData = this;
}

// The order matters. The editor refers to the processor and must go first, and the processor holds
// a bare pointer to the play head. Left to the members' own order, the play head would be
// destroyed before the processor, so the processor is reset here by hand.
ClapPluginInstance::~ClapPluginInstance()
{
    loop.reset();
    editor.reset();
    if (processor != nullptr)
        processor->removeListener(this);
    if (processor != nullptr && active)
        processor->releaseResources();
    processor.reset();
}

ClapPluginInstance& ClapPluginInstance::from(const ClapPlugin* plugin)
{
    return *static_cast<ClapPluginInstance*>(plugin->pluginData);
}

bool ClapPluginInstance::init()
{
    processor.reset(createPluginFilter());
    // The same object under its own type. A processor of another type makes init fail before the
    // editor and the loop exist.
    own = dynamic_cast<CorvinthalProcessor*>(processor.get());
    if (own == nullptr)
        return false;
    playHead = std::make_unique<ClapPlayHead>();
    processor->setPlayHead(playHead.get());
    editor = std::make_unique<ClapEditorHost>(*processor, host);
    loop = std::make_unique<ClapEventLoop>(&clapPlugin, host);
    if (host != nullptr && host->getExtension != nullptr)
        hostState = static_cast<const ClapHostState*>(host->getExtension(host, kClapExtState));
    // Added last, so changes made while setting up do not mark the host's project modified.
    processor->addListener(this);
    return true;
}

void ClapPluginInstance::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    if (! details.nonParameterStateChanged || hostState == nullptr || hostState->markDirty == nullptr)
        return;
    // The host takes this on its main thread only.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm == nullptr || ! mm->isThisTheMessageThread())
        return;
    hostState->markDirty(host);
}

// Sizes everything that process uses, so that the audio thread need not allocate in ordinary use:
// the MIDI storage, and a scratch buffer with all of the processor's channels at the largest
// block. The host's minimum block size is not used.
bool ClapPluginInstance::activate(double sampleRate, uint32_t, uint32_t maxFrames)
{
    if (processor == nullptr || sampleRate <= 0.0 || maxFrames == 0)
        return false;
    const int blockSize = static_cast<int>(std::min<uint32_t>(maxFrames, INT32_MAX));
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    midi.ensureSize(kMidiBufferBytes);
    // Notes held before this activation no longer count, so a wildcard release does not end them
    // again.
    heldNotes.clear();
    scratch.setSize(processor->getTotalNumOutputChannels(), blockSize);
    active = true;
    return true;
}

void ClapPluginInstance::deactivate()
{
    if (! active)
        return;
    processor->releaseResources();
    active = false;
}

void ClapPluginInstance::reset()
{
    if (processor != nullptr)
        processor->reset();
}

// Rebuilds the block's MIDI from the host's list. The buffer is emptied before the checks, so an
// early return leaves no events from the block before. With no frames there is no valid position,
// and frames - 1 would wrap round to the largest uint32_t.
void ClapPluginInstance::collectEvents(const ClapInputEvents* events, uint32_t frames)
{
    midi.clear();
    if (events == nullptr || events->size == nullptr || events->get == nullptr || frames == 0)
        return;
    const uint32_t count = events->size(events);
    for (uint32_t i = 0; i < count; ++i)
    {
        const ClapEventHeader* header = events->get(events, i);
        if (header == nullptr || header->spaceId != kClapCoreEventSpace)
            continue;
        // A time past the block is pulled back to its last frame: in a block of 64, time 70
        // becomes 63.
        const int time = static_cast<int>(std::min(header->time, frames - 1));
        switch (header->type)
        {
        case kClapEventNoteOn:
        case kClapEventNoteOff:
        case kClapEventNoteChoke:
            // The cast relies on the header being the first member of the event struct.
            noteEvent(header->type, *reinterpret_cast<const ClapEventNote*>(header), time);
            break;
        case kClapEventMidi:
            midiEvent(*reinterpret_cast<const ClapEventMidi*>(header), time);
            break;
        default:
            break;
        }
    }
}

// A release ends every held note it matches, a choke every note it matches
// that may still sound; its key, channel and note id may each be -1, for any.
// The port is not looked at: there is one.
void ClapPluginInstance::noteEvent(uint16_t type, const ClapEventNote& note, int time)
{
    if (note.key > kMaxKey)
        return;
    if (type == kClapEventNoteOn)
    {
        // A wildcard key can end notes but cannot start one.
        if (note.key < 0)
            return;
        const int channel = midiChannelOf(note.channel);
        // The table counts channels from 0 and JUCE's messages from 1, hence the - 1 here and the
        // + 1 in the release below.
        heldNotes.started(channel - 1, note.key, note.noteId);
        midi.addEvent(juce::MidiMessage::noteOn(channel, note.key, noteOnVelocity(note.velocity)), time);
        return;
    }
    if (type == kClapEventNoteChoke)
    {
        // The processor chokes a key on every channel: once per key is enough.
        int lastKey = -1;
        heldNotes.endMatching(note.channel, note.key, note.noteId, HeldNoteTable::Ending::choke,
                              [&](int, int key)
                              {
                                  // endMatching goes key by key, so repeats of a key come one
                                  // after the other and remembering the last one is enough. With
                                  // key 60 held on channels 0 and 3, a choke for any channel calls
                                  // this twice and adds one message.
                                  if (std::exchange(lastKey, key) == key)
                                      return;
                                  const NoteChokeMessage message = noteChokeMessage(key);
                                  midi.addEvent(message.data(), kNoteChokeBytes, time);
                              });
        return;
    }
    const uint8_t velocity = midiVelocity(note.velocity);
    heldNotes.endMatching(note.channel, note.key, note.noteId, HeldNoteTable::Ending::release,
                          [&](int channel, int key)
                          { midi.addEvent(juce::MidiMessage::noteOff(channel + 1, key, velocity), time); });
}

// Passes a channel message on unchanged and keeps the table in step with it, so CLAP releases and
// chokes also reach notes begun as raw MIDI. Stray data bytes and system messages are dropped.
void ClapPluginInstance::midiEvent(const ClapEventMidi& message, int time)
{
    const uint8_t status = message.data[0];
    if ((status & kStatusBit) == 0 || status >= kFirstSystemStatus)
        return;
    // The length follows from the status byte: two bytes for a program change or channel pressure,
    // three for the other channel messages.
    midi.addEvent(message.data, juce::MidiMessage::getMessageLengthFromFirstByte(status), time);
    const int channel = status & kChannelBits;
    const int key = message.data[1] & kMaxKey;
    switch (status & kKindBits)
    {
    case kNoteOnKind:
        // Raw MIDI carries no note id, so a later release or choke that names one passes this note
        // over. A note-on with velocity 0 counts as a note-off.
        if (message.data[2] > 0)
            heldNotes.started(channel, key, HeldNoteTable::kNoId);
        else
            heldNotes.ended(channel, key);
        break;
    case kNoteOffKind:
        heldNotes.ended(channel, key);
        break;
    case kControllerKind:
        // The processor silences every channel on either of these.
        if (message.data[1] == kAllSoundOff || message.data[1] == kAllNotesOff)
            heldNotes.clear();
        break;
    default:
        break;
    }
}

int32_t ClapPluginInstance::process(const ClapProcess& p)
{
    if (! active || p.audioOutputsCount == 0 || p.audioOutputs == nullptr || p.audioOutputs[0].data32 == nullptr)
        return kClapProcessError;

    const int frames = static_cast<int>(std::min<uint32_t>(p.framesCount, INT32_MAX));
    ClapAudioBuffer& out = p.audioOutputs[0];
    const int ownChannels = processor->getTotalNumOutputChannels();
    const int hostChannels = static_cast<int>(out.channelCount);
    // The channels both sides have: a stereo processor shares 1 with a mono host and 2 with a host
    // of six.
    const int shared = std::min(ownChannels, hostChannels);

    // Both steps come before processBlock, which may ask the play head for the position and reads
    // the MIDI collected here.
    playHead->update(p.transport);
    collectEvents(p.inEvents, p.framesCount);

    // The processor writes its own channels; a host with fewer gets the first.
    juce::AudioBuffer<float> buffer(out.data32, shared, frames);
    if (shared < ownChannels && frames <= scratch.getNumSamples())
    {
        // Scratch still holds the last block's audio, so the part in use is silenced first.
        for (int ch = 0; ch < ownChannels; ++ch)
            scratch.clear(ch, 0, frames);
        buffer.setDataToReferTo(scratch.getArrayOfWritePointers(), ownChannels, frames);
    }
    {
        // JUCE's suspendProcessing takes this same lock, so the processor cannot become suspended
        // between the test and the render. A suspended one gives silence.
        const juce::ScopedLock callbackLock(processor->getCallbackLock());
        if (processor->isSuspended())
            buffer.clear();
        else
            processor->processBlock(buffer, midi);
    }
    if (buffer.getArrayOfWritePointers() != out.data32)
        for (int ch = 0; ch < shared; ++ch)
            std::memcpy(out.data32[ch], buffer.getReadPointer(ch), sizeof(float) * static_cast<size_t>(frames));
    // Host channels beyond the processor's get silence: with a stereo processor and six host
    // channels, 2 to 5 are zeroed.
    for (int ch = shared; ch < hostChannels; ++ch)
        std::memset(out.data32[ch], 0, sizeof(float) * static_cast<size_t>(frames));
    // A set bit would tell the host that a channel holds one constant value; none is claimed.
    out.constantMask = 0;
    midi.clear();
    return kClapProcessContinue;
}

uint32_t ClapPluginInstance::audioPortCount(bool isInput) const
{
    return isInput ? 0 : 1;
}

bool ClapPluginInstance::audioPortInfo(uint32_t index, bool isInput, ClapAudioPortInfo& info) const
{
    if (isInput || index != 0 || processor == nullptr)
        return false;
    info = {};
    info.id = kMainPortId;
    juce::String("Output").copyToUTF8(info.name, kClapNameSize);
    info.flags = kClapAudioPortIsMain;
    info.channelCount = static_cast<uint32_t>(processor->getTotalNumOutputChannels());
    info.portType = info.channelCount == 1 ? kClapPortMono : kClapPortStereo;
    // There is no input port whose buffer this output could share.
    info.inPlacePair = kClapInvalidId;
    return true;
}

uint32_t ClapPluginInstance::notePortCount(bool isInput) const
{
    return isInput ? 1 : 0;
}

bool ClapPluginInstance::notePortInfo(uint32_t index, bool isInput, ClapNotePortInfo& info) const
{
    if (! isInput || index != 0)
        return false;
    info = {};
    info.id = kMainPortId;
    // A mask of the dialects that collectEvents reads; the preferred one below must be one of
    // them.
    info.supportedDialects = kClapNoteDialectClap | kClapNoteDialectMidi;
    info.preferredDialect = kClapNoteDialectMidi;
    juce::String("MIDI In").copyToUTF8(info.name, kClapNameSize);
    return true;
}

// The processor's state, or the fresh state when it has none to write.
bool ClapPluginInstance::saveState(const ClapOutputStream& stream)
{
    if (processor == nullptr || stream.write == nullptr)
        return false;
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    if (state.isEmpty())
        state.append(kFreshState, kFreshStateBytes);
    const auto* bytes = static_cast<const uint8_t*>(state.getData());
    uint64_t written = 0;
    while (written < state.getSize())
    {
        // The host may take fewer bytes than offered, so the rest is offered again: of 100000
        // bytes, a first step of 65536 leaves 34464. Zero or a negative answer ends the save as
        // failed.
        const int64_t step = stream.write(&stream, bytes + written, state.getSize() - written);
        if (step <= 0)
            return false;
        written += static_cast<uint64_t>(step);
    }
    return true;
}

// Only a whole state is taken; anything else answers false and changes nothing.
bool ClapPluginInstance::loadState(const ClapInputStream& stream)
{
    if (own == nullptr || stream.read == nullptr)
        return false;
    juce::MemoryOutputStream state;
    uint8_t chunk[kStreamChunk];
    for (;;)
    {
        // Zero marks the end of the stream and a negative value an error. Nothing reaches the
        // processor until the end has been read.
        const int64_t step = stream.read(&stream, chunk, kStreamChunk);
        if (step < 0)
            return false;
        if (step == 0)
            break;
        state.write(chunk, static_cast<size_t>(step));
        // Checked after each chunk, so an endless stream is stopped early. The limit also keeps
        // the size within the int that the restore call takes.
        if (static_cast<juce::int64>(state.getDataSize()) > kMaxStateBytes)
            return false;
    }
    if (isFreshState(state))
        return isFresh();
    // Goes through the derived type because its call reports success, while the base class's
    // setStateInformation returns nothing.
    return own->restoreHostState(state.getData(), static_cast<int>(state.getDataSize()));
}

// The fresh state loads into an instance that is still fresh, as a project
// reopens into a new instance: there is nothing to change. An instance that
// holds a set has no way back to fresh, so it refuses and stays as it is.
bool ClapPluginInstance::isFresh() const
{
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    return state.isEmpty();
}
} // namespace Corvi::clap
