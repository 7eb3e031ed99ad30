/*
 * Loads and saves the effect settings of the macro families as XML attributes. Reading and writing
 * walk the same table of member pointers, so both directions agree on names and types, and the
 * equaliser bands are handled in a loop of their own after it. Loading lays the file over the
 * settings already in memory, while saving writes every slot in full. The `engaged` switch is not
 * part of the file.
 */
#include "engine/macros/GlobalMacros.h"

#include "base/FileSave.h"
#include "base/Numbers.h"
#include "base/VeskPaths.h"
#include "base/XmlLoad.h"

#include <variant>

namespace Corvi
{

namespace
{
const juce::Identifier kRootType("VeskZestor");
const juce::Identifier kFamilyType("Family");
const juce::Identifier kIgnoredType("Glue");
const juce::Identifier kSlotKey("slot");
const juce::Identifier kNameKey("name");
const juce::Identifier kTailKey("reverbTail");

using Member = std::variant<bool FamilyFxParams::*, int FamilyFxParams::*, float FamilyFxParams::*>;

// Pairs an attribute name with the member it fills. The alternative held by the variant selects
// the matching toVar and readValue overloads, so a new bool, int or float setting needs just one
// more row in the table.
struct Field
{
    const char* key;
    Member member;
};

// The file's attributes after `slot` and `name`, in the order they are written; the equaliser bands follow.
const std::array<Field, 34> kFields{{
    {"eqEnabled", &FamilyFxParams::eqEnabled},
    {"chorusEnabled", &FamilyFxParams::chorusEnabled},
    {"chorusRate", &FamilyFxParams::chorusRate},
    {"chorusDepth", &FamilyFxParams::chorusDepth},
    {"chorusMix", &FamilyFxParams::chorusMix},
    {"wahEnabled", &FamilyFxParams::wahEnabled},
    {"wahSensitivity", &FamilyFxParams::wahSensitivity},
    {"wahRate", &FamilyFxParams::wahRate},
    {"wahLfoDepth", &FamilyFxParams::wahLfoDepth},
    {"wahBaseHz", &FamilyFxParams::wahBaseHz},
    {"wahQ", &FamilyFxParams::wahQ},
    {"wahMix", &FamilyFxParams::wahMix},
    {"phaserEnabled", &FamilyFxParams::phaserEnabled},
    {"phaserRate", &FamilyFxParams::phaserRate},
    {"phaserDepth", &FamilyFxParams::phaserDepth},
    {"phaserFeedback", &FamilyFxParams::phaserFeedback},
    {"phaserMix", &FamilyFxParams::phaserMix},
    {"delayEnabled", &FamilyFxParams::delayEnabled},
    {"delayTimeSig", &FamilyFxParams::delayTimeSig},
    {"delayDiv", &FamilyFxParams::delayDiv},
    {"delayFeedback", &FamilyFxParams::delayFeedback},
    {"delayWet", &FamilyFxParams::delayWet},
    {"delayDry", &FamilyFxParams::delayDry},
    {"delayWetBase", &FamilyFxParams::delayWetBase},
    {"reverbWetBase", &FamilyFxParams::reverbWetBase},
    {"reverbEnabled", &FamilyFxParams::reverbEnabled},
    {"reverbSize", &FamilyFxParams::reverbSize},
    {"reverbDamp", &FamilyFxParams::reverbDamp},
    {"reverbWet", &FamilyFxParams::reverbWet},
    {"reverbPreDelay", &FamilyFxParams::reverbPreDelay},
    {"reverbDry", &FamilyFxParams::reverbDry},
    {"reverbTail", &FamilyFxParams::reverbTail},
    {"reverbHpNorm", &FamilyFxParams::reverbHpNorm},
    {"reverbLpNorm", &FamilyFxParams::reverbLpNorm},
}};

// The band number is appended to the stem: "eqGain_" and band 0 give "eqGain_0".
juce::Identifier bandKey(const char* stem, int band)
{
    return juce::String(stem) + juce::String(band);
}

juce::var toVar(bool value)
{
    return juce::var(value);
}
juce::var toVar(int value)
{
    return juce::var(value);
}
juce::var toVar(float value)
{
    return juce::var(static_cast<double>(value));
}

// Attributes loaded from XML are text, which JUCE converts to true for a non-zero integer, "true"
// or "yes"; other text switches the setting off.
void readValue(const juce::var& v, bool& out)
{
    out = static_cast<bool>(v);
}
// A number that is not finite leaves the setting as it was.
void readValue(const juce::var& v, int& out)
{
    readFinite(v, out);
}
void readValue(const juce::var& v, float& out)
{
    readFinite(v, out);
}
} // namespace

// The position of a name is its index in `families` and its slot number in the file. slotOf looks
// for these names first, so after a renaming, elements saved under the old name are found by their
// slot number alone.
const std::array<const char*, GlobalMacros::kFamilies> GlobalMacros::kFamilyNames{
    "Chromatic Percussion", "Organ", "Guitar", "Synth Lead", "Ethnic", "Percussive"};

GlobalMacros& GlobalMacros::get()
{
    static GlobalMacros instance;
    return instance;
}

juce::File GlobalMacros::zestorFile()
{
    return VeskPaths::rootFile(kFileName);
}

// An attribute that is absent keeps its present value, because that value is handed to getProperty
// as the default and read straight back. A partial element therefore changes just what it names.
void GlobalMacros::readFamily(const juce::ValueTree& element, FamilyFxParams& fx)
{
    for (const Field& field : kFields)
    {
        const juce::Identifier key(field.key);
        std::visit(
            [&](auto member)
            {
                auto& value = fx.*member;
                // Without a tail of its own, an element takes the reverb size as its tail. This
                // relies on reverbSize standing before reverbTail in kFields: the size must
                // already have been read when the tail's turn comes.
                if (key == kTailKey && ! element.hasProperty(kTailKey))
                {
                    value = fx.reverbSize;
                    return;
                }
                readValue(element.getProperty(key, toVar(value)), value);
            },
            field.member);
    }
    for (int b = 0; b < FamilyFxParams::kEqBands; ++b)
    {
        auto& gain = fx.eqGain[static_cast<size_t>(b)];
        auto& freq = fx.eqFreq[static_cast<size_t>(b)];
        readValue(element.getProperty(bandKey("eqGain_", b), toVar(gain)), gain);
        readValue(element.getProperty(bandKey("eqFreq_", b), toVar(freq)), freq);
    }
}

void GlobalMacros::writeFamily(juce::ValueTree& element, const FamilyFxParams& fx)
{
    for (const Field& field : kFields)
        std::visit([&](auto member) { element.setProperty(field.key, toVar(fx.*member), nullptr); }, field.member);
    for (int b = 0; b < FamilyFxParams::kEqBands; ++b)
    {
        element.setProperty(bandKey("eqGain_", b), toVar(fx.eqGain[static_cast<size_t>(b)]), nullptr);
        element.setProperty(bandKey("eqFreq_", b), toVar(fx.eqFreq[static_cast<size_t>(b)]), nullptr);
    }
}

// The name wins over the number: an element named "guitar" with slot 5 yields 2, whatever the case
// of its letters. The number counts just when no name matches, and it is returned without a range
// check, so the caller has to test it.
int GlobalMacros::slotOf(const juce::ValueTree& child)
{
    const juce::String name = child.getProperty(kNameKey).toString();
    for (int slot = 0; slot < kFamilies; ++slot)
        if (name.equalsIgnoreCase(kFamilyNames[static_cast<size_t>(slot)]))
            return slot;
    // Stays -1 when the element has no slot attribute, which makes loadZestor pass over the
    // element.
    int slot = -1;
    readFinite(child.getProperty(kSlotKey, slot), slot);
    return slot;
}

void GlobalMacros::loadZestor()
{
    const auto xml = loadXmlFile(zestorFile());
    if (xml == nullptr)
        return;
    const juce::ValueTree tree = juce::ValueTree::fromXml(*xml);
    if (! tree.isValid() || tree.getType() != kRootType)
        return;
    // Elements are applied in file order, so if two resolve to the same slot, the attributes of
    // the later one override those of the earlier.
    for (const auto& child : tree)
    {
        // Skipped before slotOf sees it, since a matching name or slot would otherwise have it
        // read as a family. Other element types are accepted, not just the one saveZestor writes.
        if (child.getType() == kIgnoredType)
            continue;
        const int slot = slotOf(child);
        // The slot may come straight from the file, so a value such as 9 must be dropped before it
        // indexes the array.
        if (slot < 0 || slot >= kFamilies)
            continue;
        readFamily(child, families[static_cast<size_t>(slot)]);
    }
}

bool GlobalMacros::saveZestor() const
{
    juce::ValueTree tree(kRootType);
    for (int slot = 0; slot < kFamilies; ++slot)
    {
        juce::ValueTree element(kFamilyType);
        element.setProperty(kSlotKey, slot, nullptr);
        element.setProperty(kNameKey, kFamilyNames[static_cast<size_t>(slot)], nullptr);
        writeFamily(element, families[static_cast<size_t>(slot)]);
        tree.appendChild(element, nullptr);
    }
    return writeTree(zestorFile(), tree);
}

bool GlobalMacros::writeTree(const juce::File& file, const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    // The null file is rejected here, before its parent folder is looked up or created.
    if (xml == nullptr || file == juce::File())
        return false;
    const juce::File folder = file.getParentDirectory();
    // The folder has to exist before the save; if it cannot be created, the save is not attempted.
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;
    return saveXmlFile(file, *xml);
}

} // namespace Corvi
