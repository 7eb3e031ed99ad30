/*
 * Softens a stereo signal in up to four stages, run for each sample in fixed order: attack
 * softening, peak reduction, taming of highs and tanh rounding. Each stage works on the output of
 * the one before, and the result is blended with the untouched input at the end. Limits, switches
 * and coefficients are worked out once per call, while the followers and gains persist between
 * calls. The largest reduction of each stage goes to the meters. The settings class holds the same
 * parameters as atomics and limits them by the same rules.
 */
#include "engine/effects/SweetenerFx.h"

#include "base/Numbers.h"
#include "engine/effects/BlockMeter.h"
#include "engine/effects/DspMath.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{

namespace
{
constexpr float kMinMix = 0.0001f;
constexpr float kMinTimeMs = 0.05f;
// Lower bound for divisors and logarithm arguments, so that silence yields finite ratios.
constexpr float kTiny = 0.000001f;
// Limits a meter reading to 80 dB.
constexpr float kMeterFloor = 0.0001f;

struct Ranges
{
    static constexpr float softenMsLo = 1.0f, softenMsHi = 150.0f;
    static constexpr float ceilingLo = 3.0f, ceilingHi = 24.0f;
    static constexpr float ratioLo = 1.0f, ratioHi = 20.0f;
    static constexpr float tameDepthLo = 0.0f, tameDepthHi = 12.0f;
    static constexpr float tameFreqLo = 500.0f, tameFreqHi = 12000.0f;
};

float clampTo(float x, float lo, float hi)
{
    return x < lo ? lo : std::min(x, hi);
}

// The settings as every stage uses them: each number limited to its range,
// and one that is not finite replaced by the same field of `fallback` (NaN
// would pass any comparison test and stay in the stages' state for good).
// The public store and process clamp alike.
SweetenerParams clamped(const SweetenerParams& p, const SweetenerParams& fallback)
{
    SweetenerParams c = p;
    c.swMix = limitOr(p.swMix, 0.0f, 1.0f, fallback.swMix);
    c.swSoftenDepth = limitOr(p.swSoftenDepth, -1.0f, 1.0f, fallback.swSoftenDepth);
    c.swSoftenMs = limitOr(p.swSoftenMs, Ranges::softenMsLo, Ranges::softenMsHi, fallback.swSoftenMs);
    c.swPeakCeilDb = limitOr(p.swPeakCeilDb, Ranges::ceilingLo, Ranges::ceilingHi, fallback.swPeakCeilDb);
    c.swPeakRatio = limitOr(p.swPeakRatio, Ranges::ratioLo, Ranges::ratioHi, fallback.swPeakRatio);
    c.swTameDepthDb = limitOr(p.swTameDepthDb, Ranges::tameDepthLo, Ranges::tameDepthHi, fallback.swTameDepthDb);
    c.swTameFreqHz = limitOr(p.swTameFreqHz, Ranges::tameFreqLo, Ranges::tameFreqHi, fallback.swTameFreqHz);
    c.swRoundDrive = limitOr(p.swRoundDrive, 0.0f, 1.0f, fallback.swRoundDrive);
    c.swRoundMix = limitOr(p.swRoundMix, 0.0f, 1.0f, fallback.swRoundMix);
    return c;
}

// Follower step toward x with coefficient c.
inline void follow(float& y, float x, float c)
{
    y += (1.0f - c) * (x - y);
}

// Records reductions only: a gain of 0.5 counts as about 6 dB, while a boost from a negative
// soften depth is ignored.
inline void noteReduction(float& meter, float gain)
{
    if (gain < 1.0f)
        meter = std::max(meter, -20.0f * std::log10(std::max(gain, kMeterFloor)));
}
} // namespace

// Values that stay constant during one process call, so the sample loop does no coefficient
// design. A stage whose switch is false here is skipped for the whole call.
struct SweetenerFx::Block
{
    bool soften = false, peak = false, tame = false, round = false;
    float softenDepth = 0.0f;
    float fastRise = 0.0f, fastFall = 0.0f, slowRise = 0.0f, slowFall = 0.0f, softenDown = 0.0f, softenUp = 0.0f;
    float ceilingDb = 0.0f, ratio = 1.0f;
    float average = 0.0f, envRise = 0.0f, envFall = 0.0f, peakDown = 0.0f, peakUp = 0.0f;
    float tamePole = 0.0f, tameLevel = 0.0f, tameSmooth = 0.0f, tameDepthDb = 0.0f;
    float drive = 1.0f, roundMix = 0.0f;
};

void SweetenerFx::prepare(double hostSampleRate)
{
    constexpr double kMinRate = 1000.0, kFallbackRate = 44100.0;
    // An unusable rate would spoil every time constant, so anything not above 1000 Hz, NaN
    // included, becomes 44100 Hz.
    sampleRate = hostSampleRate > kMinRate ? hostSampleRate : kFallbackRate;
    softenFast = softenSlow = tameHighLevel = tameFullLevel = 0.0f;
    tameLowLeft = tameLowRight = 0.0f;
    softenGain = tameGain = peakGain = 1.0f;
    peakAverage = peakEnvelope = 0.0f;
    storeMeters(0.0f, 0.0f, 0.0f, 0.0f, false);
}

void SweetenerFx::storeMeters(float soften, float peak, float tame, float round, bool continuesBlock)
{
    showReading(softenGrDb, soften, continuesBlock);
    showReading(peakGrDb, peak, continuesBlock);
    showReading(tameGrDb, tame, continuesBlock);
    showReading(roundGrDb, round, continuesBlock);
}

// Compares a fast follower with a slow one: during an attack the fast one runs ahead. If it is
// twice the slow one, t is 0.5, and a depth of 0.6 gives a target gain of 0.7. A negative depth
// raises attacks instead, up to a gain of 2 at depth -1. In silence t is 0 and the target is 1.
void SweetenerFx::softenStage(const Block& b, float inLevel, float& xl, float& xr, float& meter)
{
    follow(softenFast, inLevel, softenFast < inLevel ? b.fastRise : b.fastFall);
    follow(softenSlow, inLevel, softenSlow < inLevel ? b.slowRise : b.slowFall);
    const float t = clampTo((softenFast / std::max(softenSlow, kTiny) - 1.0f) * 0.5f, 0.0f, 1.0f);
    const float target = clampTo(1.0f - t * b.softenDepth, 0.125f, 4.0f);
    // The gain drops almost at once and recovers slowly, over three times the soften time.
    follow(softenGain, target, target < softenGain ? b.softenDown : b.softenUp);
    xl *= softenGain;
    xr *= softenGain;
    noteReduction(meter, softenGain);
}

// Measures how far peaks stand above the running average, so the ceiling is relative and does not
// depend on overall loudness. Peaks 18 dB above the average with a ceiling of 12 dB and ratio 4
// are 6 dB over and are lowered by 4.5 dB.
void SweetenerFx::peakStage(const Block& b, float& xl, float& xr, float& meter)
{
    // One level for both channels, hence one gain, which keeps the stereo balance.
    const float m = std::max(std::abs(xl), std::abs(xr));
    follow(peakAverage, m, b.average);
    follow(peakEnvelope, m, peakEnvelope < m ? b.envRise : b.envFall);
    const float over = 20.0f * std::log10(std::max(peakEnvelope, kTiny) / std::max(peakAverage, kTiny)) - b.ceilingDb;
    const float target = over > 0.0f ? std::pow(10.0f, -over * (1.0f - 1.0f / b.ratio) / 20.0f) : 1.0f;
    follow(peakGain, target, target < peakGain ? b.peakDown : b.peakUp);
    xl *= peakGain;
    xr *= peakGain;
    noteReduction(meter, peakGain);
}

// Splits the signal at the tame frequency and lowers the upper part by its share of the total
// level. A share of 0.5 or less gives no cut; 0.75 gives r = 0.5, which with a depth of 6 dB is a
// 3 dB cut.
void SweetenerFx::tameStage(const Block& b, float& xl, float& xr, float& meter)
{
    const float u = b.tamePole;
    tameLowLeft = (1.0f - u) * xl + u * tameLowLeft;
    tameLowRight = (1.0f - u) * xr + u * tameLowRight;
    const float hiL = xl - tameLowLeft, hiR = xr - tameLowRight;
    follow(tameHighLevel, (std::abs(hiL) + std::abs(hiR)) * 0.5f, b.tameLevel);
    follow(tameFullLevel, (std::abs(xl) + std::abs(xr)) * 0.5f, b.tameLevel);
    const float r = clampTo((tameHighLevel / std::max(tameFullLevel, kTiny) - 0.5f) * 2.0f, 0.0f, 1.0f);
    follow(tameGain, std::pow(10.0f, -r * b.tameDepthDb / 20.0f), b.tameSmooth);
    // Low and high part add up to the input again, so a gain of 1 changes nothing.
    xl = tameLowLeft + tameGain * hiL;
    xr = tameLowRight + tameGain * hiR;
    noteReduction(meter, tameGain);
}

void SweetenerFx::process(float* left, float* right, int numSamples, const Params& params, bool continuesBlock)
{
    // Callers may pass values that never went through the settings' store, so they are limited
    // here too; a value that is not finite takes its default.
    const Params p = clamped(params, Params{});
    if (left == nullptr || numSamples <= 0 || ! p.swEnabled || p.swMix <= kMinMix)
    {
        storeMeters(0.0f, 0.0f, 0.0f, 0.0f, continuesBlock);
        return;
    }

    Block b;
    // Stages whose settings would have next to no effect are switched off. Their followers then
    // stand still and resume from the old values.
    b.soften = p.swSoftenOn && std::abs(p.swSoftenDepth) > 0.001f;
    b.peak = p.swPeakOn && p.swPeakRatio > 1.01f;
    b.tame = p.swTameOn && p.swTameDepthDb > 0.001f;
    b.round = p.swRoundOn && p.swRoundDrive > 0.001f && p.swRoundMix > kMinMix;
    if (! (b.soften || b.peak || b.tame || b.round))
    {
        storeMeters(0.0f, 0.0f, 0.0f, 0.0f, continuesBlock);
        return;
    }

    const float fs = static_cast<float>(sampleRate);
    // The soften time also sets the releases of the peak stage, with lower bounds: 10 ms gives 20
    // ms for the envelope and, since 30 ms is below the bound, 40 ms for the gain.
    const float s = std::max(p.swSoftenMs, kMinTimeMs) * 0.001f;
    const auto coef = [fs](float seconds) { return followerCoefficient(std::max(seconds, kMinTimeMs * 0.001f), fs); };
    b.softenDepth = p.swSoftenDepth;
    b.fastRise = coef(0.0005f);
    b.fastFall = coef(s);
    b.slowRise = coef(s);
    b.slowFall = coef(4.0f * s);
    b.softenDown = coef(0.00005f);
    b.softenUp = coef(3.0f * s);
    b.ceilingDb = p.swPeakCeilDb;
    b.ratio = p.swPeakRatio;
    b.average = coef(0.150f);
    b.envRise = coef(0.00005f);
    b.envFall = coef(std::max(2.0f * s, 0.020f));
    b.peakDown = coef(0.00008f);
    b.peakUp = coef(std::max(3.0f * s, 0.040f));
    b.tamePole = onePolePole(p.swTameFreqHz, fs);
    b.tameLevel = coef(0.012f);
    b.tameSmooth = coef(0.010f);
    b.tameDepthDb = p.swTameDepthDb;
    // Drive 0..1 becomes a factor of 1..9.
    b.drive = 1.0f + 8.0f * p.swRoundDrive;
    b.roundMix = p.swRoundMix;

    float softenMeter = 0.0f, peakMeter = 0.0f, tameMeter = 0.0f, roundMeter = 0.0f;
    // Without a right channel both sides read the left one, so the linked levels equal the mono
    // level, and only left is written.
    float* r = right != nullptr ? right : left;
    const float mix = p.swMix;
    for (int i = 0; i < numSamples; ++i)
    {
        const float inL = left[i], inR = r[i];
        float xl = inL, xr = inR;
        if (b.soften)
            softenStage(b, (std::abs(inL) + std::abs(inR)) * 0.5f, xl, xr, softenMeter);
        if (b.peak)
            peakStage(b, xl, xr, peakMeter);
        if (b.tame)
            tameStage(b, xl, xr, tameMeter);
        if (b.round)
        {
            // Dividing by the drive keeps quiet samples near their level and bends loud ones: at a
            // factor of 5, a sample of 0.5 becomes about 0.197.
            const float yl = std::tanh(b.drive * xl) / b.drive, yr = std::tanh(b.drive * xr) / b.drive;
            const float inPeak = std::max(std::abs(xl), std::abs(xr));
            const float outPeak = std::max(std::abs(yl), std::abs(yr));
            // Compares the fully rounded signal with its input, before the round mix, so a partial
            // mix reads higher than what is heard.
            if (inPeak > kMeterFloor && outPeak < inPeak)
                roundMeter = std::max(roundMeter, -20.0f * std::log10(std::max(outPeak / inPeak, kMeterFloor)));
            xl += b.roundMix * (yl - xl);
            xr += b.roundMix * (yr - xr);
        }
        left[i] = inL * (1.0f - mix) + xl * mix;
        if (right != nullptr)
            right[i] = inR * (1.0f - mix) + xr * mix;
    }
    storeMeters(softenMeter, peakMeter, tameMeter, roundMeter, continuesBlock);
}

// A value that is not finite leaves its setting as it was.
void SweetenerSettings::store(const SweetenerParams& raw)
{
    // The current settings serve as the fallback, so they are loaded before any of them is
    // overwritten.
    const SweetenerParams p = clamped(raw, load());
    swEnabled.exchange(p.swEnabled);
    swMix.exchange(p.swMix);
    swSoftenOn.exchange(p.swSoftenOn);
    swSoftenDepth.exchange(p.swSoftenDepth);
    swSoftenMs.exchange(p.swSoftenMs);
    swPeakOn.exchange(p.swPeakOn);
    swPeakCeilDb.exchange(p.swPeakCeilDb);
    swPeakRatio.exchange(p.swPeakRatio);
    swTameOn.exchange(p.swTameOn);
    swTameDepthDb.exchange(p.swTameDepthDb);
    swTameFreqHz.exchange(p.swTameFreqHz);
    swRoundOn.exchange(p.swRoundOn);
    swRoundDrive.exchange(p.swRoundDrive);
    swRoundMix.exchange(p.swRoundMix);
}

// The fields are read one at a time, so a load during a store can return a mixture of old and new
// settings, each within its range.
SweetenerParams SweetenerSettings::load() const
{
    SweetenerParams p;
    p.swEnabled = swEnabled.load();
    p.swMix = swMix.load();
    p.swSoftenOn = swSoftenOn.load();
    p.swSoftenDepth = swSoftenDepth.load();
    p.swSoftenMs = swSoftenMs.load();
    p.swPeakOn = swPeakOn.load();
    p.swPeakCeilDb = swPeakCeilDb.load();
    p.swPeakRatio = swPeakRatio.load();
    p.swTameOn = swTameOn.load();
    p.swTameDepthDb = swTameDepthDb.load();
    p.swTameFreqHz = swTameFreqHz.load();
    p.swRoundOn = swRoundOn.load();
    p.swRoundDrive = swRoundDrive.load();
    p.swRoundMix = swRoundMix.load();
    return p;
}

} // namespace Corvi
