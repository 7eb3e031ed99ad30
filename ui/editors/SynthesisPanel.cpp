/*
 * Translates between the fields of a `SlotParams` and the controls of a page laid out in four
 * columns. `loadParams` turns fields into slider positions, flags and a note range; a user's move
 * updates a control or a member and ends in `fireChanged`, after which the listener can collect
 * the state with `readInto`. Both directions share the tapers and the logarithmic time functions,
 * so a change to one side has to be made on the other. The `refresh...` methods restyle buttons
 * from the members and have to run after those change. `column4` gives `paint` and `layoutColumn4`
 * the same heights, which keeps frames and controls aligned.
 */
#include "ui/editors/SynthesisPanel.h"

#include "ui/editors/EditorParts.h"
#include "ui/widgets/InstrEditStyle.h"

#include <algorithm>
#include <cmath>

using namespace Corvi::editors;

namespace
{
constexpr float kAttackMax = 5.0f;    // s
constexpr float kTimeFloor = 0.005f;  // s
// The decay slider runs from 0.005 s to 0.005 x 4000 = 20 s; the release slider, with its ratio of
// 1000, ends at 5 s.
constexpr float kDecaySpan = 4000.0f; // ratio of the longest to the shortest decay
constexpr float kReleaseSpan = 1000.0f;
constexpr float kEnvTimeMax = 5.0f;    // s, filter envelope A and D
constexpr float kEnvReleaseMax = 4.0f; // s
constexpr float kEnvTimeFloor = 0.001f;
constexpr float kPortamentoMax = 2000.0f; // ms
constexpr float kGainMax = 200.0f;
constexpr float kSameCurve = 1e-4f;
constexpr int kHighestNote = 127;
// Both ends count as notes, so a span of 11 is a range of 12 notes. `kTopLow` is 127 - 11 = 116,
// the highest low end that leaves room for it; the three constants have to change together.
constexpr int kSmallestSpan = 11; // high - low of the narrowest range
constexpr int kTopLow = 116;
constexpr float kPolyDim = 0.4f;
constexpr float kRangeDim = 0.45f;
constexpr float kRangeLabelDim = 0.5f;

const juce::Colour kRangeBack{0xff2e2e2e};
const juce::Colour kRangeThumb{0xff8dd7ee};
const juce::Colour kRangeLabel{0xffffcc44};

const char* const kFilterCaptions[] = {"LP", "HP", "BP", "NT"};

// The squared times: A, the filter envelope's A, D and R, and PORT.
constexpr auto kAttackTaper = Corvi::Taper::squared(0.0f, kAttackMax);
constexpr auto kEnvTimeTaper = Corvi::Taper::squared(0.0f, kEnvTimeMax);
constexpr auto kEnvReleaseTaper = Corvi::Taper::squared(0.0f, kEnvReleaseMax);
constexpr auto kPortamentoTaper = Corvi::Taper::squared(0.0f, kPortamentoMax);

// Inverse of `logSeconds`: equal slider steps multiply the time by equal factors. With the decay
// span, 20 s gives ln(4000) / ln(4000), the full scale, and longer times stay there.
float logPosition(float seconds, float span)
{
    // Handles zero and negative times before the logarithm, which has no finite value for them.
    if (seconds <= kTimeFloor)
        return 0.0f;
    return std::clamp(kFullScale * std::log(seconds / kTimeFloor) / std::log(span), 0.0f, kFullScale);
}

float logSeconds(float v, float span)
{
    return kTimeFloor * std::pow(span, unitOf(v));
}
} // namespace

SynthesisPanel::SynthesisPanel()
{
    struct Def
    {
        const char* caption;
        float lo, hi, def, step;
        bool horizontal;
    };
    // Rows are matched to the `Slider` enum by index, so a new control needs its row at the same
    // place in both.
    static const Def defs[sliderCount] = {
        {"A", 0, 100, 0, 1, false},    {"D", 0, 100, 100, 1, false},    {"S", 0, 100, 0, 1, false},
        {"R", 0, 100, 15, 1, false},   {"SHAPE", 0, 100, 65, 0, false}, {"GAIN", 0, 200, 100, 1, false},
        {"VAR", 0, 100, 0, 1, false},  {"CUT", 0, 100, 100, 1, false},  {"RES", 0, 100, 0, 1, false},
        {"KEY", 0, 100, 0, 1, false},  {"A", 0, 100, 4, 1, false},      {"D", 0, 100, 20, 1, false},
        {"S", 0, 100, 50, 1, false},   {"R", 0, 100, 27, 1, false},     {"AMT", 0, 100, 0, 1, false},
        {"PORT", 0, 100, 22, 1, true}, {"OCT", -3, 3, 0, 1, true},
    };
    for (int i = 0; i < sliderCount; ++i)
    {
        const auto& d = defs[i];
        sliders[static_cast<size_t>(i)] = makeSlider(d.caption, d.lo, d.hi, d.def, d.step, d.horizontal);
        sliders[static_cast<size_t>(i)]->onValueChange = notifyFn();
        addAndMakeVisible(*sliders[static_cast<size_t>(i)]);
    }
    slider(ampD).valueToText = [](float v) { return timeText(logSeconds(v, kDecaySpan)); };
    slider(ampR).valueToText = [](float v) { return timeText(logSeconds(v, kReleaseSpan)); };
    slider(ampShape).valueToText = [](float v) { return curveText(shapeK(v)); };
    // The panel changes no value itself on this double click; it passes the request on if a
    // callback is set.
    slider(gain).onDoubleClick = [this]
    {
        if (onBaseUnityRequested)
            onBaseUnityRequested();
    };

    band.onRangeChange = [this](float, float) { fireChanged(); };
    // Added hidden to agree with `bandMode` starting as false; `applyFilterModeVisibility` later
    // swaps it with the resonant filter's controls.
    addChildComponent(band);
    curve.onCurveChange = [this](float) { fireChanged(); };
    addAndMakeVisible(curve);

    for (size_t i = 0; i < filterButtons.size(); ++i)
    {
        filterButtons[i].setButtonText(kFilterCaptions[i]);
        filterButtons[i].onClick = [this, i]
        {
            filterMode = static_cast<int>(i);
            refreshFilterButtons();
            fireChanged();
        };
        addAndMakeVisible(filterButtons[i]);
    }
    poly.onClick = [this]
    {
        playMode = 0;
        refreshMonoButtons();
        fireChanged();
    };
    mono.onClick = [this]
    {
        playMode = 1;
        refreshMonoButtons();
        fireChanged();
    };
    // Builds a click handler for one option. The handler refers to the member passed in, not to a
    // copy, so it stays valid as long as the panel that owns both the flag and the button.
    const auto flip = [this](bool& flag)
    {
        return [this, &flag]
        {
            flag = ! flag;
            refreshMonoButtons();
            fireChanged();
        };
    };
    holdStolen.onClick = flip(monoHold);
    retrigNew.onClick = flip(monoRetrigNewFlag);
    retrigStolen.onClick = flip(monoRetrigStolenFlag);
    for (auto* b : {&poly, &mono, &holdStolen, &retrigNew, &retrigStolen})
        addAndMakeVisible(*b);

    rangeToggle.setClickingTogglesState(true);
    rangeToggle.onClick = [this]
    {
        rangeOn = rangeToggle.getToggleState();
        refreshRangeEnabled();
        fireChanged();
    };
    // The limits come before `setRangeThumbs`, because the slider keeps its thumbs within the
    // range it has at that time.
    range.setRange(0.0, kHighestNote, 1.0);
    range.setColour(juce::Slider::backgroundColourId, kRangeBack);
    range.setColour(juce::Slider::trackColourId, kLitColour);
    range.setColour(juce::Slider::thumbColourId, kRangeThumb);
    range.onValueChange = [this] { onRangeChanged(); };
    rangeText.setFont(juce::Font(13.0f, juce::Font::bold));
    rangeText.setColour(juce::Label::textColourId, kRangeLabel);
    rangeText.setJustificationType(juce::Justification::centred);
    // These three stay hidden until `setNoteRangeMode` gets a mode above 0.
    addChildComponent(rangeToggle);
    addChildComponent(range);
    addChildComponent(rangeText);
    setRangeThumbs();

    refreshFilterButtons();
    refreshMonoButtons();
    refreshRangeEnabled();
    updateRangeLabel();
}

std::function<void(float)> SynthesisPanel::notifyFn()
{
    return [this](float) { fireChanged(); };
}

void SynthesisPanel::fireChanged()
{
    if (onChanged)
        onChanged();
}

juce::String SynthesisPanel::timeText(float seconds)
{
    if (seconds < 1.0f)
        return juce::String(juce::roundToInt(seconds * 1000.0f)) + "ms";
    return juce::String(seconds, 2) + "s";
}

// Values a control cannot represent come back changed from `readInto`: a decay of 1 ms loads as
// position 0 and is read as 5 ms.
void SynthesisPanel::loadParams(const Corvi::SlotParams& p)
{
    slider(ampA).setValueQuietly(kAttackTaper.load(p.attack));
    slider(ampD).setValueQuietly(logPosition(p.decay, kDecaySpan));
    slider(ampS).setValueQuietly(kFullScale * p.sustain);
    slider(ampR).setValueQuietly(logPosition(p.release, kReleaseSpan));
    slider(ampShape).setValueQuietly(shapePosition(p.ampCurveK));
    slider(gain).setValueQuietly(std::clamp(p.gainPercent, 0.0f, kGainMax));
    slider(variation).setValueQuietly(static_cast<float>(p.variationAmount));
    slider(cutoff).setValueQuietly(kFullScale * p.filterCutoff);
    slider(resonance).setValueQuietly(kFullScale * p.filterReson);
    slider(keytrack).setValueQuietly(p.filterKeytrack);
    filterMode = std::clamp(p.filterType, 0, 3);

    // Swapped ends are put in order: `filterHpNorm` 0.8 with `filterLpNorm` 0.3 becomes a band
    // from 0.3 to 0.8, which is also what `readInto` writes back.
    const float lo = std::clamp(p.filterHpNorm, 0.0f, 1.0f);
    const float hi = std::clamp(p.filterLpNorm, 0.0f, 1.0f);
    band.low = std::min(lo, hi);
    band.high = std::max(lo, hi);
    band.repaint();

    slider(envA).setValueQuietly(kEnvTimeTaper.load(p.fEnvA));
    slider(envD).setValueQuietly(kEnvTimeTaper.load(p.fEnvD));
    slider(envS).setValueQuietly(kFullScale * p.fEnvS);
    slider(envR).setValueQuietly(kEnvReleaseTaper.load(p.fEnvR));
    slider(envAmount).setValueQuietly(kFullScale * p.fEnvAmount);

    const float c = std::clamp(p.velCurve, -1.0f, 1.0f);
    // A difference below 0.0001 is ignored, and the display then keeps its earlier value, which
    // `readInto` returns.
    if (std::abs(c - curve.curve) >= kSameCurve)
    {
        curve.curve = c;
        curve.repaint();
    }

    // Any positive mode counts as mono, so `readInto` writes only 0 or 1.
    playMode = p.playMode > 0 ? 1 : 0;
    monoHold = p.monoHoldStolen;
    monoRetrigNewFlag = p.monoRetrigNew;
    monoRetrigStolenFlag = p.monoRetrigStolen;
    slider(portamento).setValueQuietly(kPortamentoTaper.load(p.portamentoTime));

    rangeOn = p.noteRangeOn;
    // Without a notification the toggle's `onClick` does not run, so loading does not end in
    // `fireChanged`.
    rangeToggle.setToggleState(rangeOn, juce::dontSendNotification);
    normaliseAndApplyRange(p.noteRangeLo, p.noteRangeHi);
    slider(octave).setValueQuietly(static_cast<float>(p.octaveOffset));

    refreshRangeEnabled();
    updateRangeLabel();
    refreshFilterButtons();
    refreshMonoButtons();
    repaint();
}

// Writes the same fields that `loadParams` reads and leaves the rest of `p` as it was. Hidden
// controls are written too: the fields of both filters, the gain and the note range, whatever the
// current modes.
void SynthesisPanel::readInto(Corvi::SlotParams& p) const
{
    // Reads the array directly because `slider()` is not const.
    const auto v = [this](Slider s) { return sliders[s]->value; };
    p.attack = kAttackTaper.read(v(ampA));
    p.decay = logSeconds(v(ampD), kDecaySpan);
    p.sustain = std::clamp(v(ampS) / kFullScale, 0.0f, 1.0f);
    p.release = logSeconds(v(ampR), kReleaseSpan);
    p.ampCurveK = shapeK(v(ampShape));
    p.gainPercent = v(gain);
    p.variationAmount = std::clamp(juce::roundToInt(v(variation)), 0, 100);
    p.filterCutoff = v(cutoff) / kFullScale;
    p.filterReson = v(resonance) / kFullScale;
    p.filterKeytrack = v(keytrack);
    p.filterType = filterMode;
    p.filterHpNorm = band.low;
    p.filterLpNorm = band.high;
    // The filter envelope's three times are held at 1 ms or more, even with a slider at its lower
    // end.
    p.fEnvA = std::max(kEnvTimeFloor, kEnvTimeTaper.read(v(envA)));
    p.fEnvD = std::max(kEnvTimeFloor, kEnvTimeTaper.read(v(envD)));
    p.fEnvS = unitOf(v(envS));
    p.fEnvR = std::max(kEnvTimeFloor, kEnvReleaseTaper.read(v(envR)));
    p.fEnvAmount = unitOf(v(envAmount));
    p.velCurve = curve.curve;
    p.playMode = playMode;
    p.monoHoldStolen = monoHold;
    p.monoRetrigNew = monoRetrigNewFlag;
    p.monoRetrigStolen = monoRetrigStolenFlag;
    p.portamentoTime = kPortamentoTaper.read(v(portamento));
    p.noteRangeOn = rangeOn;
    p.noteRangeLo = rangeLo;
    p.noteRangeHi = rangeHi;
    p.octaveOffset = juce::roundToInt(v(octave));
}

// The early return relies on the visible controls already matching `bandMode`, which holds from
// construction on. The new layout is needed because `layoutFilter` places only the controls of the
// current mode.
void SynthesisPanel::setBandMode(bool on)
{
    if (on == bandMode)
        return;
    bandMode = on;
    applyFilterModeVisibility();
    resized();
    repaint();
}

void SynthesisPanel::setGainVisible(bool solo)
{
    if (solo == soloFlag)
        return;
    soloFlag = solo;
    slider(gain).setVisible(solo);
    resized();
}

// Modes 1 and 2 are treated alike here: both show the range controls and give the fourth column a
// third frame. Mode 0 hides them but keeps the range. Other values are clamped to 0 to 2.
void SynthesisPanel::setNoteRangeMode(int mode)
{
    noteRangeMode = std::clamp(mode, 0, 2);
    const bool shown = noteRangeMode > 0;
    rangeToggle.setVisible(shown);
    range.setVisible(shown);
    rangeText.setVisible(shown);
    normaliseAndApplyRange(rangeLo, rangeHi);
    refreshRangeEnabled();
    updateRangeLabel();
    resized();
    repaint();
}

void SynthesisPanel::setCurveEnergy(float energy)
{
    // Compares with the last energy applied, so a run of tiny steps still shows once together they
    // reach 0.0001.
    if (std::abs(energy - curve.energy) < kSameCurve)
        return;
    curve.energy = energy;
    curve.repaint();
}

// Changes visibility only; the caller lays out and repaints afterwards.
void SynthesisPanel::applyFilterModeVisibility()
{
    band.setVisible(bandMode);
    for (auto& b : filterButtons)
        b.setVisible(! bandMode);
    for (auto s : {cutoff, resonance, keytrack, envA, envD, envS, envR, envAmount})
        slider(s).setVisible(! bandMode);
}

void SynthesisPanel::refreshFilterButtons()
{
    for (size_t i = 0; i < filterButtons.size(); ++i)
        showLit(filterButtons[i], static_cast<int>(i) == filterMode);
}

// In POLY the three options and the portamento slider are dimmed but not disabled: a click still
// flips its flag, and the flag lights up once MONO is chosen.
void SynthesisPanel::refreshMonoButtons()
{
    showLit(poly, playMode == 0);
    showLit(mono, playMode == 1);
    const bool isMono = playMode == 1;
    const std::pair<juce::TextButton*, bool> options[] = {
        {&holdStolen, monoHold}, {&retrigNew, monoRetrigNewFlag}, {&retrigStolen, monoRetrigStolenFlag}};
    for (const auto& [button, flag] : options)
    {
        showLit(*button, isMono && flag);
        button->setAlpha(isMono ? 1.0f : kPolyDim);
    }
    slider(portamento).setAlpha(isMono ? 1.0f : kPolyDim);
}

void SynthesisPanel::refreshRangeEnabled()
{
    rangeToggle.setButtonText(rangeOn ? "ON" : "OFF");
    showLit(rangeToggle, rangeOn);
    range.setEnabled(rangeOn);
    range.setAlpha(rangeOn ? 1.0f : kRangeDim);
    rangeText.setAlpha(rangeOn ? 1.0f : kRangeLabelDim);
}

void SynthesisPanel::updateRangeLabel()
{
    // Both ends are included, so 34 to 45 reads as 12 notes.
    rangeText.setText(juce::String(rangeLo) + "  -  " + juce::String(rangeHi) + "   (" +
                          juce::String(rangeHi - rangeLo + 1) + " notes)",
                      juce::dontSendNotification);
}

// Makes any pair of notes a valid range: clamped, in order and at least 12 notes wide. It neither
// notifies nor updates the label, so callers follow it with `updateRangeLabel`.
void SynthesisPanel::normaliseAndApplyRange(int lo, int hi)
{
    lo = std::clamp(lo, 0, kHighestNote);
    hi = std::clamp(hi, 0, kHighestNote);
    if (lo > hi)
        std::swap(lo, hi);
    if (hi - lo < kSmallestSpan)
    {
        hi = lo + kSmallestSpan;
        // Widening upwards would pass the top note, so the range is pinned there: 120 to 125
        // becomes 116 to 127, while 60 to 64 becomes 60 to 71.
        if (lo >= kTopLow + 1)
        {
            lo = kTopLow;
            hi = kHighestNote;
        }
    }
    rangeLo = lastLo = lo;
    rangeHi = lastHi = hi;
    setRangeThumbs();
}

void SynthesisPanel::setRangeThumbs()
{
    range.setMinAndMaxValues(rangeLo, rangeHi, juce::dontSendNotification);
}

void SynthesisPanel::onRangeChanged()
{
    int lo = juce::roundToInt(range.getMinValue());
    int hi = juce::roundToInt(range.getMaxValue());
    // The thumb that moved gives way. From 34 to 45, pulling the high thumb to 40 leaves the low
    // one equal to `lastLo`, so high returns to 45; pushing the low thumb to 40 puts it back at
    // 34.
    if (hi - lo < kSmallestSpan)
    {
        if (lo == lastLo)
            hi = lo + kSmallestSpan;
        else
            lo = hi - kSmallestSpan;
    }
    // Applies when both thumbs moved close to the bottom: 3 and 5 give a low of -6 above, and the
    // range becomes 0 to 11.
    if (lo < 0 && hi < kSmallestSpan + 1)
        hi = kSmallestSpan;
    lo = std::max(lo, 0);
    if (hi > kHighestNote)
    {
        hi = kHighestNote;
        lo = std::min(lo, kTopLow);
    }
    // `lastLo` has to hold the corrected value, since the next move is judged against it. The
    // thumbs are then set without notification, so this method is not entered again.
    rangeLo = lastLo = lo;
    rangeHi = lastHi = hi;
    setRangeThumbs();
    updateRangeLabel();
    fireChanged();
}

// Divides the column's height, bottom up, into octave `o`, allowed notes `a` starting at `ya`, and
// mono `m`, with gaps of up to 8. For a height of 600 with the range shown: `o` 150, `d` 442, `a`
// 168, `ya` 274, `m` 266. Without the range `a` and `ya` stay 0. The inner minimums keep each part
// from going negative when the panel is very low.
SynthesisPanel::Column4 SynthesisPanel::column4() const
{
    const int h = getHeight();
    Column4 c{};
    c.o = std::min(h < 432 ? 108 : std::min(h / 4, 150), h);
    c.d = (h - c.o) - std::min(h - c.o, 8);
    if (noteRangeMode > 0)
    {
        c.a = std::min(c.d < 300 ? 120 : std::min(2 * c.d / 5, 168), c.d);
        c.ya = c.d - c.a;
        c.m = c.ya - std::min(c.ya, 8);
    }
    else
    {
        c.m = c.d;
    }
    return c;
}

void SynthesisPanel::paint(juce::Graphics& g)
{
    // The frames are 8 apart with a margin of 6 at both sides: at width 1036 `cw` is 250, the
    // frames start at 6, 264, 522 and 780, and the last ends at 1030. The layout methods repeat
    // these offsets with 14 more as inner padding.
    const int cw = columnWidth();
    const int h = getHeight();
    const int f = filterHeight();
    InstrEditStyle::paintComponentFrame(g, {6, 0, cw, h}, "AMP ENV. + GAIN");
    if (bandMode)
    {
        InstrEditStyle::paintComponentFrame(g, {cw + 14, 0, cw, h}, "FILTER");
    }
    else
    {
        InstrEditStyle::paintComponentFrame(g, {cw + 14, 0, cw, f}, "FILTER");
        InstrEditStyle::paintComponentFrame(g, {cw + 14, f + 6, cw, h - f - 6}, "FILTER ENV.");
    }
    InstrEditStyle::paintComponentFrame(g, {2 * cw + 22, 0, cw, h}, "VELOCITY CURVE");
    const auto c = column4();
    InstrEditStyle::paintComponentFrame(g, {3 * cw + 30, 0, cw, c.m}, "MONO MODE");
    if (noteRangeMode > 0)
        InstrEditStyle::paintComponentFrame(g, {3 * cw + 30, c.ya, cw, c.a}, "ALLOWED NOTES");
    InstrEditStyle::paintComponentFrame(g, {3 * cw + 30, h - c.o, cw, c.o}, "OCTAVE");
}

void SynthesisPanel::resized()
{
    const int cw = columnWidth();
    layoutAmp(cw);
    layoutFilter(cw);
    const int h = getHeight();
    // The curve is the largest square that fits, centred in its frame: with `cw` 250 and height
    // 600 the side is min(546, 222) = 222.
    const int side = std::max(0, std::min(h - 54, cw - 28));
    curve.setBounds(2 * cw + 36 + (cw - side - 28) / 2, 36 + (h - 50 - side) / 2, side, side);
    layoutColumn4(cw);
}

void SynthesisPanel::layoutAmp(int cw)
{
    // Without gain the remaining sliders share the full width, so no hole is left: at `cw` 250
    // seven sliders are 28 wide and six are 33.
    std::vector<Slider> order{ampA, ampD, ampS, ampR, ampShape};
    if (soloFlag)
        order.push_back(gain);
    order.push_back(variation);
    const int n = static_cast<int>(order.size());
    const int w = std::max(0, (cw - 4 * n - 24) / n);
    const int h = std::max(0, getHeight() - 50);
    int x = 20;
    for (auto s : order)
    {
        slider(s).setBounds(x, 36, w, h);
        x += w + 4;
    }
}

void SynthesisPanel::layoutFilter(int cw)
{
    const int h = getHeight();
    if (bandMode)
    {
        band.setBounds(cw + 28, 36, std::max(0, cw - 28), std::max(0, h - 50));
        return;
    }
    const int f = filterHeight();
    const int s = std::max(0, (cw - 36) / 3);
    const int top = std::max(0, f - 84);
    slider(cutoff).setBounds(cw + 28, 36, s, top);
    slider(resonance).setBounds(cw + s + 32, 36, s, top);
    // The last slider takes the pixels lost to rounding: at `cw` 250 the widths are 71, 71 and 72,
    // which with two gaps of 4 fill the inner 222.
    slider(keytrack).setBounds(cw + 2 * s + 36, 36, std::max(0, cw - 2 * s - 36), top);
    const int b = std::max(0, (cw - 34) / 4);
    for (int i = 0; i < 4; ++i)
        filterButtons[static_cast<size_t>(i)].setBounds(cw + 28 + i * (b + 2), f - 42, b, 26);
    const int e = std::max(0, (cw - 44) / 5);
    const Slider env[] = {envA, envD, envS, envR, envAmount};
    for (int i = 0; i < 5; ++i)
        slider(env[i]).setBounds(cw + 28 + i * (e + 4), f + 42, e, std::max(0, h - f - 56));
}

void SynthesisPanel::layoutColumn4(int cw)
{
    const int h = getHeight();
    const int x = 3 * cw + 44;
    const int w = std::max(0, cw - 28);
    const int p = std::max(0, (cw - 34) / 2);
    poly.setBounds(x, 36, p, 28);
    mono.setBounds(3 * cw + p + 50, 36, std::max(0, cw - p - 34), 28);
    holdStolen.setBounds(x, 72, w, 24);
    retrigNew.setBounds(x, 100, w, 24);
    retrigStolen.setBounds(x, 128, w, 24);
    const auto c = column4();
    // The slider gets what is left below the option buttons, 80 at most, and is centred in any
    // surplus: `m` 266 gives a height of 80 at y 166.
    const int ph = std::clamp(c.m - 182, 0, 80);
    slider(portamento).setBounds(x, 164 + std::max(0, (c.m - ph - 182) / 2), w, ph);
    rangeToggle.setBounds(x, c.ya + 36, w, 26);
    range.setBounds(x, c.ya + 70, w, std::max(c.a - 110, 24));
    rangeText.setBounds(x, c.ya + c.a - 34, w, 20);
    const int j = std::clamp(c.o - 50, 0, 80);
    slider(octave).setBounds(x, h - c.o + 36 + std::max(0, (c.o - 50 - j) / 2), w, j);
}
