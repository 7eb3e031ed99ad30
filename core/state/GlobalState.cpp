/*
 * Turns the performance settings into a property tree and puts such a tree back into the running
 * program. Capturing reads the play state, sequencer, player and engine in a fixed order and adds
 * one property per value. Applying goes through the same settings, sending some through the remote
 * dispatcher, the style callbacks or the player, and storing others directly. For most settings a
 * missing property leaves the current value alone, but reference voices are ended and scale
 * tunings return to zero. The style is handled before the reference voices, transposition and
 * tempo. Two setters also serve callers outside a restore.
 */
#include "core/state/GlobalState.h"

#include "core/play/PerformanceEngine.h"
#include "core/play/PlayState.h"
#include "core/remote/RemoteDispatcher.h"
#include "core/settings/SettingsFile.h"
#include "core/state/TreeFields.h"
#include "style/StyleEnginePort.h"
#include "style/StylePlayer.h"
#include "style/StyleSequencer.h"

#include <algorithm>
#include <array>

namespace Corvi
{
namespace
{
using state::indexedId;
using state::Rule;
using state::storedNumber;
using PlayField = state::Field<PlayState>;

constexpr int kSlots = SetStateEngine::kStyleSlots;
constexpr int kMaxSlot = kSlots - 1;
constexpr int kHarmonySlot = 7;
constexpr int kMaxKey = 127;
constexpr int kMaxEnergy = 200;
// Stands for a missing reference voice when a tree is read. Being negative, it fails the test for
// a real preset number.
constexpr int kNoPreset = -1;
constexpr int kMaskBits = 0xFF;

const juce::Identifier kActiveSoloSlot("activeSoloSlot");
const juce::Identifier kStylePath("currentStylePath");
const juce::Identifier kComments("comments");
const juce::Identifier kBassZoneSlot("bassZoneSlot");
const juce::Identifier kTranspose("globalTranspose");
const juce::Identifier kBpmDelta("userBpmDelta");
const juce::Identifier kEnergy("styleEnergy200");
const juce::Identifier kOldEnergy("styleEnergy");
const juce::Identifier kManualBpm("manualBPM");
const juce::Identifier kSpeed("tempoSpeedMult");
const juce::Identifier kTransitionQuant("transitionQuant");
const juce::Identifier kFillLength("fillLength");
const juce::Identifier kSoloMask("soloEnableMask");
const juce::Identifier kBypass("bypassInstrumentChain");
const juce::String kSubFlag = "subFlag";
const juce::String kMute = "mute";

// Zones and harmony, written between the comments and the transposition, with
// the bass zone's slot after the bass split point.
constexpr size_t kZoneFieldsBeforeBassSlot = 6;
// The order of the rows matters: the first kZoneFieldsBeforeBassSlot of them, harmonyOn to
// bassSplitPoint, are captured before the bass zone's slot and the other three after it. Adding or
// moving a row in the first group means changing that constant too.
const std::array<PlayField, 9> kZoneFields{{
    {"harmonyOn", &PlayState::harmonyOn},
    {"harmonyType", &PlayState::harmonyType, Rule::Clamp, 0, 4},
    {"harmonyBelow", &PlayState::harmonyBelow},
    {"harmonyLevel", &PlayState::harmonyLevel, Rule::Clamp, 0, 100},
    {"multiSplitOn", &PlayState::multiSplitOn},
    {"bassSplitPoint", &PlayState::bassSplitPoint, Rule::Clamp, 0, kMaxKey},
    {"bassInversionOn", &PlayState::bassInversionOn},
    {"bassInversionMode", &PlayState::bassInversionMode, Rule::Binary},
    {"manualBassOn", &PlayState::manualBassOn},
}};

const std::array<PlayField, 2> kHostFields{{
    {"pianoMode", &PlayState::pianoMode},
    {"dawStartFollow", &PlayState::dawStartFollow},
}};

juce::Identifier scaleId(int voice, int pitchClass)
{
    // The second underscore keeps the two numbers apart: voice 1 with pitch class 11 gives
    // "scale_1_11", and voice 11 with pitch class 1 gives "scale_11_1".
    return juce::Identifier("scale_" + juce::String(voice) + "_" + juce::String(pitchClass));
}

int readInteger(const juce::ValueTree& tree, const juce::Identifier& id, int current)
{
    return settings::readInt(tree, id, current);
}
} // namespace

juce::ValueTree GlobalState::capture() const
{
    // A new property is added at the end of a ValueTree, so the order of the calls below is the
    // order of the properties in the saved set.
    juce::ValueTree tree(kType);
    tree.setProperty(kActiveSoloSlot, p.play.activeSoloSlot.load(), nullptr);
    tree.setProperty(kStylePath, p.currentStylePath, nullptr);
    for (int i = 0; i < kSlots; ++i)
        tree.setProperty(indexedId(kSubFlag, i), p.player.overridePreset[i].load(), nullptr);
    tree.setProperty(kComments, p.comments, nullptr);
    state::captureFields<PlayState>(tree, p.play, std::span(kZoneFields).first<kZoneFieldsBeforeBassSlot>());
    tree.setProperty(kBassZoneSlot, p.play.bassZoneSlot.load(), nullptr);
    state::captureFields<PlayState>(tree, p.play, std::span(kZoneFields).subspan<kZoneFieldsBeforeBassSlot>());
    tree.setProperty(kTranspose, p.play.globalTranspose.load(), nullptr);
    // The tempo offset and the manual tempo are both stored, but applyTempo uses the manual one
    // only when the offset cannot be read.
    tree.setProperty(kBpmDelta, storedNumber(p.play.userBpmDelta.load()), nullptr);
    tree.setProperty(kEnergy, p.play.styleEnergy200.load(), nullptr);
    tree.setProperty(kManualBpm, storedNumber(p.play.manualBPM.load()), nullptr);
    tree.setProperty(kSpeed, storedNumber(p.play.tempoSpeedMult.load()), nullptr);
    tree.setProperty(kTransitionQuant, p.sequencer.transitionQuant.load(), nullptr);
    tree.setProperty(kFillLength, p.sequencer.fillLength.load(), nullptr);
    tree.setProperty(kSoloMask, static_cast<int>(p.play.soloEnableMask.load()), nullptr);
    state::captureFields<PlayState>(tree, p.play, kHostFields);
    tree.setProperty(kBypass, p.play.bypassInstrumentChain.load(), nullptr);
    // The mask is read once, so all the mute properties describe the same moment. With a mask of
    // 5, slots 0 and 2 are written as true and the rest as false.
    const int mutes = p.player.elementMute.load();
    for (int i = 0; i < kSlots; ++i)
        tree.setProperty(indexedId(kMute, i), ((mutes >> i) & 1) != 0, nullptr);
    captureScales(tree);
    return tree;
}

void GlobalState::captureScales(juce::ValueTree& tree) const
{
    // Only tunings other than zero are written, which keeps an untuned set short. This relies on
    // applyScales clearing every pitch class before it reads.
    for (int v = 0; v < kSlots; ++v)
        for (int i = 0; i < kPitchClasses; ++i)
            if (const float cents = p.engine.scaleTuneCents(SetStateEngine::kFirstSoloChannel + v, i); cents != 0.0f)
                tree.setProperty(scaleId(v, i), storedNumber(cents), nullptr);
}

void GlobalState::apply(const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return;
    // The current slot is the fallback for a missing property, and the result is clamped so that a
    // damaged set cannot select a slot outside 0 to kMaxSlot.
    p.play.activeSoloSlot.exchange(std::clamp(readInteger(tree, kActiveSoloSlot, p.play.activeSoloSlot), 0, kMaxSlot));
    p.comments = tree.getProperty(kComments, p.comments).toString();
    state::applyFields<PlayState>(tree, p.play, kZoneFields);
    // The bass slot is not in the field table because it has its own rule, kept in
    // setBassZoneSlot. A missing value skips the call and leaves the slot as it was.
    if (const auto slot = finiteProperty(tree, kBassZoneSlot))
        setBassZoneSlot(state::detail::toInteger(*slot));
    applyEnergy(tree);
    applyStyle(tree);
    applyReferenceVoices(tree);

    p.remote.setTranspose(readInteger(tree, kTranspose, p.play.globalTranspose));
    applyTempo(tree);

    p.sequencer.transitionQuant.exchange(readInteger(tree, kTransitionQuant, p.sequencer.transitionQuant));
    p.sequencer.fillLength.exchange(readInteger(tree, kFillLength, p.sequencer.fillLength));
    const int mask = readInteger(tree, kSoloMask, p.play.soloEnableMask.load());
    // Only the low eight bits are kept, so the cast cannot lose anything further: a stored 257
    // becomes 1.
    p.remote.setSoloEnableMask(static_cast<uint8_t>(mask & kMaskBits));
    state::applyFields<PlayState>(tree, p.play, kHostFields);

    // Goes through the shared setter even when the property is missing, so the channels are
    // brought into line with the flag in either case.
    setBypassInstrumentChain(settings::readBool(tree, kBypass, p.play.bypassInstrumentChain));
    applyMutes(tree);
    applyScales(tree);
}

void GlobalState::setBassZoneSlot(int slot)
{
    // A slot that is too high is refused and not clamped, since clamping would move the bass zone
    // to a slot nobody chose: 9 leaves the old slot in place, while -2 becomes 0.
    if (slot >= kHarmonySlot)
        return;
    p.play.bassZoneSlot.exchange(std::max(slot, 0));
}

void GlobalState::setBypassInstrumentChain(bool on)
{
    p.play.bypassInstrumentChain.exchange(on);
    for (int channel = 0; channel < SetStateEngine::kChannels; ++channel)
        p.engine.setBypassChain(channel, on);
}

void GlobalState::applyEnergy(const juce::ValueTree& tree)
{
    // The newer property wins when both are present. The older one is doubled before it is made an
    // integer, so a half step survives: 55.5 becomes 111, and 120 becomes 240 and is then clamped
    // to 200.
    if (const auto energy = finiteProperty(tree, kEnergy))
        p.remote.setStyleEnergy(std::clamp(state::detail::toInteger(*energy), 0, kMaxEnergy));
    else if (const auto older = finiteProperty(tree, kOldEnergy))
        p.remote.setStyleEnergy(std::clamp(state::detail::toInteger(2.0 * *older), 0, kMaxEnergy));
}

void GlobalState::applyStyle(const juce::ValueTree& tree)
{
    const juce::String path = tree.getProperty(kStylePath, juce::String()).toString();
    // A set without a style path keeps the style that is loaded.
    if (path.isEmpty())
        return;
    const bool absolute = juce::File::isAbsolutePath(path);
    // Calling an empty std::function throws, so all four callbacks have to be set before any of
    // them is used.
    if (! p.styles.loaded || ! p.styles.loadFile || ! p.styles.libraryHas || ! p.styles.loadByRef)
        return;
    // Avoids loading the same style again. An absolute path is also compared in the form
    // juce::File gives it; the check on absolute comes first because juce::File expects a full
    // path. If no style is loaded, a matching path is still loaded.
    if (p.styles.loaded() &&
        (path == p.currentStylePath || (absolute && juce::File(path).getFullPathName() == p.currentStylePath)))
        return;
    juce::String error;
    if (absolute)
    {
        // An absolute path is only ever tried as a file: if the file is gone, the current style
        // stays and the library is not asked. Any other path is taken as a library key.
        if (juce::File(path).existsAsFile())
            p.styles.loadFile(juce::File(path), error);
        return;
    }
    if (p.styles.libraryHas(path))
        p.styles.loadByRef(path, error);
}

void GlobalState::applyReferenceVoices(const juce::ValueTree& tree)
{
    for (int i = 0; i < kSlots; ++i)
    {
        // The fallback is kNoPreset and not the current override, so a slot the set does not
        // mention loses its reference voice.
        const int preset = readInteger(tree, indexedId(kSubFlag, i), kNoPreset);
        // A number the library does not hold is no reference: taken as one it
        // would clear the slot's drum flag and play nothing new.
        if (preset >= 0 && p.engine.packFileName(preset).isNotEmpty())
            p.player.overridePart(i, preset);
        else
            p.player.endOverride(i);
    }
}

void GlobalState::applyTempo(const juce::ValueTree& tree)
{
    // At most one of the two tempo calls is made, so a manual tempo cannot overwrite an offset
    // that was just restored.
    if (const auto delta = finiteProperty(tree, kBpmDelta))
        p.remote.setBpmDelta(static_cast<float>(*delta));
    else if (const auto manual = finiteProperty(tree, kManualBpm))
        p.remote.setManualBpm(static_cast<float>(*manual));
    // A speed factor of 0 or less would stop the clock: it counts as missing.
    if (const auto speed = finiteProperty(tree, kSpeed); speed.has_value() && *speed > 0.0)
        p.play.tempoSpeedMult.exchange(static_cast<float>(*speed));
}

void GlobalState::applyMutes(const juce::ValueTree& tree)
{
    const uint16_t before = p.player.elementMute.load();
    // Starts from the current mask so that bits above the style slots are carried over unchanged.
    // A slot without a property keeps its present state.
    uint16_t after = before;
    for (int i = 0; i < kSlots; ++i)
    {
        const auto bit = static_cast<uint16_t>(1u << i);
        if (settings::readBool(tree, indexedId(kMute, i), (before & bit) != 0))
            after = static_cast<uint16_t>(after | bit);
        else
            after = static_cast<uint16_t>(after & ~bit);
    }
    if (after == before)
        return;
    p.player.elementMute.exchange(after);
    // Ends notes only on slots that have just become muted. With a mask going from 1 to 2, after &
    // ~before is 2, so slot 1 is silenced; slot 0, now unmuted, is left alone.
    for (int i = 0; i < kSlots; ++i)
        if ((after & ~before & (1u << i)) != 0)
            p.notes.allNotesOff(i);
}

void GlobalState::applyScales(const juce::ValueTree& tree)
{
    for (int v = 0; v < kSlots; ++v)
    {
        const int channel = SetStateEngine::kFirstSoloChannel + v;
        // Capture leaves out zero tunings, so a missing property means zero. Without this reset, a
        // tuning from the previous set would stay on the channel.
        for (int i = 0; i < kPitchClasses; ++i)
            p.engine.setScaleTuneCents(channel, i, 0.0f);
        for (int i = 0; i < kPitchClasses; ++i)
            if (const auto cents = finiteProperty(tree, scaleId(v, i)))
                p.engine.setScaleTuneCents(channel, i, static_cast<float>(*cents));
    }
}
} // namespace Corvi
