/*
 * Fills the SOUNDS page's callbacks that push slot parameters, gain and drum kits down to the
 * engine. The page names a slot and a solo flag, and soundsChannel turns the pair into an engine
 * channel. Handlers that write to a channel object reach it through channelOf and do nothing when
 * it gives null. Those that reach the engine hold the processor by reference, so it has to outlive
 * their use.
 */
#include "engine/ChannelParams.h"
#include "ui/main/bindings/SoundsBindings.h"

namespace Corvi::bindings
{
namespace
{
// Null for a slot outside the bank, so the channel array is never indexed with -1.
Channel* channelOf(CorvinthalProcessor& p, int slot, bool solo)
{
    const int channel = soundsChannel(slot, solo);
    return channel < 0 ? nullptr : &p.engine.channels[(size_t) channel];
}

void bindParams(CorvinthalProcessor& p, SoundsTab& page)
{
    // The click layer is carried in the record and not played.
    page.onClickLayer = [](int, bool, bool, float, float) {};
    page.applySweetener = [&p](int slot, bool solo, const SweetenerParams& params)
    { p.engine.setChannelSweetener(soundsChannel(slot, solo), params); };
    page.applySlotParams = [&p](int slot, bool solo, const SlotParams& params) { p.putSlotParams(slot, solo, params); };
    page.applyDrumKitFx = [&p](int slot, bool solo, const DrumKitFxParams& fx)
    {
        if (auto* channel = channelOf(p, slot, solo))
            channel->applyDrumKitFx(fx);
    };
    page.setSlotGain = [&p](int slot, bool solo, float gainPercent, float baseUnityDb)
    {
        const int channel = soundsChannel(slot, solo);
        if (channel >= 0)
            p.engine.setPresetGain(channel, gainPercent, baseUnityDb);
    };
}

void bindKits(CorvinthalProcessor& p, SoundsTab& page)
{
    page.setSlotDrumFlag = [&p](int slot, bool solo, bool isDrum)
    {
        if (auto* channel = channelOf(p, slot, solo))
            channel->drumKit = isDrum;
    };
    page.applyDrumKit = [&p](int slot, bool solo, const DrumKitParams& kit)
    {
        const int channel = soundsChannel(slot, solo);
        if (channel < 0)
            return;
        p.engine.applyDrumKitToChannel(channel, kit);
        // Only a style slot is marked as overridden, since the flags belong to the style player.
        // The channel test above has already shown that slot is a valid index.
        if (! solo)
            p.stylePlayer.slotOverridden[(size_t) slot] = true;
    };
    page.applyDrumKey = [&p](int slot, bool solo, int key, const DrumElementParams& element)
    {
        auto* channel = channelOf(p, slot, solo);
        // A key the kit does not accept is dropped here, before the channel sees it.
        if (channel != nullptr && DrumKitParams::isValidKey(key))
            channel->setDrumKeyParams(key, element);
    };
    page.applyKickMix = [&p](int slot, bool solo, int key, const DrumElementParams& element)
    {
        // A kick mix for a key that is not a kick key is ignored.
        if (auto* channel = channelOf(p, slot, solo); channel != nullptr && DrumKitParams::isKickKey(key))
            channel->setDrumKeyKickMix(key, element);
    };
}
} // namespace

void bindSlotPushes(MainComponent& window, SoundsTab& page)
{
    bindParams(window.processor, page);
    bindKits(window.processor, page);
}
} // namespace Corvi::bindings
