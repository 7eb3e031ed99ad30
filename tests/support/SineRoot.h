#pragma once

// A root folder with one looped sine instrument, which the rescan selects on
// every solo channel, named in the locator so that a processor made after it
// plays from it. Header-only: it needs the core library of the suite that
// includes it.

#include "core/settings/CorviFolderManager.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Corvi::test
{
struct SineRoot
{
    static constexpr double kToneHz = 441.0; // whole cycles in a second-long loop
    static constexpr int kToneRoot = 69;

    explicit SineRoot(double sampleRate)
    {
        const int frames = static_cast<int>(sampleRate);
        const PrbBuilder pack = loopedSinePack("Sine", kToneHz, sampleRate, frames, kToneRoot);
        EXPECT_TRUE(pack.writeTo(root.file("sounds_gm/0000-Sine.prb")));
        CorviFolderManager locator;
        locator.rootFolder = root.folder();
        EXPECT_TRUE(locator.saveLocator());
    }

    static double pitchOfKey(int key) { return kToneHz * std::pow(2.0, (key - kToneRoot) / 12.0); }

    TempRoot root;
};
} // namespace Corvi::test
