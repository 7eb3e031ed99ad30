/*
 * Declares the binary contract between host and plug-in as plain records of data and function
 * pointers. Control enters through the entry, which yields a factory, which creates the plug-in
 * object; the host then asks that object for further tables by string id, and the plug-in does the
 * same with the host object. Apart from the entry's, the functions take their own object as first
 * argument, in place of a C++ this. Member order, widths and numeric values must stay as they are,
 * because the other side is compiled separately against the same layout.
 */
#pragma once

// The part of the CLAP plug-in interface (version 1.2.10) that this plug-in
// speaks: the entry, the plug-in factory, the plug-in and host objects, the
// process call with its events, and the audio-ports, note-ports, state, gui,
// timer-support and posix-fd-support extensions (with the host's side of the
// state, gui, timer-support and posix-fd-support ones). Plain C layout, as the
// interface defines it.

#include <cstddef>
#include <cstdint>

extern "C"
{
    // Stands at the start of the entry, the descriptor and the host object, so either side can
    // read the other's interface version before it relies on anything else.
    struct ClapVersion
    {
        uint32_t major;
        uint32_t minor;
        uint32_t revision;
    };

    inline constexpr ClapVersion kClapVersion{1, 2, 10};
    // Marks an absent id, for example a port without an inPlacePair.
    inline constexpr uint32_t kClapInvalidId = UINT32_MAX;
    // Names are stored inside the records, so a text has room for 255 bytes and its terminating
    // zero.
    inline constexpr size_t kClapNameSize = 256;

    // Ids are compared as text, not by address, since host and plug-in each hold their own copy.
    inline constexpr const char* kClapPluginFactoryId = "clap.plugin-factory";
    inline constexpr const char* kClapExtAudioPorts = "clap.audio-ports";
    inline constexpr const char* kClapExtNotePorts = "clap.note-ports";
    inline constexpr const char* kClapExtState = "clap.state";
    inline constexpr const char* kClapExtGui = "clap.gui";
    inline constexpr const char* kClapExtTimerSupport = "clap.timer-support";
    inline constexpr const char* kClapExtPosixFdSupport = "clap.posix-fd-support";

    // These names go into ClapWindow::api and decide which member of its union is valid.
    inline constexpr const char* kClapWindowApiX11 = "x11";
    inline constexpr const char* kClapWindowApiWin32 = "win32";
    inline constexpr const char* kClapPortStereo = "stereo";
    inline constexpr const char* kClapPortMono = "mono";

    // The host owns this object and its hostData; the plug-in only passes the pointer back in each
    // call.
    struct ClapHost
    {
        ClapVersion clapVersion;
        void* hostData;
        const char* name;
        const char* vendor;
        const char* url;
        const char* version;
        // May be called from the plug-in's init onwards, not while it is being created. Null means
        // that the host lacks the extension.
        const void* (*getExtension)(const ClapHost* host, const char* extensionId);
        void (*requestRestart)(const ClapHost* host);
        void (*requestProcess)(const ClapHost* host);
        // Only asks: the host answers later by calling ClapPlugin::onMainThread, which lets other
        // threads hand work to the main thread.
        void (*requestCallback)(const ClapHost* host);
    };

    struct ClapPluginDescriptor
    {
        ClapVersion clapVersion;
        const char* id;
        const char* name;
        const char* vendor;
        const char* url;
        const char* manualUrl;
        const char* supportUrl;
        const char* version;
        const char* description;
        // Ends with a null pointer, as there is no count.
        const char* const* features;
    };

    // Events.
    inline constexpr uint16_t kClapCoreEventSpace = 0;
    enum ClapEventType : uint16_t
    {
        kClapEventNoteOn = 0,
        kClapEventNoteOff = 1,
        // A choke silences the note at once, while a note-off lets it go through its release.
        kClapEventNoteChoke = 2,
        kClapEventNoteEnd = 3,
        kClapEventNoteExpression = 4,
        kClapEventParamValue = 5,
        kClapEventParamMod = 6,
        kClapEventParamGestureBegin = 7,
        kClapEventParamGestureEnd = 8,
        kClapEventTransport = 9,
        kClapEventMidi = 10,
        kClapEventMidiSysex = 11,
        kClapEventMidi2 = 12,
    };

    // First member of each event record, so a header pointer can be cast to the full record once
    // spaceId and type have both been checked.
    struct ClapEventHeader
    {
        // Bytes of the whole event with its header, which lets a reader copy or skip a type it
        // does not know.
        uint32_t size;
        // Frame offset from the start of the current process block.
        uint32_t time;
        uint16_t spaceId;
        uint16_t type;
        uint32_t flags;
    };

    // In a note-off or a choke, -1 in noteId, portIndex, channel or key matches any value, so test
    // for it before comparing.
    struct ClapEventNote
    {
        ClapEventHeader header;
        int32_t noteId;
        int16_t portIndex;
        int16_t channel;
        int16_t key;
        // Runs from 0 to 1, so MIDI velocity 64 corresponds to about 0.504.
        double velocity;
    };

    struct ClapEventMidi
    {
        ClapEventHeader header;
        uint16_t portIndex;
        // Raw message with the status byte first; longer messages have the sysex event type.
        uint8_t data[3];
    };

    // Beat and second positions are fixed point with 31 fractional bits.
    inline constexpr double kClapTimeFactor = 2147483648.0;
    // The Has bits tell which fields of ClapEventTransport the host has filled; a field whose bit
    // is clear must not be used.
    enum ClapTransportFlags : uint32_t
    {
        kClapTransportHasTempo = 1u << 0,
        kClapTransportHasBeatsTimeline = 1u << 1,
        kClapTransportHasSecondsTimeline = 1u << 2,
        kClapTransportHasTimeSignature = 1u << 3,
        kClapTransportIsPlaying = 1u << 4,
        kClapTransportIsRecording = 1u << 5,
        kClapTransportIsLoopActive = 1u << 6,
    };

    struct ClapEventTransport
    {
        ClapEventHeader header;
        uint32_t flags;
        // Divide by kClapTimeFactor to get beats: 2.5 beats arrive as 5368709120, which no longer
        // fits 32 bits.
        int64_t songPosBeats;
        int64_t songPosSeconds;
        double tempo;
        // Tempo change per frame, in force until the next transport event.
        double tempoInc;
        int64_t loopStartBeats;
        int64_t loopEndBeats;
        int64_t loopStartSeconds;
        int64_t loopEndSeconds;
        int64_t barStart;
        int32_t barNumber;
        uint16_t timeSigNumerator;
        uint16_t timeSigDenominator;
    };

    // Events come sorted by header.time, so a block can be rendered piecewise up to each one. The
    // pointers from get are good only during the process call.
    struct ClapInputEvents
    {
        void* ctx;
        uint32_t (*size)(const ClapInputEvents* list);
        const ClapEventHeader* (*get)(const ClapInputEvents* list, uint32_t index);
    };

    struct ClapOutputEvents
    {
        void* ctx;
        // The list copies the event, so it may live on the caller's stack; false means that it was
        // not taken.
        bool (*tryPush)(const ClapOutputEvents* list, const ClapEventHeader* event);
    };

    // Samples are not interleaved: data32[channel][frame]. A buffer uses either data32 or data64.
    struct ClapAudioBuffer
    {
        float** data32;
        double** data64;
        uint32_t channelCount;
        uint32_t latency;
        // Bit c says that channel c holds one value for the whole block, so 3 marks both sides of
        // a stereo buffer. It is a hint, and the samples must be written all the same.
        uint64_t constantMask;
    };

    struct ClapProcess
    {
        int64_t steadyTime;
        uint32_t framesCount;
        // Null when the host runs without a transport, so check it before reading.
        const ClapEventTransport* transport;
        const ClapAudioBuffer* audioInputs;
        ClapAudioBuffer* audioOutputs;
        uint32_t audioInputsCount;
        uint32_t audioOutputsCount;
        const ClapInputEvents* inEvents;
        const ClapOutputEvents* outEvents;
    };

    // Tells the host whether to go on calling process. After an error the output is discarded;
    // after sleep the host may pause until new events or input arrive.
    enum ClapProcessStatus : int32_t
    {
        kClapProcessError = 0,
        kClapProcessContinue = 1,
        kClapProcessContinueIfNotQuiet = 2,
        kClapProcessTail = 3,
        kClapProcessSleep = 4,
    };

    // The calls nest: init, activate, startProcessing, process, then stopProcessing, deactivate
    // and destroy. A host may repeat the inner pairs without creating a new object.
    struct ClapPlugin
    {
        const ClapPluginDescriptor* desc;
        // Belongs to the plug-in, which can use it to get from this C record back to its own
        // object.
        void* pluginData;
        bool (*init)(const ClapPlugin* plugin);
        void (*destroy)(const ClapPlugin* plugin);
        // Block sizes stay within minFrames..maxFrames until deactivate, so this is the place to
        // allocate for the largest block.
        bool (*activate)(const ClapPlugin* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames);
        void (*deactivate)(const ClapPlugin* plugin);
        bool (*startProcessing)(const ClapPlugin* plugin);
        void (*stopProcessing)(const ClapPlugin* plugin);
        void (*reset)(const ClapPlugin* plugin);
        int32_t (*process)(const ClapPlugin* plugin, const ClapProcess* process);
        const void* (*getExtension)(const ClapPlugin* plugin, const char* id);
        void (*onMainThread)(const ClapPlugin* plugin);
    };

    struct ClapPluginFactory
    {
        uint32_t (*getPluginCount)(const ClapPluginFactory* factory);
        const ClapPluginDescriptor* (*getPluginDescriptor)(const ClapPluginFactory* factory, uint32_t index);
        // Null means that nothing was created; otherwise the caller must run init first and
        // finally destroy.
        const ClapPlugin* (*createPlugin)(const ClapPluginFactory* factory, const ClapHost* host, const char* pluginId);
    };

    struct ClapPluginEntry
    {
        ClapVersion clapVersion;
        bool (*init)(const char* pluginPath);
        void (*deinit)();
        const void* (*getFactory)(const char* factoryId);
    };

    // Audio ports.
    enum ClapAudioPortFlags : uint32_t
    {
        kClapAudioPortIsMain = 1u << 0,
    };

    struct ClapAudioPortInfo
    {
        // Identifies the port across changes of the list, which its index does not.
        uint32_t id;
        char name[kClapNameSize];
        uint32_t flags;
        uint32_t channelCount;
        const char* portType;
        // Id of the opposite port that may share this one's buffer, or kClapInvalidId for none.
        uint32_t inPlacePair;
    };

    struct ClapPluginAudioPorts
    {
        uint32_t (*count)(const ClapPlugin* plugin, bool isInput);
        bool (*get)(const ClapPlugin* plugin, uint32_t index, bool isInput, ClapAudioPortInfo* info);
    };

    // Note ports.
    enum ClapNoteDialect : uint32_t
    {
        kClapNoteDialectClap = 1u << 0,
        kClapNoteDialectMidi = 1u << 1,
    };

    struct ClapNotePortInfo
    {
        uint32_t id;
        // An OR of ClapNoteDialect bits, whereas preferredDialect holds a single one of them.
        uint32_t supportedDialects;
        uint32_t preferredDialect;
        char name[kClapNameSize];
    };

    struct ClapPluginNotePorts
    {
        uint32_t (*count)(const ClapPlugin* plugin, bool isInput);
        bool (*get)(const ClapPlugin* plugin, uint32_t index, bool isInput, ClapNotePortInfo* info);
    };

    // State: streams may move fewer bytes than asked; 0 is the end, -1 an error.
    struct ClapInputStream
    {
        void* ctx;
        int64_t (*read)(const ClapInputStream* stream, void* buffer, uint64_t size);
    };

    struct ClapOutputStream
    {
        void* ctx;
        // Call it in a loop: if a write of 1000 bytes returns 600, the remaining 400 need another
        // call.
        int64_t (*write)(const ClapOutputStream* stream, const void* buffer, uint64_t size);
    };

    struct ClapPluginState
    {
        bool (*save)(const ClapPlugin* plugin, const ClapOutputStream* stream);
        bool (*load)(const ClapPlugin* plugin, const ClapInputStream* stream);
    };

    // The host's half of the state extension, under the same id: the state
    // that the next save would write has changed. Main thread.
    struct ClapHostState
    {
        void (*markDirty)(const ClapHost* host);
    };

    // Editor window.
    struct ClapWindow
    {
        const char* api;
        // The members share one storage, so read only the one that api names; x11 is a window
        // number, the others are pointers.
        union
        {
            void* cocoa;
            unsigned long x11;
            void* win32;
            void* ptr;
        };
    };

    struct ClapGuiResizeHints
    {
        bool canResizeHorizontally;
        bool canResizeVertically;
        bool preserveAspectRatio;
        uint32_t aspectRatioWidth;
        uint32_t aspectRatioHeight;
    };

    struct ClapPluginGui
    {
        bool (*isApiSupported)(const ClapPlugin* plugin, const char* api, bool isFloating);
        bool (*getPreferredApi)(const ClapPlugin* plugin, const char** api, bool* isFloating);
        bool (*create)(const ClapPlugin* plugin, const char* api, bool isFloating);
        void (*destroy)(const ClapPlugin* plugin);
        bool (*setScale)(const ClapPlugin* plugin, double scale);
        bool (*getSize)(const ClapPlugin* plugin, uint32_t* width, uint32_t* height);
        bool (*canResize)(const ClapPlugin* plugin);
        bool (*getResizeHints)(const ClapPlugin* plugin, ClapGuiResizeHints* hints);
        // Changes the proposed size in place to one the editor accepts, without applying it;
        // setSize applies.
        bool (*adjustSize)(const ClapPlugin* plugin, uint32_t* width, uint32_t* height);
        bool (*setSize)(const ClapPlugin* plugin, uint32_t width, uint32_t height);
        bool (*setParent)(const ClapPlugin* plugin, const ClapWindow* window);
        bool (*setTransient)(const ClapPlugin* plugin, const ClapWindow* window);
        void (*suggestTitle)(const ClapPlugin* plugin, const char* title);
        bool (*show)(const ClapPlugin* plugin);
        bool (*hide)(const ClapPlugin* plugin);
    };

    struct ClapHostGui
    {
        void (*resizeHintsChanged)(const ClapHost* host);
        bool (*requestResize)(const ClapHost* host, uint32_t width, uint32_t height);
        bool (*requestShow)(const ClapHost* host);
        bool (*requestHide)(const ClapHost* host);
        void (*closed)(const ClapHost* host, bool wasDestroyed);
    };

    // Timers and file descriptors that the host's main loop serves.
    struct ClapPluginTimerSupport
    {
        void (*onTimer)(const ClapPlugin* plugin, uint32_t timerId);
    };

    struct ClapHostTimerSupport
    {
        // The host picks the id and writes it to timerId; keep it to recognise the timer in
        // onTimer and to unregister it.
        bool (*registerTimer)(const ClapHost* host, uint32_t periodMs, uint32_t* timerId);
        bool (*unregisterTimer)(const ClapHost* host, uint32_t timerId);
    };

    enum ClapPosixFdFlags : uint32_t
    {
        kClapPosixFdRead = 1u << 0,
        kClapPosixFdWrite = 1u << 1,
        kClapPosixFdError = 1u << 2,
    };

    struct ClapPluginPosixFdSupport
    {
        void (*onFd)(const ClapPlugin* plugin, int fd, uint32_t flags);
    };

    struct ClapHostPosixFdSupport
    {
        bool (*registerFd)(const ClapHost* host, int fd, uint32_t flags);
        bool (*modifyFd)(const ClapHost* host, int fd, uint32_t flags);
        bool (*unregisterFd)(const ClapHost* host, int fd);
    };
}
