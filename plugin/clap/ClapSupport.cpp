/*
 * Connects JUCE's play head, editor and message loop to their CLAP counterparts. The transport of
 * each block becomes a JUCE position. The editor is created on request, placed inside the host's
 * window and resized from either side, with a flag that keeps a resize by the host from being sent
 * back to it. On Linux the host's timer and file descriptors drive JUCE's message queue; elsewhere
 * the host is asked for neither.
 */
#include "plugin/clap/ClapSupport.h"

#if JUCE_LINUX
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace juce
{
// The framework's one-message dispatch, defined inside its message loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace Corvi::clap
{
namespace
{
constexpr uint32_t kMessageTimerMs = 10;
// Bounds one pass, so a queue that keeps refilling cannot hold up the host's thread.
constexpr int kMaxMessagesPerTick = 256;

// CLAP gives times as integers scaled by a fixed factor, the same for beats and seconds. The cast
// comes before the division to keep the fraction: half the factor gives 0.5.
double beats(int64_t fixedPoint)
{
    return static_cast<double>(fixedPoint) / kClapTimeFactor;
}
} // namespace

void ClapPlayHead::update(const ClapEventTransport* transport)
{
    // Starts from an empty position, so a value the host stops sending reads as absent and does
    // not linger from the last block. A null transport leaves it empty.
    position = {};
    if (transport == nullptr)
        return;
    const uint32_t flags = transport->flags;
    if ((flags & kClapTransportHasTempo) != 0)
        position.setBpm(transport->tempo);
    if ((flags & kClapTransportHasTimeSignature) != 0)
        position.setTimeSignature(
            juce::AudioPlayHead::TimeSignature{transport->timeSigNumerator, transport->timeSigDenominator});
    if ((flags & kClapTransportHasBeatsTimeline) != 0)
    {
        position.setPpqPosition(beats(transport->songPosBeats));
        position.setPpqPositionOfLastBarStart(beats(transport->barStart));
        position.setBarCount(transport->barNumber);
    }
    if ((flags & kClapTransportHasSecondsTimeline) != 0)
        position.setTimeInSeconds(beats(transport->songPosSeconds));
    position.setIsPlaying((flags & kClapTransportIsPlaying) != 0);
    position.setIsRecording((flags & kClapTransportIsRecording) != 0);
    position.setIsLooping((flags & kClapTransportIsLoopActive) != 0);
    // Loop points are passed on only while the loop is active; otherwise they stay absent.
    if ((flags & kClapTransportIsLoopActive) != 0)
        position.setLoopPoints(
            juce::AudioPlayHead::LoopPoints{beats(transport->loopStartBeats), beats(transport->loopEndBeats)});
}

ClapEditorHost::ClapEditorHost(juce::AudioProcessor& p, const ClapHost* h) : processor(p), host(h)
{
    if (host != nullptr && host->getExtension != nullptr)
        hostGui = static_cast<const ClapHostGui*>(host->getExtension(host, kClapExtGui));
}

// Needs the processor alive, since destroy calls it when an editor is open.
ClapEditorHost::~ClapEditorHost()
{
    destroy();
}

// Accepts embedding through the platform's own window system and refuses floating windows. The
// names are compared by content, as the host passes its own string.
bool ClapEditorHost::isApiSupported(const char* api, bool isFloating)
{
    return ! isFloating && api != nullptr && std::strcmp(api, preferredApi()) == 0;
}

const char* ClapEditorHost::preferredApi()
{
#if JUCE_WINDOWS
    return kClapWindowApiWin32;
#else
    return kClapWindowApiX11;
#endif
}

// A second call keeps the editor already there. The editor is owned here, and listening to it lets
// its own size changes reach the host.
bool ClapEditorHost::create()
{
    if (editor != nullptr)
        return true;
    if (! processor.hasEditor())
        return false;
    editor.reset(processor.createEditorIfNeeded());
    if (editor == nullptr)
        return false;
    editor->addComponentListener(this);
    return true;
}

void ClapEditorHost::destroy()
{
    if (editor == nullptr)
        return;
    editor->removeComponentListener(this);
    // Must come before the delete: the processor drops its pointer to the active editor here, and
    // would otherwise hand out the dead one at the next create.
    processor.editorBeingDeleted(editor.get());
    editor.reset();
}

bool ClapEditorHost::size(uint32_t& width, uint32_t& height) const
{
    if (editor == nullptr)
        return false;
    width = static_cast<uint32_t>(editor->getWidth());
    height = static_cast<uint32_t>(editor->getHeight());
    return true;
}

bool ClapEditorHost::canResize() const
{
    return editor != nullptr && editor->isResizable();
}

bool ClapEditorHost::resizeHints(ClapGuiResizeHints& hints) const
{
    if (! canResize())
        return false;
    hints = {};
    hints.canResizeHorizontally = true;
    hints.canResizeVertically = true;
    if (auto* constrainer = editor->getConstrainer();
        constrainer != nullptr && constrainer->getFixedAspectRatio() > 0.0)
    {
        hints.preserveAspectRatio = true;
        // CLAP wants the ratio as two whole numbers, while the constrainer holds one double, so
        // the current size stands for it: an editor of 800 by 600 gives 800:600.
        hints.aspectRatioWidth = static_cast<uint32_t>(editor->getWidth());
        hints.aspectRatioHeight = static_cast<uint32_t>(editor->getHeight());
    }
    return true;
}

// Answers which size the editor would accept, without resizing it. With a minimum width of 400, a
// request for 300 comes back as 400; without a constrainer the size comes back as it was.
bool ClapEditorHost::adjustSize(uint32_t& width, uint32_t& height) const
{
    if (! canResize())
        return false;
    juce::Rectangle<int> bounds(0, 0, static_cast<int>(width), static_cast<int>(height));
    if (auto* constrainer = editor->getConstrainer())
    {
        const auto current = editor->getLocalBounds();
        // The flags stand for top, left, bottom and right: the top left corner stays put while the
        // bottom and right edges move.
        constrainer->checkBounds(bounds, current, juce::Desktop::getInstance().getDisplays().getTotalBounds(true),
                                 false, false, true, true);
    }
    width = static_cast<uint32_t>(bounds.getWidth());
    height = static_cast<uint32_t>(bounds.getHeight());
    return true;
}

bool ClapEditorHost::setSize(uint32_t width, uint32_t height)
{
    if (editor == nullptr)
        return false;
    // setSize calls componentMovedOrResized before it returns. The flag stays set for that time,
    // so the host is not asked for the size it has just given; leaving the scope restores it.
    const juce::ScopedValueSetter<bool> fromHost(settingSizeFromHost, true);
    editor->setSize(static_cast<int>(width), static_cast<int>(height));
    return true;
}

bool ClapEditorHost::setParent(const ClapWindow& window)
{
    if (editor == nullptr)
        return false;
#if JUCE_WINDOWS
    void* native = window.win32;
#else
    void* native = reinterpret_cast<void*>(window.x11);
#endif
    if (native == nullptr)
        return false;
    // Set first, because addToDesktop reads it when it chooses the window's style. The style flags
    // of 0 ask for no title bar or border of its own.
    editor->setOpaque(true);
    editor->addToDesktop(0, native);
    editor->setVisible(true);
    return true;
}

bool ClapEditorHost::show()
{
    if (editor == nullptr)
        return false;
    editor->setVisible(true);
    return true;
}

// Hiding keeps the editor and its state, so show brings the same one back.
bool ClapEditorHost::hide()
{
    if (editor == nullptr)
        return false;
    editor->setVisible(false);
    return true;
}

// Passes on a resize that began in the editor. Plain moves and sizes set by the host stop here.
void ClapEditorHost::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    if (! wasResized || settingSizeFromHost || hostGui == nullptr || hostGui->requestResize == nullptr)
        return;
    hostGui->requestResize(host, static_cast<uint32_t>(component.getWidth()),
                           static_cast<uint32_t>(component.getHeight()));
}

#if JUCE_LINUX
// Listens for as long as it lives: whenever JUCE adds or drops a file descriptor, the host's list
// is brought up to date.
struct ClapEventLoop::FdListener : juce::LinuxEventLoopInternal::Listener
{
    explicit FdListener(ClapEventLoop& l) : loop(l)
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
    }
    ~FdListener() override { juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this); }
    void fdCallbacksChanged() override { loop.syncFds(); }
    ClapEventLoop& loop;
};

ClapEventLoop::ClapEventLoop(const ClapPlugin*, const ClapHost* h) : host(h)
{
    if (host == nullptr || host->getExtension == nullptr)
        return;
    timers = static_cast<const ClapHostTimerSupport*>(host->getExtension(host, kClapExtTimerSupport));
    fds = static_cast<const ClapHostPosixFdSupport*>(host->getExtension(host, kClapExtPosixFdSupport));
    if (timers != nullptr && timers->registerTimer != nullptr &&
        ! timers->registerTimer(host, kMessageTimerMs, &timerId))
        timerId = kClapInvalidId;
    // Both calls are required, since syncFds uses them unchecked.
    if (fds != nullptr && fds->registerFd != nullptr && fds->unregisterFd != nullptr)
    {
        listener = std::make_unique<FdListener>(*this);
        // Picks up the descriptors JUCE registered before the listener existed.
        syncFds();
    }
}

ClapEventLoop::~ClapEventLoop()
{
    // The listener goes first, so no change can call syncFds and alter the list while it is being
    // walked.
    listener.reset();
    if (fds != nullptr)
        for (int fd : registeredFds)
            fds->unregisterFd(host, fd);
    if (timers != nullptr && timerId != kClapInvalidId && timers->unregisterTimer != nullptr)
        timers->unregisterTimer(host, timerId);
}

// Brings the host's descriptors in line with JUCE's. With 5 and 7 registered and 7 and 9 wanted, 5
// is removed, 7 is left alone and 9 is added. One the host refuses stays off the list, so the next
// sync tries it again.
void ClapEventLoop::syncFds()
{
    if (fds == nullptr)
        return;
    const std::vector<int> wanted = juce::LinuxEventLoopInternal::getRegisteredFds();
    for (int fd : registeredFds)
        if (std::find(wanted.begin(), wanted.end(), fd) == wanted.end())
            fds->unregisterFd(host, fd);
    std::vector<int> kept;
    for (int fd : wanted)
    {
        const bool known = std::find(registeredFds.begin(), registeredFds.end(), fd) != registeredFds.end();
        if (known || fds->registerFd(host, fd, kClapPosixFdRead | kClapPosixFdError))
            kept.push_back(fd);
    }
    registeredFds = std::move(kept);
}

void ClapEventLoop::onTimer(uint32_t id)
{
    if (id == timerId)
        dispatchPending();
}

void ClapEventLoop::onFd(int fd, uint32_t)
{
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}

// The argument true makes the call return at once when nothing waits, so an empty queue ends the
// pass without blocking.
void ClapEventLoop::dispatchPending()
{
    for (int i = 0; i < kMaxMessagesPerTick; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue(true))
            return;
}
#else
struct ClapEventLoop::FdListener
{
};

// No timer or descriptor is requested here, so the two handlers below have nothing to do.
ClapEventLoop::ClapEventLoop(const ClapPlugin*, const ClapHost* h) : host(h) {}
ClapEventLoop::~ClapEventLoop() = default;
void ClapEventLoop::syncFds() {}
void ClapEventLoop::onTimer(uint32_t) {}
void ClapEventLoop::onFd(int, uint32_t) {}
void ClapEventLoop::dispatchPending()
{
    for (int i = 0; i < kMaxMessagesPerTick; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue(true))
            return;
}
#endif
} // namespace Corvi::clap
