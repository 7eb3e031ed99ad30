#pragma once

// Plays the events the sequencer lists for a block on the eight style
// channels: chooses the element, asks the part's chord rule whether and where a
// note plays under the held chord, folds it into the element's range, tracks
// every sounding note, and applies the style's voices, volumes and bends.

#include "base/Handover.h"
#include "style/BankProgramMap.h"
#include "style/Chord.h"
#include "style/StyleEnginePort.h"
#include "style/StyleSequencer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Corvi
{
class StylePlayer
{
public:
    static constexpr int kElements = 8;
    static constexpr int kMaxTracked = 256;
    static constexpr int kControllers = 128;
    static constexpr int kPrograms = 128;
    static constexpr int kDrums = 0, kPercussion = 1, kBass = 2, kPad = 5;

    struct TrackedNote
    {
        int32_t element = 0;
        int32_t sourceKey = 0;
        int32_t playedKey = 0;
        int32_t velocity = 0;
        const CasmEntry* casm = nullptr;
    };

    // The per-element voice memories a voice setup leaves; the audio thread takes them whole.
    struct VoiceMemories
    {
        std::array<int32_t, kElements> bankMsb, bankLsb, setupMsb, setupLsb, setupProgram, appliedMsb, appliedLsb,
            appliedProgram, megaVoiceLow, megaVoiceHigh;
        std::array<bool, kElements> isDrum{};
        // The element keeps the bank and program the audio thread last applied to it.
        std::array<bool, kElements> keepApplied{};
        bool styleHasCasm = false;
        uint32_t generation = 0;
        VoiceMemories();
    };

    // Message thread, with the processor. Puts the bass channel into mono play.
    explicit StylePlayer(StyleEnginePort& engine);

    // Plays one block of sequencer output under the chord, each event at its
    // sample offset: beginBlock, then dispatchSpan. Audio thread.
    void dispatchBlock(std::span<const EmittedStyleEvent> events, const Chord& chord, int positionTicks,
                       int halfBeatTicks, bool fingered);
    // A block played in spans: beginBlock once at its start (the block's one
    // drum kit composition, a deferred drum change served first), then
    // dispatchSpan for the sequencer output of each span. Audio thread.
    void beginBlock();
    void dispatchSpan(std::span<const EmittedStyleEvent> events, const Chord& chord, bool fingered);
    // Releases every style note and forgets them. Audio thread (or message thread when no block runs).
    void allNotesOff();

    // Steps of a block. Audio thread.
    void dispatchOne(const StyleEvent& event, const CasmEntry* casm, const Chord& chord);
    void dispatchNoteOff(int element, int key, const CasmEntry* casm, const Chord& chord);
    void trackNoteOn(int element, int sourceKey, int playedKey, int velocity, const CasmEntry* casm);
    void retriggerForChordChange(const Chord& newChord);
    void reassertSetupVoices();
    void applyRuntimeDrumPc(int element, int program, int bankLsb);
    int foldNote(int element, int key) const;
    int applyManualBass(int element, int key) const;
    int megaVoiceFallbackNote(int element, int key, const Chord& chord) const;
    int foldToInstrumentRange(int element, int key) const;

    // Stores the balance trim of an instrument as the channel's balance gain. Audio or message thread.
    void applyBalanceTrim(int channel, int instrument);
    // Re-reads the balance file, installs its role gains in the engine and applies the
    // program trims to the style channels. Message thread, when a style is adopted.
    void reloadBalanceFile();

    // Prepares the style channels for a new style. Message thread.
    void applyVoiceSetup(const StyleData& style);
    // The element's applied program is forgotten at the next block, so that the style's next
    // program change is taken: it becomes -1 and the applied bank MSB -2, or with toSetup (the
    // part plays the style's own voice again) the voice setup's program and bank MSB, so that a
    // MegaVoice part keeps its velocity and effect-key mapping. The applied bank LSB becomes -2.
    // Message thread.
    void forgetAppliedProgram(int element, bool toSetup);
    // The player's instrument `number` plays the part instead of the style's
    // voices, until endOverride. Message thread.
    void overridePart(int element, int number);
    // The part plays the style's own voice again, a program or a kit as the
    // style's setup gave it, or nothing when the style gave it none (a part
    // that ignores the style's program changes keeps its sound). Message thread.
    void endOverride(int element);
    // Re-applies the style boost from the style levels at once. Any thread.
    void applyStyleBoost();
    // Re-applies the parts' volumes and the style boost. Message thread.
    void refreshLevels(const StyleData& style);
    // The melodic starting programs of the style slots, -1 for none. Message thread.
    static void resolveStyleSlotFlags(const StyleData& style, const BankProgramMap& map, int (&programs)[kElements]);

    // Source-channel lookups over a style's chord rules. Any thread.
    static int elementFor(int channel);
    static bool sourceHasCasm(const StyleData& style, int sourceChannel);
    static int collectDestChannels(const StyleData& style, int sourceChannel, int (&elements)[kElements]);
    static int resolveDestChannel(const StyleData& style, int sourceChannel);
    static const char* casmVoiceNameFor(const StyleData& style, int sourceChannel, int element);

    std::function<bool(int element, int msb, int lsb, int program, bool percussion)> fullKitLoader;
    std::function<int(int msb, int lsb, int program)> kitNumberMap;
    // The balance file's GM trims in dB, as the audio thread reads them.
    std::array<std::atomic<float>, kPrograms> programTrimDb{};
    StyleEnginePort& engine;
    BankProgramMap bankMap;
    std::atomic<uint16_t> elementMute{0};
    bool fingered = true;
    int32_t inversionKey = -1;
    int32_t manualBassKey = -1;
    int32_t lastController[kElements][kControllers];
    int32_t lastPitchBend[kElements];
    std::array<std::atomic<bool>, kElements> rangeOn{};
    std::array<std::atomic<int32_t>, kElements> rangeLow{};
    std::array<std::atomic<int32_t>, kElements> rangeHigh{};
    VoiceMemories voices; // audio thread's copy
    int32_t drumPcBudget = 0;
    int32_t pendingDrumPc[kElements];
    std::atomic<bool> setupEnabled{true};
    std::array<std::atomic<bool>, kElements> slotOverridden{};
    std::array<std::atomic<bool>, kElements> ignoreProgramChanges{};
    std::array<std::atomic<int32_t>, kElements> overridePreset{};
    juce::String styleName;
    std::array<std::atomic<int32_t>, kElements> stylePreset{};
    // The kit of the style's setup for each drum part. Message thread.
    struct PartKit
    {
        bool drum = false;
        int msb = -1, lsb = 0, program = 0;
    };
    std::array<PartKit, kElements> styleKit{};
    TrackedNote trackedNotes[kMaxTracked];
    int32_t trackedCount = 0;
    Chord chord;
    bool hasChord = false;

private:
    void takeVoiceHandover();
    void takeAppliedResets();
    void releaseTracked(int index);
    void applyProgramChange(int element, int program, const CasmEntry* casm);
    void applyControl(int element, int controller, int value);
    void playNoteOn(int element, int sourceKey, int velocity, const CasmEntry* casm, const Chord& chord);
    void makeDrumChange(int element, int program);
    bool playsUnder(const CasmEntry& casm, const Chord& c) const;
    Chord translationChord(int element, const Chord& c) const;
    bool isMuted(int element) const { return (elementMute.load() >> element) & 1u; }

    // Voice setup steps, on the message thread's own copy of the memories.
    void setupChordalParts(const StyleData& style);
    void resetElements(VoiceMemories& m);
    void measureKeyRanges(const StyleData& style, VoiceMemories& m) const;
    void preloadVoices(const StyleData& style);
    void preloadKit(int element, int msb, int lsb, int program, bool tryFullKit);
    void setupVoices(const StyleData& style, VoiceMemories& m, std::array<bool, kElements>& setUp);
    void setupDrum(int element, int msb, int lsb, int program, VoiceMemories& m);
    // The part plays `kit` in drum mode; false when no kit could be put on it.
    bool putKit(int element, const PartKit& kit);
    // A melodic part: out of drum mode, on the instrument of `voice` (a
    // negative program maps as program 0); `setup` is the style's own setup voice.
    void setupMelodic(int element, const StyleVoiceSetup& setup, const StyleVoiceSetup& voice, const char* name,
                      VoiceMemories& m);
    void applySlotOverrides(const StyleData& style, std::array<bool, kElements>& setUp);
    void emptyUnusedElements(const std::array<bool, kElements>& setUp, VoiceMemories& m);
    void setPartLevel(int element, int volume);

    Published<VoiceMemories> voiceHandover;
    std::atomic<uint32_t> handoverGeneration{0};
    uint32_t takenGeneration = 0;
    uint32_t setupCount = 0;

    enum class AppliedReset : uint8_t
    {
        None,
        ToNothing,
        ToSetup
    };
    std::array<std::atomic<AppliedReset>, kElements> appliedResets{};
};
} // namespace Corvi
