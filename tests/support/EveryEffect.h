#pragma once

// Every effect of a processor on: the inserts and all three sends on every
// channel, the ducker and the finisher. Header-only: it needs the core
// library of the program that includes it.

#include "core/CorvinthalProcessor.h"

namespace Corvi::test
{
inline void everyEffectOn(CorvinthalProcessor& processor)
{
    for (auto& channel : processor.engine.channels)
    {
        auto& live = channel.live;
        live.reverbSend.store(0.3f);
        live.delaySend.store(0.2f);
        live.chorusSend.store(0.2f);
        live.eqEnabled.store(true);
        live.eqGain[0].store(3.0f);
        live.wahEnabled.store(true);
        live.wahMix.store(0.3f);
        live.phaserEnabled.store(true);
    }
    processor.engine.ducker.enabled.store(true);
    processor.finisher.enabled.store(true);
}
} // namespace Corvi::test
