#pragma once

// The host's saved state is the set tree, in the framework's binary tree
// encoding and nothing else. The main window builds and applies the tree
// through the two callbacks it installs; while no main window exists the
// processor keeps the last tree it was given or left with, and a restore
// builds a hidden main window to apply it. Hosts call both directions on any
// thread: the window is only ever touched on the message thread.
//
// A save writes the set the instance took up (a restored tree, or the one a
// main window left) with what changed since, so that what it names and could
// not be applied here (a missing style, SFZ file or kit) stays named until
// the player chooses otherwise. Without a main window what can change is the
// processor's own children of the set: a tempo, a transpose or a mix moved
// from MIDI, a learned control or a song is saved as it now is; with one, the
// window's whole snapshot. An instance that never took up a set nor changed
// one, with no style, writes nothing.
//
// The host is told when the tree that its next save would write has changed:
// once per change, on the message thread, and never for what a restore itself
// sets, so that it can mark the project modified. A change is told once the
// tree has held still for one look (the pages follow some changes a tick
// later); what a restore or a new main window brings in before the tree first
// holds still is theirs, not a change, but for what the player changes in the
// processor meanwhile. When a main window comes or goes, a change not yet
// told is told at once.

#include "core/host/SetChanges.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Corvi
{
class StyleData;

// The children of a set tree, in their order.
using SetChildren = std::vector<juce::ValueTree>;

// What the processor and its main window share about the set.
struct SetLink
{
    // Installed by the main window: applies a set tree to the whole system.
    std::function<void(const juce::ValueTree&)> applySetFn;
    // Installed by the main window: builds the current set tree.
    std::function<juce::ValueTree()> buildSetFn;
    // Installed by the main window: the tree that buildSetFn would build now,
    // as a look of the state watch reads it. A part may be one the window
    // keeps for itself: read them, never add one to another tree.
    std::function<SetLook()> setLookFn;
    // The tree kept while no main window exists. Message thread.
    juce::ValueTree pendingTree;
    // A host state was restored; never cleared.
    std::atomic<bool> hostStateRestored{false};
    // The first main window has done its first-start work.
    bool uiInitialised = false;
};

class HostState
{
public:
    static constexpr int kSnapshotWaitMs = 2000;
    static inline const juce::Identifier kSetType{"CorviSet"};
    static inline const juce::Identifier kGlobalState{"GlobalState"};
    static inline const juce::Identifier kStylePath{"currentStylePath"};

    using WindowFactory = std::function<std::unique_ptr<juce::Component>()>;

    HostState(SetLink& link, const std::atomic<StyleData*>& currentStyle, std::shared_ptr<std::atomic<bool>> alive);

    // Any thread: fills `dest` with the encoded set tree, or leaves it untouched.
    void save(juce::MemoryBlock& dest);
    // Any thread: decodes and applies a set tree, at once on the message thread,
    // else posted. Bytes that are not one whole set tree are refused before
    // anything changes: false, and the instance stays as it was.
    bool restore(const void* data, int size);
    // Message thread: applies a tree the host gave back.
    void applyProjectState(const juce::ValueTree& tree);

    // Message thread: builds a main window that is never shown; installed by the plug-in.
    WindowFactory hiddenWindowFactory;
    // Message thread: the processor's own children of the set as they are
    // now, the same trees the main window puts into a set; installed by the
    // processor.
    std::function<SetChildren()> captureOwnParts;
    // Message thread: keeps `tree` while no main window exists, and what the
    // processor's own children are now, so that a save without a window
    // writes the tree with what changed since.
    void keepWhileClosed(const juce::ValueTree& tree);
    // Message thread: a main window begins. Tells the host of a change it has
    // not heard yet, and gives the set for the window to apply: the kept tree
    // as a save without a main window writes it, with what changed since.
    juce::ValueTree openWindow();
    // Message thread: the main window has applied `applied` (invalid when it
    // had no set to apply); a save writes that set with what changed since in
    // the window's snapshot, and what the next save would write now is known.
    void windowReady(const juce::ValueTree& applied);
    // Message thread: the main window goes. Tells the host of a change it has
    // not heard yet, empties the window's callbacks and keeps what a save
    // writes now, `lastSnapshot` taking the place of the window's snapshot.
    void windowGoes(const std::function<juce::ValueTree()>& lastSnapshot);
    // Message thread: the instance holds a set, restored or changed since it
    // was made; a save then always writes it.
    bool holdsSet() const;

    // Message thread: called once each time watchForChange finds that the
    // next save would write something other than what was last restored or
    // reported (a save is not a project saved: hosts take the state for undo
    // steps and copies too).
    std::function<void()> onChanged;
    // Message thread: compares the tree the next save would write with the
    // known one, and tells onChanged when they differ.
    void watchForChange();
    // Message thread: takes the tree the next save would write as known,
    // without telling; for a main window that has just been built.
    void takeCurrentAsKnown();

    // First thing the processor's destructor does: waits for a running restore,
    // then turns every posted call into a no-op.
    void shutDown();

private:
    struct Shared
    {
        std::recursive_mutex lock;
        std::shared_ptr<std::atomic<bool>> alive;
        // The newest restore that was posted and has not run yet.
        juce::ValueTree postedTree;
        uint64_t postedSerial = 0;
        // The tree last saved or applied on the message thread.
        juce::ValueTree lastTree;
        // The kept tree, and the processor's own children as they were
        // when it was kept.
        juce::ValueTree keptTree;
        SetChildren keptOwnParts;
        // The last kept tree's children with changes, the own children they
        // were made with, and the tree made of them once a save asked for it.
        std::optional<SetChildren> mergedChildren;
        SetChildren mergedFrom;
        juce::ValueTree mergedTree;
        // What the host last restored or was told about: the tree a save
        // would write then (none when it writes nothing).
        std::optional<SetLook> knownSave;
        bool known = false;
        // Since a restore or a new window: the tree has not yet held still.
        bool settling = false;
        // The processor's own children when the tree began to settle: what
        // changes in them meanwhile is the player's.
        SetChildren settlingOwnParts;
        // A change seen at the last look, told when the next look finds it again.
        std::optional<SetLook> candidateSave;
        bool hasCandidate = false;
        // A change was told since the instance was made.
        std::atomic<bool> changeTold{false};
        // The set the open main window applied, and the children of its
        // snapshot then; invalid while no window holds a set.
        juce::ValueTree windowKept;
        SetChildren windowKeptParts;
        // A restore is being applied: what a window does meanwhile is the restore's.
        bool applying = false;
    };

    juce::ValueTree currentTree();
    // The set the open window applied with what changed since in the
    // window's snapshot, and the snapshot's children that the set lacks: what
    // the set named and the window dropped stays named. Under the lock.
    juce::ValueTree windowTreeWithChanges(const juce::ValueTree& snapshot);
    // Message thread, under the lock: a change not told yet, found in one
    // look, is taken as told; true when the host is to hear of it.
    bool takeUntold();
    // Message thread, under the lock: a look whose tree has to settle begins.
    void beginSettling();
    // Message thread, under the lock: the tree is settling and nothing the
    // player changed came in meanwhile.
    bool settlesOnItsOwn();
    // Message thread, under the lock: the open window has applied `applied`.
    void holdWindowSet(const juce::ValueTree& applied);
    juce::ValueTree snapshotFromMessageThread();
    // The kept tree with the processor's own children as they are now where
    // they changed since it was kept, and its children alone: a look needs no
    // copy of the children that did not change. Under the lock.
    juce::ValueTree keptTreeWithChanges();
    SetChildren keptChildrenWithChanges();
    // Brings the merge up to date; false when the kept tree is written as it is.
    bool mergeOwnChanges();
    bool mayWrite(const juce::ValueTree& globalState) const;
    // The bytes a save of this tree writes; empty when it writes nothing.
    juce::MemoryBlock bytesOf(const juce::ValueTree& tree) const;
    // Message thread: what a save would write now; nothing when it writes nothing.
    std::optional<SetLook> nextSave();
    // Message thread, under the lock: one look; true when a change is to be told.
    bool updateKnown();

    SetLink& set;
    const std::atomic<StyleData*>& style;
    std::shared_ptr<Shared> shared;
};
} // namespace Corvi
