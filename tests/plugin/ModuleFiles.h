#pragma once

// What the tests of the built modules share: the files that give a module a
// root to play from, and the CLAP module opened through its exported entry.
// The modules share no code with these tests: the root and the locator that
// names it are written as files, and the CLAP module is reached only through
// its entry.

#include "plugin/clap/ClapAbi.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/StyleFileBuilder.h"

#include <juce_core/juce_core.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace Corvi::test
{
inline juce::File locatorFile()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Pemro Team/Vesk Solvane/locator.xml");
}

// A root of one looped sine that the rescan puts on every solo channel, so
// that the modules have something to play, named by the locator.
struct SineRootFiles
{
    explicit SineRootFiles(double sampleRate = 48000.0)
    {
        for (const char* sub : {"styles", "sets", "favorites", "sounds_gm/drums"})
            root.getChildFile(sub).createDirectory();
        const int frames = static_cast<int>(sampleRate);
        const auto pack = loopedSinePack("Sine", 441.0, sampleRate, frames, 69);
        written = pack.writeTo(root.getChildFile("sounds_gm/0000-Sine.prb"));
        juce::XmlElement xml("CorvinthalLocator");
        xml.setAttribute("version", 1);
        xml.setAttribute("rootFolder", root.getFullPathName());
        written = written && locatorFile().getParentDirectory().createDirectory() && xml.writeTo(locatorFile());
    }

    // A style container in the root's styles folder.
    bool addStyle(const char* name) const
    {
        return writeBytes(root.getChildFile(juce::String("styles/") + name + ".pst"), simplePst(name, 100.0f));
    }

    juce::File root = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("root");
    bool written = false;
};

// A host's stream of state bytes in memory.
struct ByteStream
{
    std::vector<uint8_t> bytes;
    size_t readAt = 0;
    // Moves at most this many bytes per call, as hosts may.
    static constexpr uint64_t kPiece = 7;
};

inline const ClapPluginState* stateOf(const ClapPlugin* plugin)
{
    return static_cast<const ClapPluginState*>(plugin->getExtension(plugin, kClapExtState));
}

// The state a save writes, or nothing when the save answers false.
inline std::optional<std::vector<uint8_t>> saveState(const ClapPlugin* plugin)
{
    ByteStream saved;
    ClapOutputStream out{&saved,
                         [](const ClapOutputStream* s, const void* data, uint64_t size) -> int64_t
                         {
                             auto& stream = *static_cast<ByteStream*>(s->ctx);
                             const uint64_t n = std::min(size, ByteStream::kPiece);
                             const auto* bytes = static_cast<const uint8_t*>(data);
                             stream.bytes.insert(stream.bytes.end(), bytes, bytes + n);
                             return (int64_t) n;
                         }};
    if (! stateOf(plugin)->save(plugin, &out))
        return std::nullopt;
    return saved.bytes;
}

// Loads `bytes` in small pieces; what load answers, and whether every byte was read.
inline std::pair<bool, bool> loadState(const ClapPlugin* plugin, std::vector<uint8_t> bytes)
{
    ByteStream stream{std::move(bytes)};
    ClapInputStream in{&stream,
                       [](const ClapInputStream* s, void* data, uint64_t size) -> int64_t
                       {
                           auto& from = *static_cast<ByteStream*>(s->ctx);
                           const uint64_t n = std::min({size, ByteStream::kPiece, from.bytes.size() - from.readAt});
                           if (n > 0)
                               std::memcpy(data, from.bytes.data() + from.readAt, n);
                           from.readAt += n;
                           return (int64_t) n;
                       }};
    const bool loaded = stateOf(plugin)->load(plugin, &in);
    return {loaded, stream.readAt == stream.bytes.size()};
}

class ClapModule
{
public:
    explicit ClapModule(const char* path = VESK_BUILT_CLAP)
    {
        handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        entry = static_cast<const ClapPluginEntry*>(::dlsym(handle, "clap_entry"));
        if (entry != nullptr && entry->init(path))
            factory = static_cast<const ClapPluginFactory*>(entry->getFactory(kClapPluginFactoryId));
    }

    ~ClapModule()
    {
        if (entry != nullptr)
            entry->deinit();
        if (handle != nullptr)
            ::dlclose(handle);
    }

    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    // The one plug-in, made and initialised for `host`; null on failure.
    const ClapPlugin* makePlugin(const ClapHost& host) const
    {
        if (factory == nullptr)
            return nullptr;
        const ClapPluginDescriptor* desc = factory->getPluginDescriptor(factory, 0);
        const ClapPlugin* plugin = desc != nullptr ? factory->createPlugin(factory, &host, desc->id) : nullptr;
        if (plugin != nullptr && ! plugin->init(plugin))
        {
            plugin->destroy(plugin);
            return nullptr;
        }
        return plugin;
    }

    void* handle = nullptr;
    const ClapPluginEntry* entry = nullptr;
    const ClapPluginFactory* factory = nullptr;
};
} // namespace Corvi::test
