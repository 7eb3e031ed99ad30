/*
 * Turns one MIDI message at a time into a list of engine calls that a test can compare. send()
 * opens the audio thread's block scope, starts a router block and routes the message; on(), off()
 * and cc() build channel 1 messages for it. The router, the dispatcher and the style player are
 * given the same engine, whose record keeps the calls in order until take() empties it.
 */
#pragma once

// A processor's performance side without the processor: the play state, the
// style engine's sequencer, tracker and player, the remote dispatcher and the
// keyboard router, all playing into an engine that records every call.

#include "core/play/AudioThread.h"
#include "core/play/PerformanceEngine.h"
#include "core/play/PlayState.h"
#include "core/remote/RemoteDispatcher.h"
#include "core/remote/RemoteMap.h"
#include "core/routing/KeyboardRouter.h"
#include "style/ChordZoneTracker.h"
#include "style/StyleEnginePort.h"
#include "style/StylePlayer.h"
#include "style/StyleSequencer.h"
#include "tests/support/QuietStyleEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvi::test
{
struct EngineCall
{
    std::string kind;
    int channel = 0;
    int note = 0;
    int velocity = 0;
    float value = 0.0f;
    // The float is compared exactly, and fields left out of a call stay zero: {"off", 1, 60}
    // equals only a call with velocity 0 and value 0.
    bool operator==(const EngineCall&) const = default;
};

// Records the performance calls; the style player's calls are not of interest here.
class RecordingEngine : public PerformanceEngine, public QuietStyleEngine
{
public:
    InstrumentKeyRange instrumentRange(int) const override { return {}; }
    // Sets bits 0 and 2 of the first word; the other three keep what the caller put there.
    void soundingNotes(int, uint32_t (&words)[4]) const override { words[0] = 0x5; }

    // The preview flag goes into the kind, so notes("on") leaves previews out.
    void noteOn(int ch, int note, int vel, bool preview, float gain) override
    {
        calls.push_back({preview ? "previewOn" : "on", ch, note, vel, gain});
    }
    void noteOff(int ch, int note, bool preview) override
    {
        calls.push_back({preview ? "previewOff" : "off", ch, note});
    }
    void allNotesOff(int ch) override { calls.push_back({"allOff", ch}); }
    void chokeNote(int ch, int note) override { calls.push_back({"choke", ch, note}); }
    void pitchBend(int ch, float bend) override { calls.push_back({"bend", ch, 0, 0, bend}); }
    bool programChangeDrum(int ch, int program) override
    {
        calls.push_back({"program", ch, program});
        return true;
    }
    void setMasterGain(float g) override { calls.push_back({"master", 0, 0, 0, g}); }
    void setStyleBusGain(float g) override { calls.push_back({"styleBus", 0, 0, 0, g}); }
    void setSoloBusGain(float g) override { calls.push_back({"soloBus", 0, 0, 0, g}); }
    void setStyleBoostGain(float g) override { calls.push_back({"boost", 0, 0, 0, g}); }
    void setChannelFader(int ch, float g) override { calls.push_back({"fader", ch, 0, 0, g}); }
    void setGlobalTransposeSemis(int t) override { calls.push_back({"transpose", 0, t}); }
    void setVelocityBias(int ch, float b) override { calls.push_back({"bias", ch, 0, 0, b}); }
    void toggleFinisher() override { calls.push_back({"finisher"}); }

    std::vector<EngineCall> take()
    {
        // A moved-from vector has no guaranteed content; clear() makes sure the next take() starts
        // from nothing.
        auto out = std::move(calls);
        calls.clear();
        return out;
    }
    std::vector<EngineCall> notes(const std::string& kind) const
    {
        std::vector<EngineCall> out;
        for (const auto& c : calls)
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }

    std::vector<EngineCall> calls;
};

struct PerformanceFixture : ::testing::Test
{
    // The map is reached through get() and outlives a test, so mappings changed by an earlier test
    // would otherwise act here.
    PerformanceFixture() { RemoteMap::get().reset(); }

    // The block callback routes what comes in.
    void send(const juce::MidiMessage& m)
    {
        const AudioThread::BlockScope inBlock;
        router.beginBlock();
        router.route(m);
    }
    void on(int note, int velocity = 100)
    {
        // The cast picks JUCE's 0 to 127 velocity overload; a plain int would be ambiguous with
        // the float one.
        send(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)));
    }
    void off(int note) { send(juce::MidiMessage::noteOff(1, note)); }
    void cc(int number, int value) { send(juce::MidiMessage::controllerEvent(1, number, value)); }

    // Members are built in this order and take only those above them: the router needs the
    // dispatcher, which needs the player and the style pointer.
    RecordingEngine engine;
    PlayState play;
    StyleSequencer sequencer;
    ChordZoneTracker tracker;
    StylePlayer stylePlayer{engine};
    std::atomic<StyleData*> style{nullptr};
    RemoteDispatcher remote{play, engine, sequencer, tracker, stylePlayer, style};
    KeyboardRouter router{play, tracker, stylePlayer, remote, engine};
};
} // namespace Corvi::test
