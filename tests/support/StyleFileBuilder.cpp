/*
 * Writes style files for tests in two layouts. The raw one is a MIDI file with a single track,
 * whose timed events are sorted into delta times, followed by a CASM chunk of channel rules
 * grouped in segments. The other, begun by PSTY, is a fixed header with offsets to flat tables
 * that refer to each other by index and to a shared string pool. Builders gather values unchecked
 * and turn them into bytes in build(), so tests can also make malformed files. Two ready-made
 * styles at the end show both layouts in use.
 */
#include "tests/support/StyleFileBuilder.h"

#include <algorithm>
#include <cstring>

namespace Corvi::test
{
// Writes a MIDI variable-length number: seven bits per byte, highest group first, with the top bit
// set on all but the last. The groups are split off lowest first and so emitted backwards: 200
// becomes 81 48 in hex. The do loop makes zero still yield one byte.
void appendVarLen(Bytes& out, uint32_t v)
{
    uint8_t groups[5];
    int n = 0;
    do
    {
        groups[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0 && n < 5);
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
}

// Patches four existing bytes, low byte first; at() throws if they reach past the end. PstBuilder
// uses it to fill in header fields once their values are known.
void putU32le(Bytes& out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.at(offset + static_cast<size_t>(i)) = static_cast<uint8_t>(v >> (8 * i));
}

void putU16le(Bytes& out, size_t offset, uint32_t v)
{
    out.at(offset) = static_cast<uint8_t>(v);
    out.at(offset + 1) = static_cast<uint8_t>(v >> 8);
}

void putU32be(Bytes& out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.at(offset + static_cast<size_t>(i)) = static_cast<uint8_t>(v >> (8 * (3 - i)));
}

// The declared length is written as given, so a test can make it disagree with the content. Unlike
// in RIFF proper, it goes high byte first and odd content gets no pad byte.
Bytes riffChunk(const char* id, const Bytes& content, uint32_t declaredLength)
{
    Bytes out(id, id + 4);
    appendU32be(out, declaredLength);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Bytes riffChunk(const char* id, const Bytes& content)
{
    return riffChunk(id, content, static_cast<uint32_t>(content.size()));
}

namespace
{
// The 20 bytes that Ctab and Ctb2 rules have in common, ahead of their blocks.
void appendRuleHead(Bytes& out, const CasmRule& r)
{
    out.push_back(r.sourceChannel);
    // Shorter names are filled with zeros; longer ones are cut at eight bytes, which leaves no
    // closing zero.
    char name[8] = {};
    std::memcpy(name, r.name.data(), std::min<size_t>(8, r.name.size()));
    out.insert(out.end(), name, name + 8);
    out.push_back(r.destChannel);
    out.push_back(r.flag);
    appendU16be(out, r.noteMask);
    // Five bytes, highest first, so the low 40 bits of the mask are kept.
    for (int i = 4; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(r.chordMask >> (8 * i)));
    out.push_back(r.sourceRoot);
    out.push_back(r.sourceChordType);
}

void appendTrailer(Bytes& out, const CasmRule& r)
{
    // Without a trailer the rule simply ends after its blocks.
    if (! r.withTrailer)
        return;
    const uint8_t trailer[6] = {0, static_cast<uint8_t>(r.drum ? 1 : 0), 0, 0, r.trailerByte1, r.trailerByte2};
    out.insert(out.end(), trailer, trailer + 6);
}

// The length prefix is variable-length, so content of 128 bytes or more takes a second length
// byte.
Bytes metaEvent(uint8_t type, const Bytes& content)
{
    Bytes out{0xFF, type};
    appendVarLen(out, static_cast<uint32_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}
} // namespace

// Carries the low block alone; the mid and high blocks and the range limits are left out of this
// older form.
Bytes ctabContent(const CasmRule& rule)
{
    Bytes out;
    appendRuleHead(out, rule);
    out.insert(out.end(), rule.low.begin(), rule.low.end());
    appendTrailer(out, rule);
    return out;
}

Bytes ctb2Content(const CasmRule& rule)
{
    Bytes out;
    appendRuleHead(out, rule);
    // The two limits come before the three blocks, whose order is low, mid, high.
    out.push_back(rule.midRangeLow);
    out.push_back(rule.midRangeHigh);
    for (const auto* block : {&rule.low, &rule.mid, &rule.high})
        out.insert(out.end(), block->begin(), block->end());
    appendTrailer(out, rule);
    return out;
}

// Opens a default segment when none exists, so a rule may be added before any call to segment().
CasmBuilder::Segment& CasmBuilder::current()
{
    if (segments.empty())
        segments.push_back({});
    return segments.back();
}

// Rules added from now on go into this segment until another is opened.
CasmBuilder& CasmBuilder::segment(const std::string& sectionList)
{
    segments.push_back({true, sectionList, {}});
    return *this;
}

CasmBuilder& CasmBuilder::segmentWithoutSdec()
{
    segments.push_back({false, {}, {}});
    return *this;
}

CasmBuilder& CasmBuilder::rawChunk(const char* id, const Bytes& content)
{
    // The chunk is encoded at once, so later changes to the caller's rule have no effect, and
    // chunks keep the order of the calls.
    const auto chunk = riffChunk(id, content);
    auto& body = current().body;
    body.insert(body.end(), chunk.begin(), chunk.end());
    return *this;
}

CasmBuilder& CasmBuilder::ctab(const CasmRule& rule)
{
    return rawChunk("Ctab", ctabContent(rule));
}

CasmBuilder& CasmBuilder::ctb2(const CasmRule& rule)
{
    return rawChunk("Ctb2", ctb2Content(rule));
}

CasmBuilder& CasmBuilder::cntt(const Bytes& content)
{
    return rawChunk("Cntt", content);
}

// Works from the inside out, because each enclosing chunk needs the finished size of its content.
// With no segments the result is a bare CASM header of eight bytes.
Bytes CasmBuilder::build() const
{
    Bytes content;
    for (const auto& s : segments)
    {
        Bytes seg;
        // The section list has to lead the segment, ahead of the rules that apply to it.
        if (s.hasSdec)
            seg = riffChunk("Sdec", textBytes(s.sections));
        seg.insert(seg.end(), s.body.begin(), s.body.end());
        const auto chunk = riffChunk("CSEG", seg);
        content.insert(content.end(), chunk.begin(), chunk.end());
    }
    return riffChunk("CASM", content);
}

RawStyleBuilder::RawStyleBuilder(int ppqnIn) : ppqn(ppqnIn) {}

// Ticks are absolute and may come in any order; trackEvents sorts them and turns them into deltas.
// The bytes are taken as they are.
RawStyleBuilder& RawStyleBuilder::event(uint32_t tick, const Bytes& bytes)
{
    timed.push_back({tick, bytes});
    return *this;
}

// The denominator is given as a power of two, so 4/4 is passed as 4 and 2.
RawStyleBuilder& RawStyleBuilder::timeSignature(uint32_t tick, int numerator, int denominatorPower)
{
    return event(tick,
                 metaEvent(0x58, {static_cast<uint8_t>(numerator), static_cast<uint8_t>(denominatorPower), 24, 8}));
}

RawStyleBuilder& RawStyleBuilder::tempo(uint32_t tick, double bpm)
{
    // Microseconds per quarter note, rounded: 120 BPM gives 500000, written as 07 A1 20. Three
    // bytes hold tempos down to about 3.58 BPM; a slower one loses its top bits.
    const auto micros = static_cast<uint32_t>(60000000.0 / bpm + 0.5);
    return event(tick, metaEvent(0x51, {static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8),
                                        static_cast<uint8_t>(micros)}));
}

RawStyleBuilder& RawStyleBuilder::trackName(uint32_t tick, const std::string& text)
{
    return event(tick, metaEvent(0x03, textBytes(text)));
}

RawStyleBuilder& RawStyleBuilder::marker(uint32_t tick, const std::string& text)
{
    return event(tick, metaEvent(0x06, textBytes(text)));
}

// The channel counts from 0 and is merged into the status byte, so 9 gives B9 in hex; above 15 it
// would spoil the message type. This holds for the other channel events too.
RawStyleBuilder& RawStyleBuilder::controller(uint32_t tick, int channel, int number, int value)
{
    return event(tick,
                 {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number), static_cast<uint8_t>(value)});
}

RawStyleBuilder& RawStyleBuilder::program(uint32_t tick, int channel, int programNumber)
{
    return event(tick, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(programNumber)});
}

RawStyleBuilder& RawStyleBuilder::noteOn(uint32_t tick, int channel, int key, int velocity)
{
    return event(tick,
                 {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
}

RawStyleBuilder& RawStyleBuilder::noteOff(uint32_t tick, int channel, int key, int velocity)
{
    return event(tick,
                 {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
}

// Queues the note-off right after its note-on. On a shared tick the order of the calls decides, so
// a note added earlier ends before a later one restarts the same key.
RawStyleBuilder& RawStyleBuilder::note(uint32_t tick, int channel, int key, int velocity, uint32_t length)
{
    noteOn(tick, channel, key, velocity);
    return noteOff(tick + length, channel, key);
}

RawStyleBuilder& RawStyleBuilder::withoutEndOfTrack()
{
    endOfTrack = false;
    return *this;
}

RawStyleBuilder& RawStyleBuilder::casm(const CasmBuilder& rules)
{
    // Built at once: rules added to the builder afterwards are not seen, and a second call
    // replaces the first.
    casmChunk = rules.build();
    return *this;
}

// These chunks land between the track and the CASM chunk, while trailingChunk puts its own after
// it. Repeated calls append.
RawStyleBuilder& RawStyleBuilder::chunkAfterTrack(const Bytes& chunk)
{
    afterTrack.insert(afterTrack.end(), chunk.begin(), chunk.end());
    return *this;
}

RawStyleBuilder& RawStyleBuilder::trailingChunk(const Bytes& chunk)
{
    trailing.insert(trailing.end(), chunk.begin(), chunk.end());
    return *this;
}

Bytes RawStyleBuilder::trackEvents() const
{
    auto sorted = timed;
    // The sort must be stable, as events on one tick keep the order they were added in; a bank
    // select has to stay ahead of its program change.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
    Bytes out;
    uint32_t last = 0;
    for (const auto& t : sorted)
    {
        // Each event stores its distance from the one before: ticks 0, 1920 and 960 are written as
        // 0, 960 and 960.
        appendVarLen(out, t.tick - last);
        last = t.tick;
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
    }
    if (endOfTrack)
    {
        // The end falls on the last event's tick, so a section that should last longer needs an
        // event near its end.
        appendVarLen(out, 0);
        const Bytes end{0xFF, 0x2F, 0x00};
        out.insert(out.end(), end.begin(), end.end());
    }
    return out;
}

Bytes RawStyleBuilder::build() const
{
    Bytes out{'M', 'T', 'h', 'd'};
    appendU32be(out, 6);
    appendU16be(out, static_cast<uint32_t>(format));
    // The header states the trackCount field, whatever it is set to, though one track is written.
    appendU16be(out, static_cast<uint32_t>(trackCount));
    appendU16be(out, static_cast<uint32_t>(ppqn));
    const auto track = riffChunk("MTrk", trackEvents());
    out.insert(out.end(), track.begin(), track.end());
    out.insert(out.end(), afterTrack.begin(), afterTrack.end());
    // Empty, and so absent from the file, unless casm() was called.
    out.insert(out.end(), casmChunk.begin(), casmChunk.end());
    out.insert(out.end(), trailing.begin(), trailing.end());
    return out;
}

namespace
{
// Gathers zero-terminated texts and hands out their offsets from the start of the pool. Equal
// texts are stored again rather than shared.
class StringPool
{
public:
    uint32_t add(const std::string& text)
    {
        const auto offset = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return offset;
    }
    Bytes bytes;
};

void appendI16le(Bytes& out, int16_t v)
{
    appendU16le(out, static_cast<uint16_t>(v));
}
} // namespace

// Fills the tables first, then the header, and last appends the tables while noting where each one
// lands. All texts must enter the pool before it is placed, since its size and bytes are copied
// then.
Bytes PstBuilder::build() const
{
    StringPool pool;
    const uint32_t nameOffset = pool.add(name);

    Bytes sectionTable, trackTable, noteTable, eventTable, casmTable;
    // Running totals that double as the index of the next record in each table.
    uint32_t trackCount = 0, noteCount = 0, eventCount = 0;
    for (const auto& s : sections)
    {
        appendU32le(sectionTable, pool.add(s.name));
        appendU32le(sectionTable, static_cast<uint32_t>(s.startTick));
        appendU32le(sectionTable, static_cast<uint32_t>(s.endTick));
        // Still the index of this section's first track, because the inner loop has yet to advance
        // it.
        appendU16le(sectionTable, trackCount);
        appendU16le(sectionTable, static_cast<uint32_t>(s.tracks.size()));
        sectionTable.resize(sectionTable.size() + 8, 0);
        for (const auto& t : s.tracks)
        {
            // A forced count replaces the true one in the record alone, which lets a test claim
            // more or fewer notes than exist. The totals below go by the real sizes, so later
            // tracks still point at their own notes.
            const auto notes = uint32_t(t.forcedNoteCount.value_or(int32_t(t.notes.size())));
            const auto events = uint32_t(t.forcedEventCount.value_or(int32_t(t.events.size())));
            appendU32le(trackTable, noteCount);
            appendU32le(trackTable, notes);
            appendU32le(trackTable, eventCount);
            appendU32le(trackTable, events);
            trackTable.push_back(t.channel);
            trackTable.push_back(0);
            trackTable.push_back(t.drum ? 1 : 0);
            trackTable.push_back(0);
            for (auto v : t.voice)
                appendI16le(trackTable, v);
            trackTable.resize(trackTable.size() + 2, 0);
            for (const auto& n : t.notes)
            {
                appendU32le(noteTable, static_cast<uint32_t>(n.tick));
                appendU32le(noteTable, static_cast<uint32_t>(n.length));
                // The fourth byte fills the note record to 12 bytes; event records are filled to 8
                // in the same way.
                noteTable.insert(noteTable.end(), {n.key, n.velocity, n.releaseVelocity, 0});
            }
            for (const auto& e : t.events)
            {
                appendU32le(eventTable, static_cast<uint32_t>(e.tick));
                eventTable.insert(eventTable.end(), {e.status, e.data1, e.data2, 0});
            }
            ++trackCount;
            noteCount += static_cast<uint32_t>(t.notes.size());
            eventCount += static_cast<uint32_t>(t.events.size());
        }
    }
    for (const auto& c : casm)
    {
        appendU32le(casmTable, pool.add(c.voiceName));
        appendU32le(casmTable, pool.add(c.sectionList));
        casmTable.insert(casmTable.end(), {c.sourceChannel, c.destChannel, c.flags, c.sourceRoot, c.sourceChordType,
                                           c.midRangeLow, c.midRangeHigh, 0});
        casmTable.insert(casmTable.end(), c.blocks.begin(), c.blocks.end());
        casmTable.insert(casmTable.end(), c.noteMask.begin(), c.noteMask.end());
        casmTable.insert(casmTable.end(), c.chordMask.begin(), c.chordMask.end());
        casmTable.resize(casmTable.size() + 7, 0);
    }

    // Starts zeroed, so header fields not set below read as 0.
    Bytes out(kHeaderSize, 0);
    std::memcpy(out.data(), "PSTY", 4);
    putU16le(out, kVersionOffset, static_cast<uint16_t>(version));
    putU32le(out, kPpqnOffset, static_cast<uint32_t>(ppqn));
    uint32_t bpmBits = 0;
    // Copies the float's bits so that they can be written in a fixed byte order.
    std::memcpy(&bpmBits, &bpm, 4);
    putU32le(out, 12, bpmBits);
    out[16] = numerator;
    out[17] = denominator;
    putU16le(out, kSectionCountOffset, static_cast<uint32_t>(sections.size()));
    putU16le(out, kTrackCountOffset, trackCount);
    putU16le(out, kCasmCountOffset, static_cast<uint32_t>(casm.size()));
    putU32le(out, kNoteCountOffset, noteCount);
    putU32le(out, kEventCountOffset, eventCount);
    putU32le(out, kNameOffset, nameOffset);

    // The table's offset is the file's size before it is appended, so the first table starts at
    // kHeaderSize and the order of these calls is the order in the file.
    auto place = [&](size_t headerOffset, const Bytes& table)
    {
        putU32le(out, headerOffset, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), table.begin(), table.end());
    };
    putU32le(out, kPoolSizeOffset, static_cast<uint32_t>(pool.bytes.size()));
    place(kPoolOffset, pool.bytes);
    place(kSectionTableOffset, sectionTable);
    place(kTrackTableOffset, trackTable);
    place(kNoteTableOffset, noteTable);
    place(kEventTableOffset, eventTable);
    place(kCasmTableOffset, casmTable);
    putU32le(out, kVoiceCountOffset, voiceRecords);
    // Voice records are blank, 24 zero bytes apiece; just their number can be chosen.
    place(kVoiceTableOffset, Bytes(voiceRecords * 24, 0));
    return out;
}

// A small style with bass, chord and drums in two sections that differ in name alone, and rules
// for the bass and chord channels.
Bytes simplePst(const std::string& styleName, float bpm)
{
    PstBuilder b;
    b.name = styleName;
    b.bpm = bpm;
    PstTrack bass;
    bass.channel = 10;
    bass.voice = {0, 0, 33, 100, 64, 40, 0};
    // Four notes 1920 ticks apart, at 0, 1920, 3840 and 5760, filling the section's 7680 ticks
    // with keys 36 to 39.
    for (int beat = 0; beat < 4; ++beat)
        bass.notes.push_back({beat * 1920, 960, uint8_t(36 + beat), 100, 64});
    PstTrack chord;
    chord.channel = 11;
    chord.voice = {0, 0, 0, 90, 64, 40, 0};
    for (int key : {60, 64, 67})
        chord.notes.push_back({0, 1920, uint8_t(key), 90, 64});
    PstTrack drums;
    drums.channel = 9;
    drums.drum = true;
    drums.voice = {127, 0, 0, 100, 64, 0, 0};
    drums.notes.push_back({0, 120, 36, 110, 64});
    drums.notes.push_back({3840, 120, 38, 110, 64});
    b.sections.push_back({"Main A", 0, 7680, {bass, chord, drums}});
    b.sections.push_back({"Main B", 0, 7680, {bass, chord, drums}});
    PstCasmRecord bassRule;
    bassRule.voiceName = "Bass";
    bassRule.sectionList = "Main A,Main B";
    bassRule.sourceChannel = 10;
    bassRule.destChannel = 10;
    bassRule.flags = 1;
    // Starts as a copy, so the section list and other shared fields stay the same as the bass
    // rule's.
    PstCasmRecord chordRule = bassRule;
    chordRule.voiceName = "Chord1";
    chordRule.sourceChannel = 11;
    chordRule.destChannel = 11;
    chordRule.flags = 0;
    b.casm = {bassRule, chordRule};
    return b.build();
}

// The raw counterpart of simplePst: a setup bar, then a bar of Main A and a bar of fill, with Ctb2
// rules for all three channels.
Bytes simpleRawStyle(const std::string& styleName)
{
    constexpr int kPpqn = 1920;
    // 7680 ticks. The setup occupies the first bar, Main A starts at 7680, the fill at 15360, and
    // the last event falls on 23039.
    constexpr uint32_t kBar = 4 * kPpqn;
    RawStyleBuilder raw(kPpqn);
    raw.trackName(0, styleName).timeSignature(0, 4, 2).tempo(0, 100.0).marker(0, "SFF2").marker(0, "SInt");
    // Bank select (controllers 0 and 32) goes before the program change it applies to; controller
    // 7 then sets the volume.
    raw.controller(0, 10, 0, 0).controller(0, 10, 32, 0).program(0, 10, 33).controller(0, 10, 7, 100);
    raw.controller(0, 11, 0, 0).controller(0, 11, 32, 0).program(0, 11, 0).controller(0, 11, 7, 90);
    raw.controller(0, 9, 0, 127).program(0, 9, 0);
    raw.marker(kBar, "Main A");
    for (uint32_t beat = 0; beat < 4; ++beat)
    {
        raw.note(kBar + beat * kPpqn, 10, 36 + int(beat), 100, 960);
        raw.note(kBar + beat * kPpqn, 9, 36, 110, 120);
    }
    for (int key : {60, 64, 67})
        raw.note(kBar, 11, key, 90, kPpqn);
    raw.marker(2 * kBar, "Fill In AA");
    raw.note(2 * kBar, 10, 40, 100, 960);
    raw.note(2 * kBar, 9, 38, 110, 120);
    raw.noteOff(3 * kBar - 1, 10, 41); // keeps the section a whole bar long

    CasmBuilder casm;
    CasmRule bassRule;
    bassRule.name = "Bass";
    bassRule.sourceChannel = 10;
    bassRule.destChannel = 10;
    // Copied after the channels are set, so both channel fields have to be replaced here and in
    // the drum rule.
    CasmRule chordRule = bassRule;
    chordRule.name = "Chord1";
    chordRule.sourceChannel = 11;
    chordRule.destChannel = 11;
    CasmRule drumRule = bassRule;
    drumRule.name = "Rhythm";
    drumRule.sourceChannel = 9;
    drumRule.destChannel = 9;
    drumRule.drum = true;
    casm.segment("Main A,Fill In AA").ctb2(bassRule).ctb2(chordRule).ctb2(drumRule);
    return raw.casm(casm).build();
}
} // namespace Corvi::test
