#pragma once

namespace Corvi
{

// Second-order section in transposed direct form II. Coefficients are normalised (a0 = 1).
struct Biquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    // Audio thread: one sample through the section.
    float process(float x)
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void clearState() { z1 = z2 = 0.0f; }
    void makeTransparent() { *this = Biquad{}; }
    // Takes the other section's coefficients and keeps its own state.
    void copyCoefficients(const Biquad& other)
    {
        b0 = other.b0;
        b1 = other.b1;
        b2 = other.b2;
        a1 = other.a1;
        a2 = other.a2;
    }
};

// Coefficient designs after the audio equaliser cookbook formulas; any thread. w0 = 2 pi f / fs.
namespace BiquadDesign
{
Biquad peaking(double w0, double gainDb, double q);
Biquad lowShelf(double w0, double gainDb);
Biquad highShelf(double w0, double gainDb);
// Band-pass with 0 dB gain at its centre.
Biquad bandPass(double w0, double q);
} // namespace BiquadDesign

} // namespace Corvi
