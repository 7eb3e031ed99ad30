/*
 * Writes fuzz input to files below a temporary root folder and plays what was loaded at three
 * levels: one Channel alone, the whole processor, and the style sequencer with its player. Audio
 * is rendered in blocks and checked for finite samples, while style playback makes no sound and
 * has its calls checked by CheckingPort. A failed check ends in fail(), which aborts the process.
 * The root and the processor are made once and kept, so processor state can carry over from one
 * playback to the next, whereas playInstrument and playStyle build fresh objects on each call.
 */
#include "fuzz/support/FuzzSupport.h"

#include "base/VeskPaths.h"
#include "core/CorvinthalProcessor.h"
#include "engine/Channel.h"
#include "sources/SfzLoader.h"
#include "style/Chord.h"
#include "style/ChordZoneTracker.h"
#include "style/StyleEnginePort.h"
#include "style/StylePlayer.h"
#include "style/StyleSequencer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempRoot.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Corvi::fuzz
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kSoloChannel = 16;
// At 256 samples per block and 48000 Hz, 24 blocks last 128 ms, the 48 release blocks 256 ms and
// the 96 blocks of a style section 512 ms.
constexpr int kHeldBlocks = 24;
constexpr int kReleaseBlocks = 48;
constexpr int kBlocksPerSection = 96;
constexpr int kChannels = 16;
constexpr int kPumpMilliseconds = 2;

juce::File makeRoot()
{
    // Creates the message manager here, which makes the calling thread the message thread.
    juce::MessageManager::getInstance();
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("vesk-fuzz-" + juce::String(juce::Time::getCurrentTime().toMilliseconds()))
                            .getNonexistentSibling(false);
    test::makeRootFolders(folder);
    VeskPaths::rootRef() = folder;
    // Exit handlers do not run on std::abort, so a run ended by fail() leaves its folder and the
    // last input file on disk.
    std::atexit([] { VeskPaths::rootRef().deleteRecursively(); });
    return folder;
}

void requireFinite(const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite(buffer.getSample(c, i)))
                fail("playback gave a sample that is not finite");
}

bool isMidiValue(int v)
{
    return v >= 0 && v <= 127;
}
bool isChannel(int c)
{
    return c >= 0 && c < kChannels;
}

// A band that plays nothing and checks what the style player sends it.
class CheckingPort : public StyleEnginePort
{
public:
    void noteOn(int channel, int key, int velocity, bool, float gain) override
    {
        // Velocity starts at 1 because MIDI reads a note on with velocity 0 as a note off.
        if (! isChannel(channel) || ! isMidiValue(key) || velocity < 1 || velocity > 127 || ! std::isfinite(gain))
            fail("note on outside its range");
    }
    void noteOff(int channel, int key, bool) override { check(channel, key); }
    // Both the old and the new key have to be valid; the answer true tells the player that the
    // retune was done.
    bool retuneNote(int channel, int oldKey, int newKey) override
    {
        check(channel, oldKey);
        check(channel, newKey);
        return true;
    }
    void allNotesOff(int channel) override { check(channel, 0); }
    void pitchBend(int channel, float bend) override
    {
        if (! isChannel(channel) || ! std::isfinite(bend) || std::abs(bend) > 1.0f)
            fail("pitch bend outside its range");
    }
    bool programChangeDrum(int channel, int program) override
    {
        check(channel, program);
        return false;
    }
    void selectChannelPooledPreset(int channel, int) override { check(channel, 0); }
    bool kitPoolHolds(int channel, int program) const override
    {
        check(channel, program);
        return false;
    }
    bool holdsUserKit(int channel) const override
    {
        check(channel, 0);
        return false;
    }
    InstrumentKeyRange instrumentRange(int channel) const override
    {
        check(channel, 0);
        return {};
    }
    void setStrictDrumKeys(int channel, bool) override { check(channel, 0); }
    void setChannelVolumeDerived(int channel, float v) override { checkGain(channel, v); }
    void setControllerVolumeGain(int channel, float v) override { checkGain(channel, v); }
    void setExpressionGain(int channel, float v) override { checkGain(channel, v); }
    void setChannelBalanceGain(int channel, float v) override { checkGain(channel, v); }
    void setForcePoly(int channel, bool) override { check(channel, 0); }
    void setDrumChannel(int channel, bool) override { check(channel, 0); }
    void setMonoPlay(int channel, bool, bool, bool) override { check(channel, 0); }
    // This call and the next concern the whole band and carry no channel, so channel 0 stands in
    // and only the gain is really checked.
    void setStyleBoostGain(float v) override { checkGain(0, v); }
    void setStyleLevelFactor(float v) override { checkGain(0, v); }
    int instrumentCount() const override { return 0; }
    void preloadChannelPreset(int channel, int) override { check(channel, 0); }
    void selectChannelPreset(int channel, int) override { check(channel, 0); }
    bool preloadDrumKit(int channel, int) override
    {
        check(channel, 0);
        return false;
    }
    bool publishDrumKitWithName(int channel, int) override
    {
        check(channel, 0);
        return false;
    }
    void clearChannel(int channel) override { check(channel, 0); }
    void setBalanceRoleGainFn(std::function<float(int)>) override {}

private:
    // Callers that have no MIDI value to check pass 0, which always passes, so for them only the
    // channel counts.
    static void check(int channel, int value)
    {
        if (! isChannel(channel) || ! isMidiValue(value))
            fail("channel or MIDI value outside its range");
    }
    // There is no upper limit: any finite gain from 0 upwards passes.
    static void checkGain(int channel, float gain)
    {
        if (! isChannel(channel) || ! std::isfinite(gain) || gain < 0.0f)
            fail("gain outside its range");
    }
};
} // namespace

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

const juce::File& root()
{
    static const juce::File folder = makeRoot();
    return folder;
}

juce::File writeInput(const uint8_t* data, size_t size, const juce::String& relativePath)
{
    const auto file = root().getChildFile(relativePath);
    file.getParentDirectory().createDirectory();
    // Zero bytes make replaceWithData delete the target, so an empty input leaves no file and the
    // reader meets a missing one.
    if (! file.replaceWithData(data, size))
        fail("could not write the input file");
    return file;
}

void playSfz(const juce::File& instrument)
{
    auto voice = std::make_shared<PresetVoice>();
    const auto result = SfzLoader::load(instrument, *voice);
    if (result.ok)
        playInstrument(voice);
    else if (result.message.isEmpty())
        fail("an SFZ instrument that failed to load gave no message");
}

std::shared_ptr<PresetVoice> sineInstrument()
{
    // 4800 frames at 48000 Hz last 0.1 s, and 100 periods in that time make 1 kHz. A whole number
    // of periods lets the loop close without a step.
    constexpr int kFrames = 4800; // 100 periods of 1 kHz
    auto voice = std::make_shared<PresetVoice>();
    Region zone;
    zone.rootKey = 84;
    zone.loop = true;
    zone.loopEnd = kFrames;
    SampleData sample;
    sample.sampleRate = kRate;
    // The extra frame at index 4800 falls after exactly 100 turns and so repeats frame 0, which
    // keeps the wave continuous across the loop end.
    sample.buffer.setSize(1, kFrames + 1);
    for (int i = 0; i <= kFrames; ++i)
        sample.buffer.setSample(0, i, 0.5f * std::sin(juce::MathConstants<float>::twoPi * 100.0f * i / kFrames));
    voice->zones.push_back(zone);
    voice->samples.push_back(std::move(sample));
    return voice;
}

void playInstrument(std::shared_ptr<PresetVoice> instrument, const ChannelParams* params)
{
    // A null instrument plays nothing and counts as no failure.
    if (instrument == nullptr)
        return;
    Channel channel;
    channel.index = kSoloChannel;
    channel.soloChannel.store(true);
    channel.prepare(kRate, kBlock);
    if (params != nullptr)
        channel.applyParams(*params);
    // The key range is read before the pointer is moved into the channel, because the move leaves
    // `instrument` empty.
    const int lo = instrument->keyLo, hi = instrument->keyHi;
    channel.instrument.store(std::move(instrument));
    // Raised only after the instrument is stored, so the flag never announces a channel without
    // one.
    channel.instrumentReady.store(true);

    juce::AudioBuffer<float> out(2, kBlock);
    auto render = [&](int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            out.clear();
            channel.renderBlock(out, kBlock, 120.0, nullptr);
            requireFinite(out, kBlock);
        }
    };
    // For a range of 40 to 80 this gives 40, 60, 80, 0 and 127, so notes outside the range are
    // tried too. The range comes from the instrument, hence the clamp to 0 to 127 where the keys
    // are used; a one-key range repeats that key three times.
    const int keys[] = {lo, (lo + hi) / 2, hi, 0, 127};
    const int velocities[] = {1, 64, 127};
    for (int velocity : velocities)
    {
        for (int key : keys)
            channel.noteOn(juce::jlimit(0, 127, key), velocity, false, 1.0f);
        render(kHeldBlocks);
        for (int key : keys)
            channel.noteOff(juce::jlimit(0, 127, key), false);
        render(kReleaseBlocks);
    }
    // Every key has been released by now; the blocks after this call check that what still sounds,
    // or the silence, stays finite.
    channel.allNotesOff();
    render(kHeldBlocks);
    channel.release();
}

CorvinthalProcessor& processor()
{
    // The root folder has to be set before the processor is built, so that paths it looks up lead
    // into the temporary folder.
    root();
    // Held by a plain pointer that is never deleted, so the processor's destructor does not run at
    // exit.
    static CorvinthalProcessor* shared = []
    {
        auto* p = new CorvinthalProcessor();
        p->setPlayConfigDetails(0, 2, kRate, kBlock);
        p->prepareToPlay(kRate, kBlock);
        return p;
    }();
    return *shared;
}

void playProcessor()
{
    auto& p = processor();
    juce::AudioBuffer<float> out(2, kBlock);
    juce::MidiBuffer midi;
    const int keys[] = {36, 48, 52, 55, 60, 64, 67, 72, 84};
    for (int b = 0; b < kHeldBlocks + kReleaseBlocks; ++b)
    {
        midi.clear();
        // Notes start in block 0 only: 9 keys on each of 16 channels, 144 note ons at sample 0.
        // They are held until block 24 sends all notes off, and the remaining 48 blocks render the
        // release.
        for (int i = 0; i < 16 && b == 0; ++i)
            for (int key : keys)
                midi.addEvent(juce::MidiMessage::noteOn(i + 1, key, static_cast<juce::uint8>(100)), 0);
        if (b == kHeldBlocks)
            for (int i = 0; i < 16; ++i)
                midi.addEvent(juce::MidiMessage::allNotesOff(i + 1), 0);
        out.clear();
        p.processBlock(out, midi);
        requireFinite(out, kBlock);
    }
    // Gives work posted to the message thread a chance to run before the next input.
    test::pumpMessages(kPumpMilliseconds);
}

void playStyle(const StyleData& style)
{
    CheckingPort port;
    StylePlayer player(port);
    StyleSequencer sequencer;
    ChordZoneTracker tracker;
    sequencer.prepareToPlay(kRate);
    sequencer.setStyle(&style);
    player.applyVoiceSetup(style);

    std::vector<EmittedStyleEvent> events;
    events.reserve(1024);
    // The lower bound matters for tiny resolutions: 480 ticks give 240, but 1 tick would give 0
    // without it.
    const int halfBeat = std::max(1, StyleSequencer::beatTicks(style) / 2);
    const int chordKeys[][3] = {{48, 52, 55}, {50, 53, 57}, {43, 47, 50}};
    // Holds one chord while the blocks run, then releases its keys so that the next section's
    // chord is not mixed with this one.
    auto play = [&](int blocks, int chordIndex)
    {
        tracker.noteOn(chordKeys[chordIndex][0]);
        tracker.noteOn(chordKeys[chordIndex][1]);
        tracker.noteOn(chordKeys[chordIndex][2]);
        for (int b = 0; b < blocks; ++b)
        {
            tracker.beginBlock();
            events.clear();
            sequencer.renderBlock(kBlock, events);
            player.dispatchBlock(events, tracker.currentChord(), static_cast<int>(sequencer.positionTicks.load()),
                                 halfBeat, true);
        }
        for (int key : chordKeys[chordIndex])
            tracker.noteOff(key);
    };
    sequencer.triggerIntro(0);
    sequencer.start();
    play(kBlocksPerSection, 0);
    // The four variations take chords 0, 1, 2 and 0 again through v % 3.
    for (StyleVariation v = 0; v < 4; ++v)
    {
        sequencer.selectVariation(v, true);
        play(kBlocksPerSection, v % 3);
    }
    sequencer.triggerBreak();
    play(kBlocksPerSection, 1);
    sequencer.triggerEnding(0);
    play(kBlocksPerSection, 2);
    sequencer.stop();
    // One block after the stop passes on whatever the sequencer still emits, so those events are
    // checked as well.
    play(1, 0);
    player.allNotesOff();
}
} // namespace Corvi::fuzz
