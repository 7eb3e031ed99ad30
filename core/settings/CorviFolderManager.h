#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Where the root folder is: remembered from one run to the next in a locator
// file in the user's application-data folder, with a default in the documents
// folder. A member of the processor; message thread only.
class CorviFolderManager
{
public:
    // Reads the locator once; without a usable one the default root is taken.
    CorviFolderManager();
    // Writes nothing.
    ~CorviFolderManager() = default;

    // Called after a new root was accepted. Installed by the main window.
    std::function<void()> onChanged;
    // The current root folder; it need not exist.
    juce::File rootFolder;
    // Whether the last attempt to write the locator file succeeded.
    bool locatorSaved = true;

    // Accepts an existing directory as the new root: makes its standard
    // subfolders, writes the locator and calls onChanged. False, with nothing
    // changed, for anything that is not an existing directory.
    bool setRootFolder(const juce::File& folder);

    // Writes the locator file naming rootFolder; true when it was written.
    bool saveLocator() const;

    // Reads the locator file into rootFolder when it names one.
    void loadLocator();

    // The locator file's path; creates nothing.
    static juce::File getLocatorFile();

    // The root used when no locator names one; only a path.
    static juce::File defaultRootFolder();

    static constexpr const char* kLocatorRoot = "CorvinthalLocator";
    static constexpr int kLocatorVersion = 1;
};
