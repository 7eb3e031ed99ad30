/*
 * Shows a slot's five equaliser gains, pan and three effect sends as sliders and converts them to
 * and from SlotParams. The panel keeps no SlotParams of its own: loadParams sets the sliders, an
 * edit calls onChanged, and collectInto writes the positions back. One slider index serves all of
 * it, with the equaliser bands before pan and the rows of kPanAndSends from pan on.
 */
#include "ui/editors/EffectSendsPanel.h"

#include "ui/editors/EditorParts.h"
#include "ui/widgets/SliderSpec.h"

#include <algorithm>

using namespace Corvi::editors;
using Corvi::SliderSpec;
using Corvi::SlotParams;
using Corvi::Taper;

namespace
{
constexpr float kCentre = 50.0f;
constexpr int kInset = 10;
constexpr int kCaptionHeight = 18;
constexpr int kGap = 6;
constexpr int kSectionGap = 8;
constexpr int kTopSliders = 6;
constexpr int kSendSliders = 3;
const juce::Colour kCaptionBlue{0xff57bedd};
const juce::Colour kSeparator = juce::Colours::white.withAlpha(0.08f);

// Pan and the three sends, in slider order from PAN on.
const SliderSpec<SlotParams> kPanAndSends[] = {
    {"PAN", kCentre, 0.0f, &SlotParams::pan, Taper::linear(-1.0f, 1.0f)},
    {"CHORUS", 0.0f, 0.0f, &SlotParams::chorusMix, Taper::sendCurve()},
    {"REVERB", 0.0f, 0.0f, &SlotParams::reverbWet, Taper::sendCurve()},
    {"DELAY", 0.0f, 0.0f, &SlotParams::delayWet, Taper::sendCurve()},
};
} // namespace

EffectSendsPanel::EffectSendsPanel()
{
    for (int i = 0; i < sliderCount; ++i)
    {
        const bool eq = i < pan;
        const char* caption = eq ? kEqBandCaptions[i] : kPanAndSends[i - pan].caption;
        const float def = eq ? kCentre : kPanAndSends[i - pan].defaultPosition;
        auto& s = sliders[static_cast<size_t>(i)];
        s = makeSlider(caption, 0.0f, kFullScale, def, 0.0f);
        s->onValueChange = [this](float)
        {
            if (onChanged)
                onChanged();
        };
        addAndMakeVisible(*s);
    }
    const std::pair<juce::Label*, const char*> captions[] = {
        {&eqCaption, "EQ  +  PAN"}, {&sendsCaption, "SENDS TO GLOBAL EFFECTS  (chorus / reverb / delay)"}};
    for (const auto& [label, text] : captions)
    {
        label->setText(text, juce::dontSendNotification);
        label->setColour(juce::Label::textColourId, kCaptionBlue);
        label->setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(*label);
    }
}

// The enable flags are not read; the sliders show the amounts alone.
void EffectSendsPanel::loadParams(const SlotParams& p)
{
    for (int b = 0; b < SlotParams::kEqBands; ++b)
        slider(static_cast<Slider>(lo + b)).setValueQuietly(kEqGainTaper.load(p.eqGain[static_cast<size_t>(b)]));
    for (int i = pan; i < sliderCount; ++i)
        slider(static_cast<Slider>(i)).setValueQuietly(kPanAndSends[i - pan].positionOf(p));
}

void EffectSendsPanel::collectInto(SlotParams& p) const
{
    bool anyGain = false;
    for (int b = 0; b < SlotParams::kEqBands; ++b)
    {
        const float g = kEqGainTaper.read(sliders[static_cast<size_t>(lo + b)]->value);
        p.eqGain[static_cast<size_t>(b)] = g;
        anyGain = anyGain || g != 0.0f;
    }
    // The gains are heard only through the equaliser switch, which no page
    // of this editor shows: a gain away from 0 dB switches it on.
    if (anyGain)
        p.eqEnabled = true;
    for (int i = pan; i < sliderCount; ++i)
        kPanAndSends[i - pan].store(p, sliders[static_cast<size_t>(i)]->value);
    // These read the amounts stored just above, so they must follow the loop. Unlike the
    // equaliser's flag they go both ways: a send at zero switches its effect off.
    p.chorusEnabled = p.chorusMix > 0.0f;
    p.reverbEnabled = p.reverbWet > 0.0f;
    p.delayEnabled = p.delayWet > 0.0f;
    p.reverbWetBase = 1.0f;
    p.delayWetBase = 1.0f;
}

void EffectSendsPanel::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().reduced(kInset);
    g.setColour(kSeparator);
    // Repeats the split made in resized, and the two must change together: at a height of 220 the
    // upper half ends at 110, the gap ends at 118 and the line sits at 114.
    const int y = kInset + area.getHeight() / 2 + kSectionGap / 2;
    g.fillRect(area.getX(), y, area.getWidth(), 1);
}

void EffectSendsPanel::resized()
{
    auto area = getLocalBounds().reduced(kInset);
    const int w = area.getWidth();
    if (w <= 0)
        return;
    auto top = area.removeFromTop(area.getHeight() / 2);
    eqCaption.setBounds(top.removeFromTop(kCaptionHeight));
    // 30 is the five gaps of 6 between six sliders: a width of 390 gives 60 each.
    const int tw = (w - 30) / kTopSliders;
    for (int i = 0; i < kTopSliders; ++i)
        slider(static_cast<Slider>(i)).setBounds(top.getX() + i * (tw + kGap), top.getY(), tw, top.getHeight());
    area.removeFromTop(kSectionGap);
    sendsCaption.setBounds(area.removeFromTop(kCaptionHeight));
    // 12 is the two gaps between three sliders: 390 gives 126 each.
    const int sw = (w - 12) / kSendSliders;
    for (int i = 0; i < kSendSliders; ++i)
        slider(static_cast<Slider>(chorus + i))
            .setBounds(area.getX() + i * (sw + kGap), area.getY(), sw, area.getHeight());
}
