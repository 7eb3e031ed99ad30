#pragma once

namespace Corvi
{
// The four-stage sweetener (soften, peak, tame, round) of a slot or a kit.
// Plain value record: it keeps whatever it is given; the engine clamps on apply.
struct SweetenerParams
{
    bool swEnabled = false;
    float swMix = 1.0f;
    bool swSoftenOn = true;
    float swSoftenDepth = 0.35f;
    float swSoftenMs = 8.0f;
    bool swPeakOn = true;
    float swPeakCeilDb = 12.0f;
    float swPeakRatio = 4.0f;
    bool swTameOn = true;
    float swTameDepthDb = 4.0f;
    float swTameFreqHz = 4000.0f;
    bool swRoundOn = true;
    float swRoundDrive = 0.25f;
    float swRoundMix = 1.0f;

    bool operator==(const SweetenerParams&) const = default;
};
} // namespace Corvi
