/*
 * Moves the crash settings between their live fields and a value tree. apply and toTree share one
 * layout and take the tree type as an argument, so the same code serves the settings file and
 * other trees; loadFile and saveFile use them with the file's type. Values are brought into range
 * on the way in, so toTree writes the fields as they stand.
 */
#include "core/settings/CrashSettings.h"

#include "core/settings/SettingsFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvi
{
const juce::Identifier CrashSettings::kSetType("CrashState");
const juce::Identifier CrashSettings::kFileType("VeskCrash");

namespace
{
const juce::Identifier kOnTransition("crashOnTransition");
const juce::Identifier kAutoEnabled("autoCrashEnabled");
const juce::Identifier kEveryN("autoCrashEveryN");
const juce::Identifier kNoteMask("crashNoteMask");
const juce::Identifier kVelocity("crashVelocity");
const juce::Identifier kGainPct2("crashGainPct2");
const juce::Identifier kOldGainPct("crashGainPct");
const juce::Identifier kBaseUnityDb("crashBaseUnityDb");
const char* const kFileName = "solvane_crash.xml";

// The older gain scale ran 0..200 with unity at 100 and 0.1 dB per percent
// above it; the new one puts unity at 75 and +6 dB at 100.
constexpr double kOldMaxPct = 200.0;
constexpr double kOldUnityPct = 100.0;
constexpr double kOldPctPerDb = 10.0;
constexpr double kNewTopDb = 6.0;
constexpr double kNewHeadroomPct = 25.0;
constexpr double kOldToNewBelowUnity = 0.75;
constexpr int kLowestVelocity = 1;
constexpr int kHighestVelocity = 127;
constexpr int kNoteMaskBits = 0xFF;
} // namespace

float CrashSettings::readCrashGainPct(const juce::ValueTree& tree, float current)
{
    // NaN as the default tells an absent gain from a real one, including a stored 0.
    constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
    const double gain = settings::readDouble(tree, kGainPct2, kMissing);
    // The newer attribute wins when both are present. It is returned unclamped; apply limits it.
    if (std::isfinite(gain))
        return static_cast<float>(gain);
    const double old = settings::readDouble(tree, kOldGainPct, kMissing);
    if (! std::isfinite(old))
        return current;
    const double pct = std::clamp(old, 0.0, kOldMaxPct);
    // Up to the old unity the scale only shrinks: 80 becomes 60 and 100 becomes 75.
    if (pct <= kOldUnityPct)
        return static_cast<float>(pct * kOldToNewBelowUnity);
    // Above unity the percent is turned into decibels and back: 130 is 3 dB, half of the headroom,
    // and becomes 87.5. From 160 upwards the 6 dB cap gives 100.
    const double db = std::min(kNewTopDb, (pct - kOldUnityPct) / kOldPctPerDb);
    return static_cast<float>(kUnityGainPct + kNewHeadroomPct * db / kNewTopDb);
}

bool CrashSettings::apply(const juce::ValueTree& tree, const juce::Identifier& type)
{
    // Checked before any field is touched, so a missing file or a tree of another type leaves all
    // settings as they were.
    if (! tree.isValid() || ! tree.hasType(type))
        return false;
    // The current value serves as the default here and below, so an absent attribute keeps its
    // setting.
    crashOnTransition.exchange(settings::readBool(tree, kOnTransition, crashOnTransition.load()));
    autoCrashEnabled.exchange(settings::readBool(tree, kAutoEnabled, autoCrashEnabled.load()));
    const int everyN = settings::readInt(tree, kEveryN, autoCrashEveryN.load());
    // Anything below 2 is stored as 1, so 0 and negative intervals never reach the field.
    autoCrashEveryN.exchange(everyN < 2 ? 1 : everyN);
    const int mask = settings::readInt(tree, kNoteMask, crashNoteMask.load());
    // Only the low eight bits are kept: 0x1FF becomes 0xFF.
    crashNoteMask.exchange(static_cast<uint8_t>(mask & kNoteMaskBits));
    const int velocity = settings::readInt(tree, kVelocity, crashVelocity.load());
    crashVelocity.exchange(std::clamp(velocity, kLowestVelocity, kHighestVelocity));
    crashGainPct2.exchange(std::clamp(readCrashGainPct(tree, crashGainPct2.load()), 0.0f, kMaxGainPct));
    const double unity = settings::readDouble(tree, kBaseUnityDb, crashBaseUnityDb.load());
    crashBaseUnityDb.exchange(static_cast<float>(std::clamp<double>(unity, -kBaseUnityRangeDb, kBaseUnityRangeDb)));
    return true;
}

juce::ValueTree CrashSettings::toTree(const juce::Identifier& type) const
{
    juce::ValueTree tree(type);
    tree.setProperty(kOnTransition, crashOnTransition.load(), nullptr);
    tree.setProperty(kAutoEnabled, autoCrashEnabled.load(), nullptr);
    tree.setProperty(kEveryN, autoCrashEveryN.load(), nullptr);
    tree.setProperty(kNoteMask, static_cast<int>(crashNoteMask.load()), nullptr);
    tree.setProperty(kVelocity, crashVelocity.load(), nullptr);
    // Only the newer gain attribute is written, so a gain read on the old scale is saved converted
    // and is not converted again.
    tree.setProperty(kGainPct2, static_cast<double>(crashGainPct2.load()), nullptr);
    tree.setProperty(kBaseUnityDb, static_cast<double>(crashBaseUnityDb.load()), nullptr);
    return tree;
}

bool CrashSettings::loadFile()
{
    return apply(settings::readTree(settings::rootFile(kFileName), kFileType), kFileType);
}

bool CrashSettings::saveFile() const
{
    return settings::writeTree(settings::rootFile(kFileName), toTree(kFileType));
}
} // namespace Corvi
