/*
 * Builds the controls, wires them to `onChange` and keeps the display in step with the panel's
 * state. The constructor creates sliders and buttons, then sorts them into per-page lists that
 * `showEffect` uses to switch pages. A user's edit changes a control or a state member, refreshes
 * the buttons concerned and ends in `fireChange`, after which the host reads the values back.
 * Choosing a page alters only the view and notifies nobody. Meter readings arrive through
 * `setSweetenerGr` and are drawn during painting.
 */
#include "ui/editors/EffectsPanel.h"

#include "ui/editors/EditorParts.h"
#include "ui/editors/EffectsFields.h"
#include "ui/widgets/GuardedDialogs.h"

#include <algorithm>

using namespace Corvi::editors;

namespace
{
constexpr float kPercent = 100.0f;
constexpr double kMaxWetBasePercent = 200.0;
constexpr float kFreqLabelStartHz = 1000.0f;

// Captions and titles are indexed by `Effect`, so both lists must keep the order of that enum.
const char* const kSelectorCaptions[] = {"EQ", "CHORUS", "WAH", "PHASER", "DELAY", "REVERB", "PAN", "SWEETEN"};
const char* const kPageTitles[] = {"5-BAND EQ", "CHORUS", "AUTO-WAH", "PHASER", "DELAY", "REVERB", "PAN", "SWEETENER"};

// Which page each stepped slider belongs to.
EffectsPanel::Effect pageOfSlider(int s)
{
    using P = EffectsPanel;
    // The tests compare against the first slider of the next group, so they depend on the order of
    // `FxSlider` and on running from low to high. delayHp is 13, above panSlider (8) and below
    // chorusRate (15), hence the delay page.
    if (s == P::panSlider)
        return P::panPage;
    if (s < P::panSlider)
        return P::reverbPage;
    if (s < P::chorusRate)
        return P::delayPage;
    if (s < P::wahSens)
        return P::chorusPage;
    if (s < P::phaserRate)
        return P::wahPage;
    if (s < P::eqLo)
        return P::phaserPage;
    return P::eqPage;
}

// Indexed by `Switch`, whose order differs from that of `Effect`.
constexpr EffectsPanel::Effect kPageOfSwitch[] = {
    EffectsPanel::eqPage,     EffectsPanel::reverbPage, EffectsPanel::delayPage,  EffectsPanel::sweetenerPage,
    EffectsPanel::chorusPage, EffectsPanel::wahPage,    EffectsPanel::phaserPage,
};
} // namespace

// Neither list may be longer than kMaxDivisions, since `layoutDelay` indexes the division buttons
// by list position.
const juce::StringArray EffectsPanel::kDivs44{"1/1", "1/2", "1/4", "1/8", "1/16"};
const juce::StringArray EffectsPanel::kDivs34{"1/1", "1/3", "1/6", "1/12"};
const juce::StringArray EffectsPanel::kNames(Corvi::kSweetenerMeterNames, kStages);

EffectsPanel::EffectsPanel()
{
    // The array has no initialiser of its own, so it must be filled before
    // `refreshSelectorButtons` or `resized` reads it.
    selectorVisible.fill(true);
    for (int k = 0; k < kEffects; ++k)
    {
        auto& b = selectors[static_cast<size_t>(k)];
        b.setButtonText(kSelectorCaptions[k]);
        b.onClick = [this, k] { chooseEffect(k); };
        addAndMakeVisible(b);
    }
    buildSliders();
    buildButtons();
    // Must follow both build steps: it stores raw, non-owning pointers to the sliders and labels,
    // which do not exist earlier. `showEffect` in turn needs the finished lists.
    collectPages();
    for (auto* s : everySlider())
        s->setValueQuietly(s->value);
    refreshSelectorButtons();
    refreshDelayButtons();
    showEffect(eqPage);
}

void EffectsPanel::buildSliders()
{
    // Only captions, defaults and steps are used here. They are the same for either record type,
    // so the choice of `SlotParams` does not bind the panel to it.
    const auto& specs = effects::sliderSpecs<Corvi::SlotParams>();
    for (size_t b = 0; b < freqLabels.size(); ++b)
    {
        freqLabels[b] = std::make_unique<FreqLabel>(kFreqLabelStartHz);
        freqLabels[b]->onFrequencyChange = [this](float) { fireChange(); };
        addAndMakeVisible(*freqLabels[b]);
    }
    for (int i = 0; i < kFxSliders; ++i)
    {
        const auto& spec = specs[static_cast<size_t>(i)];
        auto& s = sliders[static_cast<size_t>(i)];
        s = makeSlider(spec.caption, 0.0f, kFullScale, spec.defaultPosition, spec.step);
        s->onValueChange = notifyFn();
        addAndMakeVisible(*s);
    }
    slider(delayWet).onDoubleClick = [this] { showWetBaseDialog(false); };
    slider(reverbWet).onDoubleClick = [this] { showWetBaseDialog(true); };
    for (int i = 0; i < Corvi::swSliderCount; ++i)
    {
        const auto& spec = Corvi::kSweetenerSliders[static_cast<size_t>(i)];
        auto& s = swSliders[static_cast<size_t>(i)];
        s = makeSlider(spec.caption, 0.0f, kFullScale, spec.defaultPosition, spec.step);
        s->onValueChange = notifyFn();
        addAndMakeVisible(*s);
    }
}

void EffectsPanel::buildButtons()
{
    fourFour.onClick = [this] { chooseTimeSignature(0); };
    threeFour.onClick = [this] { chooseTimeSignature(1); };
    addAndMakeVisible(fourFour);
    addAndMakeVisible(threeFour);
    for (int i = 0; i < kMaxDivisions; ++i)
    {
        auto& b = divisions[static_cast<size_t>(i)];
        b.onClick = [this, i]
        {
            delayDiv = i;
            refreshDelayButtons();
            fireChange();
        };
        addAndMakeVisible(b);
    }
    for (int w = 0; w < kSwitches; ++w)
    {
        // The button is tied to the array element itself, which loads also write, so a click after
        // a load inverts the loaded state.
        wireFxEnable(switches[static_cast<size_t>(w)], switchOn[static_cast<size_t>(w)], {});
        addAndMakeVisible(switches[static_cast<size_t>(w)]);
    }
    for (int st = 0; st < kStages; ++st)
    {
        auto& b = stageButtons[static_cast<size_t>(st)];
        wireFxEnable(b, stageOn[static_cast<size_t>(st)], Corvi::kSweetenerStages[static_cast<size_t>(st)].caption);
        addAndMakeVisible(b);
    }
}

void EffectsPanel::collectPages()
{
    for (int i = 0; i < kFxSliders; ++i)
        pageControls[pageOfSlider(i)].push_back(sliders[static_cast<size_t>(i)].get());
    for (auto& label : freqLabels)
        pageControls[eqPage].push_back(label.get());
    pageControls[reverbPage].push_back(&band);
    pageControls[delayPage].push_back(&fourFour);
    pageControls[delayPage].push_back(&threeFour);
    for (int w = 0; w < kSwitches; ++w)
        pageControls[kPageOfSwitch[w]].push_back(&switches[static_cast<size_t>(w)]);
    for (auto& b : stageButtons)
        pageControls[sweetenerPage].push_back(&b);
    for (auto& s : swSliders)
        pageControls[sweetenerPage].push_back(s.get());
}

// Covers the `FxSlider` controls only; the sweetener's sliders are not included.
std::vector<GoldSlider*> EffectsPanel::everySlider()
{
    std::vector<GoldSlider*> all;
    for (auto& s : sliders)
        all.push_back(s.get());
    return all;
}

// The new value is ignored, because the host reads the controls back after the notification.
std::function<void(float)> EffectsPanel::notifyFn()
{
    return [this](float) { fireChange(); };
}

void EffectsPanel::fireChange()
{
    if (onChange)
        onChange();
}

void EffectsPanel::chooseEffect(int id)
{
    currentEffect = std::clamp(id, 0, kEffects - 1);
    refreshSelectorButtons();
    showEffect(currentEffect);
    resized();
    repaint();
}

void EffectsPanel::setSelectorsVisible(const std::vector<int>& ids)
{
    // Only membership counts, so duplicates and order in `ids` make no difference.
    for (int k = 0; k < kEffects; ++k)
        selectorVisible[static_cast<size_t>(k)] = ids.empty() || std::find(ids.begin(), ids.end(), k) != ids.end();
    if (! selectorVisible[static_cast<size_t>(currentEffect)])
    {
        // With EQ on show and ids {6, 4}, the page moves to 4, the delay. If no listed id is
        // valid, as with {9}, the search finds nothing and the current page stays.
        const auto first = std::find(selectorVisible.begin(), selectorVisible.end(), true);
        if (first != selectorVisible.end())
        {
            currentEffect = static_cast<int>(first - selectorVisible.begin());
            refreshSelectorButtons();
            showEffect(currentEffect);
            resized();
            repaint();
        }
    }
    refreshSelectorButtons();
    resized();
    repaint();
}

void EffectsPanel::refreshSelectorButtons()
{
    for (int k = 0; k < kEffects; ++k)
    {
        auto& b = selectors[static_cast<size_t>(k)];
        showLit(b, k == currentEffect);
        b.setAlpha(1.0f);
        b.setEnabled(true);
        b.setVisible(selectorVisible[static_cast<size_t>(k)]);
    }
}

// Does not set `currentEffect`; callers in this class set it first, because `refreshDelayButtons`
// decides by it whether the division buttons show. Those buttons are in no page list.
void EffectsPanel::showEffect(int id)
{
    for (int page = 0; page < kEffects; ++page)
        for (auto* c : pageControls[static_cast<size_t>(page)])
            c->setVisible(page == id);
    // The DRY sliders are in the page lists, so the loop has just shown the one of the chosen
    // page; hiding them has to come after it.
    slider(delayDry).setVisible(false);
    slider(reverbDry).setVisible(false);
    refreshDelayButtons();
}

void EffectsPanel::refreshFxEnable(juce::TextButton& button, bool on, juce::String label)
{
    button.setButtonText(label.isNotEmpty() ? label : juce::String(on ? "ON" : "OFF"));
    showLit(button, on);
}

void EffectsPanel::wireFxEnable(juce::TextButton& button, bool& flag, juce::String label)
{
    // `button` and `flag` are captured by reference and must live as long as the handler; `label`
    // is copied. The flag is inverted before the refresh and the notification, so both see the new
    // state.
    button.onClick = [this, &button, &flag, label]
    {
        flag = ! flag;
        refreshFxEnable(button, flag, label);
        fireChange();
    };
}

void EffectsPanel::chooseTimeSignature(int sig)
{
    delayTimeSig = sig;
    // An index means different things in the two lists: 2 is 1/4 in 4/4 but 1/6 in 3/4, and 4
    // exists only in 4/4. Going back to 0, 1/1 in both, keeps it valid. Clicking the signature
    // already chosen resets it too.
    delayDiv = 0;
    refreshDelayButtons();
    resized();
    fireChange();
}

const juce::StringArray& EffectsPanel::divisionTable() const
{
    return delayTimeSig == 0 ? kDivs44 : kDivs34;
}

void EffectsPanel::refreshDelayButtons()
{
    showLit(fourFour, delayTimeSig == 0);
    showLit(threeFour, delayTimeSig == 1);
    const auto& table = divisionTable();
    for (int i = 0; i < kMaxDivisions; ++i)
    {
        auto& b = divisions[static_cast<size_t>(i)];
        if (i >= table.size())
        {
            // In 3/4 the fifth button has no entry. `layoutDelay` places only the listed ones, so
            // old bounds would stay if they were not cleared here.
            b.setVisible(false);
            b.setBounds({});
            continue;
        }
        b.setButtonText(table[i]);
        showLit(b, delayDiv == i);
        // Loads call this while another page may be on show, so the page has to be checked.
        b.setVisible(currentEffect == delayPage);
    }
}

void EffectsPanel::showWetBaseDialog(bool reverb)
{
    const juce::String what = reverb ? "reverb" : "delay";
    const juce::String message = "What full WET is worth on the " + what + ".\n" +
                                 "100 = the slider means what it says. 50 = half.\n" +
                                 "Saved with this sound. Range 0 to 200.";
    const float current = reverb ? reverbWetBase : delayWetBase;
    // The base is held as a factor and edited in percent: 0.5 appears as 50, and a typed 250 is
    // limited to 200 and stored as 2.0. The callback changes the base alone and leaves the WET
    // slider where it is.
    Corvi::dialogs::askPercent(this, reverb ? "REVERB WET BASE" : "DELAY WET BASE", message, current * kPercent,
                               [this, reverb](double typed)
                               {
                                   const auto base =
                                       static_cast<float>(std::clamp(typed, 0.0, kMaxWetBasePercent) / kPercent);
                                   (reverb ? reverbWetBase : delayWetBase) = base;
                                   fireChange();
                               });
}

void EffectsPanel::setSweetenerGr(float soften, float peak, float tame, float round)
{
    // `meters` takes in the readings whichever page is on show; only the repaint depends on the
    // page and on there being a strip.
    if (! meters.update(soften, peak, tame, round))
        return;
    if (currentEffect == sweetenerPage && ! meterArea.isEmpty())
        repaint(meterArea);
}

void EffectsPanel::paintSweetenerMeters(juce::Graphics& g)
{
    meters.paint(g, meterArea, switchOn[sweetenSwitch]);
}

juce::String EffectsPanel::pageTitle() const
{
    if (currentEffect < 0 || currentEffect >= kEffects)
        return "EFFECT";
    return kPageTitles[currentEffect];
}
