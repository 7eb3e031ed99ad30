#pragma once

// A host's choke in the block's MIDI. MIDI has no message that stops a note
// at once, so the plug-in entries that receive chokes write one into the
// block's events as a short system exclusive message under the
// non-commercial maker id, and the processor reads it where it reads the
// notes: it keeps its place among them and its sample position.

#include <array>
#include <cstdint>

namespace Corvi
{
inline constexpr int kNoteChokeBytes = 6;
using NoteChokeMessage = std::array<uint8_t, kNoteChokeBytes>;

namespace notechoke
{
inline constexpr uint8_t kStart = 0xF0;
inline constexpr uint8_t kNonCommercial = 0x7D;
inline constexpr uint8_t kTag1 = 0x56;
inline constexpr uint8_t kTag2 = 0x43;
inline constexpr uint8_t kEnd = 0xF7;
inline constexpr int kKeyByte = 4;
inline constexpr int kMaxKey = 127;
} // namespace notechoke

// The message that chokes `key` (0..127).
inline NoteChokeMessage noteChokeMessage(int key)
{
    using namespace notechoke;
    return {kStart, kNonCommercial, kTag1, kTag2, static_cast<uint8_t>(key & kMaxKey), kEnd};
}

// The key that `data` chokes, or -1 when it is not a choke.
inline int chokedKey(const uint8_t* data, int size)
{
    using namespace notechoke;
    if (data == nullptr || size != kNoteChokeBytes)
        return -1;
    const NoteChokeMessage head = noteChokeMessage(data[kKeyByte]);
    for (int i = 0; i < kNoteChokeBytes; ++i)
        if (data[i] != head[static_cast<size_t>(i)])
            return -1;
    return data[kKeyByte];
}
} // namespace Corvi
