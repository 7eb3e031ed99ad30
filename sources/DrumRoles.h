#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace Corvi
{
// What a drum sound is. Ids 1..49 are the General MIDI drum keys 35..83
// (id = key - 34), ids 80..89 the keys 25..34 and ids 160..171 the keys 13..24.
struct DrumRoleInfo
{
    uint8_t id = 0;
    const char* name = "";
    int gmNote = -1; // the key the role usually sits on, -1 for none
};

class DrumRoles
{
public:
    enum Group
    {
        kicks = 0,
        snares = 1, // snares, claps and snaps
        rims = 2,   // side stick, claves, wood blocks, rim
        toms = 3,
        metal = 4, // hi-hats, cymbals, bells, cowbells, triangles, agogos, sagats
        lowZone = 5,
        other = 6,
    };

    static constexpr uint8_t kNone = 0;

    // The 149 named roles, in table order. Any thread.
    static const std::vector<DrumRoleInfo>& table();

    // The name of the first row with that id; "(unknown)" when none has it.
    static juce::String nameOf(uint8_t roleId);

    static int groupForRole(int roleId);

    // The role that a kit region on this key plays when the pack names none;
    // kNone for keys outside 13..83.
    static uint8_t roleForKey(int key);
};
} // namespace Corvi
