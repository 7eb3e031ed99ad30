#pragma once

// The set file commands of the main window: where a style's own set lies,
// writing and reading set files, the name shown for the current set, and the
// FAST SAVE, SAVE SET and LOAD SET commands. The main window owns one and
// gives it the snapshot and apply of its set tree. Message thread only.

#include "style/PstLibrary.h"
#include "ui/widgets/GuardedDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Corvi
{
class SetCommands
{
public:
    static constexpr const char* kExtension = ".cset";
    static constexpr const char* kPattern = "*.cset";
    static constexpr const char* kSetsFolder = "sets";
    static constexpr const char* kDefaultSet = "default.cset";

    enum class FastSave
    {
        saved,
        noStyle,
        noRoot,
        noTarget,
        failed
    };

    struct Hooks
    {
        std::function<juce::ValueTree()> buildSnapshot;
        std::function<void(const juce::ValueTree&)> applyPayload;
        std::function<juce::File()> rootFolder;
        std::function<juce::String()> loadedStylePath; // empty when no style is loaded
        std::function<juce::String()> loadedStyleRef;
        std::function<const PstLibrary*()> library;
        // Asks whether `file` may be replaced and answers through `reply`.
        std::function<void(const juce::File& file, std::function<void(bool)> reply)> confirmReplace;
    };

    explicit SetCommands(Hooks hooks);

    // The file of a style's own set, or an empty file when no rule applies. Does not touch the disk.
    juce::File setFileForStyle(const juce::String& reference) const;
    bool writeSetToFile(const juce::File& file);
    void applySetFromFile(const juce::File& file);
    juce::String currentSetDisplayName() const;
    // The "default.cset" of the sets folder (it may not exist).
    juce::File defaultSetFile() const;

    FastSave fastSave();
    // The caption the FAST SAVE button shows for a result, and for how long.
    static juce::String fastSaveCaption(FastSave result);
    static int fastSaveCaptionMs(FastSave result);

    // SAVE SET: a file the save chooser gave (empty when cancelled). A name
    // without extension gets ".cset"; when that names an existing file the
    // player is asked first. `done` gets the write's result (not called when
    // nothing was written on purpose).
    void saveChosenFile(const juce::File& chosen, std::function<void(bool)> done);
    // LOAD SET: a file the open chooser gave.
    void loadChosenFile(const juce::File& chosen);
    // Opens the asynchronous choosers for `owner`; a new one replaces the previous one.
    void openSaveChooser(juce::Component* owner, std::function<void(bool)> done);
    void openLoadChooser(juce::Component* owner);
    juce::File chooserStartFolder() const;

    // The styles page applied a style's own set from `file` for `styleRef`.
    void adoptStyleSet(const juce::File& file, const juce::String& styleRef);
    // Any road loaded another style: a save target that was the old style's own
    // set and a chosen reference that is not the loaded style are dropped.
    // Acts when the loaded style differs from the one last seen; FAST SAVE calls it first.
    void noteLoadedStyle(const juce::String& reference, const juce::String& path);

    juce::File currentSetFile;
    juce::String chosenStyleRef;

private:
    juce::File rootDirectory() const;
    bool matchesLoaded(const juce::String& ref, const juce::String& reference, const juce::String& path) const;

    Hooks hooks;
    juce::String styleOfCurrentSet; // the style whose own set currentSetFile is; empty for a player's file
    juce::String seenRef, seenPath;
    bool seenAny = false;
    GuardedChooser setFileChooser;
};

// A file of `folder` named literally `name` (one path component): a leading "~"
// stays a name; separators, "." and ".." give a non-existent file.
juce::File literalChild(const juce::File& folder, const juce::String& name);
} // namespace Corvi
