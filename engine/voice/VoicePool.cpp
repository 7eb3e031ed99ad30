/*
 * Picks the voice to steal and does the bookkeeping over the whole pool. Stealing looks only at
 * the voices that play notes, while the other loops also cover the fading spares.
 */
#include "engine/voice/VoicePool.h"

namespace Corvi
{
namespace
{
// Among the voices that play notes.
template <typename Voices, typename Pick>
ChannelVoice* oldest(Voices& voices, Pick&& pick)
{
    ChannelVoice* found = nullptr;
    for (int i = 0; i < VoicePool::kVoices; ++i)
    {
        ChannelVoice& voice = voices[static_cast<size_t>(i)];
        if (pick(voice) && (found == nullptr || voice.startOrder < found->startOrder))
            found = &voice;
    }
    return found;
}
} // namespace

ChannelVoice* VoicePool::stealCandidate()
{
    if (auto* v = oldest(voices, [](const ChannelVoice& x) { return ! x.editorPreview && x.ampEnv.isReleasing(); }))
        return v;
    if (auto* v = oldest(voices, [](const ChannelVoice& x) { return ! x.editorPreview; }))
        return v;
    // Accepts any voice, so the result is never null.
    return oldest(voices, [](const ChannelVoice&) { return true; });
}

ChannelVoice* VoicePool::firstHeldOrdinary()
{
    for (auto& voice : voices)
        if (voice.isHeld() && ! voice.editorPreview)
            return &voice;
    return nullptr;
}

int VoicePool::activeCount() const
{
    int count = 0;
    for (const auto& voice : voices)
        count += voice.active ? 1 : 0;
    return count;
}

void VoicePool::resetAll()
{
    for (auto& voice : voices)
        voice.reset();
    // The counters must fall with the voices: reset clears their fading flags, so dropFaded could
    // no longer count these fades down.
    fades = 0;
    sparesInUse = 0;
}

void VoicePool::deactivateAll()
{
    // Fading flags and instruments stay, so dropFaded can still hand over a voice that was fading.
    for (auto& voice : voices)
        voice.active = false;
}
} // namespace Corvi
