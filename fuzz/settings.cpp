// The settings files of the root folder: the input's first byte picks the
// file, the rest is its content, and the settings' own loader reads it.
#include "core/remote/RemoteMap.h"
#include "core/settings/CcMap.h"
#include "core/settings/CrashSettings.h"
#include "core/settings/MasterSettings.h"
#include "core/settings/SearchHistory.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/StyleFavorites.h"
#include "fuzz/support/FuzzSupport.h"

#include <functional>

namespace
{
struct SettingsReader
{
    const char* fileName;
    std::function<void(const juce::File&)> load;
};

// The position in this table is the selector that the first byte picks modulo 6, so byte 7 gives
// entry 1, the controller map. WriteSeeds.cpp puts the same positions in front of its seeds, so a
// reordered or longer table has to be matched there.
const SettingsReader kReaders[] = {
    {"solvane_master.xml", [](const juce::File&) { Corvi::MasterSettings::get().load(); }},
    {"solvane_cc_map.xml", [](const juce::File&) { Corvi::CcMap::get().load(); }},
    {"solvane_searches.xml", [](const juce::File&) { Corvi::SearchHistory::get().load(); }},
    {"solvane_style_favorites.xml", [](const juce::File&) { Corvi::StyleFavorites::get().load(); }},
    {"solvane_crash.xml",
     [](const juce::File&)
     {
         Corvi::CrashSettings crash;
         crash.loadFile();
     }},
    {"solvane_remote_map.xml", [](const juce::File& file) { Corvi::RemoteMap::get().load(file); }},
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto& reader = kReaders[data[0] % std::size(kReaders)];
    const auto file = Corvi::fuzz::writeInput(data + 1, size - 1, reader.fileName);
    // Five of the six loaders ignore the file they are handed and look it up themselves. If the
    // two paths differed, they would read from another place and the input would go unused.
    if (file != Corvi::settings::rootFile(reader.fileName))
        Corvi::fuzz::fail("the settings file is not where its reader looks");
    reader.load(file);
    return 0;
}
