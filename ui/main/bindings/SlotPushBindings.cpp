#include "engine/ChannelParams.h"
#include "engine/macros/GlobalMacros.h"
#include "ui/main/bindings/SoundsBindings.h"

namespace Corvi::bindings
{
namespace
{
constexpr int kMaxKey = 127;
constexpr int kNoteRangeSpan = 11;
constexpr int kHighestRangeBottom = kMaxKey - kNoteRangeSpan;

Channel* channelOf(CorvinthalProcessor& p, int slot, bool solo)
{
    const int channel = soundsChannel(slot, solo);
    return channel < 0 ? nullptr : &p.engine.channels[(size_t) channel];
}

// A style part's note range, widened to span at least eleven semitones.
void storeNoteRange(StylePlayer& player, int part, const SlotParams& p)
{
    const int lo = juce::jlimit(0, kMaxKey, p.noteRangeLo);
    const int hi = juce::jlimit(0, kMaxKey, p.noteRangeHi);
    const int m = std::min(lo, hi);
    int top = std::max(lo, hi);
    if (std::abs(hi - lo) < kNoteRangeSpan)
        top = m >= kHighestRangeBottom ? kMaxKey : m + kNoteRangeSpan;
    int bottom = m;
    if (top - m < kNoteRangeSpan)
        bottom = top <= kNoteRangeSpan ? 0 : top - kNoteRangeSpan;
    player.rangeLow[(size_t) part] = bottom;
    player.rangeHigh[(size_t) part] = top;
    player.rangeOn[(size_t) part] = p.noteRangeOn;
}

// The record's OCT goes to the channel; the octaves of the instrument it
// plays are the channel's own (Channel::voiceOctaves), and so is the macro
// family's wah and phaser. Every switch and family edit of the macro mode
// commits all slots, so the engine takes the families with each record.
void applySlot(CorvinthalProcessor& p, int slot, bool solo, const SlotParams& params)
{
    auto* channel = channelOf(p, slot, solo);
    if (channel == nullptr)
        return;
    const auto& macros = GlobalMacros::get();
    p.engine.takeMacroFamilies(macros.engaged.load(), macros.families);
    channel->applyParams(slotParamsToChannelParams(params));
    channel->live.setNormalisedCorners(params.filterHpNorm, params.filterLpNorm);
    if (! solo)
        storeNoteRange(p.stylePlayer, slot, params);
}

void bindParams(CorvinthalProcessor& p, SoundsTab& page)
{
    // The click layer is carried in the record and not played.
    page.onClickLayer = [](int, bool, bool, float, float) {};
    page.applySweetener = [&p](int slot, bool solo, const SweetenerParams& params)
    { p.engine.setChannelSweetener(soundsChannel(slot, solo), params); };
    page.applySlotParams = [&p](int slot, bool solo, const SlotParams& params) { applySlot(p, slot, solo, params); };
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
        if (! solo)
            p.stylePlayer.slotOverridden[(size_t) slot] = true;
    };
    page.applyDrumKey = [&p](int slot, bool solo, int key, const DrumElementParams& element)
    {
        auto* channel = channelOf(p, slot, solo);
        if (channel != nullptr && DrumKitParams::isValidKey(key))
            channel->setDrumKeyParams(key, element);
    };
    page.applyKickMix = [&p](int slot, bool solo, int key, const DrumElementParams& element)
    {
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
