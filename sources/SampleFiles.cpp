#include "sources/SampleFiles.h"

#include "base/BoundedReader.h"
#include "base/RegularFile.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Corvi
{
namespace
{
// A container's id, its size and its form type.
constexpr int64_t kFormHeaderBytes = 12;
constexpr int64_t kChunkHeaderBytes = 8;
// The framework's WAV and AIFF readers copy PCM through a buffer of this many
// bytes, a whole number of frames at a time: a wider frame never advances.
constexpr int64_t kReaderStepBytes = 480 * 3 * 4;
// A format chunk holds some tens of bytes; the readers look no further.
constexpr int64_t kLargestFormatBytes = 65536;
// Audio beyond this would overflow a rebuilt file's 32-bit sizes; it is far
// more than any instrument may decode.
constexpr int64_t kLargestAudioBytes = 0xFFFF0000;
// What an RF64 file's data chunk claims when its size is in the ds64 chunk.
constexpr uint64_t kSizeInWideChunk = 0xFFFFFFFF;
// ds64: the container's 64-bit size, then the data chunk's.
constexpr int64_t kWideSizesBytes = 16;
// WAV format fields up to the bits per sample; AIFF's common chunk without
// its compression type; the sound data chunk's offset and block size.
constexpr int64_t kWavFormatBytes = 16;
constexpr int64_t kAiffCommonBytes = 18;
constexpr int64_t kSoundDataFieldsBytes = 8;
// Wider than this, the WAV reader takes the frame size from the byte rate.
constexpr unsigned kWidestPlainSampleBits = 64;
constexpr int kBitsPerByte = 8;
// Walks over a file read it through a window of this many bytes, so that a
// file of many small chunks or pages costs about one read of its bytes.
constexpr int64_t kWindowBytes = 65536;
// A Vorbis identification header begins with this packet type, then
// "vorbis", a 32-bit version, the channel count and the 32-bit sample rate.
constexpr uint8_t kVorbisIdentificationType = 1;
// Stretches of an Ogg view, and streams in it: pages of other streams
// between those it keeps split it, and a file split finer than this, or
// chained from more streams, is refused.
constexpr size_t kMostOggPieces = 65536;
constexpr size_t kMostOggStreams = 1024;

enum class Order
{
    little,
    big,
};

// One stretch of a view: bytes of its own, or a range of the file.
struct Piece
{
    int64_t start = 0; // in the view
    int64_t length = 0;
    int64_t fileOffset = -1; // -1 for own bytes
    std::string own;
};

class Layout
{
public:
    void add(const std::string& bytes) { push({0, int64_t(bytes.size()), -1, bytes}); }
    void addFile(int64_t offset, int64_t length)
    {
        if (! pieces.empty() && length > 0 && pieces.back().fileOffset >= 0 &&
            pieces.back().fileOffset + pieces.back().length == offset)
        {
            pieces.back().length += length;
            total += length;
            return;
        }
        push({0, length, offset, {}});
    }
    // The zero byte that keeps the next chunk on an even offset.
    void padAfter(int64_t length)
    {
        if ((length & 1) != 0)
            add(std::string(1, '\0'));
    }

    std::vector<Piece> pieces;
    int64_t total = 0;

private:
    void push(Piece piece)
    {
        if (piece.length == 0)
            return;
        piece.start = total;
        total += piece.length;
        pieces.push_back(std::move(piece));
    }
};

std::string sizeField(int64_t value, Order order)
{
    const auto v = static_cast<uint32_t>(value);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[size_t(order == Order::little ? i : 3 - i)] = static_cast<char>(v >> (kBitsPerByte * i));
    return bytes;
}

int64_t chunkSpan(int64_t length)
{
    return kChunkHeaderBytes + length + (length & 1);
}

// A read that failed, or ended before `count` bytes, ends what reads the file.
bool readsWhole(const RegularFile::Read& read, size_t count)
{
    return ! read.failed() && read.bytes == count;
}

// The open file with its size when it was opened; reads of it are checked,
// and a read that fails (an error, not the end) is remembered. Small reads
// come from a window of the file's bytes, read again only when a read falls
// outside it, so a walk forward through headers reads each byte about once.
class OpenFile
{
public:
    OpenFile(const RegularFile& opened, int64_t openedSize) : file(opened), size(openedSize) {}

    // The `count` bytes at `offset`; nullptr when the file has fewer or a read
    // of it fails. They stay valid until the next read.
    const uint8_t* bytesAt(int64_t offset, int64_t count)
    {
        if (offset >= windowStart && offset + count <= windowStart + int64_t(window.size()) && count >= 0)
            return window.data() + (offset - windowStart);
        if (offset < 0 || count < 0 || ! BoundedReader::rangeInside(uint64_t(offset), uint64_t(count), uint64_t(size)))
            return nullptr;
        window.resize(size_t(std::max(count, std::min(kWindowBytes, size - offset))));
        windowStart = offset;
        const auto got = remember(file.readAt(uint64_t(offset), window.data(), window.size()));
        window.resize(got.failed() ? 0 : got.bytes);
        return int64_t(window.size()) < count ? nullptr : window.data();
    }

    // A reader over the same bytes, failed when there are none.
    BoundedReader read(int64_t offset, int64_t count)
    {
        const uint8_t* bytes = bytesAt(offset, count);
        return bytes != nullptr ? BoundedReader(bytes, size_t(count)) : BoundedReader();
    }

    // A read of the file, remembered when it failed.
    const RegularFile::Read& remember(const RegularFile::Read& read)
    {
        failed = failed || read.failed();
        return read;
    }

    const RegularFile& file;
    const int64_t size = 0;
    bool failed = false;

private:
    std::vector<uint8_t> window;
    int64_t windowStart = 0;
};

// A chunk's id, four bytes that are mostly letters.
using ChunkId = std::array<char, 4>;

constexpr ChunkId chunkId(const char (&text)[5])
{
    return {text[0], text[1], text[2], text[3]};
}

constexpr ChunkId kWideSizesId = chunkId("ds64");

uint32_t sizeAt(const uint8_t* bytes, Order order)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(bytes[order == Order::little ? i : 3 - i]) << (kBitsPerByte * i);
    return value;
}

struct Chunk
{
    int64_t body = -1;
    int64_t length = 0; // cut to what the file holds
    bool found() const { return body >= 0; }
};

struct SoundChunks
{
    Chunk format, audio;
};

// The first chunk of each id in a container, each cut to what the file holds.
// Chunks sit on even offsets; a chunk that claims more than the file holds is
// the last one looked at. Every step moves forward by a header at least.
SoundChunks findSoundChunks(OpenFile& in, Order order, ChunkId formatId, ChunkId audioId, bool wideSizes)
{
    SoundChunks found;
    std::optional<uint64_t> wideAudioLength;
    int64_t position = kFormHeaderBytes;
    while (! (found.format.found() && found.audio.found()) && position + kChunkHeaderBytes <= in.size)
    {
        const uint8_t* header = in.bytesAt(position, kChunkHeaderBytes);
        if (header == nullptr)
            break;
        ChunkId id;
        std::memcpy(id.data(), header, id.size());
        uint64_t length = sizeAt(header + id.size(), order);
        const int64_t body = position + kChunkHeaderBytes;
        const auto room = uint64_t(in.size - body);
        if (wideSizes && id == kWideSizesId && ! wideAudioLength)
        {
            BoundedReader sizes = in.read(body, kWideSizesBytes);
            sizes.u64le();
            const uint64_t audioLength = sizes.u64le();
            if (! sizes.failed())
                wideAudioLength = audioLength;
        }
        if (id == audioId && length == kSizeInWideChunk && wideAudioLength)
            length = *wideAudioLength;

        const Chunk chunk{body, int64_t(std::min(length, room))};
        if (id == formatId && ! found.format.found())
            found.format = chunk;
        else if (id == audioId && ! found.audio.found())
            found.audio = chunk;
        if (length > room)
            break;
        position = body + int64_t(length) + int64_t(length & 1);
    }
    return found;
}

// The frame size as the WAV reader works it out from the format fields.
int64_t wavFrameBytes(BoundedReader format)
{
    format.u16le(); // format tag
    const int64_t channels = format.u16le();
    const auto sampleRate = static_cast<int32_t>(format.u32le());
    const auto bytesPerSecond = static_cast<int32_t>(format.u32le());
    format.u16le(); // block align
    const unsigned bits = format.u16le();
    if (format.failed())
        return 0;
    if (bits > kWidestPlainSampleBits && sampleRate != 0)
        return int64_t(bytesPerSecond) / int64_t(sampleRate);
    return channels * bits / kBitsPerByte;
}

bool readerCanStep(int64_t frameBytes)
{
    return frameBytes > 0 && frameBytes <= kReaderStepBytes;
}

// RIFF (or RF64) WAVE: the format chunk, then the data chunk, in a RIFF.
std::optional<Layout> wavLayout(OpenFile& in, bool rf64)
{
    const auto [format, audio] = findSoundChunks(in, Order::little, chunkId("fmt "), chunkId("data"), rf64);
    if (! format.found() || ! audio.found() || format.length < kWavFormatBytes)
        return std::nullopt;
    if (! readerCanStep(wavFrameBytes(in.read(format.body, kWavFormatBytes))))
        return std::nullopt;

    const int64_t formatLength = std::min(format.length, kLargestFormatBytes);
    const int64_t audioLength = std::min(audio.length, kLargestAudioBytes);
    Layout view;
    view.add("RIFF" + sizeField(4 + chunkSpan(formatLength) + chunkSpan(audioLength), Order::little) + "WAVE" + "fmt " +
             sizeField(formatLength, Order::little));
    view.addFile(format.body, formatLength);
    view.padAfter(formatLength);
    view.add("data" + sizeField(audioLength, Order::little));
    view.addFile(audio.body, audioLength);
    view.padAfter(audioLength);
    return view;
}

// FORM AIFF or AIFC: the common chunk, then the sound data chunk, whose audio
// starts at its offset field; rebuilt with the audio right after its fields.
std::optional<Layout> aiffLayout(OpenFile& in, const std::string& formType)
{
    const auto [common, sound] = findSoundChunks(in, Order::big, chunkId("COMM"), chunkId("SSND"), false);
    if (! common.found() || ! sound.found() || common.length < kAiffCommonBytes || sound.length < kSoundDataFieldsBytes)
        return std::nullopt;
    BoundedReader fields = in.read(common.body, kAiffCommonBytes);
    const int64_t channels = fields.u16be();
    fields.u32be(); // frames
    const int64_t bits = fields.u16be();
    if (fields.failed() || ! readerCanStep((channels * bits) / kBitsPerByte))
        return std::nullopt;
    const int64_t offset = in.read(sound.body, kSoundDataFieldsBytes).u32be();
    if (offset > sound.length - kSoundDataFieldsBytes)
        return std::nullopt;

    const int64_t commonLength = std::min(common.length, kLargestFormatBytes);
    const int64_t audioLength = std::min(sound.length - kSoundDataFieldsBytes - offset, kLargestAudioBytes);
    const int64_t soundLength = kSoundDataFieldsBytes + audioLength;
    Layout view;
    view.add("FORM" + sizeField(4 + chunkSpan(commonLength) + chunkSpan(soundLength), Order::big) + formType + "COMM" +
             sizeField(commonLength, Order::big));
    view.addFile(common.body, commonLength);
    view.padAfter(commonLength);
    view.add("SSND" + sizeField(soundLength, Order::big) + std::string(size_t(kSoundDataFieldsBytes), '\0'));
    view.addFile(sound.body + kSoundDataFieldsBytes + offset, audioLength);
    view.padAfter(soundLength);
    return view;
}

// What a first page says of its stream when it begins a Vorbis stream.
struct VorbisStream
{
    int serial = 0;
    unsigned channels = 0;
    uint32_t rate = 0;
    bool sameSoundAs(const VorbisStream& other) const { return channels == other.channels && rate == other.rate; }
};

std::optional<VorbisStream> vorbisStreamOf(const ogg_page& page)
{
    BoundedReader header(page.body, size_t(std::max(page.body_len, 0L)));
    const uint8_t type = header.u8();
    char codec[6] = {};
    header.bytes(codec, sizeof(codec));
    header.u32le(); // version
    const unsigned channels = header.u8();
    const uint32_t rate = header.u32le();
    if (header.failed() || type != kVorbisIdentificationType || std::memcmp(codec, "vorbis", sizeof(codec)) != 0)
        return std::nullopt;
    return VorbisStream{ogg_page_serialno(&page), channels, rate};
}

// The three header packets of a kept Vorbis stream, parsed as the reader
// parses them, so that no stream whose headers it would refuse is shown to
// it: the reader leaks what it gathered for a later link it cannot open.
class VorbisHeaders
{
public:
    explicit VorbisHeaders(int serial)
    {
        ogg_stream_init(&stream, serial);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~VorbisHeaders()
    {
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        ogg_stream_clear(&stream);
    }
    VorbisHeaders(const VorbisHeaders&) = delete;
    VorbisHeaders& operator=(const VorbisHeaders&) = delete;

    // Takes the next page of the stream; false once a header is refused.
    bool take(ogg_page& page)
    {
        if (complete() || refused)
            return ! refused;
        if (ogg_stream_pagein(&stream, &page) != 0)
            return ! (refused = true);
        ogg_packet packet;
        while (! complete() && ! refused && ogg_stream_packetout(&stream, &packet) == 1)
        {
            refused = vorbis_synthesis_headerin(&info, &comment, &packet) != 0;
            ++parsed;
        }
        return ! refused;
    }

    bool complete() const { return parsed == kHeaderPackets && ! refused; }

private:
    static constexpr int kHeaderPackets = 3;
    ogg_stream_state stream;
    vorbis_info info;
    vorbis_comment comment;
    int parsed = 0;
    bool refused = false;
};

// The pages of an Ogg file that its reader is shown: of each link of a chain
// (the streams that begin together, each with a first page of its own) the
// first Vorbis stream, page by page up to its last; the other streams of a
// link are left out. The reader takes the first link's channels and rate for
// the whole file and tells links apart by their serial numbers, so the view
// ends before a link whose Vorbis stream differs from the first one's in
// channels or rate, reuses the serial number of one kept before, or has
// headers that do not parse whole. Pages are found as the reader finds them,
// each checked against its checksum, so no bytes between them reach the
// reader.
class OggPages
{
public:
    enum class Step
    {
        next,
        end,
        refuse,
    };

    Step take(ogg_page& page, int64_t offset, int64_t length)
    {
        if (ogg_page_bos(&page) != 0)
            return takeFirstPage(page, offset, length);
        linkBeginning = false;
        if (! kept || ogg_page_serialno(&page) != kept->serial || keptEnded)
            return Step::next;
        if (! headers->take(page))
            return dropKept();
        view.addFile(offset, length);
        keptEnded = ogg_page_eos(&page) != 0;
        return view.pieces.size() > kMostOggPieces ? Step::refuse : Step::next;
    }

    // The view, or nothing when the file holds no Vorbis stream that the
    // reader can open.
    std::optional<Layout> result()
    {
        if (kept && ! headers->complete())
            dropKept();
        if (! first)
            return std::nullopt;
        return view;
    }

private:
    // Where the view stood before a stream was kept.
    struct Mark
    {
        size_t pieces = 0;
        int64_t lastLength = 0;
        int64_t total = 0;
    };

    Step takeFirstPage(ogg_page& page, int64_t offset, int64_t length)
    {
        if (! linkBeginning)
        {
            if (kept && ! headers->complete())
                return dropKept();
            linkBeginning = true;
            kept.reset();
            keptEnded = false;
        }
        const auto stream = vorbisStreamOf(page);
        if (kept || ! stream)
            return Step::next;
        if ((first && ! stream->sameSoundAs(*first)) || ! keptSerials.insert(stream->serial).second)
            return Step::end;
        if (keptSerials.size() > kMostOggStreams)
            return Step::refuse;
        headers = std::make_unique<VorbisHeaders>(stream->serial);
        if (! headers->take(page))
            return Step::end;
        beforeKept = {view.pieces.size(), view.pieces.empty() ? 0 : view.pieces.back().length, view.total};
        keptIsFirst = ! first;
        first = first ? first : stream;
        kept = stream;
        view.addFile(offset, length);
        return Step::next;
    }

    // Leaves the kept stream out of the view, which ends before it.
    Step dropKept()
    {
        view.pieces.resize(beforeKept.pieces);
        if (! view.pieces.empty())
            view.pieces.back().length = beforeKept.lastLength;
        view.total = beforeKept.total;
        if (keptIsFirst)
            first.reset();
        kept.reset();
        return Step::end;
    }

    Layout view;
    std::optional<VorbisStream> first, kept;
    std::unique_ptr<VorbisHeaders> headers;
    Mark beforeKept;
    bool keptIsFirst = false;
    bool keptEnded = false;
    bool linkBeginning = false;
    std::set<int> keptSerials;
};

std::optional<Layout> oggLayout(OpenFile& in)
{
    struct Sync
    {
        Sync() { ogg_sync_init(&state); }
        ~Sync() { ogg_sync_clear(&state); }
        Sync(const Sync&) = delete;
        Sync& operator=(const Sync&) = delete;
        ogg_sync_state state;
    } sync;
    OggPages pages;
    int64_t fed = 0, at = 0;
    for (;;)
    {
        ogg_page page;
        const long step = ogg_sync_pageseek(&sync.state, &page);
        if (step < 0)
        {
            at -= step;
            continue;
        }
        if (step > 0)
        {
            const auto taken = pages.take(page, at, step);
            at += step;
            if (taken == OggPages::Step::refuse)
                return std::nullopt;
            if (taken == OggPages::Step::end)
                break;
            continue;
        }
        if (fed >= in.size)
            break;
        const auto count = size_t(std::min(kWindowBytes, in.size - fed));
        char* buffer = ogg_sync_buffer(&sync.state, long(count));
        if (buffer == nullptr)
            return std::nullopt;
        const auto got = in.remember(in.file.readAt(uint64_t(fed), buffer, count));
        if (got.failed())
            return std::nullopt;
        if (got.bytes == 0)
            break;
        ogg_sync_wrote(&sync.state, long(got.bytes));
        fed += int64_t(got.bytes);
    }
    return pages.result();
}

// The view a reader is shown. A WAV or AIFF file is rebuilt from its sound,
// a file that the Ogg reader takes by its name is shown as its checked pages
// whatever it begins with (that reader searches a file for its first page),
// and any other file whole: the other readers look only at a file that
// begins with their own marker.
std::optional<Layout> layoutOf(OpenFile& in, bool oggReader)
{
    if (oggReader)
        return oggLayout(in);
    BoundedReader head = in.read(0, kFormHeaderBytes);
    const std::string container = head.fourCC();
    head.u32le();
    const std::string form = head.fourCC();
    if (! head.failed() && (container == "RIFF" || container == "RF64") && form == "WAVE")
        return wavLayout(in, container == "RF64");
    if (! head.failed() && container == "FORM" && (form == "AIFF" || form == "AIFC"))
        return aiffLayout(in, form);
    Layout whole;
    whole.addFile(0, in.size);
    return whole;
}

// A layout over the open file. A read of the file that comes up short (the
// file shrank, or failed) ends the view there; one that failed is remembered,
// since what a reader made of the view is then not the file's sound.
class SampleView final : public juce::InputStream
{
public:
    bool open(const juce::File& file)
    {
        if (! regular.open(file))
            return false;
        const int64_t size = regular.currentSize();
        if (size < 0)
            return false;
        OpenFile in(regular, size);
        auto found = layoutOf(in, juce::OggVorbisAudioFormat().canHandleFile(file));
        readFailed = in.failed;
        if (! found || readFailed)
            return false;
        layout = std::move(*found);
        return true;
    }

    juce::int64 getTotalLength() override { return layout.total; }
    bool isExhausted() override { return position >= layout.total; }
    juce::int64 getPosition() override { return position; }

    bool setPosition(juce::int64 newPosition) override
    {
        position = std::clamp<juce::int64>(newPosition, 0, layout.total);
        return true;
    }

    // Whether a read of the file failed (an error, not its end).
    bool failed() const { return readFailed; }

    int read(void* dest, int maxBytes) override
    {
        if (dest == nullptr || maxBytes <= 0)
            return 0;
        auto* out = static_cast<uint8_t*>(dest);
        const int64_t wanted = std::min<int64_t>(maxBytes, layout.total - position);
        int64_t done = 0;
        while (done < wanted)
        {
            const Piece& piece = pieceAt(position);
            const int64_t within = position - piece.start;
            const int64_t count = std::min(wanted - done, piece.length - within);
            if (piece.fileOffset < 0)
            {
                std::memcpy(out + done, piece.own.data() + within, size_t(count));
            }
            else
            {
                const auto got = regular.readAt(uint64_t(piece.fileOffset + within), out + done, size_t(count));
                if (! readsWhole(got, size_t(count)))
                {
                    readFailed = readFailed || got.failed();
                    position = layout.total;
                    return static_cast<int>(done + int64_t(got.bytes));
                }
            }
            done += count;
            position += count;
        }
        return static_cast<int>(done);
    }

private:
    // The piece that holds `at`, which lies before the end.
    const Piece& pieceAt(int64_t at) const
    {
        const auto next = std::upper_bound(layout.pieces.begin(), layout.pieces.end(), at,
                                           [](int64_t offset, const Piece& p) { return offset < p.start; });
        return *(next - 1);
    }

    RegularFile regular;
    Layout layout;
    juce::int64 position = 0;
    bool readFailed = false;
};
} // namespace

void registerSampleFormats(juce::AudioFormatManager& formats)
{
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new juce::FlacAudioFormat(), false);
    formats.registerFormat(new juce::OggVorbisAudioFormat(), false);
}

std::unique_ptr<juce::InputStream> openSampleStream(const juce::File& file)
{
    auto view = std::make_unique<SampleView>();
    if (! view->open(file))
        return nullptr;
    return view;
}

std::unique_ptr<juce::AudioFormatReader> openSampleReader(juce::AudioFormatManager& formats, const juce::File& file,
                                                          bool* readFailed)
{
    if (readFailed != nullptr)
        *readFailed = false;
    for (auto* format : formats)
    {
        if (! format->canHandleFile(file))
            continue;
        auto view = std::make_unique<SampleView>();
        const SampleView* seen = view.get();
        const bool opened = view->open(file);
        std::unique_ptr<juce::AudioFormatReader> reader(opened ? format->createReaderFor(view.get(), false) : nullptr);
        if (reader != nullptr)
            view.release(); // the reader's now
        // What a reader makes of a file whose read failed is not its sound.
        if (seen->failed())
        {
            if (readFailed != nullptr)
                *readFailed = true;
            return nullptr;
        }
        if (! opened || reader != nullptr)
            return reader;
    }
    return nullptr;
}

bool sampleReadFailed(const juce::AudioFormatReader& reader)
{
    const auto* view = dynamic_cast<const SampleView*>(reader.input);
    return view != nullptr && view->failed();
}
} // namespace Corvi
