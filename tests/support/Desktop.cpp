#include "tests/support/Desktop.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Corvi::test
{
namespace
{
constexpr int kFirstDisplay = 140;
constexpr int kDisplaysTried = 400;
constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr int kPollsForServer = 250;
constexpr int kPollsForManager = 250;
constexpr auto kManagerSettle = std::chrono::milliseconds(100);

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

int spawn(const std::string& program, const std::string& arg1 = {}, const std::string& arg2 = {},
          const std::string& arg3 = {}, const std::string& arg4 = {})
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM); // goes with the test process, however that ends
    const char* argv[] = {program.c_str(),
                          arg1.empty() ? nullptr : arg1.c_str(),
                          arg2.empty() ? nullptr : arg2.c_str(),
                          arg3.empty() ? nullptr : arg3.c_str(),
                          arg4.empty() ? nullptr : arg4.c_str(),
                          nullptr};
    ::execvp(program.c_str(), const_cast<char* const*>(argv));
    ::_exit(127);
}

void stop(int pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

int serverPid = -1;
int managerPid = -1;

void stopServers()
{
    stop(managerPid);
    stop(serverPid);
}

bool startServers()
{
    if (const char* existing = std::getenv("DISPLAY"); existing != nullptr && *existing != 0)
        return true;
    const int first = kFirstDisplay + static_cast<int>(::getpid() % kDisplaysTried);
    for (int n = first; n < first + kDisplaysTried; ++n)
    {
        char socket[64], lock[64], name[16];
        std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
        std::snprintf(lock, sizeof lock, "/tmp/.X%d-lock", n);
        std::snprintf(name, sizeof name, ":%d", n);
        if (std::filesystem::exists(socket) || std::filesystem::exists(lock))
            continue;
        serverPid = spawn("Xvfb", name, "-screen", "0", "1920x1080x24");
        for (int i = 0; i < kPollsForServer && ! std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(kPoll);
        if (! std::filesystem::exists(socket))
        {
            stop(serverPid);
            serverPid = -1;
            continue;
        }
        ::setenv("DISPLAY", name, 1);
        managerPid = spawn("openbox");
        for (int i = 0; i < kPollsForManager && ! managerRunning(); ++i)
            std::this_thread::sleep_for(kPoll);
        std::this_thread::sleep_for(kManagerSettle);
        std::atexit(stopServers);
        return true;
    }
    return false;
}
} // namespace

bool ensureDesktop()
{
    static const bool ready = startServers();
    return ready;
}
} // namespace Corvi::test
