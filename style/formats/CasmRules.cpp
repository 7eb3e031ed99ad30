/*
 * Reads a style's CASM chunk into rules and decides which of them play. readChunk goes down from
 * the chunk to its segments and their rule chunks, each kept inside the area around it, and copies
 * each decoded rule into the sections its segment names. Then finalise runs its passes, which
 * leave their results in the rules and in chordalDestinations. Their order counts, since some read
 * or overwrite what an earlier pass wrote. No pass removes a rule; those that lose are only
 * marked.
 */
#include "style/formats/CasmRules.h"

#include "base/BoundedReader.h"
#include "style/NoteTransposer.h"
#include "style/formats/ByteText.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace Corvi::CasmRules
{
namespace
{
constexpr int kChunkHeader = 8;
constexpr int kRuleHeadBytes = 20;
constexpr int kCtabRuleBytes = 26;
// 20 head bytes, 2 for the middle key range and three blocks of 6. The Ctab form has the head and
// one block.
constexpr int kCtb2RuleBytes = 40;
constexpr int kTrailerBytes = 6;
constexpr int kDestinations = 16;
constexpr uint8_t kMaj7 = 2;
constexpr double kDrumSimilarityLimit = 0.9;

struct Chunk
{
    std::string id;
    uint64_t contentStart = 0;
    uint64_t end = 0; // clamped to the enclosing area
};

// The chunk header at `position`, when eight bytes of it lie inside `areaEnd`.
std::optional<Chunk> chunkAt(const BoundedReader& file, uint64_t position, uint64_t areaEnd)
{
    if (position + kChunkHeader > areaEnd)
        return std::nullopt;
    auto header = file.sub(position, kChunkHeader);
    Chunk c;
    c.id = header.fourCC();
    const uint64_t length = header.u32be();
    c.contentStart = position + kChunkHeader;
    // A length that runs past the area is cut: a chunk at 80 with length 50, in an area ending at
    // 100, has its content from 88 to 100. Even an empty chunk ends 8 bytes after its start, so
    // loops that step by end move on.
    c.end = std::min(areaEnd, c.contentStart + length);
    return c;
}

std::vector<StyleSection> readSectionList(const uint8_t* data, const Chunk& sdec)
{
    const auto text = byteText(data + sdec.contentStart, static_cast<size_t>(sdec.end - sdec.contentStart));

    std::vector<StyleSection> ids;
    for (const auto& piece : juce::StringArray::fromTokens(text, ",", ""))
    {
        const auto name = piece.trim();
        if (name.isEmpty())
            continue;
        const auto id = getStyleSectionFromName(name);
        if (id != StyleSection::None)
            ids.push_back(id);
    }
    return ids;
}

void readSegment(const uint8_t* data, const BoundedReader& file, const Chunk& segment, StyleData& style)
{
    std::vector<StyleSection> sections;
    uint64_t p = segment.contentStart;
    // Without a section list at the start, or with no known name in it, the rules below are read
    // but added to no section.
    if (auto sdec = chunkAt(file, p, segment.end); sdec && sdec->id == "Sdec")
    {
        sections = readSectionList(data, *sdec);
        auto header = file.sub(p + 4, 4);
        // Steps by the declared length. If that leads past the segment, chunkAt gives nothing and
        // no rule is read.
        p = sdec->contentStart + header.u32be();
    }

    while (auto rule = chunkAt(file, p, segment.end))
    {
        const bool ctab = rule->id == "Ctab";
        const bool ctb2 = rule->id == "Ctb2";
        // Cntt chunks are stepped over; any other id ends the segment.
        if (! ctab && ! ctb2 && rule->id != "Cntt")
            break;
        if (ctab || ctb2)
        {
            const auto entry = ruleFromChunk(data + rule->contentStart, rule->end - rule->contentStart, ctb2);
            for (auto id : sections)
                addRule(style.section(id), entry);
        }
        p = rule->end;
    }
}

bool sameDestination(const CasmEntry& a, const CasmEntry& b)
{
    return a.destination() == b.destination();
}

using Rules = std::vector<CasmEntry>;

// Note-on ticks of one source channel among a section's events.
std::vector<uint32_t> noteOnTicks(const StyleData& style, const StyleSectionData& section, int channel)
{
    std::vector<uint32_t> ticks;
    for (auto index : section.eventIndices)
    {
        if (index >= style.events.size())
            continue;
        const auto& e = style.events[index];
        if (e.isNoteOn() && e.channel == channel)
            ticks.push_back(e.tick);
    }
    return ticks;
}

// Takes a copy because it sorts. At least four notes, and at least half of all, must share their
// tick with another. Ticks 0, 0, 0, 480, 960, 960 have five such notes of six and pass; 0, 0, 480,
// 960 have two and fail.
bool looksChordal(std::vector<uint32_t> ticks)
{
    constexpr size_t kMinNotes = 4;
    if (ticks.size() < kMinNotes)
        return false;
    std::sort(ticks.begin(), ticks.end());
    size_t together = 0;
    for (size_t i = 0; i < ticks.size();)
    {
        size_t j = i + 1;
        while (j < ticks.size() && ticks[j] == ticks[i])
            ++j;
        if (j - i >= 2)
            together += j - i;
        i = j;
    }
    return together > 3 && together * 2 >= ticks.size();
}

// True when rule `a` beats rule `b` for a destination at the same score.
bool winsTie(const CasmEntry& a, const CasmEntry& b, int destination)
{
    // For destination 11, source 11 beats 3, and 3 beats 5. Equal sources give false, so the rule
    // already chosen keeps its place.
    const bool aOwn = a.sourceChannel == destination;
    const bool bOwn = b.sourceChannel == destination;
    if (aOwn != bOwn)
        return aOwn;
    return a.sourceChannel < b.sourceChannel;
}

struct FingerprintNote
{
    int64_t offset;
    uint8_t key;
    bool operator<(const FingerprintNote& o) const { return offset != o.offset ? offset < o.offset : key < o.key; }
};
using Fingerprint = std::vector<FingerprintNote>;

// Offsets count from the section start. The sort is needed because similarity searches its second
// list by offset.
Fingerprint fingerprintOf(const StyleData& style, const StyleSectionData& section, int channel)
{
    Fingerprint fp;
    for (auto index : section.eventIndices)
    {
        if (index >= style.events.size())
            continue;
        const auto& e = style.events[index];
        if (e.isNoteOn() && e.channel == channel)
            fp.push_back({int64_t(e.tick) - section.startTick, e.data1});
    }
    std::sort(fp.begin(), fp.end());
    return fp;
}

// Pairs each note of a with at most one unused note of b that has the same key and lies within the
// tolerance. The result is the paired share of both lists: 10 notes against 10 with 9 pairs give
// 18 / 20 = 0.9, which just reaches kDrumSimilarityLimit. The lists must not both be empty, or it
// divides 0 by 0.
double similarity(const Fingerprint& a, const Fingerprint& b, int64_t tolerance)
{
    std::vector<bool> taken(b.size(), false);
    size_t matches = 0;
    for (const auto& note : a)
    {
        // b is sorted by offset, so its candidates start at offset - tolerance.
        auto it = std::lower_bound(b.begin(), b.end(), FingerprintNote{note.offset - tolerance, 0});
        for (; it != b.end() && it->offset <= note.offset + tolerance; ++it)
        {
            const auto i = static_cast<size_t>(it - b.begin());
            if (! taken[i] && it->key == note.key)
            {
                taken[i] = true;
                ++matches;
                break;
            }
        }
    }
    return 2.0 * double(matches) / double(a.size() + b.size());
}

// The rule stays in its section, so indices into the list still hold.
void silence(CasmEntry& rule)
{
    rule.primarySource = 0;
    std::fill(std::begin(rule.familyPlay), std::end(rule.familyPlay), uint8_t(0));
    std::fill(std::begin(rule.chordTypePlay), std::end(rule.chordTypePlay), uint8_t(0));
}
} // namespace

// Unequal scores differ by at least 10, so the 1 that pruneDuplicateSources adds for a source on
// its own destination channel only decides ties.
int sourceChordScore(int type)
{
    constexpr int kScores[8] = {190, 180, 200, 170, 170, 170, 170, 120};
    constexpr int kOther = 20;
    return type >= 0 && type < 8 ? kScores[type] : kOther;
}

int sourceFamily(int type)
{
    // Negative types and those above 33 end here too, so each number gets a family from 0 to 6.
    if (type <= 6 || type == 28 || type > 33)
        return 0;
    if (type == 7)
        return 1;
    if ((type >= 8 && type <= 10) || (type >= 12 && type <= 16))
        return 2;
    if (type == 11 || type == 17 || type == 18)
        return 3;
    if ((type >= 19 && type <= 27) || type == 29)
        return 4;
    if (type == 32 || type == 33)
        return 5;
    return 6; // 30 (1+8) and 31 (1+5)
}

CasmEntry ruleFromChunk(const uint8_t* content, size_t size, bool sff2)
{
    // Bytes past the end read as 0, so a rule that is cut short still decodes.
    auto at = [&](size_t i) -> uint8_t { return i < size ? content[i] : 0; };
    CasmEntry e;
    e.sourceChannel = at(0);
    for (size_t i = 0; i < 8; ++i)
        e.voiceName[i] = static_cast<char>(at(1 + i));
    e.voiceName[8] = 0;
    e.destChannel = at(9);
    // Turned round: byte 0 gives 1, any other gives 0.
    e.ruleFlag = at(10) == 0 ? 1 : 0;
    e.noteMask[0] = at(11);
    e.noteMask[1] = at(12);
    for (size_t i = 0; i < 5; ++i)
        e.chordMask[i] = at(13 + i);
    // Kept twice because normaliseSourceChordToCMaj7 overwrites the first copy, while
    // computeCorvinthalMultiSrcWinners needs the chord as it was read.
    e.sourceRoot = e.authoredSourceRoot = at(18);
    e.sourceChordType = e.authoredSourceChordType = at(19);

    auto readBlock = [&](CasmRangeBlock& b, size_t from)
    { b = {at(from), at(from + 1), at(from + 2), at(from + 3), at(from + 4), at(from + 5)}; };
    size_t end = 0;
    if (sff2)
    {
        e.midRangeLow = at(20);
        e.midRangeHigh = at(21);
        readBlock(e.lowBlock, 22);
        readBlock(e.midBlock, 28);
        readBlock(e.highBlock, 34);
        end = kCtb2RuleBytes;
    }
    else
    {
        readBlock(e.lowBlock, kRuleHeadBytes);
        // This form has a single block, so all three are equal and the middle range spans every
        // key from 0 to 127.
        e.midBlock = e.highBlock = e.lowBlock;
        e.midRangeLow = 0;
        e.midRangeHigh = 127;
        end = kCtabRuleBytes;
    }

    // The minimum keeps size - p from wrapping below zero. A Ctab rule of 32 bytes leaves 6 after
    // its 26, so the trailer is read; with 31 the defaults apply.
    const size_t p = std::min(end, size);
    if (size - p >= kTrailerBytes)
    {
        e.drum = at(p + 1) == 1 ? 1 : 0;
        e.trailerByte1 = at(p + 4);
        e.trailerByte2 = at(p + 5);
    }
    else
    {
        e.drum = 0;
        e.trailerByte1 = 0;
        e.trailerByte2 = 127;
    }
    return e;
}

// Returns position unchanged when no CASM chunk starts there, else the place after it by its
// declared length, which can lie past size.
uint64_t readChunk(const uint8_t* data, size_t size, uint64_t position, StyleData& style)
{
    const BoundedReader file(data, size);
    const auto casm = chunkAt(file, position, size);
    if (! casm || casm->id != "CASM")
        return position;
    style.hasCasm = true;

    uint64_t segmentStart = casm->contentStart;
    while (auto segment = chunkAt(file, segmentStart, casm->end))
    {
        if (segment->id != "CSEG")
            break;
        readSegment(data, file, *segment, style);
        segmentStart = segment->end;
    }
    finalise(style);
    return casm->contentStart + file.sub(position + 4, 4).u32be();
}

// Rules beyond the limit are dropped silently, so the first ones read stay.
void addRule(StyleSectionData& section, const CasmEntry& rule)
{
    if (section.casm.size() < kMaxRulesPerSection)
        section.casm.push_back(rule);
}

// pruneDuplicateSources must see the chord types before they are rewritten, and it sets
// primarySource for computeChordalDestinations. pruneIdenticalDrumSources comes last, because the
// two passes before it would give silenced drum rules their play flags again.
void finalise(StyleData& style)
{
    pruneDuplicateSources(style);
    normaliseSourceChordToCMaj7(style);
    computeChordalDestinations(style);
    computeCorvinthalMultiSrcWinners(style);
    computeCorvinthalFingeredPlayers(style);
    pruneIdenticalDrumSources(style);
}

// A pitched rule loses to another with the same destination and a common chord that scores higher,
// or scores the same and stands earlier. Type 2 scores 200 and type 0 190, so type 2 wins even if
// the other is on its own channel and has 191.
void pruneDuplicateSources(StyleData& style)
{
    for (auto& section : style.sections)
    {
        Rules& rules = section.casm;
        if (rules.size() < 2)
            continue;
        std::vector<int> score(rules.size());
        for (size_t i = 0; i < rules.size(); ++i)
            score[i] = sourceChordScore(rules[i].sourceChordType) + (rules[i].sourceChannel == rules[i].destChannel);

        std::vector<uint8_t> primary(rules.size(), 1);
        for (size_t i = 0; i < rules.size(); ++i)
        {
            if (rules[i].isDrumLike())
                continue;
            for (size_t j = 0; j < rules.size(); ++j)
            {
                if (j == i || rules[j].isDrumLike() || ! sameDestination(rules[i], rules[j]) ||
                    ! rules[i].chordMasksOverlap(rules[j]))
                    continue;
                // The rival needn't be primary itself: if A beats B and B beats C, C is out even
                // where A and C share no chord.
                if (score[j] > score[i] || (score[j] == score[i] && j < i))
                {
                    primary[i] = 0;
                    break;
                }
            }
        }
        for (size_t i = 0; i < rules.size(); ++i)
            rules[i].primarySource = primary[i];
    }
}

void normaliseSourceChordToCMaj7(StyleData& style)
{
    for (auto& section : style.sections)
        for (auto& rule : section.casm)
            if (! rule.isDrumLike())
            {
                rule.sourceRoot = 0;
                rule.sourceChordType = kMaj7;
            }
}

// One section is enough to make a destination chordal, and nothing here sets it back to false.
void computeChordalDestinations(StyleData& style)
{
    for (const auto& section : style.sections)
    {
        if (! section.present)
            continue;
        std::array<std::optional<bool>, 256> chordalSource; // per source channel byte
        for (const auto& rule : section.casm)
        {
            const auto dest = static_cast<size_t>(rule.destination());
            if (rule.primarySource != 1 || rule.isDrumLike() || style.chordalDestinations[dest])
                continue;
            auto& chordal = chordalSource[rule.sourceChannel];
            // Worked out once per source and section, since several rules can name the same
            // source.
            if (! chordal)
                chordal = looksChordal(noteOnTicks(style, section, rule.sourceChannel));
            if (*chordal)
                style.chordalDestinations[dest] = true;
        }
    }
}

// For each chord family, one pitched rule per destination plays: the one whose authored chord has
// the highest affinity score, with winsTie between equals. winner holds indices into rules, or -1
// for none yet. Drum rules play in all families.
void computeCorvinthalMultiSrcWinners(StyleData& style)
{
    for (auto& section : style.sections)
    {
        Rules& rules = section.casm;
        if (rules.empty())
            continue;
        for (int f = 0; f < kChordFamilyCount; ++f)
        {
            std::array<int, kDestinations> winner;
            winner.fill(-1);
            for (size_t i = 0; i < rules.size(); ++i)
            {
                const auto& r = rules[i];
                if (r.isDrumLike())
                    continue;
                const int d = r.destination();
                const int score = NoteTransposer::srcFamilyAffinityScore(sourceFamily(r.authoredSourceChordType), f);
                const int w = winner[static_cast<size_t>(d)];
                if (w < 0)
                {
                    winner[static_cast<size_t>(d)] = static_cast<int>(i);
                    continue;
                }
                const auto& best = rules[static_cast<size_t>(w)];
                const int bestScore =
                    NoteTransposer::srcFamilyAffinityScore(sourceFamily(best.authoredSourceChordType), f);
                if (score > bestScore || (score == bestScore && winsTie(r, best, d)))
                    winner[static_cast<size_t>(d)] = static_cast<int>(i);
            }
            for (size_t i = 0; i < rules.size(); ++i)
            {
                auto& r = rules[i];
                const bool plays = r.isDrumLike() || winner[static_cast<size_t>(r.destination())] == int(i);
                r.familyPlay[f] = plays ? 1 : 0;
            }
        }
    }
}

// For each chord type, the pitched rules whose mask has it play. Where no rule of a destination
// has it, the one with the most chords steps in. With A on chords 0, 1, 2 and B on 7, chord 1
// plays A, 7 plays B, and 9 goes to A.
void computeCorvinthalFingeredPlayers(StyleData& style)
{
    for (auto& section : style.sections)
    {
        Rules& rules = section.casm;
        if (rules.empty())
            continue;
        std::array<int, kDestinations> widest;
        widest.fill(-1);
        for (size_t i = 0; i < rules.size(); ++i)
        {
            const auto& r = rules[i];
            if (r.isDrumLike())
                continue;
            const auto d = static_cast<size_t>(r.destination());
            if (widest[d] < 0)
            {
                widest[d] = static_cast<int>(i);
                continue;
            }
            const auto& best = rules[static_cast<size_t>(widest[d])];
            const int bits = r.chordMaskBitCount();
            const int bestBits = best.chordMaskBitCount();
            if (bits > bestBits || (bits == bestBits && r.sourceChannel < best.sourceChannel))
                widest[d] = static_cast<int>(i);
        }

        for (int k = 0; k < kChordTypeCount; ++k)
        {
            std::array<bool, kDestinations> covered{};
            for (const auto& r : rules)
                if (! r.isDrumLike() && r.chordMaskHas(k))
                    covered[static_cast<size_t>(r.destination())] = true;
            for (size_t i = 0; i < rules.size(); ++i)
            {
                auto& r = rules[i];
                const auto d = static_cast<size_t>(r.destination());
                bool plays = true;
                if (! r.isDrumLike())
                    plays = covered[d] ? r.chordMaskHas(k) : widest[d] == int(i);
                r.chordTypePlay[k] = plays ? 1 : 0;
            }
        }
    }
}

void pruneIdenticalDrumSources(StyleData& style)
{
    // An eighth of a quarter note, so 60 ticks at 480 per quarter, and at least 1.
    const int64_t tolerance = std::max(1, style.ppqn / 8);
    for (auto& section : style.sections)
    {
        Rules& rules = section.casm;
        if (! section.present || rules.size() < 2)
            continue;
        std::array<std::optional<Fingerprint>, kStyleSourceChannels> cache;
        // Whether one channel's pattern doubles another's, worked out once per pair.
        std::array<std::array<std::optional<bool>, kStyleSourceChannels>, kStyleSourceChannels> doubles;
        auto fingerprint = [&](const CasmEntry& r) -> const Fingerprint*
        {
            if (r.sourceChannel >= kStyleSourceChannels)
                return nullptr;
            auto& slot = cache[r.sourceChannel];
            if (! slot)
                slot = fingerprintOf(style, section, r.sourceChannel);
            // A channel without notes gives null, so its rules are not silenced here and
            // similarity gets no empty list.
            return slot->empty() ? nullptr : &*slot;
        };

        for (size_t a = 0; a < rules.size(); ++a)
        {
            // primarySource is read afresh, so a rule silenced in an earlier round silences no
            // others.
            if (! rules[a].isDrumLike() || rules[a].primarySource != 1)
                continue;
            const auto* fa = fingerprint(rules[a]);
            if (fa == nullptr)
                continue;
            for (size_t b = a + 1; b < rules.size(); ++b)
            {
                auto& rb = rules[b];
                if (! rb.isDrumLike() || rb.primarySource != 1 || ! sameDestination(rules[a], rb))
                    continue;
                const auto* fb = fingerprint(rb);
                if (fb == nullptr)
                    continue;
                // Rules with the same two sources but another destination reuse this answer.
                auto& same = doubles[rules[a].sourceChannel][rb.sourceChannel];
                if (! same)
                    same = similarity(*fa, *fb, tolerance) >= kDrumSimilarityLimit;
                // Of two that match, the earlier in the list plays on.
                if (*same)
                    silence(rb);
            }
        }
    }
}
} // namespace Corvi::CasmRules
