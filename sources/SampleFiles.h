#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace Corvi
{
// Sample files as the framework's audio readers may see them. Those readers
// trust what a file claims: a chunk whose size runs past the end of the file
// can make them loop for ever, a metadata chunk can make them allocate and
// walk gigabytes, a frame wider than their read step never advances, and the
// Ogg reader copies every stream of a chained file with the first stream's
// channel count. So no reader is handed a file as it lies on disk. A WAV or
// AIFF file is shown to it rebuilt from the two chunks that hold the sound
// (its format and its audio), each checked against the file and cut to what
// the file holds; metadata is left out, and a format whose frame the reader
// cannot step through is refused. A file that the Ogg reader takes is shown
// as the pages of its first Vorbis stream, then those of the chained streams
// that follow with the same channels and rate, up to the first that differs,
// reuses a serial number or has headers that do not parse; bytes between
// pages and other streams are left out. A FLAC file is shown whole: its
// decoder hands over each frame with the channels the frame has, and the
// reader fills those a frame lacks from its first, so no frame reads past a
// buffer. Walks over chunks and pages read the file through a window, so
// that a file of many small chunks costs about one read of its bytes. Every
// view reads only inside the file and ends where a read of the file comes up
// short, so a file that shrinks or fails while it is read ends the stream
// instead of stalling it. A read that fails (an error of the disk or the
// share, not the end of the file) is told apart: what a reader decodes then
// is not the file's sound, and the file is taken as one that no reader opens.
// Any thread; one reader or stream is used by one thread at a time.

// Registers the formats whose files these views check: WAV, AIFF, FLAC and
// Ogg Vorbis.
void registerSampleFormats(juce::AudioFormatManager& formats);

// A reader of the first of `formats` that takes the file by its name and
// reads its checked view; nullptr when the file is no readable regular file,
// its view is refused, no such format reads it or a read of it failed while
// the reader was made, which `readFailed`, when given, tells.
std::unique_ptr<juce::AudioFormatReader> openSampleReader(juce::AudioFormatManager& formats, const juce::File& file,
                                                          bool* readFailed = nullptr);

// Whether a read of the file under a reader from openSampleReader has failed:
// whatever it decoded is then not the file's sound, and no more is read.
bool sampleReadFailed(const juce::AudioFormatReader& reader);

// The checked view of a sample file, as the reader that takes its name is
// shown it; nullptr when the file is no readable regular file, a WAV or AIFF
// file holds no sound that a reader can step through, or a file the Ogg
// reader takes holds no Vorbis stream.
std::unique_ptr<juce::InputStream> openSampleStream(const juce::File& file);
} // namespace Corvi
