// Writes the starting files of every fuzz target into <corpus>/<target>/,
// made with the same builders the tests use.
#include "base/XmlLoad.h"
#include "core/CorvinthalProcessor.h"
#include "core/remote/RemoteMap.h"
#include "core/settings/CcMap.h"
#include "core/settings/CrashSettings.h"
#include "core/settings/MasterSettings.h"
#include "core/settings/SearchHistory.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/StyleFavorites.h"
#include "core/songs/VeskSongRecorder.h"
#include "fuzz/support/FuzzSupport.h"
#include "sources/InstrumentPreset.h"
#include "style/StyleBalanceFile.h"
#include "tests/support/CraftedSamples.h"
#include "tests/support/HostileNumbers.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/StyleFileBuilder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
using Corvi::test::Bytes;

// Writes seeds below `folder`, one subfolder per target. `ok` starts true and, once a step has
// failed, stays false; the remaining seeds are still attempted, and main turns the result into its
// exit code.
struct Seeds
{
    juce::File folder;
    bool ok = true;

    void add(const juce::String& target, const juce::String& name, const void* data, size_t size)
    {
        const auto dir = folder.getChildFile(target);
        // `ok` comes last so that an earlier failure does not short-circuit this write.
        ok = dir.createDirectory() && dir.getChildFile(name).replaceWithData(data, size) && ok;
    }
    void add(const juce::String& target, const juce::String& name, const Bytes& bytes)
    {
        add(target, name, bytes.data(), bytes.size());
    }
    void add(const juce::String& target, const juce::String& name, const juce::String& text)
    {
        // The byte count leaves out the terminating null, so the file holds the text alone.
        add(target, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    // A prefix of 0 or more becomes one byte in front of the content, as the settings target
    // expects; -1 adds nothing. A file that cannot be read clears `ok`.
    void addFile(const juce::String& target, const juce::String& name, const juce::File& file, int prefix = -1)
    {
        juce::MemoryBlock content;
        ok = file.loadFileAsData(content) && ok;
        add(target, name, prefixed(prefix, content));
    }

    // The tree once for each hostile number, every switch on, as XML text or
    // in the framework's binary tree encoding.
    void addHostile(const juce::String& target, const juce::String& name, const juce::ValueTree& tree,
                    bool binary = false, int prefix = -1)
    {
        // An invalid tree means that its source could not be read or parsed, so it counts as a
        // failed seed.
        ok = tree.isValid() && ok;
        for (size_t i = 0; i < Corvi::test::kHostileNumbers.size(); ++i)
        {
            const auto damaged = Corvi::test::poisoned(tree, Corvi::test::kHostileNumbers[i]);
            juce::MemoryOutputStream bytes;
            if (binary)
                damaged.writeToStream(bytes);
            else
                bytes << damaged.toXmlString();
            // The index keeps the names apart, as in "hostile0-default.cset" and
            // "hostile1-default.cset".
            add(target, "hostile" + juce::String(i) + "-" + name, prefixed(prefix, bytes.getMemoryBlock()));
        }
    }
    void addHostileFile(const juce::String& target, const juce::String& name, const juce::File& file, int prefix = -1)
    {
        const auto xml = Corvi::loadXmlFile(file);
        // Failed XML loading gives an invalid tree instead of an early return, and addHostile then
        // clears `ok`.
        addHostile(target, name, xml != nullptr ? juce::ValueTree::fromXml(*xml) : juce::ValueTree(), false, prefix);
    }
    void add(const juce::String& target, const juce::String& name, const juce::MemoryBlock& block)
    {
        add(target, name, block.getData(), block.getSize());
    }
    static juce::MemoryBlock prefixed(int prefix, const juce::MemoryBlock& content)
    {
        juce::MemoryBlock block;
        // Copies the first byte of the int as it lies in memory, which on a little-endian machine
        // is its low byte: prefix 5 gives the byte 5.
        if (prefix >= 0)
            block.append(&prefix, 1);
        block.append(content.getData(), content.getSize());
        return block;
    }
};

void packSeeds(Seeds& seeds)
{
    Corvi::test::PrbBuilder melodic;
    auto& preset = melodic.addPreset("Piano");
    // The two regions split the keyboard at key 64 without overlap. The second ends at velocity
    // 100, so harder notes on the upper keys find no region.
    preset.addRegion(Corvi::test::sinePcm(440.0, 44100.0, 2000)).keys(0, 63, 57).looped(100, 1900);
    preset.addRegion(Corvi::test::sinePcm(880.0, 44100.0, 1000, 0.5, 2), 2).keys(64, 127, 69).velocities(1, 100);
    seeds.add("prb", "melodic.prb", melodic.build());
    seeds.add("prb", "melodic-v2.prb",
              []
              {
                  Corvi::test::PrbBuilder old(2);
                  old.addPreset("Old").addRegion(Corvi::test::sinePcm(220.0, 22050.0, 800));
                  return old.build();
              }());
    seeds.add("prb", "kit.prb", Corvi::test::drumKitPack({{36, 1}, {38, 2}, {42, 3}}, 3, 600).build());
}

void styleSeeds(Seeds& seeds)
{
    seeds.add("pst", "simple.pst", Corvi::test::simplePst());
    seeds.add("rawstyle", "simple.sty", Corvi::test::simpleRawStyle());
    Corvi::test::CasmBuilder casm;
    // The segment names repeat the markers set below, which ties each rule to its section. One
    // segment uses ctab and the other ctb2, so a single file covers both kinds of record.
    casm.segment("Main A").ctab(Corvi::test::CasmRule{}).segment("Fill In AA").ctb2(Corvi::test::CasmRule{});
    Corvi::test::RawStyleBuilder raw(480);
    // Sections begin on bar lines: a 3/4 bar at 480 ticks per quarter is 3 * 480 = 1440 ticks, so
    // "Main A" starts with the second bar and "Fill In AA" at 2880 with the third.
    raw.timeSignature(0, 3, 2).tempo(0, 90.0).marker(0, "SFF1").marker(0, "SInt").marker(1440, "Main A");
    raw.note(1440, 10, 48, 100, 240).note(1440, 9, 36, 110, 120).controller(1440, 10, 7, 90).program(1440, 11, 5);
    raw.marker(2880, "Fill In AA").note(2880, 12, 60, 80, 480);
    seeds.add("rawstyle", "sff1.sty", raw.casm(casm).build());
}

void textSeeds(Seeds& seeds)
{
    // The samples named in these texts are not written here; the sfz target places s.wav,
    // chained.ogg, chunks.wav and chunks.aiff beside its input.
    seeds.add("sfz", "one.sfz", juce::String("<region> sample=s.wav lokey=40 hikey=80 pitch_keycenter=60\n"));
    // Together the regions cover keys 0 to 127, for which playInstrument picks 0, 63 and 127, one
    // key in each region, so all three samples are heard.
    seeds.add("sfz", "crafted.sfz",
              juce::String("<region> sample=chained.ogg lokey=0 hikey=40\n<region> sample=chunks.wav lokey=41 "
                           "hikey=80\n<region> sample=chunks.aiff lokey=81 hikey=127 loop_mode=loop_continuous\n"));
    // The loop from 10 to 1800 and the offset of 5 lie inside the 2048 frames of s.wav, so this
    // seed starts out with valid positions.
    seeds.add("sfz", "groups.sfz",
              juce::String("#define $KEY 60\n<control> default_path=./\n<global> volume=-3\n<group> "
                           "loop_mode=loop_continuous loop_start=10 loop_end=1800\n<region> sample=s.wav "
                           "key=$KEY tune=-20 offset=5\n<group> sw_last=24 sw_lokey=24 sw_hikey=26 "
                           "sw_default=24\n<region> sample=s.wav lokey=c4 hikey=g#5 lovel=1 hivel=64 "
                           "xfin_lokey=60 xfin_hikey=64\n// comment\n"));
    seeds.add("balance", "template.veskv", Corvi::StyleBalanceFile::templateText());
}

// Short sounds as each reader's format writes them, and a WAV with the
// metadata chunks of sample editors.
void sampleSeeds(Seeds& seeds)
{
    constexpr int kFrames = 2048;
    constexpr double kRate = 44100.0;
    juce::AudioBuffer<float> sine(2, kFrames);
    // The second channel runs at twice the frequency of the first, so the channels differ and a
    // reader cannot treat them as one.
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < 2; ++c)
            sine.setSample(c, i, 0.5f * std::sin(0.05f * static_cast<float>(i * (c + 1))));
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const std::pair<juce::AudioFormat*, const char*> formats[] = {
        {&wav, "sine.wav"}, {&aiff, "sine.aiff"}, {&flac, "sine.flac"}, {&ogg, "sine.ogg"}};
    for (const auto& [format, name] : formats)
    {
        // Declared outside the inner scope because the writer completes the file only when it is
        // destroyed; the bytes are added after that.
        juce::MemoryBlock bytes;
        {
            auto* stream = new juce::MemoryOutputStream(bytes, false);
            // On success the writer owns the stream. On failure it is still ours, so it is deleted
            // below, and the `continue` skips adding an unfinished seed.
            std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(stream, kRate, 2, 16, {}, 0));
            if (writer == nullptr)
            {
                delete stream;
                seeds.ok = false;
                continue;
            }
            seeds.ok = writer->writeFromAudioSampleBuffer(sine, 0, kFrames) && seeds.ok;
        }
        seeds.add("sample", name, bytes);
    }
    seeds.add("sample", "metadata.wav", Corvi::test::wavWithMetadata(kFrames));
    // The loader's crafted files (chunks past the end, Ogg streams of other
    // channel counts joined end to end, FLAC frames of another layout than
    // their stream's), and sounds after many empty chunks.
    for (const auto& sample : Corvi::test::craftedSamples())
        seeds.add("sample", juce::String("crafted-") + sample.name, sample.bytes);
    // Ten times the 2000 chunks that the sfz target puts into its own files of the same names.
    constexpr int kChunks = 20000;
    seeds.add("sample", "chunks.wav", Corvi::test::wavWithEmptyChunks(kFrames, kChunks));
    seeds.add("sample", "chunks.aiff", Corvi::test::aiffWithEmptyChunks(kFrames, kChunks));
}

void presetSeeds(Seeds& seeds)
{
    // The presets are written into the temporary root first and read back from there, so the seeds
    // hold exactly what the preset writer produces.
    const auto folder = Corvi::fuzz::root().getChildFile("seeds");
    folder.createDirectory();
    const auto melodic = folder.getChildFile("0012_melodic.ins");
    const auto drum = folder.getChildFile("0003_kit.drm");
    Corvi::SlotParams params;
    // The kit is written only if the melodic preset succeeded; a missing file also shows up when
    // addFile tries to read it.
    seeds.ok = Corvi::InstrumentPresetIO::writeToFile(melodic, 12, "Melodic", false, "pack.prb", params, false) &&
               Corvi::InstrumentPresetIO::writeToFile(drum, 3, "Kit", true, "kit.prb", params, false) && seeds.ok;
    seeds.addFile("preset", "melodic.ins", melodic);
    seeds.addFile("preset", "kit.drm", drum);
    seeds.addHostileFile("preset", "melodic.ins", melodic);
    seeds.addHostileFile("preset", "kit.drm", drum);
}

// Needs the temporary root to be set already, since nothing here calls fuzz::root(). presetSeeds
// does, and main runs it first; without that the settings would be saved under whatever root was
// set before.
void settingsSeeds(Seeds& seeds)
{
    // The order of the fuzz target's readers: master, controllers, searches,
    // favourites, crash, remote map.
    Corvi::SearchHistory::get().add("ballad");
    // One search and one favourite are added so that those two files hold an entry.
    Corvi::StyleFavorites::get().setFavorite("Pop/Ballad", true);
    seeds.ok = Corvi::MasterSettings::get().save() && Corvi::CcMap::get().save() &&
               Corvi::SearchHistory::get().save() && Corvi::StyleFavorites::get().save() &&
               Corvi::CrashSettings().saveFile() && seeds.ok;
    const char* const names[] = {"solvane_master.xml", "solvane_searches.xml", "solvane_style_favorites.xml",
                                 "solvane_crash.xml", "solvane_cc_map.xml"};
    // Each index belongs to the name at the same place above and must equal that file's position
    // in kReaders: the controller map is listed last here but is entry 1 there. A wrong index
    // would hand the content to another file's loader.
    const int indices[] = {0, 2, 3, 4, 1};
    for (size_t i = 0; i < std::size(names); ++i)
    {
        seeds.addFile("settings", names[i], Corvi::settings::rootFile(names[i]), indices[i]);
        seeds.addHostileFile("settings", names[i], Corvi::settings::rootFile(names[i]), indices[i]);
    }
    const auto remote = Corvi::settings::rootFile("solvane_remote_map.xml");
    // If this save fails, addFile cannot read the file and clears `ok`.
    Corvi::RemoteMap::get().save(remote);
    seeds.addFile("settings", "solvane_remote_map.xml", remote, 5);
    seeds.addHostileFile("settings", "solvane_remote_map.xml", remote, 5);
}

void processorSeeds(Seeds& seeds)
{
    auto& processor = Corvi::fuzz::processor();
    juce::ValueTree set("CorviSet");
    set.setProperty("name", "Seed", nullptr);
    // These parts become the children of one set tree, which then serves three ways: as XML for
    // the set target, in binary form for the host state, and as the set stored in the song.
    for (auto part : {processor.captureGlobalState(), processor.captureMixerState(), processor.captureSectionFxState(),
                      processor.captureSfzState(), processor.captureCrashState(), processor.captureKitUnityState(),
                      processor.captureIgnorePcState()})
        set.appendChild(part, nullptr);
    seeds.add("set", "default.cset", set.toXmlString());
    seeds.addHostile("set", "default.cset", set);

    // A host stores the project's set in the framework's tree encoding.
    juce::MemoryOutputStream state;
    // The same tree as above, written with writeToStream instead of as XML, hence the `true`
    // passed to addHostile for the hostile versions.
    set.writeToStream(state);
    seeds.add("hoststate", "project.state", state.getData(), state.getDataSize());
    seeds.addHostile("hoststate", "project.state", set, true);

    auto recorder = std::make_unique<VeskSongRecorder>();
    VeskSongRecorder::Setup setup;
    setup.setTree = set;
    setup.stylePath = "Ballad";
    setup.tempo = 96.0;
    setup.splitPoint = 54;
    // Recording is armed with its setup before any event is pushed and stopped before the take is
    // saved.
    recorder->arm(setup);
    // Raw MIDI bytes in rising time: note on, note off, program change to 12 and a pitch bend. The
    // bend's data bytes 0 and 64 make 64 * 128 + 0 = 8192, the centre.
    recorder->push(0.0, 0x90, 60, 90);
    recorder->push(1.0, 0x80, 60, 0);
    recorder->push(1.5, 0xC0, 12, 0);
    recorder->push(2.0, 0xE0, 0, 64);
    VeskSongRecorder::BandMark mark;
    mark.band.running = true;
    mark.band.section = 4;
    mark.band.after = 1;
    mark.band.position = 960.5;
    mark.band.pendingVariation = 1;
    mark.chord = 0x0300;
    recorder->noteBand(0.0, mark);
    // The mark is reused, so the running flag, position 960.5, pending variation 1 and the chord
    // carry over into the second mark; only the fields set here change.
    mark.band.section = 12;
    mark.band.after = Corvi::StyleSequencer::kStopAfter;
    mark.band.tail = 480.0;
    mark.band.hold = true;
    // Time 1.75 lies before the last pushed event at 2.0, so this mark arrives later than its
    // place in the song.
    recorder->markBand(1.75, mark);
    recorder->stop();
    const auto song = Corvi::fuzz::root().getChildFile("seeds/take.vsksong");
    seeds.ok = recorder->saveToFile(song) && seeds.ok;
    seeds.addFile("song", "take.vsksong", song);
    juce::MemoryBlock songBytes;
    // The saved song is parsed back into a tree so that its numbers can be replaced. If it does
    // not parse, the invalid tree makes addHostile clear `ok`.
    seeds.ok = song.loadFileAsData(songBytes) && seeds.ok;
    seeds.addHostile("song", "take.vsksong", juce::ValueTree::readFromData(songBytes.getData(), songBytes.getSize()),
                     true);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Keeps the framework's message system alive until main returns, as the processor and settings
    // are used throughout.
    juce::ScopedJuceInitialiser_GUI framework;
    // A relative argument is resolved against the working directory, while an absolute path is
    // taken as it is.
    Seeds seeds{juce::File::getCurrentWorkingDirectory().getChildFile(argv[1])};
    packSeeds(seeds);
    styleSeeds(seeds);
    textSeeds(seeds);
    sampleSeeds(seeds);
    presetSeeds(seeds);
    settingsSeeds(seeds);
    processorSeeds(seeds);
    // Seeds that could be written stay in place; exit code 1 tells this case from the 2 of a wrong
    // call.
    if (! seeds.ok)
        std::fprintf(stderr, "could not write every seed into %s\n", argv[1]);
    return seeds.ok ? 0 : 1;
}
