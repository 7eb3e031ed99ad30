#pragma once

// Translates one note of a style part, written for the source chord of its
// CASM rule, to the chord held now: whether it plays, and on which key.

#include "style/Chord.h"

#include <cstdint>

namespace Corvi
{
struct CasmEntry;

struct TransposedNote
{
    bool played = false;
    int note = 0;
};

enum class NoteTransposeRule : uint8_t
{
    rootTrans = 0,
    rootFixed = 1,
    guitar = 2
};

extern const char* const kNTRNames[3];
extern const char* const kNTTNames[11];
extern const char* const kNTTGuitarNames[3];

class NoteTransposer
{
public:
    static constexpr int sBassLow = 28;
    static constexpr int sBassHigh = 52;
    static constexpr uint8_t kBassFlag = 0x80;
    static constexpr uint8_t kTableBits = 0x7F;

    // Whether the source note plays under the chord, and the key it plays. Audio thread.
    static TransposedNote apply(int note, const Chord& chord, const CasmEntry& casm);

    // The same for one range block's rule, table byte, source root and 12-bit note mask. Audio thread.
    static TransposedNote applyRule(int note, const Chord& chord, int sourceRoot, uint16_t noteMask, uint8_t ntr,
                                    uint8_t ntt);

    // The nearest chord tone of the chord, trying below before above at each distance. Any thread.
    static int snapToChordTone(int note, const Chord& chord);

    // The target interval 0-11 above the chord root, or -1 when the note is muted. Any thread.
    static int applyNTT(int interval, ChordQuality type, unsigned char ntt);
    static int melodyTable(int interval, ChordQuality type);

    // How well a part written over a chord of source family 0-6 plays over a
    // chord of the one-finger family 0-7; 0 outside the table. Any thread.
    static int srcFamilyAffinityScore(int sourceFamily, int chordFamily);
};
} // namespace Corvi
