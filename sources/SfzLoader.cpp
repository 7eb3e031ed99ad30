/*
 * Turns an .sfz text and the samples it names into a PresetVoice of zones and decoded audio.
 * load() runs the steps in a fixed order: expand() gathers the lines and defines of the include
 * chain, parseLines() puts the defines in and folds the header levels into one OpcodeSet per
 * region, chooseArticulation() picks a keyswitch, and the samples of the regions that remain are
 * found, decoded and paired with zones. Text and audio each run against a byte budget, and passing
 * one refuses the whole load. State travels through the arguments, so the functions here keep
 * nothing between loads.
 */
#include "sources/SfzLoader.h"

#include "base/Names.h"
#include "base/Numbers.h"
#include "base/RegularFile.h"
#include "sources/SampleFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace Corvi
{
namespace
{
constexpr int kLowestNote = 0, kHighestNote = 127;
constexpr int kCentsPerSemitone = 100;
constexpr int kSemitonesPerOctave = 12;
// Decoded audio is held as 32-bit floats, so one second of stereo at 44100 Hz counts 44100 * 2 * 4
// = 352800 bytes.
constexpr int kBytesPerDecodedSample = 4;
constexpr double kDefaultSampleRate = 44100.0;
constexpr double kBytesPerMb = 1048576.0;
// A letter's position is its semitone above C: c is 0, e is 4, f is 5, b is 11. The blanks stand
// for the black keys and must stay.
const char* const kNoteLetters = "c d ef g a b";

const char* const kNotFound = "File not found.";
// Also the answer when the text outgrows its byte budget, while it is read or while defines are
// put in.
const char* const kUnreadable = "Could not read the .sfz (or its #include chain).";
const char* const kNoRegion = "No <region> found in the .sfz.";
const char* const kAllBehindKeyswitch = "Every region is behind a keyswitch this loader could not resolve.";
const char* const kNoSamples = "None of the .sfz's samples could be found on disk.";
const char* const kNoPlayableRegion = "The .sfz produced no playable regions.";

// Two kinds of failure are kept apart because an unreadable include is skipped by the file that
// names it, while an exhausted budget ends the whole expansion.
enum class Expansion
{
    ok,
    unreadable,
    tooLarge,
};

// A plain cast would drop the high bits: 4294967297 would become 1, here it becomes 2147483647.
int saturate(int64_t value)
{
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The leading integer of a text, as the framework reads it ("1.5" is 1, no
// digits is 0), but saturating instead of wrapping.
int integerValue(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int64_t value = 0;
    // Held at one past the largest int on every digit, so the product stays far inside 64 bits
    // however long the text is. The extra one lets a negative text reach the smallest int exactly:
    // "-99999999999" gives -2147483648, the same digits without the sign 2147483647.
    for (; p.isDigit(); ++p)
        value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t(std::numeric_limits<int>::max()) + 1);
    return saturate(negative ? -value : value);
}

float floatValue(const juce::String& text)
{
    // The bounds are those of float, since converting a double that lies outside them is
    // undefined.
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(limitOr(numberIn(text), -kLargest, kLargest, 0.0));
}

// Takes 64 bits so that a caller can pass a sum or product that no int would hold.
int noteInRange(int64_t note)
{
    return static_cast<int>(std::clamp<int64_t>(note, kLowestNote, kHighestNote));
}

// The opcodes that set one whole-number field, read as a note name or number,
// or as an integer. A keyswitch opcode also marks its set as switched.
enum class Read
{
    note,
    integer,
    switchNote,
};

struct NumberOpcode
{
    // Must be in lower case, because apply() lowers the opcode before it is compared.
    const char* name;
    int SfzLoader::OpcodeSet::*field;
    Read read;
};

using Set = SfzLoader::OpcodeSet;
// Two spellings may share a field, as loop_start and loopstart or tune and pitch do; the one
// applied last then wins.
constexpr NumberOpcode kNumberOpcodes[] = {
    {"lokey", &Set::lokey, Read::note},
    {"hikey", &Set::hikey, Read::note},
    {"pitch_keycenter", &Set::pitchKeycenter, Read::note},
    {"lovel", &Set::lovel, Read::integer},
    {"hivel", &Set::hivel, Read::integer},
    {"tune", &Set::tune, Read::integer},
    {"pitch", &Set::tune, Read::integer},
    {"transpose", &Set::transpose, Read::integer},
    {"offset", &Set::offset, Read::integer},
    {"loop_start", &Set::loopStart, Read::integer},
    {"loopstart", &Set::loopStart, Read::integer},
    {"loop_end", &Set::loopEnd, Read::integer},
    {"loopend", &Set::loopEnd, Read::integer},
    {"sw_last", &Set::swLast, Read::switchNote},
    {"sw_default", &Set::swDefault, Read::switchNote},
    {"xfin_lokey", &Set::xfinLokey, Read::note},
    {"xfin_hikey", &Set::xfinHikey, Read::note},
    {"xfout_lokey", &Set::xfoutLokey, Read::note},
    {"xfout_hikey", &Set::xfoutHikey, Read::note},
    {"xfin_lovel", &Set::xfinLovel, Read::integer},
    {"xfin_hivel", &Set::xfinHivel, Read::integer},
    {"xfout_lovel", &Set::xfoutLovel, Read::integer},
    {"xfout_hivel", &Set::xfoutHivel, Read::integer},
};

// The pointer leads into the constant table and stays valid; nullptr makes apply() ignore the
// opcode.
const NumberOpcode* numberOpcode(const juce::String& lowerCaseName)
{
    for (const auto& opcode : kNumberOpcodes)
        if (lowerCaseName == opcode.name)
            return &opcode;
    return nullptr;
}

// Walks the include chain depth first, so an included file's lines land where its #include stands.
// All files share one map of defines, and nothing is replaced until the walk is over: a define
// therefore also reaches lines above it, and the last value given to a name holds everywhere. The
// budget is shared too, so a file included twice is paid for twice.
Expansion expand(const juce::File& file, juce::StringArray& lines, SfzLoader::Defines& defines, int depth,
                 int64_t& bytesLeft)
{
    // The depth limit is what ends a file that includes itself.
    if (depth > SfzLoader::kMaxIncludeDepth || ! file.existsAsFile())
        return Expansion::unreadable;
    // Read no more than the budget allows, whatever size the file claims.
    juce::MemoryBlock text;
    // A negative budget cast to size_t would turn into a huge allowance, hence the floor at 0.
    const WholeFileRead read = readWholeFile(file, static_cast<size_t>(std::max<int64_t>(bytesLeft, 0)), text);
    if (read != WholeFileRead::ok)
        return read == WholeFileRead::tooLarge ? Expansion::tooLarge : Expansion::unreadable;
    // Must come before the text is moved from below, while its size is still known.
    bytesLeft -= static_cast<int64_t>(text.getSize());

    juce::StringArray own;
    own.addLines(textFromBytes(std::move(text)));
    for (const auto& line : own)
    {
        // The trimmed copy serves to recognise directives; other lines are handed on as they
        // stand.
        const juce::String t = line.trim();
        if (t.startsWithIgnoreCase("#define"))
        {
            const juce::String rest = t.substring(7).trim();
            const int space = rest.indexOfChar(' ');
            // "#define $KEY 60" stores "60" under "$KEY", with the sign as part of the name. A
            // name without a value is ignored.
            if (space > 0)
                defines[rest.substring(0, space).trim()] = rest.substring(space).trim();
            continue;
        }
        if (t.startsWithIgnoreCase("#include"))
        {
            // The name lies between the first and the last quote; one quote names nothing.
            const int open = t.indexOfChar('"'), close = t.lastIndexOfChar('"');
            const juce::String path = close > open ? t.substring(open + 1, close) : juce::String();
            if (path.isEmpty())
                continue;
            const juce::String relative = path.replaceCharacter('\\', '/');
            // Paths are relative to the file that holds the #include, which may lie in another
            // folder than the first .sfz.
            const juce::File folder = file.getParentDirectory();
            juce::File included = folder.getChildFile(relative);
            if (! included.existsAsFile())
                included = findIgnoringCase(folder, relative);
            // An include that is missing or nested too deep is passed over and the lines after it
            // still count. It has added no lines by then, as that result is returned before any
            // are.
            if (expand(included, lines, defines, depth + 1, bytesLeft) == Expansion::tooLarge)
                return Expansion::tooLarge;
            continue;
        }
        lines.add(line);
    }
    return Expansion::ok;
}

using Replacements = std::vector<std::pair<std::string, std::string>>;

// Longer names first, so that a name that begins another is not replaced inside it.
Replacements replacementOrder(const SfzLoader::Defines& defines)
{
    Replacements order;
    // An empty name must not get through: it matches at every position, and the searches below
    // step on by the name's length, so they would not advance.
    for (const auto& [name, value] : defines)
        if (name.isNotEmpty())
            order.emplace_back(name.toStdString(), value.toStdString());
    // With $KEYLO and $KEY both defined, "$KEYLO" has to be tried first, or it would become the
    // value of $KEY followed by "LO". Names of equal length keep the map's order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return order;
}

// Steps past each match just as replaceAll() does, so the count is exactly the number of
// replacements made there.
size_t countOccurrences(const std::string& text, const std::string& name)
{
    size_t count = 0;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + name.size()))
        ++count;
    return count;
}

// Copies the text in one pass and does not search the inserted value again, so a value that
// contains its own name cannot loop. Names tried later in the order do see it.
std::string replaceAll(const std::string& text, const std::string& name, const std::string& value)
{
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, from))
    {
        out.append(text, from, at - from);
        out += value;
        from = at + name.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

// Replaces every define in the line, in linear time; false when the text of
// all lines would grow past bytesLeft.
bool substitute(juce::String& line, const Replacements& order, int64_t& bytesLeft)
{
    std::string text = line.toStdString();
    bool changed = false;
    for (const auto& [name, value] : order)
    {
        const size_t count = countOccurrences(text, name);
        if (count == 0)
            continue;
        // The new length is worked out before anything is built, so a line that grows too much
        // costs no memory. "key=$ROOT" with $ROOT as 60 gives 9 + 1 * (2 - 5) = 6 bytes, the
        // length of "key=60".
        const int64_t grown = int64_t(text.size()) + int64_t(count) * (int64_t(value.size()) - int64_t(name.size()));
        if (grown > bytesLeft)
            return false;
        text = replaceAll(text, name, value);
        changed = true;
    }
    // Lines without a define are charged as well; the result below catches one of those that
    // overruns the budget.
    bytesLeft -= int64_t(text.size());
    if (changed)
        line = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    return bytesLeft >= 0;
}

// Splits at blanks and tabs, keeping double-quoted stretches together.
juce::StringArray tokenise(const juce::String& line)
{
    const std::string text = line.toStdString();
    juce::StringArray tokens;
    bool quoted = false;
    size_t start = 0;
    // Runs one step past the last character, so that the end of the line closes the last token.
    // Comparing bytes is enough, as no byte of a longer UTF-8 character equals a quote, blank or
    // tab.
    for (size_t i = 0; i <= text.size(); ++i)
    {
        const bool end = i == text.size();
        // The quotes stay in the token: sample="a b.wav" is one token, and joinedValue() strips
        // them later. A quote left open holds the rest of the line together.
        if (! end && text[i] == '"')
            quoted = ! quoted;
        if (! end && (quoted || (text[i] != ' ' && text[i] != '\t')))
            continue;
        // Nothing lies between two neighbouring blanks, so a run of them yields no empty tokens.
        if (i > start)
            tokens.add(juce::String::fromUTF8(text.data() + start, static_cast<int>(i - start)));
        start = i + 1;
    }
    return tokens;
}

// The header that is open, which decides where parseLines() sends the opcodes that follow; under
// none they are dropped.
enum class Kind
{
    none,
    global,
    master,
    group,
    region,
    control,
};

// Header state while parsing. A level inherits from the nearest level above it
// that the file has, so <global> opcodes reach regions without <master> or <group>.
struct HeaderState
{
    Kind kind = Kind::none;
    // True while `region` holds a region not yet added to the list.
    bool inRegion = false;
    bool masterSeen = false;
    bool groupSeen = false;
    SfzLoader::OpcodeSet region;
};

// Starts a level by copying its parent as it is at this moment. Opcodes given to the parent
// afterwards do not reach a level already started.
void openHeader(const juce::String& token, HeaderState& state, SfzLoader::OpcodeSet& global,
                SfzLoader::OpcodeSet& master, SfzLoader::OpcodeSet& group, std::vector<SfzLoader::OpcodeSet>& regions)
{
    const juce::String name = token.removeCharacters("<>").toLowerCase();
    // A region is complete once the next header of whatever kind appears. The last one has no
    // successor, so parseLines() adds it.
    if (state.inRegion)
        regions.push_back(state.region);
    state.inRegion = false;

    if (name == "global")
    {
        global = {};
        state.kind = Kind::global;
    }
    else if (name == "master")
    {
        master = global;
        state.masterSeen = true;
        state.kind = Kind::master;
    }
    else if (name == "group")
    {
        group = state.masterSeen ? master : global;
        state.groupSeen = true;
        state.kind = Kind::group;
    }
    else if (name == "region")
    {
        state.region = state.groupSeen ? group : state.masterSeen ? master : global;
        state.kind = Kind::region;
        state.inRegion = true;
    }
    else
    {
        // An unknown header closes the region too, and its opcodes are ignored instead of leaking
        // into the level before it.
        state.kind = name == "control" ? Kind::control : Kind::none;
    }
}

// The sample and default_path values may hold blanks without quotes: the
// tokens that follow belong to the value until the next opcode or header.
juce::String joinedValue(const juce::StringArray& tokens, int& index, juce::String value)
{
    // Moves the caller's index over the tokens it takes, so they are not parsed again.
    // "sample=Grand Piano C4.wav key=60" gives "Grand Piano C4.wav" and stops before key=60.
    // Several blanks in a row come back as one.
    while (index + 1 < tokens.size() && ! tokens[index + 1].containsChar('=') && ! tokens[index + 1].startsWith("<"))
        value << " " << tokens[++index];
    return value.unquoted().trim();
}

struct DecodedFile
{
    std::shared_ptr<juce::AudioBuffer<float>> audio; // nullptr when no reader opens the file
    double sampleRate = kDefaultSampleRate;
    bool readFailed = false; // a read of the file failed: it holds no audio
};

// The bytes a reader's audio takes once decoded, at most `room`.
int64_t decodedBytesOf(const juce::AudioFormatReader& reader, int64_t room)
{
    const int64_t channels = std::max<int64_t>(reader.numChannels, 1);
    const int64_t frames = std::max<int64_t>(reader.lengthInSamples, 0);
    // Divides instead of multiplying, so a huge claimed length cannot overflow. With room for 100
    // bytes and 2 channels, 12 frames give 96, while 13 frames exceed 100 / 8 = 12 and give 100.
    return frames > room / (channels * kBytesPerDecodedSample) ? room : channels * frames * kBytesPerDecodedSample;
}

// Allocates for the whole length at once, so it must be called only after the file has been
// counted within the limit, as decodeWithinLimit() does.
DecodedFile decode(juce::AudioFormatReader& reader)
{
    DecodedFile decoded;
    const int channels = std::max(static_cast<int>(reader.numChannels), 1);
    const int frames = static_cast<int>(std::max<int64_t>(reader.lengthInSamples, 0));
    decoded.audio = std::make_shared<juce::AudioBuffer<float>>(channels, frames);
    decoded.audio->clear();
    reader.read(decoded.audio.get(), 0, frames, 0, true, true);
    // The readers fill what they could not read with silence.
    decoded.readFailed = sampleReadFailed(reader);
    // Whether a read failed is known only after reading, and the silence left in the buffer must
    // not pass for the file's sound.
    if (decoded.readFailed)
        decoded.audio = nullptr;
    else if (reader.sampleRate > 0.0)
        decoded.sampleRate = reader.sampleRate;
    return decoded;
}

// Every distinct file's audio, each file opened and walked once: decoded
// while the total stays within the limit, only counted once it is past it.
// A file whose read fails while its reader is made is not counted.
struct DecodedFiles
{
    std::vector<DecodedFile> files;
    int64_t bytes = 0; // the estimate of the whole, also past the limit
};

// Keeps summing after the limit is passed, so that the message can give the size of the whole set
// and not just of the part that fitted.
DecodedFiles decodeWithinLimit(juce::AudioFormatManager& formats, const std::vector<juce::File>& files)
{
    DecodedFiles decoded;
    for (const auto& file : files)
    {
        // Each file gets its entry before it is opened, so the indexes match `files` even where no
        // reader is found.
        decoded.files.emplace_back();
        std::unique_ptr<juce::AudioFormatReader> reader =
            openSampleReader(formats, file, &decoded.files.back().readFailed);
        if (reader == nullptr)
            continue;
        const bool wasWithin = decoded.bytes <= SfzLoader::kDecodedLimitBytes;
        // The room passed is what the total can still take, so the sum stops at the largest 64-bit
        // value.
        decoded.bytes += decodedBytesOf(*reader, std::numeric_limits<int64_t>::max() - decoded.bytes);
        // The file that crosses the limit frees all audio decoded before it. The total never
        // shrinks, so later files are only measured.
        if (decoded.bytes <= SfzLoader::kDecodedLimitBytes)
            decoded.files.back() = decode(*reader);
        else if (wasWithin)
            for (auto& each : decoded.files)
                each.audio = nullptr;
    }
    return decoded;
}

// Turns a region's opcodes into a zone; false when its ranges leave nothing.
bool buildZone(const SfzLoader::OpcodeSet& set, int64_t frames, Region& zone)
{
    // Crossfades become hard edges: a zone starts where its fade-in is complete and ends where its
    // fade-out begins. With lokey=36, xfin_lokey=40 and xfin_hikey=48 it starts at key 48.
    zone.loKey = noteInRange(set.lokey);
    zone.hiKey = noteInRange(set.hikey);
    zone.loVel = noteInRange(set.lovel);
    zone.hiVel = noteInRange(set.hivel);
    if (set.xfinLokey < set.xfinHikey)
        zone.loKey = std::max(zone.loKey, set.xfinHikey);
    // A fade-out that starts at 0 is not applied; it would leave no more than the lowest key.
    if (0 < set.xfoutLokey && set.xfoutLokey < set.xfoutHikey)
        zone.hiKey = std::min(zone.hiKey, set.xfoutLokey);
    if (set.xfinLovel < set.xfinHivel)
        zone.loVel = std::max(zone.loVel, set.xfinHivel);
    if (0 < set.xfoutLovel && set.xfoutLovel < set.xfoutHivel)
        zone.hiVel = std::min(zone.hiVel, set.xfoutLovel);
    // Also catches a fade-in end above 127, which is not clamped: the upper edges are at most 127.
    if (zone.loKey > zone.hiKey || zone.loVel > zone.hiVel)
        return false;

    // A negative key centre falls back to the lowest key left after the fades, so the sample
    // sounds untransposed there.
    zone.rootKey = noteInRange(set.pitchKeycenter >= 0 ? set.pitchKeycenter : zone.loKey);
    zone.gainDb = set.volume;
    // Two semitones up with tune=-15 give 2 * 100 - 15 = 185 cents. The product is taken in 64
    // bits, as transpose may be any int.
    zone.tuneCents = saturate(int64_t(kCentsPerSemitone) * set.transpose + set.tune);
    zone.sampleStart = std::max(set.offset, 0);
    zone.loop = set.loopMode == 1 || set.loopMode == 2;
    if (zone.loop)
    {
        // Both ends are cut to the file. With 1000 frames, loop_start=200 and loop_end=5000 loop
        // from 200 to 1000; loop_start=1500 leaves 1000 to 1000, which is empty, and the zone
        // plays without a loop.
        zone.loopStart = set.loopStart < 0 ? 0 : std::min<int64_t>(set.loopStart, frames);
        zone.loopEnd = set.loopEnd <= 0 ? frames : std::min<int64_t>(set.loopEnd, frames);
        if (zone.loopEnd <= zone.loopStart)
            zone.loop = false;
    }
    zone.roleId = 0;
    zone.layerTag = Region::kMelodicLayer;
    return true;
}

SampleData sharedSample(const DecodedFile& decoded)
{
    SampleData sample;
    // Refers to the decoded samples without copying them, so zones that play one file share its
    // memory, and a write through one would show in the others.
    sample.buffer.setDataToReferTo(decoded.audio->getArrayOfWritePointers(), decoded.audio->getNumChannels(),
                                   decoded.audio->getNumSamples());
    sample.sampleRate = decoded.sampleRate;
    sample.numChannels = decoded.audio->getNumChannels();
    // Owns the memory the buffer points into. Without it the pointers would dangle once load()
    // drops its list of decoded files.
    sample.sharedAudio = decoded.audio;
    return sample;
}

// The distinct sample files of the kept regions, in order of first use;
// fileOf[i] is the index of region i's file, -1 when it has none on disk.
struct SampleFiles
{
    std::vector<juce::File> files;
    std::vector<int> fileOf;
};

SampleFiles collectSampleFiles(const std::vector<const SfzLoader::OpcodeSet*>& kept, const juce::File& defaultPath)
{
    SampleFiles found;
    // Regions that use A, B and A again give files {A, B} and fileOf {0, 1, 0}, so a file is
    // decoded once however many regions play it.
    std::map<juce::String, int> indexOfPath;
    for (const auto* region : kept)
    {
        const juce::File file = SfzLoader::resolveSample(*region, defaultPath);
        // resolveSample() may return a path that does not exist, hence the check on disk.
        if (file == juce::File() || ! file.existsAsFile())
        {
            found.fileOf.push_back(-1);
            continue;
        }
        // emplace leaves an existing entry alone, so for a repeated path `at` holds the index of
        // its first use.
        const auto [at, added] = indexOfPath.emplace(file.getFullPathName(), static_cast<int>(found.files.size()));
        if (added)
            found.files.push_back(file);
        found.fileOf.push_back(at->second);
    }
    return found;
}

// Gives each region that plays a decoded file a zone.
PresetVoice buildInstrument(const std::vector<const SfzLoader::OpcodeSet*>& kept, const SampleFiles& samples,
                            const std::vector<DecodedFile>& decoded)
{
    PresetVoice built;
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (samples.fileOf[i] < 0)
            continue;
        const DecodedFile& audio = decoded[static_cast<size_t>(samples.fileOf[i])];
        if (audio.audio == nullptr || audio.audio->getNumSamples() == 0)
            continue;
        Region zone;
        if (! buildZone(*kept[i], audio.audio->getNumSamples(), zone))
            continue;
        // Zone and sample are added together and only after every check, since zones[i] plays
        // samples[i].
        built.zones.push_back(zone);
        built.samples.push_back(sharedSample(audio));
    }
    return built;
}

// Why nothing plays, naming a sample file whose read failed where one did.
juce::String noPlayableRegionMessage(const juce::StringArray& unreadable)
{
    // Three failed files, the first being a.wav, add "Could not read a.wav and 2 other samples."
    // to the base message.
    if (unreadable.isEmpty())
        return kNoPlayableRegion;
    juce::String message =
        juce::String(kNoPlayableRegion) + " Could not read " + juce::File(unreadable[0]).getFileName();
    if (unreadable.size() > 1)
        message << " and " << (unreadable.size() - 1) << (unreadable.size() == 2 ? " other sample" : " other samples");
    return message + ".";
}

juce::String tooLargeMessage(int64_t bytes)
{
    return "Too large: " + juce::String(static_cast<double>(bytes) / kBytesPerMb, 1) + " MB of samples, limit is " +
           juce::String(SfzLoader::kDecodedLimitBytes / int64_t(kBytesPerMb)) + " MB.";
}
} // namespace

// Overwrites one field at a time, so the later of two opcodes wins: "key=60 lokey=58" gives keys
// 58 to 60 with root 60. Names match in any case, and unknown ones are ignored. A loop_mode other
// than loop_sustain or loop_continuous means no loop.
void SfzLoader::OpcodeSet::apply(const juce::String& opcode, const juce::String& value)
{
    const juce::String op = opcode.toLowerCase();
    if (op == "sample")
        sample = value;
    else if (op == "key")
        lokey = hikey = pitchKeycenter = noteValue(value);
    else if (op == "volume")
        volume = floatValue(value);
    else if (op == "loop_mode")
        loopMode = value.containsIgnoreCase("one_shot")          ? 0
                   : value.containsIgnoreCase("loop_sustain")    ? 2
                   : value.containsIgnoreCase("loop_continuous") ? 1
                                                                 : 0;
    else if (const auto* number = numberOpcode(op))
    {
        this->*number->field = number->read == Read::integer ? integerValue(value) : noteValue(value);
        // Regions marked here are the ones chooseArticulation() looks at and load() may leave out.
        if (number->read == Read::switchNote)
            hasSwitch = true;
    }
}

// Plain numbers come back unclamped, so -1 stays -1 and buildZone() can read it as no key centre.
// Note names are clamped to 0..127.
int SfzLoader::noteValue(const juce::String& text)
{
    const juce::String t = text.trim().toLowerCase();
    if (t.isEmpty())
        return 0;
    if (t.containsOnly("-0123456789"))
        return integerValue(t);
    const int semitone = juce::String(kNoteLetters).indexOfChar(t[0]);
    // Texts such as "60.5" end here and give 60.
    if (semitone < 0)
        return integerValue(t);

    int64_t note = semitone;
    int octaveFrom = 1;
    if (t[1] == '#' || t[1] == 's')
    {
        ++note;
        octaveFrom = 2;
    }
    else if (t[1] == 'b')
    {
        --note;
        octaveFrom = 2;
    }
    // Octave -1 starts at note 0, hence the extra twelve: c4 is 0 + 48 + 12 = 60, f#3 is 6 + 36 +
    // 12 = 54 and c-1 is 0.
    note += int64_t(kSemitonesPerOctave) * integerValue(t.substring(octaveFrom)) + kSemitonesPerOctave;
    return noteInRange(note);
}

// Starts a fresh budget on each call. On false, `lines` and `defines` may already hold part of the
// text.
bool SfzLoader::readWithIncludes(const juce::File& file, juce::StringArray& lines, Defines& defines, int depth)
{
    int64_t bytesLeft = kMaxExpandedBytes;
    return expand(file, lines, defines, depth, bytesLeft) == Expansion::ok;
}

bool SfzLoader::parseLines(const juce::StringArray& lines, const Defines& defines, const juce::File& sfzFolder,
                           OpcodeSet& global, OpcodeSet& master, OpcodeSet& group, std::vector<OpcodeSet>& regions,
                           juce::File& defaultPath)
{
    const auto order = replacementOrder(defines);
    // A second budget, for the text after substitution: a short file can grow many times over when
    // defines contain other defines.
    int64_t bytesLeft = kMaxExpandedBytes;
    HeaderState state;
    for (const auto& raw : lines)
    {
        // Comments go before the defines are put in, so a "//" inside a define's value is kept.
        juce::String line = raw.upToFirstOccurrenceOf("//", false, false).trim();
        if (line.isEmpty())
            continue;
        if (! substitute(line, order, bytesLeft))
            return false;

        // Splitting follows substitution, so a define with the value "lokey=36 hikey=48" counts as
        // two opcodes.
        const juce::StringArray tokens = tokenise(line);
        for (int i = 0; i < tokens.size(); ++i)
        {
            const juce::String& token = tokens[i];
            if (token.startsWith("<"))
            {
                openHeader(token, state, global, master, group, regions);
                continue;
            }
            const int equals = token.indexOfChar('=');
            // Skips stray words and tokens with nothing before the equals sign.
            if (equals < 1)
                continue;
            const juce::String opcode = token.substring(0, equals).trim();
            juce::String value = token.substring(equals + 1).trim();
            const bool pathOpcode = opcode.equalsIgnoreCase("sample") || opcode.equalsIgnoreCase("default_path");
            if (pathOpcode)
                value = joinedValue(tokens, i, value);

            switch (state.kind)
            {
            case Kind::global:
                global.apply(opcode, value);
                break;
            case Kind::master:
                master.apply(opcode, value);
                break;
            case Kind::group:
                group.apply(opcode, value);
                break;
            case Kind::region:
                state.region.apply(opcode, value);
                break;
            case Kind::control:
                // Relative to the first file's folder, also when the line came from an include.
                // Samples are looked up after all lines are parsed, so the last default_path
                // applies to every region.
                if (opcode.equalsIgnoreCase("default_path"))
                    defaultPath = sfzFolder.getChildFile(value.replaceCharacter('\\', '/'));
                break;
            case Kind::none:
                break;
            }
        }
    }
    if (state.inRegion)
        regions.push_back(state.region);
    return true;
}

// Returns the sw_last key whose regions will play, or -1 when no region names one. With sw_last
// keys 24, 25 and 26 and sw_default=25 the count is 3 and the choice 25; with sw_default=30 it is
// 24, the lowest.
int SfzLoader::chooseArticulation(const std::vector<OpcodeSet>& regions, int& articulationCount,
                                  juce::String& articulationLabel)
{
    int defaultKey = -1;
    std::vector<int> keys;
    for (const auto& region : regions)
    {
        if (! region.hasSwitch)
            continue;
        // The first default found holds; later ones are ignored.
        if (defaultKey < 0 && region.swDefault >= 0)
            defaultKey = region.swDefault;
        if (region.swLast >= 0 && std::find(keys.begin(), keys.end(), region.swLast) == keys.end())
            keys.push_back(region.swLast);
    }
    articulationCount = keys.size() < 2 ? 1 : static_cast<int>(keys.size());
    if (keys.empty())
    {
        articulationLabel = "default";
        return -1;
    }
    std::sort(keys.begin(), keys.end());
    // A default that no region answers to would silence every switched region, so it counts only
    // when it is among the keys.
    const bool defaultListed = defaultKey >= 0 && std::find(keys.begin(), keys.end(), defaultKey) != keys.end();
    const int chosen = defaultListed ? defaultKey : keys.front();
    articulationLabel = "key " + juce::String(chosen);
    return chosen;
}

juce::File SfzLoader::resolveSample(const OpcodeSet& region, const juce::File& defaultPath)
{
    if (region.sample.isEmpty())
        return {};
    const juce::String s = region.sample.trim().replaceCharacter('\\', '/');
    if (juce::File::isAbsolutePath(s) && juce::File(s).existsAsFile())
        return juce::File(s);
    const juce::File child = defaultPath.getChildFile(s);
    if (child.existsAsFile())
        return child;
    const juce::File matched = findIgnoringCase(defaultPath, s);
    // When nothing matches, the exact path is returned although it does not exist; callers have to
    // check.
    return matched.existsAsFile() ? matched : child;
}

// `voice` is replaced only at the very end, so a load that fails leaves the previous instrument in
// place.
SfzLoader::Result SfzLoader::load(const juce::File& sfzFile, PresetVoice& voice)
{
    Result result;
    result.name = sfzFile.getFileNameWithoutExtension();
    const auto fail = [&result](const juce::String& message)
    {
        result.message = message;
        return result;
    };
    if (! sfzFile.existsAsFile())
        return fail(kNotFound);

    juce::StringArray lines;
    Defines defines;
    if (! readWithIncludes(sfzFile, lines, defines, 0))
        return fail(kUnreadable);

    OpcodeSet global, master, group;
    std::vector<OpcodeSet> regions;
    juce::File defaultPath = sfzFile.getParentDirectory();
    if (! parseLines(lines, defines, sfzFile.getParentDirectory(), global, master, group, regions, defaultPath))
        return fail(kUnreadable);
    if (regions.empty())
        return fail(kNoRegion);

    const int chosen = chooseArticulation(regions, result.articulationCount, result.articulationLabel);
    // Points into `regions`, which must not change from here on.
    std::vector<const OpcodeSet*> kept;
    // Regions without a keyswitch belong to every articulation and stay.
    for (const auto& region : regions)
        if (! region.hasSwitch || region.swLast == chosen)
            kept.push_back(&region);
    if (kept.empty())
        return fail(kAllBehindKeyswitch);

    const SampleFiles samples = collectSampleFiles(kept, defaultPath);
    if (samples.files.empty())
        return fail(kNoSamples);

    juce::AudioFormatManager formats;
    registerSampleFormats(formats);
    const DecodedFiles decoded = decodeWithinLimit(formats, samples.files);
    // Set before the check, so a refused load still reports how much it would have needed.
    result.decodedBytes = decoded.bytes;
    if (result.decodedBytes > kDecodedLimitBytes)
        return fail(tooLargeMessage(result.decodedBytes));

    // One failed file does not fail the load while other regions can play, so these names are
    // reported with a successful result too.
    for (size_t i = 0; i < samples.files.size(); ++i)
        if (decoded.files[i].readFailed)
            result.unreadableSamples.add(samples.files[i].getFullPathName());
    PresetVoice built = buildInstrument(kept, samples, decoded.files);
    built.name = result.name;
    if (built.zones.empty())
        return fail(noPlayableRegionMessage(result.unreadableSamples));

    result.regionCount = static_cast<int>(built.zones.size());
    // Counts the files found on disk, including those that gave no audio, while regionCount covers
    // only zones that were built.
    result.sampleCount = static_cast<int>(samples.files.size());
    result.ok = true;
    voice = std::move(built);
    return result;
}
} // namespace Corvi
