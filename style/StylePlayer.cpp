/*
 * Turns the sequencer's events into engine calls on eight elements. Within a block, beginBlock
 * renews the drum kit budget and serves a deferred kit change, then dispatchSpan takes over new
 * voice memories and reset requests, moves held pad notes to the new chord and passes events to
 * dispatchOne. Sounding notes stay in trackedNotes, so a note-off finds the key that was really
 * played after transposing, folding or a chord change. The message thread leaves its voice setups
 * and resets in a published snapshot and atomics, which are picked up before events play.
 */
#include "style/StylePlayer.h"

#include "style/NoteTransposer.h"
#include "style/StyleBalanceFile.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
constexpr int kDefaultRangeLow = 34;
constexpr int kDefaultRangeHigh = 45;
constexpr int kBassRangeLow = 24;
constexpr int kMegaVoiceEffectKey = 96;
constexpr int kMegaVoiceVelocityFloor = 96;
constexpr int kMegaVoiceVelocityBase = 40;
constexpr int kCcBankMsb = 0, kCcVolume = 7, kCcExpression = 11, kCcBankLsb = 32;
constexpr int kDrumKitBank = 127, kPercussionKitBank = 126;
constexpr int kBendCentre = 8192;
constexpr float kMaxControllerGain = 4.5f;
constexpr int kNarrowRange = 10;
constexpr int kTopMegaVoiceLow = 116;

bool isKitVariant(int lsb)
{
    return lsb == 8 || lsb == 9;
}
} // namespace

StylePlayer::VoiceMemories::VoiceMemories()
{
    for (auto* a : {&bankMsb, &bankLsb, &setupMsb, &setupLsb, &setupProgram, &appliedMsb, &appliedLsb, &appliedProgram,
                    &megaVoiceLow, &megaVoiceHigh})
        a->fill(-1);
}

// The -1 memories let the first volume and bend on each element reach the engine. Only the bass
// starts with folding on, to keys 24 to 45.
StylePlayer::StylePlayer(StyleEnginePort& e) : engine(e)
{
    for (int el = 0; el < kElements; ++el)
    {
        rangeOn[el] = el == kBass;
        rangeLow[el] = el == kBass ? kBassRangeLow : kDefaultRangeLow;
        rangeHigh[el] = kDefaultRangeHigh;
        overridePreset[el] = -1;
        stylePreset[el] = -1;
        pendingDrumPc[el] = -1;
        lastPitchBend[el] = -1;
        std::fill(std::begin(lastController[el]), std::end(lastController[el]), -1);
    }
    engine.setMonoPlay(kBass, true, true, false);
}

// Channel 9 gives 0, 8 gives 1 and 10 to 15 give 2 to 7. Channels 0 to 6 pass through, and
// everything else ends at 7, so the result is always a valid element index.
int StylePlayer::elementFor(int channel)
{
    if (channel == 9)
        return kDrums;
    if (channel == 8)
        return kPercussion;
    if (channel >= 10 && channel <= 15)
        return channel - 8;
    if (channel >= 0 && channel <= 6)
        return channel;
    return 7;
}

// Costs one atomic read while nothing new is announced. takenGeneration comes from the snapshot
// itself, so if an older one than announced was loaded, the next call tries again.
void StylePlayer::takeVoiceHandover()
{
    if (handoverGeneration.load() == takenGeneration)
        return;
    const auto fresh = voiceHandover.load();
    if (fresh == nullptr)
        return;
    const VoiceMemories live = voices;
    voices = *fresh;
    takenGeneration = fresh->generation;
    for (int el = 0; el < kElements; ++el)
    {
        if (fresh->keepApplied[el])
        {
            voices.appliedMsb[el] = live.appliedMsb[el];
            voices.appliedLsb[el] = live.appliedLsb[el];
            voices.appliedProgram[el] = live.appliedProgram[el];
        }
        // A deferred kit change belongs to the earlier setup and is dropped. Clearing the other
        // memories lets a value equal to the last one through again.
        pendingDrumPc[el] = -1;
        lastPitchBend[el] = -1;
        std::fill(std::begin(lastController[el]), std::end(lastController[el]), -1);
    }
}

void StylePlayer::forgetAppliedProgram(int element, bool toSetup)
{
    if (element < 0 || element >= kElements)
        return;
    appliedResets[static_cast<size_t>(element)] = toSetup ? AppliedReset::ToSetup : AppliedReset::ToNothing;
}

void StylePlayer::takeAppliedResets()
{
    constexpr int32_t kNoProgram = -1;
    constexpr int32_t kNoBank = -2;
    for (int el = 0; el < kElements; ++el)
    {
        const auto reset = appliedResets[static_cast<size_t>(el)].exchange(AppliedReset::None);
        if (reset == AppliedReset::None)
            continue;
        const bool toSetup = reset == AppliedReset::ToSetup;
        voices.appliedProgram[el] = toSetup ? voices.setupProgram[el] : kNoProgram;
        voices.appliedMsb[el] = toSetup ? voices.setupMsb[el] : kNoBank;
        // With toSetup the bank MSB and program may equal those of the next program change. The
        // LSB of -2, which also differs from the -1 of an unset bank, makes that change count as
        // new.
        voices.appliedLsb[el] = kNoBank;
    }
}

void StylePlayer::dispatchBlock(std::span<const EmittedStyleEvent> events, const Chord& newChord, int, int,
                                bool fingeredMode)
{
    beginBlock();
    dispatchSpan(events, newChord, fingeredMode);
}

void StylePlayer::beginBlock()
{
    takeVoiceHandover();
    drumPcBudget = 1;
    // Lower elements go first and the loop ends after one change: if drums and percussion both
    // wait, percussion keeps its request for a later block.
    for (int el = 0; el < kElements && drumPcBudget > 0; ++el)
    {
        if (pendingDrumPc[el] < 0)
            continue;
        const int program = pendingDrumPc[el];
        pendingDrumPc[el] = -1;
        --drumPcBudget;
        engine.programChangeDrum(el, program);
    }
}

void StylePlayer::dispatchSpan(std::span<const EmittedStyleEvent> events, const Chord& newChord, bool fingeredMode)
{
    takeVoiceHandover();
    // Must follow the handover, because a reset to the setup copies the setup values out of
    // voices, which the handover replaces.
    takeAppliedResets();
    fingered = fingeredMode;
    if (hasChord && ! (newChord == chord))
        retriggerForChordChange(newChord);
    chord = newChord;
    hasChord = true;

    for (const auto& entry : events)
    {
        engine.advanceTo(entry.sampleOffset);
        if (entry.marker)
        {
            // Releasing from the end of the list shifts no entries. It comes before the reassert
            // so that held notes end before their element changes voice.
            if (! entry.keepNotes)
                while (trackedCount > 0)
                    releaseTracked(trackedCount - 1);
            if (entry.reassertVoices == 1)
                reassertSetupVoices();
            continue;
        }
        if (entry.event != nullptr)
            dispatchOne(*entry.event, entry.casm, chord);
    }
}

bool StylePlayer::playsUnder(const CasmEntry& casm, const Chord& c) const
{
    if (fingered)
        return (c.type < kChordQualityCount ? casm.chordTypePlay[c.type] : casm.familyPlay[0]) != 0;
    return casm.familyPlay[oneFingerFamily(c.type)] != 0;
}

// Only the root changes: a C major chord with E as inversion key translates the bass as E with the
// same chord type.
Chord StylePlayer::translationChord(int element, const Chord& c) const
{
    if (element == kBass && inversionKey >= 0)
        return Chord{pitchClassOf(inversionKey), c.type};
    return c;
}

void StylePlayer::dispatchOne(const StyleEvent& event, const CasmEntry* casm, const Chord& c)
{
    if (casm == nullptr && (voices.styleHasCasm || event.channel < 8 || event.channel > 15))
        return;
    const int element = elementFor(casm != nullptr ? casm->destChannel : event.channel);
    // Note-offs go ahead of the chord rule and the mute, so a note that started before either
    // changed still ends.
    if (event.endsNote())
    {
        dispatchNoteOff(element, event.data1, casm, c);
        return;
    }
    if (casm != nullptr && ! playsUnder(*casm, c))
        return;
    if (isMuted(element))
        return;

    switch (event.status)
    {
    case 0x90:
        playNoteOn(element, event.data1, event.data2, casm, c);
        break;
    case 0xB0:
        applyControl(element, event.data1, event.data2);
        break;
    case 0xC0:
        applyProgramChange(element, event.data1, casm);
        break;
    case 0xE0:
    {
        // The two data bytes form a 14-bit value, low seven bits first: 0 gives -1.0, 8192 gives 0
        // and 16383 just under 1.0.
        const int value = event.data1 | (event.data2 << 7);
        if (value == lastPitchBend[element])
            break;
        lastPitchBend[element] = value;
        engine.pitchBend(element, std::clamp((value - kBendCentre) / float(kBendCentre), -1.0f, 1.0f));
        break;
    }
    default: // key and channel pressure
        break;
    }
}

void StylePlayer::playNoteOn(int element, int sourceKey, int velocity, const CasmEntry* casm, const Chord& c)
{
    bool effectKey = false;
    if (voices.appliedMsb[element] == BankProgramMap::kMegaVoiceBank)
    {
        // Velocities 96 to 127 are spread over 40 to 72: 112 gives 16 * 32 / 31 = 16.5, rounded to
        // 17, so 57. Lower ones pass unchanged.
        if (velocity >= kMegaVoiceVelocityFloor)
            velocity = static_cast<int>(std::lround((velocity - kMegaVoiceVelocityFloor) * 32.0 / 31.0)) +
                       kMegaVoiceVelocityBase;
        // Judged by the key as the style has it, since transposing and folding below may move it
        // across the limit.
        effectKey = sourceKey >= kMegaVoiceEffectKey;
    }
    int key = sourceKey;
    if (casm != nullptr)
    {
        const TransposedNote t = NoteTransposer::apply(sourceKey, translationChord(element, c), *casm);
        if (! t.played)
            return;
        key = t.note;
    }
    key = foldNote(element, key);
    if (effectKey)
        key = megaVoiceFallbackNote(element, key, c);
    key = applyManualBass(element, key);
    engine.noteOn(element, key, velocity, false, 1.0f);
    trackNoteOn(element, sourceKey, key, velocity, casm);
}

void StylePlayer::applyControl(int element, int controller, int value)
{
    if (controller == kCcBankMsb)
    {
        voices.bankMsb[element] = value;
    }
    else if (controller == kCcBankLsb)
    {
        voices.bankLsb[element] = value;
    }
    else if (controller == kCcVolume)
    {
        if (value == lastController[element][kCcVolume])
            return;
        lastController[element][kCcVolume] = value;
        const float level = std::min(value, 127) / 127.0f;
        engine.setChannelVolumeDerived(element, level);
        engine.setControllerVolumeGain(element, std::clamp(level, 0.0f, kMaxControllerGain));
    }
    else if (controller == kCcExpression)
    {
        engine.setExpressionGain(element, 1.0f);
    }
}

void StylePlayer::applyProgramChange(int element, int program, const CasmEntry* casm)
{
    if (slotOverridden[element] || ignoreProgramChanges[element] || ! setupEnabled)
        return;
    const int msb = voices.bankMsb[element];
    const int lsb = voices.bankLsb[element];
    if (msb == voices.appliedMsb[element] && lsb == voices.appliedLsb[element] &&
        program == voices.appliedProgram[element])
        return;
    // Stored ahead of the drum branches, so a repeated kit change is skipped above too. playNoteOn
    // reads this MSB to choose its velocity mapping.
    voices.appliedMsb[element] = msb;
    voices.appliedLsb[element] = lsb;
    voices.appliedProgram[element] = program;

    if (voices.isDrum[element])
    {
        // Bank 126 asks for kit 0 whatever the program, bank 127 for the program's own kit.
        // Another bank leaves a drum part's kit as it is.
        if (msb == kPercussionKitBank)
            applyRuntimeDrumPc(element, 0, lsb);
        else if (msb == kDrumKitBank)
            applyRuntimeDrumPc(element, program, lsb);
        return;
    }
    if (msb == kDrumKitBank)
    {
        applyRuntimeDrumPc(element, program, lsb);
        return;
    }
    const char* name = casm != nullptr ? casm->voiceName : nullptr;
    int instrument = bankMap.resolve(msb, lsb, program, name);
    if (element == kBass)
        instrument = BankProgramMap::correctFlagForBassRole(instrument, name);
    engine.selectChannelPooledPreset(element, instrument);
    stylePreset[element] = instrument;
    applyBalanceTrim(element, instrument);
}

void StylePlayer::dispatchNoteOff(int element, int key, const CasmEntry* casm, const Chord& c)
{
    for (int i = 0; i < trackedCount; ++i)
    {
        if (trackedNotes[i].element == element && trackedNotes[i].sourceKey == key)
        {
            releaseTracked(i);
            return;
        }
    }
    int played = key;
    if (casm != nullptr)
    {
        const TransposedNote t = NoteTransposer::apply(key, translationChord(element, c), *casm);
        if (! t.played)
            return;
        played = t.note;
    }
    engine.noteOff(element, foldNote(element, played), false);
}

void StylePlayer::releaseTracked(int index)
{
    engine.noteOff(trackedNotes[index].element, trackedNotes[index].playedKey, false);
    // Closing the gap keeps the list oldest first. trackNoteOn relies on this when a full list
    // gives up index 0, and dispatchNoteOff ends the older of two equal source keys.
    std::copy(trackedNotes + index + 1, trackedNotes + trackedCount, trackedNotes + index);
    --trackedCount;
}

void StylePlayer::trackNoteOn(int element, int sourceKey, int playedKey, int velocity, const CasmEntry* casm)
{
    if (trackedCount >= kMaxTracked)
        releaseTracked(0);
    trackedNotes[trackedCount++] = TrackedNote{element, sourceKey, playedKey, velocity, casm};
}

// Takes the new chord as an argument because the chord member still holds the old one. Only pad
// notes with a chord rule follow; others sound on until released.
void StylePlayer::retriggerForChordChange(const Chord& newChord)
{
    if (isMuted(kPad))
        return;
    for (int i = 0; i < trackedCount;)
    {
        TrackedNote& n = trackedNotes[i];
        if (n.element != kPad || n.casm == nullptr)
        {
            ++i;
            continue;
        }
        const TransposedNote t = NoteTransposer::apply(n.sourceKey, newChord, *n.casm);
        if (! t.played)
        {
            // The next entry slides into slot i, so i stays put.
            releaseTracked(i);
            continue;
        }
        const int key = foldNote(kPad, t.note);
        // A retune keeps the note sounding. Only when the engine declines is it ended and struck
        // again at the stored velocity.
        if (key != n.playedKey && ! engine.retuneNote(kPad, n.playedKey, key))
        {
            engine.noteOff(kPad, n.playedKey, false);
            engine.noteOn(kPad, key, n.velocity, false, 1.0f);
        }
        n.playedKey = key;
        ++i;
    }
}

void StylePlayer::reassertSetupVoices()
{
    if (! setupEnabled)
        return;
    for (int el = 0; el < kElements; ++el)
    {
        const int program = voices.setupProgram[el];
        if (program < 0)
            continue;
        const int msb = voices.setupMsb[el];
        const int lsb = voices.setupLsb[el];
        // The bank memory returns to the setup even when the voice is left alone below, so a later
        // program change without bank selects resolves against the setup's bank.
        voices.bankMsb[el] = msb;
        voices.bankLsb[el] = lsb;
        const bool unchanged =
            msb == voices.appliedMsb[el] && lsb == voices.appliedLsb[el] && program == voices.appliedProgram[el];
        if (unchanged || slotOverridden[el] || ignoreProgramChanges[el])
            continue;
        voices.appliedMsb[el] = msb;
        voices.appliedLsb[el] = lsb;
        voices.appliedProgram[el] = program;
        if (voices.isDrum[el] || msb == kDrumKitBank)
        {
            if (msb == kPercussionKitBank && voices.isDrum[el])
                applyRuntimeDrumPc(el, 0, lsb);
            else if (msb == kDrumKitBank)
                applyRuntimeDrumPc(el, program, lsb);
            continue;
        }
        int instrument = program;
        // A MegaVoice program is looked up with its LSB, then by program alone, and at last serves
        // as the instrument number itself, as on other banks.
        if (msb == BankProgramMap::kMegaVoiceBank)
        {
            instrument = BankProgramMap::megaVoiceTableLookup(lsb, program);
            if (instrument < 0)
                instrument = BankProgramMap::megaVoiceFallback(program);
            if (instrument < 0)
                instrument = program;
        }
        engine.selectChannelPooledPreset(el, instrument);
    }
}

void StylePlayer::applyRuntimeDrumPc(int element, int program, int bankLsb)
{
    engine.setStrictDrumKeys(element, isKitVariant(bankLsb));
    if (engine.holdsUserKit(element))
        return;
    // A kit already in the pool spends no budget. Otherwise one change is made per block: if two
    // parts ask for new kits, the second waits in pendingDrumPc for a later beginBlock, and a
    // newer request for that part replaces it.
    if (engine.kitPoolHolds(element, program))
    {
        makeDrumChange(element, program);
        return;
    }
    if (drumPcBudget > 0)
    {
        --drumPcBudget;
        makeDrumChange(element, program);
        return;
    }
    pendingDrumPc[element] = program;
}

void StylePlayer::makeDrumChange(int element, int program)
{
    pendingDrumPc[element] = -1;
    engine.programChangeDrum(element, program);
}

// Octave steps keep the pitch class: in 24 to 45, 50 becomes 38 and 20 becomes 32. In a range
// under an octave they can end below it, and the low limit is returned: in 24 to 30, 35 falls to
// 23 and gives 24.
int StylePlayer::foldNote(int element, int key) const
{
    const int low = rangeLow[element];
    const int high = rangeHigh[element];
    if (! rangeOn[element] || low >= high)
        return key;
    while (key < low)
        key += 12;
    while (key > high)
        key -= 12;
    return std::max(key, low);
}

int StylePlayer::applyManualBass(int element, int key) const
{
    if (element != kBass || manualBassKey < 0)
        return key;
    return foldNote(element, manualBassKey);
}

int StylePlayer::megaVoiceFallbackNote(int element, int key, const Chord& c) const
{
    int tone = NoteTransposer::snapToChordTone(key, c);
    const int low = voices.megaVoiceLow[element];
    const int high = voices.megaVoiceHigh[element];
    if (low < 0 || high < low)
        return foldToInstrumentRange(element, tone);
    // A narrow measured range becomes a window of twelve keys, which holds each pitch class once:
    // 60 to 65 becomes 60 to 71, so tone 52 plays as 64. From a low of 116 up, the window is fixed
    // at 116 to 127.
    const bool wide = high - low > kNarrowRange;
    const int upper = wide ? high : (low >= kTopMegaVoiceLow ? 127 : low + 11);
    const int lower = (! wide && low >= kTopMegaVoiceLow) ? kTopMegaVoiceLow : low;
    while (tone > upper)
        tone -= 12;
    while (tone < lower)
        tone += 12;
    return std::clamp(tone, 0, 127);
}

int StylePlayer::foldToInstrumentRange(int element, int key) const
{
    const InstrumentKeyRange r = engine.instrumentRange(element);
    const int low = r.low - 12 * r.octaveOffset;
    const int high = r.high - 12 * r.octaveOffset;
    // Too narrow for octave steps, so the key goes to the nearer limit and may change pitch class.
    // The max keeps the clamp valid when high is below low.
    if (high - low <= kNarrowRange)
        return std::clamp(std::clamp(key, low, std::max(low, high)), 0, 127);
    while (key > high)
        key -= 12;
    while (key < low)
        key += 12;
    return std::clamp(key, 0, 127);
}

void StylePlayer::allNotesOff()
{
    for (int el = 0; el < kElements; ++el)
    {
        engine.allNotesOff(el);
        engine.setExpressionGain(el, 1.0f);
    }
    // The engine was told to end the notes of each element above, so the entries are dropped
    // without single note-offs.
    trackedCount = 0;
}

void StylePlayer::applyBalanceTrim(int channel, int instrument)
{
    if (channel < 0 || channel >= kElements)
        return;
    const bool known = instrument >= 0 && instrument < kPrograms;
    engine.setChannelBalanceGain(channel,
                                 known ? StyleBalanceFile::gainForTrim(programTrimDb[instrument].load()) : 1.0f);
}
} // namespace Corvi
