#pragma once

// What every fuzz target shares: a private root folder, a way to hand the
// input to a reader as a file, and short playback of whatever loaded, so that
// a damaged file can crash neither its reader nor the sound it yields.

#include "engine/ChannelParams.h"
#include "model/PresetVoice.h"
#include "style/StyleData.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class CorvinthalProcessor;

namespace Corvi::fuzz
{
// The process-wide root with the standard subfolders, made on first use and
// set as the root that settings and libraries are looked up in.
const juce::File& root();

// Replaces `relativePath` below the root with the input bytes.
juce::File writeInput(const uint8_t* data, size_t size, const juce::String& relativePath);

// Plays a few chords across the instrument's range on one channel, then
// releases them, and stops if any output sample is not finite.
// With `params`, the channel plays with those settings.
void playInstrument(std::shared_ptr<PresetVoice> instrument, const ChannelParams* params = nullptr);

// Loads the SFZ instrument and plays what loads; a load that fails must say why.
void playSfz(const juce::File& instrument);

// A looped sine over the whole keyboard, for settings that need something to play.
std::shared_ptr<PresetVoice> sineInstrument();

// Plays every section of the style for a while and stops if any note, channel
// or controller sent to the band lies outside its MIDI range.
void playStyle(const StyleData& style);

// One prepared processor for the whole run, in its default state.
CorvinthalProcessor& processor();

// Plays a few chords on the processor with the transport running and stops if
// any output sample is not finite.
void playProcessor();

// Stops the run (the fuzzer reports it as a crash with its input).
[[noreturn]] void fail(const char* what);
} // namespace Corvi::fuzz
