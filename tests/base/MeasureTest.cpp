/*
 * Checks the measuring helpers on signals whose pitch and level are known beforehand.
 */
#include "tests/support/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Corvi::test;

TEST(Measure, PitchOfTonesWithAndWithoutOvertones)
{
    constexpr double kRate = 48000.0;
    for (double hz : {55.0, 440.0, 830.61, 3000.0})
    {
        std::vector<float> tone(8192);
        for (size_t i = 0; i < tone.size(); ++i)
        {
            const double phase = 2.0 * M_PI * hz * static_cast<double>(i) / kRate;
            tone[i] =
                static_cast<float>(0.5 * std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase));
        }
        // The allowed error is 0.05 percent, or 0.22 Hz at 440 Hz, so taking an overtone for the
        // pitch fails.
        EXPECT_NEAR(measurePitchHz(tone.data(), (int) tone.size(), kRate), hz, hz * 0.0005) << hz;
    }
    std::vector<float> silence(4096, 0.0f);
    EXPECT_GE(measurePitchHz(silence.data(), 4096, kRate), 0.0);
}

TEST(Measure, Levels)
{
    std::vector<float> tone(48000);
    // 1000 Hz at 48000 samples a second gives 1000 whole periods, so the RMS is that of a full
    // sine.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0));
    EXPECT_NEAR(rmsLevel(tone.data(), (int) tone.size()), 0.5 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(peakLevel(tone.data(), (int) tone.size()), 0.5, 1e-4);
    EXPECT_NEAR(toDb(0.5), -6.0206, 1e-3);
    EXPECT_EQ(toDb(0.0), -240.0);
    const float onset[] = {0.0f, 0.01f, -0.3f, 0.5f};
    // The sample -0.3 counts by its size, and reaching the threshold is enough.
    EXPECT_EQ(firstIndexAbove(onset, 4, 0.3f), 2);
    EXPECT_EQ(firstIndexAbove(onset, 4, 0.6f), -1);
}
