// The exported CLAP entry: one factory offering the one instrument.

#include "plugin/clap/ClapPluginInstance.h"
#include "plugin/clap/ClapSupport.h"

namespace Corvi::clap
{
namespace
{
const char* const kFeatures[] = {"instrument", "midi", nullptr};

// The values are positional and must follow the member order of ClapPluginDescriptor. The id is
// also what createPlugin compares against.
const ClapPluginDescriptor kDescriptor{
    kClapVersion,
    "com.pemroteam.vesksolvane",
    "Vesk Solvane",
    "Pemro Team",
    "",
    "",
    "",
    "0.1.0",
    "Arranger instrument: a style band that follows the left hand's chords, solo sounds for the right",
    kFeatures,
};

// The C callbacks have no this, so they recover their instance here from the pointer the host
// passes.
ClapPluginInstance& self(const ClapPlugin* plugin)
{
    return ClapPluginInstance::from(plugin);
}

// Audio ports, note ports and state.
const ClapPluginAudioPorts kAudioPorts{
    [](const ClapPlugin* p, bool isInput) { return self(p).audioPortCount(isInput); },
    [](const ClapPlugin* p, uint32_t index, bool isInput, ClapAudioPortInfo* info)
    { return info != nullptr && self(p).audioPortInfo(index, isInput, *info); },
};

// In these tables the null test stands left of &&, so a null pointer is never dereferenced and the
// call reports false.
const ClapPluginNotePorts kNotePorts{
    [](const ClapPlugin* p, bool isInput) { return self(p).notePortCount(isInput); },
    [](const ClapPlugin* p, uint32_t index, bool isInput, ClapNotePortInfo* info)
    { return info != nullptr && self(p).notePortInfo(index, isInput, *info); },
};

const ClapPluginState kState{
    [](const ClapPlugin* p, const ClapOutputStream* stream) { return stream != nullptr && self(p).saveState(*stream); },
    [](const ClapPlugin* p, const ClapInputStream* stream) { return stream != nullptr && self(p).loadState(*stream); },
};

// The editor.
const ClapPluginGui kGui{
    [](const ClapPlugin*, const char* api, bool isFloating) { return ClapEditorHost::isApiSupported(api, isFloating); },
    [](const ClapPlugin*, const char** api, bool* isFloating)
    {
        // Both outputs are checked before either is written, so a refused call leaves them
        // untouched.
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = ClapEditorHost::preferredApi();
        *isFloating = false;
        return true;
    },
    [](const ClapPlugin* p, const char* api, bool isFloating)
    { return ClapEditorHost::isApiSupported(api, isFloating) && self(p).editorHost().create(); },
    [](const ClapPlugin* p) { self(p).editorHost().destroy(); },
    [](const ClapPlugin*, double) { return false; },
    [](const ClapPlugin* p, uint32_t* w, uint32_t* h)
    { return w != nullptr && h != nullptr && self(p).editorHost().size(*w, *h); },
    [](const ClapPlugin* p) { return self(p).editorHost().canResize(); },
    [](const ClapPlugin* p, ClapGuiResizeHints* hints)
    { return hints != nullptr && self(p).editorHost().resizeHints(*hints); },
    [](const ClapPlugin* p, uint32_t* w, uint32_t* h)
    { return w != nullptr && h != nullptr && self(p).editorHost().adjustSize(*w, *h); },
    [](const ClapPlugin* p, uint32_t w, uint32_t h) { return self(p).editorHost().setSize(w, h); },
    [](const ClapPlugin* p, const ClapWindow* window)
    { return window != nullptr && self(p).editorHost().setParent(*window); },
    [](const ClapPlugin*, const ClapWindow*) { return false; },
    [](const ClapPlugin*, const char*) {},
    [](const ClapPlugin* p) { return self(p).editorHost().show(); },
    [](const ClapPlugin* p) { return self(p).editorHost().hide(); },
};

// This table and the next only forward to the instance's event loop; extension() hands them out on
// Linux alone.
const ClapPluginTimerSupport kTimerSupport{
    [](const ClapPlugin* p, uint32_t timerId) { self(p).eventLoop().onTimer(timerId); },
};

const ClapPluginPosixFdSupport kPosixFdSupport{
    [](const ClapPlugin* p, int fd, uint32_t flags) { self(p).eventLoop().onFd(fd, flags); },
};

// The null test must come first because strcmp needs two valid strings; wanted is not tested and
// has to be a real string.
bool named(const char* id, const char* wanted)
{
    return id != nullptr && std::strcmp(id, wanted) == 0;
}

// The plug-in object's calls.
ClapPlugin makePluginCalls()
{
    // The braces zero the record, so desc and pluginData stay null until createPlugin sets them
    // for a particular instance.
    ClapPlugin calls{};
    calls.init = [](const ClapPlugin* p) { return self(p).init(); };
    // Matches the new in createPlugin; the pointer p must not be used afterwards.
    calls.destroy = [](const ClapPlugin* p) { delete &self(p); };
    calls.activate = [](const ClapPlugin* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    { return self(p).activate(rate, minFrames, maxFrames); };
    calls.deactivate = [](const ClapPlugin* p) { self(p).deactivate(); };
    calls.startProcessing = [](const ClapPlugin* p) { return self(p).startProcessing(); };
    calls.stopProcessing = [](const ClapPlugin* p) { self(p).stopProcessing(); };
    calls.reset = [](const ClapPlugin* p) { self(p).reset(); };
    // A missing process record is reported as an error, since the instance takes it by reference.
    calls.process = [](const ClapPlugin* p, const ClapProcess* process)
    { return process != nullptr ? self(p).process(*process) : static_cast<int32_t>(kClapProcessError); };
    calls.getExtension = [](const ClapPlugin* p, const char* id) { return self(p).extension(id); };
    calls.onMainThread = [](const ClapPlugin* p) { self(p).onMainThread(); };
    return calls;
}

// A template shared by all instances: it holds only the calls and is copied into each new plug-in
// object.
const ClapPlugin kPluginCalls = makePluginCalls();

const ClapPlugin* createPlugin(const ClapPluginFactory*, const ClapHost* host, const char* pluginId)
{
    // Refusing here, before the allocation, leaves nothing to clean up.
    if (host == nullptr || ! named(pluginId, kDescriptor.id))
        return nullptr;
    auto* instance = new ClapPluginInstance(host, &kDescriptor);
    // plugin() hands out a pointer to const, but the record still has to be filled in.
    auto* plugin = const_cast<ClapPlugin*>(instance->plugin());
    // Copying the template overwrites the whole record, including pluginData with null, so the
    // instance's own value is saved first and put back afterwards.
    const auto own = plugin->pluginData;
    *plugin = kPluginCalls;
    // The template's desc is null as well and has to be set after the copy.
    plugin->desc = &kDescriptor;
    plugin->pluginData = own;
    return plugin;
}

// The count of 1 and the test for index 0 belong together; offering a second plug-in means
// changing both, and the id test in createPlugin.
const ClapPluginFactory kFactory{
    [](const ClapPluginFactory*) { return 1u; },
    [](const ClapPluginFactory*, uint32_t index) { return index == 0 ? &kDescriptor : nullptr; },
    createPlugin,
};
} // namespace

// Defined here because the tables are local to this file. They are constants without instance
// data, so all instances return the same pointers, and null tells the host that an extension is
// not supported.
const void* ClapPluginInstance::extension(const char* id) const
{
    if (named(id, kClapExtAudioPorts))
        return &kAudioPorts;
    if (named(id, kClapExtNotePorts))
        return &kNotePorts;
    if (named(id, kClapExtState))
        return &kState;
    if (named(id, kClapExtGui))
        return &kGui;
#if JUCE_LINUX
    // On other platforms these two ids fall through to null.
    if (named(id, kClapExtTimerSupport))
        return &kTimerSupport;
    if (named(id, kClapExtPosixFdSupport))
        return &kPosixFdSupport;
#endif
    return nullptr;
}
} // namespace Corvi::clap

#if JUCE_WINDOWS
#define VESK_CLAP_EXPORT __declspec(dllexport)
#else
// Keeps the symbol visible even when the library is built with hidden visibility.
#define VESK_CLAP_EXPORT __attribute__((visibility("default")))
#endif

// Hosts look this symbol up by name, so it must stay clap_entry. The extern "C" prevents name
// mangling and also gives the constant external linkage, which a const at namespace scope would
// otherwise lack.
extern "C" VESK_CLAP_EXPORT const ClapPluginEntry clap_entry{
    kClapVersion,
    [](const char*) { return true; },
    [] {},
    [](const char* factoryId) -> const void*
    { return Corvi::clap::named(factoryId, kClapPluginFactoryId) ? &Corvi::clap::kFactory : nullptr; },
};
