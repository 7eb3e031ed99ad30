// Plays the demo through the built VST3 the way a host does: it opens the
// plug-in's editor on a desktop, gives it a project state that names the demo
// style, and then plays about a minute of MIDI in real time: an intro started
// by the left hand, chord changes, a right-hand melody, fills into every main
// variation, a break and an ending, all through the plug-in's control notes.
// It writes demo.wav, a screenshot of every page and the measurements below.
//
//   vesk_demo_host <module.vst3> <style name> <output folder>
//
// HOME must hold the locator of the demo root. Exit code 0 when every check
// passes: each part heard, the melody note in tune, no clipping, silence at
// the end.

#include "tests/support/Desktop.h"
#include "tests/support/Measure.h"
#include "tests/support/MessagePump.h"
#include "tools/demo/DemoPerformance.h"
#include "tools/demo/DemoStyles.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
using namespace Corvi::demo;

constexpr int kChannels = 2;
constexpr int kSettleMs = 1500;
constexpr int kPageSettleMs = 800;
constexpr int kDesignWidth = 1600, kDesignHeight = 853;
constexpr int kTabCount = 8;
constexpr float kTabX = 566.0f, kTabY = 202.0f, kTabPitch = 971.0f / 9.0f, kTabWidth = 917.0f / 9.0f;
constexpr float kTabHeight = 54.0f;
const char* const kPageNames[kTabCount] = {"main",  "styles", "sounds",   "mixer",
                                           "jumps", "crash",  "settings", "tutorial"};
// The pages are photographed while the band plays Main C.
constexpr double kPagesAtSeconds = 26.0;

// The checks of a demo that sounds like a band.
constexpr double kPartHeardDb = -50.0;
constexpr double kPitchTolerance = 0.005;
// Below the finisher's ceiling: the mix never leans on its limiter.
constexpr double kClipDb = -1.0;
constexpr double kSilentTailDb = -70.0;
constexpr size_t kBassPart = 2;
constexpr double kBassRootHz = 65.406;

bool run(const juce::String& command)
{
    return std::system(command.toRawUTF8()) == 0;
}

class Host
{
public:
    Host(juce::AudioPluginInstance& p, const juce::File& out) : plugin(p), outFolder(out) {}

    // Message thread: the editor in a window of its own at the top left.
    bool openEditor()
    {
        editor.reset(plugin.createEditorIfNeeded());
        if (editor == nullptr)
            return false;
        window = std::make_unique<juce::DocumentWindow>("Vesk Solvane", juce::Colours::black, 0);
        window->setUsingNativeTitleBar(false);
        window->setTitleBarHeight(0);
        window->setContentNonOwned(editor.get(), true);
        window->setTopLeftPosition(0, 0);
        window->setVisible(true);
        Corvi::test::pumpMessages(kSettleMs);
        return true;
    }

    // Message thread: clicks a tab of the main window and photographs the page.
    bool photograph(int page)
    {
        const auto area = editor->getScreenBounds();
        const float s = std::min(area.getWidth() / float(kDesignWidth), area.getHeight() / float(kDesignHeight));
        const float ox = (area.getWidth() - s * kDesignWidth) / 2.0f,
                    oy = (area.getHeight() - s * kDesignHeight) / 2.0f;
        const int x = area.getX() + int(ox + s * (kTabX + page * kTabPitch + kTabWidth / 2.0f));
        const int y = area.getY() + int(oy + s * (kTabY + kTabHeight / 2.0f));
        run("xdotool mousemove --sync " + juce::String(x) + " " + juce::String(y) + " click 1");
        Corvi::test::pumpMessages(kPageSettleMs);
        const auto file = outFolder.getChildFile("pages").getChildFile(juce::String(kPageNames[page]) + ".png");
        file.getParentDirectory().createDirectory();
        return run("import -window root -crop " + juce::String(area.getWidth()) + "x" + juce::String(area.getHeight()) +
                   "+" + juce::String(area.getX()) + "+" + juce::String(area.getY()) + " \"" + file.getFullPathName() +
                   "\"");
    }

    void closeEditor()
    {
        window = nullptr;
        editor = nullptr;
    }

private:
    juce::AudioPluginInstance& plugin;
    juce::File outFolder;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
};

// The project state a host would keep: the set tree that names the style,
// inside the framework host's wrapper of the module's state.
void loadStyleState(juce::AudioPluginInstance& plugin, const juce::String& style)
{
    juce::ValueTree set("CorviSet");
    juce::ValueTree global("GlobalState");
    global.setProperty("currentStylePath", style, nullptr);
    set.appendChild(global, nullptr);
    juce::MemoryOutputStream tree;
    set.writeToStream(tree);

    juce::XmlElement state("VST3PluginState");
    state.createNewChildElement("IComponent")->addTextElement(tree.getMemoryBlock().toBase64Encoding());
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary(state, bytes);
    plugin.setStateInformation(bytes.getData(), (int) bytes.getSize());
    Corvi::test::pumpMessages(kSettleMs);
}

bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(new juce::FileOutputStream(file), sampleRate,
                                                                        (unsigned) audio.getNumChannels(), 24, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

double rmsDb(const juce::AudioBuffer<float>& audio, int start, int count)
{
    start = std::clamp(start, 0, audio.getNumSamples());
    count = std::clamp(count, 0, audio.getNumSamples() - start);
    double sum = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const double r = Corvi::test::rmsLevel(audio.getReadPointer(ch, start), count);
        sum += r * r;
    }
    return Corvi::test::toDb(std::sqrt(sum / std::max(1, audio.getNumChannels())));
}

struct Report
{
    juce::StringArray lines;
    bool passed = true;

    void check(bool ok, const juce::String& line)
    {
        lines.add((ok ? "ok    " : "FAIL  ") + line);
        passed = passed && ok;
    }
};

double peakDb(const juce::AudioBuffer<float>& audio)
{
    double peak = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = std::max(peak, Corvi::test::peakLevel(audio.getReadPointer(ch), audio.getNumSamples()));
    return Corvi::test::toDb(peak);
}

void measure(const Renders& r, double sampleRate, Report& report)
{
    const auto& demo = r.demo;
    const double peak = peakDb(demo);
    report.check(peak < kClipDb, "peak " + juce::String(peak, 2) + " dBFS (no clipping)");
    report.check(true, "demo length " + juce::String(demo.getNumSamples() / sampleRate, 1) + " s, level " +
                           juce::String(rmsDb(demo, 0, demo.getNumSamples()), 1) + " dB RMS");
    const int second = int(sampleRate);
    const double tail = rmsDb(demo, demo.getNumSamples() - second, second);
    report.check(tail < kSilentTailDb, "last second " + juce::String(tail, 1) + " dB RMS (silence at the end)");

    const auto& note = r.melodyNote;
    const int held = int(sampleRate);
    const double hz =
        Corvi::test::measurePitchHz(note.getReadPointer(0, held / 4), held / 2, sampleRate, 100.0, 2000.0);
    const double expected = 440.0 * std::pow(2.0, (kProbeKey - 69) / 12.0);
    report.check(true, "right-hand note " + juce::String(rmsDb(note, 0, held), 1) + " dB RMS");
    report.check(std::abs(hz / expected - 1.0) < kPitchTolerance, "right-hand key " + juce::String(kProbeKey) + ": " +
                                                                      juce::String(hz, 2) + " Hz (expected " +
                                                                      juce::String(expected, 2) + " Hz)");
    // The bass opens Main C on the chord's root, heard as C2, under the C chord.
    const auto& bass = r.parts[kBassPart];
    const int eighth = int(sampleRate * 30.0 / kPopEightBpm);
    const double bassHz =
        Corvi::test::measurePitchHz(bass.getReadPointer(0, eighth / 4), eighth / 2, sampleRate, 40.0, 400.0);
    report.check(std::abs(bassHz / kBassRootHz - 1.0) < kPitchTolerance,
                 "bass on the C chord: " + juce::String(bassHz, 2) + " Hz (expected C2, " +
                     juce::String(kBassRootHz, 2) + " Hz)");
    for (size_t part = 0; part < r.parts.size(); ++part)
    {
        const auto& solo = r.parts[part];
        const double db = rmsDb(solo, 0, solo.getNumSamples());
        report.check(db > kPartHeardDb, juce::String(kPartNames[part]).paddedRight(' ', 11) + juce::String(db, 1) +
                                            " dB RMS, peak " + juce::String(peakDb(solo), 1) + " dBFS alone in Main C");
    }
}

int fail(const juce::String& message)
{
    std::fprintf(stderr, "vesk_demo_host: %s\n", message.toRawUTF8());
    return 1;
}

int runDemo(const juce::File& module, const juce::String& style, const juce::File& out)
{
    if (! Corvi::test::ensureDesktop())
        return fail("no display and no virtual one could be started");
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, module.getFullPathName());
    if (found.isEmpty())
        return fail("no plug-in in " + module.getFullPathName());
    juce::String error;
    auto plugin = format.createInstanceFromDescription(*found[0], kSampleRate, kBlock, error);
    if (plugin == nullptr)
        return fail(error);
    plugin->setPlayConfigDetails(0, kChannels, kSampleRate, kBlock);
    plugin->prepareToPlay(kSampleRate, kBlock);

    Host host(*plugin, out);
    if (! host.openEditor())
        return fail("the plug-in has no editor");
    loadStyleState(*plugin, style);

    // The band plays on a thread of its own, in real time, as a host's audio thread does.
    Renders renders;
    Performer performer(*plugin);
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            renders = performer.playAll();
            done = true;
        });
    bool photographed = false, pictures = true;
    while (! done)
    {
        Corvi::test::pumpMessages(20);
        if (photographed || performer.secondsPlayed.load() < kPagesAtSeconds)
            continue;
        // MAIN comes last, so the player's page stays in front.
        for (int page = kTabCount - 1; page >= 0; --page)
            pictures = host.photograph(page) && pictures;
        photographed = true;
    }
    audio.join();
    host.closeEditor();
    plugin->releaseResources();

    out.createDirectory();
    Report report;
    report.check(writeWav(out.getChildFile("demo.wav"), renders.demo, kSampleRate), "demo.wav written");
    report.check(pictures, "a screenshot of every page in pages/");
    bool parts = true;
    for (size_t part = 0; part < renders.parts.size(); ++part)
        parts = writeWav(out.getChildFile("parts").getChildFile(juce::String(part + 1) + ".wav"), renders.parts[part],
                         kSampleRate) &&
                parts;
    report.check(
        parts && writeWav(out.getChildFile("parts").getChildFile("right-hand.wav"), renders.melodyNote, kSampleRate),
        "each part alone and the right-hand note in parts/");
    measure(renders, kSampleRate, report);
    const auto text = report.lines.joinIntoString("\n") + "\n";
    out.getChildFile("report.txt").replaceWithText(text);
    std::printf("%s", text.toRawUTF8());
    return report.passed ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail("usage: vesk_demo_host <module.vst3> <style name> <output folder>");
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::ScopedJuceInitialiser_GUI framework;
    return runDemo(cwd.getChildFile(argv[1]), juce::String::fromUTF8(argv[2]), cwd.getChildFile(argv[3]));
}
