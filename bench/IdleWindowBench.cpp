// The idle editor's share of one core on a private display through the
// software OpenGL driver: the main window on screen, nothing playing, with
// the banner animating and with it paused (hidden). The driver spreads its work over
// a thread for each core unless told otherwise, so each figure is taken with
// one driver thread and with the driver's default, each in a process of its
// own (the driver reads its thread count once, when it starts). Beside them,
// in the same process, stands what an empty framework window of the same size
// costs on the same display: the floor below which no plug-in window gets.
//
// Run: make bench (or build/release/bench/vesk_bench_IdleWindowBench)

#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"
#include "tests/ui/main/EditorOnDesktop.h"
#include "tests/ui/main/IdleWindow.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kSettleMs = 2000;
constexpr int kSeconds = 20;
constexpr int kWidth = 1600;
constexpr int kHeight = 853;
constexpr const char* kMeasureArg = "--measure";

// The share of one core that an empty window on the desktop costs.
double bareWindowShare()
{
    juce::Component window;
    window.setSize(kWidth, kHeight);
    window.setTopLeftPosition(0, 0);
    window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    window.setVisible(true);
    Corvi::test::pumpMessages(kSettleMs);
    const auto cpuStart = std::clock();
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    Corvi::test::runMessageLoop(kSeconds * 1000);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    window.removeFromDesktop();
    return static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / seconds;
}

int measure(const char* label)
{
    Corvi::test::ScopedTestHome home; // the settings a processor writes stay out of the user's own
    juce::ScopedJuceInitialiser_GUI framework;
    if (! Corvi::test::ensureDesktop())
    {
        std::printf("no display could be started (Xvfb and openbox: tools/deps.sh gui)\n");
        return 1;
    }
    const double bare = bareWindowShare();
    CorvinthalProcessor processor;
    processor.prepareToPlay(kRate, kBlock);
    const auto editor = Corvi::test::editorOnDesktop(processor);
    Corvi::test::pumpMessages(kSettleMs);

    auto& editorShell = static_cast<CorvinthalEditor&>(*editor);
    auto& banner = Corvi::test::mainOf(*editor).spaceBanner;
    const auto animating = Corvi::test::idleFor(banner, kSeconds);
    banner.setVisible(false); // a hidden banner does not animate
    const auto paused = Corvi::test::idleFor(banner, kSeconds);
    banner.setVisible(true);
    std::printf("| %s | %s | %.1f %% | %.1f | %.2f %% | %.2f %% |\n", label,
                editorShell.isOpenGLAttached() ? "OpenGL context" : "framework's own", 100.0 * animating.share,
                animating.framesPerSecond(), 100.0 * paused.share, 100.0 * bare);
    std::fflush(stdout);
    editor->removeFromDesktop();
    return 0;
}

// Runs this program again with the driver's thread count set (or left to
// the driver when `threads` is null).
bool measureInChild(const char* threads, const char* label)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        if (threads != nullptr)
            ::setenv("LP_NUM_THREADS", threads, 1);
        else
            ::unsetenv("LP_NUM_THREADS");
        ::execl("/proc/self/exe", "vesk_bench_IdleWindowBench", kMeasureArg, label, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && juce::String(argv[1]) == kMeasureArg)
        return measure(argv[2]);

    // A private display, so that the figure is the software driver's whatever
    // display the caller sits at.
    ::unsetenv("DISPLAY");
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const auto cores = "default, " + juce::String(juce::SystemStats::getNumCpus()) + " cores";
    std::printf("The editor at %d x %d on a private display, software OpenGL, %d s each; "
                "share of one core (process CPU time)\n\n",
                kWidth, kHeight, kSeconds);
    std::printf("| driver threads | painted by | banner animating | frames per second | banner paused "
                "| an empty window |\n"
                "|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    const bool ok = measureInChild("1", "1") && measureInChild(nullptr, cores.toRawUTF8());
    return ok ? 0 : 1;
}
