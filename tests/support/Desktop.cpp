#include "tests/support/Desktop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Corvi::test
{
namespace
{
constexpr int kServerStartMs = 20000;
constexpr int kManagerAttempts = 3;
constexpr int kPollsForManager = 100;
constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr auto kManagerSettle = std::chrono::milliseconds(100);
constexpr int kDisplayFd = 3;
constexpr int kFirstDisplay = 140;
constexpr int kDisplaySpread = 400;
constexpr int kDisplaysTried = 20;

int serverPid = -1;
int managerPid = -1;

// Starts a program in a process group of its own that ends with the test
// process; `keepFd`, when given, becomes descriptor 3 of the child.
int spawn(const std::vector<std::string>& args, int keepFd = -1)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (keepFd >= 0 && keepFd != kDisplayFd)
    {
        ::dup2(keepFd, kDisplayFd);
        ::close(keepFd);
    }
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

void stop(int& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

void stopServers()
{
    stop(managerPid);
    stop(serverPid);
}

// True once a window manager has announced itself on the root window
// (without one, the framework's windows fail with BadAtom).
bool managerRunning()
{
    FILE* probe = ::popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r");
    if (probe == nullptr)
        return false;
    char line[256] = {};
    const bool announced = std::fgets(line, sizeof line, probe) != nullptr && std::strstr(line, "window id") != nullptr;
    ::pclose(probe);
    return announced;
}

// Tries display :n; the server writes the number to descriptor 3 once it
// accepts connections and closes it unanswered when :n is taken. Numbers
// start high, so that tests without a display never find this one as :0.
bool startServerOn(int n)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    char name[24];
    std::snprintf(name, sizeof name, ":%d", n);
    serverPid = spawn({"Xvfb", name, "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"}, fds[1]);
    ::close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    char number[16] = {};
    const bool answered = ::poll(&ready, 1, kServerStartMs) == 1 && ::read(fds[0], number, sizeof number - 1) > 0;
    ::close(fds[0]);
    if (! answered)
    {
        stop(serverPid);
        return false;
    }
    ::setenv("DISPLAY", name, 1);
    return true;
}

bool startServer()
{
    const int first = kFirstDisplay + static_cast<int>(::getpid() % kDisplaySpread);
    for (int n = first; n < first + kDisplaysTried; ++n)
        if (startServerOn(n))
            return true;
    return false;
}

bool startManager()
{
    for (int attempt = 0; attempt < kManagerAttempts; ++attempt)
    {
        managerPid = spawn({"openbox"});
        for (int i = 0; i < kPollsForManager; ++i)
        {
            if (managerRunning())
            {
                std::this_thread::sleep_for(kManagerSettle);
                return true;
            }
            std::this_thread::sleep_for(kPoll);
        }
        stop(managerPid);
    }
    return false;
}

bool startServers()
{
    if (const char* existing = std::getenv("DISPLAY"); existing != nullptr && *existing != 0)
        return true;
    if (! startServer())
        return false;
    std::atexit(stopServers);
    return startManager();
}
} // namespace

// Asked after DISPLAY is set: a framework that had not looked for displays
// yet finds this one now, one that looked before has none.
bool frameworkSeesADisplay()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return true;
    std::fputs("ensureDesktop: the framework looked for displays before this process had one; "
               "run this test in a process of its own\n",
               stderr);
    return false;
}

bool ensureDesktop()
{
    static const bool ready = startServers() && frameworkSeesADisplay();
    return ready;
}
} // namespace Corvi::test
