#include "tests/support/HostileNumbers.h"
#include "base/XmlLoad.h"
#include "core/CorvinthalProcessor.h"
#include "core/songs/VeskSongRecorder.h"
#include "sources/CorviStateXml.h"
#include "sources/InstrumentPreset.h"
#include "tests/support/Measure.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Damaged files as a player may own them: a whole set as the window writes
// it, a preset, a kit file and a song, in which every number is one hostile
// value and every switch is on. Taken in while the band and the right hand
// play, none may put a sample out of the finite range, and the clean set
// afterwards must bring the instance back exactly as loud as it was fresh.
namespace
{
using Corvi::test::poisoned;
using Corvi::test::PrbBuilder;

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
constexpr int kPpqn = 1920;
constexpr uint32_t kBar = 4 * kPpqn;
constexpr int kRightKey = 72;
constexpr int kChord[] = {48, 52, 55};
constexpr int kSoloChannel = 16;
constexpr int kDrumChannel = 0;
constexpr double kAudibleDb = -60.0;
constexpr double kSameLevelDb = 0.5;

void writePack(const juce::File& file, const PrbBuilder& builder)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(builder.writeTo(file));
}

// Four bars of kick and bass, over and over, on the standard kit and a bass.
void writeStyle(const juce::File& file)
{
    constexpr int kDrumKitBank = 127, kBassProgram = 32;
    Corvi::test::RawStyleBuilder raw(kPpqn);
    raw.tempo(0, 120.0).marker(0, "SFF2");
    raw.controller(0, 9, 0, kDrumKitBank).program(0, 9, 0).program(0, 10, kBassProgram).marker(kBar, "Main A");
    for (uint32_t beat = 0; beat < 4; ++beat)
    {
        raw.note(kBar + beat * kPpqn, 9, 36, 100, kPpqn / 2);
        raw.note(kBar + beat * kPpqn, 10, 48, 90, kPpqn / 2);
    }
    raw.noteOff(2 * kBar - 1, 15, 0);
    Corvi::test::CasmBuilder casm;
    casm.segment("Main A");
    const auto bytes = raw.casm(casm).build();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
}

void writeXml(const juce::File& file, const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    ASSERT_NE(xml, nullptr);
    ASSERT_TRUE(xml->writeTo(file));
}

struct Levels
{
    double rightHandDb = 0.0;
    double bandDb = 0.0;
};

class HostileNumbers : public ::testing::TestWithParam<const char*>
{
protected:
    HostileNumbers()
    {
        const auto sounds = root.file("sounds_gm");
        for (int number : {0, 32, 33})
            writePack(sounds.getChildFile(juce::String(number).paddedLeft('0', 4) + "-Tone.prb"),
                      Corvi::test::loopedSinePack("Tone", 220.0 + number, 44100.0, 44100, 57));
        writePack(sounds.getChildFile("drums/kick/000_Standard.prb"), Corvi::test::drumKitPack({{36, 2}, {38, 4}}));
        writeStyle(root.file("styles/Pop/A.sty"));
        CorviFolderManager locator;
        locator.rootFolder = root.folder();
        EXPECT_TRUE(locator.saveLocator());

        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kBlock);
        window = std::make_unique<MainComponent>(*processor);
        juce::String error;
        EXPECT_TRUE(processor->loadStyle(root.file("styles/Pop/A.sty"), error)) << error;
        Corvi::test::pumpMessages(100);
        cleanSet = window->buildSetSnapshot();
        window->applySetPayload(cleanSet);
        Corvi::test::pumpMessages(100);
        fresh = measure();
        EXPECT_GT(fresh.rightHandDb, kAudibleDb);
        EXPECT_GT(fresh.bandDb, kAudibleDb);
    }

    ~HostileNumbers() override
    {
        window.reset();
        processor.reset();
    }

    // Renders `seconds` with the events given at the first sample; the level of the last half.
    double render(double seconds, const std::vector<juce::MidiMessage>& events = {})
    {
        const int blocks = static_cast<int>(seconds * kRate / kBlock);
        std::vector<float> tail;
        juce::AudioBuffer<float> out(2, kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                for (const auto& m : events)
                    midi.addEvent(m, 0);
            out.clear();
            processor->processBlock(out, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlock; ++i)
                {
                    const float s = out.getSample(ch, i);
                    if (! std::isfinite(s))
                        ++nonFinite;
                    if (b >= blocks / 2)
                        tail.push_back(s);
                }
        }
        return Corvi::test::toDb(Corvi::test::rmsLevel(tail.data(), static_cast<int>(tail.size())));
    }

    static std::vector<juce::MidiMessage> chord(bool on)
    {
        std::vector<juce::MidiMessage> notes;
        for (int key : kChord)
            notes.push_back(on ? juce::MidiMessage::noteOn(1, key, static_cast<juce::uint8>(100))
                               : juce::MidiMessage::noteOff(1, key));
        return notes;
    }

    // Long enough for the finisher to recover from a loud passage.
    void silence()
    {
        if (processor->sequencer.isPlaying())
            processor->togglePlayStop();
        render(1.0, {juce::MidiMessage::allNotesOff(1)});
        render(4.0);
    }

    // The right hand alone, then the band alone, each after silence.
    Levels measure()
    {
        silence();
        Levels levels;
        levels.rightHandDb = render(0.5, {juce::MidiMessage::noteOn(1, kRightKey, static_cast<juce::uint8>(100))});
        render(1.0, {juce::MidiMessage::noteOff(1, kRightKey)});
        processor->togglePlayStop();
        levels.bandDb = render(2.0, chord(true));
        render(0.1, chord(false));
        silence();
        return levels;
    }

    // Band and right hand play while `damage` takes in the hostile file, and
    // go on playing new notes after it; then `repair` mends the file and the
    // clean set comes back.
    void sweep(const std::function<void(const juce::String&)>& damage, const std::function<void()>& repair = {})
    {
        const juce::String value = GetParam();
        processor->togglePlayStop();
        render(0.5, chord(true));
        render(0.5, {juce::MidiMessage::noteOn(1, kRightKey, static_cast<juce::uint8>(100))});
        damage(value);
        Corvi::test::pumpMessages(100);
        render(1.0);
        render(1.0, {juce::MidiMessage::noteOff(1, kRightKey),
                     juce::MidiMessage::noteOn(1, kRightKey + 2, static_cast<juce::uint8>(100))});
        render(1.0, chord(false));
        EXPECT_EQ(nonFinite, 0) << "samples not finite with " << value;

        if (repair)
            repair();
        window->applySetPayload(cleanSet);
        Corvi::test::pumpMessages(100);
        const Levels after = measure();
        EXPECT_EQ(nonFinite, 0) << "samples not finite after the clean set, " << value;
        EXPECT_NEAR(after.rightHandDb, fresh.rightHandDb, kSameLevelDb) << "right hand after " << value;
        EXPECT_NEAR(after.bandDb, fresh.bandDb, kSameLevelDb) << "band after " << value;
    }

    Corvi::test::TempRoot root;
    std::unique_ptr<CorvinthalProcessor> processor;
    std::unique_ptr<MainComponent> window;
    juce::ValueTree cleanSet;
    Levels fresh;
    int nonFinite = 0;
};

TEST_P(HostileNumbers, AWholeSet)
{
    ASSERT_GT(cleanSet.getNumChildren(), 8);
    sweep([this](const juce::String& value) { window->applySetPayload(poisoned(cleanSet, value)); });
}

// The solo slot's instrument preset: its slot element damaged, its header
// kept so that the preset still belongs to the instrument.
TEST_P(HostileNumbers, APreset)
{
    const auto file = root.file("sounds_gm/instruments_presets/000-Tone.ins");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(Corvi::InstrumentPresetIO::writeToFile(file, 0, "Tone", false, "0000-Tone.prb", {}, false));
    sweep(
        [&](const juce::String& value)
        {
            const auto xml = Corvi::loadXmlFile(file);
            ASSERT_NE(xml, nullptr);
            auto preset = juce::ValueTree::fromXml(*xml);
            preset.removeChild(preset.getChildWithName("Slot"), nullptr);
            preset.appendChild(poisoned(Corvi::CorviStateXml::saveSlot({}), value), nullptr);
            writeXml(file, preset);
            processor->engine.setInstrumentPresetFolders({file.getParentDirectory()});
            processor->engine.selectChannelPreset(kSoloChannel, 0);
            // The SOUNDS page commits the preset's sweetener beside it.
            const auto read = Corvi::InstrumentPresetIO::read(file);
            ASSERT_TRUE(read.valid);
            processor->engine.setChannelSweetener(kSoloChannel, read.params.sweetener);
        },
        [&]
        {
            file.deleteFile();
            processor->engine.setInstrumentPresetFolders({file.getParentDirectory()});
        });
}

// A kit file with sourced keys and its effect bus, applied to the drum part.
TEST_P(HostileNumbers, AKitFile)
{
    Corvi::SlotParams slot;
    for (int key : {36, 38})
    {
        slot.drumKit.keys[static_cast<size_t>(key)].sourceKit = "000";
        slot.drumKit.keys[static_cast<size_t>(key)].sourceRoleId = static_cast<uint8_t>(key - 34);
    }
    const auto drumKit = Corvi::CorviStateXml::saveSlot(slot).getChildWithName("DrumKit");
    juce::ValueTree kit("CorviDrumKit");
    kit.copyPropertiesAndChildrenFrom(drumKit, nullptr);
    const auto file = root.file("sounds_gm/drums/user.cdk");
    sweep(
        [&](const juce::String& value)
        {
            writeXml(file, poisoned(kit, value));
            const auto xml = Corvi::loadXmlFile(file);
            ASSERT_NE(xml, nullptr);
            Corvi::DrumKitParams read;
            ASSERT_TRUE(Corvi::CorviStateXml::loadDrumKit(juce::ValueTree::fromXml(*xml), read));
            processor->engine.applyDrumKitToChannel(kDrumChannel, read);
            // The SOUNDS page applies the kit's effect bus beside it.
            processor->engine.channels[kDrumChannel].applyDrumKitFx(read.fx);
        });
}

// A song that carries the whole set, its own numbers damaged as well. Its
// split point is the song's own, so the clean song comes back before the set.
TEST_P(HostileNumbers, ASong)
{
    VeskSongRecorder recorder;
    VeskSongRecorder::Setup setup;
    setup.setTree = cleanSet;
    setup.stylePath = processor->currentStylePath;
    setup.tempo = 100.0;
    setup.splitPoint = 60;
    recorder.arm(setup);
    recorder.push(0.0, 0x90, 60, 90);
    recorder.push(1.0, 0x80, 60, 0);
    recorder.stop();
    const auto clean = root.file("songs/take.vsksong");
    ASSERT_TRUE(recorder.saveToFile(clean));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(clean.loadFileAsData(bytes));
    const auto song = juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
    ASSERT_TRUE(song.isValid());
    const auto damagedFile = root.file("songs/damaged.vsksong");
    sweep(
        [&](const juce::String& value)
        {
            juce::MemoryOutputStream damaged;
            poisoned(song, value).writeToStream(damaged);
            ASSERT_TRUE(damagedFile.replaceWithData(damaged.getData(), damaged.getDataSize()));
            EXPECT_TRUE(processor->loadSongFile(damagedFile));
        },
        [&] { EXPECT_TRUE(processor->loadSongFile(clean)); });
}

INSTANTIATE_TEST_SUITE_P(EveryValue, HostileNumbers, ::testing::ValuesIn(Corvi::test::kHostileNumbers),
                         [](const auto& info)
                         {
                             const juce::String name(info.param);
                             return (name.startsWith("-") ? "minus" + name.substring(1) : name).toStdString();
                         });
} // namespace
