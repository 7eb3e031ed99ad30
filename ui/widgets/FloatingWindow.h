#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvi
{
// The base of the editor windows that float beside the main window (sound
// editor, drum kit editor, finisher, global effects, macro-mode windows).
// It is placed on the desktop when built and stays hidden until its opener
// shows it; its close button only hides it, so it keeps its state until its
// owner destroys it. Message thread only.
//
// A window whose content fires the window's own hooks while it is destroyed
// (a keyboard strip releasing its note) clears its content first in its own
// destructor, while those hooks still exist.
class FloatingWindow : public juce::DocumentWindow
{
public:
    enum class Resizing
    {
        none,
        border,
        corner
    };

    struct Look
    {
        juce::String title;
        juce::Colour background;
        int buttons = juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton;
        bool nativeTitleBar = false;
        Resizing resizing = Resizing::corner;
        // Resize limits; a zero maximum leaves that side unlimited.
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    };

    static constexpr int kSmallestWidth = 320;
    static constexpr int kSmallestHeight = 240;
    static constexpr int kDisplayMargin = 40;

    explicit FloatingWindow(const Look& look);
    ~FloatingWindow() override;

    // Called after the close button has hidden the window.
    std::function<void()> onClosed;

    // Hides the window, then calls `onClosed`.
    void closeButtonPressed() override;

    // Centres the window on the primary display's user area at
    // max(320, min(W, preferredWidth) - 40) x max(240, min(H, preferredHeight)
    // - 40); without a known display it only takes `fallback`'s size.
    void centreOnDisplay(int preferredWidth, int preferredHeight, juce::Point<int> fallback);

    // The screen bounds of `over`; empty when it is null or not showing.
    static juce::Rectangle<int> screenAreaOf(const juce::Component* over);

    // A w x h rectangle on the centre of `area`, halves taken in integers.
    static juce::Rectangle<int> centredOn(juce::Rectangle<int> area, int w, int h);

    // Gives the window a w x h size centred on `over`'s screen bounds; false,
    // leaving the window where it is, when `over` is null or not showing.
    bool centreOver(const juce::Component* over, int w, int h);

    // (w, h) limited to the window's resize limits.
    juce::Point<int> limitedSize(int w, int h);

    // Makes the window visible and brings it to the front.
    void showInFront(bool takeFocus);

    // Decodes the largest PNG image of an icon file (".ico" with PNG
    // entries); an invalid image when there is none.
    static juce::Image iconFromIco(const void* data, size_t size);

    // Uses the image as the window icon when it is valid.
    void useIcon(const juce::Image& icon);
};
} // namespace Corvi
