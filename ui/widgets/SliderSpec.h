#pragma once

#include <cmath>

// The one description of an editor slider: its caption, its default and
// step in display units (positions 0 to 100), the record field it edits and
// the taper between position and field. Panels and the drum kit editor build
// their sliders from tables of these and load and read records through them.
namespace Corvi
{
// A slider position limited to 0..100, as a fraction 0..1 of the full scale.
float unitOf(float position);

struct Taper
{
    enum class Shape
    {
        linear,    // lo + u (hi - lo)
        squared,   // lo + u^2 (hi - lo)
        peakRatio, // 1 / (1 - 0.95 u), limited to lo..hi
        sendCurve, // (81^u - 1) / 80
        kitEqGain, // lower half lo..0 dB, upper half 0..hi dB
    };

    Shape shape = Shape::linear;
    float lo = 0.0f;
    float hi = 1.0f;

    static constexpr Taper linear(float lo, float hi) { return {Shape::linear, lo, hi}; }
    static constexpr Taper unit() { return linear(0.0f, 1.0f); }
    static constexpr Taper squared(float lo, float hi) { return {Shape::squared, lo, hi}; }
    static constexpr Taper peakRatio() { return {Shape::peakRatio, 1.0f, 20.0f}; }
    static constexpr Taper sendCurve() { return {Shape::sendCurve, 0.0f, 1.0f}; }
    static constexpr Taper kitEqGain() { return {Shape::kitEqGain, -60.0f, 20.0f}; }

    // The record value of a slider position; the position is limited to 0..100 first.
    float read(float position) const;
    // The position that shows a record value, not yet limited to 0..100.
    float load(float value) const;
};

template <typename Record>
struct SliderSpec
{
    const char* caption;
    float defaultPosition;
    float step; // 1 = whole positions, 0 = continuous
    float Record::*field;
    Taper taper;

    float positionOf(const Record& r) const { return taper.load(r.*field); }
    void store(Record& r, float position) const { r.*field = taper.read(position); }
};

// A switch of a record shown by a toggle button.
template <typename Record>
struct FlagSpec
{
    const char* caption;
    bool Record::*field;
};
} // namespace Corvi
