#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>

namespace Corvi
{
// The performance actions that can be learned to a MIDI note or controller,
// in the order of remoteEntries().
// clang-format off
enum class RemoteId : int
{
    intro1, intro2, intro3, intro4,
    var1, var2, var3, var4,
    fill1, fill2, fill3, fill4,
    breakSection,
    end1, end2, end3,
    playStop, restart, syncPlay, hold,
    onPress, crash, fingered,
    elem1, elem2, elem3, elem4, elem5, elem6, elem7, elem8,
    solo1, solo2, solo3, solo4, solo5, solo6, solo7, solo8,
    tempo, transpose, splitPoint, pianoMode,
    dawStart, comments, oriental, zestor,
    styleCh1, styleCh2, styleCh3, styleCh4, styleCh5, styleCh6, styleCh7, styleCh8,
    soloCh1, soloCh2, soloCh3, soloCh4, soloCh5, soloCh6, soloCh7, soloCh8,
    styleVol, soloVol, masterVol, masterBoost, finisherOn,
    styleBoost, styleFollow, styleEnergy
};
// clang-format on

inline constexpr int kRemoteActionCount = 71;

struct RemoteEntry
{
    const char* key;   // stored in map files
    const char* label; // shown to the player
    bool continuous;   // takes a value 0..127 rather than a press
};

// The action table, indexed by RemoteId.
const std::array<RemoteEntry, kRemoteActionCount>& remoteEntries();

// The process-wide MIDI learn map: for every action, the kind and number of
// its learned source and the way the source acts. The audio thread reads it
// while the message thread edits it; every field is its own atomic.
class RemoteMap
{
public:
    enum Kind : int
    {
        none = 0,
        note = 1,
        controller = 2
    };
    enum Mode : int
    {
        push = 0,   // acts while held
        toggle = 1, // latches
        knob = 2    // continuous value
    };

    static constexpr int kNoNumber = -1;

    static RemoteMap& get();

    // Message thread. A missing file, or one that is not XML, changes
    // nothing; any other XML file replaces the whole map.
    void load(const juce::File& file);
    // Message thread. Writes toTree() into an existing folder.
    void save(const juce::File& file) const;

    void fromTree(const juce::ValueTree& tree);
    juce::ValueTree toTree() const;

    // The learn map's settings file, "solvane_remote_map.xml" in the root
    // folder, which the learn user interface saves after every change.
    static juce::File settingsFile();
    // Message thread, when a main window is built: loads the settings file,
    // or, when there is none, seeds the factory map and writes it.
    void startUp();

    // Message thread: every action unlearned with its default mode.
    void reset();
    // Message thread: learns the factory control notes 1..35.
    void seedFactoryDefaults();
    // Message thread: gives the source to the action, taking it away from
    // every other action that held it.
    void assign(RemoteId id, Kind sourceKind, int sourceNumber, int sourceMode);
    // Message thread: the action loses its source and takes `newMode`.
    void unassign(RemoteId id, int newMode);

    // "PAD n", "CC n" or "unassigned".
    juce::String describe(RemoteId id) const;

    // Any thread: the first action, in id order, learned to this source, or
    // -1 when none is.
    int findAction(Kind sourceKind, int sourceNumber) const;

    static int defaultMode(RemoteId id);
    static bool isAction(int id) { return id >= 0 && id < kRemoteActionCount; }

    std::array<std::atomic<int>, kRemoteActionCount> kind;
    std::array<std::atomic<int>, kRemoteActionCount> number;
    std::array<std::atomic<int>, kRemoteActionCount> mode;

    RemoteMap();
};
} // namespace Corvi
