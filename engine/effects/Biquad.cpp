/*
 * Computes filter coefficients for the equaliser shapes from an angular frequency and, depending
 * on the shape, a gain or Q. Each design works in double precision and passes six raw coefficients
 * to one helper, which scales them and narrows them to float. The results carry zeroed state, so a
 * running filter should take over only their coefficients.
 */
#include "engine/effects/Biquad.h"

#include <cmath>

namespace Corvi::BiquadDesign
{

namespace
{
constexpr double kSqrt2 = 1.4142135623730951;

// Dividing by a0 lets the section run without storing or applying it, so a0 must not be zero.
Biquad normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    Biquad q;
    q.b0 = static_cast<float>(b0 / a0);
    q.b1 = static_cast<float>(b1 / a0);
    q.b2 = static_cast<float>(b2 / a0);
    q.a1 = static_cast<float>(a1 / a0);
    q.a2 = static_cast<float>(a2 / a0);
    return q;
}

// Dividing by 40 instead of 20 yields the square root of the linear gain. The peaking design
// reaches its square at the centre: 12 dB gives about 1.995 here and 3.98 there. At 0 dB the value
// is 1, and numerator and denominator coincide, leaving the signal unchanged.
double shelfAmplitude(double gainDb)
{
    return std::pow(10.0, gainDb / 40.0);
}
} // namespace

Biquad peaking(double w0, double gainDb, double q)
{
    const double a = shelfAmplitude(gainDb);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double c = std::cos(w0);
    return normalised(1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

Biquad lowShelf(double w0, double gainDb)
{
    const double a = shelfAmplitude(gainDb);
    const double c = std::cos(w0);
    const double k = 2.0 * std::sqrt(a) * (std::sin(w0) / 2.0 * kSqrt2);
    return normalised(a * ((a + 1.0) - (a - 1.0) * c + k), 2.0 * a * ((a - 1.0) - (a + 1.0) * c),
                      a * ((a + 1.0) - (a - 1.0) * c - k), (a + 1.0) + (a - 1.0) * c + k,
                      -2.0 * ((a - 1.0) + (a + 1.0) * c), (a + 1.0) + (a - 1.0) * c - k);
}

Biquad highShelf(double w0, double gainDb)
{
    const double a = shelfAmplitude(gainDb);
    const double c = std::cos(w0);
    const double k = 2.0 * std::sqrt(a) * (std::sin(w0) / 2.0 * kSqrt2);
    return normalised(a * ((a + 1.0) + (a - 1.0) * c + k), -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
                      a * ((a + 1.0) + (a - 1.0) * c - k), (a + 1.0) - (a - 1.0) * c + k,
                      2.0 * ((a - 1.0) - (a + 1.0) * c), (a + 1.0) - (a - 1.0) * c - k);
}

Biquad bandPass(double w0, double q)
{
    const double alpha = std::sin(w0) / (2.0 * q);
    // With b1 zero and b2 the negative of b0, the response vanishes at 0 Hz and at half the sample
    // rate.
    return normalised(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos(w0), 1.0 - alpha);
}

} // namespace Corvi::BiquadDesign
