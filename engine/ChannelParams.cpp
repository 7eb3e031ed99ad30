/*
 * Turns a slot's stored settings into a channel record and publishes such a record to the live
 * values that the channel plays from. The conversion changes units and copies, and apart from the
 * filter cutoff it checks no ranges; that is left to LiveParams::apply(), which limits each number
 * or replaces a non-finite one. Wah and phaser travel separately as an InsertFx, so they can be
 * exchanged on a program change without applying a whole record. Values are stored one at a time,
 * so a record does not arrive as a unit.
 */
#include "engine/ChannelParams.h"

#include "base/Numbers.h"
#include "engine/voice/VoiceMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvi
{
namespace
{
constexpr float kMsPerSecond = 1000.0f;
// The longest segment of the amplitude envelope, three times the longest the
// editor offers: a file's longer time would hold its voice, silent or
// ringing, for good.
constexpr float kLongestSegmentMs = 60000.0f;

// lo below lo, else the smaller of x and hi; a value that is not a number
// counts as below.
template <typename T>
T clampTo(T x, T lo, T hi)
{
    // Written as a negated test because any comparison with NaN is false. A plain x < lo would
    // pass NaN on to std::min, which would return it. With limits of 0 and 1, both -2 and NaN give
    // 0, and 3 gives 1.
    return ! (x >= lo) ? lo : std::min(x, hi);
}

// A value stored without a range must still be a number: a non-finite one
// (a set file may spell "nan") would poison the voices, so it takes the
// field's default.
float finiteOr(float x, float fallback)
{
    return std::isfinite(x) ? x : fallback;
}

float sendLevel(bool enabled, float level)
{
    // Switching an effect off needs no flag of its own in the live values: its send is simply 0.
    return enabled ? clampTo(level, 0.0f, 1.0f) : 0.0f;
}
} // namespace

ChannelParams slotParamsToChannelParams(const SlotParams& s)
{
    ChannelParams p;
    // The slot's envelope times are in seconds and the record's in milliseconds, so an attack of
    // 0.25 becomes 250.
    p.attackMs = s.attack * kMsPerSecond;
    // The hold stage is fixed at 0 here, as in the filter and pitch envelopes below, and not read
    // from the slot.
    p.holdMs = 0.0f;
    p.decayMs = s.decay * kMsPerSecond;
    p.sustain = s.sustain;
    p.releaseMs = s.release * kMsPerSecond;
    p.ampCurve = s.ampCurve;
    p.ampCurveK = s.ampCurveK;
    p.pan = s.pan;
    p.filterType = s.filterType;
    // The stored cutoff is a position from 0 to 1. It is limited before the conversion, so a
    // position of 1.2 gives the same frequency as 1.
    p.filterCutoffHz = voicemath::normToHz(std::clamp(s.filterCutoff, 0.0f, 1.0f));
    p.filterReson = s.filterReson;
    p.variationAmount = s.variationAmount;
    p.filterKeytrack = s.filterKeytrack;
    p.fEnvAMs = s.fEnvA * kMsPerSecond;
    p.fEnvHMs = 0.0f;
    p.fEnvDMs = s.fEnvD * kMsPerSecond;
    p.fEnvS = s.fEnvS;
    p.fEnvRMs = s.fEnvR * kMsPerSecond;
    p.fEnvAmount = s.fEnvAmount;
    p.pEnvAMs = s.pEnvA * kMsPerSecond;
    p.pEnvHMs = 0.0f;
    p.pEnvDMs = s.pEnvD * kMsPerSecond;
    p.pEnvS = s.pEnvS;
    p.pEnvRMs = s.pEnvR * kMsPerSecond;
    p.pEnvDepth = s.pEnvDepth;
    p.glideMode = s.glideMode;
    p.glideDepth = s.glideDepth;
    // Copied without the factor of 1000, as are the portamento time and the oscillator delays
    // below; only the envelope times are converted.
    p.glideTimeMs = s.glideTimeMs;
    p.glideShapeK = s.glideShapeK;
    p.glideEveryN = s.glideEveryN;
    p.glideOdds = s.glideOdds;
    p.glideVelMin = s.glideVelMin;
    p.playMode = s.playMode;
    p.monoHoldStolen = s.monoHoldStolen;
    p.monoRetrigNew = s.monoRetrigNew;
    p.monoRetrigStolen = s.monoRetrigStolen;
    p.portamentoTime = s.portamentoTime;
    p.octaveOffset = s.octaveOffset;
    p.ampLfoEnabled = s.ampLfoEnabled;
    p.filtLfoEnabled = s.filtLfoEnabled;
    p.ampLfoRate = s.ampLfoRate;
    p.ampLfoDepth = s.ampLfoDepth;
    p.ampLfoDelay = s.ampLfoDelay;
    p.filtLfoRate = s.filtLfoRate;
    p.filtLfoDepth = s.filtLfoDepth;
    p.filtLfoDelay = s.filtLfoDelay;
    p.pitchLfoRate = s.pitchLfoRate;
    p.pitchLfoDepth = s.pitchLfoDepth;
    p.pitchLfoDelay = s.pitchLfoDelay;
    // Assigns all bands at once, which needs the same array type on both sides.
    p.eqGain = s.eqGain;
    p.eqFreq = s.eqFreq;
    p.reverbSize = s.reverbSize;
    p.reverbDamp = s.reverbDamp;
    p.reverbWet = s.reverbWet;
    p.reverbDry = s.reverbDry;
    p.reverbTail = s.reverbTail;
    p.reverbHpNorm = s.reverbHpNorm;
    p.reverbLpNorm = s.reverbLpNorm;
    p.reverbPreDelay = s.reverbPreDelay;
    p.delayTimeSig = s.delayTimeSig;
    p.delayDiv = s.delayDiv;
    p.delayFeedback = s.delayFeedback;
    p.delayWet = s.delayWet;
    p.delayDry = s.delayDry;
    p.delayDampHz = s.delayDampHz;
    p.delayHpHz = s.delayHpHz;
    p.delaySmoothMs = s.delaySmoothMs;
    p.delayWetBase = s.delayWetBase;
    p.reverbWetBase = s.reverbWetBase;
    p.velCurve = s.velCurve;
    p.eqEnabled = s.eqEnabled;
    p.reverbEnabled = s.reverbEnabled;
    p.delayEnabled = s.delayEnabled;
    p.chorusEnabled = s.chorusEnabled;
    p.chorusRate = s.chorusRate;
    p.chorusDepth = s.chorusDepth;
    p.chorusMix = s.chorusMix;
    p.wahEnabled = s.wahEnabled;
    p.wahSensitivity = s.wahSensitivity;
    p.wahRate = s.wahRate;
    p.wahLfoDepth = s.wahLfoDepth;
    p.wahBaseHz = s.wahBaseHz;
    p.wahQ = s.wahQ;
    p.wahMix = s.wahMix;
    p.phaserEnabled = s.phaserEnabled;
    p.phaserRate = s.phaserRate;
    p.phaserDepth = s.phaserDepth;
    p.phaserFeedback = s.phaserFeedback;
    p.phaserMix = s.phaserMix;
    return p;
}

void LiveParams::apply(const ChannelParams& p, const InsertFx& inserts)
{
    // Built once, on the first call, and then only read. Fields without a usable number take their
    // value from here, so changing a default in ChannelParams changes the fallback too.
    static const ChannelParams kDefaults;
    velCurve.exchange(clampTo(p.velCurve, -1.0f, 1.0f));
    pan.exchange(clampTo(p.pan, -1.0f, 1.0f));
    // The times of the amplitude envelope get a range as well as a default: a release of 90 s
    // arrives as 90000 ms and is held to 60000.
    attackMs.exchange(limitOr(p.attackMs, 0.0f, kLongestSegmentMs, kDefaults.attackMs));
    holdMs.exchange(limitOr(p.holdMs, 0.0f, kLongestSegmentMs, kDefaults.holdMs));
    decayMs.exchange(limitOr(p.decayMs, 0.0f, kLongestSegmentMs, kDefaults.decayMs));
    // A level: above 1 it would lift the held note above the envelope's peak.
    sustain.exchange(limitOr(p.sustain, 0.0f, 1.0f, kDefaults.sustain));
    releaseMs.exchange(limitOr(p.releaseMs, 0.0f, kLongestSegmentMs, kDefaults.releaseMs));
    ampCurveK.exchange(clampTo(p.ampCurveK, -20.0f, 20.0f));
    filterType.exchange(clampTo(p.filterType, 0, 3));
    filterCutoffHz.exchange(clampTo(p.filterCutoffHz, 20.0f, 20000.0f));
    variationAmount.exchange(clampTo(p.variationAmount, 0, 100));
    filterReson.exchange(clampTo(p.filterReson, 0.0f, 1.0f));
    // Has no range here: any finite value passes, negative ones included. The same goes for the
    // other finiteOr fields, among them the filter and pitch envelope times, which have no upper
    // limit as the amplitude times do.
    filterKeytrack.exchange(finiteOr(p.filterKeytrack, kDefaults.filterKeytrack));
    fEnvAMs.exchange(finiteOr(p.fEnvAMs, kDefaults.fEnvAMs));
    fEnvHMs.exchange(finiteOr(p.fEnvHMs, kDefaults.fEnvHMs));
    fEnvDMs.exchange(finiteOr(p.fEnvDMs, kDefaults.fEnvDMs));
    fEnvS.exchange(finiteOr(p.fEnvS, kDefaults.fEnvS));
    fEnvRMs.exchange(finiteOr(p.fEnvRMs, kDefaults.fEnvRMs));
    fEnvAmount.exchange(clampTo(p.fEnvAmount, 0.0f, 1.0f));
    pEnvAMs.exchange(finiteOr(p.pEnvAMs, kDefaults.pEnvAMs));
    pEnvHMs.exchange(finiteOr(p.pEnvHMs, kDefaults.pEnvHMs));
    pEnvDMs.exchange(finiteOr(p.pEnvDMs, kDefaults.pEnvDMs));
    pEnvS.exchange(finiteOr(p.pEnvS, kDefaults.pEnvS));
    pEnvRMs.exchange(finiteOr(p.pEnvRMs, kDefaults.pEnvRMs));
    glideMode.exchange(clampTo(p.glideMode, 0, 4));
    glideDepth.exchange(clampTo(p.glideDepth, 0.0f, 12.0f));
    glideTimeMs.exchange(clampTo(p.glideTimeMs, 0.0f, 500.0f));
    glideShapeK.exchange(finiteOr(p.glideShapeK, kDefaults.glideShapeK));
    glideEveryN.exchange(clampTo(p.glideEveryN, 2, 16));
    glideOdds.exchange(clampTo(p.glideOdds, 2, 16));
    glideVelMin.exchange(clampTo(p.glideVelMin, 1, 127));
    // The pitch envelope and the pitch oscillator do not modulate.
    pitchEnvDepth.exchange(0.0f);
    // The play mode shrinks to a yes or no: 0 and below play polyphonic, while 1, 2 and above all
    // mean mono.
    mono.exchange(p.playMode > 0);
    monoHoldStolen.exchange(p.monoHoldStolen);
    monoRetrigNew.exchange(p.monoRetrigNew);
    monoRetrigStolen.exchange(p.monoRetrigStolen);
    // In effect only a lower limit of 0. The upper one merely turns infinity into a finite number.
    portamentoTime.exchange(clampTo(p.portamentoTime, 0.0f, std::numeric_limits<float>::max()));
    // The same limits return in Channel::playedOctaves(), since adding the instrument's own
    // octaves can leave this range again.
    octaveOffset.exchange(clampTo(p.octaveOffset, -3, 3));
    ampLfoRate.exchange(finiteOr(p.ampLfoRate, kDefaults.ampLfoRate));
    ampLfoDepth.exchange(clampTo(p.ampLfoDepth, 0.0f, 1.0f));
    ampLfoDelay.exchange(finiteOr(p.ampLfoDelay, kDefaults.ampLfoDelay));
    ampLfoEnabled.exchange(p.ampLfoEnabled);
    filtLfoRate.exchange(finiteOr(p.filtLfoRate, kDefaults.filtLfoRate));
    filtLfoDepth.exchange(clampTo(p.filtLfoDepth, 0.0f, 1.0f));
    filtLfoDelay.exchange(finiteOr(p.filtLfoDelay, kDefaults.filtLfoDelay));
    filtLfoEnabled.exchange(p.filtLfoEnabled);
    pitchLfoRate.exchange(finiteOr(p.pitchLfoRate, kDefaults.pitchLfoRate));
    pitchLfoDepth.exchange(0.0f);
    pitchLfoDelay.exchange(finiteOr(p.pitchLfoDelay, kDefaults.pitchLfoDelay));
    for (int band = 0; band < kEqBands; ++band)
    {
        eqGain[band].exchange(clampTo(p.eqGain[band], -24.0f, 24.0f));
        eqFreq[band].exchange(clampTo(p.eqFreq[band], 20.0f, 20000.0f));
    }
    eqEnabled.exchange(p.eqEnabled);
    // The product is limited, not its factors: a wet of 0.8 with a base of 0.5 sends 0.4, and a
    // wet of 2 with a base of 0.4 still passes as 0.8. Of the reverb, delay and chorus settings in
    // the record, only these send levels are published here.
    reverbSend.exchange(sendLevel(p.reverbEnabled, p.reverbWet * p.reverbWetBase));
    delaySend.exchange(sendLevel(p.delayEnabled, p.delayWet));
    chorusSend.exchange(sendLevel(p.chorusEnabled, p.chorusMix));
    // Uses the argument and not the wah and phaser inside p, because the caller may have chosen a
    // macro family's set in their place.
    applyInserts(inserts);
}

// Also called without apply(), when the program or the SFZ selection changes. The limits stand
// here so that the slot's own set and a family's set both pass through them.
void LiveParams::applyInserts(const InsertFx& i)
{
    wahEnabled.exchange(i.wahEnabled);
    wahSensitivity.exchange(clampTo(i.wahSensitivity, 0.0f, 1.0f));
    // A rate of 0 is raised to 0.05, so the wah's rate never reaches 0, while the phaser's below
    // may.
    wahRate.exchange(clampTo(i.wahRate, 0.05f, 8.0f));
    wahLfoDepth.exchange(clampTo(i.wahLfoDepth, 0.0f, 1.0f));
    wahBaseHz.exchange(clampTo(i.wahBaseHz, 80.0f, 1500.0f));
    wahQ.exchange(clampTo(i.wahQ, 0.0f, 1.0f));
    wahMix.exchange(clampTo(i.wahMix, 0.0f, 1.0f));
    phaserEnabled.exchange(i.phaserEnabled);
    phaserRate.exchange(clampTo(i.phaserRate, 0.0f, 1.0f));
    phaserDepth.exchange(clampTo(i.phaserDepth, 0.0f, 1.0f));
    phaserFeedback.exchange(clampTo(i.phaserFeedback, 0.0f, 1.0f));
    phaserMix.exchange(clampTo(i.phaserMix, 0.0f, 1.0f));
}

// Keeps the values as given, without limits; applyInserts() limits them whenever they are played.
void InsertFxAtomics::store(const InsertFx& fx)
{
    wahEnabled.store(fx.wahEnabled);
    wahSensitivity.store(fx.wahSensitivity);
    wahRate.store(fx.wahRate);
    wahLfoDepth.store(fx.wahLfoDepth);
    wahBaseHz.store(fx.wahBaseHz);
    wahQ.store(fx.wahQ);
    wahMix.store(fx.wahMix);
    phaserEnabled.store(fx.phaserEnabled);
    phaserRate.store(fx.phaserRate);
    phaserDepth.store(fx.phaserDepth);
    phaserFeedback.store(fx.phaserFeedback);
    phaserMix.store(fx.phaserMix);
}

InsertFx InsertFxAtomics::load() const
{
    // Filled by position, so the order must follow the members of InsertFx. Two floats swapped
    // here would still compile and quietly exchange their settings.
    return {wahEnabled.load(), wahSensitivity.load(), wahRate.load(),        wahLfoDepth.load(),
            wahBaseHz.load(),  wahQ.load(),           wahMix.load(),         phaserEnabled.load(),
            phaserRate.load(), phaserDepth.load(),    phaserFeedback.load(), phaserMix.load()};
}

void LiveParams::setNormalisedCorners(float hpNorm, float lpNorm)
{
    // Limits twice: the position to 0..1 before the conversion, then the frequency to the range
    // between the two open corners.
    const auto corner = [](float norm)
    { return clampTo(voicemath::normToHz(clampTo(norm, 0.0f, 1.0f)), kOpenHighPassHz, kOpenLowPassHz); };
    // Each corner has its own fallback, 0 for the high-pass and 1 for the low-pass. Without it
    // clampTo would turn a NaN into 0 for both, and the low-pass would land at the bottom of the
    // range.
    const float a = corner(finiteOr(hpNorm, 0.0f));
    const float b = corner(finiteOr(lpNorm, 1.0f));
    // Sorts the corners, so the high-pass never lies above the low-pass. Positions given crossed,
    // such as 0.7 and 0.3, have the same effect as 0.3 and 0.7.
    highPassHz.exchange(std::min(a, b));
    lowPassHz.exchange(std::max(a, b));
}
} // namespace Corvi
