#pragma once

// The fixed set of voices of a channel and the choice of a voice to start.
//
// Nothing is cut off in one sample. A voice that has to stop at once fades
// out over kFadeMs; a stolen voice does so in one of the spare voices behind
// the 48, while its own place starts the new note. A faded voice hands its
// instrument back (dropFaded), so the instrument it played does not outlive
// the fade.

#include "engine/voice/Voice.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Corvi
{
class VoicePool
{
public:
    static constexpr int kVoices = 48;
    // Room for the voices stolen within one fade.
    static constexpr int kFadeSpares = 16;
    static constexpr float kFadeMs = 4.0f;

    // Audio thread: the first free voice, else a stolen one (see steal order
    // below), reset; the stolen sound fades on in a spare voice. Never null.
    // An instrument let go of is handed to `retired`, so the audio thread
    // never frees one.
    template <typename Retire>
    ChannelVoice* allocate(Retire&& retired, double sampleRate);

    // Audio thread: the voice fades out (ChannelVoice::fadeOut over `ms`).
    void fadeOut(ChannelVoice& voice, double sampleRate, float ms = kFadeMs)
    {
        if (voice.fadeOut(ms, sampleRate))
            ++fades;
    }

    // Audio thread, after a render: voices whose fade has ended hand their
    // instrument to `retired`.
    template <typename Retire>
    void dropFaded(Retire&& retired);

    // Audio thread: some voice is fading, or has faded and not yet let go.
    bool anyFading() const { return fades > 0; }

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

    // Voices 0..47 play notes; the spares behind them only fade. Iteration
    // covers both, as far as a spare is in use.
    ChannelVoice& operator[](int i) { return voices[static_cast<size_t>(i)]; }
    const ChannelVoice& operator[](int i) const { return voices[static_cast<size_t>(i)]; }
    auto begin() { return voices.begin(); }
    auto end() { return voices.begin() + kVoices + sparesInUse; }
    auto begin() const { return voices.begin(); }
    auto end() const { return voices.begin() + kVoices + sparesInUse; }

private:
    // Steal order: the oldest releasing ordinary voice, else the oldest
    // ordinary voice, else the oldest editor preview.
    ChannelVoice* stealCandidate();
    // A spare voice to fade in: a free one, else the one nearest silence,
    // whose instrument goes to `retired`.
    template <typename Retire>
    ChannelVoice& spareFor(Retire&& retired);

    std::array<ChannelVoice, kVoices + kFadeSpares> voices{};
    uint32_t startCounter = 0;
    int fades = 0;       // voices fading or faded, not yet let go of their instrument
    int sparesInUse = 0; // spares up to the last one that may sound
};

template <typename Retire>
ChannelVoice* VoicePool::allocate(Retire&& retired, double sampleRate)
{
    for (int i = 0; i < kVoices; ++i)
        if (! voices[static_cast<size_t>(i)].active)
            return &voices[static_cast<size_t>(i)];
    ChannelVoice* stolen = stealCandidate();
    ChannelVoice& spare = spareFor(retired);
    spare = std::move(*stolen);
    fadeOut(spare, sampleRate);
    stolen->reset();
    return stolen;
}

template <typename Retire>
ChannelVoice& VoicePool::spareFor(Retire&& retired)
{
    int quietest = -1;
    for (int i = 0; i < kFadeSpares; ++i)
    {
        const ChannelVoice& spare = voices[static_cast<size_t>(kVoices + i)];
        if (! spare.active)
        {
            quietest = i;
            break;
        }
        if (quietest < 0 || spare.ampEnv.level < voices[static_cast<size_t>(kVoices + quietest)].ampEnv.level)
            quietest = i;
    }
    ChannelVoice& spare = voices[static_cast<size_t>(kVoices + quietest)];
    if (spare.fading)
        --fades;
    retired(std::move(spare.instrument));
    sparesInUse = std::max(sparesInUse, quietest + 1);
    return spare;
}

template <typename Retire>
void VoicePool::dropFaded(Retire&& retired)
{
    if (fades == 0)
        return;
    for (auto& voice : *this)
        if (voice.fading && ! voice.active)
        {
            voice.fading = false;
            --fades;
            retired(std::move(voice.instrument));
        }
    while (sparesInUse > 0 && ! voices[static_cast<size_t>(kVoices + sparesInUse - 1)].active)
        --sparesInUse;
}
} // namespace Corvi
