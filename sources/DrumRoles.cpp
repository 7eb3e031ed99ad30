/*
 * Holds the fixed list of drum roles and translates keys to roles, role ids to names and role ids
 * to groups. roleForKey works by offsets and does not read the table, so the table's key numbers
 * and the offsets must be kept in step by hand. The data is constant, so the methods share no
 * changing state. When a kit is loaded, roleForKey fills in roles that regions do not carry, and
 * the metal group later decides which sounds a kit takes from the shared one.
 */
#include "sources/DrumRoles.h"

#include <algorithm>
#include <array>

namespace Corvi
{
namespace
{
// Must equal the number of rows: a smaller value does not compile, and a larger one leaves blank
// rows at the end.
constexpr int kRoleCount = 149;

// Each row holds an id, a name and a key, with -1 for no key. For ids 1 to 49, 80 to 89 and 160 to
// 171 the key is the one roleForKey turns into that id. Other rows reuse keys: "808 Kick" has 36,
// but roleForKey(36) gives 2, so role 50 must come from the region itself. Names repeat too, as
// "Shaker" does for 48 and 147, so only the id identifies a role.
constexpr std::array<DrumRoleInfo, kRoleCount> kRoles = {{
    {0, "-", -1},
    {160, "Surdo Mute", 13},
    {161, "Surdo Open", 14},
    {162, "Hi Q", 15},
    {163, "Whip Slap", 16},
    {164, "Scratch H", 17},
    {165, "Scratch L", 18},
    {166, "Finger Snap (low)", 19},
    {167, "Click Noise", 20},
    {168, "Metronome Click", 21},
    {169, "Metronome Bell", 22},
    {170, "Seq Click L", 23},
    {171, "Seq Click H", 24},
    {80, "Brush Tap", 25},
    {81, "Brush Swirl", 26},
    {82, "Brush Slap", 27},
    {83, "Brush Tap Swirl", 28},
    {84, "Snare Roll", 29},
    {85, "Castanet", 30},
    {86, "Snare Soft", 31},
    {87, "Sticks", 32},
    {88, "Bass Drum Soft", 33},
    {89, "Open Rim Shot", 34},
    {1, "Acoustic Bass Drum", 35},
    {2, "Kick", 36},
    {3, "Side Stick", 37},
    {4, "Acoustic Snare", 38},
    {5, "Hand Clap", 39},
    {6, "Electric Snare", 40},
    {7, "Low Floor Tom", 41},
    {8, "Closed Hi-Hat", 42},
    {9, "High Floor Tom", 43},
    {10, "Pedal Hi-Hat", 44},
    {11, "Low Tom", 45},
    {12, "Open Hi-Hat", 46},
    {13, "Low-Mid Tom", 47},
    {14, "Hi-Mid Tom", 48},
    {15, "Crash Cymbal 1", 49},
    {16, "High Tom", 50},
    {17, "Ride Cymbal 1", 51},
    {18, "Chinese Cymbal", 52},
    {19, "Ride Bell", 53},
    {20, "Tambourine", 54},
    {21, "Splash Cymbal", 55},
    {22, "Cowbell", 56},
    {23, "Crash Cymbal 2", 57},
    {24, "Vibraslap", 58},
    {25, "Ride Cymbal 2", 59},
    {26, "Hi Bongo", 60},
    {27, "Low Bongo", 61},
    {28, "Mute Hi Conga", 62},
    {29, "Open Hi Conga", 63},
    {30, "Low Conga", 64},
    {31, "High Timbale", 65},
    {32, "Low Timbale", 66},
    {33, "High Agogo", 67},
    {34, "Low Agogo", 68},
    {35, "Cabasa", 69},
    {36, "Maracas", 70},
    {37, "Short Whistle", 71},
    {38, "Long Whistle", 72},
    {39, "Short Guiro", 73},
    {40, "Long Guiro", 74},
    {41, "Claves", 75},
    {42, "Hi Wood Block", 76},
    {43, "Low Wood Block", 77},
    {44, "Mute Cuica", 78},
    {45, "Open Cuica", 79},
    {46, "Mute Triangle", 80},
    {47, "Open Triangle", 81},
    {48, "Shaker", 82},
    {49, "Jingle Bell", 83},
    {50, "808 Kick", 36},
    {51, "808 Sub Kick", 36},
    {52, "808 Snare", 38},
    {53, "808 Clap", 39},
    {54, "808 Rim", 37},
    {55, "808 Cowbell", 56},
    {56, "808 Closed Hat", 42},
    {57, "808 Open Hat", 46},
    {58, "808 Conga", 63},
    {59, "808 Maracas", 70},
    {60, "909 Kick", 36},
    {61, "909 Snare", 38},
    {62, "909 Clap", 39},
    {63, "909 Closed Hat", 42},
    {64, "909 Open Hat", 46},
    {65, "909 Ride", 51},
    {66, "909 Crash", 49},
    {67, "909 Tom High", 50},
    {68, "909 Tom Mid", 47},
    {69, "909 Tom Low", 45},
    {70, "Trap Kick", 36},
    {71, "Trap Snare Snap", 40},
    {72, "Roll Long", -1},
    {73, "Roll Short", -1},
    {74, "Noise Rise", -1},
    {75, "Noise Fall", -1},
    {76, "Reverse Cymbal", -1},
    {77, "Vinyl Crack", -1},
    {78, "Clap Stack", 39},
    {79, "Finger Snap", -1},
    {100, "Darbuka Doum", 36},
    {101, "Darbuka Tak", 38},
    {102, "Darbuka Snap", 37},
    {103, "Doumbek Doum", 36},
    {104, "Doumbek Tak", 38},
    {105, "Riq Tek", 42},
    {106, "Riq Sak", 44},
    {107, "Riq Open", 46},
    {108, "Tabla Na", 60},
    {109, "Tabla Tin", 62},
    {110, "Tabla Tete", 64},
    {111, "Tabla Bayan", 45},
    {112, "Sagat Closed", 80},
    {113, "Sagat Open", 81},
    {114, "Def Tek", 42},
    {115, "Def Sak", 44},
    {116, "Tar Doum", 36},
    {117, "Tar Tek", 38},
    {118, "Bendir Hit", 41},
    {119, "Mazhar Hit", 54},
    {120, "Pandeiro Closed", 54},
    {121, "Pandeiro Open", 55},
    {122, "Pandeiro Shake", 69},
    {123, "Surdo Open", 41},
    {124, "Surdo Muted", 43},
    {125, "Caixa Snare", 38},
    {126, "Repinique", 50},
    {127, "Tamborim", 76},
    {128, "Agogo Big", 67},
    {129, "Agogo Small", 68},
    {130, "Conga Slap", 62},
    {131, "Conga Heel", 64},
    {132, "Bongo Martillo", 60},
    {133, "Quinto", 63},
    {134, "Tumba", 64},
    {135, "Chekere", 69},
    {136, "Guira", 73},
    {140, "Djembe Bass", 36},
    {141, "Djembe Tone", 38},
    {142, "Djembe Slap", 40},
    {143, "Taiko Hit", 36},
    {144, "Dhol Bass", 36},
    {145, "Dhol Tek", 38},
    {146, "Frame Drum Hit", 41},
    {147, "Shaker", 69},
    {148, "Tambura Drone", -1},
    {149, "Kalimba Note", -1},
}};

// Besides cymbals and hats this takes in cowbells, agogos and triangles. Adding an id here also
// makes kits drop their own sound of that role in favour of the one in kit "000".
constexpr uint8_t kMetalRoles[] = {8,  10, 12, 15, 17, 18, 19, 21, 22, 23,  25,  33,  34, 46,
                                   47, 55, 56, 57, 63, 64, 65, 66, 76, 112, 113, 128, 129};
constexpr uint8_t kKickRoles[] = {1, 2, 50, 51, 60, 70};
constexpr uint8_t kSnareRoles[] = {4, 5, 6, 52, 53, 61, 62, 71, 78, 79, 125};
constexpr uint8_t kRimRoles[] = {3, 41, 42, 43, 54};
constexpr uint8_t kTomRoles[] = {7, 9, 11, 13, 14, 16, 67, 68, 69};

// Each offset is added to the key. The three key spans join without a gap from 13 to 83, while the
// ids they lead to lie in separate blocks.
constexpr int kFirstGmKey = 35, kLastGmKey = 83, kGmKeyToRole = -34;
constexpr int kFirstMidLowKey = 25, kLastMidLowKey = 34, kMidLowKeyToRole = 55;
constexpr int kFirstLowKey = 13, kLastLowKey = 24, kLowKeyToRole = 147;

// Taking the array by reference keeps its length, so lists of different sizes share this search.
template <size_t N>
bool contains(const uint8_t (&ids)[N], int roleId)
{
    return std::find(std::begin(ids), std::end(ids), roleId) != std::end(ids);
}

// These two blocks are the roles that roleForKey gives for keys 13 to 34.
bool inLowZone(int roleId)
{
    return (roleId >= 80 && roleId <= 89) || (roleId >= 160 && roleId <= 171);
}
} // namespace

const std::vector<DrumRoleInfo>& DrumRoles::table()
{
    // Built on the first call and then shared, so the returned reference stays valid until the
    // program ends.
    static const std::vector<DrumRoleInfo> rows(kRoles.begin(), kRoles.end());
    return rows;
}

// Ids between the blocks, such as 90 or 137, have no row and give "(unknown)".
juce::String DrumRoles::nameOf(uint8_t roleId)
{
    for (const auto& row : kRoles)
        if (row.id == roleId)
            return row.name;
    return "(unknown)";
}

// No id stands in two lists, so the order of the tests does not affect the result; keep it that
// way when adding ids. The group follows the id, not the key: role 100 has key 36 like a kick but
// ends up in other, and "Snare Roll", id 84, counts as lowZone.
int DrumRoles::groupForRole(int roleId)
{
    if (contains(kKickRoles, roleId))
        return kicks;
    if (contains(kSnareRoles, roleId))
        return snares;
    if (contains(kRimRoles, roleId))
        return rims;
    if (contains(kTomRoles, roleId))
        return toms;
    if (contains(kMetalRoles, roleId))
        return metal;
    if (inLowZone(roleId))
        return lowZone;
    return other;
}

// Key 36 gives 36 - 34 = 2, key 25 gives 25 + 55 = 80 and key 13 gives 13 + 147 = 160. The highest
// result is 171 for key 24, so the cast to uint8_t loses nothing. Keys below 13 or above 83 have
// no role, and addElements skips such regions unless they carry their own.
uint8_t DrumRoles::roleForKey(int key)
{
    if (key >= kFirstGmKey && key <= kLastGmKey)
        return static_cast<uint8_t>(key + kGmKeyToRole);
    if (key >= kFirstMidLowKey && key <= kLastMidLowKey)
        return static_cast<uint8_t>(key + kMidLowKeyToRole);
    if (key >= kFirstLowKey && key <= kLastLowKey)
        return static_cast<uint8_t>(key + kLowKeyToRole);
    return kNone;
}
} // namespace Corvi
