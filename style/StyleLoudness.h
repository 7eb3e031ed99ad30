#pragma once

// Measures how loud each section of the loaded style plays (K-weighted and
// gated as in ITU-R BS.1770) while the band plays alone, and keeps the result
// per style in "solvane_loudness.xml" in the root folder.
//
// The running measurement belongs to the audio thread. The message thread
// (and the host's release call) take it over only through a hand-over flag
// that the audio thread tries and never waits for: a block that finds the
// meter taken is simply not measured.

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace Corvi
{
class StyleLoudness
{
public:
    static constexpr int kSections = 32;
    static constexpr int kMaxBlocks = 512;
    static constexpr int kMinBlocks = 20;
    static constexpr const char* kCacheFileName = "solvane_loudness.xml";

    struct Record
    {
        bool measured = false;
        float loudness = 0.0f; // LU relative to the gain reference
        float peak = -120.0f;  // dB relative to the gain reference
    };

    StyleLoudness();

    // Host prepare thread. A rate of 0 or below means 48000.
    void prepare(double sampleRate);

    // Audio thread, every block after rendering. `gainDb` is the output path's
    // gain ahead of the meter; a change of more than 0.1 dB restarts the section.
    void process(const float* left, const float* right, int numSamples, bool active, float gainDb);

    // Audio thread, when the played section changes: commits the running
    // measurement and starts one for `section` (above 31 becomes 31, negative -1).
    void beginSection(int section);
    int currentSection() const;

    // Audio thread or the host's release call: closes the running measurement
    // into its section's record. Never waits: while the meter is taken over, the
    // commit is made by the next call that gets it (a block, save or setStyle).
    void commitPending();

    // Message thread or the host's release call: writes the current style's
    // records to the cache when they changed.
    void save();

    // Message thread, when a style is adopted: saves the previous style's
    // records, then takes the new style's identity and its cached records.
    void setStyle(const juce::File& styleFile);

    // Fills the records from the cache entry of the current style, when its
    // size and modification time still match.
    void loadCacheForCurrentStyle();

    Record record(int index) const;
    bool isDirty() const { return dirty.load(); }
    static juce::File cacheFile();

private:
    struct Biquad
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;
        double tick(double x)
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    struct SubBlock
    {
        double left = 0, right = 0;
        int count = 0;
    };
    struct AtomicRecord
    {
        std::atomic<bool> measured{false};
        std::atomic<float> loudness{0.0f};
        std::atomic<float> peak{-120.0f};
    };

    // The hand-over flag: the audio thread tries it, everyone else waits for it.
    bool tryTakeMeter() { return ! meterTaken.exchange(true, std::memory_order_acquire); }
    void takeMeter();
    void releaseMeter() { meterTaken.store(false, std::memory_order_release); }

    void applyRequests();
    void resetMeasurement();
    void commitLocked();
    void addSample(double left, double right);
    void finishSubBlock();
    double gatedLoudness() const;
    void clearRecords();
    void saveLocked();
    void loadCacheLocked();

    double sampleRate = 48000.0;
    int stepLength = 4800;
    int windowLength = 19200;
    std::array<std::array<Biquad, 2>, 2> filters; // [channel][stage]
    std::array<double, 2> previous{};
    SubBlock current;
    std::array<SubBlock, 4> ring;
    int ringPosition = 0;
    int ringFilled = 0;
    std::array<float, kMaxBlocks> blocks{};
    int blockCount = 0;
    double peak = 0.0;
    std::atomic<float> lastPeak{-120.0f};
    std::atomic<int> section{-1};
    static constexpr int kNoRequest = -2;
    std::atomic<int> requestedSection{kNoRequest}; // a section change that waits for the meter
    std::atomic<bool> commitRequested{false};      // a commit that waits for the meter
    float gainReference = 0.0f;
    std::array<AtomicRecord, kSections> records;
    juce::String stylePath;
    int64_t styleSize = 0;
    int64_t styleModified = 0;
    std::atomic<bool> dirty{false};
    std::atomic<bool> meterTaken{false};
};
} // namespace Corvi
