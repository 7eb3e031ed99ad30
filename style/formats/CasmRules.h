#pragma once

// Chord-translation rules: the reader of a raw style's CASM chunk and the
// finalisation that both style readers run once every rule is in place. The
// finalisation settles, per section, which rule speaks for each destination
// part under each chord, so playback only looks up precomputed flags.
// Message thread, while a style is being read.

#include "style/StyleData.h"

#include <cstddef>
#include <cstdint>

namespace Corvi
{
namespace CasmRules
{
// Reads the "CASM" chunk at `position` of a raw style file into the sections of
// `style` and runs the finalisation. Nothing happens unless at least eight bytes
// there start with "CASM". Returns the position just after the chunk as its
// header declares it (which may lie beyond the file).
uint64_t readChunk(const uint8_t* data, size_t size, uint64_t position, StyleData& style);

// One rule from the content of a "Ctab" (SFF1) or "Ctb2" (SFF2) chunk; bytes
// beyond `size` read as 0.
CasmEntry ruleFromChunk(const uint8_t* content, size_t size, bool sff2);

// A section keeps at most this many rules; real styles have one or two per
// part, and the passes below are quadratic in the rules of a section.
constexpr size_t kMaxRulesPerSection = 256;
// Appends a rule to a section unless the section is full.
void addRule(StyleSectionData& section, const CasmEntry& rule);

// The six passes, in this order.
void finalise(StyleData& style);

void pruneDuplicateSources(StyleData& style);
void normaliseSourceChordToCMaj7(StyleData& style);
void computeChordalDestinations(StyleData& style);
void computeCorvinthalMultiSrcWinners(StyleData& style);
void computeCorvinthalFingeredPlayers(StyleData& style);
void pruneIdenticalDrumSources(StyleData& style);

// How well a part written over a chord of `authoredChordType` suits a chord
// type; the score of the duplicate-source contest.
int sourceChordScore(int authoredChordType);
// The family 0-6 of a rule's authored source chord; its affinity to each chord
// family is NoteTransposer::srcFamilyAffinityScore.
int sourceFamily(int authoredChordType);
} // namespace CasmRules
} // namespace Corvi
