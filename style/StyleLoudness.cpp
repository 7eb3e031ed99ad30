/*
 * Measures the K-weighted loudness and the peak of the style section that is playing and keeps the
 * figures in an XML cache. Samples go through two filters into short sub-blocks, these into
 * overlapping windows, and a commit turns the windows into one gated figure, from which the
 * playing gain is subtracted. The threads share the measurement under one lock, the meter:
 * process() gives up when it is taken, while the functions that end in Locked expect it to be
 * held. Section changes and commits that cannot get it are left as requests that a later block or
 * call carries out.
 */
#include "style/StyleLoudness.h"

#include "base/FileSave.h"
#include "base/Numbers.h"
#include "base/VeskPaths.h"
#include "base/XmlLoad.h"

#include <cmath>
#include <thread>

namespace Corvi
{
namespace
{
constexpr double kDefaultRate = 48000.0;
constexpr double kStepSeconds = 0.1;
constexpr double kWindowSeconds = 0.4;
constexpr double kMinWindowFill = 0.9;
constexpr float kGainTolerance = 0.1f;
// Lies far below a real gain, so the first active block after a section change differs from it and
// sets the reference.
constexpr float kNoGainReference = -1000.0f;
constexpr float kNoGainBelow = -900.0f;
constexpr float kSilentDb = -120.0f;
constexpr double kPeakFloor = 1e-9;
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;
constexpr double kLoudnessOffset = -0.691;
constexpr double kNoLoudness = -1000.0;
constexpr float kPreviousWeight = 0.7f;
constexpr float kNewWeight = 0.3f;

// The two analog stages of the K-weighting, by the bilinear transform.
constexpr double kShelfOmega = 5284.078578647628; // pi * 1681.974450955533 Hz
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfVh = 1.5848647011308556;
constexpr double kShelfVb = 1.2587209302325617;
constexpr double kHighPassOmega = 119.8061151453059; // pi * 38.13547087602444 Hz
constexpr double kHighPassQ = 0.5003270373238773;

double blockLoudness(double meanSquare)
{
    // A mean square of 1 gives -0.691 and 0.01 gives -20.691. Zero would give minus infinity,
    // which is why finishSubBlock() does not store it.
    return kLoudnessOffset + 10.0 * std::log10(meanSquare);
}

const char* const kRoot = "VeskLoudness";
} // namespace

StyleLoudness::StyleLoudness() = default;

juce::File StyleLoudness::cacheFile()
{
    return VeskPaths::rootFile(kCacheFileName);
}

void StyleLoudness::prepare(double rate)
{
    // The filters are about to be replaced, so the audio thread must be kept out. A measurement
    // not yet committed is dropped.
    takeMeter();
    sampleRate = rate > 0.0 ? rate : kDefaultRate;
    // The constants already contain pi, so this is tan(pi * f / rate), which keeps the corner
    // frequency in place when the rate changes.
    const double k1 = std::tan(kShelfOmega / sampleRate);
    const double a0 = 1.0 + k1 / kShelfQ + k1 * k1;
    Biquad shelf;
    shelf.b0 = (kShelfVh + kShelfVb * k1 / kShelfQ + k1 * k1) / a0;
    shelf.b1 = 2.0 * (k1 * k1 - kShelfVh) / a0;
    shelf.b2 = (kShelfVh - kShelfVb * k1 / kShelfQ + k1 * k1) / a0;
    shelf.a1 = 2.0 * (k1 * k1 - 1.0) / a0;
    shelf.a2 = (1.0 - k1 / kShelfQ + k1 * k1) / a0;

    const double k2 = std::tan(kHighPassOmega / sampleRate);
    const double d = 1.0 + k2 / kHighPassQ + k2 * k2;
    Biquad highPass;
    // The numerator stays 1, -2, 1 without the division by d, as in ITU-R BS.1770.
    highPass.b0 = 1.0;
    highPass.b1 = -2.0;
    highPass.b2 = 1.0;
    highPass.a1 = 2.0 * (k2 * k2 - 1.0) / d;
    highPass.a2 = (1.0 - k2 / kHighPassQ + k2 * k2) / d;

    for (auto& channel : filters)
        channel = {shelf, highPass};
    // At 48000 Hz a step is 4800 samples and a window 19200.
    stepLength = std::max(1, static_cast<int>(std::lround(kStepSeconds * sampleRate)));
    windowLength = std::max(1, static_cast<int>(std::lround(kWindowSeconds * sampleRate)));
    resetMeasurement();
    lastPeak = kSilentDb;
    releaseMeter();
}

void StyleLoudness::takeMeter()
{
    while (! tryTakeMeter())
        std::this_thread::yield(); // the audio thread holds it for one block at most
}

void StyleLoudness::resetMeasurement()
{
    for (auto& channel : filters)
        for (auto& stage : channel)
            stage.z1 = stage.z2 = 0.0;
    previous = {};
    current = {};
    ring = {};
    ringPosition = 0;
    ringFilled = 0;
    blockCount = 0;
    peak = 0.0;
}

int StyleLoudness::currentSection() const
{
    // A pending request already counts as the section, so callers see the change before a block
    // has applied it.
    const int requested = requestedSection.load();
    return requested != kNoRequest ? requested : section.load();
}

void StyleLoudness::beginSection(int newSection)
{
    // Stored before the try, so that the request survives when the meter is taken. -1 means no
    // section, and process() then measures nothing.
    requestedSection = juce::jlimit(-1, kSections - 1, newSection);
    if (! tryTakeMeter())
        return; // taken over: the next block that gets the meter switches
    applyRequests();
    releaseMeter();
}

void StyleLoudness::applyRequests()
{
    // Both commits file their blocks under the old section, so they must run before section is
    // overwritten. A second request that arrives before the first is applied replaces it.
    if (commitRequested.exchange(false))
        commitLocked();
    const int requested = requestedSection.exchange(kNoRequest);
    if (requested == kNoRequest)
        return;
    commitLocked();
    section = requested;
    resetMeasurement();
    lastPeak = kSilentDb;
    gainReference = kNoGainReference;
}

void StyleLoudness::process(const float* left, const float* right, int numSamples, bool active, float gainDb)
{
    // Does not wait: a block that finds the meter taken is left out of the measurement.
    if (! tryTakeMeter())
        return;
    applyRequests();
    if (active && numSamples > 0 && left != nullptr && section.load() >= 0)
    {
        // Blocks taken under different gains cannot share one reference, so a change discards
        // them, and this block too. The comparison is with the reference, not the last block: two
        // steps of 0.06 dB add up to 0.12 and restart the measurement.
        if (std::abs(gainDb - gainReference) > kGainTolerance)
        {
            resetMeasurement();
            gainReference = gainDb;
        }
        else
        {
            // Once the block store is full, further samples are ignored until a reset, their peaks
            // included. A mono input counts as two equal channels.
            for (int i = 0; i < numSamples && blockCount < kMaxBlocks; ++i)
                addSample(left[i], right != nullptr ? right[i] : left[i]);
        }
    }
    releaseMeter();
}

void StyleLoudness::addSample(double l, double r)
{
    const double in[2] = {l, r};
    double sum[2] = {};
    for (size_t ch = 0; ch < 2; ++ch)
    {
        // The peak follows the plain input; the energy alone goes through the shelf and then the
        // high-pass.
        const double p = previous[ch];
        for (double t : {0.25, 0.5, 0.75, 1.0})
            peak = std::max(peak, std::abs(p + t * (in[ch] - p)));
        previous[ch] = in[ch];
        const double y = filters[ch][1].tick(filters[ch][0].tick(in[ch]));
        sum[ch] = y * y;
    }
    current.left += sum[0];
    current.right += sum[1];
    if (++current.count >= stepLength)
        finishSubBlock();
}

void StyleLoudness::finishSubBlock()
{
    // The newest sub-block replaces the oldest, so once the ring is full each step can yield a
    // window that overlaps the one before.
    ring[static_cast<size_t>(ringPosition)] = current;
    ringPosition = (ringPosition + 1) % static_cast<int>(ring.size());
    ringFilled = std::min(ringFilled + 1, static_cast<int>(ring.size()));
    current = {};
    if (ringFilled < static_cast<int>(ring.size()) || blockCount >= kMaxBlocks)
        return;
    double energy = 0.0;
    int count = 0;
    for (const auto& s : ring)
    {
        energy += s.left + s.right;
        count += s.count;
    }
    // At 48000 Hz this asks for 17280 samples. The energy covers both channels but count is in
    // frames, so the value is the sum of the two channel means.
    if (count < kMinWindowFill * windowLength)
        return;
    const double value = energy / count;
    if (value > 0.0)
        blocks[static_cast<size_t>(blockCount++)] = static_cast<float>(value);
}

double StyleLoudness::gatedLoudness() const
{
    auto meanAbove = [this](double gate, double& mean)
    {
        double sum = 0.0;
        int n = 0;
        for (int i = 0; i < blockCount; ++i)
            if (blockLoudness(blocks[static_cast<size_t>(i)]) > gate)
            {
                sum += blocks[static_cast<size_t>(i)];
                ++n;
            }
        mean = n > 0 ? sum / n : 0.0;
        return n > 0;
    };
    // The first pass drops blocks at -70 or below; the second keeps those less than 10 below the
    // first mean, so a mean of -20 sets the gate at -30. That gate is worked out before the call
    // overwrites mean.
    double mean = 0.0;
    if (! meanAbove(kAbsoluteGate, mean))
        return kNoLoudness;
    if (! meanAbove(blockLoudness(mean) + kRelativeGate, mean))
        return kNoLoudness;
    return blockLoudness(mean);
}

void StyleLoudness::commitPending()
{
    if (! tryTakeMeter())
    {
        commitRequested = true;
        return;
    }
    // Cancels a request left by an earlier failed try, which would otherwise cut the next
    // measurement short.
    commitRequested = false;
    commitLocked();
    releaseMeter();
}

void StyleLoudness::commitLocked()
{
    const int index = section.load();
    if (index < 0 || blockCount < kMinBlocks || gainReference < kNoGainBelow)
    {
        resetMeasurement();
        return;
    }
    // The peak is read before the reset below clears it.
    const float peakDb = peak > kPeakFloor ? static_cast<float>(20.0 * std::log10(peak)) : kSilentDb;
    lastPeak = peakDb;
    const double integrated = gatedLoudness();
    resetMeasurement();
    if (integrated < kSilentDb)
        return;

    // Taking the gain out makes passes at different gains comparable: -20 measured at -6 dB is
    // stored as -14.
    const float loudness = static_cast<float>(integrated) - gainReference;
    const float relativePeak = peakDb - gainReference;
    auto& r = records[static_cast<size_t>(index)];
    if (r.measured)
    {
        // Old -14 and new -10 give 0.7 * -14 + 0.3 * -10 = -12.8, while the peak can only rise.
        r.loudness = kPreviousWeight * r.loudness.load() + kNewWeight * loudness;
        r.peak = std::max(r.peak.load(), relativePeak);
    }
    else
    {
        r.loudness = loudness;
        r.peak = relativePeak;
        // Set after the figures, and record() reads it first, so a reader that sees the first
        // measurement finds its figures stored.
        r.measured = true;
    }
    dirty = true;
}

StyleLoudness::Record StyleLoudness::record(int index) const
{
    if (index < 0 || index >= kSections)
        return {};
    const auto& r = records[static_cast<size_t>(index)];
    return {r.measured.load(), r.loudness.load(), r.peak.load()};
}

void StyleLoudness::clearRecords()
{
    for (auto& r : records)
    {
        r.measured = false;
        r.loudness = 0.0f;
        r.peak = kSilentDb;
    }
}

void StyleLoudness::save()
{
    takeMeter();
    // Carries out a waiting commit or section change; without one, a measurement still under way
    // is not committed.
    applyRequests();
    saveLocked();
    releaseMeter();
}

void StyleLoudness::saveLocked()
{
    if (! dirty.load() || stylePath.isEmpty())
        return;
    const auto file = cacheFile();
    // Read again before each write, so that the entries of other styles survive; without a usable
    // root a new one is begun.
    auto root = file.existsAsFile() ? loadXmlFile(file) : nullptr;
    if (root == nullptr || ! root->hasTagName(kRoot))
        root = std::make_unique<juce::XmlElement>(kRoot);

    for (auto* child = root->getFirstChildElement(); child != nullptr;)
    {
        // Fetched before the removal, which deletes the child.
        auto* next = child->getNextElement();
        if (child->getStringAttribute("path") == stylePath)
            root->removeChildElement(child, true);
        child = next;
    }
    auto* entry = root->createNewChildElement("Style");
    entry->setAttribute("path", stylePath);
    // Written as text because XmlElement has no 64-bit attribute, and the milliseconds below do
    // not fit an int.
    entry->setAttribute("size", juce::String(styleSize));
    entry->setAttribute("modified", juce::String(styleModified));
    for (int i = 0; i < kSections; ++i)
    {
        const auto r = record(i);
        if (! r.measured)
            continue;
        auto* s = entry->createNewChildElement("Section");
        s->setAttribute("id", i);
        s->setAttribute("lufs", r.loudness);
        s->setAttribute("peak", r.peak);
    }
    saveXmlFile(file, *root); // a failed write is not reported
    dirty = false;
}

void StyleLoudness::setStyle(const juce::File& styleFile)
{
    takeMeter();
    applyRequests();
    // The old style must be committed and saved before the path changes, or its figures would be
    // filed under the new one.
    commitLocked();
    saveLocked();
    const bool exists = styleFile.existsAsFile();
    stylePath = styleFile.getFullPathName();
    styleSize = exists ? styleFile.getSize() : 0;
    styleModified = exists ? styleFile.getLastModificationTime().toMilliseconds() : 0;
    clearRecords();
    resetMeasurement();
    loadCacheLocked();
    dirty = false;
    releaseMeter();
}

void StyleLoudness::loadCacheForCurrentStyle()
{
    // Records are not cleared here, so sections the cache does not name keep their figures.
    takeMeter();
    loadCacheLocked();
    releaseMeter();
}

void StyleLoudness::loadCacheLocked()
{
    const auto file = cacheFile();
    if (! file.existsAsFile())
        return;
    const auto root = loadXmlFile(file);
    if (root == nullptr || ! root->hasTagName(kRoot))
        return;
    const juce::XmlElement* entry = nullptr;
    for (auto* child : root->getChildWithTagNameIterator("Style"))
        if (child->getStringAttribute("path") == stylePath)
        {
            entry = child;
            break;
        }
    // A different size or time is taken as changed content, and the stored figures are not used.
    if (entry == nullptr || entry->getStringAttribute("size").getLargeIntValue() != styleSize ||
        entry->getStringAttribute("modified").getLargeIntValue() != styleModified)
        return;
    for (auto* s : entry->getChildWithTagNameIterator("Section"))
    {
        const int id = s->getIntAttribute("id", -1);
        if (id < 0 || id >= kSections)
            continue;
        auto& r = records[static_cast<size_t>(id)];
        // A figure that is not finite counts as never measured.
        float lufs = static_cast<float>(kNoLoudness), peak = kSilentDb;
        readFinite(s->getStringAttribute("lufs", juce::String(kNoLoudness)), lufs);
        readFinite(s->getStringAttribute("peak", juce::String(kSilentDb)), peak);
        r.loudness = lufs;
        r.peak = peak;
        // A missing loudness stands at -1000 and so reads as unmeasured.
        r.measured = r.loudness.load() > kSilentDb;
    }
}
} // namespace Corvi
