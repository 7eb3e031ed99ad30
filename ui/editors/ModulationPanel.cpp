/*
 * Edits the LFO and glide settings of a SlotParams. loadParams turns stored units into slider
 * positions and readInto turns positions back, so a conversion changed in one must be changed in
 * the other. Between the two, the sliders, ampLfo, filtLfo and glideMode hold the state. A user's
 * change ends in fireChanged, which passes no data, so the values have to be fetched with
 * readInto. Solo and band mode decide which controls show, and switching either lays out and
 * paints the panel again.
 */
#include "ui/editors/ModulationPanel.h"

#include "ui/editors/EditorParts.h"
#include "ui/widgets/InstrEditStyle.h"

#include <algorithm>
#include <cmath>

using namespace Corvi::editors;

namespace
{
constexpr float kRateMax = 20.0f;    // Hz
constexpr float kDelayMax = 5000.0f; // ms
constexpr float kGlideCents = 1200.0f;
constexpr float kCentsPerSemitone = 100.0f;
constexpr float kGlideTimeMax = 500.0f; // ms
constexpr float kCountStep = 0.14f;
constexpr int kFewestCount = 2;
constexpr int kCountSpan = 14;
constexpr int kVelMax = 127;
constexpr float kInactiveAlpha = 0.35f;

// The index is the stored glideMode, so the order is part of the saved settings' meaning.
const char* const kModeCaptions[] = {"OFF", "EVERY", "Nth", "RAND", "VEL"};

// The squared LFO delays and glide depth and time.
constexpr auto kDelayTaper = Corvi::Taper::squared(0.0f, kDelayMax);
constexpr auto kGlideCentsTaper = Corvi::Taper::squared(0.0f, kGlideCents);
constexpr auto kGlideTimeTaper = Corvi::Taper::squared(0.0f, kGlideTimeMax);

// Slider position for a count of 2 to 16: 4 gives 2 / 0.14, about 14.3. Counts outside the range
// go to the nearer end.
float countPosition(int n)
{
    if (n < kFewestCount)
        return 0.0f;
    if (n >= kFewestCount + kCountSpan)
        return kFullScale;
    return static_cast<float>(n - kFewestCount) / kCountStep;
}

// Rounds to a whole velocity from 1 to 127; anything that rounds below 2 becomes 1.
int velMinOf(float v)
{
    const int n = std::min(juce::roundToInt(v), kVelMax);
    return n < 2 ? 1 : n;
}
} // namespace

ModulationPanel::ModulationPanel()
{
    struct Def
    {
        const char* caption;
        float lo, hi, def;
    };
    // Indexed by the Slider value, so a row must move with its enumerator. loadParams, readInto
    // and the layout loops count on the same order.
    static const Def defs[sliderCount] = {
        {"RATE", 0, 100, 0},   {"DEPTH", 0, 100, 0},  {"DELAY", 0, 100, 0},  {"RATE", 0, 100, 0},
        {"DEPTH", 0, 100, 0},  {"DELAY", 0, 100, 0},  {"DEPTH", 0, 100, 50}, {"TIME", 0, 100, 35},
        {"SHAPE", 0, 100, 65}, {"EVERY", 0, 100, 14}, {"ODDS", 0, 100, 21},  {"VEL", 1, 127, 100},
    };
    for (int i = 0; i < sliderCount; ++i)
    {
        const auto& d = defs[i];
        auto& s = sliders[static_cast<size_t>(i)];
        s = makeSlider(d.caption, d.lo, d.hi, d.def, 1.0f);
        s->onValueChange = notifyFn();
        // The LFO sliders come before glideDepth and show from the start; the glide sliders stay
        // hidden until refreshGlideMode finds solo mode on.
        if (i < glideDepth)
            addAndMakeVisible(*s);
        else
            addChildComponent(*s);
    }
    wireEnable(ampEnable, ampLfo);
    wireEnable(filtEnable, filtLfo);
    addAndMakeVisible(ampEnable);
    addAndMakeVisible(filtEnable);
    for (size_t i = 0; i < modeButtons.size(); ++i)
    {
        modeButtons[i].setButtonText(kModeCaptions[i]);
        modeButtons[i].onClick = [this, i]
        {
            // The mode is stored before the hook runs, so a readInto called from it sees the new
            // one.
            glideMode = static_cast<int>(i);
            refreshGlideMode();
            fireChanged();
        };
        addChildComponent(modeButtons[i]);
    }
    refreshGlideMode();
}

std::function<void(float)> ModulationPanel::notifyFn()
{
    return [this](float) { fireChanged(); };
}

void ModulationPanel::fireChanged()
{
    if (onChanged)
        onChanged();
}

// Counterpart of countPosition: rounds to a whole step, holds it to 14 and adds 2, so the result
// does not exceed 16.
int ModulationPanel::everyCount(float v)
{
    const int n = juce::roundToInt(unitOf(v) * kFullScale * kCountStep);
    return std::min(n, kCountSpan) + kFewestCount;
}

void ModulationPanel::loadParams(const Corvi::SlotParams& p)
{
    slider(ampRate).setValueQuietly(p.ampLfoRate / kRateMax * kFullScale);
    slider(ampDepth).setValueQuietly(kFullScale * p.ampLfoDepth);
    slider(ampDelay).setValueQuietly(kDelayTaper.load(p.ampLfoDelay));
    slider(filtRate).setValueQuietly(p.filtLfoRate / kRateMax * kFullScale);
    slider(filtDepth).setValueQuietly(kFullScale * p.filtLfoDepth);
    slider(filtDelay).setValueQuietly(kDelayTaper.load(p.filtLfoDelay));
    ampLfo = p.ampLfoEnabled;
    filtLfo = p.filtLfoEnabled;
    refreshEnable(ampEnable, ampLfo);
    refreshEnable(filtEnable, filtLfo);

    // Stored in semitones but tapered in cents, hence the factor of 100; readInto divides by it
    // again.
    slider(glideDepth).setValueQuietly(kGlideCentsTaper.load(kCentsPerSemitone * p.glideDepth));
    slider(glideTime).setValueQuietly(kGlideTimeTaper.load(p.glideTimeMs));
    slider(glideShape).setValueQuietly(shapePosition(p.glideShapeK));
    slider(glideEvery).setValueQuietly(countPosition(p.glideEveryN));
    slider(glideOdds).setValueQuietly(countPosition(p.glideOdds));
    slider(glideVel).setValueQuietly(static_cast<float>(p.glideVelMin < 2 ? 1 : std::min(p.glideVelMin, kVelMax)));
    // A stored mode outside the range would light no button, so it is moved to the nearest valid
    // one.
    glideMode = std::clamp(p.glideMode, 0, kGlideModes - 1);
    refreshGlideMode();
}

// Writes hidden controls too: the filter LFO in band mode and the glide outside solo mode. Load a
// slot's settings before reading into it, or the panel's present state replaces them.
void ModulationPanel::readInto(Corvi::SlotParams& p) const
{
    const auto v = [this](Slider s) { return sliders[s]->value; };
    p.ampLfoEnabled = ampLfo;
    p.ampLfoRate = std::clamp(v(ampRate) / kFullScale * kRateMax, 0.0f, kRateMax);
    p.ampLfoDepth = std::clamp(v(ampDepth) / kFullScale, 0.0f, 1.0f);
    p.ampLfoDelay = kDelayTaper.read(v(ampDelay));
    p.filtLfoEnabled = filtLfo;
    p.filtLfoRate = std::clamp(v(filtRate) / kFullScale * kRateMax, 0.0f, kRateMax);
    p.filtLfoDepth = std::clamp(v(filtDepth) / kFullScale, 0.0f, 1.0f);
    p.filtLfoDelay = kDelayTaper.read(v(filtDelay));
    p.glideMode = glideMode;
    p.glideDepth = kGlideCentsTaper.read(v(glideDepth)) / kCentsPerSemitone;
    p.glideTimeMs = kGlideTimeTaper.read(v(glideTime));
    p.glideShapeK = shapeK(v(glideShape));
    p.glideEveryN = everyCount(v(glideEvery));
    p.glideOdds = everyCount(v(glideOdds));
    p.glideVelMin = velMinOf(v(glideVel));
    // The panel has no controls for these fields, so whatever `p` held in them is cleared on each
    // read.
    p.pitchLfoRate = p.pitchLfoDepth = p.pitchLfoDelay = 0.0f;
    p.pEnvA = p.pEnvD = p.pEnvS = p.pEnvR = p.pEnvDepth = 0.0f;
}

void ModulationPanel::setSoloMode(bool solo)
{
    if (solo == soloFlag)
        return;
    soloFlag = solo;
    // Visibility first, then bounds: resized() places the glide controls just in solo mode, and
    // the LFO frames change height with it.
    refreshGlideMode();
    resized();
    repaint();
}

void ModulationPanel::setBandMode(bool band)
{
    if (band == bandMode)
        return;
    bandMode = band;
    // Hides the controls without touching filtLfo or the slider values, so they are back unchanged
    // when band mode ends.
    filtEnable.setVisible(! band);
    for (auto s : {filtRate, filtDepth, filtDelay})
        slider(s).setVisible(! band);
    resized();
    repaint();
}

void ModulationPanel::refreshEnable(juce::TextButton& button, bool on)
{
    button.setButtonText(on ? "ON" : "OFF");
    showLit(button, on);
}

// The handler keeps references to both arguments, so they must live as long as the button can be
// clicked; the constructor passes members.
void ModulationPanel::wireEnable(juce::TextButton& button, bool& flag)
{
    button.onClick = [this, &button, &flag]
    {
        flag = ! flag;
        refreshEnable(button, flag);
        fireChanged();
    };
}

void ModulationPanel::refreshGlideMode()
{
    for (size_t i = 0; i < modeButtons.size(); ++i)
    {
        modeButtons[i].setVisible(soloFlag);
        showLit(modeButtons[i], static_cast<int>(i) == glideMode);
    }
    const bool gliding = soloFlag && glideMode != 0;
    // Depth, time and shape matter in any mode but OFF; the last three sliders each belong to one
    // mode: Nth (2), RAND (3) and VEL (4). In solo mode the unused ones stay visible but inactive.
    const std::pair<Slider, bool> active[] = {{glideDepth, gliding},
                                              {glideTime, gliding},
                                              {glideShape, gliding},
                                              {glideEvery, soloFlag && glideMode == 2},
                                              {glideOdds, soloFlag && glideMode == 3},
                                              {glideVel, soloFlag && glideMode == 4}};
    for (const auto& [s, on] : active)
    {
        slider(s).setVisible(soloFlag);
        setActive(slider(s), on, kInactiveAlpha);
    }
}

// In solo mode the LFO frames take 55% of the height less the 6 px gap, and at least 60 px: h =
// 406 gives (22330 - 330) / 100 = 220, leaving 180 for the glide frame.
int ModulationPanel::lfoHeight() const
{
    const int h = getHeight();
    return soloFlag ? std::max(60, (55 * h - 330) / 100) : h;
}

void ModulationPanel::paint(juce::Graphics& g)
{
    // Two frames with 6 px at either side and 8 px between: w = 620 gives e = 300, so they span
    // 6-306 and 314-614.
    const int e = (getWidth() - 20) / 2;
    const int d = lfoHeight();
    InstrEditStyle::paintComponentFrame(g, {6, 0, e, d}, "AMP LFO");
    if (! bandMode)
        InstrEditStyle::paintComponentFrame(g, {e + 14, 0, e, d}, "FILTER LFO");
    if (soloFlag)
        InstrEditStyle::paintComponentFrame(g, {6, d + 6, getWidth() - 12, getHeight() - d - 6}, "ATTACK GLIDE");
}

void ModulationPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int e = (w - 20) / 2;
    const int d = lfoHeight();
    // When height is short the button is served first, then the gap, then the sliders. The 50 px
    // are 36 above the button and 14 below the sliders.
    const int bh = std::max(0, std::min(d - 50, 22));
    // e - 28 is the frame's width less 14 px at each side; at e = 92 it equals 64, so the width
    // does not jump there.
    const int bw = e < 92 ? std::max(0, e - 28) : 64;
    ampEnable.setBounds(20, 36, bw, bh);
    filtEnable.setBounds(e + 28, 36, bw, bh);
    const int l = d - bh - 50;
    const int g = std::max(0, std::min(l, 4));
    // Three sliders and two 4 px gaps fill e - 28: e = 300 gives r = 88. With d = 220 they start
    // at y = 62 and are 144 high, ending 14 px above the frame's bottom.
    const int r = std::max(0, (e - 36) / 3);
    const int sh = std::max(0, l - g);
    const int y = bh + g + 36;
    for (int i = 0; i < 3; ++i)
    {
        slider(static_cast<Slider>(ampRate + i)).setBounds(20 + i * (r + 4), y, r, sh);
        slider(static_cast<Slider>(filtRate + i)).setBounds(e + 28 + i * (r + 4), y, r, sh);
    }
    // The glide controls are hidden now; setSoloMode calls resized() again when they are needed.
    if (! soloFlag)
        return;
    // Five buttons, four 4 px gaps and 20 px at each side make up the width, up to 58 px a button.
    const int q = std::max(0, std::min((w - 56) / 5, 58));
    for (int i = 0; i < kGlideModes; ++i)
        modeButtons[static_cast<size_t>(i)].setBounds(20 + i * (q + 4), d + 42, q, 22);
    // The room between the mode buttons' top and 14 px above the panel's bottom. With h = 406 and
    // d = 220, c = 130: 22 for the buttons, 4 for the gap and 104 for the sliders.
    const int c = std::max(0, h - d - 56);
    const int ch = std::min(c, 22);
    const int cg = std::min(c - ch, 4);
    // Six sliders, five 4 px gaps and 20 px at each side: w = 620 gives s = 93.
    const int s = std::max(0, (w - 60) / 6);
    for (int i = 0; i < 6; ++i)
        slider(static_cast<Slider>(glideDepth + i)).setBounds(20 + i * (s + 4), d + ch + cg + 42, s, c - ch - cg);
}
