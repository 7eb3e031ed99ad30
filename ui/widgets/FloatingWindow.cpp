/*
 * Builds desktop windows from a Look, places them on a display or over another component, and
 * picks an icon image out of icon file data. Both ways of placing share one centring calculation
 * and set the bounds directly, so a caller that wants the resize limits kept passes its size
 * through limitedSize() first.
 */
#include "ui/widgets/FloatingWindow.h"

#include "base/BoundedReader.h"

#include <algorithm>

namespace Corvi
{
namespace
{
constexpr int kUnlimited = 1 << 16;
constexpr size_t kIcoHeaderSize = 6;
constexpr size_t kIcoEntrySize = 16;
constexpr size_t kIcoMinimumSize = 22;
constexpr uint16_t kIcoType = 1;
constexpr uint16_t kIcoMaxEntries = 64;
constexpr uint32_t kSmallestPng = 8;
constexpr int kWidthZeroMeans = 256;
const uint8_t kPngSignature[4] = {0x89, 'P', 'N', 'G'};

// A zero or negative limit becomes 65536 pixels, since the resize limits need a real number: 800
// stays 800, 0 gives 65536.
int limitOrUnlimited(int limit)
{
    return limit > 0 ? limit : kUnlimited;
}

bool startsWithPng(const uint8_t* data)
{
    return std::equal(std::begin(kPngSignature), std::end(kPngSignature), data);
}
} // namespace

FloatingWindow::FloatingWindow(const Look& look) : juce::DocumentWindow(look.title, look.background, look.buttons, true)
{
    setUsingNativeTitleBar(look.nativeTitleBar);
    setTitleBarButtonsRequired(look.buttons, false);
    if (look.resizing != Resizing::none)
        setResizable(true, look.resizing == Resizing::corner);
    setResizeLimits(look.minWidth, look.minHeight, limitOrUnlimited(look.maxWidth), limitOrUnlimited(look.maxHeight));
}

FloatingWindow::~FloatingWindow()
{
    // The content goes while this class's own members still exist; those of a derived class are
    // already gone here.
    clearContentComponent();
}

void FloatingWindow::closeButtonPressed()
{
    setVisible(false);
    if (onClosed)
        onClosed();
}

void FloatingWindow::centreOnDisplay(int preferredWidth, int preferredHeight, juce::Point<int> fallback)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
    {
        setSize(fallback.x, fallback.y);
        return;
    }
    const auto area = display->userArea;
    // The margin comes off after the cap, and the minimum is applied last, so it wins. On a 1920 x
    // 1040 area a preferred 1200 x 800 gives 1160 x 760, while a preferred width of 300 gives 260
    // and is raised to 320.
    const int w = juce::jmax(kSmallestWidth, juce::jmin(area.getWidth(), preferredWidth) - kDisplayMargin);
    const int h = juce::jmax(kSmallestHeight, juce::jmin(area.getHeight(), preferredHeight) - kDisplayMargin);
    setBounds(centredOn(area, w, h));
}

juce::Rectangle<int> FloatingWindow::screenAreaOf(const juce::Component* over)
{
    if (over == nullptr || ! over->isShowing())
        return {};
    return over->getScreenBounds();
}

juce::Rectangle<int> FloatingWindow::centredOn(juce::Rectangle<int> area, int w, int h)
{
    // The area's origin counts, so negative screen coordinates work: for x -1920 and width 1920
    // the centre is -960, and a 1160 wide window starts at -1540.
    const int cx = area.getX() + area.getWidth() / 2;
    const int cy = area.getY() + area.getHeight() / 2;
    return {cx - w / 2, cy - h / 2, w, h};
}

bool FloatingWindow::centreOver(const juce::Component* over, int w, int h)
{
    const auto area = screenAreaOf(over);
    if (area.isEmpty())
        return false;
    setBounds(centredOn(area, w, h));
    return true;
}

juce::Point<int> FloatingWindow::limitedSize(int w, int h)
{
    auto* limits = getConstrainer();
    if (limits == nullptr)
        return {w, h};
    return {juce::jlimit(limits->getMinimumWidth(), limits->getMaximumWidth(), w),
            juce::jlimit(limits->getMinimumHeight(), limits->getMaximumHeight(), h)};
}

void FloatingWindow::showInFront(bool takeFocus)
{
    setVisible(true);
    toFront(takeFocus);
}

juce::Image FloatingWindow::iconFromIco(const void* data, size_t size)
{
    if (data == nullptr || size < kIcoMinimumSize)
        return {};
    BoundedReader header(data, size);
    const uint16_t reserved = header.u16le();
    const uint16_t type = header.u16le();
    const uint16_t count = header.u16le();
    if (reserved != 0 || type != kIcoType || count < 1 || count > kIcoMaxEntries)
        return {};

    const auto* bytes = static_cast<const uint8_t*>(data);
    int bestWidth = -1;
    uint32_t bestOffset = 0, bestSize = 0;
    for (uint16_t i = 0; i < count; ++i)
    {
        // Entry i starts at 6 + 16 * i, so entry 1 covers bytes 22 to 37.
        auto entry = header.sub(kIcoHeaderSize + kIcoEntrySize * i, kIcoEntrySize);
        const int widthByte = entry.u8();
        entry.seek(8);
        const uint32_t imageSize = entry.u32le();
        const uint32_t imageOffset = entry.u32le();
        // This must precede the signature test, which reads four bytes at the offset; the range
        // check and the minimum of 8 keep that read inside the data. A bad entry is skipped and
        // later ones still count.
        if (entry.failed() || imageSize < kSmallestPng || ! BoundedReader::rangeInside(imageOffset, imageSize, size))
            continue;
        if (! startsWithPng(bytes + imageOffset))
            continue;
        const int width = widthByte == 0 ? kWidthZeroMeans : widthByte;
        // A width byte of 0 counts as 256 and so beats 255. Between equal widths the later entry
        // wins.
        if (width >= bestWidth)
        {
            bestWidth = width;
            bestOffset = imageOffset;
            bestSize = imageSize;
        }
    }
    if (bestWidth < 0)
        return {};
    // Only the chosen entry is decoded; if that fails the image is invalid, which useIcon()
    // ignores.
    return juce::ImageFileFormat::loadFrom(bytes + bestOffset, bestSize);
}

void FloatingWindow::useIcon(const juce::Image& icon)
{
    if (icon.isValid())
        setIcon(icon);
}
} // namespace Corvi
