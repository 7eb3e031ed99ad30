/*
 * Creates the mixer page and keeps it in step with the engine's gains. Fader moves are stored as
 * gains with negative levels cut to zero, and double clicks open dialogs that ask for a trim or a
 * base level in dB. refreshMixer works in the other direction and loads the engine's state into
 * the faders, the master knob and the energy slider. The page itself is owned by the main window;
 * mixerTab is a plain pointer to it, tested for null by the refresh functions.
 */
#include "core/settings/MasterSettings.h"
#include "engine/effects/DspMath.h"
#include "ui/main/MainComponent.h"
#include "ui/main/StateMirror.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/sounds/SoundsTab.h"
#include "ui/widgets/GuardedDialogs.h"

#include <algorithm>
#include <cmath>

namespace Corvi::bindings
{
namespace
{
using Engine = SamplePlayerEngine;

constexpr int kParts = MixerTab::kParts;
// The trim dialog's text quotes this limit, so the two have to change together.
constexpr float kLargestTrimDb = 40.0f;
constexpr float kBaseUnityRangeDb = MasterSettings::kBaseUnityRangeDb;
// Smaller differences count as no change, which keeps float noise from marking the settings dirty.
constexpr float kSettledDb = 1e-4f;
constexpr double kKnobPercent = 100.0;
constexpr int kMaxEnergy = 200;

const char* const kTrimMessage = "A fixed dB trim on this style slot, applied AFTER the style's own\n"
                                 "level and after the fader - for a part sent far too loud or too quiet.\n"
                                 "It does not change what the style sends. Saved WITH THE SET, and\n"
                                 "reset to 0 dB when a style loads. Range: -40 to +40 dB.";
const char* const kSoloUnityMessage = "What the SOLO VOLUME fader's unity detent (127) is worth, in dB.\n"
                                      "Use it to match the right hand to the band once, for this install.\n"
                                      "Saved globally, not with the set. Range: -24 to +24 dB.\n"
                                      "0 dB is the level Vesk Solvane ships with.";
const char* const kStyleUnityMessage = "What the STYLE VOLUME fader's unity detent (127) is worth, in dB.\n"
                                       "Use it to set how loud the band sits for this song.\n"
                                       "Saved WITH THE SET, unlike the solo base. Range: -24 to +24 dB.\n"
                                       "0 dB is the level Vesk Solvane ships with.";

// A NaN also becomes 0, because its comparison with zero is false; std::max(level, 0.0f) would
// hand it on.
float notBelowZero(float level)
{
    return level > 0.0f ? level : 0.0f;
}

// The gain is a factor and the knob shows percent, so 0.8 appears as 80.
void showMasterOnKnob(MainComponent& w)
{
    mirror::showOnKnob(w.masterKnob, static_cast<double>(w.processor.masterGain.load()) * kKnobPercent);
}

void askTrim(MainComponent& w, int part)
{
    if (part < 0 || part >= kParts)
        return;
    auto& engine = w.processor.engine;
    const double current = engine.channelBaseDb[static_cast<size_t>(part)].load();
    // The answer arrives in a callback, so the part is captured by value and the engine by
    // reference. A typed 55 is limited to 40 before it reaches the engine.
    dialogs::askDb(
        w.mixerTab, "SLOT BASE TRIM", kTrimMessage, current,
        [&engine, part](double typed)
        { engine.setChannelBaseDb(part, std::clamp(static_cast<float>(typed), -kLargestTrimDb, kLargestTrimDb)); });
}

void askSoloUnity(MainComponent& w)
{
    auto& engine = w.processor.engine;
    dialogs::askDb(w.mixerTab, "SOLO BASE UNITY", kSoloUnityMessage, MasterSettings::get().soloBaseUnityDb.load(),
                   [&engine](double typed)
                   {
                       auto& master = MasterSettings::get();
                       const float db = std::clamp(static_cast<float>(typed), -kBaseUnityRangeDb, kBaseUnityRangeDb);
                       // exchange stores the new value and returns the old one. Confirming the
                       // value already in force gives a difference of 0 and leaves the settings
                       // clean.
                       if (std::abs(master.soloBaseUnityDb.exchange(db) - db) >= kSettledDb)
                           master.dirty = true;
                       // The engine works with a linear factor, not dB, and gets it even when the
                       // setting did not change.
                       engine.soloBaseUnityGain = baseUnityFactor(db);
                   });
}

// Unlike the solo base, this value lives in the processor and not in the master settings, so no
// dirty flag is raised. The dB value is kept for the dialog and its factor goes to the engine.
void askStyleUnity(MainComponent& w)
{
    auto& p = w.processor;
    dialogs::askDb(w.mixerTab, "STYLE BASE UNITY", kStyleUnityMessage, p.styleBaseUnityDb.load(),
                   [&p](double typed)
                   {
                       const float db = std::clamp(static_cast<float>(typed), -kBaseUnityRangeDb, kBaseUnityRangeDb);
                       p.styleBaseUnityDb = db;
                       p.engine.styleBaseUnityGain = baseUnityFactor(db);
                   });
}

void bindFaders(MainComponent& w, MixerTab& mixer)
{
    auto& engine = w.processor.engine;
    mixer.onStyleFaderChange = [&engine](int part, float level)
    { engine.setChannelFaderGain(part, notBelowZero(level)); };
    mixer.onSoloFaderChange = [&w, &engine](int slot, float level)
    {
        // Solo faders count from 0 while the engine numbers solo channels from kFirstSoloChannel.
        // A slot past the last channel sets no engine gain.
        const int channel = Engine::kFirstSoloChannel + slot;
        if (channel < Engine::kNumChannels)
            engine.setChannelFaderGain(channel, notBelowZero(level));
        // The sounds page gets the same move so that its own solo gain follows the mixer.
        if (auto* sounds = soundsTab(w))
            sounds->setSoloGainFromMixer(slot, level);
    };
    // A part that is not an engine channel reads as unity, which also avoids indexing outside the
    // gain array.
    mixer.getStyleLevel = [&engine](int part)
    { return Engine::isChannel(part) ? engine.channelFaderGain[static_cast<size_t>(part)].load() : 1.0f; };
    mixer.onStyleVolumeChange = [&engine](float level) { engine.styleBusGain = notBelowZero(level); };
    mixer.onSoloVolumeChange = [&engine](float level) { engine.soloBusGain = notBelowZero(level); };
}

void bindMaster(MainComponent& w, MixerTab& mixer)
{
    auto& p = w.processor;
    // Counterpart of the master knob's hook: here the mixer is the source, so the knob is the
    // display to bring up to date.
    mixer.onMasterChange = [&w, &p](float level)
    {
        p.masterGain = notBelowZero(level);
        p.pushMasterGain();
        showMasterOnKnob(w);
    };
    mixer.onBoostChange = [&p](float db)
    {
        p.masterBoostDb = db;
        p.pushMasterGain();
    };
    mixer.onFinisherEnabledChange = [&w, &p](bool on)
    {
        p.finisher.enabled = on;
        // The finisher window shows the same switch and is told when it exists; its own hook
        // updates the mixer in return.
        if (w.finisherWindow != nullptr)
            w.finisherWindow->content().setFinisherEnabled(on);
    };
    mixer.onOpenFinisher = [&w] { w.openFinisherWindow(); };
}

void bindDialogs(MainComponent& w, MixerTab& mixer)
{
    mixer.onStyleFaderDoubleClick = [&w](int part) { askTrim(w, part); };
    mixer.onSoloVolumeDoubleClick = [&w] { askSoloUnity(w); };
    mixer.onStyleVolumeDoubleClick = [&w] { askStyleUnity(w); };
}
} // namespace

void installMixerPage(MainComponent& window)
{
    auto page = std::make_unique<MixerTab>();
    auto& mixer = *page;
    // The plain pointer is taken before ownership moves to the window. The page stays at the same
    // address, so the mixer reference used by the bindings remains good after the move.
    window.mixerTab = page.get();
    window.installPage(MainComponent::mixerPage, std::move(page));
    bindFaders(window, mixer);
    bindMaster(window, mixer);
    bindDialogs(window, mixer);
    window.midiLearn.attachMixerRemotes = [&mixer](RemoteAssignHub& hub) { mixer.attachRemotes(hub); };
    // Needs window.mixerTab, which was set above; without it the refresh would return at once and
    // leave the faders unfilled.
    refreshMixer(window);
}

void bindMixerSetHooks(MainComponent& window, SetTree::Hooks& hooks)
{
    hooks.refreshMixer = [&window] { window.refreshMixerFromProcessor(); };
    hooks.refreshFinisher = [&window] { window.refreshFinisherWindow(); };
    // The effects window is looked up when the hook runs, because it may be created long after the
    // hooks are bound.
    hooks.refreshGlobalEffects = [&window]
    {
        if (window.globalEffectsWindow != nullptr)
            window.globalEffectsWindow->content().pullFromRack();
    };
}

// Copies the instrument names of the solo slots from the sounds page to the mixer's fader labels,
// and does nothing until both pages exist.
void followSoloNames(MainComponent& w)
{
    auto* mixer = w.mixerTab;
    auto* sounds = soundsTab(w);
    if (mixer == nullptr || sounds == nullptr)
        return;
    for (int slot = 0; slot < kParts; ++slot)
    {
        const auto name = sounds->instrumentNameForSlot(true, slot);
        // Labels that already match are left alone, so calling this repeatedly costs only
        // comparisons.
        if (name != mixer->soloFaders[static_cast<size_t>(slot)].caption)
            mixer->setSoloSlotLabel(slot, name);
    }
}

void refreshMixer(MainComponent& w)
{
    auto* mixer = w.mixerTab;
    if (mixer == nullptr)
        return;
    auto& p = w.processor;
    auto& engine = p.engine;
    for (int part = 0; part < kParts; ++part)
    {
        // Style parts use channels 0 upwards and solo parts the same index shifted by
        // kFirstSoloChannel.
        mixer->styleFaders[static_cast<size_t>(part)].setLevel(
            engine.channelFaderGain[static_cast<size_t>(part)].load());
        mixer->soloFaders[static_cast<size_t>(part)].setLevel(
            engine.channelFaderGain[static_cast<size_t>(Engine::kFirstSoloChannel + part)].load());
    }
    mixer->styleVolume.setLevel(engine.styleBusGain.load());
    mixer->soloVolume.setLevel(engine.soloBusGain.load());
    mixer->master.setLevel(p.masterGain.load());
    mixer->setBoostDb(p.masterBoostDb.load());
    showMasterOnKnob(w);
    const auto energy = static_cast<double>(std::clamp(p.styleEnergy200.load(), 0, kMaxEnergy));
    // The value is written straight to the slider and not sent through its hook, so a refresh does
    // not set the energy again.
    if (w.energySlider.value != energy)
    {
        w.energySlider.value = energy;
        w.energySlider.repaint();
    }
    mixer->setFinisherEnabled(p.finisher.enabled.load());
    if (w.finisherWindow != nullptr)
        w.finisherWindow->content().setFinisherEnabled(p.finisher.enabled.load());
    w.refreshVariationAvailability();
}
} // namespace Corvi::bindings
