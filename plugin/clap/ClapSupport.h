#pragma once

// Collaborators of a CLAP plug-in instance: the play head fed from the host's
// transport, the editor embedded in the host's window, and (on Linux) the
// message loop served by the host's timers and file descriptors.

#include "plugin/clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace Corvi::clap
{
// Audio thread: update() at the start of each process call, getPosition()
// from the processor during it.
class ClapPlayHead : public juce::AudioPlayHead
{
public:
    void update(const ClapEventTransport* transport);
    juce::Optional<PositionInfo> getPosition() const override { return position; }

private:
    PositionInfo position;
};

// Main thread: the gui extension.
class ClapEditorHost : private juce::ComponentListener
{
public:
    ClapEditorHost(juce::AudioProcessor& processor, const ClapHost* host);
    ~ClapEditorHost() override;

    static bool isApiSupported(const char* api, bool isFloating);
    static const char* preferredApi();

    bool create();
    void destroy();
    bool size(uint32_t& width, uint32_t& height) const;
    bool canResize() const;
    bool resizeHints(ClapGuiResizeHints& hints) const;
    bool adjustSize(uint32_t& width, uint32_t& height) const;
    bool setSize(uint32_t width, uint32_t height);
    bool setParent(const ClapWindow& window);
    bool show();
    bool hide();

private:
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    juce::AudioProcessor& processor;
    const ClapHost* host;
    const ClapHostGui* hostGui = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool settingSizeFromHost = false;
};

// Main thread. On Linux the framework's messages, timers and window events
// arrive through file descriptors and a dispatch call; the host's main loop
// serves both through its timer and file-descriptor extensions. Elsewhere
// the platform's own message pump does the work and this does nothing.
class ClapEventLoop
{
public:
    ClapEventLoop(const ClapPlugin* plugin, const ClapHost* host);
    ~ClapEventLoop();

    void onTimer(uint32_t timerId);
    void onFd(int fd, uint32_t flags);

    // Exposed for a host that serves neither extension: runs pending messages.
    static void dispatchPending();

private:
    void syncFds();

    struct FdListener;
    const ClapHost* host;
    const ClapHostTimerSupport* timers = nullptr;
    const ClapHostPosixFdSupport* fds = nullptr;
    uint32_t timerId = kClapInvalidId;
    std::vector<int> registeredFds;
    std::unique_ptr<FdListener> listener;
};
} // namespace Corvi::clap
