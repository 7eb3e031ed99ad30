#pragma once

// Sample files whose chunks claim more than the file holds, as a shared
// library or a damaged download may hold them, and the sound each still has.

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
};

// WAV files with a chunk past the end in "fmt ", "data", "LIST" (adtl and
// INFO), "smpl" and "cue ", or a frame too wide to step through, and AIFF
// files with the same in "COMM", "SSND", "MARK" and "COMT".
std::vector<CraftedSample> craftedSamples();

// A well-formed 16-bit mono WAV of `frames` frames with the metadata chunks
// ("smpl", "cue ", "LIST" adtl) that sample editors write.
Bytes wavWithMetadata(int frames);

// Well-formed files laid out in the ways the formats allow beyond the plain
// one: metadata around the sound, an odd-sized chunk and its pad byte, sound
// data after an offset, an RF64 file.
std::vector<CraftedSample> wellFormedSamples();
} // namespace Corvi::test
