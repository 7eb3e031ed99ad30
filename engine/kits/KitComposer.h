#pragma once

// Turns a DrumKitParams record into a playable kit: for every sourced key the
// velocity layers of its kit and role are fetched from the drum kit registry
// and decoded, then the low keys 25..34 borrow from their substitutes, the
// global clap takes key 39 and the kick keys get their kick-mix layers.
// Composition allocates and decodes; it runs on the message thread, or on the
// audio thread when a drum program change meets a kit that is not pooled.

#include "engine/kits/PooledDrumKit.h"

namespace Corvi
{
class DrumKitRegistry;

namespace KitComposer
{
/** The kick keys, the hi-hat keys and the first and last low-zone key. */
inline constexpr const auto& kKickKeys = DrumKitParams::kKickKeys;
inline constexpr int kHiHatKeys[] = {42, 44, 46};
inline constexpr int kClapKey = 39;
inline constexpr int kFirstLowKey = 25;
inline constexpr int kLastLowKey = 34;
/** The kit of last resort for a role that the chosen kit lacks. */
inline constexpr const char* kFallbackKit = "000";

/** Whether any key of the kit names a source kit. */
bool sourcesAnyKey(const DrumKitParams& params);

/** Builds the kit; `roleGain` may be empty (every role at unity). */
PooledDrumKit compose(const DrumKitRegistry& registry, const DrumKitParams& params, const RoleGainFn& roleGain);

/** The per-key settings a kit key gets from its element: clamped gain, pitch
    and cutoff, an instant attack, the length as decay (5 ms to 6 s, sustained
    from 99.5 on), the release, send and round-robin amount. */
PooledDrumKey keyFromElement(const DrumElementParams& element);

/** The decay time a key length of 0..100 stands for, and whether it sustains. */
float decayMsForLength(float length);
float sustainForLength(float length);

/** A role's level trim in dB: 20 log10 of the gain, not below -40 dB. */
float roleTrimDb(const RoleGainFn& roleGain, int roleId);

/** Clamps like the engine's record appliers: lo for NaN and below lo. */
float clampValue(float value, float lo, float hi);
} // namespace KitComposer
} // namespace Corvi
