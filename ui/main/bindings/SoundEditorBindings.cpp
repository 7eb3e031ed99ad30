/*
 * Serves the instrument editor behind the SOUNDS page: notes from its keyboard, meters, presets,
 * gain and the editor window itself. Most handlers turn slot and solo flag into an engine channel
 * and, for a slot out of range, do nothing or return a neutral value such as false or 0 dB.
 * Traffic also runs the other way: the processor calls presetReappliedFn after a preset was
 * rewritten, and the page then adopts it for the solo slots playing that preset.
 */
#include "ui/editors/MixerTab.h"
#include "ui/main/bindings/SoundsBindings.h"
#include "ui/widgets/GuardedDialogs.h"

namespace Corvi::bindings
{
namespace
{
constexpr float kCentreEnergy = 100.0f;
// Four words of 32 bits make 128, one bit for each possible MIDI note number.
constexpr int kSoundingWords = 4;
// The values index the caller's array of meter readings, and stages, being last, is their count. A
// new stage goes before it, and the caller's array has to grow with it.
enum SweetenerStage
{
    soften = 0,
    peak,
    tame,
    round,
    stages
};

const char* const kStyleSlotSavedTitle = "Style slots are saved with the set";
const char* const kStyleSlotSavedMessage =
    "A style slot's sound belongs to the SET now, not to a preset file, not to a preset file - that is what "
    "makes it per style.\n\nUse FAST SAVE to keep it with this style.";

// A non-empty result means that the settings were written, and the open editor confirms it. On an
// empty result only a melodic style slot gets an explanation; solo slots and drum slots stay
// silent.
void saveAsDefault(CorvinthalProcessor& p, SoundsTab& page, int slot, bool solo, const SlotParams& params)
{
    const int channel = soundsChannel(slot, solo);
    if (channel < 0)
        return;
    const auto written = p.saveChannelAsDefault(channel, params);
    if (written.isNotEmpty())
    {
        if (page.melodicEditor != nullptr)
            page.melodicEditor->flashSaved("SETTINGS SAVED");
        return;
    }
    if (! solo && ! page.isDrumStyleSlot(slot, solo))
        dialogs::showMessage(&page, juce::MessageBoxIconType::InfoIcon, kStyleSlotSavedTitle, kStyleSlotSavedMessage);
}

void bindKeyboards(CorvinthalProcessor& p, SoundsTab& page)
{
    page.onEditorNoteOn = [&p](int slot, bool solo, int note, int velocity)
    {
        if (const int channel = soundsChannel(slot, solo); channel >= 0)
            p.editorNoteOn(channel, note, velocity);
    };
    page.onEditorNoteOff = [&p](int slot, bool solo, int note)
    {
        if (const int channel = soundsChannel(slot, solo); channel >= 0)
            p.editorNoteOff(channel, note);
    };
    page.getSoundingNotes = [&p](int slot, bool solo, juce::uint32* out)
    {
        const int channel = soundsChannel(slot, solo);
        // For a slot out of range the caller's words are left untouched, so it should clear them
        // beforehand.
        if (out == nullptr || channel < 0)
            return;
        // Collected in a local array of the processor's word type and then copied, as JUCE's
        // uint32 need not be the same type. The caller has to provide room for four words.
        uint32_t words[kSoundingWords]{};
        p.getSoundingNotes(channel, words);
        std::copy(std::begin(words), std::end(words), out);
    };
    page.getSweetenerReduction = [&p](int slot, bool solo, float* out)
    {
        if (out == nullptr)
            return;
        // Cleared before the channel is looked up, so a slot out of range reads as no reduction
        // instead of stale values.
        std::fill(out, out + stages, 0.0f);
        const int channel = soundsChannel(slot, solo);
        if (channel < 0)
            return;
        const auto& sweetener = p.engine.channels[(size_t) channel].chain.sweetener;
        out[soften] = sweetener.softenReductionDb();
        out[peak] = sweetener.peakReductionDb();
        out[tame] = sweetener.tameReductionDb();
        out[round] = sweetener.roundReductionDb();
    };
}

void bindPresets(CorvinthalProcessor& p, SoundsTab& page)
{
    // Maps the stored energy to a signed amount around zero: 100 gives 0, 150 gives 0.5 and 0
    // gives -1.
    page.getStyleEnergy = [&p] { return ((float) p.styleEnergy200.load() - kCentreEnergy) / kCentreEnergy; };
    page.onSaveAsDefault = [&p, &page](int slot, bool solo, const SlotParams& params)
    { saveAsDefault(p, page, slot, solo, params); };
    page.getPresetParams = [&p](int slot, bool solo, SlotParams& out)
    {
        const int channel = soundsChannel(slot, solo);
        return channel >= 0 && p.getPresetParamsForChannel(channel, out);
    };
    page.setBaseUnity = [&p](int slot, bool solo, float db)
    {
        const int channel = soundsChannel(slot, solo);
        return channel >= 0 && p.setInstrumentBaseUnity(channel, db);
    };
    page.getBaseUnity = [&p](int slot, bool solo)
    {
        const int channel = soundsChannel(slot, solo);
        return channel >= 0 ? p.getInstrumentBaseUnity(channel) : 0.0f;
    };
    page.setIgnorePresetChanges = [&p](int slot, bool solo, bool on)
    {
        // The slot is clamped first, so soundsChannel cannot return -1 and the index below needs
        // no test.
        const int channel = soundsChannel(juce::jlimit(0, SoundsTab::kSlots - 1, slot), solo);
        p.engine.channels[(size_t) channel].frozen = on;
    };
    page.setIgnoreProgramChange = [&p](int slot, bool solo, bool on)
    {
        // The flag exists for style slots only; a request for a solo slot is ignored and always
        // reads back as false.
        if (! solo && soundsChannel(slot, solo) >= 0)
            p.stylePlayer.ignoreProgramChanges[(size_t) slot] = on;
    };
    page.isIgnoringProgramChange = [&p](int slot, bool solo)
    { return ! solo && soundsChannel(slot, solo) >= 0 && p.stylePlayer.ignoreProgramChanges[(size_t) slot].load(); };
    // A rewritten preset reaches the solo slots that play it, unless frozen.
    p.presetReappliedFn = [&p, &page](int number, bool)
    {
        for (int slot = 0; slot < SoundsTab::kSlots; ++slot)
        {
            // The loop stays within the bank, so the channel is valid without a test. Several
            // slots may play the same preset, so the search does not stop at the first match.
            const int channel = soundsChannel(slot, true);
            SlotParams preset;
            if (p.engine.channels[(size_t) channel].presetNumber.load() == number &&
                p.getPresetParamsForChannel(channel, preset))
                page.adoptPresetParams(true, slot, preset);
        }
    };
}

// The SOUNDS side's gain moves the slot's solo fader, without the fader's hook.
void bindGain(MainComponent& w, SoundsTab& page)
{
    page.onSoloGainChanged = [&w](int slot, float gain)
    {
        const int channel = soundsChannel(slot, true);
        if (channel < 0)
            return;
        // The engine never gets a negative gain: -0.2 is sent as 0.
        w.processor.engine.setChannelFaderGain(channel, std::max(gain, 0.0f));
        if (w.mixerTab != nullptr)
            w.mixerTab->soloFaders[(size_t) slot].setLevel(gain);
    };
}
} // namespace

void bindEditorServices(MainComponent& window, SoundsTab& page)
{
    auto& p = window.processor;
    bindKeyboards(p, page);
    bindPresets(p, page);
    bindGain(window, page);
    page.makeMelodicEditor = [] { return makeInstrEditorPort(); };
    page.onOpenGlobalEffects = [&window](bool rightHand) { window.openGlobalEffectsWindow(rightHand); };
}
} // namespace Corvi::bindings
