#pragma once

// Sample files whose chunks claim more than the file holds or whose streams
// change their layout partway, as a shared library, a joined recording or a
// damaged download may hold them, and the sound each still has.

#include "tests/support/ByteAppend.h"

#include <string>
#include <vector>

namespace Corvi::test
{
struct CraftedSample
{
    std::string name; // the file name, whose extension picks the reader
    Bytes bytes;
    // Frames a reader must decode from it; 0 when it holds no sound that can
    // be played (the load fails).
    int frames = 0;
    int channels = 1;
};

// One Ogg Vorbis stream, as an encoder writes it: a sine of its own pitch on
// each channel; with `cutSetup`, its setup header is cut short. Streams
// joined end to end make a chained file.
Bytes oggVorbis(int channels, int frames, int serial, int rate = 44100, bool cutSetup = false);

// WAV files with a chunk past the end in "fmt ", "data", "LIST" (adtl and
// INFO), "smpl" and "cue ", or a frame too wide to step through; AIFF files
// with the same in "COMM", "SSND", "MARK" and "COMT"; chained and grouped
// Ogg Vorbis streams of other channel counts, rates or the same serial; FLAC
// files whose frames have other channel counts than their stream information
// or that another stream follows.
std::vector<CraftedSample> craftedSamples();

// A well-formed 16-bit mono WAV of `frames` frames with the metadata chunks
// ("smpl", "cue ", "LIST" adtl) that sample editors write.
Bytes wavWithMetadata(int frames);

// A well-formed 16-bit mono WAV or AIFF of `frames` frames whose sound
// follows `count` empty chunks (8 bytes each).
Bytes wavWithEmptyChunks(int frames, int count);
Bytes aiffWithEmptyChunks(int frames, int count);

// Well-formed files laid out in the ways the formats allow beyond the plain
// one: metadata around the sound, an odd-sized chunk and its pad byte, sound
// data after an offset, an RF64 file.
std::vector<CraftedSample> wellFormedSamples();
} // namespace Corvi::test
