/*
 * Answers questions about the section names and chord rules of a style and collects the distinct
 * voices it uses. The mask and range tests read a CasmEntry without changing it, and numbers
 * outside a table give false or a placeholder. The voice lists are rebuilt from nothing on each
 * call, first from the channel setup and then from the events in their stored order.
 */
#include "style/StyleData.h"

#include <algorithm>
#include <bit>

namespace Corvi
{
namespace
{
// Must stay in the order of StyleSection, because the index is cast to the enum and back.
constexpr const char* kSectionNames[kStyleSectionCount] = {
    "Main A",     "Main B",  "Main C",  "Main D",  "Fill In AA", "Fill In BB", "Fill In CC", "Fill In DD",
    "Fill In BA", "Intro A", "Intro B", "Intro C", "Ending A",   "Ending B",   "Ending C"};

constexpr uint8_t kBankMsbController = 0;
constexpr uint8_t kBankLsbController = 32;

void addVoice(std::vector<StyleVoiceSetup>& list, const StyleVoiceSetup& voice)
{
    auto same = [&](const StyleVoiceSetup& v) { return v.sameVoice(voice); };
    if (std::find_if(list.begin(), list.end(), same) == list.end())
        list.push_back(voice);
}

StyleVoiceSetup voiceOf(int32_t msb, int32_t lsb, int32_t program)
{
    StyleVoiceSetup v;
    v.bankMsb = msb;
    v.bankLsb = lsb;
    v.program = program;
    return v;
}
} // namespace

const char* getStyleSectionName(int section)
{
    if (section < 0 || section >= kStyleSectionCount)
        return "?";
    return kSectionNames[section];
}

StyleSection getStyleSectionFromName(const juce::String& text)
{
    for (int i = 0; i < kStyleSectionCount; ++i)
        if (text == kSectionNames[i])
            return static_cast<StyleSection>(i);
    return StyleSection::None;
}

bool CasmEntry::chordMaskHas(int chordType) const
{
    if (chordType < 0 || chordType >= 40)
        return false;
    // The last byte holds types 0-7: type 10 is bit 2 of chordMask[3].
    return ((chordMask[4 - chordType / 8] >> (chordType % 8)) & 1) != 0;
}

int CasmEntry::chordMaskBitCount() const
{
    // Counts all 40 bits, so the default mask gives 40 although there are 34 chord types.
    int count = 0;
    for (uint8_t b : chordMask)
        count += std::popcount(b);
    return count;
}

bool CasmEntry::chordMasksOverlap(const CasmEntry& other) const
{
    for (size_t i = 0; i < sizeof(chordMask); ++i)
        if ((chordMask[i] & other.chordMask[i]) != 0)
            return true;
    return false;
}

bool CasmEntry::noteMaskHas(int pitchClass) const
{
    if (pitchClass < 0 || pitchClass > 11)
        return false;
    const int mask = (noteMask[0] << 8) | noteMask[1];
    return ((mask >> pitchClass) & 1) != 0;
}

const CasmRangeBlock& CasmEntry::blockForNote(int note) const
{
    // Both bounds are starts: with 40 and 60, note 39 is low, 40 to 59 are mid and 60 is high.
    if (note < midRangeLow)
        return lowBlock;
    if (note < midRangeHigh)
        return midBlock;
    return highBlock;
}

void StyleData::buildVoiceManifest()
{
    voiceManifest.clear();
    for (auto& list : channelVoiceManifests)
        list.clear();

    std::array<int32_t, kStyleSourceChannels> runningMsb{};
    std::array<int32_t, kStyleSourceChannels> runningLsb{};
    for (int ch = 0; ch < kStyleSourceChannels; ++ch)
    {
        const auto& setup = voiceSetup[static_cast<size_t>(ch)];
        runningMsb[static_cast<size_t>(ch)] = setup.bankMsb;
        runningLsb[static_cast<size_t>(ch)] = setup.bankLsb;
        // The banks above are kept even without a program, since a later program change may rely
        // on them.
        if (setup.program < 0)
            continue;
        const auto voice = voiceOf(setup.bankMsb, setup.bankLsb, setup.program);
        addVoice(voiceManifest, voice);
        addVoice(channelVoiceManifests[static_cast<size_t>(ch)], voice);
    }

    for (const auto& e : events)
    {
        if (e.channel >= kStyleSourceChannels)
            continue;
        const auto ch = static_cast<size_t>(e.channel);
        if (e.status == 0xB0 && e.data1 == kBankMsbController)
            runningMsb[ch] = e.data2;
        else if (e.status == 0xB0 && e.data1 == kBankLsbController)
            runningLsb[ch] = e.data2;
        else if (e.status == 0xC0)
        {
            // A bank select takes effect with the next program change, so the voice is recorded
            // here with the banks last seen on its channel. A voice shared by two channels appears
            // once in the common list and once in each channel's own.
            const auto voice = voiceOf(runningMsb[ch], runningLsb[ch], e.data1);
            addVoice(voiceManifest, voice);
            addVoice(channelVoiceManifests[ch], voice);
        }
    }
}
} // namespace Corvi
