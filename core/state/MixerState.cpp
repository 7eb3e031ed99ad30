/*
 * Copies the mixer's live values into a ValueTree and writes such a tree back. Capture reads the
 * set engine, the play state and the finisher. Apply sends faders and bus gains through the
 * performance engine, base levels and the style base unity to the set engine, and the master
 * values to the play state, each followed by a push to the remote. Both directions share the same
 * property names and the same band table, so a value is read back under the name it was saved
 * with. Limits are applied on the way in, not on the way out.
 */
#include "core/state/MixerState.h"

#include "core/play/PerformanceEngine.h"
#include "core/play/PlayState.h"
#include "core/remote/RemoteDispatcher.h"
#include "core/settings/SettingsFile.h"
#include "core/state/TreeFields.h"
#include "engine/effects/DspMath.h"
#include "engine/effects/Finisher.h"
#include "engine/effects/StyleDucker.h"

#include <algorithm>
#include <array>

namespace Corvi
{
namespace
{
using state::indexedId;
using state::storedNumber;
using Band = StyleDucker::Band;
using BandDefaults = StyleDucker::BandDefaults;

// Counts the style slots and the solo slots alike. Style slot i is channel i and solo slot i is
// channel kFirstSolo + i, so solo slot 3 is channel 19. Channels 8 to 15 have no place in the
// tree.
constexpr int kSlots = SetStateEngine::kStyleSlots;
constexpr int kFirstSolo = SetStateEngine::kFirstSoloChannel;

// These names are the keys of saved sets: after a rename, a value saved under the old name would
// read as missing.
const juce::Identifier kStyleBusGain("styleBusGain");
const juce::Identifier kStyleBaseUnityDb("styleBaseUnityDb");
const juce::Identifier kSoloBusGain("soloBusGain");
const juce::Identifier kMasterGain("masterGain");
const juce::Identifier kMasterBoostDb("masterBoostDb");
const juce::Identifier kDuckOn("duckOn");
const juce::Identifier kFinEnabled("finEnabled");
const juce::Identifier kFinAmount("finAmount");
// Prefixes that indexedId completes with a slot, stage or switch index.
const juce::String kStyleGain = "styleGain";
const juce::String kSoloGain = "soloGain";
const juce::String kStyleBaseDb = "styleBaseDb";
const juce::String kFinStage = "finP";
const juce::String kFinSwitch = "finS";

// One numeric band property: its suffix, its atomic, where its default comes
// from when the set lacks it, its range and whether it moves the filters.
struct BandField
{
    const char* suffix;
    // Pointers to members let one loop serve every band: band.*member picks the atomic of the band
    // at hand.
    std::atomic<float> Band::*member;
    float BandDefaults::*factory;
    float low, high;
    bool movesFilter;
};

// The limits bound what apply stores: a saved Ratio of 0.5 becomes 1 and a Freq of 20000 becomes
// 16000. The array size must follow the number of rows, since a row too few would leave an entry
// with null pointers.
const std::array<BandField, 7> kBandFields{{
    {"Freq", &Band::freqHz, &BandDefaults::freqHz, 40.0f, 16000.0f, true},
    {"Q", &Band::q, &BandDefaults::q, 0.3f, 8.0f, true},
    {"Depth", &Band::depthDb, &BandDefaults::depthDb, 0.0f, 24.0f, false},
    {"Thresh", &Band::thresholdDb, &BandDefaults::thresholdDb, -60.0f, 0.0f, false},
    {"Ratio", &Band::ratio, &BandDefaults::ratio, 1.0f, 20.0f, false},
    {"Atk", &Band::attackMs, &BandDefaults::attackMs, 0.5f, 200.0f, false},
    {"Rel", &Band::releaseMs, &BandDefaults::releaseMs, 20.0f, 1000.0f, false},
}};
const char* const kBandOn = "On";

// Bands count from 0, so band 2 with "Freq" gives "duck2Freq".
juce::Identifier bandId(int band, const char* suffix)
{
    return juce::Identifier("duck" + juce::String(band) + suffix);
}

// A linear gain from a set (a fader, a bus or the master volume): not below 0
// and no larger than the largest factor a bus's base unity may put on a bus,
// so that no set can drive the output past the float range. The faders
// themselves reach 1.
float setGain(double value)
{
    // A saved -0.3 becomes 0, which silences the channel or bus instead of inverting its phase.
    return std::clamp(static_cast<float>(value), 0.0f, kMaxBaseUnityFactor);
}

// The largest step of the master boost; a set's larger value would overflow
// the master gain.
constexpr double kLargestBoostDb = 12.0;
} // namespace

juce::ValueTree MixerState::capture() const
{
    // The nullptr passed with each property is the undo manager: these writes are not undoable.
    juce::ValueTree tree(kType);
    for (int i = 0; i < kSlots; ++i)
        tree.setProperty(indexedId(kStyleGain, i), storedNumber(engine.channelFaderGain(i)), nullptr);
    for (int i = 0; i < kSlots; ++i)
        tree.setProperty(indexedId(kSoloGain, i), storedNumber(engine.channelFaderGain(kFirstSolo + i)), nullptr);
    // Base levels are saved for the style slots only, in dB, while the faders above are linear
    // gains.
    for (int i = 0; i < kSlots; ++i)
        tree.setProperty(indexedId(kStyleBaseDb, i), storedNumber(engine.channelBaseDb(i)), nullptr);
    tree.setProperty(kStyleBusGain, storedNumber(engine.styleBusGain()), nullptr);
    tree.setProperty(kStyleBaseUnityDb, storedNumber(play.styleBaseUnityDb.load()), nullptr);
    tree.setProperty(kSoloBusGain, storedNumber(engine.soloBusGain()), nullptr);
    tree.setProperty(kMasterGain, storedNumber(play.masterGain.load()), nullptr);
    tree.setProperty(kMasterBoostDb, storedNumber(play.masterBoostDb.load()), nullptr);
    captureDucker(tree);
    captureFinisher(tree);
    return tree;
}

void MixerState::captureDucker(juce::ValueTree& tree) const
{
    // The engine member is a reference, so this const method may call the non-const ducker(); the
    // const binding keeps the use read-only.
    const StyleDucker& ducker = engine.ducker();
    tree.setProperty(kDuckOn, ducker.enabled.load(), nullptr);
    for (int b = 0; b < StyleDucker::kBands; ++b)
    {
        const Band& band = ducker.bands[static_cast<size_t>(b)];
        tree.setProperty(bandId(b, kBandOn), band.enabled.load(), nullptr);
        for (const auto& field : kBandFields)
            tree.setProperty(bandId(b, field.suffix), storedNumber((band.*field.member).load()), nullptr);
    }
}

void MixerState::captureFinisher(juce::ValueTree& tree) const
{
    tree.setProperty(kFinEnabled, finisher.enabled.load(), nullptr);
    tree.setProperty(kFinAmount, storedNumber(finisher.amount.load()), nullptr);
    for (int i = 0; i < Finisher::kStages; ++i)
        tree.setProperty(indexedId(kFinStage, i), storedNumber(finisher.stageValues[static_cast<size_t>(i)].load()),
                         nullptr);
    for (int i = 0; i < Finisher::kSwitches; ++i)
        tree.setProperty(indexedId(kFinSwitch, i), finisher.stageOn[static_cast<size_t>(i)].load(), nullptr);
}

void MixerState::apply(const juce::ValueTree& tree)
{
    if (! tree.isValid() || ! tree.hasType(kType))
        return;
    applyChannels(tree);
    applyBusesAndMaster(tree);
    applyDucker(tree);
    applyFinisher(tree);
}

void MixerState::applyChannels(const juce::ValueTree& tree)
{
    for (int i = 0; i < kSlots; ++i)
        if (const auto gain = finiteProperty(tree, indexedId(kStyleGain, i)))
            mix.setChannelFader(i, setGain(*gain));
    for (int i = 0; i < kSlots; ++i)
        if (const auto gain = finiteProperty(tree, indexedId(kSoloGain, i)))
            mix.setChannelFader(kFirstSolo + i, setGain(*gain));
    // Limited to 40 dB either way: a saved 55 becomes 40 and -55 becomes -40.
    for (int i = 0; i < kSlots; ++i)
        if (const auto db = finiteProperty(tree, indexedId(kStyleBaseDb, i)))
            engine.setChannelBaseDb(i, std::clamp(static_cast<float>(*db), -kBaseLevelRangeDb, kBaseLevelRangeDb));
}

void MixerState::applyBusesAndMaster(const juce::ValueTree& tree)
{
    if (const auto gain = finiteProperty(tree, kStyleBusGain))
        mix.setStyleBusGain(setGain(*gain));
    // Unlike the gains around it, this value is written even when the set lacks it, so a trim left
    // by the previous set does not carry over. A saved 30 becomes 24.
    const float unityDb = std::clamp(static_cast<float>(settings::readDouble(tree, kStyleBaseUnityDb, 0.0)),
                                     -kStyleBaseUnityRangeDb, kStyleBaseUnityRangeDb);
    // The play state keeps the dB value that capture reads, and the engine gets the linear factor
    // made from the same limited number, so the two agree.
    play.styleBaseUnityDb.exchange(unityDb);
    engine.setStyleBaseUnityGain(baseUnityFactor(unityDb));
    if (const auto gain = finiteProperty(tree, kSoloBusGain))
        mix.setSoloBusGain(setGain(*gain));
    // Boost and gain are pushed separately because a set may hold just one of them. With both
    // present, the second push follows both stores.
    if (const auto boost = finiteProperty(tree, kMasterBoostDb))
    {
        // A saved boost of 18 dB is stored as 12.
        play.masterBoostDb.exchange(static_cast<float>(std::min(*boost, kLargestBoostDb)));
        remote.pushMasterGain();
    }
    if (const auto gain = finiteProperty(tree, kMasterGain))
    {
        // The push takes no argument, so the new gain has to be in the play state before the call.
        play.masterGain.exchange(setGain(*gain));
        remote.pushMasterGain();
    }
}

void MixerState::applyDucker(const juce::ValueTree& tree)
{
    StyleDucker& ducker = engine.ducker();
    ducker.enabled.exchange(settings::readBool(tree, kDuckOn, false));
    for (int b = 0; b < StyleDucker::kBands; ++b)
    {
        Band& band = ducker.bands[static_cast<size_t>(b)];
        const BandDefaults& factory = StyleDucker::kDefaults[static_cast<size_t>(b)];
        // A missing band switch reads as on, while a missing main switch reads as off. A set
        // without ducker properties thus leaves the ducker off with all its bands ready.
        band.enabled.exchange(settings::readBool(tree, bandId(b, kBandOn), true));
        for (const auto& field : kBandFields)
        {
            // A missing property takes this band's own factory value, which passes through the
            // same limits as a saved one.
            const double read = settings::readDouble(tree, bandId(b, field.suffix), factory.*field.factory);
            (band.*field.member).exchange(std::clamp(static_cast<float>(read), field.low, field.high));
            // Raised after the value is stored, so that a reader who sees the flag finds the new
            // frequency or Q. It is raised even when the value did not change; depth, threshold,
            // ratio and the times leave it alone.
            if (field.movesFilter)
                ducker.coefficientsDirty.exchange(true);
        }
    }
}

void MixerState::applyFinisher(const juce::ValueTree& tree)
{
    // The current state is the fallback, so a set without this switch changes nothing here.
    finisher.enabled.exchange(settings::readBool(tree, kFinEnabled, finisher.enabled.load()));
    if (const auto amount = finiteProperty(tree, kFinAmount))
        finisher.amount.exchange(std::clamp(static_cast<float>(*amount), 0.0f, Finisher::kMaxAmount));
    for (int i = 0; i < Finisher::kStages; ++i)
    {
        const auto value = finiteProperty(tree, indexedId(kFinStage, i));
        if (! value.has_value())
            continue;
        // Each stage has its own range, so the table entry must be taken with the same index as
        // the stage value.
        const auto& range = Finisher::kStageRanges[static_cast<size_t>(i)];
        finisher.stageValues[static_cast<size_t>(i)].exchange(
            std::clamp(static_cast<float>(*value), range.low, range.high));
    }
    for (int i = 0; i < Finisher::kSwitches; ++i)
    {
        auto& on = finisher.stageOn[static_cast<size_t>(i)];
        on.exchange(settings::readBool(tree, indexedId(kFinSwitch, i), on.load()));
    }
}
} // namespace Corvi
