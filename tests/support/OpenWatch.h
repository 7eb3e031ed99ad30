#pragma once

// Counts the opens of watched files and of the files in watched folders, as
// the kernel reports them, whoever opens them.

#include <juce_core/juce_core.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace Corvi::test
{
class OpenWatch
{
public:
    OpenWatch() : watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch()
    {
        if (watch >= 0)
            ::close(watch);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // A folder counts the opens of the files directly inside it. Closes are
    // watched too, only so that the kernel does not fold repeated opens of
    // one file into one event.
    bool add(const juce::File& fileOrFolder)
    {
        constexpr uint32_t kEvents = IN_OPEN | IN_CLOSE;
        return watch >= 0 && ::inotify_add_watch(watch, fileOrFolder.getFullPathName().toRawUTF8(), kEvents) >= 0;
    }

    // The opens reported since the last call.
    int opensSinceLastLook()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;)
        {
            const ssize_t got = ::read(watch, buffer, sizeof(buffer));
            if (got <= 0)
                return opens;
            for (ssize_t at = 0; at < got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int watch = -1;
};
} // namespace Corvi::test
