/*
 * Keeps one process-wide set of master values in step with an XML file. load() reads the tree and
 * puts each number through its range before storing it, so code that reads the fields after a load
 * needs no checks of its own. save() writes the fields as they stand, leaving the limits to the
 * next load.
 */
#include "core/settings/MasterSettings.h"

#include "core/settings/SettingsFile.h"

#include <algorithm>

namespace Corvi
{
namespace
{
const juce::Identifier kRoot("VeskMaster");
const juce::Identifier kFingeredChord("fingeredChord");
const juce::Identifier kTempoSynced("tempoSynced");
const juce::Identifier kPitchBendRange("pitchBendRange");
const juce::Identifier kLowVelBoost("lowVelBoost");
const juce::Identifier kSplitPoint("splitPoint");
const juce::Identifier kSoloBaseUnityDb("soloBaseUnityDb");
const char* const kFileName = "solvane_master.xml";
constexpr int kHighestNote = 127;

// constinit sets the fields up at compile time, so get() works even from another static's
// constructor and needs no first-call guard.
constinit MasterSettings instance;
} // namespace

MasterSettings& MasterSettings::get()
{
    return instance;
}

int MasterSettings::clampBendRange(int semitones)
{
    if (semitones < kDefaultBendRange)
        return 1;
    return std::min(semitones, kMaxBendRange);
}

void MasterSettings::load()
{
    const auto tree = settings::readTree(settings::rootFile(kFileName), kRoot);
    if (! tree.isValid())
    {
        fingeredChord.exchange(false);
        tempoSynced.exchange(false);
        return;
    }
    const bool fingered = settings::readBool(tree, kFingeredChord, false);
    const bool synced = settings::readBool(tree, kTempoSynced, false);
    // In a valid file a missing number goes back to its default, unlike with a missing file. A
    // stored split point of 200 becomes 127.
    splitPoint.exchange(std::clamp(settings::readInt(tree, kSplitPoint, kDefaultSplitPoint), 0, kHighestNote));
    lowVelBoost.exchange(std::clamp(settings::readInt(tree, kLowVelBoost, 0), 0, kMaxLowVelBoost));
    pitchBendRange.exchange(clampBendRange(settings::readInt(tree, kPitchBendRange, kDefaultBendRange)));
    const double unity = settings::readDouble(tree, kSoloBaseUnityDb, 0.0);
    soloBaseUnityDb.exchange(static_cast<float>(std::clamp<double>(unity, -kBaseUnityRangeDb, kBaseUnityRangeDb)));
    fingeredChord.exchange(fingered);
    tempoSynced.exchange(synced);
}

// Each field is loaded separately, so a change made meanwhile on another thread may be in the file
// for one field and not for another.
bool MasterSettings::save() const
{
    juce::ValueTree tree(kRoot);
    tree.setProperty(kFingeredChord, fingeredChord.load(), nullptr);
    tree.setProperty(kTempoSynced, tempoSynced.load(), nullptr);
    tree.setProperty(kPitchBendRange, pitchBendRange.load(), nullptr);
    tree.setProperty(kLowVelBoost, lowVelBoost.load(), nullptr);
    tree.setProperty(kSplitPoint, splitPoint.load(), nullptr);
    tree.setProperty(kSoloBaseUnityDb, soloBaseUnityDb.load(), nullptr);
    return settings::writeTree(settings::rootFile(kFileName), tree);
}
} // namespace Corvi
