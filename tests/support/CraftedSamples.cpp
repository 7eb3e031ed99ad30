/*
 * Builds audio files in memory for testing sample readers: damaged ones, whose sizes, counts or
 * streams contradict the bytes that follow, and well-formed ones with unusual layouts. Small
 * functions make the chunk bodies, and container() wraps them as RIFF or AIFF with true or false
 * sizes. FLAC data comes from JUCE and Ogg data from libvorbis, after which whole files are
 * joined, interleaved or given each other's metadata. The sample lists pair each file with the
 * number of frames expected from it and, for Ogg and FLAC, the channels.
 */
#include "tests/support/CraftedSamples.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Corvi::test
{
namespace
{
constexpr uint32_t kRate = 44100;
constexpr uint16_t kPcm = 1;
constexpr uint16_t kBits = 16;
// Larger than any of the files that claim it, so a chunk of this size always runs past the end.
constexpr uint32_t kPastTheEnd = 100000;
constexpr uint32_t kUnknownSize = 0xFFFFFFFF;
// The largest signed 32-bit value; multiplied by the size of an entry it no longer fits in 32
// bits.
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

// RIFF and AIFF share this layout of id, size, form and chunks, and differ here only in the byte
// order of the sizes. A false size stays inside its chunk: the outer size is always that of the
// bytes written.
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
        // Chunks start at even offsets, so an odd body gets a pad byte that its size leaves out: 3
        // bytes are stored as 4 with size 3. A chunk with a claimed size gets none, as its bytes
        // should end where the body ends.
        if (chunk.claimed == 0 && chunk.body.size() % 2 != 0)
            body.push_back(0);
    }
    Bytes out;
    append(out, id);
    // The body already starts with the form, so the size covers those 4 bytes but not the 8 of the
    // id and the size itself.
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
    // The widest format used, 2000 channels of 24 bits, multiplies to 2116800000 before the
    // division, which still fits in 32 unsigned bits.
    appendU32le(b, kRate * channels * bits / 8);
    appendU16le(b, static_cast<uint32_t>(channels * bits / 8));
    appendU16le(b, bits);
    return b;
}

Bytes pcm(int frames, int bytesPerFrame = 2)
{
    Bytes b;
    // The factor is odd, so the bytes run through all 256 values before they repeat, and shifted
    // or missing data can be told apart.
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
    // The claimed size is written as given and never compared with the body, so a header can
    // promise bytes that do not follow. The size is little-endian, for use in RIFF only.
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
    // The exponent 0x400E is 15 above the bias 0x3FFF, and the top 16 bits of the mantissa are
    // 0xAC44, which is 44100.
    for (uint8_t v : {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0})
        b.push_back(v);
    return b;
}

Bytes soundData(const Bytes& audio, uint32_t offset = 0)
{
    Bytes b;
    // The offset tells how many bytes to skip before the first frame; the block size after it is
    // 0, for no alignment.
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
    // Only the count is written, with no entries after it. COMT starts with a count of the same
    // width, so this body serves for both chunks.
    Bytes b;
    appendU16be(b, count);
    return b;
}

Bytes joined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A FLAC file as the framework's writer makes it: a sine on each channel.
Bytes flac(int channels, int frames, int bits)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample(c, i, 0.5f * std::sin(0.01f * float(i * (c + 1))));
    juce::MemoryBlock block;
    {
        // The inner scope matters: the writer completes the file when it is destroyed, and it owns
        // the stream that fills `block`, so both must be gone before the block is read.
        juce::FlacAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(new juce::MemoryOutputStream(block, false), kRate, unsigned(channels), bits, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer(audio, 0, frames);
    }
    const auto* data = static_cast<const uint8_t*>(block.getData());
    return Bytes(data, data + block.getSize());
}

// Where a FLAC file's frames begin: after its marker and metadata blocks,
// each a last-block flag and type byte and a 24-bit length.
size_t flacFramesStart(const Bytes& file)
{
    constexpr uint8_t kLastBlock = 0x80;
    // Starts after the 4 bytes of the "fLaC" marker.
    size_t at = 4;
    while (at + 4 <= file.size())
    {
        const bool last = (file[at] & kLastBlock) != 0;
        // The length leaves out the block's own 4-byte header. With a single block of 34 bytes the
        // frames begin at 4 + 4 + 34 = 42.
        at += 4 + ((size_t(file[at + 1]) << 16) | (size_t(file[at + 2]) << 8) | file[at + 3]);
        if (last)
            break;
    }
    // A length that points past the file gives the end of the file, so callers can use the result
    // as an offset into it.
    return std::min(at, file.size());
}

// The marker and metadata of one FLAC file with the frames of another.
Bytes flacFramesUnder(const Bytes& metadata, const Bytes& frames)
{
    // Each file is searched for its own start, because the metadata of the two need not be equally
    // long.
    Bytes out(metadata.begin(), metadata.begin() + long(flacFramesStart(metadata)));
    out.insert(out.end(), frames.begin() + long(flacFramesStart(frames)), frames.end());
    return out;
}

// Two Vorbis streams in one link: both first pages, then the others in turn.
Bytes oggGrouped(const Bytes& first, const Bytes& second)
{
    // Splits a stream into pages by their headers alone. It relies on whole pages placed end to
    // end, as oggVorbis writes them.
    const auto pages = [](const Bytes& stream)
    {
        constexpr size_t kPageHeaderBytes = 27;
        std::vector<Bytes> found;
        size_t at = 0;
        while (at + kPageHeaderBytes <= stream.size())
        {
            // The last byte of the fixed header counts the segments, and a table with one length
            // per segment follows. Two segments of 255 and 10 bytes make a page of 27 + 2 + 265 =
            // 294 bytes.
            const size_t segments = stream[at + kPageHeaderBytes - 1];
            size_t length = kPageHeaderBytes + segments;
            for (size_t i = 0; i < segments; ++i)
                length += stream[at + kPageHeaderBytes + i];
            found.emplace_back(stream.begin() + long(at), stream.begin() + long(at + length));
            at += length;
        }
        return found;
    };
    const auto a = pages(first), b = pages(second);
    // Ogg wants the first pages of all grouped streams before any other page. Both streams must
    // have at least one page here.
    Bytes out = joined(a.front(), b.front());
    // When the shorter stream has run out, the rest of the longer one follows alone.
    for (size_t i = 1; i < std::max(a.size(), b.size()); ++i)
    {
        if (i < a.size())
            out = joined(out, a[i]);
        if (i < b.size())
            out = joined(out, b[i]);
    }
    return out;
}

void appendPage(Bytes& out, const ogg_page& page)
{
    // A page points into memory of the stream state that lasts only until the next call on it, so
    // its bytes are copied right away.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

// Encodes one complete Vorbis stream: three header packets, then the audio until the encoder marks
// the end. The serial identifies the stream when several are joined. If the encoder refuses the
// channels or the rate, the result is empty.
Bytes oggVorbis(int channels, int frames, int serial, int rate, bool cutSetup)
{
    // What is left of a setup header that is cut: less than its codebooks.
    constexpr long kCutSetupBytes = 16;
    constexpr float kQuality = 0.3f;
    constexpr int kBlockFrames = 1024;
    vorbis_info info;
    vorbis_info_init(&info);
    Bytes out;
    if (vorbis_encode_init_vbr(&info, channels, rate, kQuality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet identification, comments, books;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &books);
    // The packet is cut before it is put into a page, so the page's lengths and checksum are still
    // right and only the setup header itself fails to parse.
    if (cutSetup)
        books.bytes = std::min(books.bytes, kCutSetupBytes);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &books);
    ogg_page page;
    // Flushing forces the headers out even if the page is not full, because the audio packets have
    // to start on a new page.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    // Each channel a sine of its own pitch, so that a channel read from another shows.
    int written = 0;
    bool ended = false;
    while (! ended)
    {
        // 3000 frames go in as 1024, 1024 and 952; the next round has a count of 0.
        const int count = std::min(kBlockFrames, frames - written);
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < count; ++i)
                    buffer[c][i] = 0.5f * std::sin(0.01f * float((written + i) * (c + 1)));
            written += count;
        }
        // A count of 0 tells the encoder that the input has ended. It then marks its last packet,
        // and the page holding that packet sets `ended`; without this call the loop would not
        // stop.
        vorbis_analysis_wrote(&dsp, std::max(count, 0));
        while (! ended && vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (! ended && vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (! ended && ogg_stream_pageout(&stream, &page) != 0)
                {
                    appendPage(out, page);
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    // Cleared in reverse order of setup: the block and the encoder state refer to `info`, so that
    // one goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<CraftedSample> craftedSamples()
{
    constexpr int kFrames = 100;
    // More frames than one encoder block holds, so that a stream has several audio packets.
    constexpr int kOggFrames = 3000, kFlacFrames = 20000;
    const Bytes audio = pcm(kFrames);
    // A label header that promises 4 bytes and has none.
    const Bytes adtlLabel = withPrefix("adtl", tagged("labl", 4));
    // The expected count is what can still be read: 0 where the format, the audio or a usable
    // frame width is lacking, and all frames where only a later chunk is damaged. In
    // chained-2-2-1.ogg the second stream matches the first and the third does not, so 3000 + 1500
    // = 4500 frames count.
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
        // Ogg streams joined end to end: read up to the first stream that
        // differs from the first in channels or rate, reuses its serial or
        // has headers that do not parse.
        {"chained-2-1.ogg", joined(oggVorbis(2, kOggFrames, 1), oggVorbis(1, kOggFrames / 2, 2)), kOggFrames, 2},
        {"chained-8-1.ogg", joined(oggVorbis(8, kOggFrames, 1), oggVorbis(1, kOggFrames / 2, 2)), kOggFrames, 8},
        {"chained-6-2.ogg", joined(oggVorbis(6, kOggFrames, 1), oggVorbis(2, kOggFrames / 2, 2)), kOggFrames, 6},
        {"chained-1-2.ogg", joined(oggVorbis(1, kOggFrames, 1), oggVorbis(2, kOggFrames / 2, 2)), kOggFrames, 1},
        {"chained-2-2-1.ogg",
         joined(joined(oggVorbis(2, kOggFrames, 1), oggVorbis(2, kOggFrames / 2, 2)), oggVorbis(1, kOggFrames, 3)),
         kOggFrames * 3 / 2, 2},
        {"chained-rate.ogg", joined(oggVorbis(2, kOggFrames, 1), oggVorbis(2, kOggFrames / 2, 2, int(kRate / 2))),
         kOggFrames, 2},
        {"chained-cut-setup.ogg",
         joined(oggVorbis(2, kOggFrames, 1), oggVorbis(2, kOggFrames / 2, 2, int(kRate), true)), kOggFrames, 2},
        {"chained-same-serial.ogg", joined(oggVorbis(2, kOggFrames, 1), oggVorbis(2, kOggFrames / 2, 1)), kOggFrames,
         2},
        {"grouped-2-1.ogg", oggGrouped(oggVorbis(2, kOggFrames, 1), oggVorbis(1, kOggFrames / 2, 2)), kOggFrames, 2},
        // FLAC frames whose channels differ from the stream information, and
        // a second stream appended: the reader decodes the first stream's
        // length, its channels from the frames it has.
        {"mono-frames-stereo-info.flac", flacFramesUnder(flac(2, kFlacFrames, kBits), flac(1, kFlacFrames, kBits)),
         kFlacFrames, 2},
        {"mono-frames-8-info.flac", flacFramesUnder(flac(8, kFlacFrames, kBits), flac(1, kFlacFrames, kBits)),
         kFlacFrames, 8},
        {"appended-2-1.flac", joined(flac(2, kFlacFrames, kBits), flac(1, kFlacFrames, kBits)), kFlacFrames, 2},
    };
}

std::vector<CraftedSample> wellFormedSamples()
{
    constexpr int kFrames = 100;
    const Bytes audio = pcm(kFrames);
    // In RF64 the 32-bit sizes of the container and the data are all ones, and the true ones stand
    // in the ds64 chunk, which must come first. Its 28 bytes start as zeros and are filled in
    // below, once the full length is known.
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
    // The ds64 body starts at 20, after the 12-byte form header and its own 8-byte chunk header.
    // With 200 bytes of audio the file has 280 bytes, so 272 is written here and 200 at offset 28.
    put64(20, rf64.size() - 8);
    put64(28, audio.size());
    // In offset.aiff the NAME and ANNO bodies have odd lengths and need padding, and the 4 bytes
    // "skip" before the audio are covered by the sound chunk's offset of 4.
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

namespace
{
// A container whose sound chunks follow `count` empty chunks.
Bytes withEmptyChunks(const char* id, const char* form, const Chunk& format, const Chunk& audio, int count,
                      bool bigEndian)
{
    // The file is built whole and then split after its form header, so that the empty chunks can
    // go in between.
    const Bytes sound = container(id, form, {format, audio}, bigEndian);
    constexpr size_t kFormHeader = 12;
    Bytes out(sound.begin(), sound.begin() + long(kFormHeader));
    out.reserve(sound.size() + size_t(count) * 8);
    for (int i = 0; i < count; ++i)
    {
        append(out, "free");
        // A size of 0 has the same bytes in either order, so this serves AIFF too.
        appendU32le(out, 0);
    }
    out.insert(out.end(), sound.begin() + long(kFormHeader), sound.end());
    // The size written by container() does not know the added chunks and is replaced. For a WAV of
    // 100 frames and 2 empty chunks it grows from 236 to 252.
    const auto size = static_cast<uint32_t>(out.size() - 8);
    for (size_t i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(bigEndian ? size >> (8 * (3 - i)) : size >> (8 * i));
    return out;
}
} // namespace

Bytes wavWithEmptyChunks(int frames, int count)
{
    return withEmptyChunks("RIFF", "WAVE", {"fmt ", wavFormat()}, {"data", pcm(frames)}, count, false);
}

Bytes aiffWithEmptyChunks(int frames, int count)
{
    // AIFF states the number of frames in COMM as well, so it has to agree with the audio.
    return withEmptyChunks("FORM", "AIFF", {"COMM", aiffCommon(1, kBits, uint32_t(frames))},
                           {"SSND", soundData(pcm(frames))}, count, true);
}

Bytes wavWithMetadata(int frames)
{
    Bytes sampler = samplerHeader(1);
    // One loop entry takes 24 bytes, so the body matches the count of 1 in its header; the cue
    // point below is the same size.
    sampler.resize(sampler.size() + 24, 0);
    Bytes cue = cueHeader(1);
    cue.resize(cue.size() + 24, 0);
    // The 6 bytes are a 4-byte cue id and the text "a" with its closing zero.
    Bytes label = tagged("labl", 6, Bytes{1, 0, 0, 0, 'a', 0});
    return wav({{"fmt ", wavFormat()},
                {"data", pcm(frames)},
                {"smpl", sampler},
                {"cue ", cue},
                {"LIST", withPrefix("adtl", label)}});
}
} // namespace Corvi::test
