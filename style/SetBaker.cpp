/*
 * Writes a set file for each style of a job, a few per timer tick so that the message loop runs in
 * between. For each style it reads the existing set or begins a new one, replaces the style's
 * sound slots, fills gaps from a template, stamps the style's identity and saves. Each style adds
 * to exactly one of the counts written, kept or failed, which go to onDone when the list ends or
 * stop() is called.
 */
#include "style/SetBaker.h"

#include "base/FileSave.h"
#include "base/Names.h"
#include "base/XmlLoad.h"
#include "style/StylePlayer.h"
#include "style/formats/PstLoader.h"

namespace Corvi
{
namespace
{
constexpr int kTickMs = 1;
const juce::Identifier kSet("CorviSet");
const juce::Identifier kSounds("SoundsState");
const juce::Identifier kStyleSlots("StyleSlots");
const juce::Identifier kSoloSlots("SoloSlots");
const juce::Identifier kGlobal("GlobalState");
const juce::Identifier kUi("UiState");
const juce::Identifier kLink("StyleLink");
const juce::Identifier kCurrentStylePath("currentStylePath");
const juce::Identifier kStyleName("styleName");
const juce::Identifier kStyleId("styleId");
} // namespace

SetBaker::SetBaker(const BankProgramMap& map) : bankMap(map) {}

SetBaker::~SetBaker()
{
    stopTimer();
}

// A job still running is replaced without its onDone being called; call stop() first if its owner
// waits for the result.
void SetBaker::start(Job newJob)
{
    stopTimer();
    job = std::move(newJob);
    nextIndex = 0;
    written = kept = failed = 0;
    running = true;
    stopped = false;
    startTimer(kTickMs);
}

void SetBaker::stop()
{
    if (! running)
        return;
    stopped = true;
    finish();
}

void SetBaker::finish()
{
    stopTimer();
    // Cleared before onDone runs, so a stop() made from inside that callback returns at once.
    running = false;
    if (job.onDone)
        job.onDone(written, kept, failed, stopped);
}

void SetBaker::timerCallback()
{
    juce::String lastName;
    for (int baked = 0; baked < kStylesPerTick && nextIndex < job.entries.size(); ++baked)
    {
        const auto& entry = job.entries[nextIndex++];
        bakeOne(entry);
        lastName = entry.title;
    }
    const int total = static_cast<int>(job.entries.size());
    if (job.onProgress)
        job.onProgress(static_cast<int>(nextIndex), total, lastName);
    // onProgress may call stop(), which has then already finished the job; testing `running` keeps
    // onDone from being called twice. An empty list reports progress 0 of 0 and finishes on the
    // first tick.
    if (nextIndex >= job.entries.size() && running)
        finish();
}

// The path is sets folder, genre, then title. An empty File means no usable place, and bakeOne()
// counts that as a failure.
juce::File SetBaker::setFileFor(const juce::File& setsFolder, const PstLibrary::Entry& entry)
{
    const auto genreFolder = childInside(setsFolder, entry.genre);
    if (genreFolder == juce::File())
        return {};
    return childInside(genreFolder, setFileNameForStyle(entry.title) + ".cset");
}

// A missing file gives a new empty set and true. False means that a file exists but cannot be
// parsed, and bakeOne() then leaves it alone even when overwriting is on.
bool SetBaker::readSet(const juce::File& target, juce::ValueTree& set) const
{
    set = juce::ValueTree(kSet);
    if (! target.existsAsFile())
        return true;
    const auto xml = loadXmlFile(target);
    if (xml == nullptr)
        return false; // a set the player may still mend: leave it alone
    const auto tree = juce::ValueTree::fromXml(*xml);
    if (tree.hasType(kSet))
        set = tree;
    return true;
}

// Only adds what is absent, so the user's own values win over the template. The sounds node is
// merged piece by piece, and the template's style slots are never copied, since they belong to
// another style. The set must already have its sounds node.
void SetBaker::completeFromTemplate(juce::ValueTree& set) const
{
    const auto& tpl = job.templateSet;
    if (! tpl.isValid())
        return;
    for (const auto& child : tpl)
        if (! child.hasType(kSounds) && ! set.getChildWithName(child.getType()).isValid())
            set.appendChild(child.createCopy(), nullptr);

    const auto tplSounds = tpl.getChildWithName(kSounds);
    if (! tplSounds.isValid())
        return;
    auto sounds = set.getChildWithName(kSounds);
    const auto tplSolo = tplSounds.getChildWithName(kSoloSlots);
    if (! sounds.getChildWithName(kSoloSlots).isValid() && tplSolo.isValid())
        sounds.appendChild(tplSolo.createCopy(), nullptr);
    for (int i = 0; i < tplSounds.getNumProperties(); ++i)
    {
        const auto name = tplSounds.getPropertyName(i);
        if (! sounds.hasProperty(name))
            sounds.setProperty(name, tplSounds[name], nullptr);
    }
}

void SetBaker::bakeOne(const PstLibrary::Entry& entry)
{
    const auto target = setFileFor(job.setsFolder, entry);
    juce::ValueTree set;
    if (target == juce::File() || ! readSet(target, set))
    {
        ++failed;
        return;
    }
    auto sounds = set.getChildWithName(kSounds);
    // Tested before the style is loaded, so a set that already has style slots costs only its own
    // read.
    if (! job.overwrite && sounds.getChildWithName(kStyleSlots).isValid())
    {
        ++kept;
        return;
    }

    StyleData style;
    juce::String error;
    if (job.library == nullptr || ! job.bakeSlots || ! Pst::loadFromFile(juce::File(entry.path), style, error))
    {
        ++failed;
        return;
    }
    int programs[kSlots];
    StylePlayer::resolveStyleSlotFlags(style, bankMap, programs);
    Programs list;
    std::copy(std::begin(programs), std::end(programs), list.begin());
    const auto baked = job.bakeSlots(list);

    if (sounds.isValid())
    {
        // Only the style slots are exchanged; solo slots and properties already in the set stay.
        sounds.removeChild(sounds.getChildWithName(kStyleSlots), nullptr);
        sounds.appendChild(baked.getChildWithName(kStyleSlots).createCopy(), nullptr);
    }
    else
        set.appendChild(baked, nullptr);
    // Has to come before the stamping below: the template may supply the global and UI nodes,
    // which would otherwise keep the template's style path and name.
    completeFromTemplate(set);

    if (auto global = set.getChildWithName(kGlobal); global.isValid())
        global.setProperty(kCurrentStylePath, entry.name, nullptr);
    if (auto ui = set.getChildWithName(kUi); ui.isValid())
        ui.setProperty(kStyleName, entry.title, nullptr);
    set.getOrCreateChildWithName(kLink, nullptr).setProperty(kStyleId, entry.name, nullptr);

    const auto xml = set.createXml();
    // The genre folder may not exist yet, so it is created before the save; if that fails, no save
    // is tried.
    if (xml == nullptr || ! target.getParentDirectory().createDirectory() || ! saveXmlFile(target, *xml))
    {
        ++failed;
        return;
    }
    ++written;
}
} // namespace Corvi
