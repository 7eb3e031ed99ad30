#pragma once

// Chords as the left hand holds them: a root pitch class and one of 34 chord
// types, with the interval tables that recognition, transposition and harmony
// share, and the 16-bit word in which the chord crosses threads.

#include <cstdint>
#include <span>

namespace Corvi
{
using ChordQuality = uint8_t;

inline constexpr int kChordQualityCount = 34;
inline constexpr ChordQuality kNoChordType = 0xFF;

namespace ChordTypes
{
inline constexpr ChordQuality kMaj = 0, kMaj7 = 2, kAug = 7, kMinor = 8, kM7b5 = 11, kMinMaj7Nine = 16, kDim = 17,
                              kDim7 = 18, kM7Aug = 28, kOctave = 30, kSus4 = 32;
} // namespace ChordTypes

struct Chord
{
    int32_t root = 0;
    ChordQuality type = kNoChordType;

    bool isChord() const { return type < kChordQualityCount; }
    bool operator==(const Chord&) const = default;
};

extern const char* const kChordTypeNames[kChordQualityCount];

// Chord tones per type as 12-bit interval masks (bit k = k semitones above the root).
extern const uint16_t kChordTones[kChordQualityCount];

namespace detail
{
extern const uint16_t kChordRequired[kChordQualityCount];
extern const uint8_t kChordSpecificity[kChordQualityCount];
extern const bool kChordAcceptsNoFifth[kChordQualityCount];
} // namespace detail

// The chord-tone mask of a type; the major triad for a type outside 0-33.
uint16_t chordToneMask(ChordQuality type);

// The one-finger chord family (0-7) of a chord type; family 0 for a type outside 0-33.
int oneFingerFamily(ChordQuality type);

// The published word: bits 0-3 root, bits 8-15 type.
inline uint16_t packChord(const Chord& c)
{
    return static_cast<uint16_t>((c.root & 0xF) | (static_cast<unsigned>(c.type) << 8));
}
inline Chord unpackChord(uint16_t word)
{
    return Chord{static_cast<int32_t>(word & 0xF), static_cast<ChordQuality>(word >> 8)};
}

// Pitch class 0-11 of any key, negative keys included.
inline int pitchClassOf(int key)
{
    return ((key % 12) + 12) % 12;
}

class ChordRecognizer
{
public:
    // The best chord for a set of MIDI keys; type kNoChordType (root 0) when no key lies in 0-127.
    // Any thread; allocates nothing.
    static Chord recognize(std::span<const int> keys);
};
} // namespace Corvi
