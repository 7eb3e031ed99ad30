#pragma once

#include "model/FamilyFxParams.h"
#include "model/MacroFamily.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>

namespace Corvi
{

// The macro mode's six instrument-family effect sets and the switch that engages the mode, shared by
// every plug-in instance of the process. Message thread, apart from `engaged`.
class GlobalMacros
{
public:
    static constexpr int kFamilies = kMacroFamilies;
    static const std::array<const char*, kFamilies> kFamilyNames;
    static constexpr const char* kFileName = "solvane_zestor.xml";

    static GlobalMacros& get();

    // Reads the settings file of the root folder; a missing or unreadable file changes nothing.
    void loadZestor();
    // Writes all six families to the settings file of the root folder; false when it could not be written.
    bool saveZestor() const;

    // The attribute mapping of one family element.
    static void readFamily(const juce::ValueTree& element, FamilyFxParams& fx);
    static void writeFamily(juce::ValueTree& element, const FamilyFxParams& fx);
    // Converts the tree to XML and replaces the file with it (creating its folder when missing).
    static bool writeTree(const juce::File& file, const juce::ValueTree& tree);

    std::array<FamilyFxParams, kFamilies> families;
    std::atomic<bool> engaged{false};

private:
    GlobalMacros() = default;
    static juce::File zestorFile();
    static int slotOf(const juce::ValueTree& child);
};

} // namespace Corvi
