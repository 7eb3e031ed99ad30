/*
 * Hosts the main component inside a window of fixed proportions and manages the life of its OpenGL
 * context. Visibility and parent changes both lead to `attachOpenGLWhenReady`, which attaches
 * once, starts the stall timer and queries the driver. From there the context can be dropped in
 * two ways: `checkForStall` detaches it and queues a new attachment, while `paintWithoutOpenGL`
 * sets `softwareDriver`, which blocks later attachments. `glAttached` records the current state
 * and guards these paths.
 */
#include "ui/main/CorvinthalEditor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr int kMaxWidth = 2 * ProportionalConstrainer::kDesignWidth;
constexpr int kMaxHeight = 2 * ProportionalConstrainer::kDesignHeight;
// Renderer names of drivers that rasterise on the processor (Mesa's, the
// Windows and macOS fallbacks), lower case.
const char* const kSoftwareRenderers[] = {"llvmpipe", "softpipe", "software", "gdi generic"};
} // namespace

std::optional<juce::Rectangle<int>> ProportionalConstrainer::primaryDisplayArea()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->totalArea;
    return std::nullopt;
}

ProportionalConstrainer::ProportionalConstrainer(std::optional<juce::Rectangle<int>> displayArea)
{
    setFixedAspectRatio(kRatio);
    setMinimumSize(kMinWidth, kMinHeight);
    const int w = displayArea ? std::clamp(displayArea->getWidth(), kDesignWidth, kMaxWidth) : kMaxWidth;
    const int h = displayArea ? std::clamp(displayArea->getHeight(), kDesignHeight, kMaxHeight) : kMaxHeight;
    // The side that runs out first sets the maximum. A 3440 x 1440 display is clamped to 3200 x
    // 1440; the full width would need a height of 1706, so the maximum becomes 2701 x 1440.
    if (w / kRatio > h)
        setMaximumSize(static_cast<int>(std::floor(h * kRatio)), h);
    else
        setMaximumSize(w, static_cast<int>(std::floor(w / kRatio)));
}

CorvinthalEditor::CorvinthalEditor(CorvinthalProcessor& p)
    : juce::AudioProcessorEditor(p), processor(p), mainComponent(p.mainWindowFactory ? p.mainWindowFactory(p) : nullptr)
{
    // An empty component stands in when there is no factory or it returns null, because `resized`
    // and `getMainComponent` dereference the pointer unchecked.
    if (mainComponent == nullptr)
        mainComponent = std::make_unique<juce::Component>();
    addAndMakeVisible(*mainComponent);
    setConstrainer(&constrainer);
    setResizable(true, true);

    const int width = constrainer.getMinimumWidth() > ProportionalConstrainer::kDesignWidth
                          ? constrainer.getMinimumWidth()
                          : std::min(ProportionalConstrainer::kDesignWidth, constrainer.getMaximumWidth());
    // `setSize` does not consult the constrainer, so the limits are applied by hand.
    const int height = std::clamp(static_cast<int>(std::round(width / ProportionalConstrainer::kRatio)),
                                  constrainer.getMinimumHeight(), constrainer.getMaximumHeight());
    setSize(width, height);
}

CorvinthalEditor::~CorvinthalEditor()
{
    stopTimer();
    // The context is detached while the editor it paints is still whole. The constrainer is
    // released below because the base class outlives that member.
    if (glAttached)
        glContext.detach();
    setResizable(false, false);
    setConstrainer(nullptr);
}

void CorvinthalEditor::resized()
{
    const int w = std::min(getWidth(), std::max(constrainer.getMaximumWidth(), 1));
    const int h = std::min(getHeight(), std::max(constrainer.getMaximumHeight(), 1));
    mainComponent->setBounds(0, 0, w, h);
}

void CorvinthalEditor::attachOpenGLWhenReady()
{
    if (glAttached || softwareDriver || ! isShowing() || getPeer() == nullptr)
        return;
    glAttached = true;
    glContext.setComponentPaintingEnabled(true);
    glContext.setContinuousRepainting(false);
    glContext.attachTo(*this);
    startTimer(kStallCheckMs);
    // Starts the stall clock afresh, so time spent unattached is not taken for a stall.
    lastTick = juce::Time::getMillisecondCounter();
    checkDriver();
}

bool CorvinthalEditor::isSoftwareRenderer(const juce::String& rendererName)
{
    const auto name = rendererName.toLowerCase();
    return std::any_of(std::begin(kSoftwareRenderers), std::end(kSoftwareRenderers),
                       [&name](const char* software) { return name.contains(software); });
}

void CorvinthalEditor::checkDriver()
{
    // Runs on the render thread with the context current; the weak reference
    // is made here and only read back on the message thread.
    glContext.executeOnGLThread(
        [safe = juce::Component::SafePointer<CorvinthalEditor>(this)](juce::OpenGLContext&) mutable
        {
            const auto* name = reinterpret_cast<const char*>(juce::gl::glGetString(juce::gl::GL_RENDERER));
            if (name == nullptr || ! isSoftwareRenderer(juce::String::fromUTF8(name)))
                return;
            juce::MessageManager::callAsync(
                [safe = std::move(safe)]
                {
                    if (safe != nullptr)
                        safe->paintWithoutOpenGL();
                });
        },
        false);
}

void CorvinthalEditor::paintWithoutOpenGL()
{
    // Set before the check below, so an answer that arrives after a stall has detached the context
    // still stops the queued attachment.
    softwareDriver = true;
    if (! glAttached)
        return;
    stopTimer();
    glContext.detach();
    glAttached = false;
    repaint();
}

void CorvinthalEditor::checkForStall(juce::uint32 now)
{
    const juce::uint32 prev = lastTick;
    lastTick = now;
    // A timer tick that comes 10 s or more after the previous one shows that the message thread
    // was held up: 50000 then 61000 counts, 50000 then 51000 does not. A `lastTick` of 0 or a
    // counter that wrapped round is not counted.
    const bool stalled = prev != 0 && prev <= now && now - prev >= kStallMs;
    if (! stalled || ! glAttached || ! isShowing() || getPeer() == nullptr)
        return;
    glContext.detach();
    glAttached = false;
    // Attaching waits for a later message, by which time the editor may be gone, hence the weak
    // pointer.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<CorvinthalEditor>(this)]
        {
            if (safe == nullptr)
                return;
            safe->attachOpenGLWhenReady();
            safe->repaint();
        });
}
