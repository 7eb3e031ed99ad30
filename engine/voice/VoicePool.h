#pragma once

// The fixed set of voices of a channel and the choice of a voice to start.

#include "engine/voice/Voice.h"

#include <array>
#include <cstdint>

namespace Corvi
{
class VoicePool
{
public:
    static constexpr int kVoices = 48;

    // Audio thread: the first free voice, else a stolen one (see steal order
    // below), reset. Never null. What a stolen voice held is handed to
    // `retired` first, so the audio thread never frees an instrument.
    template <typename Retire>
    ChannelVoice* allocate(Retire&& retired);

    // Audio thread: counts the next start; the value orders voices by age.
    uint32_t nextStartOrder() { return ++startCounter; }

    // Audio thread: the first voice in voice order that plays a held,
    // ordinary note (not an editor preview).
    ChannelVoice* firstHeldOrdinary();

    // Any thread that owns the voices: number of active voices.
    int activeCount() const;

    // prepare/release: everything back to rest.
    void resetAll();
    void deactivateAll();

    ChannelVoice& operator[](int i) { return voices[static_cast<size_t>(i)]; }
    const ChannelVoice& operator[](int i) const { return voices[static_cast<size_t>(i)]; }
    auto begin() { return voices.begin(); }
    auto end() { return voices.end(); }
    auto begin() const { return voices.begin(); }
    auto end() const { return voices.end(); }

private:
    // Steal order: the oldest releasing ordinary voice, else the oldest
    // ordinary voice, else the oldest editor preview.
    ChannelVoice* stealCandidate();

    std::array<ChannelVoice, kVoices> voices{};
    uint32_t startCounter = 0;
};

template <typename Retire>
ChannelVoice* VoicePool::allocate(Retire&& retired)
{
    for (auto& voice : voices)
        if (! voice.active)
            return &voice;
    ChannelVoice* stolen = stealCandidate();
    retired(std::move(stolen->instrument));
    stolen->reset();
    return stolen;
}
} // namespace Corvi
