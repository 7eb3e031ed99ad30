#pragma once

#include "model/SlotParams.h"

namespace Corvi
{
// What the sixteen played slots hold before anything chose for them: the
// SOUNDS page starts from it, and so does a processor that never had a
// window, so that a fresh instance sounds the same with an editor or without.
namespace fresh
{
constexpr int kSlots = 8;
constexpr int kBassSlot = 2;
constexpr int kPadSlot = 5;
// The solo slot that plays the right hand's harmony, and its instrument.
constexpr int kHarmonySlot = 7;
constexpr int kHarmonyProgram = 49;
constexpr float kPadCutoff = 0.5f;

// DRUMS and PERC hold a kit.
constexpr bool isDrumStyleSlot(int slot)
{
    return slot == 0 || slot == 1;
}

inline SlotParams slotParams(bool solo, int slot)
{
    SlotParams p;
    if (solo)
        return p;
    if (slot == kBassSlot)
    {
        p.sustain = 1.0f;
        p.release = 0.12f;
        p.playMode = 1;
        p.monoHoldStolen = true;
        p.monoRetrigNew = false;
        p.monoRetrigStolen = false;
        p.noteRangeOn = true;
        p.noteRangeLo = 24;
        p.noteRangeHi = 45;
    }
    if (slot == kPadSlot)
        p.filterCutoff = kPadCutoff;
    return p;
}
} // namespace fresh
} // namespace Corvi
