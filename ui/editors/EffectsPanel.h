#pragma once

#include "model/FamilyFxParams.h"
#include "model/SlotParams.h"
#include "model/SweetenerParams.h"
#include "ui/widgets/EditorDisplays.h"
#include "ui/widgets/EditorSliders.h"
#include "ui/widgets/SweetenerControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The one editor of effect settings: eight effect pages (five-band EQ,
// chorus, auto-wah, phaser, tempo-synced delay, reverb, pan, sweetener) and
// a column of selectors that chooses the page on show. A host lists the
// selectors it offers, loads its record with the load operations (which
// notify nothing), and after every `onChange` reads the controls back with
// the read operations. The panel never touches a record by itself. Every
// slider shows display units 0 to 100. Message thread only.
class EffectsPanel : public juce::Component
{
public:
    enum Effect
    {
        eqPage,
        chorusPage,
        wahPage,
        phaserPage,
        delayPage,
        reverbPage,
        panPage,
        sweetenerPage,
        kEffects
    };

    // The stepped sliders, in the order of `everySlider`.
    enum FxSlider
    {
        reverbSize,
        reverbDamp,
        reverbWet,
        reverbDry,
        reverbTail,
        reverbPre,
        reverbEr,
        reverbErSize,
        panSlider,
        delayFb,
        delayDry,
        delayWet,
        delayDamp,
        delayHp,
        delaySmooth,
        chorusRate,
        chorusDepth,
        chorusMix,
        wahSens,
        wahRate,
        wahLfo,
        wahFreq,
        wahQ,
        wahMix,
        phaserRate,
        phaserDepth,
        phaserFb,
        phaserMix,
        eqLo,
        kFxSliders = eqLo + 5
    };

    // The ON/OFF buttons of the pages.
    enum Switch
    {
        eqSwitch,
        reverbSwitch,
        delaySwitch,
        sweetenSwitch,
        chorusSwitch,
        wahSwitch,
        phaserSwitch,
        kSwitches
    };

    static constexpr int kStages = Corvi::SweetenerMeters::kStages; // soften, peak, tame, round
    static constexpr int kMaxDivisions = 5;

    // Delay divisions in 4/4 and in 3/4; `delayDiv` indexes the list of the
    // current time signature.
    static const juce::StringArray kDivs44;
    static const juce::StringArray kDivs34;
    // Captions of the four sweetener meters.
    static const juce::StringArray kNames;

    EffectsPanel();

    std::function<void()> onChange;

    // An empty list offers all eight selectors; ids outside 0..7 are ignored.
    // The page moves to the lowest listed id when its own selector is hidden.
    void setSelectorsVisible(const std::vector<int>& ids);
    // Shows the controls of page `id` and hides every other page's.
    void showEffect(int id);
    void refreshSelectorButtons();
    void refreshDelayButtons();
    // Caption (`label`, or ON / OFF when it is empty) and state colours.
    void refreshFxEnable(juce::TextButton& button, bool on, juce::String label);
    // A click inverts `flag`, refreshes the button and fires `onChange`.
    void wireFxEnable(juce::TextButton& button, bool& flag, juce::String label);
    std::vector<GoldSlider*> everySlider();
    std::function<void(float)> notifyFn();
    // The asynchronous dialog of the delay's (false) or the reverb's (true)
    // wet base, 0 to 200 %.
    void showWetBaseDialog(bool reverb);

    // Loads and reads of the records; loads fire no hook. The template
    // operations exist for `Corvi::SlotParams` and `Corvi::FamilyFxParams`.
    template <typename R>
    void loadFx(const R& record);
    template <typename R>
    void readFx(R& record) const;
    void loadSweetener(const Corvi::SweetenerParams& sweetener);
    void readSweetener(Corvi::SweetenerParams& sweetener) const;
    // A send rack's early-reflection level and size, each 0 to 1.
    void loadEr(float level, float size);

    // Gain reductions of the four sweetener stages in dB; repaints only the
    // meter strip, only on the sweetener page and only after a visible change.
    void setSweetenerGr(float soften, float peak, float tame, float round);
    void paintSweetenerMeters(juce::Graphics& g);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void layoutEQ(juce::Rectangle<int> area);
    void layoutReverb(juce::Rectangle<int> area);
    void layoutDelay(juce::Rectangle<int> area);
    void layoutChorus(juce::Rectangle<int> area);
    void layoutWah(juce::Rectangle<int> area);
    void layoutPhaser(juce::Rectangle<int> area);
    void layoutSweetener(juce::Rectangle<int> area);

    // Controls and state, reachable for hosts, tests and snapshots.
    GoldSlider& slider(int which) { return *sliders[static_cast<size_t>(which)]; }
    GoldSlider& sweetenerSlider(int which) { return *swSliders[static_cast<size_t>(which)]; }
    FreqLabel& freqLabel(int band) { return *freqLabels[static_cast<size_t>(band)]; }
    BandFilterSlider& sendBand() { return band; }
    juce::TextButton& selector(int id) { return selectors[static_cast<size_t>(id)]; }
    juce::TextButton& switchButton(Switch which) { return switches[which]; }
    juce::TextButton& stageButton(int stage) { return stageButtons[static_cast<size_t>(stage)]; }
    juce::TextButton& timeSigButton(int sig) { return sig == 0 ? fourFour : threeFour; }
    juce::TextButton& divisionButton(int i) { return divisions[static_cast<size_t>(i)]; }
    int shownEffect() const { return currentEffect; }
    int timeSignature() const { return delayTimeSig; }
    int division() const { return delayDiv; }
    float wetBase(bool reverb) const { return reverb ? reverbWetBase : delayWetBase; }
    float shownReduction(int stage) const { return meters.shown(stage); }
    juce::Rectangle<int> meterStrip() const { return meterArea; }
    juce::String pageTitle() const;

private:
    std::array<juce::TextButton, kEffects> selectors;
    int currentEffect = eqPage;
    std::array<bool, kEffects> selectorVisible;
    Corvi::SweetenerMeters meters;
    juce::Rectangle<int> meterArea;
    std::array<std::unique_ptr<FreqLabel>, 5> freqLabels;
    std::array<std::unique_ptr<GoldSlider>, kFxSliders> sliders;
    BandFilterSlider band{"SEND BAND"};
    juce::TextButton fourFour{"4/4"}, threeFour{"3/4"};
    std::array<juce::TextButton, kMaxDivisions> divisions;
    int delayTimeSig = 0;
    int delayDiv = 2;
    float delayWetBase = 0.5f;
    float reverbWetBase = 1.0f;
    std::array<juce::TextButton, kSwitches> switches;
    std::array<bool, kSwitches> switchOn{};
    std::array<juce::TextButton, kStages> stageButtons;
    std::array<bool, kStages> stageOn{true, true, true, true};
    std::array<std::unique_ptr<GoldSlider>, Corvi::swSliderCount> swSliders;
    // The controls of each page, for showing and hiding them together.
    std::array<std::vector<juce::Component*>, kEffects> pageControls;

    void buildSliders();
    void buildButtons();
    void collectPages();
    void chooseEffect(int id);
    void chooseTimeSignature(int sig);
    void fireChange();
    const juce::StringArray& divisionTable() const;
    void loadSwitch(Switch which, bool on);
    void loadEqBands(const float* gains, const float* freqs);
    void readEqBands(float* gains, float* freqs) const;
    void loadBand(float hpNorm, float lpNorm);
    template <typename R>
    void loadFields(const R& record);
};
