/*
 * Converts slot and drum kit records to value trees and back by walking tables that pair each
 * attribute name with a member of the record. Saving writes the tables in a fixed order; loading
 * walks the same tables and leaves a field alone when its attribute is missing, except where a
 * rule or a fallback for older elements says otherwise. Slot fields go through readSlotField(),
 * whose rules depend on fields read earlier in the same pass, so the table order matters for
 * loading too. A kit is nested in its slot and is rebuilt from defaults, with only the keys that
 * differ from them saved.
 */
#include "sources/CorviStateXml.h"

#include "base/Numbers.h"

#include <cmath>
#include <variant>
#include <vector>

namespace Corvi
{
namespace
{
// One saved field: its attribute name and where it lives in the record. The
// tables below drive writing, reading and the "key at defaults" test alike.
template <typename Record>
struct Field
{
    using Member = std::variant<float Record::*, int Record::*, bool Record::*, juce::String Record::*,
                                uint8_t Record::*, std::array<float, SlotParams::kEqBands> Record::*,
                                std::array<float, DrumKitFxParams::kEqBands> Record::*>;

    // How loadSlot treats the field beyond "missing keeps the current value".
    enum class Rule
    {
        // Only readSlotField() acts on these rules. readFields() ignores them, so a rule given to
        // a field of another table, or to an equaliser band of a slot, has no effect.
        plain,
        insertSwitch, // not read in the SetSlot context
        monoOption,   // read only when the element has "monoRetrigNew"
        ampCurveK,    // derived from ampCurve when missing
        reverbTail,   // falls back to reverbSize
    };

    juce::Identifier name;
    // The two array alternatives must have different band counts: if both were the same type, an
    // array member could not be turned into this variant without ambiguity.
    Member member;
    int index = 0; // element of an array member
    Rule rule = Rule::plain;
    double tolerance = 0.0; // largest difference still counted as the default; 0 compares exactly
};

// Owner is deduced apart from Record because Record is const when saving or comparing, while the
// member pointer still names the plain type. The result is then a const reference.
template <typename Record, typename Owner, typename T>
auto& valueOf(Record& record, T Owner::*member, int)
{
    return record.*member;
}

// Chosen over the overload above for array members, being the more specialised of the two. The
// index is not checked, so the tables must keep it below N.
template <typename Record, typename Owner, typename T, size_t N>
auto& valueOf(Record& record, std::array<T, N> Owner::*member, int index)
{
    return (record.*member)[static_cast<size_t>(index)];
}

// A float fits a double exactly, so the tree holds the very value of the field.
juce::var toVar(float v)
{
    return static_cast<double>(v);
}
juce::var toVar(int v)
{
    return v;
}
juce::var toVar(bool v)
{
    return v;
}
juce::var toVar(const juce::String& v)
{
    return v;
}
// Goes through int so that the value is kept as a number and not as a character.
juce::var toVar(uint8_t v)
{
    return static_cast<int>(v);
}

// A number that is not finite (or does not fit a float) leaves its field as
// it was, as a missing attribute does, so that no file hands the engine NaN
// or an infinity. Ranges are the engine's business when it applies a record.
void fromVar(const juce::var& v, float& out)
{
    readFinite(v, out);
}
void fromVar(const juce::var& v, int& out)
{
    readFinite(v, out);
}
// Unlike the numeric overloads this one has no unreadable case: an attribute that is present sets
// the switch, and text that does not mean true turns it off instead of keeping the current value.
void fromVar(const juce::var& v, bool& out)
{
    out = static_cast<bool>(v);
}
void fromVar(const juce::var& v, juce::String& out)
{
    out = v.toString();
}
void fromVar(const juce::var& v, uint8_t& out)
{
    constexpr int kLowByte = 0xFF;
    // Starts from the current value, so an unreadable number leaves the field unchanged. A number
    // outside 0 to 255 keeps its low byte: 300 becomes 44 and -1 becomes 255.
    int number = out;
    fromVar(v, number);
    out = static_cast<uint8_t>(number & kLowByte);
}

template <typename T>
bool sameValue(const T& a, const T& b, double)
{
    return a == b;
}
// Preferred over the template for floats. The comparison is strict, so a difference equal to the
// tolerance already counts as a change, and NaN never equals anything, which makes atDefaults()
// report such a record as changed.
bool sameValue(float a, float b, double tolerance)
{
    if (tolerance <= 0.0)
        return a == b;
    return std::abs(static_cast<double>(a) - static_cast<double>(b)) < tolerance;
}

template <typename Record>
void writeFields(juce::ValueTree& tree, const std::vector<Field<Record>>& fields, const Record& record)
{
    // The visitor is compiled once per member type, and overload resolution picks the matching
    // valueOf() and toVar(). Passing no undo manager means the writes cannot be undone as user
    // actions.
    for (const auto& f : fields)
        std::visit([&](auto member) { tree.setProperty(f.name, toVar(valueOf(record, member, f.index)), nullptr); },
                   f.member);
}

// Missing attributes keep the current value.
template <typename Record>
void readField(const juce::ValueTree& tree, const Field<Record>& f, Record& record)
{
    // A pointer is asked for because it tells a missing attribute from one with an empty value;
    // the latter still goes to fromVar().
    const juce::var* value = tree.getPropertyPointer(f.name);
    if (value == nullptr)
        return;
    std::visit([&](auto member) { fromVar(*value, valueOf(record, member, f.index)); }, f.member);
}

template <typename Record>
void readFields(const juce::ValueTree& tree, const std::vector<Field<Record>>& fields, Record& record)
{
    for (const auto& f : fields)
        readField(tree, f, record);
}

template <typename Record>
bool atDefaults(const std::vector<Field<Record>>& fields, const Record& record)
{
    // Built once per record type. Only fields in the table are compared, so a difference in a
    // member that the table lacks does not make the record count as changed.
    static const Record defaults;
    for (const auto& f : fields)
    {
        const bool same = std::visit(
            [&](auto member)
            { return sameValue(valueOf(record, member, f.index), valueOf(defaults, member, f.index), f.tolerance); },
            f.member);
        if (! same)
            return false;
    }
    return true;
}

using SlotField = Field<SlotParams>;
using SlotRule = SlotField::Rule;
using SweetenerField = Field<SweetenerParams>;
using KeyField = Field<DrumElementParams>;
using FxField = Field<DrumKitFxParams>;

// These names and the attribute names in the tables are the saved format: changing one makes
// elements saved earlier lose that value on loading.
const juce::Identifier kSlotType{"Slot"};
const juce::Identifier kDrumKitType{"DrumKit"};
const juce::Identifier kKeysType{"Keys"};
const juce::Identifier kKeyType{"Key"};
const juce::Identifier kFxType{"Fx"};
const juce::Identifier kStandaloneKitType{"CorviDrumKit"};
const juce::Identifier kLastLoadedKit{"lastLoadedKit"};
const juce::Identifier kMidi{"midi"};
const juce::Identifier kAmpCurveK{"ampCurveK"};
const juce::Identifier kMonoRetrigNew{"monoRetrigNew"};
// Together with roundRobinMode this name is only read, for older elements; saving writes the
// separate mono options and roundRobinAmt instead.
const juce::Identifier kMonoSubMode{"monoSubMode"};
const juce::Identifier kSwPeakRatio{"swPeakRatio"};
const juce::Identifier kRoundRobinMode{"roundRobinMode"};

// Values that older elements fall back to.
constexpr float kMissingPeakRatio = 1.0f;
// Any other sub mode turns both retrigger options off.
constexpr int kMonoSubModeRetrigNew = 1;
constexpr int kMonoSubModeRetrigStolen = 2;

// "Slot" attributes before the sweetener, in the order written.
const std::vector<SlotField>& slotFields()
{
    using P = SlotParams;
    // Loading follows this order as well. ampCurve must stand before ampCurveK and reverbSize
    // before reverbTail, because the later field of each pair is derived from the earlier one when
    // its own attribute is missing.
    static const std::vector<SlotField> fields{
        {"attack", &P::attack},
        {"decay", &P::decay},
        {"sustain", &P::sustain},
        {"release", &P::release},
        {"ampCurve", &P::ampCurve},
        {"ampCurveK", &P::ampCurveK, 0, SlotRule::ampCurveK},
        {"pan", &P::pan},
        {"filterCutoff", &P::filterCutoff},
        {"filterReson", &P::filterReson},
        {"filterType", &P::filterType},
        {"filterKeytrack", &P::filterKeytrack},
        {"variationAmount", &P::variationAmount},
        {"filterHpNorm", &P::filterHpNorm},
        {"filterLpNorm", &P::filterLpNorm},
        {"fEnvA", &P::fEnvA},
        {"fEnvD", &P::fEnvD},
        {"fEnvS", &P::fEnvS},
        {"fEnvR", &P::fEnvR},
        {"fEnvAmount", &P::fEnvAmount},
        {"playMode", &P::playMode},
        {"monoHoldStolen", &P::monoHoldStolen, 0, SlotRule::monoOption},
        {"monoRetrigNew", &P::monoRetrigNew, 0, SlotRule::monoOption},
        {"monoRetrigStolen", &P::monoRetrigStolen, 0, SlotRule::monoOption},
        {"portamentoTime", &P::portamentoTime},
        {"octaveOffset", &P::octaveOffset},
        {"noteRangeOn", &P::noteRangeOn},
        {"noteRangeLo", &P::noteRangeLo},
        {"noteRangeHi", &P::noteRangeHi},
        {"ampLfoRate", &P::ampLfoRate},
        {"ampLfoDepth", &P::ampLfoDepth},
        {"ampLfoDelay", &P::ampLfoDelay},
        {"filtLfoRate", &P::filtLfoRate},
        {"filtLfoDepth", &P::filtLfoDepth},
        {"filtLfoDelay", &P::filtLfoDelay},
        {"ampLfoEnabled", &P::ampLfoEnabled},
        {"filtLfoEnabled", &P::filtLfoEnabled},
        {"glideMode", &P::glideMode},
        {"glideDepth", &P::glideDepth},
        {"glideTimeMs", &P::glideTimeMs},
        {"glideShapeK", &P::glideShapeK},
        {"glideEveryN", &P::glideEveryN},
        {"glideOdds", &P::glideOdds},
        {"glideVelMin", &P::glideVelMin},
        {"pitchLfoRate", &P::pitchLfoRate},
        {"pitchLfoDepth", &P::pitchLfoDepth},
        {"pitchLfoDelay", &P::pitchLfoDelay},
        {"pEnvA", &P::pEnvA},
        {"pEnvD", &P::pEnvD},
        {"pEnvS", &P::pEnvS},
        {"pEnvR", &P::pEnvR},
        {"pEnvDepth", &P::pEnvDepth},
        {"reverbSize", &P::reverbSize},
        {"reverbDamp", &P::reverbDamp},
        {"reverbWet", &P::reverbWet},
        {"reverbDry", &P::reverbDry},
        {"reverbTail", &P::reverbTail, 0, SlotRule::reverbTail},
        {"reverbHpNorm", &P::reverbHpNorm},
        {"reverbLpNorm", &P::reverbLpNorm},
        {"reverbPreDelay", &P::reverbPreDelay},
        {"gainPercent", &P::gainPercent},
        {"baseUnityDb", &P::baseUnityDb},
        {"delayTimeSig", &P::delayTimeSig},
        {"delayDiv", &P::delayDiv},
        {"delayFeedback", &P::delayFeedback},
        {"delayWet", &P::delayWet},
        {"delayDry", &P::delayDry},
        {"delayWetBase", &P::delayWetBase},
        {"reverbWetBase", &P::reverbWetBase},
        {"delayDampHz", &P::delayDampHz},
        {"delayHpHz", &P::delayHpHz},
        {"delaySmoothMs", &P::delaySmoothMs},
        {"eqEnabled", &P::eqEnabled, 0, SlotRule::insertSwitch},
        {"reverbEnabled", &P::reverbEnabled, 0, SlotRule::insertSwitch},
        {"delayEnabled", &P::delayEnabled, 0, SlotRule::insertSwitch},
        {"clickEnabled", &P::clickEnabled},
        {"clickVolume", &P::clickVolume},
        {"clickDecayMs", &P::clickDecayMs},
        {"clickFilePath", &P::clickFilePath},
        {"chorusEnabled", &P::chorusEnabled},
        {"chorusRate", &P::chorusRate},
        {"chorusDepth", &P::chorusDepth},
        {"chorusMix", &P::chorusMix},
        {"wahEnabled", &P::wahEnabled},
        {"wahSensitivity", &P::wahSensitivity},
        {"wahRate", &P::wahRate},
        {"wahLfoDepth", &P::wahLfoDepth},
        {"wahBaseHz", &P::wahBaseHz},
        {"wahQ", &P::wahQ},
        {"wahMix", &P::wahMix},
        {"phaserEnabled", &P::phaserEnabled},
        {"phaserRate", &P::phaserRate},
        {"phaserDepth", &P::phaserDepth},
        {"phaserFeedback", &P::phaserFeedback},
        {"phaserMix", &P::phaserMix},
        {"velCurve", &P::velCurve},
    };
    return fields;
}

// The five equaliser bands, gain and frequency of each band in turn.
const std::vector<SlotField>& slotBandFields()
{
    static const std::vector<SlotField> fields = []
    {
        std::vector<SlotField> bands;
        for (int i = 0; i < SlotParams::kEqBands; ++i)
        {
            // Gives eqGain_0, eqFreq_0, eqGain_1 and so on; the number in the name is also the
            // array index, so both must change together.
            bands.push_back({"eqGain_" + juce::String(i), &SlotParams::eqGain, i});
            bands.push_back({"eqFreq_" + juce::String(i), &SlotParams::eqFreq, i});
        }
        return bands;
    }();
    return fields;
}

const std::vector<SweetenerField>& sweetenerFields()
{
    using S = SweetenerParams;
    static const std::vector<SweetenerField> fields{
        {"swEnabled", &S::swEnabled},       {"swMix", &S::swMix},
        {"swSoftenOn", &S::swSoftenOn},     {"swSoftenDepth", &S::swSoftenDepth},
        {"swSoftenMs", &S::swSoftenMs},     {"swPeakOn", &S::swPeakOn},
        {"swPeakCeilDb", &S::swPeakCeilDb}, {"swPeakRatio", &S::swPeakRatio},
        {"swTameOn", &S::swTameOn},         {"swTameDepthDb", &S::swTameDepthDb},
        {"swTameFreqHz", &S::swTameFreqHz}, {"swRoundOn", &S::swRoundOn},
        {"swRoundDrive", &S::swRoundDrive}, {"swRoundMix", &S::swRoundMix},
    };
    return fields;
}

// "Key" attributes after "midi". The tolerances decide when a key still
// counts as a default key and is left out.
const std::vector<KeyField>& keyFields()
{
    using K = DrumElementParams;
    using KRule = KeyField::Rule;
    // Fields listed without a tolerance are compared exactly. With kLevel a gain that is 0.0000005
    // off its default still counts as untouched, while one that is 0.000002 off causes the whole
    // key to be saved.
    constexpr double kLevel = 0.000001;
    constexpr double kTime = 0.000000001;
    static const std::vector<KeyField> fields{
        {"sourceKit", &K::sourceKit},
        {"sourceRoleId", &K::sourceRoleId},
        {"gain", &K::gain, 0, KRule::plain, kLevel},
        {"pitch", &K::pitch, 0, KRule::plain, kLevel},
        {"filterCutoff", &K::filterCutoff, 0, KRule::plain, kLevel},
        {"filterHpNorm", &K::filterHpNorm, 0, KRule::plain, kLevel},
        {"filterLpNorm", &K::filterLpNorm, 0, KRule::plain, kLevel},
        {"roundRobinAmt", &K::roundRobinAmt},
        {"attack", &K::attack, 0, KRule::plain, kTime},
        {"length", &K::length, 0, KRule::plain, kLevel},
        {"release", &K::release, 0, KRule::plain, kTime},
        {"fxSend", &K::fxSend, 0, KRule::plain, kLevel},
        {"fullLength", &K::fullLength},
        {"kickMixEnabled", &K::kickMixEnabled},
        {"kickMixAmount", &K::kickMixAmount, 0, KRule::plain, kLevel},
        {"kickMixVariant", &K::kickMixVariant},
    };
    return fields;
}

// "Fx" attributes before the sweetener.
const std::vector<FxField>& fxFields()
{
    using F = DrumKitFxParams;
    static const std::vector<FxField> fields = []
    {
        std::vector<FxField> list;
        // The band attributes come first, then the single fields appended below, and writeFields()
        // keeps that order in the element.
        for (int i = 0; i < F::kEqBands; ++i)
            list.push_back({"eq_" + juce::String(i), &F::eq, i});
        const std::vector<FxField> rest{
            {"satDrive", &F::satDrive},
            {"chorusSend", &F::chorusSend},
            {"wahSend", &F::wahSend},
            {"phaserSend", &F::phaserSend},
            {"satMix", &F::satMix},
            {"compThreshDb", &F::compThreshDb},
            {"compRatio", &F::compRatio},
            {"compAttackMs", &F::compAttackMs},
            {"compReleaseMs", &F::compReleaseMs},
            {"compMakeupDb", &F::compMakeupDb},
            {"revSize", &F::revSize},
            {"revDamp", &F::revDamp},
            {"revWet", &F::revWet},
            {"revDry", &F::revDry},
            {"revTail", &F::revTail},
            {"revPreDelay", &F::revPreDelay},
            {"revHpNorm", &F::revHpNorm},
            {"revLpNorm", &F::revLpNorm},
            {"revAlgo", &F::revAlgo},
            {"revWetBase", &F::revWetBase},
            {"delSync", &F::delSync},
            {"delTimeSig", &F::delTimeSig},
            {"delDiv", &F::delDiv},
            {"delTimeMs", &F::delTimeMs},
            {"delFb", &F::delFb},
            {"delWet", &F::delWet},
            {"delDry", &F::delDry},
            {"delWetBase", &F::delWetBase},
            {"pan", &F::pan},
            {"fxWet", &F::fxWet},
        };
        list.insert(list.end(), rest.begin(), rest.end());
        return list;
    }();
    return fields;
}

// "Fx" attributes after the sweetener.
const std::vector<FxField>& fxSwitchFields()
{
    using F = DrumKitFxParams;
    // Kept apart from fxFields() only for the order of writing; reading goes by name, so there the
    // split makes no difference. All of these are read as they stand, unlike the slot's insert
    // switches.
    static const std::vector<FxField> fields{
        {"eqEnabled", &F::eqEnabled},   {"satEnabled", &F::satEnabled}, {"compEnabled", &F::compEnabled},
        {"revEnabled", &F::revEnabled}, {"delEnabled", &F::delEnabled},
    };
    return fields;
}

// The shape constant that an older element's curve kind stands for.
float ampCurveKFor(int ampCurve)
{
    struct CurveKind
    {
        int kind;
        float shapeK;
    };
    // An element with ampCurve 2 and no ampCurveK gets -4.0, and one with ampCurve 1 gets 0.0. Any
    // other kind falls through to the default shape of a new SlotParams.
    constexpr CurveKind kOlderCurveKinds[] = {{1, 0.0f}, {2, -4.0f}};
    for (const auto& curve : kOlderCurveKinds)
        if (curve.kind == ampCurve)
            return curve.shapeK;
    return SlotParams{}.ampCurveK;
}

void readSlotField(const juce::ValueTree& slot, const SlotField& f, SlotParams& params,
                   CorviStateXml::SlotLoadContext context)
{
    switch (f.rule)
    {
    case SlotRule::plain:
        readField(slot, f, params);
        return;
    case SlotRule::insertSwitch:
        // Outside the Preset context the switch is turned off, not kept, even if the element has
        // it on. The std::get throws for a member that is not a bool, so this rule suits bool
        // fields only.
        if (context == CorviStateXml::Preset)
            readField(slot, f, params);
        else
            params.*std::get<bool SlotParams::*>(f.member) = false;
        return;
    case SlotRule::monoOption:
        // The presence of monoRetrigNew stands for all three options. Without it they are left
        // alone here, and readOlderMonoMode() may set them afterwards.
        if (slot.hasProperty(kMonoRetrigNew))
            readField(slot, f, params);
        return;
    case SlotRule::ampCurveK:
        // When the attribute is missing the constant comes from params.ampCurve, which was read
        // earlier in this pass or, if that is missing too, is still the caller's value.
        if (slot.hasProperty(f.name))
            readField(slot, f, params);
        else
            params.ampCurveK = ampCurveKFor(params.ampCurve);
        return;
    case SlotRule::reverbTail:
        // Takes the reverbSize just read, so an older element with reverbSize 0.7 and no tail gets
        // a tail of 0.7.
        if (slot.hasProperty(f.name))
            readField(slot, f, params);
        else
            params.reverbTail = params.reverbSize;
        return;
    }
}

void readOlderMonoMode(const juce::ValueTree& slot, SlotParams& params)
{
    // The newer attribute wins if both are present, and with neither the three options keep their
    // current values.
    if (slot.hasProperty(kMonoRetrigNew) || ! slot.hasProperty(kMonoSubMode))
        return;
    const int subMode = intProperty(slot, kMonoSubMode, 0);
    // Sub mode 1 gives hold and retrigger new, sub mode 2 gives hold and retrigger stolen, and 0
    // or an unknown number gives hold alone.
    params.monoHoldStolen = true;
    params.monoRetrigNew = subMode == kMonoSubModeRetrigNew;
    params.monoRetrigStolen = subMode == kMonoSubModeRetrigStolen;
}

juce::ValueTree writeKey(int note, const DrumElementParams& key)
{
    juce::ValueTree tree(kKeyType);
    // The key's number is its index in the kit's array. It has to be saved because unchanged keys
    // are left out, so a child's position says nothing about its note.
    tree.setProperty(kMidi, note, nullptr);
    writeFields(tree, keyFields(), key);
    return tree;
}

// A key child overwrites its whole entry: attributes it lacks take fixed
// fallbacks, not the entry's current values.
void readKey(const juce::ValueTree& child, DrumElementParams& key)
{
    DrumElementParams read;
    // velCurve is not in the key table, so it would be lost when the entry is replaced below
    // unless it were carried over.
    read.velCurve = key.velCurve;
    // These fallbacks must be set before readFields(), which replaces them where the attribute
    // exists. With roundRobinMode 2 and no roundRobinAmt the amount is 2; if roundRobinAmt is 1 as
    // well, the amount is 1.
    read.kickMixEnabled = true;
    read.roundRobinAmt = intProperty(child, kRoundRobinMode, 0);
    readFields(child, keyFields(), read);
    key = read;
}

juce::ValueTree writeFx(const DrumKitFxParams& fx)
{
    juce::ValueTree tree(kFxType);
    writeFields(tree, fxFields(), fx);
    // The sweetener shares the Fx element instead of having a child of its own, so its names must
    // not match any in the two Fx tables.
    CorviStateXml::writeSweetener(tree, fx.sweetener);
    writeFields(tree, fxSwitchFields(), fx);
    return tree;
}

juce::ValueTree writeKit(const DrumKitParams& kit)
{
    juce::ValueTree tree(kDrumKitType);
    tree.setProperty(kLastLoadedKit, kit.lastLoadedKit, nullptr);
    juce::ValueTree keys(kKeysType);
    for (int note = 0; note < DrumKitParams::kNumKeys; ++note)
    {
        const auto& key = kit.keys[static_cast<size_t>(note)];
        // An omitted key comes back right only because both callers of readKit() reset the kit to
        // defaults first.
        if (! atDefaults(keyFields(), key))
            keys.appendChild(writeKey(note, key), nullptr);
    }
    // Added even when no key was changed, so a saved kit has both a Keys and an Fx child.
    tree.appendChild(keys, nullptr);
    tree.appendChild(writeFx(kit.fx), nullptr);
    return tree;
}

// Reads a kit element into kit, which the caller has reset to defaults.
void readKit(const juce::ValueTree& tree, DrumKitParams& kit)
{
    kit.lastLoadedKit = tree.getProperty(kLastLoadedKit, juce::String()).toString();
    // Without a Keys child the lookup gives an invalid tree, which has no children, so the loop
    // does nothing and the keys stay at their defaults.
    for (const auto& child : tree.getChildWithName(kKeysType))
    {
        // A child without a usable note number gets -1. The check must come before the number is
        // used as an array index; a rejected child is skipped and the rest are still read.
        const int note = intProperty(child, kMidi, -1);
        if (! DrumKitParams::isValidKey(note))
            continue;
        // If two children name the same note, the later one replaces the earlier.
        readKey(child, kit.keys[static_cast<size_t>(note)]);
    }
    const auto fx = tree.getChildWithName(kFxType);
    // A kit without effects keeps the default ones. This return ends the whole function, so
    // anything read after it would be skipped for such kits.
    if (! fx.isValid())
        return;
    readFields(fx, fxFields(), kit.fx);
    CorviStateXml::readSweetener(fx, kit.fx.sweetener);
    readFields(fx, fxSwitchFields(), kit.fx);
}
} // namespace

juce::ValueTree CorviStateXml::saveSlot(const SlotParams& params)
{
    juce::ValueTree slot(kSlotType);
    // The order of these calls fixes the order of the attributes: slot fields, sweetener, then
    // equaliser bands. The kit follows as a child element.
    writeFields(slot, slotFields(), params);
    writeSweetener(slot, params.sweetener);
    writeFields(slot, slotBandFields(), params);
    slot.appendChild(writeKit(params.drumKit), nullptr);
    return slot;
}

void CorviStateXml::loadSlot(const juce::ValueTree& slot, SlotParams& params, SlotLoadContext context)
{
    // An invalid tree changes nothing, not even the drum kit, which a valid slot without a kit
    // element resets.
    if (! slot.isValid())
        return;
    for (const auto& f : slotFields())
        readSlotField(slot, f, params, context);
    // Fills in the options that the monoOption rule left alone. The two never set the same field
    // in one load, since one needs monoRetrigNew to be present and the other needs it missing.
    readOlderMonoMode(slot, params);
    readSweetener(slot, params.sweetener);
    readFields(slot, slotBandFields(), params);

    // Unlike the slot's own fields, the kit never keeps earlier values: a slot saved without a kit
    // must not inherit the keys of the one loaded before it.
    params.drumKit = DrumKitParams{};
    const auto kit = slot.getChildWithName(kDrumKitType);
    if (kit.isValid())
        readKit(kit, params.drumKit);
}

void CorviStateXml::writeSweetener(juce::ValueTree& tree, const SweetenerParams& sweetener)
{
    writeFields(tree, sweetenerFields(), sweetener);
}

void CorviStateXml::readSweetener(const juce::ValueTree& tree, SweetenerParams& sweetener)
{
    // This one field does not keep its current value when missing. It is set to 1.0 before the
    // read so that swPeakRatio, when present, still replaces it.
    if (! tree.hasProperty(kSwPeakRatio))
        sweetener.swPeakRatio = kMissingPeakRatio;
    readFields(tree, sweetenerFields(), sweetener);
}

bool CorviStateXml::loadDrumKit(const juce::ValueTree& tree, DrumKitParams& kit)
{
    // Checked before the reset below, so a refused tree leaves the caller's kit as it was. The
    // type differs from the DrumKit element inside a slot, though the contents are read the same
    // way.
    if (! tree.isValid() || ! tree.hasType(kStandaloneKitType))
        return false;
    kit = DrumKitParams{};
    readKit(tree, kit);
    // Success means only that the element had the right type; keys or effects it lacks are left at
    // their defaults.
    return true;
}
} // namespace Corvi
