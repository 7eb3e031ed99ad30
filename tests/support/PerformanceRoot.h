#pragma once

// A root for a whole performance: a tone for each of the band's programs (0,
// 32 and 48), a standard drum kit with a crash, the performance style and
// the factory control notes, named in the locator so that a processor made
// after it plays from it. Header-only: it needs the core library of the
// suite that includes it.

#include "core/remote/RemoteMap.h"
#include "core/settings/CorviFolderManager.h"
#include "tests/support/PerformanceStyle.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace Corvi::test
{
struct PerformanceRoot
{
    // With `drumKit` the style's drums play the kit; otherwise a tone, as its
    // other parts do.
    explicit PerformanceRoot(double sampleRate, bool drumKit = false)
    {
        const int second = static_cast<int>(sampleRate);
        for (int number : {0, 32, 48})
        {
            const auto pack = loopedSinePack("Tone", 110.0 * (1 + number % 5), sampleRate, second, 45);
            EXPECT_TRUE(pack.writeTo(root.file("sounds_gm/" + juce::String(number).paddedLeft('0', 4) + "-Tone.prb")));
        }
        const auto kick = root.file("sounds_gm/drums/kick/000_Standard.prb");
        EXPECT_TRUE(kick.getParentDirectory().createDirectory());
        EXPECT_TRUE(drumKitPack({{36, 2}, {38, 4}, {42, 8}, {49, 15}}).writeTo(kick));
        writePerformanceStyle(style, true, drumKit);
        CorviFolderManager locator;
        locator.rootFolder = root.folder();
        EXPECT_TRUE(locator.saveLocator());
        RemoteMap::get().seedFactoryDefaults();
    }

    TempRoot root;
    juce::File style = root.file("styles/Pop/Show.sty");
};
} // namespace Corvi::test
