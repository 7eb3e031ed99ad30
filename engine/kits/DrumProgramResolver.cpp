/*
 * Builds the kit parameters for a drum family by gathering one list of elements and then writing
 * each element's source into its key. A preset kit that sources any key bypasses this and is
 * returned as it stands. Otherwise the family's elements come first, and the named kits supply the
 * notes still missing.
 */
#include "engine/kits/DrumProgramResolver.h"

#include "engine/kits/KitComposer.h"
#include "sources/DrumKitRegistry.h"

namespace Corvi::DrumProgramResolver
{
namespace
{
enum LowZoneKind : uint8_t
{
    otherKit = 0,
    firstOrSecond = 1,
    revoFirst = 2,
    gmFirst = 3,
};

/** The names of the registry's named kits, each once, in kit order, grouped
    into the order in which they fill free keys. */
std::vector<juce::String> fillerKits(const DrumKitRegistry& registry, bool strict)
{
    std::vector<juce::String> lowZone, firstAndSecond, others, seen;
    for (const auto& kit : registry.kits)
    {
        if (! kit->named || std::find(seen.begin(), seen.end(), kit->name) != seen.end())
            continue;
        seen.push_back(kit->name);
        switch (DrumKitRegistry::lowZoneKindFor(kit->name))
        {
        // A low-zone kit of the kind not asked for is left out entirely; it does not move to the
        // later groups.
        case revoFirst:
            if (strict)
                lowZone.push_back(kit->name);
            break;
        case gmFirst:
            if (! strict)
                lowZone.push_back(kit->name);
            break;
        case firstOrSecond:
            firstAndSecond.push_back(kit->name);
            break;
        case otherKit:
            others.push_back(kit->name);
            break;
        default:
            break;
        }
    }
    // Joins the groups by priority: the chosen low-zone kits, then firstOrSecond, then the others.
    lowZone.insert(lowZone.end(), firstAndSecond.begin(), firstAndSecond.end());
    lowZone.insert(lowZone.end(), others.begin(), others.end());
    return lowZone;
}

bool hasNote(const std::vector<ElementHandle>& elements, int note)
{
    for (const auto& element : elements)
        if (element.note == note)
            return true;
    return false;
}
} // namespace

DrumKitParams resolve(const DrumKitRegistry& registry, const juce::String& family, bool strict,
                      const DrumKitParams* presetKit)
{
    // A preset kit that sources no key still matters below, where its effects are taken over.
    if (presetKit != nullptr && KitComposer::sourcesAnyKey(*presetKit))
        return *presetKit;

    auto elements = registry.getElementsForKit(family);
    if (elements.empty() && ! family.equalsIgnoreCase(KitComposer::kFallbackKit))
        elements = registry.getElementsForKit(KitComposer::kFallbackKit);
    // The check runs against the growing list, so among the fillers the first element for a note
    // wins and later ones are ignored.
    for (const auto& name : fillerKits(registry, strict))
        for (const auto& element : registry.getElementsForKit(name))
            if (! hasNote(elements, element.note))
                elements.push_back(element);

    DrumKitParams params;
    if (elements.empty())
        return params;
    // The kit keeps the family's name even when its elements came from the fallback kit.
    params.lastLoadedKit = family;
    for (const auto& element : elements)
    {
        if (! DrumKitParams::isValidKey(element.note))
            continue;
        // Elements of the family's own kit are not checked for duplicates; when two share a note,
        // the later one sets the key.
        auto& key = params.keys[static_cast<size_t>(element.note)];
        key.sourceKit = element.kitName;
        key.sourceRoleId = element.roleId;
    }
    if (presetKit != nullptr)
        params.fx = presetKit->fx;
    return params;
}
} // namespace Corvi::DrumProgramResolver
