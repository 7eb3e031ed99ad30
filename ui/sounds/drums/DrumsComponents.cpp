/*
 * Builds the drum editor's row of component pages, works out which keys each page offers, and
 * writes the captions for the chosen page and key. rebuildComponentRow turns the registry's
 * component names into pages; selectComponent then takes one page's keys from keysForComponent,
 * picks a key and refreshes the controls. Pages and library components do not match one to one:
 * the two low zone pages share four folders, and the two kick pages share one. The registry is
 * fetched again on each use and may be null, which leaves a page without keys.
 */
#include "model/DrumFamilies.h"
#include "sources/DrumKitRegistry.h"
#include "sources/DrumRoles.h"
#include "ui/sounds/drums/DrumsLook.h"
#include "ui/sounds/drums/DrumsPopup.h"

#include <algorithm>
#include <set>

using namespace Corvi::drums;

namespace
{
constexpr int kNoteNames = 12;
constexpr int kKeyCount = Corvi::DrumKitParams::kNumKeys;
constexpr int kFamilyKeyDigits = 3;
constexpr int kClapKey = 39;
constexpr int kFirstGmDrum = 35;
const char* const kLowKickFolder = "low_kick";
const char* const kKickFolder = "kick";
const char* const kClapFolder = "clap";
const char* const kUnderGm = "under_gm";
const char* const kLowerGm = "lower_gm";

struct KeyRange
{
    int lo, hi;
};
// Both ends are included. The two ranges meet at 22 and 23 and stop at 34, just below the first
// General MIDI drum, so no key is on both low zone pages.
constexpr KeyRange kUnderGmRange{13, 22};
constexpr KeyRange kLowerGmRange{23, 34};

const char* const kNoteNameTable[kNoteNames] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// General MIDI percussion names of keys 35 to 81.
const char* const kGmDrumNames[] = {
    "Acoustic Bass Drum", "Bass Drum 1",   "Side Stick",     "Acoustic Snare", "Hand Clap",      "Electric Snare",
    "Low Floor Tom",      "Closed Hi-Hat", "High Floor Tom", "Pedal Hi-Hat",   "Low Tom",        "Open Hi-Hat",
    "Low-Mid Tom",        "Hi-Mid Tom",    "Crash Cymbal 1", "High Tom",       "Ride Cymbal 1",  "Chinese Cymbal",
    "Ride Bell",          "Tambourine",    "Splash Cymbal",  "Cowbell",        "Crash Cymbal 2", "Vibraslap",
    "Ride Cymbal 2",      "Hi Bongo",      "Low Bongo",      "Mute Hi Conga",  "Open Hi Conga",  "Low Conga",
    "High Timbale",       "Low Timbale",   "High Agogo",     "Low Agogo",      "Cabasa",         "Maracas",
    "Short Whistle",      "Long Whistle",  "Short Guiro",    "Long Guiro",     "Claves",         "Hi Wood Block",
    "Low Wood Block",     "Mute Cuica",    "Open Cuica",     "Mute Triangle",  "Open Triangle"};
constexpr int kGmDrumCount = static_cast<int>(std::size(kGmDrumNames));

bool sameFolder(const juce::String& a, const juce::String& b)
{
    return a.trim().equalsIgnoreCase(b.trim());
}

// The library component a page reads: both kick pages read "kick".
juce::String libraryComponentOf(const juce::String& folder)
{
    return sameFolder(folder, kLowKickFolder) ? juce::String(kKickFolder) : folder;
}

// The set sorts the keys and drops duplicates, so elements that share a note count as one key.
void addElementKeys(std::set<int>& keys, const std::vector<Corvi::ElementHandle>& elements)
{
    for (const auto& e : elements)
        if (Corvi::DrumKitParams::isValidKey(e.note))
            keys.insert(e.note);
}

std::array<juce::String, DrumsPopup::kFamilies> familyColumn(bool keys)
{
    std::array<juce::String, DrumsPopup::kFamilies> column;
    for (size_t i = 0; i < column.size(); ++i)
    {
        const auto& family = Corvi::kDrumFamilies[i];
        column[i] = keys ? juce::String(family.number).paddedLeft('0', kFamilyKeyDigits) : juce::String(family.name);
    }
    return column;
}
} // namespace

const std::array<juce::String, DrumsPopup::kFamilies> DrumsPopup::kKitNames = familyColumn(false);
const std::array<juce::String, DrumsPopup::kFamilies> DrumsPopup::kKitKeys = familyColumn(true);
const std::array<const char*, DrumsPopup::kFamilies> DrumsPopup::kKitAbbrev = {"Std", "Rm", "Pwr", "El", "808",
                                                                               "Jz",  "Br", "Or",  "SFX"};

// Accepts a family's name or its number padded to three digits, in any case and with blanks around
// it, and gives the padded number for both. Other text comes back trimmed and in lower case.
juce::String DrumsPopup::registryKeyLike(const juce::String& name)
{
    const auto trimmed = name.trim();
    for (size_t i = 0; i < kFamilies; ++i)
        if (trimmed.equalsIgnoreCase(kKitNames[i]) || trimmed.equalsIgnoreCase(kKitKeys[i]))
            return kKitKeys[i];
    return trimmed.toLowerCase();
}

// The order here is the order of the page buttons. The first three entries are pages with their
// own rules in rebuildComponentRow and keysForComponent.
const std::array<DrumsPopup::Content::ComponentEntry, 10>& DrumsPopup::Content::componentOrder()
{
    static const std::array<ComponentEntry, 10> order{{
        {kUnderGm, "UNDER GM"},
        {kLowerGm, "LOWER GM"},
        {kLowKickFolder, "LOW KICK"},
        {kKickFolder, "KICK"},
        {"stick", "STICK"},
        {"snare", "SNARE"},
        {kClapFolder, "CLAP"},
        {"metal", "CYMBALS"},
        {"tom", "TOMS"},
        {"the_last", "REST GM"},
    }};
    return order;
}

const std::array<const char*, 4>& DrumsPopup::Content::lowZoneFolders()
{
    static const std::array<const char*, 4> folders{"revo_first", "gm_first", "the_second", "the_first"};
    return folders;
}

bool DrumsPopup::Content::isLowZonePage(const juce::String& folder)
{
    return sameFolder(folder, kUnderGm) || sameFolder(folder, kLowerGm);
}

void DrumsPopup::Content::rebuildComponentRow()
{
    componentFolders.clear();
    // Without a registry no name matches, and CLAP is the only page left, as it is listed whether
    // or not the library has it.
    const auto* registry = window.getRegistry ? window.getRegistry() : nullptr;
    const auto names = registry != nullptr ? registry->getComponentNames() : std::vector<juce::String>();
    const auto has = [&names](const juce::String& folder)
    { return std::any_of(names.begin(), names.end(), [&](const juce::String& n) { return sameFolder(n, folder); }); };
    const auto& lowZone = lowZoneFolders();
    const bool anyLowZone = std::any_of(lowZone.begin(), lowZone.end(), has);

    for (const auto& entry : componentOrder())
    {
        if (componentFolders.size() >= kMaxPages)
            break;
        const juce::String folder(entry.folder);
        const bool listed = isLowZonePage(folder)                ? anyLowZone
                            : sameFolder(folder, kLowKickFolder) ? has(kKickFolder)
                                                                 : has(folder) || sameFolder(folder, kClapFolder);
        if (! listed)
            continue;
        // A page and its button share one index, which refreshComponentButtons relies on.
        componentButtons[static_cast<size_t>(componentFolders.size())].setButtonText(entry.label);
        componentFolders.add(folder);
    }
}

std::vector<int> DrumsPopup::Content::keysForComponent(const juce::String& folder) const
{
    const auto* registry = window.getRegistry ? window.getRegistry() : nullptr;
    if (folder.isEmpty() || registry == nullptr)
        return {};
    const auto kitKey = registryKeyLike(kitState.lastLoadedKit);
    std::set<int> keys;

    if (isLowZonePage(folder))
    {
        const bool under = sameFolder(folder, kUnderGm);
        const auto range = under ? kUnderGmRange : kLowerGmRange;
        for (const char* lowFolder : lowZoneFolders())
        {
            // The kit's own elements and those found under an empty kit name are added together
            // here, unlike below, where the second lookup runs only when the first gives nothing.
            addElementKeys(keys, registry->getElementsForComponent(lowFolder, kitKey));
            addElementKeys(keys, registry->getElementsForComponent(lowFolder, {}));
        }
        std::vector<int> result;
        for (int k : keys)
            if (k >= range.lo && k <= range.hi)
                result.push_back(k);
        // A LOWER GM page without elements still offers its whole range, the twelve keys 23 to 34;
        // UNDER GM stays empty.
        if (result.empty() && ! under)
            for (int k = range.lo; k <= range.hi; ++k)
                result.push_back(k);
        return result;
    }

    const auto component = libraryComponentOf(folder);
    addElementKeys(keys, registry->getElementsForComponent(component, kitKey));
    if (keys.empty())
        addElementKeys(keys, registry->getElementsForComponent(component, {}));
    // The two kick pages divide the keys of one component: this one has kLowKickKey or nothing,
    // and KICK has the rest. KICK is empty when the kit's only kick key is kLowKickKey, since the
    // fallback above is decided before that key is taken out.
    if (sameFolder(folder, kLowKickFolder))
        return keys.count(kLowKickKey) != 0 ? std::vector<int>{kLowKickKey} : std::vector<int>();
    if (sameFolder(folder, kKickFolder))
        keys.erase(kLowKickKey);
    // CLAP is listed even when the library has no such component, so it gets key 39 to edit.
    if (sameFolder(folder, kClapFolder) && keys.empty())
        keys.insert(kClapKey);
    return {keys.begin(), keys.end()};
}

void DrumsPopup::Content::selectComponent(const juce::String& folder)
{
    currentComponent = folder;
    componentKeys = keysForComponent(folder);
    // With no keys, selectedKey keeps its earlier value. Otherwise the first key from 35 up is
    // preferred: 27, 33, 36, 38 selects 36, while 24, 30 has none that high and selects 24.
    if (! componentKeys.empty())
    {
        const auto atOrAbove =
            std::find_if(componentKeys.begin(), componentKeys.end(), [](int k) { return k >= kFirstGmDrum; });
        selectedKey = atOrAbove != componentKeys.end() ? *atOrAbove : componentKeys.front();
    }
    const auto* registry = window.getRegistry ? window.getRegistry() : nullptr;
    // Asks about the library component, so LOW KICK shows the button exactly when KICK does.
    replaceButton.setVisible(registry != nullptr &&
                             registry->componentHasAlternatives(libraryComponentOf(folder).trim().toLowerCase()));
    refreshComponentButtons();
    refreshSelectedKeySliders();

    if (inFullKitMode())
        headerText = "EDITING DRUMS | " + window.fullKitName.toUpperCase();
    else if (componentKeys.empty())
        headerText = folder.toUpperCase() + " - no keys in this kit";
    else
        headerText = folder.toUpperCase() + " - " + juce::String(static_cast<int>(componentKeys.size())) + " keys";
    resized();
    repaint();
}

void DrumsPopup::Content::refreshComponentButtons()
{
    const int shown = std::min(kMaxPages, componentFolders.size());
    for (int i = 0; i < shown; ++i)
        showLit(componentButtons[static_cast<size_t>(i)], componentFolders[i].equalsIgnoreCase(currentComponent));
}

// Octaves are counted from -1, so key 0 is C-1. Key 39 leaves remainder 3, which is D#, and 39 /
// 12 - 1 is 2, giving D#2. A key out of range is first clamped to the first or last key.
juce::String DrumsPopup::Content::keyName(int key)
{
    const int safe = std::clamp(key, 0, kKeyCount - 1);
    return juce::String(kNoteNameTable[safe % kNoteNames]) + juce::String(safe / kNoteNames - 1);
}

// Gives an empty string outside keys 35 to 81. Key 39 has index 4, Hand Clap.
juce::String DrumsPopup::Content::gmDrumName(int key)
{
    const int index = key - kFirstGmDrum;
    return index >= 0 && index < kGmDrumCount ? juce::String(kGmDrumNames[index]) : juce::String();
}

// Key 39 starts the line as "Key D#2 - Hand Clap (MIDI 39)"; key 34 has no General MIDI name and
// gives "Key A#1 (MIDI 34)". The role and source kit follow when the key's record has them.
juce::String DrumsPopup::Content::perKeyHeader() const
{
    if (inFullKitMode())
        return "WHOLE KIT - " + window.fullKitName.toUpperCase();
    const int k = selectedKey;
    juce::String text = "Key " + keyName(k);
    if (const auto gm = gmDrumName(k); gm.isNotEmpty())
        text << " - " << gm;
    text << " (MIDI " << k << ")";
    // kitState.keys may be indexed only with a valid key, so for any other the text ends here.
    if (! Corvi::DrumKitParams::isValidKey(k))
        return text;
    const auto& e = kitState.keys[static_cast<size_t>(k)];
    if (e.sourceRoleId != Corvi::DrumRoles::kNone)
        text << "   |   " << Corvi::DrumRoles::nameOf(e.sourceRoleId);
    if (e.sourceKit.isNotEmpty())
        text << "   |   source: " << e.sourceKit;
    return text;
}
