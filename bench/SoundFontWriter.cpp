#include "bench/SoundFontWriter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Corvi::bench
{
namespace
{
using Bytes = std::vector<uint8_t>;

// The format's generator numbers.
constexpr uint16_t kInstrument = 41;
constexpr uint16_t kSampleId = 53;
constexpr uint16_t kSampleModes = 54;
constexpr uint16_t kOverridingRootKey = 58;
constexpr uint16_t kLoopContinuously = 1;
constexpr uint16_t kMonoSample = 1;
constexpr int kSamplePadding = 46; // zero frames the format asks after each sample
constexpr size_t kNameLength = 20;
constexpr size_t kSampleHeaderSize = 46;

void u8(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
}
void u16(Bytes& b, uint32_t v)
{
    u8(b, v & 0xff);
    u8(b, (v >> 8) & 0xff);
}
void u32(Bytes& b, uint32_t v)
{
    u16(b, v & 0xffff);
    u16(b, v >> 16);
}
void name(Bytes& b, const std::string& text)
{
    for (size_t i = 0; i < kNameLength; ++i)
        u8(b, i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
void id(Bytes& b, const char* four)
{
    for (int i = 0; i < 4; ++i)
        u8(b, static_cast<uint8_t>(four[i]));
}
void append(Bytes& to, const Bytes& from)
{
    for (const uint8_t v : from)
        to.push_back(v);
}

Bytes chunk(const char* four, const Bytes& content)
{
    Bytes out;
    id(out, four);
    u32(out, static_cast<uint32_t>(content.size()));
    append(out, content);
    if (content.size() % 2 != 0)
        out.push_back(0);
    return out;
}

Bytes list(const char* four, const std::vector<Bytes>& chunks)
{
    Bytes content;
    id(content, four);
    for (const auto& c : chunks)
        append(content, c);
    return chunk("LIST", content);
}

Bytes info()
{
    Bytes version;
    u16(version, 2);
    u16(version, 1);
    Bytes engine = {'E', 'M', 'U', '8', '0', '0', '0', 0};
    Bytes title = {'b', 'e', 'n', 'c', 'h', 0};
    return list("INFO", {chunk("ifil", version), chunk("isng", engine), chunk("INAM", title)});
}

Bytes sampleData(const std::vector<float>& frames)
{
    Bytes pcm;
    for (const float v : frames)
        u16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    for (int i = 0; i < kSamplePadding; ++i)
        u16(pcm, 0);
    return list("sdta", {chunk("smpl", pcm)});
}

Bytes bags(uint16_t firstGenerators, uint16_t endGenerators)
{
    Bytes b;
    u16(b, firstGenerators);
    u16(b, 0);
    u16(b, endGenerators);
    u16(b, 0);
    return b;
}

Bytes generators(const std::vector<std::pair<uint16_t, uint16_t>>& list)
{
    Bytes b;
    for (const auto& [op, amount] : list)
    {
        u16(b, op);
        u16(b, amount);
    }
    u32(b, 0); // terminal record
    return b;
}

Bytes terminalModulator()
{
    return Bytes(10, 0);
}

Bytes presets()
{
    Bytes b;
    for (const auto& [label, bag] : {std::pair<const char*, uint16_t>{"Loop", 0}, {"EOP", 1}})
    {
        name(b, label);
        u16(b, 0); // preset
        u16(b, 0); // bank
        u16(b, bag);
        u32(b, 0);
        u32(b, 0);
        u32(b, 0);
    }
    return b;
}

Bytes instruments()
{
    Bytes b;
    for (const auto& [label, bag] : {std::pair<const char*, uint16_t>{"Loop", 0}, {"EOI", 1}})
    {
        name(b, label);
        u16(b, bag);
    }
    return b;
}

Bytes sampleHeaders(uint32_t frames, int rate, int loopStart, int loopEnd, int rootKey)
{
    Bytes b;
    name(b, "Loop");
    u32(b, 0);
    u32(b, frames);
    u32(b, static_cast<uint32_t>(loopStart));
    u32(b, static_cast<uint32_t>(loopEnd));
    u32(b, static_cast<uint32_t>(rate));
    u8(b, static_cast<uint32_t>(rootKey));
    u8(b, 0);
    u16(b, 0);
    u16(b, kMonoSample);
    name(b, "EOS");
    for (size_t i = kNameLength; i < kSampleHeaderSize; ++i)
        u8(b, 0);
    return b;
}
} // namespace

std::vector<uint8_t> loopedMonoSoundFont(const std::vector<float>& frames, int sampleRate, int loopStart, int loopEnd,
                                         int rootKey)
{
    const auto instrumentGenerators = generators(
        {{kSampleModes, kLoopContinuously}, {kOverridingRootKey, static_cast<uint16_t>(rootKey)}, {kSampleId, 0}});
    const Bytes pdta = list(
        "pdta",
        {chunk("phdr", presets()), chunk("pbag", bags(0, 1)), chunk("pmod", terminalModulator()),
         chunk("pgen", generators({{kInstrument, 0}})), chunk("inst", instruments()), chunk("ibag", bags(0, 3)),
         chunk("imod", terminalModulator()), chunk("igen", instrumentGenerators),
         chunk("shdr", sampleHeaders(static_cast<uint32_t>(frames.size()), sampleRate, loopStart, loopEnd, rootKey))});
    Bytes body;
    id(body, "sfbk");
    for (const auto& part : {info(), sampleData(frames), pdta})
        append(body, part);
    Bytes out;
    id(out, "RIFF");
    u32(out, static_cast<uint32_t>(body.size()));
    append(out, body);
    return out;
}
} // namespace Corvi::bench
