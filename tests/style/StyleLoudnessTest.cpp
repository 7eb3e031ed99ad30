/*
 * Feeds sine waves to a loudness meter and checks the readings, the rules for when a section's
 * record is written, and the cache kept on disk between runs. Audio passed to process collects for
 * the section chosen by beginSection, and becomes a record only on commitPending, on the next
 * beginSection or on a change of style. Records belong to the current style, and the cache finds
 * them again by the style's file. The last test changes the style from one thread while another
 * keeps metering.
 */
#include "style/StyleLoudness.h"

#include "base/XmlLoad.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace Corvi
{
namespace
{
constexpr int kBlock = 512;

// Feeds `seconds` of a sine to the meter in host-sized blocks.
void play(StyleLoudness& meter, double rate, double seconds, double amplitude, bool stereo = true, float gainDb = 0.0f,
          bool active = true, double hz = 1000.0)
{
    const int total = static_cast<int>(seconds * rate);
    std::vector<float> buffer(kBlock);
    // The phase survives from call to call, so two play() calls in a row form one unbroken sine; a
    // jump between them would add a click to the reading.
    static double phase = 0.0;
    for (int done = 0; done < total; done += kBlock)
    {
        // The last block is shorter when the length is no multiple of 512.
        const int n = std::min(kBlock, total - done);
        for (int i = 0; i < n; ++i)
        {
            buffer[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(phase));
            phase += 2.0 * juce::MathConstants<double>::pi * hz / rate;
        }
        // A null right channel stands for mono input.
        meter.process(buffer.data(), stereo ? buffer.data() : nullptr, n, active, gainDb);
    }
}

// Five seconds are comfortably enough for a record. The commit has to come before the record is
// read, as the audio is only pending until then.
StyleLoudness::Record measureSection(double rate, double amplitude, bool stereo, double hz = 1000.0)
{
    StyleLoudness meter;
    meter.prepare(rate);
    meter.beginSection(0);
    play(meter, rate, 5.0, amplitude, stereo, 0.0f, true, hz);
    meter.commitPending();
    return meter.record(0);
}
} // namespace

TEST(StyleLoudness, SineReadsItsStandardLoudness)
{
    // A 1 kHz sine of amplitude A in both channels reads 20 log10(A) LUFS
    // (0 LUFS at full scale); a single channel taken as both reads the same.
    struct Case
    {
        double rate;
        double amplitude;
        bool stereo;
    };
    // The amplitudes 1, 0.25, 0.5 and 0.1 should read 0, -12.04, -6.02 and -20. The different
    // sample rates show that the weighting filter is fitted to the rate.
    for (const auto& c :
         {Case{48000.0, 1.0, true}, Case{48000.0, 0.25, true}, Case{44100.0, 0.5, false}, Case{96000.0, 0.1, true}})
    {
        const auto r = measureSection(c.rate, c.amplitude, c.stereo);
        ASSERT_TRUE(r.measured);
        EXPECT_NEAR(r.loudness, 20.0 * std::log10(c.amplitude), 0.1) << c.rate << " " << c.amplitude;
        EXPECT_NEAR(r.peak, 20.0 * std::log10(c.amplitude), 0.05);
    }
    // The K-weighting lifts highs and cuts lows.
    EXPECT_GT(measureSection(48000.0, 0.5, true, 5000.0).loudness, -6.0f + 3.0f);
    // At amplitude 0.5 a 1 kHz tone reads about -6, so 30 Hz has to come out below -7.
    EXPECT_LT(measureSection(48000.0, 0.5, true, 30.0).loudness, -6.0f - 1.0f);
}

TEST(StyleLoudness, ShortSectionsLeaveTheRecord)
{
    StyleLoudness meter;
    meter.prepare(48000.0);
    meter.beginSection(2);
    play(meter, 48000.0, 2.0, 0.5);
    meter.beginSection(3); // commits the two seconds: too short
    EXPECT_FALSE(meter.record(2).measured);
    play(meter, 48000.0, 3.0, 0.5);
    meter.beginSection(40); // three seconds are enough; 40 becomes 31
    EXPECT_TRUE(meter.record(3).measured);
    EXPECT_EQ(meter.currentSection(), 31);
    // Section 3 has been committed but nothing has been saved since.
    EXPECT_TRUE(meter.isDirty());
}

TEST(StyleLoudness, RepeatsBlendAndGainChangesRestart)
{
    StyleLoudness meter;
    meter.prepare(48000.0);
    meter.beginSection(0);
    // The gain is subtracted from the reading: -6.02 - (-6) is about 0, so the record does not
    // depend on the gain in force while it was taken.
    play(meter, 48000.0, 4.0, 0.5, true, -6.0f);
    meter.commitPending();
    const auto first = meter.record(0);
    EXPECT_NEAR(first.loudness, -6.02 + 6.0, 0.1); // relative to the gain reference
    EXPECT_NEAR(first.peak, -6.02 + 6.0, 0.05);

    // Section 1 receives no audio; passing through it only makes the return to section 0 a second,
    // separate measurement.
    meter.beginSection(1);
    meter.beginSection(0);
    play(meter, 48000.0, 4.0, 0.25, true, -6.0f);
    meter.commitPending();
    // A repeat counts 30 percent: 0.7 * -0.02 + 0.3 * -6.04 is about -1.83. The peak is not
    // blended but keeps the larger value, here that of the louder first pass.
    EXPECT_NEAR(meter.record(0).loudness, 0.7 * first.loudness + 0.3 * (-12.04 + 6.0), 0.05);
    EXPECT_FLOAT_EQ(meter.record(0).peak, first.peak);

    // 0.05 dB is within tolerance; 0.5 dB restarts the section.
    meter.beginSection(5);
    play(meter, 48000.0, 2.0, 0.5, true, 0.0f);
    play(meter, 48000.0, 1.5, 0.5, true, 0.05f);
    meter.commitPending();
    EXPECT_TRUE(meter.record(5).measured);
    meter.beginSection(6);
    play(meter, 48000.0, 2.0, 0.5, true, 0.0f);
    // The restart throws the first two seconds away and leaves 1.5, less than the two seconds
    // already found too short.
    play(meter, 48000.0, 1.5, 0.5, true, 0.5f);
    meter.commitPending();
    EXPECT_FALSE(meter.record(6).measured);
}

TEST(StyleLoudness, PausesWhileInactive)
{
    StyleLoudness meter;
    meter.prepare(48000.0);
    meter.beginSection(4);
    play(meter, 48000.0, 1.5, 0.5);
    // This stretch is at full scale, so if it were counted the peak would rise to 0 and the
    // loudness well above -6. The active parts on either side add up to the three seconds needed.
    play(meter, 48000.0, 5.0, 1.0, true, 0.0f, false); // a solo note sounds: nothing is added
    play(meter, 48000.0, 1.5, 0.5);
    meter.commitPending();
    ASSERT_TRUE(meter.record(4).measured);
    EXPECT_NEAR(meter.record(4).loudness, -6.02, 0.15);
    EXPECT_LT(meter.record(4).peak, -5.9f);
}

TEST(StyleLoudness, CacheFollowsTheStyleFile)
{
    test::TempRoot root;
    root.makeProcessRoot();
    const auto styleFile = root.file("styles/One.pst");
    ASSERT_TRUE(styleFile.replaceWithText("style bytes"));
    const auto other = root.file("styles/Two.pst");
    ASSERT_TRUE(other.replaceWithText("other"));

    {
        StyleLoudness meter;
        meter.prepare(48000.0);
        meter.setStyle(styleFile);
        meter.beginSection(1);
        play(meter, 48000.0, 3.0, 0.5);
        meter.setStyle(other); // commits and saves the first style
        // The second style has no entry, so the records of the first must have been cleared and
        // not carried over.
        EXPECT_FALSE(meter.record(1).measured);
        meter.setStyle(styleFile);
        ASSERT_TRUE(meter.record(1).measured);
        EXPECT_NEAR(meter.record(1).loudness, -6.02, 0.1);
        EXPECT_FALSE(meter.isDirty());
    }

    auto xml = loadXmlFile(StyleLoudness::cacheFile());
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("VeskLoudness"));
    EXPECT_EQ(xml->getNumChildElements(), 1); // the second style measured nothing
    auto* entry = xml->getChildByName("Style");
    EXPECT_EQ(entry->getStringAttribute("path"), styleFile.getFullPathName());
    // The size is kept as text and read back as a 64-bit number.
    EXPECT_EQ(entry->getStringAttribute("size").getLargeIntValue(), styleFile.getSize());

    // An id outside the records is ignored; a touched file makes the entry stale.
    auto* wild = entry->createNewChildElement("Section");
    wild->setAttribute("id", 40);
    wild->setAttribute("lufs", -3.0);
    ASSERT_TRUE(StyleLoudness::cacheFile().replaceWithText(xml->toString()));
    // A new meter holds nothing in memory, so what it shows for section 1 must come from the file
    // just rewritten.
    StyleLoudness reader;
    reader.setStyle(styleFile);
    EXPECT_TRUE(reader.record(1).measured);
    // Path, contents and size stay the same; the modification time alone makes the entry stale.
    ASSERT_TRUE(styleFile.setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::hours(1)));
    reader.setStyle(styleFile);
    EXPECT_FALSE(reader.record(1).measured);

    // A foreign cache file is replaced by one holding only the current style.
    ASSERT_TRUE(StyleLoudness::cacheFile().replaceWithText("<Other/>"));
    // The reader needs prepare before it can measure; until here it has only read the cache.
    reader.prepare(48000.0);
    reader.beginSection(2);
    play(reader, 48000.0, 3.0, 0.5);
    reader.commitPending();
    reader.save();
    xml = loadXmlFile(StyleLoudness::cacheFile());
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("VeskLoudness"));
    EXPECT_EQ(xml->getNumChildElements(), 1);
    EXPECT_EQ(xml->getChildByName("Style")->getChildByName("Section")->getIntAttribute("id"), 2);
}

TEST(StyleLoudness, StyleChangesWhileTheBandPlays)
{
    test::TempRoot root;
    root.makeProcessRoot();
    const auto styleFile = root.file("styles/One.pst");
    ASSERT_TRUE(styleFile.replaceWithText("style bytes"));
    StyleLoudness meter;
    meter.prepare(48000.0);
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            std::vector<float> block(kBlock, 0.25f);
            // The counter is raised after each block, which lets the other thread see the progress
            // of this one.
            for (int i = 0; ! done; i = ++blocks)
            {
                // Every 200 blocks, about 2.1 seconds of audio, the sections 0, 1 and 2 take
                // turns, so commits and section changes also meet the style changes.
                if (i % 200 == 0)
                {
                    meter.commitPending();
                    meter.beginSection((i / 200) % 3);
                }
                meter.process(block.data(), block.data(), kBlock, true, 0.0f);
            }
        });
    int changes = 0;
    for (; blocks < 3000; ++changes) // the audio side keeps going while the style changes
        meter.setStyle(styleFile);
    // Must come before the join, since the audio loop ends only on this flag.
    done = true;
    audio.join();
    meter.commitPending();
    // With the audio thread gone nothing new can arrive between saving and the check, so the meter
    // has to be unchanged since the save.
    meter.save();
    EXPECT_FALSE(meter.isDirty());
    EXPECT_GE(meter.currentSection(), 0);
    EXPECT_GT(changes, 0);
}
} // namespace Corvi
