/*
 * Checks how slot and drum kit parameters turn into ValueTrees and back: which attributes are
 * written and in what order, and what a load does with missing, older, out-of-range or non-finite
 * values. Trees are saved from parameter structs, built by hand or parsed from XML text; text
 * matters because attributes then arrive as strings that the loader has to convert. Several loads
 * run on parameters that were changed beforehand, which tells a field that was kept from one that
 * was reset to its default.
 */
#include "sources/CorviStateXml.h"

#include "base/XmlLoad.h"

#include <gtest/gtest.h>

#include <limits>

namespace Corvi
{
namespace
{
// Takes a tree through the form it has in a file, so typed properties come back as strings. A
// parse failure gives an invalid tree, which loadSlot ignores, so the caller's comparisons then
// fail.
juce::ValueTree throughXmlText(const juce::ValueTree& tree)
{
    const auto xml = parseXmlText(tree.toXmlString());
    return xml != nullptr ? juce::ValueTree::fromXml(*xml) : juce::ValueTree();
}

juce::StringArray propertyNames(const juce::ValueTree& tree)
{
    juce::StringArray names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add(tree.getPropertyName(i).toString());
    return names;
}

// Gives every attribute of tree (and its children) a value of its own type
// that differs from the default and from every other attribute.
void giveDistinctValues(juce::ValueTree tree, int& counter)
{
    // `tree` is a handle to shared data, so the changes reach the caller's tree although it is
    // passed by value. Setting an existing property keeps its position, so the index stays valid.
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName(i);
        const auto value = tree.getProperty(name);
        ++counter;
        // This number says which entry a Key child fills; changing it would move the key or put it
        // out of range.
        if (name.toString() == "midi")
            continue;
        // A bool can differ from its default but not from the other bools. sourceRoleId stays
        // within 1 to 200 because loading keeps its low eight bits. The doubles are multiples of
        // 0.25, which a float holds exactly: counter 3 gives 4.25, so a second save yields the
        // same number.
        if (value.isBool())
            tree.setProperty(name, ! static_cast<bool>(value), nullptr);
        else if (value.isInt())
            tree.setProperty(name, name.toString() == "sourceRoleId" ? counter % 200 + 1 : counter + 1000, nullptr);
        else if (value.isDouble())
            tree.setProperty(name, static_cast<double>(static_cast<float>(counter * 1.25 + 0.5)), nullptr);
        else
            tree.setProperty(name, "text " + juce::String(counter), nullptr);
    }
    for (auto child : tree)
        giveDistinctValues(child, counter);
}
} // namespace

TEST(SlotXml, DefaultSlotHasEveryAttributeInOrder)
{
    const auto slot = CorviStateXml::saveSlot(SlotParams{});
    ASSERT_TRUE(slot.hasType("Slot"));
    const auto names = propertyNames(slot);
    // Places 0 to 94 are the slot's own attributes, 95 to 108 the 14 sweetener ones, and 109 to
    // 118 gain and frequency in turn for five bands, 119 in all. An attribute added in the middle
    // shifts the places checked below.
    ASSERT_EQ(names.size(), 119);
    EXPECT_EQ(names[0], "attack");
    EXPECT_EQ(names[4], "ampCurve");
    EXPECT_EQ(names[94], "velCurve");
    EXPECT_EQ(names[95], "swEnabled");
    EXPECT_EQ(names[108], "swRoundMix");
    EXPECT_EQ(names[109], "eqGain_0");
    EXPECT_EQ(names[110], "eqFreq_0");
    EXPECT_EQ(names[118], "eqFreq_4");
    EXPECT_TRUE(slot["decay"].isDouble());
    EXPECT_TRUE(slot["ampCurve"].isInt());
    EXPECT_TRUE(slot["monoHoldStolen"].isBool());
    EXPECT_TRUE(slot["clickFilePath"].isString());
    EXPECT_EQ(static_cast<double>(slot["eqFreq_3"]), 5000.0);

    ASSERT_EQ(slot.getNumChildren(), 1);
    const auto kit = slot.getChild(0);
    ASSERT_TRUE(kit.hasType("DrumKit"));
    EXPECT_EQ(propertyNames(kit), juce::StringArray("lastLoadedKit"));
    ASSERT_EQ(kit.getNumChildren(), 2);
    EXPECT_TRUE(kit.getChild(0).hasType("Keys"));
    EXPECT_EQ(kit.getChild(0).getNumChildren(), 0);
    const auto fx = kit.getChild(1);
    ASSERT_TRUE(fx.hasType("Fx"));
    const auto fxNames = propertyNames(fx);
    // 40 effect values, then the same 14 sweetener attributes as in the slot, then 5 switches from
    // eqEnabled to delEnabled.
    ASSERT_EQ(fxNames.size(), 59);
    EXPECT_EQ(fxNames[0], "eq_0");
    EXPECT_EQ(fxNames[10], "satDrive");
    EXPECT_EQ(fxNames[39], "fxWet");
    EXPECT_EQ(fxNames[40], "swEnabled");
    EXPECT_EQ(fxNames[54], "eqEnabled");
    EXPECT_EQ(fxNames[58], "delEnabled");
}

TEST(SlotXml, OnlyKeysAwayFromTheirDefaultsAreWritten)
{
    struct Case
    {
        const char* what;
        void (*change)(DrumElementParams&);
        bool written;
    };
    // One changed field decides whether the key is written. gain is compared with a tolerance:
    // 1.0f plus 1e-7f is the next float above 1, and still counts as the default. For attack and
    // release a change that small is enough. velCurve is not an attribute of a key at all, so
    // changing it alone writes nothing and the value is lost on saving.
    const Case cases[] = {
        {"velCurve only", [](DrumElementParams& k) { k.velCurve = 0.8f; }, false},
        {"gain by 1e-7", [](DrumElementParams& k) { k.gain += 0.0000001f; }, false},
        {"attack by 1e-7", [](DrumElementParams& k) { k.attack += 0.0000001f; }, true},
        {"release by 1e-7", [](DrumElementParams& k) { k.release += 0.0000001f; }, true},
        {"length by 1e-3", [](DrumElementParams& k) { k.length -= 0.001f; }, true},
        {"role", [](DrumElementParams& k) { k.sourceRoleId = 5; }, true},
        {"source kit", [](DrumElementParams& k) { k.sourceKit = "000"; }, true},
        {"kick mix on", [](DrumElementParams& k) { k.kickMixEnabled = true; }, true},
        {"not full length", [](DrumElementParams& k) { k.fullLength = false; }, true},
    };
    for (const auto& c : cases)
    {
        SlotParams p;
        c.change(p.drumKit.keys[40]);
        const auto keys = CorviStateXml::saveSlot(p).getChildWithName("DrumKit").getChildWithName("Keys");
        ASSERT_EQ(keys.getNumChildren(), c.written ? 1 : 0) << c.what;
        if (! c.written)
            continue;
        const auto key = keys.getChild(0);
        EXPECT_TRUE(key.hasType("Key"));
        EXPECT_EQ(static_cast<int>(key["midi"]), 40);
        EXPECT_EQ(key.getNumProperties(), 17);
        EXPECT_FALSE(key.hasProperty("velCurve"));
    }
}

TEST(SlotXml, EveryAttributeSurvivesSaveAndLoadThroughText)
{
    SlotParams seed;
    // Keys at their defaults are not written, so two are changed to get Key children into the
    // tree, at both ends of the 0 to 127 range.
    seed.drumKit.keys[0].sourceKit = "a";
    seed.drumKit.keys[127].sourceKit = "b";
    auto tree = CorviStateXml::saveSlot(seed);
    int counter = 0;
    giveDistinctValues(tree, counter);

    SlotParams loaded;
    // The file has no velCurve for keys, so this value has to be gone after the load: a key is
    // rebuilt from defaults, not merged.
    loaded.drumKit.keys[127].velCurve = 0.5f;
    // Preset takes the insert switches from the tree. SetSlot would turn them off, and the second
    // save would then differ.
    CorviStateXml::loadSlot(throughXmlText(tree), loaded, CorviStateXml::Preset);
    const auto again = CorviStateXml::saveSlot(loaded);
    EXPECT_TRUE(again.isEquivalentTo(tree)) << again.toXmlString() << "\n---\n" << tree.toXmlString();

    // A few fields by name, so that attributes cannot trade places unnoticed.
    EXPECT_EQ(loaded.attack, static_cast<float>(tree["attack"]));
    EXPECT_EQ(loaded.release, static_cast<float>(tree["release"]));
    EXPECT_EQ(loaded.eqFreq[2], static_cast<float>(tree["eqFreq_2"]));
    EXPECT_EQ(loaded.sweetener.swTameFreqHz, static_cast<float>(tree["swTameFreqHz"]));
    EXPECT_EQ(loaded.clickFilePath, tree["clickFilePath"].toString());
    EXPECT_FALSE(loaded.monoHoldStolen);
    const auto fx = tree.getChildWithName("DrumKit").getChildWithName("Fx");
    EXPECT_EQ(loaded.drumKit.fx.eq[9], static_cast<float>(fx["eq_9"]));
    EXPECT_EQ(loaded.drumKit.fx.delTimeMs, static_cast<float>(fx["delTimeMs"]));
    EXPECT_EQ(loaded.drumKit.fx.sweetener.swMix, static_cast<float>(fx["swMix"]));
    EXPECT_EQ(loaded.drumKit.keys[127].sourceKit,
              tree.getChildWithName("DrumKit").getChildWithName("Keys").getChild(1)["sourceKit"].toString());
    EXPECT_EQ(loaded.drumKit.keys[127].velCurve, 0.0f);
}

TEST(SlotXml, OlderElementsAreTranslated)
{
    struct Case
    {
        const char* what;
        juce::NamedValueSet attributes;
        void (*check)(const SlotParams&);
    };
    // monoSubMode is read when monoRetrigNew is missing: 2 gives hold, no retrigger of the new
    // note and retrigger of the stolen one; 1 gives hold with the two swapped. In the case called
    // "kept" it is the fields that keep their values, and the two attributes are ignored. ampCurve
    // 0, 1 and 2 become a K of 6, 0 and -4 unless ampCurveK is there. A missing swPeakRatio loads
    // as 1, not as the struct's default of 4, which the kit test below shows.
    const Case cases[] = {
        {"monoSubMode 2",
         {{"monoSubMode", 2}, {"monoHoldStolen", false}},
         [](const SlotParams& p) { EXPECT_TRUE(p.monoHoldStolen && ! p.monoRetrigNew && p.monoRetrigStolen); }},
        {"monoSubMode 1",
         {{"monoSubMode", 1}},
         [](const SlotParams& p) { EXPECT_TRUE(p.monoHoldStolen && p.monoRetrigNew && ! p.monoRetrigStolen); }},
        {"monoRetrigNew wins over monoSubMode",
         {{"monoSubMode", 2}, {"monoRetrigNew", true}, {"monoHoldStolen", false}},
         [](const SlotParams& p) {
             EXPECT_TRUE(! p.monoHoldStolen && p.monoRetrigNew && p.monoRetrigStolen == SlotParams{}.monoRetrigStolen);
         }},
        {"mono options without monoRetrigNew are kept",
         {{"monoHoldStolen", false}, {"monoRetrigStolen", true}},
         [](const SlotParams& p) { EXPECT_TRUE(p.monoHoldStolen && ! p.monoRetrigStolen); }},
        {"ampCurve 2", {{"ampCurve", 2}}, [](const SlotParams& p) { EXPECT_EQ(p.ampCurveK, -4.0f); }},
        {"ampCurve 1", {{"ampCurve", 1}}, [](const SlotParams& p) { EXPECT_EQ(p.ampCurveK, 0.0f); }},
        {"ampCurve 0", {{"ampCurve", 0}}, [](const SlotParams& p) { EXPECT_EQ(p.ampCurveK, 6.0f); }},
        {"ampCurveK present",
         {{"ampCurve", 2}, {"ampCurveK", 3.0}},
         [](const SlotParams& p) { EXPECT_EQ(p.ampCurveK, 3.0f); }},
        {"reverbTail from reverbSize",
         {{"reverbSize", 0.8}},
         [](const SlotParams& p) { EXPECT_EQ(p.reverbTail, 0.8f); }},
        {"swPeakRatio missing",
         {{"swMix", 0.5}},
         [](const SlotParams& p)
         {
             EXPECT_EQ(p.sweetener.swPeakRatio, 1.0f);
             EXPECT_EQ(p.sweetener.swMix, 0.5f);
         }},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree slot("Slot");
        for (const auto& a : c.attributes)
            slot.setProperty(a.name, a.value, nullptr);
        SlotParams p;
        p.decay = 2.5f; // missing attributes keep the current value
        SCOPED_TRACE(c.what);
        CorviStateXml::loadSlot(slot, p, CorviStateXml::Preset);
        EXPECT_EQ(p.decay, 2.5f);
        c.check(p);
    }
}

TEST(SlotXml, SetSlotsLoadTheInsertSwitchesOff)
{
    SlotParams saved;
    saved.eqEnabled = saved.reverbEnabled = saved.delayEnabled = true;
    saved.chorusEnabled = true;
    const auto tree = CorviStateXml::saveSlot(saved);
    struct Case
    {
        CorviStateXml::SlotLoadContext context;
        bool switchesOn;
    };
    // The value 5 names no context and must act like SetSlot, so the switches load just under
    // Preset.
    for (const auto& c : {Case{CorviStateXml::SetSlot, false}, Case{CorviStateXml::Preset, true},
                          Case{static_cast<CorviStateXml::SlotLoadContext>(5), false}})
    {
        SlotParams p;
        // Starts with the switches on, so finding them off shows that the load cleared them and
        // did not merely skip them.
        p.eqEnabled = p.reverbEnabled = p.delayEnabled = true;
        CorviStateXml::loadSlot(tree, p, c.context);
        EXPECT_EQ(p.eqEnabled, c.switchesOn);
        EXPECT_EQ(p.reverbEnabled, c.switchesOn);
        EXPECT_EQ(p.delayEnabled, c.switchesOn);
        EXPECT_TRUE(p.chorusEnabled);
    }
}

TEST(SlotXml, KitIsReplacedOnEveryLoadButNotByAnInvalidTree)
{
    SlotParams p;
    p.decay = 3.0f;
    p.drumKit.lastLoadedKit = "016";
    p.drumKit.keys[36].gain = 0.5f;

    CorviStateXml::loadSlot(juce::ValueTree(), p, CorviStateXml::Preset);
    EXPECT_EQ(p.decay, 3.0f);
    EXPECT_EQ(p.drumKit.lastLoadedKit, "016");
    EXPECT_EQ(p.drumKit.keys[36].gain, 0.5f);

    // A valid slot without a DrumKit child still resets the kit, while its own missing attributes
    // keep their values. The invalid tree above changes neither.
    CorviStateXml::loadSlot(juce::ValueTree("Slot"), p, CorviStateXml::Preset);
    EXPECT_EQ(p.decay, 3.0f);
    EXPECT_TRUE(p.drumKit.lastLoadedKit.isEmpty());
    EXPECT_EQ(p.drumKit.keys[36].gain, 1.0f);
}

TEST(SlotXml, KeyChildrenOverwriteTheirEntryWithFixedFallbacks)
{
    const auto xml = parseXmlText(R"(<Slot decay="1.5"><DrumKit lastLoadedKit="008"><Keys>
        <Key midi="36" gain="0.25" pitch="3" kickMixEnabled="0"/>
        <Key midi="36" pitch="-2" roundRobinMode="3"/>
        <Anything midi="38" sourceKit="Room" sourceRoleId="300" roundRobinMode="3" roundRobinAmt="7"/>
        <Key midi="128" gain="0.1"/><Key midi="-5" gain="0.1"/><Key gain="0.1"/>
        </Keys><Fx compRatio="4"/></DrumKit></Slot>)");
    ASSERT_NE(xml, nullptr);
    SlotParams p;
    CorviStateXml::loadSlot(juce::ValueTree::fromXml(*xml), p, CorviStateXml::SetSlot);
    const auto& kit = p.drumKit;
    EXPECT_EQ(kit.lastLoadedKit, "008");
    EXPECT_EQ(kit.keys[36].gain, 1.0f); // the second child has no gain: the fallback, not the first child's
    EXPECT_EQ(kit.keys[36].pitch, -2.0f);
    // roundRobinMode stands in when roundRobinAmt is missing, so mode 3 gives 3; key 38 has both
    // and takes the 7.
    EXPECT_EQ(kit.keys[36].roundRobinAmt, 3);
    EXPECT_TRUE(kit.keys[36].kickMixEnabled); // a missing kickMixEnabled turns the layer on
    // This child is named "Anything": entries are read whatever their type name, and just the midi
    // number decides.
    EXPECT_EQ(kit.keys[38].sourceKit, "Room");
    // Stored in one byte: 300 becomes 44.
    EXPECT_EQ(kit.keys[38].sourceRoleId, 300 & 0xFF);
    EXPECT_EQ(kit.keys[38].roundRobinAmt, 7);
    EXPECT_EQ(kit.fx.compRatio, 4.0f);
    EXPECT_EQ(kit.fx.sweetener.swPeakRatio, 1.0f);
    EXPECT_EQ(kit.fx.compAttackMs, 5.0f);
    // Loading a key without kickMixEnabled turns the layer on, while an untouched key has it off,
    // so the count shows which entries were written. Numbers 128 and -5 and the child without a
    // number must add none; a missing number read as 0 would make it 3.
    int touched = 0;
    for (const auto& key : kit.keys)
        touched += key.kickMixEnabled ? 1 : 0;
    EXPECT_EQ(touched, 2); // keys 36 and 38 only
}

// A number that is not finite, or too large for its float, leaves the field
// as a missing attribute does; a finite one is kept as written, an int
// saturating at its type's range.
TEST(SlotXml, NumbersThatAreNotFiniteLeaveTheirFieldAsItWas)
{
    struct Case
    {
        const char* text;
        bool kept;
    };
    // `kept` speaks of float fields. 1e39 is a finite double but lies above the largest float,
    // about 3.4e38, so a float field refuses it and an int field does not.
    const Case cases[] = {{"nan", false}, {"inf", false}, {"-inf", false}, {"1e39", false}, {"1e38", true}};
    for (const auto& c : cases)
    {
        juce::ValueTree slot("Slot");
        for (const char* name : {"attack", "pan", "swMix", "filterType", "eqGain_2", "ampCurveK"})
            slot.setProperty(name, c.text, nullptr);
        juce::ValueTree key("Key");
        key.setProperty("midi", 40, nullptr);
        for (const char* name : {"gain", "sourceRoleId", "roundRobinAmt"})
            key.setProperty(name, c.text, nullptr);
        juce::ValueTree kit("DrumKit");
        kit.getOrCreateChildWithName("Keys", nullptr).appendChild(key, nullptr);
        kit.getOrCreateChildWithName("Fx", nullptr).setProperty("compRatio", c.text, nullptr);
        slot.appendChild(kit, nullptr);

        SlotParams loaded;
        // Values away from the defaults show that a refused number keeps what the slot held
        // before. Key fields have no such memory: they fall back to the defaults of a new key.
        loaded.attack = 0.25f;
        loaded.filterType = 2;
        CorviStateXml::loadSlot(throughXmlText(slot), loaded, CorviStateXml::Preset);
        const SlotParams defaults;
        const DrumElementParams key0;
        const auto& key40 = loaded.drumKit.keys[40];
        if (! c.kept)
        {
            EXPECT_EQ(loaded.attack, 0.25f) << c.text;
            EXPECT_EQ(loaded.pan, defaults.pan) << c.text;
            EXPECT_EQ(loaded.sweetener.swMix, defaults.sweetener.swMix) << c.text;
            EXPECT_EQ(loaded.eqGain[2], defaults.eqGain[2]) << c.text;
            EXPECT_EQ(loaded.ampCurveK, defaults.ampCurveK) << c.text;
            EXPECT_EQ(key40.gain, key0.gain) << c.text;
            EXPECT_EQ(loaded.drumKit.fx.compRatio, DrumKitFxParams{}.compRatio) << c.text;
        }
        else
        {
            EXPECT_EQ(loaded.attack, 1e38f);
            EXPECT_EQ(loaded.sweetener.swMix, 1e38f);
            EXPECT_EQ(key40.gain, 1e38f);
        }
        // Ints saturate, so both large numbers give 2147483647, whose low eight bits make the role
        // 255. The infinities and nan do not saturate: filterType keeps its 2 and the key's
        // numbers are 0.
        const bool intKept = c.text == juce::String("1e38") || c.text == juce::String("1e39");
        EXPECT_EQ(loaded.filterType, intKept ? std::numeric_limits<int>::max() : 2) << c.text;
        EXPECT_EQ(key40.roundRobinAmt, intKept ? std::numeric_limits<int>::max() : 0) << c.text;
        EXPECT_EQ(key40.sourceRoleId, intKept ? 0xFF : 0) << c.text;
    }
}

TEST(DrumKitXml, StandaloneKitsAreReadOnlyUnderTheirOwnType)
{
    DrumKitParams kit;
    kit.lastLoadedKit = "mine";
    kit.keys[40].pitch = 5.0f;
    // A kit inside a slot has the type "DrumKit", a standalone one "CorviDrumKit". Handing over
    // the wrong one must return false and leave the kit as it was.
    const auto childForm = CorviStateXml::saveSlot(SlotParams{}).getChildWithName("DrumKit");
    EXPECT_FALSE(CorviStateXml::loadDrumKit(childForm, kit));
    EXPECT_FALSE(CorviStateXml::loadDrumKit(juce::ValueTree(), kit));
    EXPECT_EQ(kit.lastLoadedKit, "mine");
    EXPECT_EQ(kit.keys[40].pitch, 5.0f);

    EXPECT_TRUE(
        CorviStateXml::loadDrumKit(juce::ValueTree("CorviDrumKit").setProperty("lastLoadedKit", "Jazz", nullptr), kit));
    EXPECT_EQ(kit.lastLoadedKit, "Jazz");
    // The key was at 5 and the tree has no Keys child: an accepted load replaces the whole kit, so
    // what the tree leaves out goes back to its default.
    EXPECT_EQ(kit.keys[40].pitch, 0.0f);
    EXPECT_EQ(kit.fx.sweetener.swPeakRatio, 4.0f); // no "Fx": the default bus stays

    // Here an Fx child is present but lacks swPeakRatio, so the ratio becomes 1 instead of staying
    // 4. The second Key for 35 replaces the first completely, which empties sourceKit again.
    const auto xml = parseXmlText(R"(<?xml version="1.0"?><CorviDrumKit lastLoadedKit="Old">
        <Keys><Key midi="35" sourceKit="000" sourceRoleId="1"/><Key midi="35" gain="1.5"/></Keys>
        <Fx revEnabled="1" delTimeMs="400" swSoftenOn="0"/></CorviDrumKit>)");
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(CorviStateXml::loadDrumKit(juce::ValueTree::fromXml(*xml), kit));
    EXPECT_EQ(kit.lastLoadedKit, "Old");
    EXPECT_TRUE(kit.keys[35].sourceKit.isEmpty());
    EXPECT_EQ(kit.keys[35].gain, 1.5f);
    EXPECT_TRUE(kit.keys[35].kickMixEnabled);
    EXPECT_TRUE(kit.fx.revEnabled);
    EXPECT_EQ(kit.fx.delTimeMs, 400.0f);
    EXPECT_FALSE(kit.fx.sweetener.swSoftenOn);
    EXPECT_EQ(kit.fx.sweetener.swPeakRatio, 1.0f);
}
} // namespace Corvi
