/*
 * Saves and restores two parts of a set: the parameters of the style and solo send racks, and the
 * SFZ instruments loaded on channels. The racks share one field table, used in both directions,
 * and each gets its own child tree. SFZ entries hold a channel, a full path and a bare file name,
 * so a file can still be found by name when its path no longer works. Applying racks changes only
 * what the tree holds, whereas applying SFZ entries replaces the whole assignment.
 */
#include "core/state/SectionFxState.h"

#include "base/Names.h"
#include "base/VeskPaths.h"
#include "core/settings/SettingsFile.h"
#include "core/state/TreeFields.h"
#include "engine/effects/SectionSendFx.h"

#include <array>

namespace Corvi
{
namespace
{
using state::Rule;
using RackField = state::Field<SectionSendFx>;

constexpr double kMaxReturn = 2.0;
// Kept below 1 so that the echoes die away: at 0.95 each repeat is quieter than the last, at 1
// they would go on for ever.
constexpr double kMaxFeedback = 0.95;

// One row per saved property: its key, the rack member, and for numbers a rule with its limits. A
// saved delayFeedback of 1.2 becomes 0.95. The array size must equal the number of rows, or the
// spare entries would have no member to point at.
const std::array<RackField, 24> kRackFields{{
    {"chorusOn", &SectionSendFx::chorusOn},
    {"chorusLevel", &SectionSendFx::chorusLevel, Rule::Clamp, 0.0, kMaxReturn},
    {"reverbOn", &SectionSendFx::reverbOn},
    {"reverbLevel", &SectionSendFx::reverbLevel, Rule::Clamp, 0.0, kMaxReturn},
    {"delayOn", &SectionSendFx::delayOn},
    {"delayLevel", &SectionSendFx::delayLevel, Rule::Clamp, 0.0, kMaxReturn},
    {"chorusRateHz", &SectionSendFx::chorusRateHz, Rule::Clamp, 0.01, 20.0},
    {"chorusDepth", &SectionSendFx::chorusDepth, Rule::Clamp, 0.0, 1.0},
    {"chorusCentre", &SectionSendFx::chorusCentre, Rule::Clamp, 1.0, 50.0},
    {"reverbSize", &SectionSendFx::reverbSize, Rule::Clamp, 0.0, 1.0},
    {"reverbDamp", &SectionSendFx::reverbDamp, Rule::Clamp, 0.0, 1.0},
    {"reverbTail", &SectionSendFx::reverbTail, Rule::Clamp, 0.0, 1.0},
    {"reverbPreDelay", &SectionSendFx::reverbPreDelay, Rule::Clamp, 0.0, 1.0},
    {"reverbHpNorm", &SectionSendFx::reverbHpNorm, Rule::Clamp, 0.0, 1.0},
    {"reverbLpNorm", &SectionSendFx::reverbLpNorm, Rule::Clamp, 0.0, 1.0},
    {"reverbErMix", &SectionSendFx::reverbErMix, Rule::Clamp, 0.0, 1.0},
    {"reverbErSize", &SectionSendFx::reverbErSize, Rule::Clamp, 0.0, 1.0},
    {"reverbAlgo", &SectionSendFx::reverbAlgo, Rule::Binary},
    {"delayFeedback", &SectionSendFx::delayFeedback, Rule::Clamp, 0.0, kMaxFeedback},
    {"delayDampHz", &SectionSendFx::delayDampHz, Rule::Clamp, 200.0, 20000.0},
    {"delayHpHz", &SectionSendFx::delayHpHz, Rule::Clamp, 20.0, 2000.0},
    {"delaySmoothMs", &SectionSendFx::delaySmoothMs, Rule::Clamp, 1.0, 500.0},
    {"delayTimeSig", &SectionSendFx::delayTimeSig, Rule::Binary},
    {"delayDiv", &SectionSendFx::delayDiv, Rule::NotBelow, 0.0},
}};

const juce::Identifier kChannel("ch");
const juce::Identifier kPath("path");
const juce::Identifier kFile("file");

// Channels 8 to 15 are never rendered and never listed.
constexpr int kUnlistedFirst = 8;
// One past the last unlisted channel, so the range is 8 to 15 and channel 16, the first solo
// channel, is listed.
constexpr int kUnlistedEnd = 16;
} // namespace

juce::ValueTree SectionFxState::capture() const
{
    juce::ValueTree tree(kType);
    // Spelling out the first pair gives the list its element type, so the second can be a plain
    // brace. The racks are held by pointer, so the engine's own objects are read, not copies.
    for (const auto& [id, rack] : {std::pair{kStyleRack, &engine.styleSends()}, {kSoloRack, &engine.soloSends()}})
    {
        juce::ValueTree child(id);
        state::captureFields<SectionSendFx>(child, *rack, kRackFields);
        tree.appendChild(child, nullptr);
    }
    return tree;
}

void SectionFxState::apply(const juce::ValueTree& tree)
{
    if (! tree.isValid() || ! tree.hasType(kType))
        return;
    for (const auto& [id, rack] : {std::pair{kStyleRack, &engine.styleSends()}, {kSoloRack, &engine.soloSends()}})
    {
        const auto child = tree.getChildWithName(id);
        // A rack without a child in the tree is left exactly as it is.
        if (child.isValid())
            state::applyFields<SectionSendFx>(child, *rack, kRackFields);
    }
}

juce::ValueTree SfzState::capture() const
{
    juce::ValueTree tree(kType);
    for (int channel = 0; channel < SetStateEngine::kChannels; ++channel)
    {
        if (channel >= kUnlistedFirst && channel < kUnlistedEnd)
            continue;
        if (! engine.sfzActive(channel))
            continue;
        const juce::String path = engine.sfzFile(channel);
        juce::ValueTree entry(kEntry);
        entry.setProperty(kChannel, channel, nullptr);
        entry.setProperty(kPath, path, nullptr);
        // Both separators are cut, so paths from any platform work: "D:\sfz\grand.sfz" has no
        // slash and passes the first cut whole, then the second leaves "grand.sfz".
        entry.setProperty(kFile, path.fromLastOccurrenceOf("/", false, false).fromLastOccurrenceOf("\\", false, false),
                          nullptr);
        tree.appendChild(entry, nullptr);
    }
    return tree;
}

juce::File SfzState::resolve(const juce::ValueTree& entry) const
{
    const juce::String path = entry.getProperty(kPath, juce::String()).toString();
    // The saved path wins while its file exists. The absolute check comes first because juce::File
    // expects a full path.
    if (juce::File::isAbsolutePath(path) && juce::File(path).existsAsFile())
        return juce::File(path);
    const juce::String name = entry.getProperty(kFile, juce::String()).toString();
    // An empty File never exists as a file, so the caller skips the entry.
    if (name.isEmpty())
        return {};
    // The name must stay inside the sfz folder, whatever the set says.
    return childInside(VeskPaths::rootFile(kSfzFolder), name);
}

void SfzState::apply(const juce::ValueTree& tree)
{
    if (! tree.isValid() || ! tree.hasType(kType))
        return;
    // Marks the channels whose load succeeded; the final loop clears the others.
    std::array<bool, SetStateEngine::kChannels> loaded{};
    for (const auto& entry : tree)
    {
        if (! entry.hasType(kEntry))
            continue;
        // A missing channel reads as -1 and is dropped by the range check, which also guards the
        // index into loaded.
        const int channel = settings::readInt(entry, kChannel, -1);
        if (channel < 0 || channel >= SetStateEngine::kChannels)
            continue;
        const juce::File file = resolve(entry);
        // The fallback by name may point at a file that is not there, so existence is tested here
        // for both routes.
        if (! file.existsAsFile())
            continue;
        juce::String error, name;
        if (engine.loadSfzOnChannel(channel, file, error, name))
            loaded[static_cast<size_t>(channel)] = true;
    }
    // A listed channel whose file is missing or fails to load is cleared too, so it does not keep
    // the previous set's instrument. A tree without entries clears every active channel.
    for (int channel = 0; channel < SetStateEngine::kChannels; ++channel)
        if (! loaded[static_cast<size_t>(channel)] && engine.sfzActive(channel))
            engine.clearSfzOnChannel(channel);
}
} // namespace Corvi
