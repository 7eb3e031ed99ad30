/*
 * Draws two ducker bands on a plot of log frequency against depth and turns mouse gestures into
 * writes to the shared StyleDucker. plotArea gives the rectangle that the axis conversions measure
 * against, so painting, hit tests and drags agree on where a value lies. mouseDown picks the band
 * that mouseDrag writes until mouseUp lets go, and onPointMoved runs once the ducker holds the new
 * values. The timer watches only the reductions, so code that changes a frequency, depth, Q or
 * band switch from outside must call repaint itself.
 */
#include "ui/editors/DuckerEditor.h"

#include "ui/widgets/InstrEditStyle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Corvi
{
namespace
{
constexpr float kLog10Low = 1.60206f;    // log10 of 40 Hz
constexpr float kLog10Span = 2.6020603f; // log10 of 16000 / 40
constexpr float kSideInset = 15.0f;
constexpr float kTopInset = 8.0f;
constexpr float kDepthLabelRoom = 15.0f;
constexpr float kFreqLabelRoom = 14.0f;
constexpr float kCorner = 4.0f;
constexpr float kRedrawStep = 0.05f;
constexpr float kAudibleAmount = 0.001f;
// Limits for the Q that shapes the drawn bell; the band's stored Q is left as it is.
constexpr float kMinQ = 0.1f;
constexpr float kMaxQ = 20.0f;
constexpr int kMinCurvePoints = 16;
constexpr float kMinCurveWidth = 4.0f;
constexpr float kRing = 14.0f;
constexpr float kDot = 8.0f;
constexpr float kLabelRise = 26.0f;
constexpr float kLabelDrop = 10.0f;

const juce::Colour kGround{0xff0c0c0c};
const juce::Colour kRim{0xff2a2a2a};
const juce::Colour kGrid{0xff1c1c1c};
const juce::Colour kZeroLine{0xff3a3a3a};
const juce::Colour kBandOff{0xff5a5a5a};
const juce::Colour kNumber{0xffc0c0c0};
const juce::Colour kAxis{0xff777777};

constexpr std::array<float, 8> kGridHz{50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f};
constexpr std::array<float, 4> kGridDb{6.0f, 12.0f, 18.0f, 24.0f};
struct AxisMark
{
    float hz;
    const char* text;
};
constexpr std::array<AxisMark, 5> kAxisMarks{
    {{100.0f, "100"}, {500.0f, "500"}, {1000.0f, "1k"}, {5000.0f, "5k"}, {10000.0f, "10k"}}};

// Position on the log axis, 0 at 40 Hz and 1 at 16 kHz: 800 Hz gives (2.903 - 1.602) / 2.602 =
// 0.5. The floor of 1 Hz keeps zero and negative input out of the logarithm.
float fractionOfFrequency(float hz)
{
    return std::clamp((std::log10(std::max(hz, 1.0f)) - kLog10Low) / kLog10Span, 0.0f, 1.0f);
}

float frequencyOfFraction(float t)
{
    return std::pow(10.0f, kLog10Low + kLog10Span * t);
}
} // namespace

DuckerEditor::DuckerEditor(StyleDucker& d) : ducker(d)
{
    // The rounded corners and the one-pixel margin are not painted here, so the parent must show
    // through.
    setOpaque(false);
}

// Stops the timer while the members still exist; the Timer base is destroyed only after them.
DuckerEditor::~DuckerEditor()
{
    stopTimer();
}

// At 400 x 200 the plot runs from x 31 to 384 and from y 9 to 177. Every subtraction stops at
// zero, so a tiny component gives an empty plot, not a negative one, and callers that divide by
// its size test for zero.
juce::Rectangle<float> DuckerEditor::plotArea() const
{
    const float cw = std::max(static_cast<float>(getWidth()) - 2.0f, 0.0f);
    const float ch = std::max(static_cast<float>(getHeight()) - 2.0f, 0.0f);
    const float iw = std::max(cw - 2.0f * kSideInset, 0.0f);
    const float ih = std::max(ch - 2.0f * kTopInset, 0.0f);
    const float labels = std::min(iw, kDepthLabelRoom);
    return {1.0f + kSideInset + labels, 1.0f + kTopInset, iw - labels, ih - std::min(ih, kFreqLabelRoom)};
}

float DuckerEditor::xOfFrequency(float hz) const
{
    const auto plot = plotArea();
    return plot.getX() + fractionOfFrequency(hz) * plot.getWidth();
}

// An x beyond the plot counts as its nearest edge, and a plot without width reads as 40 Hz.
float DuckerEditor::frequencyAtX(float x) const
{
    const auto plot = plotArea();
    const float t =
        plot.getWidth() > 0.0f ? (std::clamp(x, plot.getX(), plot.getRight()) - plot.getX()) / plot.getWidth() : 0.0f;
    return frequencyOfFraction(t);
}

float DuckerEditor::yOfDepth(float db) const
{
    const auto plot = plotArea();
    return plot.getY() + std::clamp(db / kMaxDepthDb, 0.0f, 1.0f) * plot.getHeight();
}

// Inverse of yOfDepth: in a plot from y 9 to 177, y 93 gives 24 x 84 / 168 = 12 dB. The final min
// catches rounding just past the maximum.
float DuckerEditor::depthAtY(float y) const
{
    const auto plot = plotArea();
    if (plot.getHeight() <= 0.0f)
        return 0.0f;
    const float depth = kMaxDepthDb * (std::clamp(y, plot.getY(), plot.getBottom()) - plot.getY()) / plot.getHeight();
    return std::min(depth, kMaxDepthDb);
}

// Both conversions clamp, so a band stored outside the axis ranges shows at the plot's edge, where
// it can still be grabbed.
juce::Point<float> DuckerEditor::pointOf(int band) const
{
    const auto& b = ducker.bands[static_cast<size_t>(band)];
    return {xOfFrequency(b.freqHz.load()), yOfDepth(b.depthDb.load())};
}

// Bands that are switched off count as well, so their points can be selected and dragged.
int DuckerEditor::bandAtPosition(juce::Point<float> position) const
{
    const float d0 = position.getDistanceFrom(pointOf(0));
    const float d1 = position.getDistanceFrom(pointOf(1));
    if (d1 < std::min(d0, kHitRadius))
        return 1;
    return d0 < kHitRadius ? 0 : -1;
}

float DuckerEditor::curveValueAt(float hz, bool live) const
{
    float sum = 0.0f;
    for (const auto& b : ducker.bands)
    {
        // Live uses the reduction the ducker reports at this moment, otherwise the depth that was
        // set.
        const float amount = live ? b.reductionDb.load() : b.depthDb.load();
        // Written as a negated comparison so that a NaN amount is skipped along with the tiny
        // ones.
        if (! b.enabled.load() || ! (amount > kAudibleAmount))
            continue;
        // Distance from the centre in octaves times Q. One octave away, a 12 dB band gives 12 x
        // exp(-0.5) = 7.3 dB at Q 1 and 12 x exp(-2) = 1.6 dB at Q 2. The sum may exceed 24 dB;
        // yOfDepth limits it when it is drawn.
        const float u = std::log2(hz / std::max(b.freqHz.load(), 1.0f)) * std::clamp(b.q.load(), kMinQ, kMaxQ);
        sum += amount * std::exp(-0.5f * u * u);
    }
    return sum;
}

void DuckerEditor::mouseDown(const juce::MouseEvent& e)
{
    const int band = bandAtPosition(e.position);
    // A click on empty ground keeps the selection, and dragged stays -1, so the drag that follows
    // does nothing.
    if (band < 0)
        return;
    selected = band;
    dragged = band;
    if (onPointSelected)
        onPointSelected(band);
    repaint();
}

// The point jumps to the pointer, since the offset at which it was grabbed is not kept.
void DuckerEditor::mouseDrag(const juce::MouseEvent& e)
{
    const auto plot = plotArea();
    if (dragged < 0 || plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f)
        return;
    auto& b = ducker.bands[static_cast<size_t>(dragged)];
    // The power function can round slightly past the ends of the axis, so the result is clamped
    // again before it is stored.
    const float hz = std::clamp(frequencyAtX(e.position.x), kLowHz, kHighHz);
    const float depth = std::max(depthAtY(e.position.y), 0.0f);
    b.freqHz = hz;
    // Raised after the new frequency is stored; raised earlier, it could be acted on while the old
    // frequency was still in place. A change of depth does not raise it.
    ducker.coefficientsDirty = true;
    b.depthDb = depth;
    if (onPointMoved)
        onPointMoved(dragged, hz, depth);
    repaint();
}

void DuckerEditor::mouseUp(const juce::MouseEvent&)
{
    dragged = -1;
}

void DuckerEditor::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int band = bandAtPosition(e.position);
    if (band < 0)
        return;
    auto& b = ducker.bands[static_cast<size_t>(band)];
    b.depthDb = 0.0f;
    if (onPointMoved)
        onPointMoved(band, b.freqHz.load(), 0.0f);
    repaint();
}

void DuckerEditor::resized()
{
    repaint();
}

void DuckerEditor::timerCallback()
{
    const float r0 = ducker.bands[0].reductionDb.load();
    const float r1 = ducker.bands[1].reductionDb.load();
    // Compares with the values of the last repaint, not the last poll, so slow drift adds up: at
    // 0.02 dB a tick the third tick, at 0.06, repaints.
    if (std::abs(r0 - paintedReduction0) <= kRedrawStep && std::abs(r1 - paintedReduction1) <= kRedrawStep)
        return;
    paintedReduction0 = r0;
    paintedReduction1 = r1;
    repaint();
}

void DuckerEditor::paint(juce::Graphics& g)
{
    const auto content = getLocalBounds().toFloat().reduced(1.0f);
    if (content.isEmpty())
        return;
    g.setColour(kGround);
    g.fillRoundedRectangle(content, kCorner);
    g.setColour(kRim);
    g.drawRoundedRectangle(content.reduced(0.5f), kCorner, 1.0f);
    const auto plot = plotArea();
    drawGrid(g, plot);
    // The faint depth curve goes first, then the live one, and the points last so that neither
    // curve covers them.
    drawCurve(g, plot, false);
    drawCurve(g, plot, true);
    drawPoint(g, 0);
    drawPoint(g, 1);
    drawAxisLabels(g, plot);
}

void DuckerEditor::drawGrid(juce::Graphics& g, juce::Rectangle<float> plot) const
{
    g.setColour(kGrid);
    for (float hz : kGridHz)
    {
        const float x = xOfFrequency(hz);
        g.drawLine(x, plot.getY(), x, plot.getBottom(), 1.0f);
    }
    for (float db : kGridDb)
    {
        const float y = yOfDepth(db);
        g.drawLine(plot.getX(), y, plot.getRight(), y, 1.0f);
    }
    // Drawn last so that it covers the top ends of the vertical grid lines.
    g.setColour(kZeroLine);
    g.drawLine(plot.getX(), plot.getY(), plot.getRight(), plot.getY(), 1.0f);
}

void DuckerEditor::drawCurve(juce::Graphics& g, juce::Rectangle<float> plot, bool live) const
{
    if (plot.getWidth() < kMinCurveWidth)
        return;
    // About one segment per pixel: a plot 353 wide gets 353 segments and 354 points, the last on
    // the right edge.
    const int n = std::max(kMinCurvePoints, static_cast<int>(plot.getWidth()));
    juce::Path path;
    for (int i = 0; i <= n; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float hz = std::max(1.0f, frequencyOfFraction(t));
        const juce::Point<float> p{plot.getX() + t * plot.getWidth(), yOfDepth(curveValueAt(hz, live))};
        if (i == 0)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
    }
    g.setColour(live ? InstrEditStyle::kAccent : InstrEditStyle::kAccent.withAlpha(0.25f));
    g.strokePath(path, juce::PathStrokeType(live ? 1.8f : 1.0f));
}

// The ring marks the set depth and the dot the live reduction, joined by a thin line when more
// than a pixel apart. With 12 dB set and 6 dB in effect, a plot from y 9 to 177 has the ring at 93
// and the dot at 51.
void DuckerEditor::drawPoint(juce::Graphics& g, int band) const
{
    const auto& b = ducker.bands[static_cast<size_t>(band)];
    const bool on = b.enabled.load();
    const juce::Colour colour = on ? InstrEditStyle::kAccent : kBandOff;
    const auto point = pointOf(band);
    const bool isSelected = band == selected;
    g.setColour(colour.withAlpha(isSelected ? 0.95f : 0.55f));
    g.drawEllipse(juce::Rectangle<float>(kRing, kRing).withCentre(point), isSelected ? 2.0f : 1.4f);

    const float liveY = yOfDepth(b.reductionDb.load());
    if (std::abs(liveY - point.y) > 1.0f)
    {
        g.setColour(colour.withAlpha(0.28f));
        g.drawLine(point.x, point.y, point.x, liveY, 1.0f);
    }
    g.setColour(colour.withAlpha(on ? 1.0f : 0.5f));
    g.fillEllipse(juce::Rectangle<float>(kDot, kDot).withCentre({point.x, liveY}));

    g.setColour(kNumber);
    g.setFont(juce::Font(11.0f));
    // Above the point, or below it where the top edge would cut the number off.
    const float labelY = point.y - kLabelRise >= 0.0f ? point.y - kLabelRise : point.y + kLabelDrop;
    g.drawText(juce::String(band + 1), juce::Rectangle<float>(point.x - 12.0f, labelY, 24.0f, 14.0f),
               juce::Justification::centred, false);
}

void DuckerEditor::drawAxisLabels(juce::Graphics& g, juce::Rectangle<float> plot) const
{
    g.setColour(kAxis);
    g.setFont(juce::Font(10.0f));
    // withCentre is used only for the x position; withY then places the text just under the plot.
    for (const auto& mark : kAxisMarks)
        g.drawText(mark.text,
                   juce::Rectangle<float>(36.0f, 12.0f)
                       .withCentre({xOfFrequency(mark.hz), 0.0f})
                       .withY(plot.getBottom() + 2.0f),
                   juce::Justification::centred, false);
    for (float db : kGridDb)
        g.drawText("-" + juce::String(static_cast<int>(db)),
                   juce::Rectangle<float>(3.0f, yOfDepth(db) - 6.0f, 26.0f, 12.0f), juce::Justification::centredLeft,
                   false);
}
} // namespace Corvi
