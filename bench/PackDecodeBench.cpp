// What decoding a region of a sample pack costs, per region, in thread CPU
// time, over every region of every pack below a folder (the demo root by
// default): as the reader does now, against two references written out here
// as they were. "Straight from the mapping" is the conversion before packs
// stood being cut under a running host; "by name" is the one that read each
// region's PCM by opening the pack again. The reader now reads the mapping
// when its pack holds a descriptor, and has the kernel copy the PCM when the
// pack was opened after the descriptor budget was spent; both are measured.
//
// Run: make bench (or build/release/bench/vesk_bench_PackDecodeBench [folder])

#include "base/BoundedReader.h"
#include "base/RegularFile.h"
#include "sources/BlobReader.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kRounds = 15;
constexpr float kPcmScale = 1.0f / 32768.0f;
constexpr const char* kDefaultFolder = "build/demo/root";

double threadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1.0e9 + static_cast<double>(t.tv_nsec);
}

struct Pack
{
    juce::File file;
    std::unique_ptr<BlobReader> reader;
    std::unique_ptr<juce::MemoryMappedFile> mapped;
};

// The region's PCM as a pack is laid out, or false when it lies outside.
bool pcmRange(const BlobReader& reader, const BlobFormat::Region& region, uint64_t size, uint64_t& start)
{
    if (region.sampleBytes == 0 ||
        region.sampleOffset > std::numeric_limits<uint64_t>::max() - reader.header.sampleDataOffset)
        return false;
    start = reader.header.sampleDataOffset + region.sampleOffset;
    return Corvi::BoundedReader::rangeInside(start, region.sampleBytes, size);
}

// The conversion straight from the mapping, as it was.
DecodedSample straightFromTheMapping(const Pack& pack, const BlobFormat::Region& region)
{
    DecodedSample result;
    uint64_t start = 0;
    if (! pcmRange(*pack.reader, region, pack.mapped->getSize(), start))
        return result;
    const uint64_t values = region.sampleBytes / 2;
    result.samples.resize(static_cast<size_t>(values));
    const auto* pcm = static_cast<const uint8_t*>(pack.mapped->getData()) + start;
    for (size_t i = 0; i < result.samples.size(); ++i)
    {
        const auto word = static_cast<uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
        result.samples[i] = static_cast<float>(static_cast<int16_t>(word)) * kPcmScale;
    }
    result.numFrames = region.channels == 0 ? 0 : static_cast<int32_t>(values / region.channels);
    return result;
}

// The conversion that opened the pack by name for every region, as it was.
DecodedSample byName(const Pack& pack, const BlobFormat::Region& region)
{
    DecodedSample result;
    uint64_t start = 0;
    if (! pcmRange(*pack.reader, region, pack.mapped->getSize(), start))
        return result;
    const auto count = static_cast<size_t>(region.sampleBytes / 2);
    result.samples.resize(count);
    auto* bytes = reinterpret_cast<uint8_t*>(result.samples.data());
    const int fd = ::open(pack.file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info = {};
    const bool read = fd >= 0 && ::fstat(fd, &info) == 0 &&
                      ::pread(fd, bytes + 2 * count, 2 * count, static_cast<off_t>(start)) == ssize_t(2 * count);
    if (fd >= 0)
        ::close(fd);
    if (! read)
        return DecodedSample();
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* pcm = bytes + 2 * count;
        const auto word = static_cast<uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
        const float value = static_cast<float>(static_cast<int16_t>(word)) * kPcmScale;
        std::memcpy(bytes + 4 * i, &value, sizeof(value));
    }
    result.numFrames = region.channels == 0 ? 0 : static_cast<int32_t>(count / region.channels);
    return result;
}

std::vector<Pack> openPacks(const std::vector<juce::File>& files)
{
    std::vector<Pack> packs;
    for (const auto& file : files)
    {
        Pack pack{file, std::make_unique<BlobReader>(),
                  std::make_unique<juce::MemoryMappedFile>(file, juce::MemoryMappedFile::readOnly)};
        if (pack.reader->open(file) && pack.mapped->getData() != nullptr)
            packs.push_back(std::move(pack));
    }
    return packs;
}

using Decode = std::function<DecodedSample(const Pack&, const BlobFormat::Region&)>;

// Nanoseconds for one pass over every region, and the frames it gave.
double pass(const std::vector<Pack>& packs, const Decode& decode, int64_t& frames)
{
    frames = 0;
    const double begin = threadNs();
    for (const auto& pack : packs)
        for (const auto& preset : pack.reader->presets)
            for (const auto& region : preset.regions)
                frames += decode(pack, region).numFrames;
    return threadNs() - begin;
}

// Regions whose floats differ between the two ways of decoding them.
int differences(const std::vector<Pack>& packs, const std::vector<Pack>& others, const Decode& a, const Decode& b)
{
    int differing = 0;
    for (size_t p = 0; p < packs.size() && p < others.size(); ++p)
        for (size_t i = 0; i < packs[p].reader->presets.size(); ++i)
            for (size_t r = 0; r < packs[p].reader->presets[i].regions.size(); ++r)
                differing += a(packs[p], packs[p].reader->presets[i].regions[r]).samples !=
                             b(others[p], others[p].reader->presets[i].regions[r]).samples;
    return differing;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    const juce::File folder =
        juce::File::getCurrentWorkingDirectory().getChildFile(argc > 1 ? argv[1] : kDefaultFolder);
    const auto files = folder.findChildFiles(juce::File::findFiles, true, "*.prb");
    if (files.isEmpty())
    {
        std::printf("no packs below %s (make demo-root makes some)\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    std::vector<juce::File> list(files.begin(), files.end());

    // Packs opened while the descriptor budget lasts read the mapping; the
    // same packs opened again once it is spent have their PCM copied.
    const auto withDescriptors = openPacks(list);
    std::vector<std::unique_ptr<Corvi::CheckedMapping>> spend;
    while (Corvi::CheckedMapping::descriptorsHeld() < Corvi::CheckedMapping::descriptorBudget())
    {
        spend.push_back(std::make_unique<Corvi::CheckedMapping>());
        if (! spend.back()->open(list.front()))
            break;
    }
    const auto withoutDescriptors = openPacks(list);
    size_t regions = 0;
    for (const auto& pack : withDescriptors)
        for (const auto& preset : pack.reader->presets)
            regions += preset.regions.size();

    const Decode now = [](const Pack& pack, const BlobFormat::Region& region)
    { return pack.reader->getSampleDataFloat(region); };
    struct Method
    {
        const char* name;
        const std::vector<Pack>* packs;
        Decode decode;
        std::vector<double> ns;
        int64_t frames = 0;
    };
    Method methods[] = {
        {"straight from the mapping, as before", &withDescriptors, straightFromTheMapping, {}},
        {"by name, as before", &withDescriptors, byName, {}},
        {"now, pack holding its descriptor", &withDescriptors, now, {}},
        {"now, pack past the descriptor budget", &withoutDescriptors, now, {}},
    };
    for (auto& method : methods) // warm the page cache and the mappings
        pass(*method.packs, method.decode, method.frames);
    for (int round = 0; round < kRounds; ++round)
        for (auto& method : methods)
            method.ns.push_back(pass(*method.packs, method.decode, method.frames));

    std::printf("%zu packs, %zu regions below %s; median of %d passes, thread CPU time; descriptors held %d of %d\n",
                withDescriptors.size(), regions, folder.getFullPathName().toRawUTF8(), kRounds,
                Corvi::CheckedMapping::descriptorsHeld(), Corvi::CheckedMapping::descriptorBudget());
    std::printf("regions whose floats differ from straight from the mapping: %d\n\n",
                differences(withDescriptors, withDescriptors, straightFromTheMapping, now) +
                    differences(withDescriptors, withoutDescriptors, straightFromTheMapping, now));
    std::printf("| decoding | per region | x straight from the mapping | frames |\n|---|---|---|---|\n");
    const double reference = median(methods[0].ns);
    for (const auto& method : methods)
    {
        const double perRegion = median(method.ns) / 1000.0 / static_cast<double>(std::max<size_t>(regions, 1));
        std::printf("| %s | %.2f us | %.2f | %lld |\n", method.name, perRegion, median(method.ns) / reference,
                    static_cast<long long>(method.frames));
    }
    return 0;
}
