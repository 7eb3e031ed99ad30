#include "sources/SampleFiles.h"

#include "base/BoundedReader.h"
#include "base/RegularFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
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
    void addFile(int64_t offset, int64_t length) { push({0, length, offset, {}}); }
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
// and a read that fails (an error, not the end) is remembered.
struct OpenFile
{
    const RegularFile& file;
    int64_t size = 0;
    mutable bool failed = false;

    // A reader over `count` bytes at `offset`, failed when the file has fewer.
    BoundedReader read(int64_t offset, int64_t count, std::vector<uint8_t>& bytes) const
    {
        bytes.assign(size_t(std::max<int64_t>(count, 0)), 0);
        if (offset < 0 || count < 0 ||
            ! BoundedReader::rangeInside(uint64_t(offset), uint64_t(count), uint64_t(size)) ||
            ! readsWhole(remember(file.readAt(uint64_t(offset), bytes.data(), bytes.size())), bytes.size()))
            return {};
        return BoundedReader(bytes.data(), bytes.size());
    }

private:
    const RegularFile::Read& remember(const RegularFile::Read& read) const
    {
        failed = failed || read.failed();
        return read;
    }
};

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
SoundChunks findSoundChunks(const OpenFile& in, Order order, const char* formatId, const char* audioId, bool wideSizes)
{
    SoundChunks found;
    std::optional<uint64_t> wideAudioLength;
    std::vector<uint8_t> bytes;
    int64_t position = kFormHeaderBytes;
    while (! (found.format.found() && found.audio.found()) && position + kChunkHeaderBytes <= in.size)
    {
        BoundedReader header = in.read(position, kChunkHeaderBytes, bytes);
        const std::string id = header.fourCC();
        uint64_t length = order == Order::little ? header.u32le() : header.u32be();
        if (header.failed())
            break;
        const int64_t body = position + kChunkHeaderBytes;
        const auto room = uint64_t(in.size - body);
        if (wideSizes && id == "ds64" && ! wideAudioLength)
        {
            BoundedReader sizes = in.read(body, kWideSizesBytes, bytes);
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
std::optional<Layout> wavLayout(const OpenFile& in, bool rf64)
{
    const auto [format, audio] = findSoundChunks(in, Order::little, "fmt ", "data", rf64);
    if (! format.found() || ! audio.found() || format.length < kWavFormatBytes)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    if (! readerCanStep(wavFrameBytes(in.read(format.body, kWavFormatBytes, bytes))))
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
std::optional<Layout> aiffLayout(const OpenFile& in, const std::string& formType)
{
    const auto [common, sound] = findSoundChunks(in, Order::big, "COMM", "SSND", false);
    if (! common.found() || ! sound.found() || common.length < kAiffCommonBytes || sound.length < kSoundDataFieldsBytes)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    BoundedReader fields = in.read(common.body, kAiffCommonBytes, bytes);
    const int64_t channels = fields.u16be();
    fields.u32be(); // frames
    const int64_t bits = fields.u16be();
    if (fields.failed() || ! readerCanStep((channels * bits) / kBitsPerByte))
        return std::nullopt;
    const int64_t offset = in.read(sound.body, kSoundDataFieldsBytes, bytes).u32be();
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

std::optional<Layout> layoutOf(const OpenFile& in)
{
    std::vector<uint8_t> bytes;
    BoundedReader head = in.read(0, kFormHeaderBytes, bytes);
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
        const OpenFile in{regular, size};
        auto found = layoutOf(in);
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
