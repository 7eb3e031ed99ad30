/*
 * Holds, for each remote action, the note or controller learned for it and its mode, and keeps
 * that map in a settings file. startUp either loads the file or seeds the factory notes and saves
 * them. assign gives a source to one action and takes it from any other, and findAction does the
 * reverse lookup from an incoming source. The fields are separate arrays of atomics indexed by
 * action id, so single values can be read while another thread changes them.
 */
#include "core/remote/RemoteMap.h"

#include "base/XmlLoad.h"
#include "core/settings/SettingsFile.h"

namespace Corvi
{
namespace
{
const juce::Identifier kRoot("RemoteMap");
const juce::Identifier kEntry("A");
const juce::Identifier kIdAttribute("id");
const juce::Identifier kKindAttribute("k");
const juce::Identifier kNumberAttribute("n");
const juce::Identifier kModeAttribute("m");

// Row i describes the action whose RemoteId is i, so rows and enumerators must stay in the same
// order. The first string is the key written to the settings file: changing one makes saved
// assignments for that action unrecognised. Labels are not unique, as SOLO 1 names both a
// selection and a fader. The flag marks actions that follow a value rather than a press.
constexpr std::array<RemoteEntry, kRemoteActionCount> kEntries{{
    {"intro1", "INTRO 1", false},
    {"intro2", "INTRO 2", false},
    {"intro3", "INTRO 3", false},
    {"intro4", "INTRO 4", false},
    {"var1", "VAR 1", false},
    {"var2", "VAR 2", false},
    {"var3", "VAR 3", false},
    {"var4", "VAR 4", false},
    {"fill1", "FILL 1", false},
    {"fill2", "FILL 2", false},
    {"fill3", "FILL 3", false},
    {"fill4", "FILL 4", false},
    {"break", "BREAK", false},
    {"end1", "END 1", false},
    {"end2", "END 2", false},
    {"end3", "END 3", false},
    {"playStop", "PLAY / STOP", false},
    {"restart", "RESTART", false},
    {"syncPlay", "SYNC PLAY", false},
    {"hold", "HOLD", false},
    {"onPress", "ON PRESS", false},
    {"crash", "CRASH", false},
    {"fingered", "FINGERED", false},
    {"elem1", "ELEMENT 1", false},
    {"elem2", "ELEMENT 2", false},
    {"elem3", "ELEMENT 3", false},
    {"elem4", "ELEMENT 4", false},
    {"elem5", "ELEMENT 5", false},
    {"elem6", "ELEMENT 6", false},
    {"elem7", "ELEMENT 7", false},
    {"elem8", "ELEMENT 8", false},
    {"solo1", "SOLO 1", false},
    {"solo2", "SOLO 2", false},
    {"solo3", "SOLO 3", false},
    {"solo4", "SOLO 4", false},
    {"solo5", "SOLO 5", false},
    {"solo6", "SOLO 6", false},
    {"solo7", "SOLO 7", false},
    {"solo8", "SOLO 8", false},
    {"tempo", "TEMPO", true},
    {"transpose", "TRANSPOSE", true},
    {"splitPoint", "SPLIT POINT", true},
    {"pianoMode", "PIANO MODE", false},
    {"dawStart", "DAW START", false},
    {"comments", "COMMENTS", false},
    {"oriental", "ORIENTAL SCALE", false},
    {"zestor", "ZESTOR MODE", false},
    {"styleCh1", "STYLE 1", true},
    {"styleCh2", "STYLE 2", true},
    {"styleCh3", "STYLE 3", true},
    {"styleCh4", "STYLE 4", true},
    {"styleCh5", "STYLE 5", true},
    {"styleCh6", "STYLE 6", true},
    {"styleCh7", "STYLE 7", true},
    {"styleCh8", "STYLE 8", true},
    {"soloCh1", "SOLO 1", true},
    {"soloCh2", "SOLO 2", true},
    {"soloCh3", "SOLO 3", true},
    {"soloCh4", "SOLO 4", true},
    {"soloCh5", "SOLO 5", true},
    {"soloCh6", "SOLO 6", true},
    {"soloCh7", "SOLO 7", true},
    {"soloCh8", "SOLO 8", true},
    {"styleVol", "STYLE VOLUME", true},
    {"soloVol", "SOLO VOLUME", true},
    {"masterVol", "MASTER VOLUME", true},
    {"masterBoost", "MASTER BOOST", true},
    {"finisherOn", "FINISHER", false},
    {"styleBoost", "BOOST", true},
    {"styleFollow", "FOLLOW", true},
    {"styleEnergy", "ENERGY", true},
}};

// The factory control-note map: consecutive notes, starting at the first,
// learned in toggle mode to consecutive actions.
struct FactoryRun
{
    int firstNote;
    RemoteId firstAction;
    int count;
};

// The runs cover notes 1 to 35 with no gap and no note used twice. {9, solo1, 6} teaches notes 9
// to 14 to solo1 to solo6, which relies on those actions having consecutive ids.
constexpr FactoryRun kFactoryRuns[] = {
    {1, RemoteId::elem1, 8},    {9, RemoteId::solo1, 6}, {15, RemoteId::intro1, 4},       {19, RemoteId::var1, 4},
    {23, RemoteId::fill1, 4},   {27, RemoteId::end1, 3}, {30, RemoteId::breakSection, 1}, {31, RemoteId::playStop, 1},
    {32, RemoteId::restart, 1}, {33, RemoteId::hold, 1}, {34, RemoteId::pianoMode, 1},    {35, RemoteId::syncPlay, 1},
};

int indexOf(RemoteId id)
{
    return static_cast<int>(id);
}

int actionForKey(const juce::String& key)
{
    for (int i = 0; i < kRemoteActionCount; ++i)
        if (key == kEntries[(size_t) i].key)
            return i;
    // Lets the caller skip a key that is not in the table.
    return -1;
}
} // namespace

const std::array<RemoteEntry, kRemoteActionCount>& remoteEntries()
{
    return kEntries;
}

RemoteMap& RemoteMap::get()
{
    // Built on first use, and C++ guarantees that this happens once even if two threads arrive
    // together.
    static RemoteMap instance;
    return instance;
}

RemoteMap::RemoteMap()
{
    for (int i = 0; i < kRemoteActionCount; ++i)
    {
        kind[(size_t) i].store(none);
        // The number means nothing while the kind is none; the lookups test the kind first.
        number[(size_t) i].store(0);
        mode[(size_t) i].store(defaultMode(static_cast<RemoteId>(i)));
    }
}

int RemoteMap::defaultMode(RemoteId id)
{
    // The id indexes the table directly, so it must be a valid action.
    return kEntries[(size_t) indexOf(id)].continuous ? knob : toggle;
}

void RemoteMap::reset()
{
    for (int i = 0; i < kRemoteActionCount; ++i)
        unassign(static_cast<RemoteId>(i), defaultMode(static_cast<RemoteId>(i)));
}

void RemoteMap::unassign(RemoteId id, int newMode)
{
    const auto action = static_cast<size_t>(indexOf(id));
    mode[action].store(newMode);
    kind[action].store(none);
    number[action].store(kNoNumber);
}

void RemoteMap::fromTree(const juce::ValueTree& tree)
{
    // Starts from a clean map, so actions that the tree does not mention end up unassigned with
    // their default mode. An invalid tree therefore clears the map.
    reset();
    if (! tree.isValid())
        return;
    for (const auto& child : tree)
    {
        const int action = actionForKey(child[kIdAttribute].toString());
        // Entries with an unknown key are passed over and the rest still load.
        if (action < 0)
            continue;
        const auto id = static_cast<RemoteId>(action);
        // A missing attribute falls back to the unassigned value or the default mode. If a key
        // occurs twice, the later entry wins.
        kind[(size_t) action].exchange(settings::readInt(child, kKindAttribute, none));
        number[(size_t) action].exchange(settings::readInt(child, kNumberAttribute, kNoNumber));
        mode[(size_t) action].exchange(settings::readInt(child, kModeAttribute, defaultMode(id)));
    }
}

juce::ValueTree RemoteMap::toTree() const
{
    juce::ValueTree tree(kRoot);
    for (int i = 0; i < kRemoteActionCount; ++i)
    {
        const int learnedKind = kind[(size_t) i].load();
        // Only learned actions are written. The mode of an unlearned action is therefore not kept,
        // and it returns to its default after a load.
        if (learnedKind == none)
            continue;
        juce::ValueTree entry(kEntry);
        entry.setProperty(kIdAttribute, juce::String(kEntries[(size_t) i].key), nullptr);
        entry.setProperty(kKindAttribute, learnedKind, nullptr);
        entry.setProperty(kNumberAttribute, number[(size_t) i].load(), nullptr);
        entry.setProperty(kModeAttribute, mode[(size_t) i].load(), nullptr);
        tree.appendChild(entry, nullptr);
    }
    return tree;
}

void RemoteMap::load(const juce::File& file)
{
    if (! file.existsAsFile())
        return;
    const auto xml = loadXmlFile(file);
    // A missing or unparsable file leaves the current map untouched, because the reset happens
    // only in fromTree.
    if (xml == nullptr)
        return;
    fromTree(juce::ValueTree::fromXml(*xml));
}

void RemoteMap::save(const juce::File& file) const
{
    settings::writeTree(file, toTree(), false);
}

juce::File RemoteMap::settingsFile()
{
    return settings::rootFile("solvane_remote_map.xml");
}

void RemoteMap::startUp()
{
    const juce::File file = settingsFile();
    // The presence of the file decides, not its content: a map saved with no assignments stays
    // empty and does not get the factory notes back.
    if (file.existsAsFile())
    {
        load(file);
        return;
    }
    seedFactoryDefaults();
    // Written at once, so the next start finds the file and loads it instead of seeding.
    save(file);
}

// Keeps each source with at most one action. If note 31 starts playStop and is then assigned to
// crash, playStop becomes unassigned but keeps its mode. An earlier source of the target is simply
// overwritten.
void RemoteMap::assign(RemoteId id, Kind sourceKind, int sourceNumber, int sourceMode)
{
    const int target = indexOf(id);
    mode[(size_t) target].exchange(sourceMode);
    // The other owners are cleared before the target receives the source, so a concurrent lookup
    // does not find two actions for it.
    for (int i = 0; i < kRemoteActionCount; ++i)
    {
        if (i == target || kind[(size_t) i].load() != sourceKind || number[(size_t) i].load() != sourceNumber)
            continue;
        kind[(size_t) i].exchange(none);
        number[(size_t) i].exchange(kNoNumber);
    }
    kind[(size_t) target].exchange(sourceKind);
    number[(size_t) target].exchange(sourceNumber);
}

void RemoteMap::seedFactoryDefaults()
{
    // Uses assign without a reset, so existing assignments stay unless they use one of the factory
    // notes.
    for (const auto& run : kFactoryRuns)
        for (int k = 0; k < run.count; ++k)
            assign(static_cast<RemoteId>(indexOf(run.firstAction) + k), note, run.firstNote + k, toggle);
}

juce::String RemoteMap::describe(RemoteId id) const
{
    const int action = indexOf(id);
    // An id beyond the table gets the same text as an unlearned action, and the arrays are not
    // read.
    if (! isAction(action))
        return "unassigned";
    const int learnedKind = kind[(size_t) action].load();
    if (learnedKind == note)
        return "PAD " + juce::String(number[(size_t) action].load());
    if (learnedKind == controller)
        return "CC " + juce::String(number[(size_t) action].load());
    return "unassigned";
}

int RemoteMap::findAction(Kind sourceKind, int sourceNumber) const
{
    // Unlearned actions all carry the kind none, so without this test a search for none could
    // match one of them.
    if (sourceKind == none)
        return -1;
    for (int i = 0; i < kRemoteActionCount; ++i)
        if (kind[(size_t) i].load() == sourceKind && number[(size_t) i].load() == sourceNumber)
            return i;
    return -1;
}
} // namespace Corvi
