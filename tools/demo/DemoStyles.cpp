/*
 * Composes two demo styles in code and turns each into the bytes of a style file. A style crosses
 * fifteen section shapes with eight parts: section() makes one track per part, and a part writer
 * fills it through a Pattern according to the section's kind, level and bar count. Tempo, swing
 * and instrument programs come from the Flavour, so both styles share the same writing. The
 * writers count ticks from the start of their own section, not of the style. One set of channel
 * rules covering every section is added before the builder produces the bytes.
 */
#include "tools/demo/DemoStyles.h"

#include "tests/support/StyleFileBuilder.h"

#include <algorithm>
#include <array>

namespace Corvi::demo
{
namespace
{
using test::PstBuilder;
using test::PstCasmRecord;
using test::PstSection;
using test::PstTrack;

// A beat is 480 ticks, so an eighth is 240, a sixteenth 120 and a bar 1920. An eighth also divides
// evenly by three, which the swing offset uses.
constexpr int kPpqn = 480;
constexpr int kBeat = kPpqn;
constexpr int kEighth = kBeat / 2;
constexpr int kSixteenth = kBeat / 4;
constexpr int kBar = 4 * kBeat;
// An ending's last notes are let go inside its last bar, so that they fade
// before the band stops.
constexpr int kFinalNote = 3 * kBeat;

// General MIDI drum keys.
enum DrumKey : uint8_t
{
    kick = 36,
    sideStick = 37,
    snare = 38,
    clap = 39,
    lowTom = 41,
    closedHat = 42,
    openHat = 46,
    highTom = 48,
    crash = 49,
    ride = 51,
    tambourine = 54,
    cowbell = 56,
    lowConga = 64,
    highConga = 63,
    maracas = 70,
};

// Source channels of the eight parts, in the band's order.
enum Part : uint8_t
{
    drums = 9,
    percussion = 8,
    bass = 10,
    chord1 = 11,
    chord2 = 12,
    pad = 13,
    lead1 = 14,
    lead2 = 15,
};

enum class Kind
{
    intro,
    main,
    fill,
    fillBreak,
    ending
};

// What a section is: its kind, how busy it plays (0 quiet to 3 full) and its bars.
struct SectionShape
{
    const char* name;
    Kind kind;
    int level;
    int bars;
};

// The names are joined with commas into the rules' section list, so none may contain a comma. The
// break fill has to stay one bar long, because its notes are placed from tick 0 whatever the bar.
constexpr std::array<SectionShape, 15> kSections{{
    {"Main A", Kind::main, 0, 2},
    {"Main B", Kind::main, 1, 2},
    {"Main C", Kind::main, 2, 2},
    {"Main D", Kind::main, 3, 2},
    {"Fill In AA", Kind::fill, 0, 1},
    {"Fill In BB", Kind::fill, 1, 1},
    {"Fill In CC", Kind::fill, 2, 1},
    {"Fill In DD", Kind::fill, 3, 1},
    {"Fill In BA", Kind::fillBreak, 1, 1},
    {"Intro A", Kind::intro, 0, 2},
    {"Intro B", Kind::intro, 1, 2},
    {"Intro C", Kind::intro, 2, 4},
    {"Ending A", Kind::ending, 0, 2},
    {"Ending B", Kind::ending, 1, 2},
    {"Ending C", Kind::ending, 2, 4},
}};

// One style's character: tempo, feel and the sounds of its parts.
struct Flavour
{
    const char* title;
    float bpm;
    bool swing;
    int kit;         // drum kit program
    int bassProgram; // General MIDI programs
    int chord1Program;
    int chord2Program;
    int padProgram;
    int lead1Program;
    int lead2Program;
};

// The tempo comes from kPopEightBpm, the constant from which the demo performance works out its
// bar lines; a separate number here could let the two drift apart.
constexpr Flavour kPop{"Pop Eight", static_cast<float>(kPopEightBpm), false, 0, 33, 4, 25, 48, 61, 11};
constexpr Flavour kShuffle{"Soul Shuffle", 96.0f, true, 8, 34, 16, 27, 89, 56, 65};

// Writes the notes of one part in one section.
class Pattern
{
public:
    Pattern(PstTrack& track, const Flavour& flavour) : track(track), swing(flavour.swing) {}

    void note(int tick, int key, int velocity, int length)
    {
        // Keeps computed velocities in range. The lower limit is 1 because a MIDI note-on with
        // velocity 0 counts as a note-off.
        const auto v = static_cast<uint8_t>(std::clamp(velocity, 1, 127));
        track.notes.push_back({tick, length, static_cast<uint8_t>(key), v, 64});
    }
    // The n-th eighth of a bar, late on the off-beats when the style swings.
    int eighth(int bar, int n) const { return bar * kBar + n * kEighth + (swing && n % 2 == 1 ? kEighth / 3 : 0); }
    void chord(int tick, std::initializer_list<int> keys, int velocity, int length)
    {
        for (int key : keys)
            note(tick, key, velocity, length);
    }

private:
    PstTrack& track;
    bool swing;
};

void grooveBar(Pattern& p, int bar, int level, bool swing)
{
    const int hat = level >= 3 ? ride : closedHat;
    // Busy straight grooves run in sixteenths. Swung ones keep to eighths, whose off-beats
    // eighth() can delay.
    const int steps = level >= 2 && ! swing ? 16 : 8;
    for (int s = 0; s < steps; ++s)
    {
        const int tick = steps == 16 ? bar * kBar + s * kSixteenth : p.eighth(bar, s);
        const bool accent = steps == 16 ? s % 4 == 0 : s % 2 == 0;
        // The open hat replaces the ordinary stroke on the second-to-last step: tick 1680 of the
        // bar in sixteenths, but 1440, the fourth beat, in eighths.
        if (level >= 2 && s == steps - 2)
            p.note(tick, openHat, 80, kEighth);
        else
            p.note(tick, hat, accent ? 92 : 64, kSixteenth);
    }
    p.note(bar * kBar, kick, 100, kEighth);
    p.note(bar * kBar + 2 * kBeat, kick, 92, kEighth);
    if (level >= 1)
        p.note(p.eighth(bar, 5), kick, 88, kEighth);
    if (level >= 3)
        p.note(p.eighth(bar, 7), kick, 80, kEighth);
    const int backbeat = level == 0 ? sideStick : snare;
    const int accent = level == 0 ? 72 : 104;
    p.note(bar * kBar + kBeat, backbeat, accent, kEighth);
    p.note(bar * kBar + 3 * kBeat, backbeat, accent + 6, kEighth);
}

void fillBar(Pattern& p, int bar, int level)
{
    p.note(bar * kBar, kick, 112, kEighth);
    p.note(bar * kBar, closedHat, 80, kEighth);
    p.note(bar * kBar + kBeat, snare, 104, kEighth);
    // A snare roll rising into two toms; the kit's toms speak loud, so they come in soft.
    for (int s = 0; s < 6; ++s)
        p.note(bar * kBar + 2 * kBeat + s * kSixteenth, snare, 54 + 8 * s + 2 * level, kSixteenth);
    // The roll's six sixteenths cover ticks 960 to 1680, so the toms at 1680 and 1800 complete the
    // half bar. At level 3 the roll climbs from velocity 60 to 100.
    p.note(bar * kBar + 3 * kBeat + kEighth, highTom, 44 + 2 * level, kSixteenth);
    p.note(bar * kBar + 3 * kBeat + 3 * kSixteenth, lowTom, 48 + 2 * level, kSixteenth);
}

void drumPart(Pattern& p, const SectionShape& s, bool swing)
{
    for (int bar = 0; bar < s.bars; ++bar)
    {
        const bool last = bar == s.bars - 1;
        switch (s.kind)
        {
        case Kind::main:
            grooveBar(p, bar, s.level, swing);
            break;
        case Kind::fill:
            fillBar(p, bar, s.level);
            break;
        case Kind::fillBreak:
            p.note(0, kick, 116, kEighth);
            p.note(0, crash, 100, kBar);
            p.note(3 * kBeat + kEighth, snare, 90, kSixteenth);
            p.note(3 * kBeat + 3 * kSixteenth, snare, 100, kSixteenth);
            break;
        case Kind::intro:
            // An intro keeps to the quietest groove whatever its level, then closes with a fill;
            // for the drums the level shapes only that fill.
            if (last)
                fillBar(p, bar, s.level);
            else
                grooveBar(p, bar, 0, swing);
            break;
        case Kind::ending:
            if (last)
            {
                p.note(bar * kBar, kick, 120, kBeat);
                p.note(bar * kBar, crash, 110, 2 * kBar);
            }
            else
                grooveBar(p, bar, s.level, swing);
            break;
        }
    }
}

void percussionPart(Pattern& p, const SectionShape& s)
{
    if (s.kind == Kind::fillBreak)
    {
        p.note(0, tambourine, 90, kBeat);
        return;
    }
    // An ending's last bar is kept out of the pattern, leaving it to the single tambourine hit
    // added after the loop.
    const int bars = s.kind == Kind::ending ? s.bars - 1 : s.bars;
    for (int bar = 0; bar < bars; ++bar)
    {
        for (int n = 0; n < 8; ++n)
            p.note(p.eighth(bar, n), maracas, n % 2 == 0 ? 70 : 52, kSixteenth);
        p.note(bar * kBar + kBeat, tambourine, 76, kEighth);
        p.note(bar * kBar + 3 * kBeat, tambourine, 80, kEighth);
        if (s.level >= 2)
        {
            p.note(p.eighth(bar, 3), highConga, 84, kEighth);
            p.note(p.eighth(bar, 6), lowConga, 88, kEighth);
            p.note(p.eighth(bar, 7), highConga, 72, kEighth);
        }
        if (s.level >= 3)
            p.note(bar * kBar, cowbell, 70, kEighth);
    }
    if (s.kind == Kind::ending)
        p.note((s.bars - 1) * kBar, tambourine, 90, kBeat);
}

// Bass, chords and phrases are written over C major; the chord rules move them.
// The bass part sounds an octave above its notes (the SOUNDS page's octave
// bias of the BASS slot), so C1 here is heard as C2.
constexpr int kRoot = 24, kThird = 28, kFifth = 31, kSixth = 33, kOctave = 36;

void bassPart(Pattern& p, const SectionShape& s)
{
    if (s.kind == Kind::fillBreak)
    {
        p.note(0, kRoot, 110, kBeat);
        return;
    }
    for (int bar = 0; bar < s.bars; ++bar)
    {
        const bool last = bar == s.bars - 1;
        if (s.kind == Kind::ending && last)
        {
            p.note(bar * kBar, kRoot, 110, kFinalNote);
            continue;
        }
        // The ending's last bar is dealt with above, so this walking run serves fills and the
        // closing bar of intros. Fills are one bar long, so the run is all they play and their
        // level has no effect here.
        if ((s.kind == Kind::fill || s.kind == Kind::intro) && last)
        {
            const int run[] = {kRoot, kRoot, kThird, kFifth, kSixth, kFifth, kThird, kFifth};
            for (int n = 0; n < 8; ++n)
                p.note(p.eighth(bar, n), run[n], 100, kEighth - 20);
            continue;
        }
        switch (s.level)
        {
        case 0:
            p.note(bar * kBar, kRoot, 104, 2 * kBeat - 30);
            p.note(bar * kBar + 2 * kBeat, kFifth, 96, 2 * kBeat - 30);
            break;
        case 1:
            p.note(bar * kBar, kRoot, 106, kBeat + kEighth - 30);
            p.note(p.eighth(bar, 3), kRoot, 90, kEighth);
            p.note(bar * kBar + 2 * kBeat, kFifth, 98, kBeat - 30);
            p.note(bar * kBar + 3 * kBeat, kOctave, 92, kBeat - 30);
            break;
        default:
        {
            // Levels 2 and 3 share this line of eighths and differ only in its seventh note: the
            // octave at level 2, the sixth at level 3.
            const int line[] = {kRoot, kRoot, kOctave, kRoot, kFifth, kFifth, s.level >= 3 ? kSixth : kOctave, kFifth};
            for (int n = 0; n < 8; ++n)
                p.note(p.eighth(bar, n), line[n], n % 2 == 0 ? 106 : 88, kEighth - 30);
        }
        }
    }
}

void chordPart(Pattern& p, const SectionShape& s)
{
    const auto keys = {64, 67, 72};
    if (s.kind == Kind::fillBreak)
    {
        p.chord(0, keys, 96, kBeat);
        return;
    }
    for (int bar = 0; bar < s.bars; ++bar)
    {
        const int t = bar * kBar;
        if (s.kind == Kind::ending && bar == s.bars - 1)
        {
            p.chord(t, keys, 96, kFinalNote);
            continue;
        }
        // Every fill takes the level 2 rhythm, so even Fill In DD, at level 3, does not reach the
        // off-beat chords of the default case.
        switch (s.kind == Kind::fill ? 2 : s.level)
        {
        case 0:
            p.chord(t, keys, 80, kBar - 40);
            break;
        case 1:
            p.chord(t, keys, 84, 2 * kBeat - 40);
            p.chord(t + 2 * kBeat, keys, 80, 2 * kBeat - 40);
            break;
        case 2:
            p.chord(t, keys, 88, kBeat + kEighth - 30);
            p.chord(p.eighth(bar, 3), keys, 80, kBeat);
            p.chord(t + 3 * kBeat, keys, 84, kBeat - 30);
            break;
        default:
            for (int n = 1; n < 8; n += 2)
                p.chord(p.eighth(bar, n), keys, 86, kEighth);
        }
    }
}

void arpeggioPart(Pattern& p, const SectionShape& s)
{
    const int arp[] = {60, 64, 67, 72, 76, 72, 67, 64};
    if (s.kind == Kind::fillBreak)
        return p.note(0, 72, 90, kBeat);
    for (int bar = 0; bar < s.bars; ++bar)
    {
        if (s.kind == Kind::ending && bar == s.bars - 1)
        {
            p.chord(bar * kBar, {60, 67, 76}, 90, kFinalNote);
            continue;
        }
        // Stepping by two picks 60, 67, 76, 67 on the beats, a thinner arpeggio for quiet
        // sections. A fill plays all eight notes even at level 0.
        const int step = s.level == 0 && s.kind != Kind::fill ? 2 : 1;
        for (int n = 0; n < 8; n += step)
            p.note(p.eighth(bar, n), arp[n], n % 2 == 0 ? 84 : 70, kEighth + 60);
    }
}

void padPart(Pattern& p, const SectionShape& s)
{
    const int velocity = 64 + 8 * s.level;
    if (s.kind == Kind::fillBreak)
        return p.chord(0, {55, 60, 64}, velocity, kBeat);
    // An ending gets one chord across all its bars instead of one per bar. For two bars that is
    // 3840 - 480 - 20 = 3340 ticks, so the pad lets go 20 ticks before the final bass note and
    // chords do at 3360.
    const int length = s.kind == Kind::ending ? s.bars * kBar - kBeat : kBar;
    for (int bar = 0; bar < (s.kind == Kind::ending ? 1 : s.bars); ++bar)
        p.chord(bar * kBar, {55, 60, 64}, velocity, length - 20);
}

// A short answering phrase in the section's last bar; busier sections call more often.
void phrasePart(Pattern& p, const SectionShape& s, bool high)
{
    const int base = high ? 12 : 0;
    if (s.kind == Kind::fillBreak)
        return p.note(2 * kBeat, 79 + base, 96, kBeat);
    for (int bar = 0; bar < s.bars; ++bar)
    {
        // With the section lengths in use this takes in the last bar each time: two bars answer in
        // bar 1, four bars in bars 1 and 3. Level 3 answers in every bar.
        const bool answer = bar % 2 == 1 || s.bars == 1 || s.level >= 3;
        if (! answer)
            continue;
        const int t = bar * kBar;
        if (s.kind == Kind::ending && bar == s.bars - 1)
        {
            p.note(t, 72 + base, 100, kFinalNote);
            continue;
        }
        // The high part falls through 79, 76, 72 on off-beats, while the low part rises through
        // 67, 69, 72 from the third beat. The base offset is not applied here; it lifts only the
        // held notes of the break and the ending.
        if (high)
        {
            p.note(p.eighth(bar, 1), 79, 80, kEighth);
            p.note(p.eighth(bar, 3), 76, 76, kEighth);
            p.note(p.eighth(bar, 5), 72, 80, kBeat);
        }
        else
        {
            p.note(t + 2 * kBeat, 67, 96, kEighth);
            p.note(p.eighth(bar, 5), 69, 92, kEighth);
            p.note(t + 3 * kBeat, 72, 100, kBeat - 40);
        }
    }
}

// A part's setup volume v reaches its channel twice, as the style level and
// as the controller volume, so it weighs 40 log10(v / 127) dB: the volumes
// below balance the parts by ear at the velocities they are written with.
PstTrack trackFor(Part part, const Flavour& f)
{
    PstTrack t;
    t.channel = part;
    // Because the volume counts twice, halving it costs about 12 dB rather than 6. On that scale
    // 42 is about -19.2 dB and 19 about -33.0 dB.
    auto melodic = [&t](int program, int volume) { t.voice = {0, 0, int16_t(program), int16_t(volume), 64, 40, 0}; };
    switch (part)
    {
    case drums:
        t.drum = true;
        t.voice = {127, 0, int16_t(f.kit), 27, 64, 24, 0};
        break;
    case percussion:
        t.drum = true;
        t.voice = {127, 0, int16_t(f.kit), 28, 64, 24, 0};
        break;
    case bass:
        melodic(f.bassProgram, 25);
        break;
    case chord1:
        melodic(f.chord1Program, 19);
        break;
    case chord2:
        melodic(f.chord2Program, 21);
        break;
    case pad:
        melodic(f.padProgram, 25);
        break;
    case lead1:
        melodic(f.lead1Program, 42);
        break;
    case lead2:
        melodic(f.lead2Program, 27);
        break;
    }
    return t;
}

// This order sets the order of the tracks, and voiceNames in rules() is matched to it by index.
// The demo performance lists its part names in the same order, so an entry moved here has to move
// there too.
constexpr Part kParts[] = {drums, percussion, bass, chord1, chord2, pad, lead1, lead2};

PstSection section(const SectionShape& s, const Flavour& f)
{
    PstSection out;
    out.name = s.name;
    out.startTick = 0;
    out.endTick = s.bars * kBar;
    for (Part part : kParts)
    {
        PstTrack track = trackFor(part, f);
        // The Pattern holds a reference to the local track, so the track is moved into the section
        // only once its notes are complete; moved earlier, the notes written after that would be
        // lost.
        Pattern p(track, f);
        switch (part)
        {
        case drums:
            drumPart(p, s, f.swing);
            break;
        case percussion:
            percussionPart(p, s);
            break;
        case bass:
            bassPart(p, s);
            break;
        case chord1:
            chordPart(p, s);
            break;
        case chord2:
            arpeggioPart(p, s);
            break;
        case pad:
            padPart(p, s);
            break;
        case lead1:
            phrasePart(p, s, false);
            break;
        case lead2:
            phrasePart(p, s, true);
            break;
        }
        out.tracks.push_back(std::move(track));
    }
    return out;
}

// One rule per part for every section: drums play as written, the bass
// follows the chord's root and the others its chord tones.
std::vector<PstCasmRecord> rules()
{
    juce::StringArray names;
    for (const auto& s : kSections)
        names.add(s.name);
    const std::string all = names.joinIntoString(",").toStdString();
    const char* voiceNames[] = {"Drums", "Percussion", "Bass", "Chord 1", "Chord 2", "Pad", "Phrase 1", "Phrase 2"};
    std::vector<PstCasmRecord> out;
    for (size_t i = 0; i < std::size(kParts); ++i)
    {
        PstCasmRecord r;
        r.voiceName = voiceNames[i];
        r.sectionList = all;
        r.sourceChannel = r.destChannel = kParts[i];
        // Only drums and percussion get blocks of their own. The pitched parts keep the record's
        // defaults, so a change to those defaults in the builder alters how they follow the chord.
        if (kParts[i] == drums || kParts[i] == percussion)
            r.blocks = {1, 0, 0, 0, 127, 0, 1, 0, 0, 0, 127, 0, 1, 0, 0, 0, 127, 0};
        out.push_back(r);
    }
    return out;
}

std::vector<uint8_t> build(const Flavour& f)
{
    PstBuilder b;
    b.name = f.title;
    b.ppqn = kPpqn;
    b.bpm = f.bpm;
    for (const auto& s : kSections)
        b.sections.push_back(section(s, f));
    b.casm = rules();
    return b.build();
}
} // namespace

std::vector<DemoStyle> demoStyles()
{
    return {{"Pop Eight", build(kPop)}, {"Soul Shuffle", build(kShuffle)}};
}

int writeDemoStyles(const juce::File& stylesFolder)
{
    int written = 0;
    // A style that fails to write is left out of the count and the loop goes on, so a result below
    // 2 means a file is missing.
    for (const auto& style : demoStyles())
        if (test::writeBytes(stylesFolder.getChildFile(juce::String(style.fileName) + ".pst"), style.bytes))
            ++written;
    return written;
}
} // namespace Corvi::demo
