/*
 * Connects the per-key controls of the drum editor with the entries of kitState.keys. The controls
 * show one key, loaded by refreshSelectedKeySliders, but an edit goes through writeSliderToKey to
 * the whole list from keysToEdit: the keys of the component or, in full kit mode, the entire kit.
 * The refreshing flag separates the two directions, so that loading a key does not write it back.
 * The kick-mix controls belong to kick keys, and both their visibility and the layout depend on
 * the selected key and the mode.
 */
#include "ui/sounds/drums/DrumsLook.h"
#include "ui/sounds/drums/DrumsPopup.h"
#include "ui/widgets/SliderSpec.h"

#include <algorithm>
#include <cmath>

using Corvi::DrumElementParams;
using Corvi::SliderSpec;
using Corvi::Taper;
using namespace Corvi::drums;

namespace
{
using E = DrumElementParams;

// The stepped per-key sliders and the fields they edit.
const SliderSpec<E> kGainSpec{"GAIN", 50, 1, &E::gain, Taper::linear(0.0f, 2.0f)};
const SliderSpec<E> kPitchSpec{"PITCH", 50, 1, &E::pitch, Taper::linear(-24.0f, 24.0f)};
const SliderSpec<E> kLengthSpec{"LENGTH", 100, 1, &E::length, Taper::linear(0.0f, 100.0f)};
const SliderSpec<E> kKickMixSpec{"MIX", 50, 1, &E::kickMixAmount, Taper::linear(0.0f, 100.0f)};
// roundRobinAmt is stored as an integer, so its slider has no SliderSpec and is handled by itself
// when building, loading and storing.
constexpr int kRrMax = 100;
// The value stored for the WOOD state of the variant button; the EDM state is stored as 0.
constexpr int kWoodVariant = 1;

const juce::Colour kVariantOn{0xff185263};
constexpr float kDimmedAlpha = 0.45f;

// Inside the per-key frame, in pixels.
constexpr int kInset = 14;
constexpr int kTitleBand = 36;
constexpr int kBottomRoom = 50;
constexpr int kColumnGap = 4;
constexpr int kMinColumn = 40;
constexpr int kKickRowGap = 6;
constexpr int kKickRowH = 26;
constexpr int kKickButtonMin = 60;
constexpr int kKickButtonGap = 8;
// These counts leave out the filter, which takes one more column at the right; the layout
// therefore divides by n + 1.
constexpr int kComposedColumns = 4;
constexpr int kKickColumns = 5;
constexpr int kFullKitColumns = 1;
// Smaller differences count as the same curve, which saves a repaint.
constexpr float kSameCurve = 0.0001f;

void loadSlider(GoldSlider& slider, const SliderSpec<E>& spec, const E& key)
{
    slider.setValueQuietly(spec.positionOf(key));
}

void setSliderDefault(GoldSlider& slider, const SliderSpec<E>& spec)
{
    slider.step = spec.step;
    slider.defaultValue = spec.defaultPosition;
}
} // namespace

void DrumsPopup::Content::buildPerKeyControls()
{
    // The caption in a spec is not used here; the step and the default position are what the
    // existing slider members take over.
    const std::pair<GoldSlider*, const SliderSpec<E>*> stepped[] = {
        {&keyGainSlider, &kGainSpec},
        {&keyPitchSlider, &kPitchSpec},
        {&keyLengthSlider, &kLengthSpec},
        {&kickMixSlider, &kKickMixSpec},
    };
    for (const auto& [slider, spec] : stepped)
        setSliderDefault(*slider, *spec);
    keyRrSlider.step = 1.0f;
    keyRrSlider.defaultValue = 0.0f;

    for (auto* slider : {&keyGainSlider, &keyPitchSlider, &keyRrSlider, &keyLengthSlider, &kickMixSlider})
    {
        slider->onValueChange = [this](float) { writeSliderToKey(); };
        addAndMakeVisible(*slider);
    }
    keyCurveDisplay.onCurveChange = [this](float) { writeSliderToKey(); };
    addAndMakeVisible(keyCurveDisplay);
    keyFilter.onRangeChange = [this](float, float) { writeSliderToKey(); };
    addAndMakeVisible(keyFilter);

    kickMixButton.setClickingTogglesState(true);
    colourToggle(kickMixButton, kDarkGrey, kOnGreen, kOffGrey, juce::Colours::white);
    kickVariantButton.setClickingTogglesState(true);
    colourToggle(kickVariantButton, kDarkGrey, kVariantOn, juce::Colours::white, juce::Colours::white);
    for (auto* button : {&kickMixButton, &kickVariantButton})
    {
        // The button has already flipped when this runs, so the captions and the dimming follow
        // the new state before it is written to the keys.
        button->onClick = [this]
        {
            refreshKickMixControls();
            writeSliderToKey();
        };
        addAndMakeVisible(*button);
    }
}

// Returns a copy of the list, which the caller may extend, as swapComponentToKit does for the kick
// pages.
std::vector<int> DrumsPopup::Content::keysToEdit() const
{
    if (! inFullKitMode())
        return componentKeys;
    std::vector<int> all(Corvi::DrumKitParams::kNumKeys);
    for (size_t k = 0; k < all.size(); ++k)
        all[k] = static_cast<int>(k);
    return all;
}

void DrumsPopup::Content::writeSliderToKey()
{
    if (refreshing)
        return;
    // The kick-mix controls hold the selected key's kick-mix values. They
    // reach the kick keys only while a kick key is selected: otherwise they
    // show another key's values, and a whole-kit edit would overwrite the
    // kick keys' own layer with them.
    const bool kickMixShown = isKickKey(selectedKey);
    // The listed keys receive the values of the shown controls together, so moving one slider also
    // brings the other settings of these keys into line with the selected key.
    for (int k : keysToEdit())
    {
        if (! Corvi::DrumKitParams::isValidKey(k))
            continue;
        auto& e = kitState.keys[static_cast<size_t>(k)];
        kGainSpec.store(e, keyGainSlider.value);
        kPitchSpec.store(e, keyPitchSlider.value);
        // Rounded before the cast, which would otherwise cut off the fraction: 37.6 is stored as
        // 38.
        e.roundRobinAmt = std::clamp(static_cast<int>(std::round(keyRrSlider.value)), 0, kRrMax);
        e.velCurve = keyCurveDisplay.curve;
        e.filterHpNorm = keyFilter.low;
        e.filterLpNorm = keyFilter.high;
        kLengthSpec.store(e, keyLengthSlider.value);
        // No control here edits these three fields, and any edit sets them to fixed values,
        // whatever the key held before.
        e.attack = 0.0f;
        e.release = 0.0f;
        e.fullLength = true;
        // On a component page a kick key takes the kick-mix values in any case; in full kit mode
        // it does so while the selected key is a kick key too.
        if (isKickKey(k) && (kickMixShown || ! inFullKitMode()))
        {
            e.kickMixEnabled = kickMixButton.getToggleState();
            kKickMixSpec.store(e, kickMixSlider.value);
            e.kickMixVariant = kickVariantButton.getToggleState() ? kWoodVariant : 0;
        }
        // Called once per changed key, after its entry is complete, so an edit in full kit mode
        // makes one call for each key of the kit.
        if (window.onKeyParamsChanged)
            window.onKeyParamsChanged(k, e);
    }
}

void DrumsPopup::Content::refreshSelectedKeySliders()
{
    refreshing = true;
    // The clamp keeps the index inside the array even when selectedKey lies outside the range of
    // keys; such a value shows the first or the last key.
    const auto& e = kitState.keys[static_cast<size_t>(std::clamp(selectedKey, 0, Corvi::DrumKitParams::kNumKeys - 1))];
    loadSlider(keyGainSlider, kGainSpec, e);
    loadSlider(keyPitchSlider, kPitchSpec, e);
    keyRrSlider.setValueQuietly(static_cast<float>(std::clamp(e.roundRobinAmt, 0, kRrMax)));
    loadSlider(keyLengthSlider, kLengthSpec, e);
    loadSlider(kickMixSlider, kKickMixSpec, e);
    const float curve = std::clamp(e.velCurve, -1.0f, 1.0f);
    if (std::abs(curve - keyCurveDisplay.curve) >= kSameCurve)
    {
        keyCurveDisplay.curve = curve;
        keyCurveDisplay.repaint();
    }
    // Crossed limits are shown in ascending order, 0.7 and 0.2 as 0.2 and 0.7. The entry itself
    // keeps its values until the next edit stores the displayed ones.
    const float hp = std::clamp(e.filterHpNorm, 0.0f, 1.0f), lp = std::clamp(e.filterLpNorm, 0.0f, 1.0f);
    if (keyFilter.low != std::min(hp, lp) || keyFilter.high != std::max(hp, lp))
    {
        keyFilter.low = std::min(hp, lp);
        keyFilter.high = std::max(hp, lp);
        keyFilter.repaint();
    }
    kickMixButton.setToggleState(e.kickMixEnabled, juce::dontSendNotification);
    kickVariantButton.setToggleState(e.kickMixVariant == kWoodVariant, juce::dontSendNotification);
    refreshing = false;

    // The toggles were set without notification, so their handler has not run: captions and
    // dimming are renewed here, and the layout is redone because a kick key needs an extra column
    // and a button row.
    refreshKickMixControls();
    showKickMixControls(isKickKey(selectedKey));
    layoutPerKeySliders();
}

void DrumsPopup::Content::showKickMixControls(bool shown)
{
    // Full kit mode has no column for the mix slider, so it stays hidden there while the two
    // buttons remain.
    kickMixSlider.setVisible(shown && ! inFullKitMode());
    kickMixButton.setVisible(shown);
    kickVariantButton.setVisible(shown);
}

void DrumsPopup::Content::refreshKickMixControls()
{
    const bool on = kickMixButton.getToggleState();
    kickMixButton.setButtonText(on ? "MIX ON" : "MIX OFF");
    kickVariantButton.setButtonText(kickVariantButton.getToggleState() ? "WOOD" : "EDM");
    kickMixSlider.setEnabled(on);
    // With the mix off the slider also lets mouse events pass through to what lies behind it, in
    // addition to being disabled and dimmed.
    kickMixSlider.setInterceptsMouseClicks(on, on);
    kickMixSlider.setAlpha(on ? 1.0f : kDimmedAlpha);
    kickVariantButton.setEnabled(on);
}

void DrumsPopup::Content::layoutPerKeySliders()
{
    const auto area = perKeyArea;
    const int x0 = area.getX() + kInset;
    const int t = area.getY() + kTitleBand;
    const int R = area.getWidth() - 2 * kInset;
    int c = area.getHeight() - kBottomRoom;
    const bool kick = isKickKey(selectedKey);
    const bool fullKit = inFullKitMode();
    int k = 0;
    // The button row is taken off the height before the columns are sized, so the columns end
    // where the row begins, at t + c.
    if (kick)
    {
        take(kKickRowGap, c);
        k = take(kKickRowH, c);
    }
    const int n = fullKit ? kFullKitColumns : (kick ? kKickColumns : kComposedColumns);
    // In a frame 500 wide R is 472. Four columns and the filter get (472 - 16) / 5 = 91 each; a
    // kick key makes that (472 - 20) / 6 = 75, and full kit mode (472 - 4) / 2 = 234.
    const int cw = std::max(kMinColumn, (R - kColumnGap * n) / (n + 1));
    const auto columnX = [&](int i) { return x0 + i * (cw + kColumnGap); };
    // Two controls share a column one above the other: with c = 250 both are 123 high and the
    // lower one starts at t + 127. The lower height is what remains, so an odd pixel goes to it.
    const int half = (c - kColumnGap) / 2;
    const juce::Rectangle<int> upper(0, t, cw, std::max(half, 0));
    const juce::Rectangle<int> lower(0, t + half + kColumnGap, cw, std::max(c - half - kColumnGap, 0));
    const int fullH = std::max(c, 0);

    if (fullKit)
    {
        for (auto* hidden : {&keyPitchSlider, &keyRrSlider, &keyLengthSlider, &kickMixSlider})
        {
            // This layout hides the four sliders but does not show them again; on leaving the
            // mode, setFullKit does that for three of them and showKickMixControls for the mix
            // slider.
            hidden->setBounds({});
            hidden->setVisible(false);
        }
        keyCurveDisplay.setBounds(upper.withX(columnX(0)));
        keyGainSlider.setBounds(lower.withX(columnX(0)));
    }
    else
    {
        keyGainSlider.setBounds(columnX(0), t, cw, fullH);
        keyPitchSlider.setBounds(columnX(1), t, cw, fullH);
        keyCurveDisplay.setBounds(upper.withX(columnX(2)));
        keyRrSlider.setBounds(lower.withX(columnX(2)));
        keyLengthSlider.setBounds(columnX(3), t, cw, fullH);
        if (kick)
            kickMixSlider.setBounds(columnX(4), t, cw, fullH);
    }
    keyCurveDisplay.setVisible(true);
    // Column n is the one after the counted columns, so the filter stands at the right edge in
    // both modes.
    keyFilter.setBounds(columnX(n), t, cw, fullH);

    if (kick && R > 0 && k > 0)
    {
        // The buttons divide the row in halves: with R = 472 both are 232 wide. With R = 100 the
        // minimum applies, the first button takes 60 and the second has to fit into the rest of
        // the row.
        const int b = std::max(kKickButtonMin, (R - kKickButtonGap) / 2);
        int rowRoom = R;
        const int first = std::min(R, b);
        rowRoom -= first;
        kickMixButton.setBounds(x0, t + c, first, k);
        const int gap = take(kKickButtonGap, rowRoom);
        kickVariantButton.setBounds(x0 + first + gap, t + c, std::min(rowRoom, b), k);
    }
}
