/*
 * Copies settings between the records and the controls in both directions. `loadFx` and `readFx`
 * walk tables of member pointers, so one template body serves both record types; equaliser bands,
 * send band and delay choices are copied outside those tables. Loads set state without reaching
 * `onChange`, so a host can load without being told to read back. ER, ER SIZE and PAN pass through
 * neither `loadFx` nor `readFx`.
 */
#include "ui/editors/EffectsFields.h"
#include "ui/editors/EffectsPanel.h"

#include <algorithm>

// Loads and reads between the panel's display units and the records' stored
// units. A load limits what it is given to the display range, so a read after
// a load returns the limited value; the time signature, division, wet bases
// and flags pass through unchanged.
using namespace Corvi::editors;
using Corvi::FamilyFxParams;
using Corvi::SlotParams;
using Corvi::SweetenerParams;

void EffectsPanel::loadSwitch(Switch which, bool on)
{
    switchOn[static_cast<size_t>(which)] = on;
    refreshFxEnable(switches[static_cast<size_t>(which)], on, {});
}

// Both pointers must reach at least kEqBands elements.
void EffectsPanel::loadEqBands(const float* gains, const float* freqs)
{
    for (int b = 0; b < kEqBands; ++b)
    {
        slider(eqLo + b).setValueQuietly(kEqGainTaper.load(gains[b]));
        freqLabel(b).setHzQuietly(std::clamp(freqs[b], FreqLabel::kMinHz, FreqLabel::kMaxHz));
    }
}

// Goes to the arrays directly because `slider` and `freqLabel` are not const.
void EffectsPanel::readEqBands(float* gains, float* freqs) const
{
    for (int b = 0; b < kEqBands; ++b)
    {
        gains[b] = kEqGainTaper.read(sliders[static_cast<size_t>(eqLo + b)]->value);
        freqs[b] = freqLabels[static_cast<size_t>(b)]->hz;
    }
}

void EffectsPanel::loadBand(float hpNorm, float lpNorm)
{
    const float a = std::clamp(hpNorm, 0.0f, 1.0f);
    const float b = std::clamp(lpNorm, 0.0f, 1.0f);
    // Sorting keeps low <= high whatever order the record has: 0.8 and 0.2 load as 0.2 and 0.8,
    // and `readFx` then stores them that way round.
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    if (lo == band.low && hi == band.high)
        return;
    band.low = lo;
    band.high = hi;
    band.repaint();
}

template <typename R>
void EffectsPanel::loadFields(const R& record)
{
    const auto& specs = effects::sliderSpecs<R>();
    for (int i = 0; i < kFxSliders; ++i)
        if (const auto& spec = specs[static_cast<size_t>(i)]; spec.field != nullptr)
            slider(i).setValueQuietly(spec.positionOf(record));
}

template <typename R>
void EffectsPanel::loadFx(const R& record)
{
    loadEqBands(record.eqGain.data(), record.eqFreq.data());
    loadFields(record);
    loadBand(record.reverbHpNorm, record.reverbLpNorm);
    delayTimeSig = record.delayTimeSig;
    delayDiv = record.delayDiv;
    delayWetBase = record.delayWetBase;
    reverbWetBase = record.reverbWetBase;
    // Both calls pick the division list by the time signature, so it must be set before them.
    // `resized` is needed because going between five and four divisions changes the button widths.
    refreshDelayButtons();
    resized();
    const auto& flags = effects::switchFields<R>();
    // The sweetener's switch is left out: its table entry is null and must not be dereferenced.
    for (const auto w : {chorusSwitch, wahSwitch, phaserSwitch, eqSwitch, reverbSwitch, delaySwitch})
        loadSwitch(w, record.*flags[static_cast<size_t>(w)]);
}

// Writes the mapped fields and leaves the rest of the record as it was. The hidden DRY sliders are
// read too, so the dry levels last loaded into them go back to the record.
template <typename R>
void EffectsPanel::readFx(R& record) const
{
    readEqBands(record.eqGain.data(), record.eqFreq.data());
    const auto& specs = effects::sliderSpecs<R>();
    for (int i = 0; i < kFxSliders; ++i)
        if (const auto& spec = specs[static_cast<size_t>(i)]; spec.field != nullptr)
            spec.store(record, sliders[static_cast<size_t>(i)]->value);
    record.reverbHpNorm = band.low;
    record.reverbLpNorm = band.high;
    record.delayTimeSig = delayTimeSig;
    record.delayDiv = delayDiv;
    record.delayWetBase = delayWetBase;
    record.reverbWetBase = reverbWetBase;
    const auto& flags = effects::switchFields<R>();
    for (size_t w = 0; w < flags.size(); ++w)
        if (flags[w] != nullptr)
            record.*flags[w] = switchOn[w];
}

// The template bodies are defined in a source file, so other sources can link only to the record
// types instantiated here; a further type needs its own pair.
template void EffectsPanel::loadFx<SlotParams>(const SlotParams&);
template void EffectsPanel::readFx<SlotParams>(SlotParams&) const;
template void EffectsPanel::loadFx<FamilyFxParams>(const FamilyFxParams&);
template void EffectsPanel::readFx<FamilyFxParams>(FamilyFxParams&) const;

void EffectsPanel::loadSweetener(const SweetenerParams& sweetener)
{
    switchOn[sweetenSwitch] = sweetener.*Corvi::kSweetenerSwitch.field;
    for (int st = 0; st < kStages; ++st)
        stageOn[static_cast<size_t>(st)] = sweetener.*Corvi::kSweetenerStages[static_cast<size_t>(st)].field;
    for (int i = 0; i < Corvi::swSliderCount; ++i)
        sweetenerSlider(i).setValueQuietly(Corvi::kSweetenerSliders[static_cast<size_t>(i)].positionOf(sweetener));
    // The main switch reads ON or OFF, while the stage buttons are given captions of their own and
    // show their state by colour.
    refreshFxEnable(switches[sweetenSwitch], switchOn[sweetenSwitch], {});
    for (int st = 0; st < kStages; ++st)
        refreshFxEnable(stageButton(st), stageOn[static_cast<size_t>(st)],
                        Corvi::kSweetenerStages[static_cast<size_t>(st)].caption);
}

void EffectsPanel::readSweetener(SweetenerParams& sweetener) const
{
    sweetener.*Corvi::kSweetenerSwitch.field = switchOn[sweetenSwitch];
    for (int st = 0; st < kStages; ++st)
        sweetener.*Corvi::kSweetenerStages[static_cast<size_t>(st)].field = stageOn[static_cast<size_t>(st)];
    for (int i = 0; i < Corvi::swSliderCount; ++i)
        Corvi::kSweetenerSliders[static_cast<size_t>(i)].store(sweetener, swSliders[static_cast<size_t>(i)]->value);
}

// Scales 0 to 1 up to the slider range, so 0.25 becomes 25. `readFx` does not write these two
// back, as their table entries have no field.
void EffectsPanel::loadEr(float level, float size)
{
    slider(reverbEr).setValueQuietly(level * kFullScale);
    slider(reverbErSize).setValueQuietly(size * kFullScale);
}
