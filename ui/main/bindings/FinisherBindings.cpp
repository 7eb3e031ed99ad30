/*
 * Connects the finisher window and the mixer's finisher display to the processor's finisher state.
 * The window is created on first opening and then kept; its edits are written to the finisher's
 * atomics, with settingsChanged raised after a stage value or switch has been stored.
 * refreshFinisher goes the other way and copies state into the window, while followFinisherMeters
 * moves only the reduction reading.
 */
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"

#include <algorithm>
#include <cmath>

namespace Corvi::bindings
{
namespace
{
constexpr float kMeterStepDb = 0.1f;

// Restores the stage values and turns the stage switches on, but leaves the finisher's own enabled
// flag as it was.
void resetFinisher(MainComponent& w)
{
    auto& fin = w.processor.finisher;
    for (size_t i = 0; i < fin.stageValues.size(); ++i)
        fin.stageValues[i] = Finisher::kStageDefaults[i];
    for (auto& on : fin.stageOn)
        on = true;
    fin.settingsChanged = true;
    w.refreshFinisherWindow();
}

void bindFinisherWindow(MainComponent& w, FinisherWindow& window)
{
    auto& fin = w.processor.finisher;
    window.onEnabledChange = [&w, &fin](bool on)
    {
        fin.enabled = on;
        // The mixer shows the same switch, so it has to be told here or the two displays would
        // disagree.
        if (w.mixerTab != nullptr)
            w.mixerTab->setFinisherEnabled(on);
    };
    window.onRowValueChange = [&fin](int row, float value)
    {
        // std::clamp lets a NaN through because its comparisons are false, so NaN is dropped
        // before the range limit.
        if (row < 0 || row >= Finisher::kStages || std::isnan(value))
            return;
        const auto& range = Finisher::kStageRanges[static_cast<size_t>(row)];
        fin.stageValues[static_cast<size_t>(row)] = std::clamp(value, range.low, range.high);
        fin.settingsChanged = true;
    };
    window.onStageToggle = [&fin](int stage, bool on)
    {
        if (stage < 0 || stage >= Finisher::kSwitches)
            return;
        fin.stageOn[static_cast<size_t>(stage)] = on;
        fin.settingsChanged = true;
    };
    window.onReset = [&w] { resetFinisher(w); };
    window.onClose = [] {};
    window.onDuckerChange = [] {};
}
} // namespace

void openFinisher(MainComponent& w)
{
    if (w.finisherWindow == nullptr)
    {
        w.finisherWindow = std::make_unique<FinisherWindow>(w.processor.engine.ducker);
        bindFinisherWindow(w, *w.finisherWindow);
    }
    auto& window = *w.finisherWindow;
    w.refreshFinisherWindow();
    window.centreOver(&w, window.getWidth(), window.getHeight());
    window.showInFront(true);
}

void refreshFinisher(MainComponent& w)
{
    if (w.finisherWindow == nullptr)
        return;
    auto& fin = w.processor.finisher;
    auto& content = w.finisherWindow->content();
    content.setFinisherEnabled(fin.enabled.load());
    for (int row = 0; row < Finisher::kStages; ++row)
        content.setRowValue(row, fin.stageValues[static_cast<size_t>(row)].load());
    for (int stage = 0; stage < Finisher::kSwitches; ++stage)
        content.setStageValue(stage, fin.stageOn[static_cast<size_t>(stage)].load());
    content.duckerPage().refreshFromDucker();
}

void followFinisherMeters(MainComponent& w)
{
    const float db = w.processor.finisher.reductionDb.load();
    // A meter holding -3.00 dB stays put for -3.05 and moves for -3.20. The comparison is with the
    // held value, so a slow drift still shows once it adds up to a step.
    if (w.mixerTab != nullptr && std::abs(db - w.mixerTab->meterDb) >= kMeterStepDb)
        w.mixerTab->setFinisherMeter(db);
    if (w.finisherWindow == nullptr || ! w.finisherWindow->isVisible())
        return;
    auto& content = w.finisherWindow->content();
    if (std::abs(db - content.meterValue()) >= kMeterStepDb)
        content.setFinisherMeter(db);
}
} // namespace Corvi::bindings
