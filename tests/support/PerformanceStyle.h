#pragma once

// A style with every kind of section a performance calls for: drums, bass and
// two chord parts, one bar each, at 120 BPM; with `programs` its setup names
// the tones of the root (0, 32 and 48) for every part, with `drumKit` the
// drums from the standard kit.

#include "tests/support/StyleFileBuilder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace Corvi::test
{
inline void writePerformanceStyle(const juce::File& file, bool programs = false, bool drumKit = false)
{
    constexpr int kPpqn = 1920;
    constexpr uint32_t kBar = 4 * kPpqn;
    RawStyleBuilder raw(kPpqn);
    raw.tempo(0, 120.0).marker(0, "SFF2");
    constexpr int kDrumKitBank = 127;
    if (drumKit)
        raw.controller(0, 9, 0, kDrumKitBank);
    if (programs)
        raw.program(0, 9, 0).program(0, 10, 32).program(0, 11, 0).program(0, 12, 48);
    const char* sections[] = {"Intro A", "Main A", "Main B", "Fill In AA", "Fill In BB", "Fill In BA", "Ending A"};
    uint32_t bar = 1;
    for (const char* section : sections)
    {
        const uint32_t start = bar * kBar;
        raw.marker(start, section);
        for (uint32_t eighth = 0; eighth < 8; ++eighth)
        {
            const uint32_t at = start + eighth * kPpqn / 2;
            raw.note(at, 9, eighth % 2 == 0 ? 36 : 38, 100, kPpqn / 4);
            if (eighth % 2 == 0)
                raw.note(at, 10, 36 + static_cast<int>(eighth), 90, kPpqn / 2);
        }
        for (const int key : {60, 64, 67})
            raw.note(start, 11, key, 70, 2 * kPpqn);
        raw.note(start, 12, 72, 60, 4 * kPpqn - 1);
        ++bar;
    }
    raw.noteOff(bar * kBar - 1, 15, 0);
    CasmBuilder casm;
    casm.segment("Main A");
    const auto bytes = raw.casm(casm).build();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
}
} // namespace Corvi::test
