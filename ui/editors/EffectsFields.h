#pragma once

// The effect panel's stepped sliders and switches as one table over the
// record type: both records it edits name their effect fields alike. The
// equaliser gains (an array), ER, ER SIZE and PAN have no member field here.

#include "ui/editors/EditorParts.h"
#include "ui/editors/EffectsPanel.h"
#include "ui/widgets/SliderSpec.h"

#include <array>

namespace Corvi::editors::effects
{
constexpr float kStep = 1.0f;

// One entry per `EffectsPanel::FxSlider`, in that order.
template <typename R>
const std::array<SliderSpec<R>, EffectsPanel::kFxSliders>& sliderSpecs()
{
    constexpr Taper unit = Taper::unit();
    static const std::array<SliderSpec<R>, EffectsPanel::kFxSliders> specs{{
        {"SIZE", 50, kStep, &R::reverbSize, unit},
        {"DAMP", 50, kStep, &R::reverbDamp, unit},
        {"WET", 0, kStep, &R::reverbWet, unit},
        {"DRY", 100, kStep, &R::reverbDry, unit},
        {"TAIL", 50, kStep, &R::reverbTail, unit},
        {"PRE", 0, kStep, &R::reverbPreDelay, unit},
        {"ER", 0, kStep, nullptr, unit},
        {"ER SIZE", 50, kStep, nullptr, unit},
        {"PAN", 50, kStep, nullptr, unit},
        {"FB", 32, kStep, &R::delayFeedback, Taper::linear(0.0f, 0.95f)},
        {"DRY", 100, kStep, &R::delayDry, unit},
        {"WET", 0, kStep, &R::delayWet, unit},
        {"DAMP", 49, kStep, &R::delayDampHz, Taper::squared(200.0f, 20000.0f)},
        {"HP", 0, kStep, &R::delayHpHz, Taper::squared(20.0f, 2000.0f)},
        {"SMOOTH", 28, kStep, &R::delaySmoothMs, Taper::squared(1.0f, 500.0f)},
        {"RATE", 50, kStep, &R::chorusRate, unit},
        {"DEPTH", 50, kStep, &R::chorusDepth, unit},
        {"MIX", 0, kStep, &R::chorusMix, unit},
        {"SENS", 50, kStep, &R::wahSensitivity, unit},
        {"RATE", 12, kStep, &R::wahRate, Taper::linear(0.05f, 8.0f)},
        {"LFO", 0, kStep, &R::wahLfoDepth, unit},
        {"FREQ", 23, kStep, &R::wahBaseHz, Taper::linear(80.0f, 1500.0f)},
        {"Q", 60, kStep, &R::wahQ, unit},
        {"MIX", 0, kStep, &R::wahMix, unit},
        {"RATE", 40, kStep, &R::phaserRate, unit},
        {"DEPTH", 80, kStep, &R::phaserDepth, unit},
        {"FB", 50, kStep, &R::phaserFeedback, unit},
        {"MIX", 0, kStep, &R::phaserMix, unit},
        {kEqBandCaptions[0], 50, kStep, nullptr, kEqGainTaper},
        {kEqBandCaptions[1], 50, kStep, nullptr, kEqGainTaper},
        {kEqBandCaptions[2], 50, kStep, nullptr, kEqGainTaper},
        {kEqBandCaptions[3], 50, kStep, nullptr, kEqGainTaper},
        {kEqBandCaptions[4], 50, kStep, nullptr, kEqGainTaper},
    }};
    return specs;
}

// The record flag of each `EffectsPanel::Switch`; the sweetener's switch
// belongs to the sweetener record.
template <typename R>
const std::array<bool R::*, EffectsPanel::kSwitches>& switchFields()
{
    static const std::array<bool R::*, EffectsPanel::kSwitches> fields{
        &R::eqEnabled,     &R::reverbEnabled, &R::delayEnabled,  nullptr,
        &R::chorusEnabled, &R::wahEnabled,    &R::phaserEnabled,
    };
    return fields;
}
} // namespace Corvi::editors::effects
