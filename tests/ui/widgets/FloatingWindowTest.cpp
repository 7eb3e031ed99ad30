/*
 * Checks how a floating window is placed, sized, shown and closed, and how one image is picked out
 * of an icon file. The placement and icon checks call static functions on plain values; the later
 * tests put real windows on the desktop that ensureDesktop must first provide. The last two pump
 * messages after showing a window, so that the platform has dealt with it before its bounds or
 * keys are used. Released notes travel from the piano strip through the window's hook into a list.
 */
#include "ui/widgets/FloatingWindow.h"
#include "ui/widgets/PianoStrip.h"

#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <vector>

using Corvi::FloatingWindow;

namespace
{
FloatingWindow::Look editorLook()
{
    FloatingWindow::Look look;
    look.title = "Drums Kit Editor";
    look.background = juce::Colour(0xff1a1a1a);
    look.minWidth = 1000;
    look.minHeight = 620;
    look.maxWidth = 2200;
    look.maxHeight = 1400;
    return look;
}

// A window whose content plays notes through the window's own hooks.
struct KeyboardWindow : FloatingWindow
{
    std::function<void(int)> onNoteOff;
    PianoStrip* strip = nullptr;

    KeyboardWindow() : FloatingWindow(editorLook())
    {
        auto* content = new PianoStrip();
        content->onNoteOff = [this](int note)
        {
            if (onNoteOff)
                onNoteOff(note);
        };
        strip = content;
        // The window takes ownership of the strip, so the strip member must not be deleted here;
        // false keeps the window from resizing itself to the content.
        setContentOwned(content, false);
    }

    // Deletes the strip while onNoteOff still exists. A strip with a key held reports the release
    // as it is destroyed; left to the base destructor, that report would reach a member already
    // destroyed.
    ~KeyboardWindow() override { clearContentComponent(); }
};

juce::MemoryBlock pngOf(int size)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// An icon file whose entries are (width byte, image bytes or nothing for an
// entry that points outside the file).
juce::MemoryBlock icoOf(const std::vector<std::pair<int, juce::MemoryBlock>>& entries, uint16_t type = 1)
{
    juce::MemoryOutputStream out;
    out.writeShort(0);
    out.writeShort(static_cast<short>(type));
    out.writeShort(static_cast<short>(entries.size()));
    // Image data follows the six-byte header and 16 bytes per entry: with two entries the first
    // image lies at 6 + 32 = 38.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const auto& [width, data] : entries)
    {
        out.writeByte(static_cast<char>(width));
        for (int i = 0; i < 7; ++i)
            out.writeByte(0);
        // An entry without data claims 100 bytes at an offset far beyond the end. It adds nothing
        // to offset, so the entries after it still point at their own images.
        out.writeInt(static_cast<int>(data.getSize() > 0 ? data.getSize() : 100));
        out.writeInt(static_cast<int>(data.getSize() > 0 ? offset : 0x7fffff00));
        offset += static_cast<uint32_t>(data.getSize());
    }
    for (const auto& entry : entries)
        out.write(entry.second.getData(), entry.second.getSize());
    return out.getMemoryBlock();
}
} // namespace

TEST(FloatingWindow, CentresOnIntegerHalves)
{
    // Half the spare space is rounded down: x is 10 + (101 - 40) / 2 = 10 + 30 = 40, y is 20 + (51
    // - 20) / 2 = 35.
    EXPECT_EQ(FloatingWindow::centredOn({10, 20, 101, 51}, 40, 20), juce::Rectangle<int>(40, 35, 40, 20));
    EXPECT_EQ(FloatingWindow::centredOn({0, 0, 1600, 853}, 1248, 665), juce::Rectangle<int>(176, 94, 1248, 665));
    EXPECT_TRUE(FloatingWindow::screenAreaOf(nullptr).isEmpty());
    juce::Component hidden;
    hidden.setBounds(0, 0, 100, 100);
    EXPECT_TRUE(FloatingWindow::screenAreaOf(&hidden).isEmpty());
}

TEST(FloatingWindow, PicksTheLargestPngOfAnIconFile)
{
    const auto small = pngOf(16), large = pngOf(48), wide = pngOf(20);
    auto icon = FloatingWindow::iconFromIco(icoOf({{16, small}, {48, large}}).getData(),
                                            icoOf({{16, small}, {48, large}}).getSize());
    EXPECT_EQ(icon.getWidth(), 48);

    // The width byte cannot hold 256, so the icon format writes 0 for it. The choice goes by that
    // byte and not by the pixels: the 20-pixel image marked 0 beats the 48-pixel one.
    const auto zeroMeans256 = icoOf({{48, large}, {0, wide}});
    EXPECT_EQ(FloatingWindow::iconFromIco(zeroMeans256.getData(), zeroMeans256.getSize()).getWidth(), 20);
    const auto tie = icoOf({{32, small}, {32, wide}});
    EXPECT_EQ(FloatingWindow::iconFromIco(tie.getData(), tie.getSize()).getWidth(), 20) << "the later of equals";

    // Forty zero bytes lack the PNG signature, so their claimed width of 64 does not count.
    juce::MemoryBlock bitmap(40, true);
    const auto skipped = icoOf({{64, bitmap}, {200, {}}, {16, small}});
    EXPECT_EQ(FloatingWindow::iconFromIco(skipped.getData(), skipped.getSize()).getWidth(), 16)
        << "entries that are no PNG or lie outside the file are passed over";

    const auto notAnIcon = icoOf({{16, small}}, 2);
    EXPECT_FALSE(FloatingWindow::iconFromIco(notAnIcon.getData(), notAnIcon.getSize()).isValid());
    const auto none = icoOf({});
    EXPECT_FALSE(FloatingWindow::iconFromIco(none.getData(), none.getSize()).isValid());
    EXPECT_FALSE(FloatingWindow::iconFromIco(small.getData(), 10).isValid());
}

TEST(FloatingWindow, StartsHiddenOnTheDesktopAndItsCloseButtonOnlyHidesIt)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    FloatingWindow window(editorLook());
    EXPECT_TRUE(window.isOnDesktop());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.isUsingNativeTitleBar());
    EXPECT_TRUE(window.isResizable());
    int closed = 0;
    window.onClosed = [&] { ++closed; };

    window.centreOnDisplay(1440, 750, {1400, 710});
    const auto user = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The requested size is capped by the user area and then cut by 40, with a floor of 320 by
    // 240. A user area of 1920 by 1040 gives 1400 by 710.
    EXPECT_EQ(window.getWidth(), std::max(320, std::min(user.getWidth(), 1440) - 40));
    EXPECT_EQ(window.getHeight(), std::max(240, std::min(user.getHeight(), 750) - 40));
    // Each side is limited by itself: 400 rises to the minimum width of 1000, 9000 falls to the
    // maximum height of 1400.
    EXPECT_EQ(window.limitedSize(400, 9000), juce::Point<int>(1000, 1400));

    window.showInFront(false);
    EXPECT_TRUE(window.isVisible());
    window.closeButtonPressed();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closed, 1);
    window.showInFront(false);
    EXPECT_TRUE(window.isShowing());
    window.setSize(1000, 620);
    Corvi::test::savePng(Corvi::test::snapshot(window, 0.5f), "floating_window");
}

TEST(FloatingWindow, CentresOverAShowingComponentOnly)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    FloatingWindow main(editorLook()), editor(editorLook());
    main.setBounds(100, 100, 1600, 853);
    editor.setBounds(0, 0, 1000, 620);
    EXPECT_FALSE(editor.centreOver(&main, 1248, 665)) << "the main window is not showing yet";
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 1000, 620));

    main.setVisible(true);
    Corvi::test::pumpMessages(50);
    // Read after pumping, because the window manager may have moved the window; the expected place
    // follows from where it really is.
    const auto area = main.getScreenBounds();
    ASSERT_TRUE(editor.centreOver(&main, 1248, 665));
    EXPECT_EQ(editor.getBounds(), FloatingWindow::centredOn(area, 1248, 665));
}

TEST(FloatingWindow, AKeyHeldWhenTheWindowClosesIsReleasedWhileItsHooksExist)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    std::vector<int> released;
    {
        KeyboardWindow window;
        window.onNoteOff = [&](int note) { released.push_back(note); };
        window.setBounds(50, 50, 1000, 620);
        window.showInFront(false);
        Corvi::test::pumpMessages(50);
        const float low = window.strip->getHeight() - 5.0f;
        window.strip->mouseDown(Corvi::test::mouseAt(*window.strip, 5, low, Corvi::test::leftButton()));
        ASSERT_EQ(window.strip->heldNote(), 24);
        // No mouse-up is sent, so the release of note 24 has to come from the closing itself.
        window.closeButtonPressed();
        EXPECT_EQ(released, (std::vector<int>{24}));

        window.showInFront(false);
        Corvi::test::pumpMessages(50);
        const float third = window.strip->whiteKeys()[2].x + 1.0f;
        window.strip->mouseDown(Corvi::test::mouseAt(*window.strip, third, low, Corvi::test::leftButton()));
    }
    EXPECT_EQ(released, (std::vector<int>{24, 28})) << "destroying the window releases the key through its hooks";
}
