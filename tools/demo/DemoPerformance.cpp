/*
 * Turns a fixed 24-bar performance into timestamped MIDI and drives a plug-in with it block by
 * block, collecting the sound in stereo buffers. A Timeline gathers presses and held notes in
 * whatever order is convenient; its sorted list is what render() consumes, since that loop walks
 * the events once from front to back. playAll() runs its plays one after another on the same
 * plug-in, so each starts from the state the last one left. That is why their order matters and
 * why some renders are made only to bring the plug-in back to rest.
 */
#include "tools/demo/DemoPerformance.h"

#include "tools/demo/DemoStyles.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Corvi::demo
{
namespace
{
constexpr int kMidiChannel = 1;
constexpr double kSamplesPerBeat = kSampleRate * 60.0 / kPopEightBpm;
constexpr int kBeatsPerBar = 4;
constexpr double kSamplesPerBar = kBeatsPerBar * kSamplesPerBeat;

// The plug-in's factory control notes.
enum ControlNote : int
{
    element1 = 1,
    intro1 = 15,
    var1 = 19,
    fill1 = 23,
    end1 = 27,
    breakSection = 30,
    playStop = 31,
    syncStart = 35,
};

constexpr uint8_t kControlVelocity = 100;
constexpr uint8_t kChordVelocity = 90;
constexpr uint8_t kMelodyVelocity = 100;
constexpr int kPressSamples = 256;
// The band is started by the first chord, half a second in.
constexpr int64_t kFirstChord = static_cast<int64_t>(kSampleRate / 2);
// Players change chords a little ahead of the bar line.
constexpr double kChordLeadBeats = 0.125;
constexpr double kTailSeconds = 4.0;

// Left-hand chords below the split point.
enum ChordName
{
    C,
    Am,
    F,
    G
};
const std::vector<int> kChordKeys[] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50, 53}};

// The chord of each bar from the start of the intro.
constexpr ChordName kChordOfBar[] = {C, G, C, Am, F, G, G, C, Am, F, G, G, F, G, C, Am, C, C, Am, F, G, G, C, C};
constexpr int kBars = static_cast<int>(std::size(kChordOfBar));

// Section commands, at the bar (and fraction) where they are pressed; each
// takes effect at the next bar line.
struct Command
{
    double bar;
    int note;
};
// Bars count from zero. Pressed at 5.5, the first fill takes bar 6 and Main B begins at bar 7,
// where the first melody phrase enters.
constexpr Command kCommands[] = {
    {5.5, fill1 + 1},                        // fill into Main B
    {10.5, fill1 + 2},                       // fill into Main C
    {15.5, breakSection}, {16.25, var1 + 3}, // Main D after the break
    {20.5, fill1 + 3},    {21.5, end1},
};

struct MelodyNote
{
    double beat;
    int key;
    double beats;
};
// Two four-bar phrases, the first over C Am F G, the second over F G C Am.
const std::vector<MelodyNote> kPhraseOne = {{0, 72, 1},  {1, 76, 1},  {2, 79, 2}, {4, 81, 1.5}, {5.5, 79, 0.5},
                                            {6, 76, 2},  {8, 77, 1},  {9, 76, 1}, {10, 72, 1},  {11, 69, 1},
                                            {12, 71, 2}, {14, 74, 1}, {15, 79, 1}};
const std::vector<MelodyNote> kPhraseTwo = {{0, 77, 1},    {1, 81, 1},      {2, 84, 2}, {4, 83, 1},
                                            {5, 79, 1},    {6, 74, 2},      {8, 76, 1}, {9, 79, 1},
                                            {10, 84, 1.5}, {11.5, 83, 0.5}, {12, 81, 3}};
const std::vector<MelodyNote> kLastPhrase = {{0, 79, 1}, {1, 76, 1}, {2, 72, 5}};
struct Phrase
{
    int bar;
    const std::vector<MelodyNote>* notes;
};
const Phrase kMelody[] = {{7, &kPhraseOne}, {12, &kPhraseTwo}, {17, &kPhraseOne}, {22, &kLastPhrase}};
constexpr double kLegato = 0.92;

class Timeline
{
public:
    void add(int64_t sample, const juce::MidiMessage& message) { events.push_back({sample, message}); }
    void press(int64_t sample, int note)
    {
        add(sample, juce::MidiMessage::noteOn(kMidiChannel, note, kControlVelocity));
        add(sample + kPressSamples, juce::MidiMessage::noteOff(kMidiChannel, note));
    }
    void hold(int64_t from, int64_t to, const std::vector<int>& keys, uint8_t velocity)
    {
        for (int key : keys)
        {
            add(from, juce::MidiMessage::noteOn(kMidiChannel, key, velocity));
            add(to, juce::MidiMessage::noteOff(kMidiChannel, key));
        }
    }
    std::vector<Performer::Event> sorted()
    {
        // The sort has to be stable. Where C changes to Am, the note-offs of 48 and 52 and their
        // new note-ons share one sample, and only the order of adding keeps the offs first.
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.sample < b.sample; });
        return events;
    }

private:
    std::vector<Performer::Event> events;
};

int64_t atBar(double bar)
{
    return kFirstChord + static_cast<int64_t>(bar * kSamplesPerBar);
}

int64_t atBeat(int bar, double beat)
{
    return kFirstChord + static_cast<int64_t>(bar * kSamplesPerBar + beat * kSamplesPerBeat);
}

void addChords(Timeline& t)
{
    int64_t from = kFirstChord;
    for (int bar = 0; bar < kBars; ++bar)
    {
        // Bars that repeat a chord are merged into one hold: bars 5 and 6, both G, are struck
        // once. The bound is tested first because the last bar has no successor to compare.
        const bool last = bar + 1 == kBars || kChordOfBar[bar + 1] != kChordOfBar[bar];
        if (! last)
            continue;
        // A change comes an eighth of a beat, about 3214 samples, before the bar line, while the
        // final chord is held to the end. The next hold starts at this same sample, so no gap
        // opens between chords.
        const int64_t to = bar + 1 == kBars ? atBar(kBars) : atBeat(bar + 1, -kChordLeadBeats);
        t.hold(from, to, kChordKeys[kChordOfBar[bar]], kChordVelocity);
        from = to;
    }
}

void addMelody(Timeline& t)
{
    for (const auto& phrase : kMelody)
        for (const auto& n : *phrase.notes)
            t.hold(atBeat(phrase.bar, n.beat), atBeat(phrase.bar, n.beat + n.beats * kLegato), {n.key},
                   kMelodyVelocity);
}
} // namespace

std::vector<Performer::Event> demoEvents(int64_t& length)
{
    Timeline t;
    t.press(0, intro1);
    t.press(kBlock * 4, syncStart);
    addChords(t);
    addMelody(t);
    for (const auto& c : kCommands)
        t.press(atBar(c.bar), c.note);
    // 24000 + 2468571 + 192000 gives 2684571 samples, a little under 56 seconds.
    length = atBar(kBars) + static_cast<int64_t>(kTailSeconds * kSampleRate);
    return t.sorted();
}

juce::AudioBuffer<float> Performer::render(std::vector<Event> events, int64_t length, bool realTime)
{
    const int channels = std::max(2, plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> out(2, static_cast<int>(length));
    out.clear();
    juce::AudioBuffer<float> block(channels, kBlock);
    juce::MidiBuffer midi;
    size_t next = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int64_t pos = 0; pos < length; pos += kBlock)
    {
        const int n = static_cast<int>(std::min<int64_t>(kBlock, length - pos));
        midi.clear();
        // Relies on the events being sorted. Each is sent once, at its offset inside the block:
        // sample 24000 falls in the block that starts at 23552, at offset 448. Events at or past
        // the length are not sent.
        for (; next < events.size() && events[next].sample < pos + n; ++next)
            midi.addEvent(events[next].message, static_cast<int>(std::max<int64_t>(0, events[next].sample - pos)));
        // The final block may be shorter; the last argument lets the buffer shrink without
        // reallocating.
        block.setSize(channels, n, false, false, true);
        block.clear();
        plugin.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom(ch, static_cast<int>(pos), block, ch, 0, n);
        if (! realTime)
            continue;
        const double seconds = static_cast<double>(pos + n) / kSampleRate;
        secondsPlayed = seconds;
        // The deadline counts from the start of the play, not from the previous block, so late
        // wake-ups do not add up.
        std::this_thread::sleep_until(started + std::chrono::duration<double>(seconds));
    }
    return out;
}

Renders Performer::playAll()
{
    Renders r;
    int64_t length = 0;
    auto events = demoEvents(length);
    r.demo = render(std::move(events), length, true);

    // One right-hand note alone, with the band stopped.
    const auto second = static_cast<int64_t>(kSampleRate);
    Timeline note;
    note.hold(0, second, {kProbeKey}, kMelodyVelocity);
    // The extra block brings the note-off at sample 48000 inside the render. The discarded render
    // that follows gives the note a second to die away.
    r.melodyNote = render(note.sorted(), second + kBlock, false);
    render({}, second, false);

    // Each part alone: the others muted, Main C started by a C chord.
    const auto twoBars = static_cast<int64_t>(2 * kSamplesPerBar);
    for (int part = 0; part < kParts; ++part)
    {
        Timeline solo;
        // The presses fall in separate blocks: the variation in block 0, the mutes in block 1,
        // sync start in block 2 and the chord in block 4.
        solo.press(0, var1 + 2);
        for (int other = 0; other < kParts; ++other)
            if (other != part)
                solo.press(kPressSamples * 2, element1 + other);
        solo.press(kBlock * 2, syncStart);
        // The chord is let go inside the play, so that the next one starts the band again.
        solo.hold(kBlock * 4, kBlock * 4 + twoBars, kChordKeys[C], kChordVelocity);
        const auto played = render(solo.sorted(), kBlock * 8 + twoBars, false);
        // The copy begins at sample 2048, the chord's note-on, and spans 205714 samples, so the
        // run-up and the release are left out.
        r.parts.emplace_back(2, static_cast<int>(twoBars));
        for (int ch = 0; ch < 2; ++ch)
            r.parts.back().copyFrom(ch, 0, played, ch, kBlock * 4, static_cast<int>(twoBars));

        Timeline back;
        // Undoes this pass for the next one: the band is stopped and the same seven element notes
        // are pressed again, which relies on a press toggling its part.
        back.press(0, playStop);
        for (int other = 0; other < kParts; ++other)
            if (other != part)
                back.press(kPressSamples * 2, element1 + other);
        render(back.sorted(), second * 2, false);
    }
    return r;
}
} // namespace Corvi::demo
