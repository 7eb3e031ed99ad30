#pragma once

// A style that names its parts' voices, and a short performance of it: what
// the tests of "the editor is a view" render on every road to a sound, in
// the processor and in the built modules alike. Header-only: it needs only
// the style builder.
//
// The style's bass asks for program 38 and its first chord part for 33, the
// voices whose octave bias differs from the slots' own; a part switches its
// voice again at every bar, as many styles do.

#include "tests/support/StyleFileBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace Corvi::test
{
struct StyleVoicePlay
{
    static constexpr int kPpqn = 1920;
    static constexpr uint32_t kBar = 4 * kPpqn;
    static constexpr int kDrumKitBank = 127;
    static constexpr int kDrumSource = 9, kBassSource = 10, kChordSource = 11, kPadSource = 12, kPhraseSource = 14;
    static constexpr int kBassVoice = 38, kChordVoice = 33, kPadVoice = 48;
    // The programs whose tones a root needs for the style and the solo slots.
    static constexpr int kTones[] = {0, kChordVoice, kBassVoice, kPadVoice};
    // The factory control note that starts and stops the band.
    static constexpr int kPlayStopNote = 31;
    static constexpr int kChord[] = {48, 52, 55};

    // Main A and Main B, a bar each: drums from the standard kit, a bass
    // line, a chord (on `chordVoice`), and a second chord part that takes
    // its voice again at the start of each bar.
    static Bytes style(const std::string& name = "Voices", int chordVoice = kChordVoice)
    {
        PstBuilder b;
        b.name = name;
        const auto track = [](int channel, int msb, int program, int volume)
        {
            PstTrack t;
            t.channel = uint8_t(channel);
            t.drum = msb == kDrumKitBank;
            t.voice = {int16_t(msb), 0, int16_t(program), int16_t(volume), 64, 40, 0};
            return t;
        };
        auto drums = track(kDrumSource, kDrumKitBank, 0, 100);
        for (int beat = 0; beat < 4; ++beat)
            drums.notes.push_back({beat * kPpqn, 120, uint8_t(beat % 2 == 0 ? 36 : 38), 110, 64});
        auto bass = track(kBassSource, 0, kBassVoice, 100);
        for (int beat = 0; beat < 4; ++beat)
            bass.notes.push_back({beat * kPpqn, kPpqn / 2, uint8_t(36 + 2 * beat), 100, 64});
        auto chord = track(kChordSource, 0, chordVoice, 90);
        for (const int key : {60, 64, 67})
            chord.notes.push_back({0, 2 * kPpqn, uint8_t(key), 80, 64});
        auto pad = track(kPadSource, 0, kPadVoice, 80);
        pad.events.push_back({0, 0xC0, kPadVoice, 0});
        pad.notes.push_back({kPpqn / 2, 3 * kPpqn, 72, 70, 64});
        auto phrase = track(kPhraseSource, kDrumKitBank, 0, 100);
        phrase.drum = false;
        phrase.notes.push_back({0, 240, 36, 120, 64});
        phrase.notes.push_back({kPpqn / 4, 240, 38, 120, 64});
        for (const char* section : {"Main A", "Main B"})
            b.sections.push_back({section, 0, int32_t(kBar), {drums, bass, chord, pad, phrase}});
        PstCasmRecord rule;
        rule.sectionList = "Main A,Main B";
        for (const auto& [source, voiceName, flags] : {std::tuple{kDrumSource, "Drums", 0},
                                                       {kBassSource, "Bass", 1},
                                                       {kChordSource, "Chord1", 0},
                                                       {kPadSource, "Chord2", 0},
                                                       {kPhraseSource, "Phrase1", 0}})
        {
            rule.voiceName = voiceName;
            rule.sourceChannel = rule.destChannel = uint8_t(source);
            rule.flags = uint8_t(flags);
            b.casm.push_back(rule);
        }
        return b.build();
    }

    // A distinct pitch for each program's tone, so that a voice or an
    // octave heard wrong shows in the render.
    static double toneHz(int program) { return 110.0 * std::pow(2.0, (program % 12) / 12.0); }

    // The performance in blocks: the chord held and the band started in the
    // first, let go of after `seconds`.
    struct Event
    {
        int block, status, key, velocity;
    };
    static std::vector<Event> performance(double sampleRate, int blockLength, double seconds = 3.5)
    {
        const int end = static_cast<int>(seconds * sampleRate / blockLength);
        std::vector<Event> events;
        for (const int key : kChord)
            events.push_back({0, 0x90, key, 100});
        events.push_back({0, 0x90, kPlayStopNote, 100});
        events.push_back({1, 0x80, kPlayStopNote, 0});
        for (const int key : kChord)
            events.push_back({end, 0x80, key, 0});
        return events;
    }
    static int performanceBlocks(double sampleRate, int blockLength, double seconds = 3.5)
    {
        return static_cast<int>(seconds * sampleRate / blockLength) + 1;
    }

    // The level of a render, in dB of full scale.
    static double levelDb(const std::vector<float>& render)
    {
        double energy = 0.0;
        for (const float x : render)
            energy += (double) x * x;
        return 10.0 * std::log10(std::max(energy / std::max<size_t>(render.size(), 1), 1e-30));
    }

    // How far `render` lies from `reference`, in dB of the reference's energy.
    static double differenceDb(const std::vector<float>& reference, const std::vector<float>& render)
    {
        double energy = 0.0, error = 0.0;
        for (size_t i = 0; i < reference.size(); ++i)
        {
            const double other = i < render.size() ? render[i] : 0.0;
            energy += (double) reference[i] * reference[i];
            error += (reference[i] - other) * (reference[i] - other);
        }
        if (render.size() != reference.size())
            return 0.0;
        if (error == 0.0)
            return -300.0;
        return 10.0 * std::log10(error / std::max(energy, 1e-30));
    }
};
} // namespace Corvi::test
