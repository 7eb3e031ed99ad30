#pragma once

// Turns the bank and program numbers of style voices into instrument numbers
// of the General MIDI library: the MegaVoice bank, a correction for parts that
// play the bass role, and a family guess from a part's voice name.

namespace Corvi
{
class BankProgramMap
{
public:
    static constexpr int kMegaVoiceBank = 8;

    // The instrument number for a bank and program. Any thread; no allocation.
    int resolve(int msb, int lsb, int program, const char* voiceName) const;

    // The table lookups below are pure and run on any thread.
    // A bass-like instrument for a part on the bass element.
    static int correctFlagForBassRole(int program, const char* voiceName);
    // The General MIDI program of a MegaVoice voice, -1 when the table has none.
    static int megaVoiceTableLookup(int lsb, int program);
    // The MegaVoice fallback by program alone, -1 when there is none.
    static int megaVoiceFallback(int program);
    // The General MIDI program a voice name suggests, -1 without a keyword.
    static int voiceNameToGmFamilyBase(const char* voiceName);

    // The engine's count of sample-pack instruments, refreshed by every voice setup. Message thread.
    int instrumentCount = 0;
};
} // namespace Corvi
