#include "tests/support/CraftedSamples.h"

#include <algorithm>
#include <cstdint>

namespace Corvi::test
{
namespace
{
constexpr uint32_t kRate = 44100;
constexpr uint16_t kPcm = 1;
constexpr uint16_t kBits = 16;
constexpr uint32_t kPastTheEnd = 100000;
constexpr uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr uint32_t kHugeCount = 0x7FFFFFFF;
// 2000 channels of 24 bits: a frame wider than the readers' step.
constexpr uint16_t kManyChannels = 2000, kWideBits = 24;

void append(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// A chunk as written: its id, the size it claims, and the bytes it has.
struct Chunk
{
    std::string id;
    Bytes body;
    uint32_t claimed = 0; // 0: the body's size
};

Bytes container(const char* id, const char* form, const std::vector<Chunk>& chunks, bool bigEndian)
{
    Bytes body;
    append(body, form);
    for (const auto& chunk : chunks)
    {
        append(body, chunk.id);
        const auto size = chunk.claimed != 0 ? chunk.claimed : static_cast<uint32_t>(chunk.body.size());
        bigEndian ? appendU32be(body, size) : appendU32le(body, size);
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.claimed == 0 && chunk.body.size() % 2 != 0)
            body.push_back(0);
    }
    Bytes out;
    append(out, id);
    bigEndian ? appendU32be(out, static_cast<uint32_t>(body.size()))
              : appendU32le(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes wavFormat(uint16_t channels = 1, uint16_t bits = kBits)
{
    Bytes b;
    appendU16le(b, kPcm);
    appendU16le(b, channels);
    appendU32le(b, kRate);
    appendU32le(b, kRate * channels * bits / 8);
    appendU16le(b, static_cast<uint32_t>(channels * bits / 8));
    appendU16le(b, bits);
    return b;
}

Bytes pcm(int frames, int bytesPerFrame = 2)
{
    Bytes b;
    for (int i = 0; i < frames * bytesPerFrame; ++i)
        b.push_back(static_cast<uint8_t>(i * 37));
    return b;
}

Bytes wav(const std::vector<Chunk>& chunks)
{
    return container("RIFF", "WAVE", chunks, false);
}

// A sub-chunk header of a list or an adtl chunk, with its body.
Bytes tagged(const char* id, uint32_t claimed, const Bytes& body = {})
{
    Bytes b;
    append(b, id);
    appendU32le(b, claimed);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes withPrefix(const char* prefix, Bytes rest)
{
    Bytes b;
    append(b, prefix);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// A sampler chunk's 36 fixed bytes, then `loops` claimed and none written.
Bytes samplerHeader(uint32_t loops)
{
    Bytes b(28, 0);
    appendU32le(b, loops);
    appendU32le(b, 0);
    return b;
}

Bytes cueHeader(uint32_t cues)
{
    Bytes b;
    appendU32le(b, cues);
    return b;
}

// 80-bit extended 44100.
Bytes aiffCommon(uint16_t channels = 1, uint16_t bits = kBits, uint32_t frames = 0)
{
    Bytes b;
    appendU16be(b, channels);
    appendU32be(b, frames);
    appendU16be(b, bits);
    for (uint8_t v : {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0})
        b.push_back(v);
    return b;
}

Bytes soundData(const Bytes& audio, uint32_t offset = 0)
{
    Bytes b;
    appendU32be(b, offset);
    appendU32be(b, 0);
    b.insert(b.end(), audio.begin(), audio.end());
    return b;
}

Bytes aiff(const std::vector<Chunk>& chunks)
{
    return container("FORM", "AIFF", chunks, true);
}

Bytes markers(uint16_t count)
{
    Bytes b;
    appendU16be(b, count);
    return b;
}
} // namespace

std::vector<CraftedSample> craftedSamples()
{
    constexpr int kFrames = 100;
    const Bytes audio = pcm(kFrames);
    const Bytes adtlLabel = withPrefix("adtl", tagged("labl", 4));
    return {
        // 76 bytes: the adtl list claims 100000 bytes and ends after one label header.
        {"list-adtl.wav", wav({{"fmt ", wavFormat()}, {"data", pcm(6)}, {"LIST", adtlLabel, kPastTheEnd}}), 6},
        {"label-past-list.wav",
         wav({{"fmt ", wavFormat()},
              {"data", audio},
              {"LIST", withPrefix("adtl", tagged("labl", kPastTheEnd, Bytes(4)))}}),
         kFrames},
        {"list-info.wav",
         wav({{"fmt ", wavFormat()},
              {"data", audio},
              {"LIST", withPrefix("INFO", tagged("INAM", kPastTheEnd)), kPastTheEnd}}),
         kFrames},
        {"fmt-past-end.wav", wav({{"fmt ", wavFormat(), kPastTheEnd}}), 0},
        {"data-then-fmt-past-end.wav", wav({{"data", audio}, {"fmt ", wavFormat(), kPastTheEnd}}), kFrames},
        {"data-past-end.wav", wav({{"fmt ", wavFormat()}, {"data", audio, kPastTheEnd}}), kFrames},
        {"data-size-unknown.wav", wav({{"fmt ", wavFormat()}, {"data", audio, kUnknownSize}}), kFrames},
        {"smpl-past-end.wav",
         wav({{"fmt ", wavFormat()}, {"data", audio}, {"smpl", samplerHeader(kHugeCount), kPastTheEnd}}), kFrames},
        {"cue-past-end.wav",
         wav({{"fmt ", wavFormat()}, {"data", audio}, {"cue ", cueHeader(kHugeCount), kPastTheEnd}}), kFrames},
        {"wide-frame.wav",
         wav({{"fmt ", wavFormat(kManyChannels, kWideBits)}, {"data", pcm(2, kManyChannels * kWideBits / 8)}}), 0},
        {"comm-past-end.aiff", aiff({{"COMM", aiffCommon(1, kBits, kFrames), kPastTheEnd}}), 0},
        {"ssnd-past-end.aiff", aiff({{"COMM", aiffCommon(1, kBits, kFrames)}, {"SSND", soundData(audio), kPastTheEnd}}),
         kFrames},
        {"ssnd-offset-past-end.aiff",
         aiff({{"COMM", aiffCommon(1, kBits, kFrames)}, {"SSND", soundData(audio, kPastTheEnd)}}), 0},
        {"mark-past-end.aiff",
         aiff({{"COMM", aiffCommon(1, kBits, kFrames)},
               {"SSND", soundData(audio)},
               {"MARK", markers(0xFFFF), kPastTheEnd}}),
         kFrames},
        {"comt-past-end.aiff",
         aiff({{"COMM", aiffCommon(1, kBits, kFrames)},
               {"SSND", soundData(audio)},
               {"COMT", markers(0xFFFF), kPastTheEnd}}),
         kFrames},
        {"wide-frame.aiff",
         aiff({{"COMM", aiffCommon(kManyChannels, kWideBits, 2)},
               {"SSND", soundData(pcm(2, kManyChannels * kWideBits / 8))}}),
         0},
    };
}

std::vector<CraftedSample> wellFormedSamples()
{
    constexpr int kFrames = 100;
    const Bytes audio = pcm(kFrames);
    Bytes rf64 = wav({{"ds64", Bytes(28, 0)}, {"fmt ", wavFormat()}, {"data", audio, kUnknownSize}});
    std::copy_n("RF64", 4, rf64.begin());
    for (size_t i = 4; i < 8; ++i)
        rf64[i] = 0xFF;
    // ds64: the container's size after its first 8 bytes, then the data size.
    const auto put64 = [&rf64](size_t at, uint64_t v)
    {
        for (size_t i = 0; i < 8; ++i)
            rf64[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put64(20, rf64.size() - 8);
    put64(28, audio.size());
    return {
        {"metadata.wav", wavWithMetadata(kFrames), kFrames},
        {"rf64.wav", rf64, kFrames},
        {"offset.aiff",
         aiff({{"NAME", Bytes{'o', 'd', 'd'}},
               {"COMM", aiffCommon(1, kBits, kFrames)},
               {"SSND", soundData(withPrefix("skip", audio), 4)},
               {"ANNO", Bytes{'x'}}}),
         kFrames},
    };
}

Bytes wavWithMetadata(int frames)
{
    Bytes sampler = samplerHeader(1);
    sampler.resize(sampler.size() + 24, 0);
    Bytes cue = cueHeader(1);
    cue.resize(cue.size() + 24, 0);
    Bytes label = tagged("labl", 6, Bytes{1, 0, 0, 0, 'a', 0});
    return wav({{"fmt ", wavFormat()},
                {"data", pcm(frames)},
                {"smpl", sampler},
                {"cue ", cue},
                {"LIST", withPrefix("adtl", label)}});
}
} // namespace Corvi::test
