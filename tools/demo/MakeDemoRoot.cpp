// Builds the demo's root folder: General MIDI instruments and drum kits
// converted from a SoundFont, the two demo styles, and a locator in the given
// home folder that points the plug-in at the root.
//
//   vesk_demo_root <bank.sf2> <root folder> <home folder>

#include "base/VeskPaths.h"
#include "core/settings/CorviFolderManager.h"
#include "core/settings/MasterSettings.h"
#include "tools/demo/DemoStyles.h"
#include "tools/demo/GmPacks.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr const char* kSoundsFolder = "sounds_gm";
constexpr const char* kStylesFolder = "styles";
// The rig of the demo's player: chords fingered in full, and the right hand
// above the band.
constexpr float kSoloBaseUnityDb = 3.0f;

int fail(const juce::String& message)
{
    std::fprintf(stderr, "vesk_demo_root: %s\n", message.toRawUTF8());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail("usage: vesk_demo_root <bank.sf2> <root folder> <home folder>");
    const juce::File bankFile = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const juce::File root = juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]);
    const juce::File home = juce::File::getCurrentWorkingDirectory().getChildFile(argv[3]);

    Corvi::demo::Sf2File bank;
    juce::String error;
    if (! bank.read(bankFile, error))
        return fail(error);

    root.deleteRecursively();
    if (! root.createDirectory() || ! home.createDirectory())
        return fail("could not make " + root.getFullPathName());
    const auto counts = Corvi::demo::writeGmPacks(bank, root.getChildFile(kSoundsFolder));
    const int styles = Corvi::demo::writeDemoStyles(root.getChildFile(kStylesFolder));

    // The plug-in's own locator, written under the demo's home folder.
    ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    CorviFolderManager folders;
    if (! folders.setRootFolder(root) || ! folders.locatorSaved)
        return fail("could not write the locator in " + home.getFullPathName());

    Corvi::VeskPaths::rootRef() = root;
    auto& rig = Corvi::MasterSettings::get();
    rig.fingeredChord = true;
    rig.soloBaseUnityDb = kSoloBaseUnityDb;
    if (! rig.save())
        return fail("could not write the master settings in " + root.getFullPathName());

    std::printf("%s: %d instruments, %d drum kits (%d regions), %d styles\n", root.getFullPathName().toRawUTF8(),
                counts.instruments, counts.kits, counts.regions, styles);
    return counts.instruments > 0 && counts.kits > 0 && styles == 2 ? 0 : 1;
}
