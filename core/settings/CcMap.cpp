/*
 * Holds the controller numbers as separate atomics and mirrors them in the settings file under the
 * attributes cc0 to cc4. load and updateFrom pass every number through sanitize before storing it,
 * so the slots keep to the allowed range.
 */
#include "core/settings/CcMap.h"

#include "core/settings/SettingsFile.h"

namespace Corvi
{
namespace
{
const juce::Identifier kRoot("VeskCcMap");
const char* const kFileName = "solvane_cc_map.xml";
constexpr int kHighestController = 127;

juce::Identifier slotAttribute(int slot)
{
    return juce::Identifier("cc" + juce::String(slot));
}

// Initialised at compile time, so get() can be called before other static objects are built.
constinit CcMap instance;
} // namespace

CcMap& CcMap::get()
{
    return instance;
}

int CcMap::sanitize(int number)
{
    return number >= 0 && number <= kHighestController ? number : kNone;
}

void CcMap::load()
{
    const auto tree = settings::readTree(settings::rootFile(kFileName), kRoot);
    std::array<int, kTargets> read;
    for (int slot = 0; slot < kTargets; ++slot)
        read[(size_t) slot] = tree.isValid() ? sanitize(settings::readInt(tree, slotAttribute(slot), kNone)) : kNone;
    for (int slot = 0; slot < kTargets; ++slot)
        numbers[slot].exchange(read[(size_t) slot]);
}

bool CcMap::save() const
{
    juce::ValueTree tree(kRoot);
    for (int slot = 0; slot < kTargets; ++slot)
        tree.setProperty(slotAttribute(slot), numbers[slot].load(), nullptr);
    return settings::writeTree(settings::rootFile(kFileName), tree);
}

void CcMap::updateFrom(const std::array<int, kTargets>& incoming)
{
    bool changed = false;
    for (int slot = 0; slot < kTargets; ++slot)
    {
        const int value = sanitize(incoming[(size_t) slot]);
        // The exchange must run for every slot, so its result is combined with |= and not with a
        // short-circuiting ||.
        changed |= numbers[slot].exchange(value) != value;
    }
    if (changed)
        save();
}
} // namespace Corvi
