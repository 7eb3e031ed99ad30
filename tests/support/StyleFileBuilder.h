#pragma once

// Byte builders for style files in tests: raw styles (a type 0 MIDI file whose
// markers start the sections, followed by a CASM chunk and optional trailing
// chunks) and .pst containers. They write what the tests ask for, including
// wrong lengths and offsets, so readers can be tried on damaged files.
//
//   RawStyleBuilder raw(1920);
//   raw.marker(0, "SFF2").marker(1920, "Main A").note(1920, 10, 48, 100, 480);
//   CasmBuilder casm;
//   casm.segment("Main A").ctab(CasmRule{.sourceChannel = 10, .destChannel = 10});
//   auto bytes = raw.casm(casm).build();

#include "tests/support/ByteAppend.h"
#include "tests/support/PrbBuilder.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvi::test
{

void appendVarLen(Bytes& out, uint32_t v);
void putU32le(Bytes& out, size_t offset, uint32_t v);
void putU16le(Bytes& out, size_t offset, uint32_t v);
void putU32be(Bytes& out, size_t offset, uint32_t v);

// A four-character id, a big-endian length (the content's, unless given) and the content.
Bytes riffChunk(const char* id, const Bytes& content);
Bytes riffChunk(const char* id, const Bytes& content, uint32_t declaredLength);

// writeBytes(file, bytes) comes from the pack builder.

// One chord-translation rule as a raw style stores it.
struct CasmRule
{
    uint8_t sourceChannel = 10;
    uint8_t destChannel = 10;
    std::string name = "Part";
    uint8_t flag = 0;
    uint16_t noteMask = 0x0FFF;
    uint64_t chordMask = 0x3FFFFFFFFull; // the 34 chord types
    uint8_t sourceRoot = 0;
    uint8_t sourceChordType = 2; // Maj7
    uint8_t midRangeLow = 0;     // Ctb2 only
    uint8_t midRangeHigh = 127;  // Ctb2 only
    // ntr, ntt, highKey, noteLowLimit, noteHighLimit, rtr; Ctab uses `low` only.
    std::array<uint8_t, 6> low{0, 1, 0, 0, 127, 1};
    std::array<uint8_t, 6> mid{0, 1, 0, 0, 127, 1};
    std::array<uint8_t, 6> high{0, 1, 0, 0, 127, 1};
    bool withTrailer = true;
    bool drum = false;
    uint8_t trailerByte1 = 0;
    uint8_t trailerByte2 = 127;
};

// The content of a Ctab (SFF1) or Ctb2 (SFF2) chunk for a rule.
Bytes ctabContent(const CasmRule& rule);
Bytes ctb2Content(const CasmRule& rule);

// A CASM chunk: segments of an Sdec section list and their rule chunks.
class CasmBuilder
{
public:
    CasmBuilder& segment(const std::string& sectionList); // starts a CSEG with an Sdec
    CasmBuilder& segmentWithoutSdec();
    CasmBuilder& ctab(const CasmRule& rule);
    CasmBuilder& ctb2(const CasmRule& rule);
    CasmBuilder& cntt(const Bytes& content = {0, 0});
    CasmBuilder& rawChunk(const char* id, const Bytes& content); // inside the current segment

    Bytes build() const; // the whole "CASM" chunk

private:
    struct Segment
    {
        bool hasSdec = true;
        std::string sections;
        Bytes body;
    };
    std::vector<Segment> segments;
    Segment& current();
};

// A raw style. Events are written in tick order (stable for equal ticks).
class RawStyleBuilder
{
public:
    explicit RawStyleBuilder(int ppqn = 1920);

    RawStyleBuilder& timeSignature(uint32_t tick, int numerator, int denominatorPower);
    RawStyleBuilder& tempo(uint32_t tick, double bpm);
    RawStyleBuilder& trackName(uint32_t tick, const std::string& text);
    RawStyleBuilder& marker(uint32_t tick, const std::string& text);
    RawStyleBuilder& controller(uint32_t tick, int channel, int number, int value);
    RawStyleBuilder& program(uint32_t tick, int channel, int program);
    RawStyleBuilder& noteOn(uint32_t tick, int channel, int key, int velocity);
    RawStyleBuilder& noteOff(uint32_t tick, int channel, int key, int velocity = 0);
    // A note-on and, `length` ticks later, a note-off.
    RawStyleBuilder& note(uint32_t tick, int channel, int key, int velocity, uint32_t length);
    // Any event bytes (status included) at a tick.
    RawStyleBuilder& event(uint32_t tick, const Bytes& bytes);
    // Leaves out the end-of-track meta event.
    RawStyleBuilder& withoutEndOfTrack();

    RawStyleBuilder& casm(const CasmBuilder& rules);
    RawStyleBuilder& chunkAfterTrack(const Bytes& chunk); // raw bytes after the track (before CASM)
    RawStyleBuilder& trailingChunk(const Bytes& chunk);   // raw bytes after the CASM chunk

    Bytes trackEvents() const; // the MTrk content
    Bytes build() const;

    int ppqn;
    int format = 0;
    int trackCount = 1;

private:
    struct Timed
    {
        uint32_t tick;
        Bytes bytes;
    };
    std::vector<Timed> timed;
    bool endOfTrack = true;
    Bytes afterTrack;
    Bytes casmChunk;
    Bytes trailing;
};

// .pst container records.
struct PstNote
{
    int32_t tick = 0; // relative to the section start
    int32_t length = 480;
    uint8_t key = 60;
    uint8_t velocity = 100;
    uint8_t releaseVelocity = 64;
};

struct PstEvent
{
    int32_t tick = 0;
    uint8_t status = 0xB0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

struct PstTrack
{
    uint8_t channel = 10;
    bool drum = false;
    // bank MSB, bank LSB, program, volume, pan, reverb, chorus; -1 = not set
    std::array<int16_t, 7> voice{-1, -1, -1, -1, -1, -1, -1};
    std::vector<PstNote> notes;
    std::vector<PstEvent> events;
    // When set, the record claims these ranges instead of the ones the builder lays out.
    std::optional<int32_t> forcedNoteCount;
    std::optional<int32_t> forcedEventCount;
};

struct PstSection
{
    std::string name = "Main A";
    int32_t startTick = 0;
    int32_t endTick = 7680;
    std::vector<PstTrack> tracks;
};

struct PstCasmRecord
{
    std::string voiceName = "Part";
    std::string sectionList = "Main A";
    uint8_t sourceChannel = 10;
    uint8_t destChannel = 10;
    uint8_t flags = 0; // bit 0: the mid block is a bass part
    uint8_t sourceRoot = 0;
    uint8_t sourceChordType = 2;
    uint8_t midRangeLow = 0;
    uint8_t midRangeHigh = 127;
    std::array<uint8_t, 18> blocks{0, 1, 0, 0, 127, 1, 0, 1, 0, 0, 127, 1, 0, 1, 0, 0, 127, 1};
    std::array<uint8_t, 2> noteMask{0x0F, 0xFF};
    std::array<uint8_t, 5> chordMask{0x03, 0xFF, 0xFF, 0xFF, 0xFF};
};

class PstBuilder
{
public:
    // Header field offsets, for tests that damage a built container.
    static constexpr size_t kHeaderSize = 96;
    static constexpr size_t kVersionOffset = 4;
    static constexpr size_t kPpqnOffset = 8;
    static constexpr size_t kSectionCountOffset = 18;
    static constexpr size_t kTrackCountOffset = 20;
    static constexpr size_t kCasmCountOffset = 22;
    static constexpr size_t kNoteCountOffset = 24;
    static constexpr size_t kEventCountOffset = 28;
    static constexpr size_t kNameOffset = 32;
    static constexpr size_t kPoolOffset = 48;
    static constexpr size_t kPoolSizeOffset = 52;
    static constexpr size_t kSectionTableOffset = 56;
    static constexpr size_t kTrackTableOffset = 60;
    static constexpr size_t kNoteTableOffset = 64;
    static constexpr size_t kEventTableOffset = 68;
    static constexpr size_t kCasmTableOffset = 72;
    static constexpr size_t kVoiceCountOffset = 76;
    static constexpr size_t kVoiceTableOffset = 80;

    std::string name = "Test Style";
    int16_t version = 5;
    int32_t ppqn = 1920;
    float bpm = 120.0f;
    uint8_t numerator = 4;
    uint8_t denominator = 4;
    uint32_t voiceRecords = 0;
    std::vector<PstSection> sections;
    std::vector<PstCasmRecord> casm;

    Bytes build() const;
};

// A small, complete container: Main A and Main B with a bass and a chord part,
// and one rule per part. `name` goes into the string pool.
Bytes simplePst(const std::string& name = "Test Style", float bpm = 120.0f);
// A small raw SFF2 style: setup bar, Main A and Fill In AA, a CASM chunk.
Bytes simpleRawStyle(const std::string& name = "Raw Style");
} // namespace Corvi::test
