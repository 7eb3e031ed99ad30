/*
 * Polls the processor's atomics and copies them into the window's controls, one follow function
 * for each area. Many of them compare with the value last shown, held in the control or in a shown
 * field of the window, and repaint only on a difference. Flags that mean "do this once" are taken
 * with exchange(false), so each is handled by a single tick. The small functions after the unnamed
 * namespace turn published numbers into pads, captions and knob positions. The MainComponent
 * methods at the end do the larger refreshes, two of them started from the tick.
 */
#include "ui/main/StateMirror.h"

#include "core/settings/CcMap.h"
#include "core/settings/MasterSettings.h"
#include "style/StyleSequencer.h"
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/main/bindings/SetsWorkflow.h"
#include "ui/sounds/SoundsTab.h"

#include <cmath>

namespace Corvi::mirror
{
namespace
{
constexpr int kSections = 15;
// The one pad below 16 that kSectionPad does not name, so no section can make it available.
constexpr int kNoIntro4Pad = 3;
constexpr int kSplitMin = 36;
constexpr int kSplitMax = 127;
constexpr float kTempoSlack = 0.5f;
constexpr int kTypeShift = 8;
constexpr int kRootMask = 0xF;
constexpr int kOctave = 12;
constexpr double kPercent = 100.0;
constexpr int kLastNamedSolo = 7; // solo slot 8 keeps its caption
constexpr juce::uint32 kBassZoneFill = 0xff7a4fa8;

const std::array<const char*, 12> kNoteNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// Indexed by chord type minus one: type 1 is "6", type 8 is "m". Type 0 has no entry and stands
// for the bare root name. The order is that of the published types, so an entry may not be moved.
const std::array<const char*, 33> kChordSuffixes{
    "6",      "maj7", "maj7#11", "add9",  "maj9",  "6/9",    "aug",  "m",     "m6",    "m7",   "m7b5",
    "m add9", "m9",   "m11",     "mMaj7", "mMaj9", "dim",    "dim7", "7",     "7sus4", "7b5",  "9",
    "7#11",   "13",   "7b9",     "7b13",  "7#9",   "maj7#5", "7#5",  "(oct)", "5",     "sus4", "sus2"};
// Section 0-14 to pad: Main A-D, Fill In AA-DD, Fill In BA, Intro A-C, Ending A-C.
constexpr std::array<int, kSections> kSectionPad{4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1, 2, 13, 14, 15};

template <typename Control, typename T>
void showValue(Control& c, T v)
{
    if (c.value == v)
        return;
    c.value = v;
    c.repaint();
}

void followControllers(MainComponent& w)
{
    auto& p = w.processor;
    if (auto* mixer = w.mixerTab)
    {
        mixer->master.setLevel(p.masterGain.load());
        mixer->styleVolume.setLevel(p.engine.styleBusGain.load());
    }
    showOnKnob(w.masterKnob, p.masterGain.load() * kPercent);
    showValue(w.energySlider, static_cast<double>(std::clamp(p.styleEnergy200.load(), 0, 200)));
    showOnKnob(w.transposeKnob, p.globalTranspose.load());
    const int split = p.chordTracker.splitPoint.load();
    // The knob shows the split held to its range, while the keyboard below gets the raw note: a
    // split of 30 puts the knob on 36 and the keyboard's mark on 30.
    showValue(w.splitKnob, static_cast<double>(std::clamp(split, kSplitMin, kSplitMax)));
    if (w.keyboard.splitNote != split)
    {
        w.keyboard.splitNote = split;
        w.keyboard.repaint();
    }
}

void followAssignments(MainComponent& w)
{
    // The flag is cleared before the numbers are read, so an assignment that raises it again
    // during the copy is picked up by the next tick.
    if (! w.processor.ccLearnDone.exchange(false))
        return;
    std::array<int, CcMap::kTargets> numbers{};
    for (size_t k = 0; k < numbers.size(); ++k)
        numbers[k] = CcMap::sanitize(w.processor.ccNumbers[k].load());
    CcMap::get().updateFrom(numbers);
}

void followTransport(MainComponent& w)
{
    auto& p = w.processor;
    auto& page = w.mainTab;
    const bool playing = p.sequencer.isPlaying();
    if (page.playButton.getToggleState() != playing)
        page.showPlaying(playing);
    // Set without notification, here and for the other toggles, so that showing a state does not
    // run the button's click handler and send it back to the processor.
    page.syncPlayButton.setToggleState(p.chordTracker.syncStartArmed.load(), juce::dontSendNotification);
    page.setCurrentlyPlayingVariation(litPad(p.sequencer.getQueuedOrCurrentSection(), p.sequencer.getCurrentSection(),
                                             playing, p.currentStyle.load() != nullptr,
                                             p.sequencer.getCurrentVariation()));
    w.holdButton.setToggleState(p.sequencer.hold.load(), juce::dontSendNotification);
}

// The MIXER page's style, solo and style bus faders from the engine's gains.
void showChannelGains(MainComponent& w)
{
    auto* mixer = w.mixerTab;
    if (mixer == nullptr)
        return;
    const auto& engine = w.processor.engine;
    for (size_t i = 0; i < MixerTab::kParts; ++i)
    {
        mixer->styleFaders[i].setLevel(engine.channelFaderGain[i].load());
        mixer->soloFaders[i].setLevel(engine.channelFaderGain[SamplePlayerEngine::kFirstSoloChannel + i].load());
    }
    mixer->styleVolume.setLevel(engine.styleBusGain.load());
}

// The style pointer decides whether the faders, the pads and the jump table are read again;
// between style changes the part faders are not touched from here. The set name is compared on
// every tick, as it can change while the style stays.
void followStyle(MainComponent& w)
{
    const auto* style = w.processor.currentStyle.load();
    if (style != w.shownStyle)
    {
        w.shownStyle = style;
        showChannelGains(w);
        w.refreshVariationAvailability();
        // A new style resets the sequencer's jumps; the page shows, and a set
        // saves, that same table.
        Corvi::JumpsConfig config;
        for (int i = 0; i < kJumpRows; ++i)
            config.dest[static_cast<size_t>(i)] = w.processor.sequencer.jumps[i].load();
        w.jumpsTab.setConfig(config);
    }
    const auto name = w.currentSetDisplayName();
    if (w.setNameLabel.text != name)
    {
        w.setNameLabel.text = name;
        w.setNameLabel.repaint();
    }
}

// When synced, the knob is disabled and follows the current tempo closely. Otherwise it shows the
// manual tempo and moves only when that is more than half a beat per minute away: a knob on 120
// stays there for 120.4 and moves for 120.6.
void followTempo(MainComponent& w)
{
    auto& p = w.processor;
    const bool synced = p.tempoSynced.load();
    w.tempoKnob.setEnabled(! synced);
    if (synced)
        showOnKnob(w.tempoKnob, p.currentBpm.load());
    else if (std::abs(w.tempoKnob.value - p.manualBPM.load()) > kTempoSlack)
        showOnKnob(w.tempoKnob, p.manualBPM.load());
}

void followChord(MainComponent& w)
{
    // The texts are compared, not the words: words that differ only in bits the name ignores cause
    // no repaint.
    const auto text = chordText(w.processor.chordTracker.chord.load());
    if (text == w.shownChordText)
        return;
    w.shownChordText = text;
    w.chordLabel.text = text;
    w.chordLabel.repaint();
}

// The solo slot that plays the multi-split bass zone is filled and tagged.
void markBassSlot(LedButton& button, int slot, bool bass)
{
    // Fill and tag are both worked out first and compared together, so an unchanged button is not
    // repainted. Slot 0 as bass reads "SOLO 1  M. BASS".
    const auto fill = bass ? juce::Colour(kBassZoneFill) : juce::Colours::transparentBlack;
    const auto tag = "SOLO " + juce::String(slot + 1) + (bass ? "  M. BASS" : "");
    if (button.fillColour == fill && button.tagText == tag)
        return;
    button.fillColour = fill;
    button.tagText = tag;
    button.repaint();
}

void followElementsAndSolos(MainComponent& w)
{
    auto& p = w.processor;
    auto& page = w.mainTab;
    for (int e = 0; e < MainTab::kElements; ++e)
        page.styleElementButtons[static_cast<size_t>(e)].setToggleState(
            ! elementMuted(p.stylePlayer.elementMute.load(), e), juce::dontSendNotification);
    const uint8_t mask = p.soloEnableMask.load();
    const int selected = p.activeSoloSlot.load();
    // With multi split off this is -1, which matches no slot, so the loop also removes an earlier
    // bass mark.
    const int bassSlot = p.multiSplitOn.load() ? p.bassZoneSlot.load() : -1;
    const auto* sounds = bindings::soundsTab(w);
    for (int i = 0; i < MainTab::kSolos; ++i)
    {
        auto& button = page.soloButtons[static_cast<size_t>(i)];
        // A non-zero mask alone decides: mask 5 lights slots 0 and 2, whichever slot is selected.
        // With mask 0 only the selected slot is lit.
        const bool lit = mask != 0 ? ((mask >> i) & 1) != 0 : i == selected;
        button.setToggleState(lit, juce::dontSendNotification);
        if (sounds != nullptr && i < kLastNamedSolo)
            showCaption(button, sounds->instrumentNameForSlot(true, i));
        markBassSlot(button, i, i == bassSlot);
    }
}

void followKeyboard(MainComponent& w)
{
    auto& p = w.processor;
    // -1 takes the bass split mark off the keyboard while multi split is off.
    const int bassMark = p.multiSplitOn.load() ? p.bassSplitPoint.load() : -1;
    if (w.keyboard.bassSplitNote != bassMark)
    {
        w.keyboard.bassSplitNote = bassMark;
        w.keyboard.repaint();
    }
    const bool piano = p.pianoMode.load();
    auto& selector = w.keyboardModeSelector;
    if (selector.selectedIndex != (piano ? 1 : 0))
    {
        // Capped at the last option, so the index cannot point past the selector's list.
        selector.selectedIndex = std::min(selector.options.size() - 1, piano ? 1 : 0);
        selector.repaint();
    }
    if (w.keyboard.pianoMode != piano)
    {
        w.keyboard.pianoMode = piano;
        w.keyboard.repaint();
    }
}
} // namespace

juce::String chordText(uint16_t word)
{
    // Four bits can hold 12 to 15, which wrap to 0 to 3 so that the name lookup stays in range.
    // The word 0x0809 gives root 9 and type 8, "Am".
    int root = word & kRootMask;
    if (root >= kOctave)
        root -= kOctave;
    juce::String text = kNoteNames[static_cast<size_t>(root)];
    // Type 0 wraps to 255 in the unsigned byte, so the one comparison below leaves out both type 0
    // and types above 33.
    const auto t = static_cast<uint8_t>((word >> kTypeShift) - 1);
    if (t < kChordSuffixes.size())
        text += kChordSuffixes[t];
    return text;
}

int padOfSection(int section)
{
    return section >= 0 && section < kSections ? kSectionPad[static_cast<size_t>(section)] : -1;
}

int litPad(int queued, int current, bool playing, bool styleLoaded, int variation)
{
    // A valid queued section wins when it differs from the current one, even when stopped, or when
    // a loaded style is playing. Otherwise the Main pad of the variation is lit. Queued 9 with
    // current 0 lights pad 0; queued 0 with current 0, stopped, variation 2, lights pad 6.
    if (queued >= 0 && queued < kSections && (queued != current || (playing && styleLoaded)))
        return padOfSection(queued);
    return 4 + std::clamp(variation, 0, 3);
}

void showCaption(juce::Button& button, const juce::String& name)
{
    // An empty name leaves the old caption standing instead of blanking the button.
    if (name.isEmpty() || button.getButtonText() == name)
        return;
    button.setButtonText(name);
}

bool showOnKnob(RectangleKnob& knob, double v)
{
    // Snapping comes before the comparison, so small movements within a step do not repaint: with
    // step 1, both 119.7 and 120.4 show as 120. The step must not be zero.
    const double shown = std::clamp(std::round(v / knob.step) * knob.step, knob.minimum, knob.maximum);
    if (shown == knob.value)
        return false;
    knob.value = shown;
    knob.repaint();
    return true;
}

void followFeatures(MainComponent& w)
{
    auto& p = w.processor;
    w.featurePanel.setHarmonyState(p.harmonyOn.load(), static_cast<Harmonizer::Type>(p.harmonyType.load()),
                                   p.harmonyLevel.load());
    w.featurePanel.setMultiSplitState(p.multiSplitOn.load(), p.bassSplitPoint.load(), p.bassZoneSlot.load());
    w.featurePanel.setBassState(p.bassInversionOn.load(), p.manualBassOn.load());
}

void tick(MainComponent& w)
{
    auto& p = w.processor;
    auto& master = MasterSettings::get();
    // Cleared before saving, so a setting changed during the save marks itself dirty again and is
    // saved on a later tick.
    if (master.dirty.exchange(false))
        master.save();
    // Learned remotes and songs move these values without raising the flag, so
    // they are compared on every tick; the flag only says that one moved.
    p.ccValueChanged = false;
    followControllers(w);
    followAssignments(w);
    w.refreshRecordButton();
    // Handled before the transport and style are followed, so a style chosen and started here is
    // shown by this same tick.
    if (p.noStyleNotice.exchange(false))
        w.recoverNoStyleAndPlay();
    followFeatures(w);
    followKeyboard(w);
    followTransport(w);
    followStyle(w);
    followTempo(w);
    followChord(w);
    followElementsAndSolos(w);
    followSounds(w);
    w.followOrientalEditor();
}
} // namespace Corvi::mirror

void MainComponent::refreshVariationAvailability()
{
    const auto* style = processor.currentStyle.load();
    // Without a style every pad is offered except pad 3, which is switched off after the general
    // call because that call would include it.
    if (style == nullptr)
    {
        mainTab.setAllVariationsAvailable();
        mainTab.setVariationAvailable(Corvi::mirror::kNoIntro4Pad, false);
        return;
    }
    for (int s = 0; s < Corvi::mirror::kSections; ++s)
    {
        const auto& section = style->sections[static_cast<size_t>(s)];
        // A section that is present but has no length, its start not before its end, counts as
        // unavailable.
        mainTab.setVariationAvailable(Corvi::mirror::padOfSection(s),
                                      section.present && section.startTick < section.endTick);
    }
    mainTab.setVariationAvailable(Corvi::mirror::kNoIntro4Pad, false);
}

void MainComponent::recoverNoStyleAndPlay()
{
    // Tries three ways in turn: a style that has been loaded by now is simply started; else the
    // first entry of the first styles page is chosen; else, with no styles listed, a notice is
    // shown on the styles page.
    if (processor.currentStyle.load() != nullptr)
    {
        processor.setBandRunning(true);
        return;
    }
    if (sets != nullptr && ! sets->styles.keys.isEmpty())
    {
        auto& styles = sets->styles;
        styles.currentPage = 0;
        styles.refreshPageButtons();
        styles.onGridButtonClicked(0);
        // Choosing the button may leave no style loaded, so the band is started only when there is
        // one.
        if (processor.currentStyle.load() != nullptr)
            processor.setBandRunning(true);
        return;
    }
    showStyleNotice("NO STYLES FOUND - CHECK THE ROOT FOLDER");
    selectTab(stylesPage);
}

// Copies one way, from the processor to the CRASH page, and holds numbers to the controls' ranges:
// a stored velocity of 0 is shown as 1, while the stored value stays as it is. Each page field is
// set before the refresh call that follows it.
void MainComponent::refreshCrashFromProcessor()
{
    auto& crash = processor.crash;
    auto& page = crashTab;
    page.crashOnTransition = crash.crashOnTransition.load();
    page.refreshToggle(page.transitionToggle, page.crashOnTransition);
    page.autoCrash = crash.autoCrashEnabled.load();
    page.refreshToggle(page.autoToggle, page.autoCrash);
    page.everyN = std::clamp(crash.autoCrashEveryN.load(), CrashTab::kMinN, CrashTab::kMaxN);
    page.refreshN();
    page.setCrashNotesMask(crash.crashNoteMask.load());
    page.velocitySlider.setValueQuietly(static_cast<float>(std::clamp(crash.crashVelocity.load(), 1, 127)));
    // The flag is up only while the gain slider is written and must be down again before
    // returning.
    page.loading = true;
    page.gainSlider.setValueQuietly(std::clamp(crash.crashGainPct2.load(), 0.0f, 100.0f));
    page.loading = false;
}
