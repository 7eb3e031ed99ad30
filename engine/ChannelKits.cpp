// Drum kits on a channel: composing kits into the channel's pool, publishing a
// kit with its per-key settings and effects, the drum kit editor's direct
// writes, and full kits.

#include "engine/Channel.h"

#include "engine/kits/KitComposer.h"

namespace Corvi
{
namespace
{
using KitComposer::clampValue;

// Must differ from 0, the value publishDrumKit() gives to the keys outside the hi-hats.
constexpr int kHiHatChokeGroup = 1;

} // namespace

PooledDrumKit Channel::composeDrumKit(const DrumKitRegistry& registry, const DrumKitParams& params) const
{
    RoleGainFn roleGain;
    {
        // The guard is held only while the function is copied. Composing runs outside it, so the
        // audio thread is not shut out for that long. If the guard cannot be entered, an empty
        // function goes to the composer.
        BlockGuard::Scope use(*engineGuard);
        if (use.entered())
            roleGain = roleGainFn;
    }
    return KitComposer::compose(registry, params, roleGain);
}

void Channel::publishDrumKit(const PooledDrumKit& kit, int poolIndex, bool setName)
{
    BlockGuard::Scope edit(*engineGuard);
    drumKit.store(true);
    fullKit.store(false);
    // All groups are cleared before the hi-hats get theirs, so no group of an earlier kit
    // survives.
    for (auto& group : chokeGroup)
        group.store(0);
    for (int key : KitComposer::kHiHatKeys)
        chokeGroup[static_cast<size_t>(key)].store(kHiHatChokeGroup);

    const bool direct = poolIndex < 0;
    // A kit from outside the pool brings its keys, kick mix and effects. A pooled kit, say number
    // 3, brings keys and effects but no kick mix to an ordinary channel, and only its instrument
    // to a style channel, whose own key settings and effects stay.
    if (direct || ! styleChannel.load())
    {
        copyKitKeys(kit, direct);
        applyDrumKitFx(kit.fx);
    }
    replaceInstrument(kit.voice);
    instrumentReady.store(true);
    drumKitPoolIndex.store(poolIndex);
    // The names keep their old text when the caller does not want them changed, though the
    // instrument is already the new one.
    if (! setName)
        return;
    kitName = kit.name;
    instrumentName = "Drum Kit: " + (kit.name.isEmpty() ? juce::String("Custom") : kit.name);
}

void Channel::copyKitKeys(const PooledDrumKit& kit, bool withKickMix)
{
    for (int k = 0; k < kKeys; ++k)
    {
        const auto& from = kit.keys[static_cast<size_t>(k)];
        auto& to = drumKeys[static_cast<size_t>(k)];
        to.gain.exchange(from.gain);
        to.pitch.exchange(from.pitch);
        to.cutoffNorm.exchange(from.cutoffNorm);
        to.attackMs.exchange(from.attackMs);
        to.decayMs.exchange(from.decayMs);
        to.sustain.exchange(from.sustain);
        to.releaseMs.exchange(from.releaseMs);
        to.fxSend.exchange(from.fxSend);
        to.oneShot.exchange(from.oneShot);
        // The one value limited during the copy; the others are taken as the kit holds them.
        to.roundRobinAmt.exchange(std::clamp(from.roundRobinAmt, 0, 100));
    }
    if (! withKickMix)
        return;
    // Only the kick keys carry a mix from the kit. The kick mix fields of other keys are left
    // untouched.
    for (int k : KitComposer::kKickKeys)
    {
        const auto& from = kit.keys[static_cast<size_t>(k)];
        auto& to = drumKeys[static_cast<size_t>(k)];
        to.kickMixEnabled.exchange(from.kickMixEnabled);
        to.kickMixAmount.exchange(from.kickMixAmount);
        to.kickMixVariant.exchange(from.kickMixVariant);
    }
}

void Channel::loadDrumKit(const DrumKitRegistry& registry, const DrumKitParams& params)
{
    // Settings that give no key a sound are refused before anything is cleared, so the present
    // instrument goes on playing.
    if (! KitComposer::sourcesAnyKey(params))
        return;
    // Composed before the guard is taken, to keep the slow part outside it.
    const auto kit = composeDrumKit(registry, params);
    BlockGuard::Scope edit(*engineGuard);
    // Clears first: run after publishDrumKit(), it would take away the kit's instrument and names
    // again. It also drops any SFZ and requests the voice reset.
    clearPreset();
    publishDrumKit(kit, -1, true);
}

void Channel::preloadDrumKit(const DrumKitRegistry& registry, const DrumKitParams& params, int poolIndex)
{
    // Saves composing a kit that is already there. The guard is released again after this check,
    // so the answer can be out of date by the time the kit is ready.
    if (poolIndex < 0 || hasPooledDrumKit(poolIndex))
        return;
    auto kit = composeDrumKit(registry, params);
    BlockGuard::Scope edit(*engineGuard);
    // try_emplace looks again under the guard and keeps an entry that appeared in the meantime;
    // the kit composed here is then discarded.
    if (edit.entered())
        drumKitPool.try_emplace(poolIndex, std::move(kit));
}

bool Channel::selectPooledDrumKit(int poolIndex, bool setName)
{
    BlockGuard::Scope use(*engineGuard);
    if (! use.entered())
        return false;
    const auto found = drumKitPool.find(poolIndex);
    if (found == drumKitPool.end())
        return false;
    // The reference into the pool stays valid through the call, because publishDrumKit() does not
    // touch the pool.
    publishDrumKit(found->second, poolIndex, setName);
    return true;
}

bool Channel::hasPooledDrumKit(int poolIndex) const
{
    BlockGuard::Scope use(*engineGuard);
    return use.entered() && drumKitPool.count(poolIndex) != 0;
}

void Channel::erasePooledDrumKit(int poolIndex)
{
    BlockGuard::Scope edit(*engineGuard);
    // A channel playing this kit goes on sounding, as instrument holds its own reference to the
    // voice.
    drumKitPool.erase(poolIndex);
}

void Channel::clearDrumKitPool()
{
    BlockGuard::Scope edit(*engineGuard);
    drumKitPool.clear();
}

void Channel::setDrumKeyParams(int key, const DrumElementParams& p)
{
    if (! DrumKitParams::isValidKey(key))
        return;
    const auto settings = KitComposer::keyFromElement(p);
    auto& to = drumKeys[static_cast<size_t>(key)];
    to.gain.exchange(settings.gain);
    to.pitch.exchange(settings.pitch);
    to.velCurve.exchange(clampValue(p.velCurve, -1.0f, 1.0f));
    to.cutoffNorm.exchange(settings.cutoffNorm);
    to.hpNorm.exchange(clampValue(p.filterHpNorm, 0.0f, 1.0f));
    to.lpNorm.exchange(clampValue(p.filterLpNorm, 0.0f, 1.0f));
    to.attackMs.exchange(settings.attackMs);
    to.decayMs.exchange(settings.decayMs);
    to.sustain.exchange(settings.sustain);
    to.releaseMs.exchange(settings.releaseMs);
    to.roundRobinAmt.exchange(settings.roundRobinAmt);
    // Every key written by the editor becomes a one-shot, whatever the element says.
    to.oneShot.exchange(true);
    to.fxSend.exchange(settings.fxSend);
    setDrumKeyKickMix(key, p);
}

void Channel::setDrumKeyKickMix(int key, const DrumElementParams& p)
{
    if (! DrumKitParams::isValidKey(key))
        return;
    auto& to = drumKeys[static_cast<size_t>(key)];
    to.kickMixEnabled.exchange(p.kickMixEnabled);
    to.kickMixAmount.exchange(clampValue(p.kickMixAmount, 0.0f, 100.0f));
    // Reduces the variant to two choices: 3 becomes 1, and -1 becomes 0.
    to.kickMixVariant.exchange(p.kickMixVariant > 0 ? 1 : 0);
}

void Channel::setDrumKeyFxSend(int key, float value)
{
    if (DrumKitParams::isValidKey(key))
        drumKeys[static_cast<size_t>(key)].fxSend.exchange(clampValue(value, 0.0f, 1.0f));
}

void Channel::applyDrumKitFx(const DrumKitFxParams& fx)
{
    auto& bus = chain.drumBus;
    // Pan and the three sends are the same live values that LiveParams::apply() writes, so
    // whichever of the two runs last decides them.
    live.pan.exchange(clampValue(fx.pan, -1.0f, 1.0f));
    sweetenerSettings.store(fx.sweetener);
    bus.eqEnabled.exchange(fx.eqEnabled);
    bus.satEnabled.exchange(fx.satEnabled);
    bus.compEnabled.exchange(fx.compEnabled);
    // A disabled effect is expressed as a send of 0. Otherwise the product is limited: a wet of
    // 0.5 with a base of 0.4 sends 0.2.
    live.reverbSend.exchange(fx.revEnabled ? clampValue(fx.revWet * fx.revWetBase, 0.0f, 1.0f) : 0.0f);
    live.delaySend.exchange(fx.delEnabled ? clampValue(fx.delWet, 0.0f, 1.0f) : 0.0f);
    live.chorusSend.exchange(clampValue(fx.chorusSend, 0.0f, 1.0f));
    // The loop runs over the kit's bands, so the bus needs at least as many.
    for (size_t band = 0; band < fx.eq.size(); ++band)
        bus.eq[band].exchange(clampValue(fx.eq[band], -60.0f, 20.0f));
    bus.satDrive.exchange(clampValue(fx.satDrive, 0.0f, 1.0f));
    bus.satMix.exchange(clampValue(fx.satMix, 0.0f, 1.0f));
    bus.compThreshDb.exchange(clampValue(fx.compThreshDb, -60.0f, 0.0f));
    bus.compRatio.exchange(clampValue(fx.compRatio, 1.0f, 20.0f));
    bus.compAttackMs.exchange(clampValue(fx.compAttackMs, 0.1f, 200.0f));
    bus.compReleaseMs.exchange(clampValue(fx.compReleaseMs, 5.0f, 2000.0f));
    bus.compMakeupDb.exchange(clampValue(fx.compMakeupDb, 0.0f, 24.0f));
    drumBusWet.exchange(clampValue(fx.fxWet, 0.0f, 1.0f));
}

void Channel::adoptFullKit(std::shared_ptr<PresetVoice> voice)
{
    BlockGuard::Scope edit(*engineGuard);
    if (voice == nullptr)
        return;
    // Goes first, as it would wipe everything set below. It leaves the program number at -1, so a
    // full kit plays without one.
    clearPreset();
    replaceInstrument(voice);
    // Kept here as well, so that dropSfz() can return to the full kit after an SFZ.
    presetInstrument = voice;
    instrumentName = voice->name;
    fullKit.store(true);
    instrumentReady.store(true);
}
} // namespace Corvi
