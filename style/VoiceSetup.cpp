// The style player's preparation of the eight style channels for a new style.

#include "base/StyleLevels.h"
#include "style/StylePlayer.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
// Bank 127 is a drum kit on any element, bank 126 only on elements 0 and 1, as the test in
// setupVoices has it.
constexpr int kDrumKitBank = 127, kPercussionKitBank = 126;
constexpr int kHighestCountedKey = 95;
constexpr int kDefaultVolume = 100;
constexpr int kMaxVolume = 254;
constexpr float kMaxControllerGain = 4.5f;
constexpr float kBoostDbPerPercent = 0.24f;

bool isKitVariant(int lsb)
{
    return lsb == 8 || lsb == 9;
}

// When a source has several rules in a section, only the first one counts here. The function
// doesn't look at section.present, which its callers test first. The pointer leads into
// section.casm and lasts only while that vector stays unchanged.
const CasmEntry* firstRuleFor(const StyleSectionData& section, int sourceChannel)
{
    for (const auto& rule : section.casm)
        if (rule.sourceChannel == sourceChannel)
            return &rule;
    return nullptr;
}

bool hasName(const CasmEntry& rule)
{
    return rule.voiceName[0] != '\0';
}

// The General MIDI program of a style voice, by the MegaVoice rules for bank 8 and the
// bass-role correction on the bass element.
int mappedProgram(const BankProgramMap& map, int msb, int lsb, int program, const char* name, int element)
{
    // A missing program (-1) counts as 0, and a large one wraps round to stay below kPrograms.
    int p = program < 0 ? 0 : program % StylePlayer::kPrograms;
    if (msb == BankProgramMap::kMegaVoiceBank)
        p = map.resolve(msb, lsb, p, name);
    if (element == StylePlayer::kBass)
        p = BankProgramMap::correctFlagForBassRole(p, name);
    return p;
}

// Sources from 8 up take part even with no rule; the lower ones need a rule in a present section.
bool takesPart(const StyleData& style, int sourceChannel)
{
    return sourceChannel >= 8 || StylePlayer::sourceHasCasm(style, sourceChannel);
}

bool isKitBank(int msb)
{
    return msb == kDrumKitBank || msb == kPercussionKitBank;
}

// The voice a melodic part starts on: its setup voice when that has a program,
// else the first pitched voice its sections switch to, else the setup voice
// (a bank alone, or nothing but a name).
StyleVoiceSetup startingVoice(const StyleData& style, int sourceChannel)
{
    const StyleVoiceSetup& setup = style.voiceSetup[static_cast<size_t>(sourceChannel)];
    if (setup.program >= 0)
        return setup;
    for (const auto& voice : style.channelVoiceManifests[static_cast<size_t>(sourceChannel)])
        if (voice.program >= 0 && ! isKitBank(voice.bankMsb))
            return voice;
    return setup;
}
} // namespace

bool StylePlayer::sourceHasCasm(const StyleData& style, int sourceChannel)
{
    for (const auto& section : style.sections)
        if (section.present && firstRuleFor(section, sourceChannel) != nullptr)
            return true;
    return false;
}

// Lists without repeats the elements a source plays on, in section order, and returns how many.
// Sections sending it to elements 4, 4 and 5 give {4, 5} and 2. Array entries past the count stay
// unset.
int StylePlayer::collectDestChannels(const StyleData& style, int sourceChannel, int (&elements)[kElements])
{
    int count = 0;
    for (const auto& section : style.sections)
    {
        const CasmEntry* rule = section.present ? firstRuleFor(section, sourceChannel) : nullptr;
        if (rule == nullptr || count >= kElements)
            continue;
        const int element = elementFor(rule->destChannel);
        if (std::find(elements, elements + count, element) == elements + count)
            elements[count++] = element;
    }
    if (count == 0)
        elements[count++] = elementFor(sourceChannel);
    return count;
}

// The one element a source is set up on, taken from the first present section with a rule for it.
// collectDestChannels puts the same element first in its list.
int StylePlayer::resolveDestChannel(const StyleData& style, int sourceChannel)
{
    for (const auto& section : style.sections)
        if (const CasmEntry* rule = section.present ? firstRuleFor(section, sourceChannel) : nullptr)
            return elementFor(rule->destChannel);
    return elementFor(sourceChannel);
}

// Searches twice. Given an element, it first wants a named rule that sends the source there.
// Failing that, or with element -1, it takes the first name among the present sections' first
// rules for the source, whatever their destination. The result points into the style, so it must
// not outlive it, and is null when no name is found.
const char* StylePlayer::casmVoiceNameFor(const StyleData& style, int sourceChannel, int element)
{
    if (element >= 0)
        for (const auto& section : style.sections)
            for (const auto& rule : section.casm)
                if (rule.sourceChannel == sourceChannel && elementFor(rule.destChannel) == element && hasName(rule))
                    return rule.voiceName;
    for (const auto& section : style.sections)
        if (const CasmEntry* rule = section.present ? firstRuleFor(section, sourceChannel) : nullptr)
            if (hasName(*rule))
                return rule->voiceName;
    return nullptr;
}

// The order of the steps matters. Resetting comes before the steps that fill in values, slot
// overrides follow the style's own voices so that they win, and emptying comes after both because
// it relies on their marks in setUp.
void StylePlayer::applyVoiceSetup(const StyleData& style)
{
    setupChordalParts(style);
    bankMap.instrumentCount = engine.instrumentCount();
    setupEnabled = style.styleVoicesEnabled;

    VoiceMemories m;
    resetElements(m);
    // measureKeyRanges reads this flag to decide about notes without a rule, so all sections must
    // be looked at first.
    for (const auto& section : style.sections)
        m.styleHasCasm = m.styleHasCasm || (section.present && ! section.casm.empty());
    measureKeyRanges(style, m);
    preloadVoices(style);

    std::array<bool, kElements> setUp{};
    setupVoices(style, m, setUp);
    applySlotOverrides(style, setUp);
    emptyUnusedElements(setUp, m);
    engine.setStyleLevelFactor(1.0f);
    applyStyleBoost();

    m.generation = ++setupCount;
    voiceHandover.publish(std::make_shared<VoiceMemories>(m));
    handoverGeneration = m.generation;
}

void StylePlayer::setupChordalParts(const StyleData& style)
{
    // Cleared everywhere first, since the loop below only switches it on. Where two destinations
    // share an element, one chordal destination is enough.
    for (int el = 0; el < kElements; ++el)
        engine.setForcePoly(el, false);
    for (int dest = 0; dest < kStyleSourceChannels; ++dest)
        if (style.chordalDestinations[static_cast<size_t>(dest)])
            engine.setForcePoly(elementFor(dest), true);
}

void StylePlayer::resetElements(VoiceMemories& m)
{
    // Stays true only where no voice of the style is set up and nothing is emptied: on elements
    // that ignore program changes or are filled by a slot override alone.
    m.keepApplied.fill(true);
    // Cleared together with stylePreset, so that endOverride can't bring back a voice of the
    // previous style.
    styleKit.fill({});
    for (int el = 0; el < kElements; ++el)
    {
        stylePreset[el] = -1;
        engine.setChannelVolumeDerived(el, 1.0f);
        engine.setChannelBalanceGain(el, 1.0f);
        engine.setControllerVolumeGain(el, 1.0f);
    }
}

void StylePlayer::measureKeyRanges(const StyleData& style, VoiceMemories& m) const
{
    for (const auto& section : style.sections)
    {
        if (! section.present)
            continue;
        for (const uint64_t index : section.eventIndices)
        {
            if (index >= style.events.size())
                continue;
            const StyleEvent& ev = style.events[static_cast<size_t>(index)];
            if (! ev.isNoteOn() || ev.data1 > kHighestCountedKey)
                continue;
            const CasmEntry* rule = firstRuleFor(section, ev.channel);
            // A note without a rule counts only on channels 8 to 15, and only when no present
            // section of the style has rules.
            if (rule == nullptr && (m.styleHasCasm || ev.channel < 8 || ev.channel > 15))
                continue;
            const auto el = static_cast<size_t>(elementFor(rule != nullptr ? rule->destChannel : ev.channel));
            // A negative bound means no note so far. Keys 40, 52, 36 move low from 40 to 36 and
            // high from 40 to 52.
            if (m.megaVoiceLow[el] < 0 || ev.data1 < m.megaVoiceLow[el])
                m.megaVoiceLow[el] = ev.data1;
            if (m.megaVoiceHigh[el] < 0 || ev.data1 > m.megaVoiceHigh[el])
                m.megaVoiceHigh[el] = ev.data1;
        }
    }
}

// When a full kit loader is set and takes the request, no numbered kit is loaded. Otherwise the
// number comes from the map or, if that is unset or gives a negative one, from the bank: 126 gives
// kit 0, and 127 with program 25 gives kit 25.
void StylePlayer::preloadKit(int element, int msb, int lsb, int program, bool tryFullKit)
{
    if (tryFullKit && fullKitLoader && fullKitLoader(element, msb, lsb, program, element == kPercussion))
        return;
    engine.setStrictDrumKeys(element, isKitVariant(lsb));
    int kit = kitNumberMap ? kitNumberMap(msb, lsb, program) : -1;
    if (kit < 0)
        kit = msb == kPercussionKitBank ? 0 : program;
    engine.preloadDrumKit(element, kit);
}

void StylePlayer::preloadVoices(const StyleData& style)
{
    for (int source = 0; source < kStyleSourceChannels; ++source)
    {
        if (! takesPart(style, source))
            continue;
        int elements[kElements];
        const int count = collectDestChannels(style, source, elements);
        const bool feedsDrums = std::find(elements, elements + count, kDrums) != elements + count ||
                                std::find(elements, elements + count, kPercussion) != elements + count;
        for (const auto& voice : style.channelVoiceManifests[static_cast<size_t>(source)])
        {
            for (int i = 0; i < count; ++i)
            {
                const int el = elements[i];
                if (voice.bankMsb == kDrumKitBank)
                {
                    if (! ignoreProgramChanges[el])
                        preloadKit(el, voice.bankMsb, voice.bankLsb, voice.program, true);
                }
                else if (voice.bankMsb == kPercussionKitBank)
                {
                    // On elements above kPercussion nothing is loaded for bank 126, while bank 127
                    // loads a kit on any element that follows program changes.
                    if (feedsDrums && el <= kPercussion && ! ignoreProgramChanges[el])
                        preloadKit(el, voice.bankMsb, voice.bankLsb, voice.program, true);
                }
                else
                {
                    // The name and the mapping are those setupMelodic gets, so the preset loaded
                    // here is the one selected there for the same voice.
                    const char* name = casmVoiceNameFor(style, source, el);
                    engine.preloadChannelPreset(
                        el, mappedProgram(bankMap, voice.bankMsb, voice.bankLsb, voice.program, name, el));
                }
            }
        }
    }
}

// Switches the element to drum mode before it loads anything. It leaves styleKit alone, so
// setupDrum and endOverride can both use it.
bool StylePlayer::putKit(int element, const PartKit& part)
{
    const int kit = part.msb == kPercussionKitBank ? 0 : std::max(part.program, 0);
    engine.setDrumChannel(element, true);
    engine.setStrictDrumKeys(element, isKitVariant(part.lsb));
    if (fullKitLoader && fullKitLoader(element, part.msb, part.lsb, part.program, element == kPercussion))
        return true;
    return engine.publishDrumKitWithName(element, kit);
}

// Leaves styleKit and stylePreset untouched, as endOverride needs them to return to the style's
// voice. The number stays in overridePreset, from which applySlotOverrides puts it back when the
// same style is set up again.
void StylePlayer::overridePart(int element, int number)
{
    if (element < 0 || element >= kElements)
        return;
    overridePreset[element] = number;
    engine.setDrumChannel(element, false);
    engine.selectChannelPreset(element, number);
    slotOverridden[element] = true;
    forgetAppliedProgram(element, false);
}

// Gives the slot back to the style: its kit if it has one, else its preset. With neither, the
// channel is emptied, unless the element ignores program changes and so keeps what it has.
void StylePlayer::endOverride(int element)
{
    if (element < 0 || element >= kElements)
        return;
    overridePreset[element] = -1;
    slotOverridden[element] = false;
    forgetAppliedProgram(element, true);
    const auto& kit = styleKit[static_cast<size_t>(element)];
    if (kit.drum)
        putKit(element, kit);
    else if (const int own = stylePreset[element].load(); own >= 0)
    {
        engine.setDrumChannel(element, false);
        engine.selectChannelPreset(element, own);
    }
    else if (! ignoreProgramChanges[element])
    {
        engine.clearChannel(element);
        engine.setDrumChannel(element, false);
    }
}

void StylePlayer::setupDrum(int element, int msb, int lsb, int program, VoiceMemories& m)
{
    const int kit = msb == kPercussionKitBank ? 0 : std::max(program, 0);
    // styleKit keeps the bank and program as the style gave them, for putKit to use again. The
    // memories in m hold a uniform form: bank 126 with program 40 is noted as bank 127, LSB 0,
    // program 0.
    styleKit[static_cast<size_t>(element)] = {true, msb, lsb, program};
    putKit(element, styleKit[static_cast<size_t>(element)]);
    m.isDrum[element] = true;
    stylePreset[element] = -1;
    engine.setChannelBalanceGain(element, 1.0f);
    m.bankMsb[element] = m.appliedMsb[element] = m.setupMsb[element] = kDrumKitBank;
    m.bankLsb[element] = m.appliedLsb[element] = m.setupLsb[element] = 0;
    m.appliedProgram[element] = m.setupProgram[element] = kit;
    m.keepApplied[element] = false;
}

// The applied values come from the voice that sounds now, the setup values from the style's setup
// voice. They differ when startingVoice took a manifest voice: with setup program -1 and pitched
// program 33, appliedProgram is 33 and setupProgram stays -1.
void StylePlayer::setupMelodic(int element, const StyleVoiceSetup& setup, const StyleVoiceSetup& voice,
                               const char* name, VoiceMemories& m)
{
    const auto el = static_cast<size_t>(element);
    engine.setDrumChannel(element, false);
    const int instrument = mappedProgram(bankMap, voice.bankMsb, voice.bankLsb, voice.program, name, element);
    engine.selectChannelPreset(element, instrument);
    stylePreset[element] = instrument;
    applyBalanceTrim(element, instrument);
    m.bankMsb[el] = m.appliedMsb[el] = voice.bankMsb;
    m.bankLsb[el] = m.appliedLsb[el] = voice.bankLsb;
    m.appliedProgram[el] = voice.program;
    m.setupMsb[el] = setup.bankMsb;
    m.setupLsb[el] = setup.bankLsb;
    m.setupProgram[el] = setup.program;
    m.keepApplied[el] = false;
}

// A negative volume becomes 100, a level of about 0.79. Volume 127 gives 1.0, and 254 or more
// gives 2.0.
void StylePlayer::setPartLevel(int element, int volume)
{
    const float level = static_cast<float>(std::min(volume < 0 ? kDefaultVolume : volume, kMaxVolume)) / 127.0f;
    engine.setChannelVolumeDerived(element, level);
    engine.setControllerVolumeGain(element, std::clamp(level, 0.0f, kMaxControllerGain));
}

void StylePlayer::setupVoices(const StyleData& style, VoiceMemories& m, std::array<bool, kElements>& setUp)
{
    for (int source = 0; source < kStyleSourceChannels; ++source)
    {
        const StyleVoiceSetup& vs = style.voiceSetup[static_cast<size_t>(source)];
        if (! takesPart(style, source) || ! (vs.isSet() || casmVoiceNameFor(style, source, -1) != nullptr))
            continue;
        const int el = resolveDestChannel(style, source);
        if (ignoreProgramChanges[el])
        {
            // Marked although nothing is done, or emptyUnusedElements would clear the element.
            setUp[static_cast<size_t>(el)] = true;
            continue;
        }
        bool shadowed = false;
        // A source below 8 gives way to an upper one with a setup voice on the same element. If
        // sources 2 and 10 both lead to element 3, source 2 is skipped. For sources from 8 up the
        // loop doesn't run.
        for (int upper = 8; upper < kStyleSourceChannels && source < 8; ++upper)
            shadowed = shadowed ||
                       (style.voiceSetup[static_cast<size_t>(upper)].isSet() && resolveDestChannel(style, upper) == el);
        if (shadowed)
            continue;

        int msb = vs.bankMsb, lsb = vs.bankLsb, program = vs.program;
        auto isDrumVoice = [el](int bank) { return bank == kDrumKitBank || (bank == kPercussionKitBank && el <= 1); };
        bool drum = isDrumVoice(msb);
        // One drum voice in the manifest makes the whole part a drum part, even when its setup
        // voice is pitched. The first one found gives the kit.
        for (const auto& voice : style.channelVoiceManifests[static_cast<size_t>(source)])
        {
            if (drum || ! isDrumVoice(voice.bankMsb))
                continue;
            drum = true;
            msb = voice.bankMsb;
            lsb = voice.bankLsb;
            program = voice.program;
        }

        // A part with only a bank or a voice name starts on the first sound
        // its sections switch to; their program changes take the others out
        // of the pool preloaded above. A part that an earlier source made a
        // drum keeps its kit, and a later source with a program of its own
        // leaves it alone.
        if (drum)
            setupDrum(el, msb, lsb, program, m);
        else if (! m.isDrum[static_cast<size_t>(el)])
            setupMelodic(el, vs, startingVoice(style, source), casmVoiceNameFor(style, source, el), m);
        else if (vs.program >= 0)
            continue;
        setUp[static_cast<size_t>(el)] = true;
        // When several sources get this far for one element, the last one's volume stays, even if
        // it left the kit there alone.
        setPartLevel(el, vs.volume);
        engine.setExpressionGain(el, 1.0f);
    }
}

void StylePlayer::applySlotOverrides(const StyleData& style, std::array<bool, kElements>& setUp)
{
    // A changed key means a new style and drops the overrides; with the same key they are put back
    // below.
    const juce::String key = style.sourcePath.isEmpty() ? style.name : style.sourcePath;
    if (key != styleName)
    {
        styleName = key;
        for (int el = 0; el < kElements; ++el)
        {
            overridePreset[el] = -1;
            slotOverridden[el] = false;
        }
    }
    for (int el = 0; el < kElements; ++el)
    {
        const int preset = overridePreset[el];
        if (preset < 0)
            continue;
        engine.setDrumChannel(el, false);
        engine.selectChannelPreset(el, preset);
        slotOverridden[el] = true;
        setUp[static_cast<size_t>(el)] = true;
    }
}

// Clears what was on the elements that neither the style nor an override has claimed. In the
// memories, -1 stands for no bank or program.
void StylePlayer::emptyUnusedElements(const std::array<bool, kElements>& setUp, VoiceMemories& m)
{
    for (int el = 0; el < kElements; ++el)
    {
        if (setUp[static_cast<size_t>(el)])
            continue;
        engine.clearChannel(el);
        engine.setDrumChannel(el, false);
        for (auto member : {&VoiceMemories::bankMsb, &VoiceMemories::bankLsb, &VoiceMemories::setupMsb,
                            &VoiceMemories::setupLsb, &VoiceMemories::setupProgram, &VoiceMemories::appliedMsb,
                            &VoiceMemories::appliedLsb, &VoiceMemories::appliedProgram})
            (m.*member)[static_cast<size_t>(el)] = -1;
        m.isDrum[static_cast<size_t>(el)] = false;
        m.keepApplied[static_cast<size_t>(el)] = false;
        engine.setChannelBalanceGain(el, 1.0f);
        engine.setExpressionGain(el, 1.0f);
        engine.setControllerVolumeGain(el, 1.0f);
    }
}

// Turns the boost into decibels and then into a factor: 0 gives 1.0, 25 gives 6 dB or about 2.0,
// and -25 gives about 0.5.
void StylePlayer::applyStyleBoost()
{
    const float boost = StyleLevels::get().boost.load();
    engine.setStyleBoostGain(std::max(0.0f, std::pow(10.0f, kBoostDbPerPercent * boost / 20.0f)));
}

// Sets volumes and boost again without touching the voices. On a shared element the highest source
// with a setup voice decides.
void StylePlayer::refreshLevels(const StyleData& style)
{
    for (int source = 0; source < kStyleSourceChannels; ++source)
    {
        const StyleVoiceSetup& vs = style.voiceSetup[static_cast<size_t>(source)];
        if (! vs.isSet())
            continue;
        const int el = resolveDestChannel(style, source);
        if (el >= 0 && el < kElements)
            setPartLevel(el, vs.volume);
    }
    applyStyleBoost();
}

// Elements below kBass, and sources with a bank but neither program nor name, leave -1. A source
// with only a name is mapped from program 0. When two sources share an element, the later entry
// stays.
void StylePlayer::resolveStyleSlotFlags(const StyleData& style, const BankProgramMap& map, int (&programs)[kElements])
{
    std::fill(std::begin(programs), std::end(programs), -1);
    for (int source = 0; source < kStyleSourceChannels; ++source)
    {
        const StyleVoiceSetup& vs = style.voiceSetup[static_cast<size_t>(source)];
        const bool named = casmVoiceNameFor(style, source, -1) != nullptr;
        if (! (vs.isSet() || named))
            continue;
        const int el = resolveDestChannel(style, source);
        if (el < kBass || ! (vs.program >= 0 || named))
            continue;
        programs[el] = mappedProgram(map, vs.bankMsb, vs.bankLsb, vs.program, casmVoiceNameFor(style, source, el), el);
    }
}
} // namespace Corvi
