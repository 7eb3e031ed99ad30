/*
 * Stores instrument presets as small XML files and reads them back into maps by number. Writers
 * fill a Header, and buildXml() joins it with the saved slot; read() reverses this and marks a
 * preset valid once it has a number. The extension separates drum, style and solo files on disk,
 * while the number and drum flag that identify a preset come from read(), so the writers open the
 * files of a kind to find those they replace. No state is held between calls: the folder itself is
 * the record.
 */
#include "sources/InstrumentPreset.h"

#include "base/FileSave.h"
#include "base/Names.h"
#include "base/Numbers.h"
#include "base/XmlLoad.h"
#include "sources/CorviStateXml.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
// These names are the file format: read() looks up the same ones that buildXml() writes, so
// changing one makes existing presets lose that value, or be refused if it is the root type.
const juce::Identifier kRootType{"VeskInstrumentPreset"};
const juce::Identifier kSlotType{"Slot"};
const juce::Identifier kVersion{"version"};
const juce::Identifier kType{"type"};
const juce::Identifier kSet{"set"};
const juce::Identifier kScope{"scope"};
const juce::Identifier kFlag{"flag"};
const juce::Identifier kName{"name"};
const juce::Identifier kPrb{"prb"};

constexpr int kFormatVersion = 1;
constexpr int kNumberDigits = 3;
constexpr float kBaseUnityLimitDb = 40.0f;
constexpr float kUnityGainPercent = 100.0f;
// Base unities closer to 0 dB than this count as already reset, so their files are not rewritten.
constexpr float kZeroBaseUnityTolerance = 0.0001f;

const char* const kDrumExtension = ".drm";
const char* const kStyleExtension = ".sins";
const char* const kSoloExtension = ".ins";

enum class Scope
{
    full,
    gain,
};

// What a writer puts into the root element besides the slot.
struct Header
{
    int number;
    juce::String name;
    juce::String packFile;
    bool isDrum;
    bool isStyle;
    Scope scope;
};

const juce::String& removedNameCharacters()
{
    static const juce::String characters("\\/:*?\"<>|");
    return characters;
}

juce::String extensionFor(bool isDrum, bool isStyle)
{
    // Drum is tested first, so a drum preset gets ".drm" whether or not it is marked as style.
    if (isDrum)
        return kDrumExtension;
    return isStyle ? kStyleExtension : kSoloExtension;
}

std::unique_ptr<juce::XmlElement> buildXml(const Header& header, const SlotParams& params)
{
    juce::ValueTree root(kRootType);
    root.setProperty(kVersion, kFormatVersion, nullptr);
    root.setProperty(kType, header.isDrum ? "drum" : "melodic", nullptr);
    root.setProperty(kSet, header.isStyle ? "style" : "solo", nullptr);
    root.setProperty(kScope, header.scope == Scope::gain ? "gain" : "full", nullptr);
    root.setProperty(kFlag, header.number, nullptr);
    // The name goes in as given; only the file name is sanitised, so characters that a path cannot
    // hold survive here.
    root.setProperty(kName, header.name, nullptr);
    root.setProperty(kPrb, header.packFile, nullptr);
    root.appendChild(CorviStateXml::saveSlot(params), nullptr);
    return root.createXml();
}

bool writePreset(const juce::File& file, const Header& header, const SlotParams& params)
{
    const auto xml = buildXml(header, params);
    return xml != nullptr && saveXmlFile(file, *xml);
}

juce::Array<juce::File> filesOfKind(const juce::File& folder, bool isDrum, bool isStyle)
{
    if (! folder.isDirectory())
        return {};
    // The dot in the pattern matters: "*.ins" does not match "Piano.sins", so solo and style
    // presets of one number never replace each other.
    return folder.findChildFiles(juce::File::findFiles, false, "*" + extensionFor(isDrum, isStyle));
}

bool samePreset(const InstrumentPreset& preset, int number, bool isDrum)
{
    // Style is not compared, because the callers have already narrowed the files by extension.
    return preset.valid && preset.number == number && preset.isDrum == isDrum;
}

int numberFromFileName(const juce::File& file)
{
    return leadingNumber(file.getFileNameWithoutExtension(), -1);
}
} // namespace

InstrumentPreset InstrumentPresetIO::read(const juce::File& file)
{
    InstrumentPreset preset;
    const auto xml = loadXmlFile(file);
    if (xml == nullptr)
        return preset;
    const auto root = juce::ValueTree::fromXml(*xml);
    if (! root.hasType(kRootType))
        return preset;

    // A missing or unknown value falls to the other side of each test: melodic, solo and full.
    preset.isDrum = root[kType].toString() == "drum";
    preset.isStyle = root[kSet].toString() == "style";
    preset.gainOnly = root[kScope].toString() == "gain";
    readFinite(root.getProperty(kFlag, preset.number), preset.number);
    preset.name = root[kName].toString();
    preset.packFile = root[kPrb].toString();
    // A file without a usable number in its XML is numbered by its file name; the fallback of -1
    // leaves the preset invalid.
    if (preset.number < 0)
        preset.number = numberFromFileName(file);

    const auto slot = root.getChildWithName(kSlotType);
    // Without a slot, the parameters keep their defaults and the preset counts as gain only, so
    // those defaults are not taken for a full set of settings.
    if (slot.isValid())
        CorviStateXml::loadSlot(slot, preset.params, CorviStateXml::Preset);
    else
        preset.gainOnly = true;
    preset.valid = preset.number >= 0;
    return preset;
}

juce::String InstrumentPresetIO::makeFileName(int number, const juce::String& name, bool isDrum, bool isStyle)
{
    // Padding never shortens: 7 becomes "007", while 1234 stays "1234".
    const auto prefix = juce::String(std::max(number, 0)).paddedLeft('0', kNumberDigits);
    return prefix + "-" + sanitiseName(name) + extensionFor(isDrum, isStyle);
}

juce::String InstrumentPresetIO::sanitiseName(const juce::String& name)
{
    // Trimming comes first so that outer blanks do not turn into underscores: " Grand Piano: 2 "
    // becomes "Grand_Piano_2".
    const auto cleaned =
        name.trim().replaceCharacter(' ', '_').replaceCharacter('\t', '_').removeCharacters(removedNameCharacters());
    return cleaned.isEmpty() ? juce::String("Unnamed") : cleaned;
}

bool InstrumentPresetIO::writeToFile(const juce::File& file, int number, const juce::String& name, bool isDrum,
                                     const juce::String& packFile, const SlotParams& params, bool isStyle)
{
    return writePreset(file, {number, name, packFile, isDrum, isStyle, Scope::full}, params);
}

juce::String InstrumentPresetIO::write(const juce::File& folder, int number, const juce::String& name, bool isDrum,
                                       const juce::String& packFile, const SlotParams& params, bool isStyle)
{
    if (! folder.isDirectory())
        folder.createDirectory();
    const auto target = folder.getChildFile(makeFileName(number, name, isDrum, isStyle));

    // Collected before writing but deleted only after it succeeds, so a failed write leaves the
    // old presets in place. The target is left out, since deleting it would remove the new file.
    // Renaming number 7 from "Piano" to "Grand" writes "007-Grand.ins" and then deletes
    // "007-Piano.ins".
    juce::Array<juce::File> replaced;
    for (const auto& file : filesOfKind(folder, isDrum, isStyle))
        if (file != target && samePreset(read(file), number, isDrum))
            replaced.add(file);

    if (! writePreset(target, {number, name, packFile, isDrum, isStyle, Scope::full}, params))
        return {};
    for (const auto& file : replaced)
        file.deleteFile();
    return target.getFullPathName();
}

juce::String InstrumentPresetIO::writeBaseUnity(const juce::File& folder, int number, const juce::String& name,
                                                const juce::String& packFile, float baseUnityDb, bool isDrum,
                                                bool isStyle)
{
    if (! folder.isDirectory())
        folder.createDirectory();
    const auto target = folder.getChildFile(makeFileName(number, name, isDrum, isStyle));

    SlotParams params;
    // Gain scope holds when no preset of this number exists yet: the parameters are then plain
    // defaults, and only the level means anything.
    Header header{number, name, packFile, isDrum, isStyle, Scope::gain};
    juce::File previous;
    for (const auto& file : filesOfKind(folder, isDrum, isStyle))
    {
        auto preset = read(file);
        if (! samePreset(preset, number, isDrum))
            continue;
        // An existing preset keeps its other parameters, its scope and, when it names one, its
        // pack file; the name is the caller's.
        params = preset.params;
        header.scope = preset.gainOnly ? Scope::gain : Scope::full;
        if (preset.packFile.isNotEmpty())
            header.packFile = preset.packFile;
        previous = file;
        break;
    }
    params.gainPercent = kUnityGainPercent;
    // A base unity of 55 dB is stored as 40, and one of -55 as -40.
    params.baseUnityDb = std::clamp(baseUnityDb, -kBaseUnityLimitDb, kBaseUnityLimitDb);

    if (! writePreset(target, header, params))
        return {};
    // When the name is unchanged, the old file is the target just written and must stay.
    if (previous != juce::File() && previous != target)
        previous.deleteFile();
    return target.getFullPathName();
}

int InstrumentPresetIO::resetBaseUnityInFolder(const juce::File& folder, bool isStyle)
{
    int written = 0;
    for (const auto& file : filesOfKind(folder, false, isStyle))
    {
        auto preset = read(file);
        // The content decides as well as the extension: a file that says it is a drum preset is
        // skipped even when it is named ".ins" or ".sins".
        if (! preset.valid || preset.isDrum || std::abs(preset.params.baseUnityDb) < kZeroBaseUnityTolerance)
            continue;
        preset.params.baseUnityDb = 0.0f;
        const Header header{preset.number, preset.name, preset.packFile,
                            false,         isStyle,     preset.gainOnly ? Scope::gain : Scope::full};
        // Written back to the same path, so the file keeps its name even if makeFileName() would
        // now give another. Failed writes are not counted.
        if (writePreset(file, header, preset.params))
            ++written;
    }
    return written;
}

void InstrumentPresetIO::scanFolder(const juce::File& folder, InstrumentPresetMap* melodicMap,
                                    InstrumentPresetMap* drumMap, bool isStyle)
{
    // Cleared before the folder is checked, so a missing folder gives empty maps, not the results
    // of an earlier scan.
    if (melodicMap != nullptr)
        melodicMap->clear();
    if (drumMap != nullptr)
        drumMap->clear();
    if (! folder.isDirectory())
        return;

    // Drum presets are looked for in both modes: the pattern is "*.sins;*.drm" for style and
    // "*.ins;*.drm" otherwise.
    const auto pattern = juce::String("*") + (isStyle ? kStyleExtension : kSoloExtension) + ";*" + kDrumExtension;
    // Links are followed, but never round a cycle.
    const auto files =
        folder.findChildFiles(juce::File::findFiles, true, pattern, juce::File::FollowSymlinks::noCycles);
    for (const auto& file : files)
    {
        auto preset = read(file);
        if (! preset.valid)
            continue;
        // The caller's mode overrides what the file says about style, and a drum preset is never
        // marked as style.
        preset.isStyle = isStyle && ! preset.isDrum;
        auto* map = preset.isDrum ? drumMap : melodicMap;
        // When two files carry the same number, the one listed later wins.
        if (map != nullptr)
            (*map)[preset.number] = std::move(preset);
    }
}

void InstrumentPresetIO::scanFolders(const juce::Array<juce::File>& folders, InstrumentPresetMap* melodicMap,
                                     InstrumentPresetMap* drumMap, bool isStyle)
{
    if (melodicMap != nullptr)
        melodicMap->clear();
    if (drumMap != nullptr)
        drumMap->clear();
    for (const auto& folder : folders)
    {
        // Each folder needs maps of its own because scanFolder() clears those it is given. With
        // numbers 1 and 2 in the first folder and 2 and 3 in the second, the result holds 1 from
        // the first and 2 and 3 from the second.
        InstrumentPresetMap folderMelodic;
        InstrumentPresetMap folderDrum;
        scanFolder(folder, &folderMelodic, &folderDrum, isStyle);
        if (melodicMap != nullptr)
            for (auto& [number, preset] : folderMelodic)
                (*melodicMap)[number] = std::move(preset);
        if (drumMap != nullptr)
            for (auto& [number, preset] : folderDrum)
                (*drumMap)[number] = std::move(preset);
    }
}
} // namespace Corvi
