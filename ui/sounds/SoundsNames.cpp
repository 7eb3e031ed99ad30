/*
 * Turns slot, program and kit numbers into the texts shown to the user, and derives starting sound
 * parameters from a General MIDI program. The name tables are indexed directly by slot or
 * zero-based program, so their order is part of the contract. Kit lookups walk two parallel
 * tables, one of names and one of three-digit numbers, joined by position. The parameter defaults
 * go through small classifiers that look at the program and, outside solo mode, at the slot's role
 * as well. The label methods read the current patch and the last loaded kit from the tab's slot
 * records and change nothing.
 */
#include "ui/sounds/SoundsTab.h"

#include "core/settings/DisplayNames.h"
#include "model/OctaveBias.h"

// Entry i belongs with entry i of kKitFamilyNumbers, so a kit must be inserted or moved in both
// tables at once. For example, "TR-808" at index 4 pairs with "025".
const std::array<const char*, SoundsTab::kKitCells> SoundsTab::kDrumKitNames = {
    "Standard", "Room", "Power", "Electronic", "TR-808", "Jazz", "Brush", "Orchestra", "SFX"};

// Indexed by slot in the style bank. Solo slots have no role and are labelled by number instead,
// as buildSlotLabel shows.
const std::array<const char*, SoundsTab::kSlots> SoundsTab::kStyleRoleNames = {"DRUMS",   "PERC", "BASS",   "CHORD 1",
                                                                               "CHORD 2", "PAD",  "LEAD 1", "LEAD 2"};

// General MIDI groups its programs in families of eight, so program / 8 gives the index here:
// program 24 gives 3, "GUITAR".
const std::array<const char*, SoundsTab::kFamilies> SoundsTab::kFamilyNames = {
    "PIANO", "CHROM.", "ORGAN",  "GUITAR",  "BASS",   "STRINGS", "ENSEMB.", "BRASS",
    "REED",  "PIPE",   "SYN.LD", "SYN.PAD", "SYN.FX", "ETHNIC",  "PERCUS.", "SFX"};

// Indexed by the zero-based program number, so program 0 is "Ac. Grand" and program 33 is "El.
// Finger". The order must stay that of General MIDI, because the range checks in gmRelease,
// gmDarkFilter and gmDefaultsInto use the same numbering.
const std::array<const char*, SoundsTab::kPrograms> SoundsTab::kInstrNames = {"Ac. Grand",
                                                                              "Bright Ac.",
                                                                              "Elec. Grand",
                                                                              "Honky-tonk",
                                                                              "El. Piano 1",
                                                                              "El. Piano 2",
                                                                              "Harpsichord",
                                                                              "Clavinet",
                                                                              "Celesta",
                                                                              "Glockenspiel",
                                                                              "Music Box",
                                                                              "Vibraphone",
                                                                              "Marimba",
                                                                              "Xylophone",
                                                                              "Tubular Bells",
                                                                              "Dulcimer",
                                                                              "Drawbar Org.",
                                                                              "Percussive",
                                                                              "Rock Organ",
                                                                              "Church Org.",
                                                                              "Reed Organ",
                                                                              "Accordion",
                                                                              "Harmonica",
                                                                              "Bandoneon",
                                                                              "Ac. Nylon",
                                                                              "Ac. Steel",
                                                                              "El. Jazz",
                                                                              "El. Clean",
                                                                              "El. Muted",
                                                                              "El. Overdrive",
                                                                              "El. Distortion",
                                                                              "El. Harmonics",
                                                                              "Ac. Bass",
                                                                              "El. Finger",
                                                                              "El. Picked",
                                                                              "Fretless",
                                                                              "Slap Bass 1",
                                                                              "Slap Bass 2",
                                                                              "Syn. Bass 1",
                                                                              "Syn. Bass 2",
                                                                              "Violin",
                                                                              "Viola",
                                                                              "Cello",
                                                                              "Contrabass",
                                                                              "Tremolo Str.",
                                                                              "Pizzicato",
                                                                              "Orch. Harp",
                                                                              "Timpani",
                                                                              "Str. Ens. 1",
                                                                              "Str. Ens. 2",
                                                                              "Syn. Str. 1",
                                                                              "Syn. Str. 2",
                                                                              "Choir Aahs",
                                                                              "Voice Oohs",
                                                                              "Synth Voice",
                                                                              "Orchestra Hit",
                                                                              "Trumpet",
                                                                              "Trombone",
                                                                              "Tuba",
                                                                              "Muted Trp.",
                                                                              "French Horn",
                                                                              "Brass Sect.",
                                                                              "Syn. Brass 1",
                                                                              "Syn. Brass 2",
                                                                              "Soprano Sax",
                                                                              "Alto Sax",
                                                                              "Tenor Sax",
                                                                              "Bari. Sax",
                                                                              "Oboe",
                                                                              "English Hn.",
                                                                              "Bassoon",
                                                                              "Clarinet",
                                                                              "Piccolo",
                                                                              "Flute",
                                                                              "Recorder",
                                                                              "Pan Flute",
                                                                              "Blown Bottle",
                                                                              "Shakuhachi",
                                                                              "Whistle",
                                                                              "Ocarina",
                                                                              "Lead 1",
                                                                              "Lead 2",
                                                                              "Lead 3",
                                                                              "Lead 4",
                                                                              "Lead 5",
                                                                              "Lead 6",
                                                                              "Lead 7",
                                                                              "Lead 8",
                                                                              "Pad 1 New Age",
                                                                              "Pad 2 Warm",
                                                                              "Pad 3 Poly",
                                                                              "Pad 4 Choir",
                                                                              "Pad 5 Bowed",
                                                                              "Pad 6 Metal",
                                                                              "Pad 7 Halo",
                                                                              "Pad 8 Sweep",
                                                                              "FX 1 Rain",
                                                                              "FX 2 Soundtrack",
                                                                              "FX 3 Crystal",
                                                                              "FX 4 Atmosph.",
                                                                              "FX 5 Brightness",
                                                                              "FX 6 Goblins",
                                                                              "FX 7 Echoes",
                                                                              "FX 8 Sci-fi",
                                                                              "Sitar",
                                                                              "Banjo",
                                                                              "Shamisen",
                                                                              "Koto",
                                                                              "Kalimba",
                                                                              "Bag Pipe",
                                                                              "Fiddle",
                                                                              "Shanai",
                                                                              "Tinkle Bell",
                                                                              "Agogo",
                                                                              "Steel Drums",
                                                                              "Woodblock",
                                                                              "Taiko Drum",
                                                                              "Melodic Tom",
                                                                              "Synth Drum",
                                                                              "Rev. Cymbal",
                                                                              "Fret Noise",
                                                                              "Breath Noise",
                                                                              "Seashore",
                                                                              "Bird Tweet",
                                                                              "Phone Ring",
                                                                              "Helicopter",
                                                                              "Applause",
                                                                              "Gunshot"};

namespace
{
// Kept as text because the leading zeros matter: these strings are compared with kit names and
// returned as registry keys, where "8" would not match "008".
const std::array<const char*, SoundsTab::kKitCells> kKitFamilyNumbers = {"000", "008", "016", "024", "025",
                                                                         "032", "040", "048", "056"};

// Both ends are included, so inRange(p, 47, 47) tests for a single program. If lo is above hi, the
// result is false.
bool inRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Release time in seconds for a program, found by a linear search for the span that contains it.
// Program 33 falls in 32 to 39 and gets 0.12, while program 47 has a span of its own and gets 0.6.
float gmRelease(int p)
{
    struct Span
    {
        int lo, hi;
        float seconds;
    };
    // The spans cover 0 to 127 without gap or overlap, so exactly one matches and their order does
    // not affect the result. When splitting a span, keep the neighbours adjoining: a hole would
    // raise no error but quietly fall through to 0.45.
    static constexpr Span kSpans[] = {{0, 1, 0.9f},    {2, 2, 0.45f},   {3, 3, 0.9f},    {4, 5, 0.45f},
                                      {6, 15, 0.6f},   {16, 23, 0.45f}, {24, 25, 0.75f}, {26, 31, 0.45f},
                                      {32, 39, 0.12f}, {40, 46, 0.45f}, {47, 47, 0.6f},  {48, 51, 0.9f},
                                      {52, 54, 0.75f}, {55, 87, 0.45f}, {88, 95, 0.75f}, {96, 127, 0.45f}};
    for (const auto& s : kSpans)
        if (inRange(p, s.lo, s.hi))
            return s.seconds;
    // Reached just for programs outside 0 to 127. gmDefaultsInto turns those away before it calls
    // this function.
    return 0.45f;
}

// Decides whether a program starts with its low-pass filter half closed. Two rules apply in the
// style bank alone and are tried first; the program ranges after them hold in both modes.
bool gmDarkFilter(bool solo, int slot, int p)
{
    // The style pad slot is dark whatever program it plays, so even program 0, which is in none of
    // the ranges below, returns true here.
    if (! solo && slot == SoundsTab::kPadSlot)
        return true;
    // Program 16 depends on the mode: it is dark in a style slot, but in solo mode it reaches the
    // ranges below, matches none and stays bright.
    if (! solo && p == 16)
        return true;
    // The holes between the ranges are deliberate parts of the result: 47, 55 and 87 stay bright
    // although their neighbours on both sides are dark. Program 110, the fiddle, is dark on its
    // own within a bright group.
    return inRange(p, 40, 46) || inRange(p, 48, 54) || inRange(p, 56, 86) || inRange(p, 88, 95) || p == 110;
}
} // namespace

// The Corvi:: qualifier is essential. Without it the call would find this method itself and
// recurse without end.
int SoundsTab::octaveBiasFor(bool solo, int slot, int program)
{
    return Corvi::octaveBiasFor(solo, slot, program);
}

// Fills params and bias with the starting sound for a program in a slot. It writes just the fields
// named below and leaves the others as the caller passed them, so a caller who wants a complete
// default must pass a freshly constructed SlotParams. Reusing a record that once held a bass
// would, for instance, leave its playMode at 1 for a piano.
void SoundsTab::gmDefaultsInto(Corvi::SlotParams& params, int& bias, bool solo, int slot, int p)
{
    // Cleared before the range check, so a rejected slot or program still gives a defined bias of
    // 0 while params stays untouched.
    bias = 0;
    if (! inRange(slot, 0, kSlots - 1) || ! inRange(p, 0, kPrograms - 1))
        return;

    // Bass is decided by role or by program. Program 0 in the style bass slot counts as bass, and
    // so does program 33 in any slot of either mode.
    const bool bass = (! solo && slot == kBassSlot) || inRange(p, 32, 39);
    // The groups interlock with the other classifiers: 45 to 47 are cut out of the string family,
    // and 55 stands alone between the swelling range that ends at 54 and the brass that starts at
    // 56.
    const bool decaying =
        inRange(p, 0, 15) || inRange(p, 24, 31) || inRange(p, 45, 47) || p == 55 || inRange(p, 104, 119);
    // No program is both swelling and decaying, but a swelling program in the style bass slot is
    // also bass, and then takes the curve of the one and the sustain of the other.
    const bool swelling = inRange(p, 48, 54) || inRange(p, 88, 95);

    params.attack = 0.0f;
    params.decay = 7.0f;
    // Bass and decaying programs get 1, all others 0. Program 24 therefore gets 1 and program 48
    // gets 0, unless program 48 sits in the style bass slot.
    params.sustain = (bass || decaying) ? 1.0f : 0.0f;
    // The release follows the program and ignores the role. A piano, program 0, in the style bass
    // slot keeps 0.9 seconds and does not get the 0.12 of the bass programs.
    params.release = gmRelease(p);
    // ampCurve and ampCurveK change as a pair: 2 with -4 for swelling programs, 0 with 6 for the
    // others.
    params.ampCurve = swelling ? 2 : 0;
    params.ampCurveK = swelling ? -4.0f : 6.0f;
    // Both low-pass fields are set from one value so that they start out in agreement: 0.5 for a
    // dark program, 1.0 otherwise.
    params.filterCutoff = params.filterLpNorm = gmDarkFilter(solo, slot, p) ? 0.5f : 1.0f;
    params.filterHpNorm = 0.0f;

    // Bass takes precedence, so program 24 in the style bass slot gets the bass range and mono
    // settings below and none of the guitar treatment.
    const bool styleGuitar = ! solo && ! bass && p == 24;
    // The low note depends on the exact bass program: 39 starts at 44, 33 at 31 and the other
    // basses at 24. Outside bass, the style guitar starts at 56 and everything else at 42.
    if (bass)
        params.noteRangeLo = p == 39 ? 44 : (p == 33 ? 31 : 24);
    else
        params.noteRangeLo = styleGuitar ? 56 : 42;
    // Of all the cases here, the style guitar alone switches the note range on and sets its upper
    // end. For the rest, noteRangeLo is stored but noteRangeOn keeps the value the caller passed
    // in.
    if (styleGuitar)
    {
        params.noteRangeHi = 127;
        params.noteRangeOn = true;
    }
    // These four mono settings are written for bass and never reset for other sounds, which is why
    // the incoming record matters.
    if (bass)
    {
        params.playMode = 1;
        params.monoHoldStolen = true;
        params.monoRetrigNew = false;
        params.monoRetrigStolen = false;
    }
    // Uses the same solo, slot and program as the parameters above, so the bias always belongs to
    // the sound just filled in.
    bias = octaveBiasFor(solo, slot, p);
}

// Maps a kit name to the key used to look it up, for example when building a picture's resource
// name. Built-in names match exactly, including case, so "Jazz" gives "032" but "jazz" falls
// through and stays "jazz".
juce::String SoundsTab::registryKeyForKitName(const juce::String& name)
{
    for (size_t i = 0; i < kDrumKitNames.size(); ++i)
        if (name == kDrumKitNames[i])
            return kKitFamilyNumbers[i];
    // Custom kits are keyed by their trimmed, lower-case name, so " My Kit " becomes "my kit". A
    // name that is already a number, such as "032", passes through unchanged, and an empty name
    // stays empty.
    return name.trim().toLowerCase();
}

// Gives the text to show for a kit, whether the caller holds its name or its number: "Jazz" and
// "032" lead to the same result. Other names are tidied by prettyName and then lose a leading
// number code, if they have one.
juce::String SoundsTab::displayNameForKit(const juce::String& name)
{
    if (name.isEmpty())
        return {};
    for (size_t i = 0; i < kDrumKitNames.size(); ++i)
        if (name == kDrumKitNames[i] || name == kKitFamilyNumbers[i])
            return Corvi::prettyName(kDrumKitNames[i]);

    const auto t = Corvi::prettyName(name);
    const int space = t.indexOfChar(' ');
    // indexOfChar returns -1 when there is no space. Requiring at least 1 also leaves out a space
    // in first place, which would make an empty code.
    if (space >= 1)
    {
        const auto code = t.substring(0, space);
        const auto rest = t.substring(space + 1).trim();
        // The dash tells a code from a number that is part of the name. "008-1 Studio" becomes
        // "Studio", while "808 Studio" stays whole. If nothing follows the code, the full text is
        // kept so that the display is never blanked.
        if (code.containsOnly("0123456789-") && code.containsChar('-') && rest.isNotEmpty())
            return rest;
    }
    return t;
}

// Finds the name for a slot by falling back step by step: the kit's display name, then the role
// name for a drum slot; the callback's name, then the built-in table for a melodic one. An
// out-of-range slot gives an empty string before any array is touched.
juce::String SoundsTab::instrumentNameForSlot(bool solo, int slot) const
{
    if (! inRange(slot, 0, kSlots - 1))
        return {};
    if (isDrumStyleSlot(slot, solo))
    {
        const auto shown = displayNameForKit(styleSlots[(size_t) slot].drumKit.lastLoadedKit);
        return shown.isNotEmpty() ? shown : juce::String(kStyleRoleNames[(size_t) slot]);
    }
    const int n = patch[patchBank(solo)][slot];
    // The callback is optional, and an empty answer counts as no answer. It receives the raw patch
    // number, so it can also name patches beyond the built-in table.
    if (getInstrumentName)
        if (auto name = getInstrumentName(n); name.isNotEmpty())
            return name;
    // In C++ the remainder of a negative number is negative, so one modulo would not be enough for
    // an index. With 128 programs, -1 becomes -1 + 128 = 127, and 130 becomes 2.
    return kInstrNames[(size_t) (((n % kPrograms) + kPrograms) % kPrograms)];
}

// Builds the line above the editor for the selected slot. selectedSlot indexes the arrays
// unchecked, so it must already lie within 0 to kSlots - 1.
juce::String SoundsTab::buildSlotLabel() const
{
    // Solo slots are counted from 1 for the user, so slot 0 reads "SOLO 1".
    const auto role =
        soloMode ? "SOLO " + juce::String(selectedSlot + 1) : juce::String(kStyleRoleNames[(size_t) selectedSlot]);
    juce::String what;
    if (selectedIsDrum())
    {
        // While an SFZ is active on the slot, its parameters live in a separate record, so the kit
        // name has to come from there.
        const auto& record =
            sfzActive(selectedSlot, false) ? sfzStyleSlots[(size_t) selectedSlot] : styleSlots[(size_t) selectedSlot];
        // The stored name is used as it is, without displayNameForKit, so a kit stored as "032"
        // reads "032 kit" here.
        const auto kit = record.drumKit.lastLoadedKit;
        what = kit.isEmpty() ? juce::String("(no kit)") : kit + " kit";
    }
    else
    {
        const int n = patch[patchBank(soloMode)][selectedSlot];
        // Unlike instrumentNameForSlot, this does not wrap: a patch outside the table shows "-"
        // and is not given the name of another program.
        what = inRange(n, 0, kPrograms - 1) ? juce::String(kFullInstrNames[(size_t) n]) : juce::String("-");
    }
    return "Editing: " + role + "  |  " + what;
}
