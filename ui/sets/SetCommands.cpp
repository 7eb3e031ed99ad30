/*
 * Decides which file the set is saved to and runs the saves and loads. The state behind it is
 * currentSetFile, the style that file belongs to, if any, and the reference the player chose;
 * writing, applying and adopting a set change the first two. fastSave first lets noteLoadedStyle
 * drop what belongs to a style no longer loaded, then takes the first target that resolves. The
 * choosers end in saveChosenFile and loadChosenFile, which share writeSetToFile and
 * applySetFromFile with the other commands.
 */
#include "ui/sets/SetCommands.h"

#include "base/FileSave.h"
#include "base/Names.h"
#include "base/XmlLoad.h"
#include "core/settings/DisplayNames.h"
#include "style/SetBaker.h"

namespace Corvi
{
namespace
{
constexpr int kNoticeCaptionMs = 1400;
constexpr int kFailedCaptionMs = 1800;

// The path components of a reference read as text, never against the working directory.
juce::StringArray referenceParts(const juce::String& reference)
{
    // Backslashes become slashes first, so references written on either platform split alike;
    // empty parts from a leading or doubled slash are dropped. "Pop\Ballad.sty" gives "Pop" and
    // "Ballad.sty".
    juce::StringArray parts;
    parts.addTokens(reference.replaceCharacter('\\', '/'), "/", "");
    parts.removeEmptyStrings();
    return parts;
}

juce::String withoutExtension(const juce::String& name)
{
    // The test is for more than 0, so a name that merely starts with a dot stays whole: "a.b.sty"
    // becomes "a.b", while ".sty" stays ".sty".
    const int dot = name.lastIndexOfChar('.');
    return dot > 0 ? name.substring(0, dot) : name;
}
} // namespace

juce::File literalChild(const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || name.isEmpty() || name == "." || name == ".." || name.containsAnyOf("/\\") ||
        name.trim().isEmpty())
        return {};
    // The path is joined as text because getChildFile would treat a name starting with "~" as an
    // absolute path. isInside then checks the finished path against the folder.
    const juce::File child(folder.getFullPathName() + juce::File::getSeparatorString() + name);
    return isInside(folder, child) ? child : juce::File();
}

SetCommands::SetCommands(Hooks h) : hooks(std::move(h)) {}

juce::File SetCommands::rootDirectory() const
{
    const juce::File root = hooks.rootFolder ? hooks.rootFolder() : juce::File();
    // A root that is set but not a directory on disk counts as no root, so callers need to test
    // for the empty file alone.
    return root.isDirectory() ? root : juce::File();
}

juce::File SetCommands::setFileForStyle(const juce::String& reference) const
{
    const juce::File root = rootDirectory();
    if (reference.isEmpty() || root == juce::File())
        return {};
    const juce::File sets = root.getChildFile(kSetsFolder);
    const PstLibrary* library = hooks.library ? hooks.library() : nullptr;
    // A style the library knows gets the file name SetBaker uses, so a saved set and a baked one
    // meet in the same file. The text rule below is for references the library does not find.
    if (library != nullptr)
        if (const auto* entry = library->find(reference))
            return SetBaker::setFileFor(sets, *entry);

    // The last two parts name the folder and the style: "/x/Pop/Ballad.sty" gives
    // "sets/Pop/Ballad.cset". A bare "Ballad.sty" has no folder part and gives an empty file.
    const auto parts = referenceParts(reference);
    if (parts.size() < 2)
        return {};
    const juce::File folder = literalChild(sets, parts[parts.size() - 2]);
    // If the folder part was refused, `folder` is empty and literalChild returns an empty file
    // again, so no separate check is needed.
    return literalChild(folder, withoutExtension(parts[parts.size() - 1]) + kExtension);
}

juce::File SetCommands::defaultSetFile() const
{
    const juce::File root = rootDirectory();
    return root == juce::File() ? juce::File() : root.getChildFile(kSetsFolder).getChildFile(kDefaultSet);
}

// Each failure returns before currentSetFile changes, so a failed save leaves the previous target
// in place.
bool SetCommands::writeSetToFile(const juce::File& file)
{
    if (file == juce::File() || ! hooks.buildSnapshot)
        return false;
    const auto xml = hooks.buildSnapshot().createXml();
    if (xml == nullptr)
        return false;
    if (! file.getParentDirectory().isDirectory() && ! file.getParentDirectory().createDirectory())
        return false;
    if (! saveXmlFile(file, *xml))
        return false;
    // Saving over the current file keeps its tie to a style. Another file loses the tie, and
    // noteLoadedStyle then keeps it as the target when a different style loads.
    if (file != currentSetFile)
        styleOfCurrentSet.clear();
    currentSetFile = file;
    return true;
}

// The file is read and parsed before anything is applied; an unreadable file leaves both the set
// and the save target as they were.
void SetCommands::applySetFromFile(const juce::File& file)
{
    const auto xml = loadXmlFile(file);
    if (xml == nullptr)
        return;
    const auto tree = juce::ValueTree::fromXml(*xml);
    if (! tree.isValid())
        return;
    if (hooks.applyPayload)
        hooks.applyPayload(tree);
    currentSetFile = file;
    // A set loaded here is the player's own file, not a style's, so loading another style later
    // does not drop it.
    styleOfCurrentSet.clear();
}

juce::String SetCommands::currentSetDisplayName() const
{
    // The set file names the set while it exists on disk; if it was deleted, the loaded style's
    // path does.
    if (currentSetFile.existsAsFile())
        return displayNameFor(currentSetFile.getFileNameWithoutExtension());
    const juce::String path = hooks.loadedStylePath ? hooks.loadedStylePath() : juce::String();
    if (path.isNotEmpty())
        return displayNameForPath(path);
    return "No Style";
}

SetCommands::FastSave SetCommands::fastSave()
{
    const juce::String loadedPath = hooks.loadedStylePath ? hooks.loadedStylePath() : juce::String();
    // This has to run before a target is picked. Otherwise a set adopted for style A would still
    // be the target after style B was loaded, and B's state would overwrite A's set.
    noteLoadedStyle(hooks.loadedStyleRef ? hooks.loadedStyleRef() : juce::String(), loadedPath);

    // Targets are tried in order: the current set file if it still exists, the set of the chosen
    // style, the set of the loaded style. A deleted current file is therefore not recreated from
    // its old path directly.
    juce::File target = currentSetFile.existsAsFile() ? currentSetFile : juce::File();
    if (target == juce::File())
        target = setFileForStyle(chosenStyleRef);
    if (target == juce::File())
        target = setFileForStyle(loadedPath);
    if (target == juce::File())
    {
        // With no reference at all the root does not matter, so noStyle is reported ahead of
        // noRoot. noTarget means there is a style and a root, but no rule gave a file.
        if (chosenStyleRef.isEmpty() && loadedPath.isEmpty())
            return FastSave::noStyle;
        return rootDirectory() == juce::File() ? FastSave::noRoot : FastSave::noTarget;
    }
    return writeSetToFile(target) ? FastSave::saved : FastSave::failed;
}

juce::String SetCommands::fastSaveCaption(FastSave result)
{
    switch (result)
    {
    case FastSave::noStyle:
        return "NO\nSTYLE";
    case FastSave::noRoot:
        return "NO\nROOT";
    case FastSave::noTarget:
        return "NO\nTARGET";
    case FastSave::failed:
        return "SAVE\nFAILED";
    case FastSave::saved:
        break;
    }
    return "FAST\nSAVE";
}

int SetCommands::fastSaveCaptionMs(FastSave result)
{
    // Zero means there is no temporary caption to time, since a successful save returns the
    // button's normal text.
    if (result == FastSave::saved)
        return 0;
    return result == FastSave::failed ? kFailedCaptionMs : kNoticeCaptionMs;
}

void SetCommands::saveChosenFile(const juce::File& chosen, std::function<void(bool)> done)
{
    if (chosen == juce::File())
        return;
    // hasFileExtension("") is true for a name without any extension, so "My Set" becomes "My
    // Set.cset", while "My Set.v2" is written under the name as typed.
    if (chosen.hasFileExtension(""))
    {
        // The chooser asked only about the name as typed; the name with the
        // extension may be another file that is already there.
        const juce::File target = chosen.withFileExtension(kExtension);
        if (target.exists() && hooks.confirmReplace)
        {
            // `target` and `done` are captured by value because the answer may come after this
            // method has returned. The write happens inside the reply.
            hooks.confirmReplace(target,
                                 [this, target, done](bool replace)
                                 {
                                     if (! replace)
                                         return;
                                     const bool ok = writeSetToFile(target);
                                     if (done)
                                         done(ok);
                                 });
            return;
        }
        if (target.exists())
            return; // nobody to ask: the file stays
        const bool ok = writeSetToFile(target);
        if (done)
            done(ok);
        return;
    }
    const bool ok = writeSetToFile(chosen);
    if (done)
        done(ok);
}

void SetCommands::loadChosenFile(const juce::File& chosen)
{
    if (chosen.existsAsFile())
        applySetFromFile(chosen);
}

juce::File SetCommands::chooserStartFolder() const
{
    const juce::File root = rootDirectory();
    if (root == juce::File())
        return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    return root.getChildFile(kSetsFolder);
}

void SetCommands::openSaveChooser(juce::Component* owner, std::function<void(bool)> done)
{
    const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                      juce::FileBrowserComponent::warnAboutOverwriting;
    setFileChooser.open(owner, {"Save Corvinthal set", chooserStartFolder(), kPattern, flags},
                        [this, done](const juce::File& chosen) { saveChosenFile(chosen, done); });
}

void SetCommands::openLoadChooser(juce::Component* owner)
{
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    setFileChooser.open(owner, {"Load Corvinthal set", chooserStartFolder(), kPattern, flags},
                        [this](const juce::File& chosen) { loadChosenFile(chosen); });
}

void SetCommands::adoptStyleSet(const juce::File& file, const juce::String& styleRef)
{
    currentSetFile = file;
    styleOfCurrentSet = styleRef;
}

bool SetCommands::matchesLoaded(const juce::String& ref, const juce::String& reference, const juce::String& path) const
{
    // A reference may be a library id or a path, so it is compared with both before the library is
    // asked.
    if (ref == reference || ref == path)
        return true;
    const PstLibrary* library = hooks.library ? hooks.library() : nullptr;
    if (library == nullptr)
        return false;
    const auto* entry = library->find(ref);
    // Two spellings match when they find the same entry. The null test comes first, or two unknown
    // references would both give null and count as equal.
    return entry != nullptr && (entry == library->find(reference) || entry->path == path);
}

void SetCommands::noteLoadedStyle(const juce::String& reference, const juce::String& path)
{
    // seenAny lets the first call through even when both strings are empty and so equal the
    // initial seenRef and seenPath.
    if (seenAny && reference == seenRef && path == seenPath)
        return;
    seenAny = true;
    seenRef = reference;
    seenPath = path;
    // An empty styleOfCurrentSet marks a player's file, which stays the target whatever style
    // loads.
    if (styleOfCurrentSet.isNotEmpty() && ! matchesLoaded(styleOfCurrentSet, reference, path))
    {
        currentSetFile = juce::File();
        styleOfCurrentSet.clear();
    }
    if (chosenStyleRef.isNotEmpty() && ! matchesLoaded(chosenStyleRef, reference, path))
        chosenStyleRef.clear();
}
} // namespace Corvi
