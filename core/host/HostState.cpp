#include "core/host/HostState.h"

#include "core/host/SetChanges.h"
#include "core/songs/TreeStreamCheck.h"

#include <algorithm>
#include <utility>

namespace Corvi
{
namespace
{
bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}

// The set tree that `data` holds whole and alone, else an invalid tree.
juce::ValueTree decodeSetTree(const void* data, int size)
{
    if (data == nullptr || size <= 0 || ! isSafeTreeStream(data, static_cast<size_t>(size)))
        return {};
    juce::MemoryInputStream in(data, static_cast<size_t>(size), false);
    juce::ValueTree tree = juce::ValueTree::readFromStream(in);
    // A state is the tree and nothing else: bytes left over mean the data is not one.
    if (! tree.hasType(HostState::kSetType) || ! in.isExhausted())
        return {};
    return tree;
}

bool alikeSaves(const std::optional<SetLook>& a, const std::optional<SetLook>& b)
{
    return a.has_value() == b.has_value() && (! a.has_value() || a->isAlike(*b));
}
} // namespace

HostState::HostState(SetLink& link, const std::atomic<StyleData*>& currentStyle,
                     std::shared_ptr<std::atomic<bool>> alive)
    : set(link), style(currentStyle), shared(std::make_shared<Shared>())
{
    shared->alive = std::move(alive);
}

void HostState::shutDown()
{
    std::lock_guard<std::recursive_mutex> guard(shared->lock);
    *shared->alive = false;
}

void HostState::save(juce::MemoryBlock& dest)
{
    const juce::ValueTree tree = currentTree();
    // A save is no sign that the project was saved (hosts also take the state
    // for undo steps and copies), so it leaves the known tree alone.
    juce::MemoryBlock bytes = bytesOf(tree);
    if (bytes.isEmpty())
        return;
    dest = std::move(bytes);
}

juce::MemoryBlock HostState::bytesOf(const juce::ValueTree& tree) const
{
    juce::MemoryBlock bytes;
    if (! tree.isValid() || ! mayWrite(tree.getChildWithName(kGlobalState)))
        return bytes;
    juce::MemoryOutputStream out(bytes, false);
    tree.writeToStream(out);
    out.flush();
    return bytes;
}

void HostState::watchForChange()
{
    if (! onMessageThread())
        return;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(shared->lock);
        // A restore on its way sets the known tree itself.
        if (shared->postedTree.isValid() || ! *shared->alive)
            return;
        changed = updateKnown();
    }
    if (changed && onChanged)
        onChanged();
}

void HostState::takeCurrentAsKnown()
{
    std::lock_guard<std::recursive_mutex> guard(shared->lock);
    shared->known = false;
    updateKnown();
}

void HostState::beginSettling()
{
    shared->settling = true;
    shared->settlingOwnParts = captureOwnParts ? captureOwnParts() : SetChildren();
}

bool HostState::settlesOnItsOwn()
{
    // What the tree brings in while it settles is no change, unless the player changed the processor meanwhile.
    const Shared& s = *shared;
    return s.settling && (! captureOwnParts || sameTrees(captureOwnParts(), s.settlingOwnParts));
}

bool HostState::takeUntold()
{
    Shared& s = *shared;
    if (! s.known || s.applying || ! *s.alive)
        return false;
    auto next = nextSave();
    if (alikeSaves(next, s.knownSave) || settlesOnItsOwn())
        return false;
    s.knownSave = std::move(next);
    s.settling = false;
    s.hasCandidate = false;
    s.changeTold = true;
    return true;
}

juce::ValueTree HostState::openWindow()
{
    bool changed = false;
    juce::ValueTree kept;
    {
        std::lock_guard<std::recursive_mutex> guard(shared->lock);
        changed = takeUntold();
        kept = keptTreeWithChanges();
    }
    if (changed && onChanged)
        onChanged();
    return kept;
}

void HostState::windowReady(const juce::ValueTree& applied)
{
    std::lock_guard<std::recursive_mutex> guard(shared->lock);
    holdWindowSet(applied);
    shared->known = false;
    updateKnown();
}

void HostState::holdWindowSet(const juce::ValueTree& applied)
{
    shared->windowKept = applied;
    shared->windowKeptParts.clear();
    if (const juce::ValueTree snapshot = applied.isValid() && set.buildSetFn ? set.buildSetFn() : juce::ValueTree();
        snapshot.isValid())
        shared->windowKeptParts.assign(snapshot.begin(), snapshot.end());
}

void HostState::windowGoes(const std::function<juce::ValueTree()>& lastSnapshot)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(shared->lock);
        changed = takeUntold();
        const juce::ValueTree last = windowTreeWithChanges(lastSnapshot ? lastSnapshot() : juce::ValueTree());
        set.buildSetFn = nullptr;
        set.setLookFn = nullptr;
        set.applySetFn = nullptr;
        shared->windowKept = juce::ValueTree();
        shared->windowKeptParts.clear();
        if (last.isValid())
            keepWhileClosed(last);
        // The kept set writes what the window's snapshot wrote: nothing to settle.
        shared->knownSave = nextSave();
        shared->known = true;
        shared->settling = false;
        shared->hasCandidate = false;
    }
    if (changed && onChanged)
        onChanged();
}

bool HostState::holdsSet() const
{
    return set.hostStateRestored.load() || shared->changeTold.load();
}

juce::ValueTree HostState::windowTreeWithChanges(const juce::ValueTree& snapshot)
{
    const Shared& s = *shared;
    if (! snapshot.isValid() || ! s.windowKept.isValid())
        return snapshot;
    const SetChildren now(snapshot.begin(), snapshot.end());
    SetChildren children = childrenWithChanges(s.windowKept, s.windowKeptParts, now);
    // What the window puts in force where the set gave nothing is the window's.
    for (const auto& child : now)
        if (std::none_of(children.begin(), children.end(),
                         [&child](const juce::ValueTree& c) { return c.hasType(child.getType()); }))
            children.push_back(child);
    return treeOf(s.windowKept, children);
}

std::optional<SetLook> HostState::nextSave()
{
    SetLook look;
    if (set.buildSetFn && set.setLookFn)
        look = set.setLookFn();
    else if (set.buildSetFn)
    {
        const juce::ValueTree tree = set.buildSetFn();
        if (! tree.isValid())
            return std::nullopt;
        for (const auto& child : tree)
            look.add(child);
    }
    else
    {
        if (! set.pendingTree.isValid())
            return std::nullopt;
        for (const auto& child : keptChildrenWithChanges())
            look.add(child);
    }
    return look;
}

bool HostState::updateKnown()
{
    Shared& s = *shared;
    auto next = nextSave();
    if (! std::exchange(s.known, true))
    {
        s.knownSave = std::move(next);
        beginSettling();
        s.hasCandidate = false;
        return false;
    }
    if (alikeSaves(next, s.knownSave))
    {
        // The trees now seen stand for the known ones: the next look finds them the same without reading them.
        s.knownSave = std::move(next);
        s.settling = false;
        s.hasCandidate = false;
        return false;
    }
    if (settlesOnItsOwn())
    {
        s.knownSave = std::move(next);
        return false;
    }
    s.settling = false;
    if (! s.hasCandidate || ! alikeSaves(next, s.candidateSave))
    {
        s.candidateSave = std::move(next);
        s.hasCandidate = true;
        return false;
    }
    s.knownSave = std::move(next);
    s.hasCandidate = false;
    s.changeTold = true;
    return true;
}

bool HostState::mayWrite(const juce::ValueTree& globalState) const
{
    if (style.load() != nullptr || set.hostStateRestored.load() || shared->changeTold)
        return true;
    return globalState.getProperty(kStylePath).toString().isNotEmpty();
}

void HostState::keepWhileClosed(const juce::ValueTree& tree)
{
    std::lock_guard<std::recursive_mutex> guard(shared->lock);
    set.pendingTree = tree;
    shared->keptTree = tree;
    shared->keptOwnParts = captureOwnParts ? captureOwnParts() : SetChildren();
    shared->mergedChildren.reset();
    shared->mergedFrom.clear();
    shared->mergedTree = juce::ValueTree();
}

bool HostState::mergeOwnChanges()
{
    const juce::ValueTree& kept = set.pendingTree;
    // A tree kept some other way is written as it is.
    if (! kept.isValid() || kept != shared->keptTree || ! captureOwnParts)
        return false;
    Shared& s = *shared;
    auto now = captureOwnParts();
    // The same changes give the same children again, so that a look finds them unchanged at once.
    if (! s.mergedChildren || ! sameTrees(now, s.mergedFrom))
    {
        s.mergedChildren = childrenWithChanges(kept, s.keptOwnParts, now);
        s.mergedFrom = std::move(now);
        s.mergedTree = juce::ValueTree();
    }
    return true;
}

juce::ValueTree HostState::keptTreeWithChanges()
{
    if (! mergeOwnChanges())
        return set.pendingTree;
    Shared& s = *shared;
    if (! s.mergedTree.isValid())
        s.mergedTree = treeOf(set.pendingTree, *s.mergedChildren);
    return s.mergedTree;
}

SetChildren HostState::keptChildrenWithChanges()
{
    if (mergeOwnChanges())
        return *shared->mergedChildren;
    return {set.pendingTree.begin(), set.pendingTree.end()};
}

juce::ValueTree HostState::currentTree()
{
    {
        std::lock_guard<std::recursive_mutex> guard(shared->lock);
        if (shared->postedTree.isValid())
            return shared->postedTree;
    }
    if (! onMessageThread())
        return snapshotFromMessageThread();
    std::lock_guard<std::recursive_mutex> guard(shared->lock);
    juce::ValueTree tree = set.buildSetFn ? windowTreeWithChanges(set.buildSetFn()) : juce::ValueTree();
    if (! tree.isValid())
        tree = keptTreeWithChanges();
    shared->lastTree = tree;
    return tree;
}

// The window's pages are read on the message thread only; a save from another
// thread waits for it there. Should the message thread not answer in time,
// the tree last seen there is written instead.
juce::ValueTree HostState::snapshotFromMessageThread()
{
    struct Answer
    {
        juce::WaitableEvent done;
        juce::ValueTree tree;
    };
    auto answer = std::make_shared<Answer>();
    auto state = shared;
    const bool posted = juce::MessageManager::callAsync(
        [this, answer, state]
        {
            {
                std::lock_guard<std::recursive_mutex> guard(state->lock);
                if (*state->alive)
                {
                    answer->tree = currentTree();
                }
            }
            answer->done.signal();
        });
    if (posted && answer->done.wait(kSnapshotWaitMs))
        return answer->tree;
    std::lock_guard<std::recursive_mutex> guard(shared->lock);
    return shared->lastTree;
}

bool HostState::restore(const void* data, int size)
{
    const juce::ValueTree tree = decodeSetTree(data, size);
    if (! tree.isValid())
        return false;

    uint64_t serial = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(shared->lock);
        // Behind a restore that is still waiting, a restore waits its turn too.
        if (onMessageThread() && ! shared->postedTree.isValid())
        {
            applyProjectState(tree);
            return true;
        }
        shared->postedTree = tree;
        serial = ++shared->postedSerial;
    }
    auto state = shared;
    juce::MessageManager::callAsync(
        [this, state, tree, serial]
        {
            std::lock_guard<std::recursive_mutex> guard(state->lock);
            if (! *state->alive)
                return;
            if (state->postedSerial == serial)
                state->postedTree = juce::ValueTree();
            applyProjectState(tree);
        });
    return true;
}

void HostState::applyProjectState(const juce::ValueTree& tree)
{
    std::lock_guard<std::recursive_mutex> guard(shared->lock);
    shared->lastTree = tree;
    set.pendingTree = tree;
    set.hostStateRestored = true;
    if (set.applySetFn)
    {
        set.applySetFn(tree);
        holdWindowSet(tree);
    }
    else
    {
        shared->applying = true;
        if (hiddenWindowFactory)
            hiddenWindowFactory().reset();
        shared->applying = false;
        keepWhileClosed(tree);
    }
    // What the restore set is what the host has: no change to report.
    takeCurrentAsKnown();
}
} // namespace Corvi
