#include "core/remote/RemoteMap.h"
#include "engine/macros/GlobalMacros.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StyleVoicePlay.h"
#include "tests/support/TempRoot.h"
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/main/bindings/SetsWorkflow.h"
#include "ui/sounds/SoundsTab.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>

// The window is a view of the set: what the band plays does not depend on
// whether an editor is open, was open, or never opened, and a reload with
// no editor plays exactly what the instance that saved it played.

namespace
{
using Corvi::test::StyleVoicePlay;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
// Long enough for an open window to mirror what the engine plays, and for
// its first-second choices to be over.
constexpr int kSettleMs = 1600;
// Long enough for a closed window's last set to be taken over.
constexpr int kCloseMs = 400;
constexpr double kSameRender = -60.0;
constexpr double kAudible = -40.0;
// The player's own instrument on the second chord part, over the style's 48.
constexpr int kPickedSlot = 4, kPicked = 0;
// A style whose first chord part plays a guitar, a voice of a macro family.
constexpr int kGuitarVoice = 24, kGuitarFamily = 2, kChordSlot = 3;

// What the engine holds for one style part: what it plays, at which octave,
// with which kit, at which levels.
struct PartValues
{
    int octaves = 0, preset = -1, drumProgram = -1;
    bool drum = false;
    juce::String kit;
    float presetGain = 0, gainPercent = 0, baseDb = 0, partGain = 0, fader = 0, volume = 0, balance = 0;
    bool rangeOn = false;
    int rangeLow = 0, rangeHigh = 0;
    float releaseMs = 0, cutoff = 0;

    bool operator==(const PartValues&) const = default;
};

void PrintTo(const PartValues& v, std::ostream* os)
{
    *os << "{oct " << v.octaves << ", preset " << v.preset << ", drum " << v.drum << "/" << v.drumProgram << " \""
        << v.kit << "\", gain " << v.presetGain << " (" << v.gainPercent << " %, " << v.baseDb << " dB), part "
        << v.partGain << ", fader " << v.fader << ", volume " << v.volume << ", balance " << v.balance << ", range "
        << v.rangeOn << " " << v.rangeLow << "-" << v.rangeHigh << ", release " << v.releaseMs << ", cutoff "
        << v.cutoff << "}";
}

// A processor of its own, as a host makes one for each project it opens.
struct Instance
{
    explicit Instance(const Corvi::test::TempRoot& root)
    {
        processor.folderManager.rootFolder = root.folder();
        processor.rescanFromFolderManager();
        processor.mainWindowFactory = [](CorvinthalProcessor& p) { return std::make_unique<MainComponent>(p); };
        processor.prepareToPlay(kRate, kBlock);
    }

    void open()
    {
        window = std::make_unique<MainComponent>(processor);
        window->setSize(1600, 853);
        Corvi::test::pumpMessages(kSettleMs);
    }

    void close()
    {
        window.reset();
        Corvi::test::pumpMessages(kCloseMs);
    }

    void chooseStyle(const juce::String& key)
    {
        auto& styles = window->sets->styles;
        const int index = styles.keys.indexOf(key);
        ASSERT_GE(index, 0) << key << " among " << styles.keys.joinIntoString(", ");
        styles.onPageButtonClicked(index / StylesTab::kCellsPerPage);
        styles.cells[(size_t) (index % StylesTab::kCellsPerPage)].onClick();
        Corvi::test::pumpMessages(kSettleMs);
    }

    void restore(const juce::MemoryBlock& state)
    {
        processor.setStateInformation(state.getData(), (int) state.getSize());
        Corvi::test::pumpMessages(kSettleMs);
    }

    juce::MemoryBlock restoreAndSave(const juce::MemoryBlock& state)
    {
        restore(state);
        return save();
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        return state;
    }

    // The band's performance, both channels one after the other.
    std::vector<float> render()
    {
        const auto events = StyleVoicePlay::performance(kRate, kBlock);
        const int blocks = StyleVoicePlay::performanceBlocks(kRate, kBlock);
        std::vector<float> left, right;
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            for (const auto& e : events)
                if (e.block == b)
                    midi.addEvent(juce::MidiMessage(e.status, e.key, e.velocity), 0);
            juce::AudioBuffer<float> out(2, kBlock);
            processor.processBlock(out, midi);
            left.insert(left.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
            right.insert(right.end(), out.getReadPointer(1), out.getReadPointer(1) + kBlock);
        }
        left.insert(left.end(), right.begin(), right.end());
        return left;
    }

    PartValues part(int slot) const
    {
        const auto& engine = processor.engine;
        const auto s = (size_t) slot;
        const auto& ch = engine.channels[s];
        const auto& player = processor.stylePlayer;
        // What a part that plays nothing was left with is not heard.
        const bool plays = ch.instrument.load() != nullptr;
        const bool drum = plays && ch.drumKit.load();
        // The style player's range is a style part's alone.
        const bool stylePart = s < player.rangeOn.size();
        return {ch.playedOctaves(),
                plays && ! drum ? ch.presetNumber.load() : -1,
                drum ? engine.channelDrumProgram[s].load() : -1,
                drum,
                drum ? ch.getKitName() : juce::String(),
                ch.presetGain.load(),
                engine.channelPresetGainPct[s].load(),
                engine.channelPresetBaseDb[s].load(),
                ch.partGain.load(),
                engine.channelFaderGain[s].load(),
                engine.channelVolumeDerived[s].load(),
                engine.channelBalanceGain[s].load(),
                stylePart && player.rangeOn[s].load(),
                stylePart ? player.rangeLow[s].load() : 0,
                stylePart ? player.rangeHigh[s].load() : 0,
                ch.live.releaseMs.load(),
                ch.live.filterCutoffHz.load()};
    }

    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> window;
};

struct EditorIsAView : ::testing::Test
{
    EditorIsAView()
    {
        root.makeProcessRoot();
        for (const int program : StyleVoicePlay::kTones)
        {
            const auto pack =
                Corvi::test::loopedSinePack("Tone", StyleVoicePlay::toneHz(program), kRate, (int) kRate, 45);
            EXPECT_TRUE(pack.writeTo(root.file("sounds_gm/" + juce::String(program).paddedLeft('0', 4) + "-Tone.prb")));
        }
        const auto kit = root.file("sounds_gm/drums/kick/000_Standard.prb");
        EXPECT_TRUE(kit.getParentDirectory().createDirectory());
        EXPECT_TRUE(Corvi::test::drumKitPack({{36, 2}, {38, 4}, {42, 8}, {49, 15}}).writeTo(kit));
        EXPECT_TRUE(Corvi::test::writeBytes(root.file("styles/Voices.pst"), StyleVoicePlay::style()));
        const auto guitar =
            Corvi::test::loopedSinePack("Tone", StyleVoicePlay::toneHz(kGuitarVoice), kRate, (int) kRate, 45);
        EXPECT_TRUE(
            guitar.writeTo(root.file("sounds_gm/" + juce::String(kGuitarVoice).paddedLeft('0', 4) + "-Tone.prb")));
        EXPECT_TRUE(
            Corvi::test::writeBytes(root.file("styles/Guitars.pst"), StyleVoicePlay::style("Guitars", kGuitarVoice)));
        Corvi::RemoteMap::get().seedFactoryDefaults();
    }

    Corvi::test::TempRoot root;
};

// One road from a saved project to what plays.
struct Road
{
    const char* name;
    std::function<void(Instance&, const juce::MemoryBlock&)> take;
};

void reload(Instance& i, const juce::MemoryBlock& saved)
{
    i.restore(saved);
}

const Road kRoads[] = {
    {"reloaded, the editor never opened", reload},
    {"reloaded, the editor opened",
     [](Instance& i, const juce::MemoryBlock& saved)
     {
         reload(i, saved);
         i.open();
     }},
    {"reloaded, the editor opened and closed",
     [](Instance& i, const juce::MemoryBlock& saved)
     {
         reload(i, saved);
         i.open();
         i.close();
     }},
    {"reloaded, the editor opened, closed and opened again",
     [](Instance& i, const juce::MemoryBlock& saved)
     {
         reload(i, saved);
         i.open();
         i.close();
         i.open();
     }},
    {"opened before the reload",
     [](Instance& i, const juce::MemoryBlock& saved)
     {
         i.open();
         reload(i, saved);
     }},
};
} // namespace

// The style's voices ask for other octaves than the slots' own, one of its
// melodic parts plays a kit, and the player picked another instrument for
// one part; the instance that chose the style with its editor open plays
// all that, and so does every road from its save.
TEST_F(EditorIsAView, EveryRoadFromASavePlaysWhatTheInstanceThatSavedPlayed)
{
    // A processor is too large for the stack.
    auto saverOwner = std::make_unique<Instance>(root);
    auto& saver = *saverOwner;
    saver.open();
    saver.chooseStyle("Voices");
    ASSERT_TRUE(saver.processor.currentStylePath.isNotEmpty());
    // The player gives the second chord part an instrument of their own.
    auto* page = Corvi::bindings::soundsTab(*saver.window);
    ASSERT_NE(page, nullptr);
    page->setSlotPatch(false, kPickedSlot, kPicked);
    page->onPatchSelected(false, kPickedSlot, kPicked);
    Corvi::test::pumpMessages(kSettleMs);
    const auto saved = saver.save();
    std::array<PartValues, 8> parts;
    for (int slot = 0; slot < 8; ++slot)
        parts[(size_t) slot] = saver.part(slot);
    const auto played = saver.render();
    ASSERT_GT(StyleVoicePlay::levelDb(played), kAudible) << "the band plays";
    ASSERT_EQ(saver.part(2).preset, StyleVoicePlay::kBassVoice);
    ASSERT_EQ(saver.part(3).preset, StyleVoicePlay::kChordVoice);
    ASSERT_EQ(saver.part(kPickedSlot).preset, kPicked);
    EXPECT_EQ(parts[2].octaves, 2) << "the BASS part on program 38";
    EXPECT_EQ(parts[3].octaves, 1) << "CHORD 1 on program 33";

    // The same project saved again by an instance that never showed it.
    const auto savedTwice = std::make_unique<Instance>(root)->restoreAndSave(saved);

    for (const auto& [name, saveOf] : {std::pair{"saved once", &saved}, std::pair{"saved twice", &savedTwice}})
        for (const auto& road : kRoads)
        {
            SCOPED_TRACE(std::string(name) + ", " + road.name);
            auto heardOwner = std::make_unique<Instance>(root);
            auto& heard = *heardOwner;
            road.take(heard, *saveOf);
            for (int slot = 0; slot < 8; ++slot)
                EXPECT_EQ(heard.part(slot), parts[(size_t) slot]) << "style slot " << slot;
            EXPECT_LT(StyleVoicePlay::differenceDb(played, heard.render()), kSameRender);
        }
}

namespace
{
// A Guitar family that is heard, and the macro mode as it was after the test.
struct HeardGuitarFamily
{
    HeardGuitarFamily()
    {
        auto& fx = macros.families[kGuitarFamily];
        fx.wahEnabled = true;
        fx.wahSensitivity = 0.6f;
        fx.wahRate = 2.0f;
        fx.wahLfoDepth = 0.8f;
        fx.wahBaseHz = 600.0f;
        fx.wahQ = 0.7f;
        fx.wahMix = 1.0f;
        fx.phaserEnabled = true;
        fx.phaserRate = 0.5f;
        fx.phaserDepth = 0.9f;
        fx.phaserFeedback = 0.6f;
        fx.phaserMix = 0.7f;
    }
    ~HeardGuitarFamily()
    {
        macros.families = saved;
        macros.engaged = wasEngaged;
    }

    Corvi::GlobalMacros& macros = Corvi::GlobalMacros::get();
    const std::array<Corvi::FamilyFxParams, Corvi::GlobalMacros::kFamilies> saved = macros.families;
    const bool wasEngaged = macros.engaged.load();
};

using Inserts = std::tuple<bool, float, float, float, float, float, float, bool, float, float, float, float>;

template <typename Record>
Inserts insertsOf(const Record& r)
{
    return {r.wahEnabled, r.wahSensitivity, r.wahRate,    r.wahLfoDepth, r.wahBaseHz,      r.wahQ,
            r.wahMix,     r.phaserEnabled,  r.phaserRate, r.phaserDepth, r.phaserFeedback, r.phaserMix};
}
} // namespace

// With the macro mode engaged, a style part whose voice belongs to a family
// plays that family's wah and phaser, whether or not an editor showed it.
TEST_F(EditorIsAView, AStylePartOnAFamilyVoicePlaysTheFamilysEffectsOnEveryRoad)
{
    const HeardGuitarFamily engaged;
    const auto family = insertsOf(engaged.macros.families[kGuitarFamily]);
    auto saverOwner = std::make_unique<Instance>(root);
    auto& saver = *saverOwner;
    saver.open();
    saver.chooseStyle("Guitars");
    saver.window->mainTab.onZestorToggled(true);
    Corvi::test::pumpMessages(kSettleMs);
    ASSERT_TRUE(engaged.macros.engaged.load());
    ASSERT_EQ(saver.part(kChordSlot).preset, kGuitarVoice);
    EXPECT_EQ(insertsOf(saver.processor.engine.channels[kChordSlot].live), family) << "the editor open";
    const auto saved = saver.save();
    const auto played = saver.render();
    ASSERT_GT(StyleVoicePlay::levelDb(played), kAudible) << "the band plays";

    for (const auto& road : kRoads)
    {
        SCOPED_TRACE(road.name);
        auto heardOwner = std::make_unique<Instance>(root);
        auto& heard = *heardOwner;
        road.take(heard, saved);
        ASSERT_EQ(heard.part(kChordSlot).preset, kGuitarVoice);
        EXPECT_EQ(insertsOf(heard.processor.engine.channels[kChordSlot].live), family);
        EXPECT_LT(StyleVoicePlay::differenceDb(played, heard.render()), kSameRender);
    }
}

namespace
{
constexpr int kHandsBlocks = 96, kHandsReleaseBlock = 48;

// A chord in the left hand and a note in the right, held and released, no band.
std::vector<float> handsOnly(CorvinthalProcessor& processor)
{
    std::vector<float> left, right;
    for (int b = 0; b < kHandsBlocks; ++b)
    {
        juce::MidiBuffer midi;
        for (const int key : {48, 52, 55, 72})
            if (b == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, key, (juce::uint8) 100), 2);
            else if (b == kHandsReleaseBlock)
                midi.addEvent(juce::MidiMessage::noteOff(1, key), 2);
        juce::AudioBuffer<float> out(2, kBlock);
        out.clear();
        processor.processBlock(out, midi);
        left.insert(left.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
        right.insert(right.end(), out.getReadPointer(1), out.getReadPointer(1) + kBlock);
    }
    left.insert(left.end(), right.begin(), right.end());
    return left;
}
} // namespace

// A fresh instance that never held a set, in a root without styles, plays
// the same whether a window was never built, is open, or opened and closed:
// the window's first start puts in force only what the processor already
// holds, on the solo slots, the HARMONY slot and the style slots alike.
TEST(EditorIsAViewFresh, AFreshInstancePlaysTheSameWhetherOrNotAnEditorOpened)
{
    Corvi::test::TempRoot root;
    root.makeProcessRoot();
    const auto pack = Corvi::test::loopedSinePack("Sine", 441.0, kRate, (int) kRate, 69);
    ASSERT_TRUE(pack.writeTo(root.file("sounds_gm/0000-Sine.prb")));
    Corvi::RemoteMap::get().seedFactoryDefaults();

    auto never = std::make_unique<Instance>(root);
    const auto played = handsOnly(never->processor);
    ASSERT_GT(StyleVoicePlay::levelDb(played), kAudible);
    const std::pair<const char*, std::function<void(Instance&)>> roads[] = {
        {"editor open", [](Instance& i) { i.open(); }},
        {"editor opened and closed",
         [](Instance& i)
         {
             i.open();
             i.close();
         }},
    };
    for (const auto& [name, take] : roads)
    {
        SCOPED_TRACE(name);
        auto heard = std::make_unique<Instance>(root);
        take(*heard);
        for (int slot = 0; slot < SoundsTab::kSlots; ++slot)
        {
            EXPECT_EQ(heard->part(slot), never->part(slot)) << "style slot " << slot;
            const int solo = Corvi::SamplePlayerEngine::kFirstSoloChannel + slot;
            EXPECT_EQ(heard->part(solo), never->part(solo)) << "solo slot " << slot;
        }
        EXPECT_LT(StyleVoicePlay::differenceDb(played, handsOnly(heard->processor)), kSameRender);
    }
}
