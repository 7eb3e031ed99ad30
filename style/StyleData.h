#pragma once

// One loaded style: timing, the voice of each source channel, every event on
// one absolute time line, fifteen section records with their chord rules, and
// the tables the readers derive once so that playback only looks values up.
//
// A style is built on the message thread and never changed after the processor
// adopts it; the audio thread and the user interface only read it.

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Corvi
{
enum class StyleSection : int32_t
{
    MainA = 0,
    MainB,
    MainC,
    MainD,
    FillInAA,
    FillInBB,
    FillInCC,
    FillInDD,
    FillInBA, // the break
    IntroA,
    IntroB,
    IntroC,
    EndingA,
    EndingB,
    EndingC,
    None
};

constexpr int kStyleSectionCount = 15;
constexpr int kStyleSourceChannels = 16;
constexpr int kChordTypeCount = 34;
constexpr int kChordFamilyCount = 8;

// The marker text of a section id 0-14; "?" for any other value.
const char* getStyleSectionName(int section);
inline const char* getStyleSectionName(StyleSection section)
{
    return getStyleSectionName(static_cast<int>(section));
}

// The id whose marker text equals `text` exactly; None when no name does.
StyleSection getStyleSectionFromName(const juce::String& text);

// Bank, program and mixer values of one source channel; -1 means not set.
struct StyleVoiceSetup
{
    int32_t bankMsb = -1;
    int32_t bankLsb = -1;
    int32_t program = -1;
    int32_t volume = -1;
    int32_t pan = -1;
    int32_t reverb = -1;
    int32_t chorus = -1;
    int32_t expression = -1;

    bool isSet() const { return program >= 0 || bankMsb >= 0; }
    bool sameVoice(const StyleVoiceSetup& o) const
    {
        return bankMsb == o.bankMsb && bankLsb == o.bankLsb && program == o.program;
    }
};

struct StyleEvent
{
    uint32_t tick = 0;   // absolute, from the start of the style's time line
    uint8_t status = 0;  // 0x80 ... 0xE0, channel nibble clear
    uint8_t channel = 0; // source channel 0-15
    uint8_t data1 = 0;
    uint8_t data2 = 0;

    bool isNoteOn() const { return status == 0x90 && data2 > 0; }
    // A note-on with velocity 0 ends a note like a note-off.
    bool endsNote() const { return status == 0x80 || (status == 0x90 && data2 == 0); }
};
static_assert(sizeof(StyleEvent) == 8);

// How the notes of one source range are transposed (read by playback: ntr, ntt).
struct CasmRangeBlock
{
    uint8_t ntr = 0; // 0 RootTrans, 1 RootFixed, 2 Guitar
    uint8_t ntt = 0; // table in bits 0-6, bit 7 marks a bass part
    uint8_t highKey = 0;
    uint8_t noteLowLimit = 0;
    uint8_t noteHighLimit = 127;
    uint8_t rtr = 0; // retrigger rule
};
static_assert(sizeof(CasmRangeBlock) == 6);

// The chord-translation rule of one source part in one section.
struct CasmEntry
{
    uint8_t sourceChannel = 0;
    uint8_t destChannel = 0;
    char voiceName[9] = {};
    uint8_t ruleFlag = 1;
    uint8_t noteMask[2] = {0xFF, 0xFF};                    // big-endian pitch-class mask
    uint8_t chordMask[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}; // big-endian, bit k = chord type k
    uint8_t sourceRoot = 0;
    uint8_t sourceChordType = 0;
    uint8_t authoredSourceRoot = 0;
    uint8_t authoredSourceChordType = 0;
    uint8_t midRangeLow = 0;
    uint8_t midRangeHigh = 127;
    CasmRangeBlock lowBlock;
    CasmRangeBlock midBlock;
    CasmRangeBlock highBlock;
    uint8_t drum = 0;
    uint8_t trailerByte1 = 0;
    uint8_t trailerByte2 = 127;
    uint8_t primarySource = 1;
    uint8_t familyPlay[kChordFamilyCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t chordTypePlay[kChordTypeCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                              1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    bool chordMaskHas(int chordType) const;
    int chordMaskBitCount() const;
    bool chordMasksOverlap(const CasmEntry& other) const;
    bool noteMaskHas(int pitchClass) const;
    // The range block that governs a source note.
    const CasmRangeBlock& blockForNote(int note) const;
    int destination() const { return destChannel & 0x0F; }
    // Destinations 8 and 9 are the two drum parts.
    bool onDrumDestination() const { return destination() == 8 || destination() == 9; }
    bool isDrumLike() const { return drum != 0 || onDrumDestination(); }
};
static_assert(sizeof(CasmEntry) == 89);

struct StyleSectionData
{
    StyleSection section = StyleSection::None;
    int32_t startTick = 0;
    int32_t endTick = 0; // one past the last tick
    bool present = false;
    std::vector<uint64_t> eventIndices; // ascending, which is tick order
    std::vector<CasmEntry> casm;
};

class StyleData
{
public:
    juce::String name;
    juce::String sourcePath;
    int32_t ppqn = 1920;
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
    float bpm = 120.0f;
    bool isSff2 = false;
    bool hasCasm = false;
    bool hasOtsc = false;
    bool hasFnrc = false;
    std::array<StyleVoiceSetup, kStyleSourceChannels> voiceSetup;
    std::vector<StyleEvent> events;
    std::array<StyleSectionData, kStyleSectionCount> sections;
    bool styleVoicesEnabled = true;
    std::vector<StyleVoiceSetup> voiceManifest;
    std::array<std::vector<StyleVoiceSetup>, kStyleSourceChannels> channelVoiceManifests;
    std::array<bool, kStyleSourceChannels> chordalDestinations{};

    // Recomputes voiceManifest and channelVoiceManifests from the voice setup
    // and the bank selects and program changes of the events.
    void buildVoiceManifest();

    StyleSectionData& section(StyleSection id) { return sections[static_cast<size_t>(id)]; }
    const StyleSectionData& section(StyleSection id) const { return sections[static_cast<size_t>(id)]; }
};
} // namespace Corvi
