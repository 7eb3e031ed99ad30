#pragma once

#include "model/SlotParams.h"
#include "ui/widgets/EditorDisplays.h"
#include "ui/widgets/EditorSliders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The SYNTHESIS tab of the instrument editor: amplitude envelope with gain
// and variation, the filter (resonant with its envelope, or a band filter),
// the velocity curve, play mode with mono options and portamento, the
// allowed-note range of a style part and the octave shift. Loading is quiet;
// every user change fires `onChanged`. Message thread only.
class SynthesisPanel : public juce::Component
{
public:
    SynthesisPanel();

    std::function<void()> onChanged;
    std::function<void()> onBaseUnityRequested;

    void loadParams(const Corvi::SlotParams& p);
    void readInto(Corvi::SlotParams& p) const;

    void setBandMode(bool band);
    void setGainVisible(bool solo);
    void setNoteRangeMode(int mode);
    // Sets the velocity curve's energy offset; repaints when it moved.
    void setCurveEnergy(float energy);

    // "5ms" below a second, "1.50s" from one.
    static juce::String timeText(float seconds);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Controls, reachable for the editor's tests and snapshots.
    enum Slider
    {
        ampA,
        ampD,
        ampS,
        ampR,
        ampShape,
        gain,
        variation,
        cutoff,
        resonance,
        keytrack,
        envA,
        envD,
        envS,
        envR,
        envAmount,
        portamento,
        octave,
        sliderCount
    };
    GoldSlider& slider(Slider which) { return *sliders[which]; }
    VelCurveDisplay& curveDisplay() { return curve; }
    juce::TextButton& monoButton() { return mono; }
    juce::TextButton& holdStolenButton() { return holdStolen; }
    juce::TextButton& retrigNewButton() { return retrigNew; }
    juce::Slider& rangeSlider() { return range; }
    juce::Label& rangeLabel() { return rangeText; }
    int rangeLow() const { return rangeLo; }
    int rangeHigh() const { return rangeHi; }

    // A user move of a range thumb; the slider calls it.
    void onRangeChanged();

private:
    std::array<std::unique_ptr<GoldSlider>, sliderCount> sliders;
    BandFilterSlider band{"FILTER"};
    VelCurveDisplay curve;
    std::array<juce::TextButton, 4> filterButtons;
    juce::TextButton poly{"POLY"}, mono{"MONO"};
    juce::TextButton holdStolen{"HOLD STOLEN"}, retrigNew{"RETRIG NEW"}, retrigStolen{"RETRIG STOLEN"};
    juce::TextButton rangeToggle{"OFF"};
    juce::Slider range{juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox};
    juce::Label rangeText;

    int filterMode = 0;
    bool bandMode = false;
    int playMode = 0;
    bool monoHold = true, monoRetrigNewFlag = false, monoRetrigStolenFlag = false;
    bool soloFlag = true;
    int noteRangeMode = 0;
    bool rangeOn = false;
    int rangeLo = 34, rangeHi = 45;
    int lastLo = 34, lastHi = 45;

    std::function<void(float)> notifyFn();
    void fireChanged();
    void applyFilterModeVisibility();
    void refreshFilterButtons();
    void refreshMonoButtons();
    void refreshRangeEnabled();
    void updateRangeLabel();
    void normaliseAndApplyRange(int lo, int hi);
    void setRangeThumbs();

    struct Column4
    {
        int o, d, a, ya, m;
    };
    Column4 column4() const;
    int columnWidth() const { return (getWidth() - 36) / 4; }
    int filterHeight() const { return (getHeight() - 6) / 2; }
    void layoutAmp(int cw);
    void layoutFilter(int cw);
    void layoutColumn4(int cw);
};
