/*
 * Assembles a SoundFont 2 bank in memory from samples, instruments and presets. The build lays all
 * PCM end to end with sample headers pointing into it, flattens the zones of instruments and
 * presets into index-linked tables, then wraps the tables in nested RIFF chunks from the inside
 * out. Records refer to one another by position, so the order of adding fixes the indices, and
 * each table closes with a terminal record that bounds the last real one.
 */
#include "tests/support/SoundFontBuilder.h"

#include "tests/support/ByteAppend.h"

#include <algorithm>
#include <cstring>

namespace Corvi::test
{
namespace
{
constexpr size_t kNameLength = 20;
constexpr uint16_t kMonoSample = 1;
constexpr size_t kModulatorRecord = 10;
constexpr size_t kPresetReserved = 12; // library, genre and morphology

// Cuts the text at 19 bytes so that the field of 20 still ends on a zero.
void name(Bytes& b, const std::string& text)
{
    char field[kNameLength] = {};
    std::memcpy(field, text.data(), std::min(text.size(), kNameLength - 1));
    b.insert(b.end(), field, field + kNameLength);
}

// The declared size leaves out the pad byte that makes the chunk even: five bytes of content
// declare 5 but take 14 in all with id and size.
Bytes chunk(const char* id, const Bytes& content)
{
    Bytes out(id, id + 4);
    appendU32le(out, static_cast<uint32_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
    if (content.size() % 2 != 0)
        out.push_back(0);
    return out;
}

Bytes list(const char* type, const std::vector<Bytes>& chunks)
{
    // The list type counts as content, so it is included in the LIST size.
    Bytes content(type, type + 4);
    for (const auto& c : chunks)
        content.insert(content.end(), c.begin(), c.end());
    return chunk("LIST", content);
}

// An INFO text: ends on a zero and, as readers insist, takes an even number of bytes.
Bytes text(const char* s)
{
    Bytes b(s, s + std::strlen(s) + 1);
    if (b.size() % 2 != 0)
        b.push_back(0);
    return b;
}

// The bag and generator tables of a list of zone lists, each ending on its terminal record.
void zoneTables(const std::vector<std::vector<SoundFontBuilder::Zone>>& owners, Bytes& bags, Bytes& gens,
                std::vector<uint16_t>& firstBags)
{
    // Both counters run on across the owners because the tables are shared. Owners with two zones
    // and one zone get first bags 0 and 2, with 3 as the closing entry.
    uint16_t bag = 0, gen = 0;
    for (const auto& zones : owners)
    {
        firstBags.push_back(bag);
        for (const auto& zone : zones)
        {
            appendU16le(bags, gen);
            // The modulator index stays 0, as zones here carry generators alone.
            appendU16le(bags, 0);
            for (const auto& g : zone)
            {
                // Generators keep the caller's order; the format has rules about it, such as the
                // sample id coming last in its zone, which are not checked here.
                appendU16le(gens, g.oper);
                appendU16le(gens, g.amount);
                ++gen;
            }
            ++bag;
        }
    }
    // One entry more than there are owners; the EOI and EOP records take it, which tells a reader
    // where the last owner's zones end.
    firstBags.push_back(bag);
    appendU16le(bags, gen);
    appendU16le(bags, 0);
    appendU32le(gens, 0);
}
} // namespace

int SoundFontBuilder::addSample(Sample sample)
{
    samples.push_back(std::move(sample));
    return static_cast<int>(samples.size()) - 1;
}

int SoundFontBuilder::addInstrument(const std::string& instrumentName, std::vector<Zone> zones)
{
    // Program and bank are placeholders here, since the instrument records do not write them.
    instruments.push_back({instrumentName, 0, 0, std::move(zones)});
    return static_cast<int>(instruments.size()) - 1;
}

void SoundFontBuilder::addPreset(const std::string& presetName, int program, int bank, std::vector<Zone> zones)
{
    presets.push_back({presetName, program, bank, std::move(zones)});
}

std::vector<uint8_t> SoundFontBuilder::build() const
{
    Bytes pcm, shdr;
    for (const auto& s : samples)
    {
        // Positions are in frames while pcm holds bytes, hence the halving. After a first sample
        // of 100 frames the padding makes the next one start at 146.
        const auto start = static_cast<uint32_t>(pcm.size() / 2);
        for (int16_t v : s.frames)
            appendU16le(pcm, static_cast<uint16_t>(v));
        pcm.resize(pcm.size() + 2 * kSamplePadding, 0);
        name(shdr, s.name);
        // Loop points are given from the sample's own start and become positions in the whole pool
        // here.
        for (uint32_t v :
             {start, start + static_cast<uint32_t>(s.frames.size()), start + s.loopStart, start + s.loopEnd, s.rate})
            appendU32le(shdr, v);
        shdr.push_back(s.pitch);
        shdr.push_back(static_cast<uint8_t>(s.correction));
        appendU16le(shdr, 0);
        appendU16le(shdr, kMonoSample);
    }
    name(shdr, "EOS");
    // With the 20-byte name this fills a 46-byte header record.
    shdr.resize(shdr.size() + 26, 0);

    std::vector<std::vector<Zone>> instrumentZones, presetZones;
    for (const auto& i : instruments)
        instrumentZones.push_back(i.zones);
    for (const auto& p : presets)
        presetZones.push_back(p.zones);
    Bytes ibag, igen, pbag, pgen, inst, phdr;
    std::vector<uint16_t> instrumentBags, presetBags;
    zoneTables(instrumentZones, ibag, igen, instrumentBags);
    zoneTables(presetZones, pbag, pgen, presetBags);
    // Runs one past the last instrument to write the terminal record.
    for (size_t i = 0; i <= instruments.size(); ++i)
    {
        name(inst, i < instruments.size() ? instruments[i].name : "EOI");
        appendU16le(inst, instrumentBags[i]);
    }
    for (size_t i = 0; i <= presets.size(); ++i)
    {
        const bool last = i == presets.size();
        name(phdr, last ? "EOP" : presets[i].name);
        appendU16le(phdr, last ? 0 : static_cast<uint32_t>(presets[i].program));
        appendU16le(phdr, last ? 0 : static_cast<uint32_t>(presets[i].bank));
        appendU16le(phdr, presetBags[i]);
        phdr.resize(phdr.size() + kPresetReserved, 0);
    }

    // No zone has modulators, so both modulator tables consist of the terminal record alone.
    const Bytes modulators(kModulatorRecord, 0);
    Bytes version;
    appendU16le(version, 2);
    appendU16le(version, 1);
    Bytes body{'s', 'f', 'b', 'k'};
    for (const auto& part :
         {list("INFO", {chunk("ifil", version), chunk("isng", text("EMU8000")), chunk("INAM", text("test"))}),
          list("sdta", {chunk("smpl", pcm)}),
          list("pdta", {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", modulators), chunk("pgen", pgen),
                        chunk("inst", inst), chunk("ibag", ibag), chunk("imod", modulators), chunk("igen", igen),
                        chunk("shdr", shdr)})})
        body.insert(body.end(), part.begin(), part.end());
    return chunk("RIFF", body);
}
} // namespace Corvi::test
