/*
 * Parses a RIFF SoundFont bank held in memory into flat lists of presets, sample headers and
 * 16-bit frames. The chunk bodies are collected by tag, the linked tables are decoded into index
 * ranges, and the generators of each preset zone are then merged with those of the instrument
 * zones it refers to. Each pair that overlaps in key and velocity and has a usable sample range
 * becomes one Sf2Zone. Zones refer to samples by index and to frames by position, so they have
 * meaning only beside the samples and pcm of the same parse.
 */
#include "tools/demo/Sf2File.h"

#include "base/BoundedReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace Corvi::demo
{
namespace
{
// Generator numbers of the SoundFont 2.01 file format.
enum Generator : uint16_t
{
    startAddrsOffset = 0,
    endAddrsOffset = 1,
    startloopAddrsOffset = 2,
    endloopAddrsOffset = 3,
    startAddrsCoarseOffset = 4,
    endAddrsCoarseOffset = 12,
    decayVolEnv = 36,
    instrument = 41,
    keyRange = 43,
    velRange = 44,
    startloopAddrsCoarseOffset = 45,
    initialAttenuation = 48,
    endloopAddrsCoarseOffset = 50,
    coarseTune = 51,
    fineTune = 52,
    sampleID = 53,
    sampleModes = 54,
    overridingRootKey = 58,
    kGeneratorCount = 61
};

// Record sizes in bytes. They must match what the loops in parse read: a sample header is 20 name
// bytes, five 32-bit fields, two single bytes and two 16-bit fields, 46 in all.
constexpr size_t kPresetRecord = 38, kBagRecord = 4, kGenRecord = 4, kInstRecord = 22, kSampleRecord = 46;
constexpr size_t kNameBytes = 20;
constexpr int kCoarseOffsetFrames = 32768;
constexpr uint16_t kRightSample = 2;
constexpr int kLoopContinuously = 1, kLoopUntilRelease = 3;
constexpr int kNoRootKey = 255;
constexpr int kDefaultRoot = 60;
// Players of these banks apply 0.4 of the stored attenuation, and the banks
// are balanced for that.
constexpr double kAttenuationScale = 0.4;
constexpr double kCentibelsPerDb = 10.0;
constexpr int kInstantTimecents = -12000;
constexpr double kTimecentsPerOctave = 1200.0;

// The generators of one zone: which are set and their 16-bit amounts.
struct GeneratorSet
{
    // An amount counts only where its flag in set is true, because zero is itself a valid amount.
    std::array<int16_t, kGeneratorCount> amount{};
    std::array<bool, kGeneratorCount> set{};

    bool has(uint16_t g) const { return g < kGeneratorCount && set[g]; }
    int value(uint16_t g, int fallback = 0) const { return has(g) ? amount[g] : fallback; }
    // Range generators pack the low bound in the low byte and the high bound in the high byte:
    // 0x3C24 gives 36 to 60. The mask also removes the sign bits that a negative int16_t brings
    // along.
    int lowByte(uint16_t g, int fallback) const { return has(g) ? (amount[g] & 0xFF) : fallback; }
    int highByte(uint16_t g, int fallback) const { return has(g) ? ((amount[g] >> 8) & 0xFF) : fallback; }
    void put(uint16_t g, int16_t v)
    {
        // Numbers outside the table are dropped, so unknown generators in a bank do no harm to the
        // arrays. When a number repeats within a zone, the last amount stays.
        if (g >= kGeneratorCount)
            return;
        amount[g] = v;
        set[g] = true;
    }
    // A local zone's generators replace the global zone's.
    GeneratorSet over(const GeneratorSet& global) const
    {
        GeneratorSet merged = global;
        for (uint16_t g = 0; g < kGeneratorCount; ++g)
            if (set[g])
                merged.put(g, amount[g]);
        return merged;
    }
};

// The extra byte keeps the text terminated when a name fills all 20 bytes. The string ends at the
// first zero byte, and trailing spaces are then trimmed.
std::string nameField(BoundedReader& r)
{
    char text[kNameBytes + 1] = {};
    r.bytes(text, kNameBytes);
    std::string name(text);
    while (! name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.pop_back();
    return name;
}

// The chunks inside one LIST of the RIFF file, by tag.
void collectChunks(BoundedReader list, std::vector<std::pair<std::string, BoundedReader>>& out)
{
    // Eight bytes are a tag and a length, the least that can begin a chunk.
    while (list.remaining() >= 8)
    {
        const std::string tag = list.fourCC();
        const uint32_t length = list.u32le();
        auto body = list.sub(list.position(), length);
        // A chunk that reaches past its list ends the collection without an error here; parse
        // reports it later if a table it needs was not collected.
        if (body.failed())
            return;
        out.emplace_back(tag, body);
        // RIFF chunks start at even offsets, so a body of odd length is followed by one pad byte
        // that its length does not count: 5 skips 6.
        list.skip(length + (length & 1));
    }
}

// Bags of a table as (first generator, end generator) index pairs.
std::vector<std::pair<uint16_t, uint16_t>> bagRanges(BoundedReader bags)
{
    std::vector<uint16_t> firsts;
    while (bags.remaining() >= kBagRecord)
    {
        firsts.push_back(bags.u16le());
        // The second field is the modulator index, read only to reach the next record.
        bags.u16le();
    }
    std::vector<std::pair<uint16_t, uint16_t>> ranges;
    // A bag stores just its first generator, and the next bag's first is its end. The last record
    // therefore only closes the one before: firsts 0, 3, 7 give (0, 3) and (3, 7).
    for (size_t i = 0; i + 1 < firsts.size(); ++i)
        ranges.emplace_back(firsts[i], firsts[i + 1]);
    return ranges;
}

std::vector<std::pair<uint16_t, int16_t>> generatorTable(BoundedReader gens)
{
    std::vector<std::pair<uint16_t, int16_t>> table;
    while (gens.remaining() >= kGenRecord)
    {
        const uint16_t oper = gens.u16le();
        table.emplace_back(oper, gens.s16le());
    }
    return table;
}

// The bag's range is clipped to the table, so an end index that is too large yields fewer
// generators. A range whose end is not above its start gives an empty set.
GeneratorSet zoneGenerators(const std::vector<std::pair<uint16_t, int16_t>>& table, std::pair<uint16_t, uint16_t> bag)
{
    GeneratorSet set;
    for (size_t i = bag.first; i < bag.second && i < table.size(); ++i)
        set.put(table[i].first, table[i].second);
    return set;
}

// The zones of one preset or instrument: its global zone (when the first has
// no terminal generator) and the others.
struct ZoneList
{
    GeneratorSet global;
    std::vector<GeneratorSet> zones;
};

// Bags firstBag up to but not including endBag are sorted by whether they hold the terminal
// generator: instrument for presets, sampleID for instruments. Without it, the first bag becomes
// the global zone and a later one is ignored.
ZoneList zonesOf(const std::vector<std::pair<uint16_t, uint16_t>>& bags,
                 const std::vector<std::pair<uint16_t, int16_t>>& gens, size_t firstBag, size_t endBag,
                 uint16_t terminal)
{
    ZoneList list;
    for (size_t b = firstBag; b < endBag && b < bags.size(); ++b)
    {
        const GeneratorSet zone = zoneGenerators(gens, bags[b]);
        if (! zone.has(terminal))
        {
            if (b == firstBag)
                list.global = zone;
            continue;
        }
        list.zones.push_back(zone);
    }
    return list;
}

struct Tables
{
    std::vector<std::pair<uint16_t, uint16_t>> pbag, ibag;
    std::vector<std::pair<uint16_t, int16_t>> pgen, igen;
    std::vector<std::pair<std::string, uint16_t>> inst; // name, first bag
};

// Sums the two parts of a frame offset; the coarse part counts steps of 32768 frames. Fine 100
// with coarse 2 gives 65636.
int offsetOf(const GeneratorSet& g, uint16_t fine, uint16_t coarse)
{
    return g.value(fine) + kCoarseOffsetFrames * g.value(coarse);
}

// Lays a preset zone p over an instrument zone i, both already merged with their global zones.
// Ranges are intersected, while tuning, attenuation and decay are added. Sample, root key, loop
// mode and frame offsets come from the instrument side alone. Returns nothing when no playable
// zone results.
std::optional<Sf2Zone> combine(const GeneratorSet& p, const GeneratorSet& i, const std::vector<Sf2Sample>& samples)
{
    const int s = i.value(sampleID, -1);
    if (s < 0 || static_cast<size_t>(s) >= samples.size())
        return std::nullopt;
    const Sf2Sample& sample = samples[static_cast<size_t>(s)];
    Sf2Zone z;
    z.sample = s;
    // Only keys and velocities that both levels accept remain: instrument keys 36 to 60 under
    // preset keys 48 to 72 leave 48 to 60.
    z.loKey = std::max(i.lowByte(keyRange, 0), p.lowByte(keyRange, 0));
    z.hiKey = std::min(i.highByte(keyRange, 127), p.highByte(keyRange, 127));
    z.loVel = std::max(i.lowByte(velRange, 0), p.lowByte(velRange, 0));
    z.hiVel = std::min(i.highByte(velRange, 127), p.highByte(velRange, 127));
    if (z.loKey > z.hiKey || z.loVel > z.hiVel)
        return std::nullopt;

    const int root = i.value(overridingRootKey, -1);
    // An override within 0 to 127 wins, then the sample's own pitch if it is a MIDI key, then key
    // 60.
    z.rootKey = root >= 0 && root < 128 ? root : (sample.originalPitch < 128 ? sample.originalPitch : kDefaultRoot);
    if (sample.originalPitch == kNoRootKey && root < 0)
        z.rootKey = kDefaultRoot;
    // Coarse tuning is in semitones, hence the factor 100: coarse 1, fine -20 and a correction of
    // 5 cents make 85 cents.
    z.tuneCents = 100 * (i.value(coarseTune) + p.value(coarseTune)) + i.value(fineTune) + p.value(fineTune) +
                  sample.pitchCorrection;
    // The sum is held at zero or above, so a zone is never boosted. A stored 100 centibels become
    // 0.4 * 100 / 10 = 4 dB.
    const int centibels = std::max(0, i.value(initialAttenuation) + p.value(initialAttenuation));
    z.attenuationDb = kAttenuationScale * centibels / kCentibelsPerDb;
    // The low two bits select the mode; 1 and 3 loop, 0 and 2 play straight through.
    const int modes = i.value(sampleModes) & 3;
    z.loop = modes == kLoopContinuously || modes == kLoopUntilRelease;
    z.rightOfPair = (sample.type & kRightSample) != 0;
    // Left at 0 when neither level sets a decay. Otherwise the preset amount is added to the
    // instrument's, or to -12000 timecents if only the preset has one. 1200 gives 2 seconds,
    // -12000 about a millisecond.
    if (i.has(decayVolEnv) || p.has(decayVolEnv))
        z.decaySeconds =
            std::exp2((i.value(decayVolEnv, kInstantTimecents) + p.value(decayVolEnv)) / kTimecentsPerOctave);

    // The sums are made in 64 bits so that a negative offset shows up as a negative position and
    // is rejected before the cast to unsigned.
    const int64_t start = int64_t(sample.start) + offsetOf(i, startAddrsOffset, startAddrsCoarseOffset);
    const int64_t end = int64_t(sample.end) + offsetOf(i, endAddrsOffset, endAddrsCoarseOffset);
    const int64_t loopStart = int64_t(sample.loopStart) + offsetOf(i, startloopAddrsOffset, startloopAddrsCoarseOffset);
    const int64_t loopEnd = int64_t(sample.loopEnd) + offsetOf(i, endloopAddrsOffset, endloopAddrsCoarseOffset);
    if (start < 0 || end <= start)
        return std::nullopt;
    z.start = static_cast<uint32_t>(start);
    z.end = static_cast<uint32_t>(end);
    // A loop that does not lie inside the zone's frames is switched off, and the zone still plays
    // as a one-shot.
    if (z.loop && (loopStart < start || loopEnd > end || loopEnd <= loopStart))
        z.loop = false;
    if (z.loop)
    {
        // Loop points are made relative to the zone's start, matching what framesOf returns: start
        // 1000 and loop 1500 to 2000 become 500 to 1000.
        z.loopStart = static_cast<uint32_t>(loopStart - start);
        z.loopEnd = static_cast<uint32_t>(loopEnd - start);
    }
    return z;
}
} // namespace

// The whole file is held in memory only while parse runs, since parse copies names and frames into
// the members.
bool Sf2File::read(const juce::File& file, juce::String& error)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData(bytes))
    {
        error = "Could not read " + file.getFullPathName();
        return false;
    }
    return parse(bytes.getData(), bytes.getSize(), error);
}

bool Sf2File::parse(const void* data, size_t size, juce::String& error)
{
    // Results of an earlier parse are dropped first. A parse that fails later can leave samples
    // and pcm partly filled, so they count only after true.
    presets.clear();
    samples.clear();
    pcm.clear();
    BoundedReader file(data, size);
    if (file.fourCC() != "RIFF")
        return (error = "Not a RIFF file"), false;
    const uint32_t riffLength = file.u32le();
    if (file.fourCC() != "sfbk")
        return (error = "Not a SoundFont bank"), false;
    // The RIFF length includes the four bytes of the form tag just read. Clipping to the remaining
    // bytes tolerates a length larger than the file.
    auto body = file.sub(file.position(), std::min<uint64_t>(riffLength - 4, file.remaining()));

    std::vector<std::pair<std::string, BoundedReader>> chunks;
    while (body.remaining() >= 12)
    {
        const std::string tag = body.fourCC();
        const uint32_t length = body.u32le();
        auto list = body.sub(body.position(), length);
        if (list.failed())
            return (error = "A list reaches past the end of the file"), false;
        body.skip(length + (length & 1));
        if (tag == "LIST")
        {
            // Steps over the list's type tag, so that collectChunks starts at the first chunk
            // header.
            list.fourCC();
            collectChunks(list.sub(list.position(), list.remaining()), chunks);
        }
    }
    // The first chunk with the tag is taken, whichever list it came from.
    auto chunk = [&chunks](const char* tag) -> std::optional<BoundedReader>
    {
        for (const auto& [t, r] : chunks)
            if (t == tag)
                return r;
        return std::nullopt;
    };

    const auto smpl = chunk("smpl");
    const auto phdr = chunk("phdr"), pbag = chunk("pbag"), pgen = chunk("pgen");
    const auto inst = chunk("inst"), ibag = chunk("ibag"), igen = chunk("igen"), shdr = chunk("shdr");
    if (! smpl || ! phdr || ! pbag || ! pgen || ! inst || ! ibag || ! igen || ! shdr)
        return (error = "A table of the bank is missing"), false;

    BoundedReader s = *smpl;
    // Two bytes make a frame; an odd last byte is ignored.
    pcm.resize(s.size() / 2);
    for (auto& v : pcm)
        v = s.s16le();

    for (BoundedReader r = *shdr; r.remaining() >= kSampleRecord;)
    {
        Sf2Sample sample;
        sample.name = nameField(r);
        sample.start = r.u32le();
        sample.end = r.u32le();
        sample.loopStart = r.u32le();
        sample.loopEnd = r.u32le();
        sample.sampleRate = r.u32le();
        sample.originalPitch = r.u8();
        sample.pitchCorrection = static_cast<int8_t>(r.u8());
        sample.link = r.u16le();
        sample.type = r.u16le();
        // A header with an impossible range is emptied but kept, because sampleID is a position in
        // this list and removing an entry would shift the later ones.
        if (sample.end > pcm.size() || sample.start > sample.end)
            sample.start = sample.end = 0;
        samples.push_back(sample);
    }

    Tables t{bagRanges(*pbag), bagRanges(*ibag), generatorTable(*pgen), generatorTable(*igen), {}};
    for (BoundedReader r = *inst; r.remaining() >= kInstRecord;)
    {
        std::string name = nameField(r);
        t.inst.emplace_back(std::move(name), r.u16le());
    }

    struct Header
    {
        std::string name;
        int program, bank;
        uint16_t bag;
    };
    std::vector<Header> headers;
    for (BoundedReader r = *phdr; r.remaining() >= kPresetRecord;)
    {
        Header h;
        h.name = nameField(r);
        h.program = r.u16le();
        h.bank = r.u16le();
        h.bag = r.u16le();
        // Passes over the 12 bytes left in the 38-byte record after the name and three 16-bit
        // fields.
        r.skip(kPresetRecord - kNameBytes - 6);
        headers.push_back(h);
    }

    // The last header only supplies the end bag of the preset before it, so it yields no preset.
    for (size_t h = 0; h + 1 < headers.size(); ++h)
    {
        Sf2Preset preset{headers[h].name, headers[h].bank, headers[h].program, {}};
        const auto pz = zonesOf(t.pbag, t.pgen, headers[h].bag, headers[h + 1].bag, instrument);
        for (const auto& local : pz.zones)
        {
            const GeneratorSet p = local.over(pz.global);
            const auto index = static_cast<size_t>(p.value(instrument, -1));
            if (index + 1 >= t.inst.size())
                continue;
            // The next instrument record's first bag ends this instrument's bags, as with preset
            // headers.
            const auto iz = zonesOf(t.ibag, t.igen, t.inst[index].second, t.inst[index + 1].second, sampleID);
            for (const auto& instLocal : iz.zones)
                if (auto zone = combine(p, instLocal.over(iz.global), samples))
                    preset.zones.push_back(*zone);
        }
        // A preset is kept even when none of its zones survived, so callers can meet an empty zone
        // list.
        presets.push_back(std::move(preset));
    }
    if (presets.empty())
        return (error = "The bank holds no preset"), false;
    return true;
}

// The first match in file order wins. The pointer refers into presets and is invalid once another
// parse clears that list.
const Sf2Preset* Sf2File::find(int bank, int program) const
{
    for (const auto& p : presets)
        if (p.bank == bank && p.program == program)
            return &p;
    return nullptr;
}

std::vector<int16_t> Sf2File::framesOf(const Sf2Zone& zone) const
{
    // combine does not compare a zone's end with the sample data, and offsets can move it past the
    // end, so it is clipped here. A start at or beyond that gives an empty result.
    const size_t end = std::min<size_t>(zone.end, pcm.size());
    if (zone.start >= end)
        return {};
    return {pcm.begin() + zone.start, pcm.begin() + static_cast<std::ptrdiff_t>(end)};
}
} // namespace Corvi::demo
