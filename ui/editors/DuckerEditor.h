#pragma once

#include "engine/effects/StyleDucker.h"
#include "ui/widgets/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvi
{
// The ducker's curve editor: each band is a point placed by its centre
// frequency (across, 40 Hz to 16 kHz on a log scale) and its depth (down,
// 0 to 24 dB). Dragging a point writes the band's frequency and depth into
// the style ducker at once; a double-click zeroes the depth. The live cut
// is drawn over the depth curve and polled at 30 Hz. Message thread only.
class DuckerEditor : public juce::Component, private juce::Timer
{
public:
    static constexpr float kLowHz = 40.0f;
    static constexpr float kHighHz = 16000.0f;
    static constexpr float kMaxDepthDb = 24.0f;
    static constexpr float kHitRadius = 18.0f;
    static constexpr int kPollHz = 30;

    explicit DuckerEditor(StyleDucker& ducker);
    ~DuckerEditor() override;

    std::function<void(int band, float hz, float depthDb)> onPointMoved;
    std::function<void(int band)> onPointSelected;

    // The plot inside the frame and the axis labels.
    juce::Rectangle<float> plotArea() const;
    float xOfFrequency(float hz) const;
    float frequencyAtX(float x) const;
    float yOfDepth(float db) const;
    float depthAtY(float y) const;
    // Band 1 when its point is nearer than band 0's and within 18 px, else
    // band 0 within 18 px, else -1; band 0 wins a tie.
    int bandAtPosition(juce::Point<float> position) const;
    // Sum of the bands that are on, each a bell of `amount` on a log2 axis.
    float curveValueAt(float hz, bool live) const;

    int selectedBand() const { return selected; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

private:
    juce::Point<float> pointOf(int band) const;
    void drawGrid(juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawCurve(juce::Graphics& g, juce::Rectangle<float> plot, bool live) const;
    void drawPoint(juce::Graphics& g, int band) const;
    void drawAxisLabels(juce::Graphics& g, juce::Rectangle<float> plot) const;

    StyleDucker& ducker;
    int selected = 0;
    int dragged = -1;
    float paintedReduction0 = 0.0f;
    float paintedReduction1 = 0.0f;
    WhileShowing polling{*this, *this, kPollHz};
};
} // namespace Corvi
