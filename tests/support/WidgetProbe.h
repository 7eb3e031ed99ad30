#pragma once

// Synthetic mouse gestures and pictures of components for widget tests.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvi::test
{
// A mouse event at (x, y) in c's coordinates with the given buttons and keys.
juce::MouseEvent mouseAt(juce::Component& c, float x, float y, juce::ModifierKeys mods = {}, int clicks = 1);

inline juce::ModifierKeys leftButton(int extra = 0)
{
    return juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | extra);
}

inline juce::ModifierKeys rightButton()
{
    return juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
}

// Press at `from`, one drag event to `to`, then release there.
void dragVertically(juce::Component& c, float x, float fromY, float toY, juce::ModifierKeys mods = leftButton());

// The component painted on a dark ground, at the given scale.
juce::Image snapshot(juce::Component& c, float scale = 1.0f);

// Writes the picture as <name>.png into "snapshots" beside the test
// executable's working directory and returns the file.
juce::File savePng(const juce::Image& image, const juce::String& name);
} // namespace Corvi::test

namespace Corvi::test
{
// The first component of type T in the tree below `parent` (itself included).
template <typename T>
T* findChild(juce::Component& parent)
{
    if (auto* c = dynamic_cast<T*>(&parent))
        return c;
    for (auto* child : parent.getChildren())
        if (auto* found = findChild<T>(*child))
            return found;
    return nullptr;
}

// The first text button with this text in the tree below `parent`.
juce::TextButton* findButton(juce::Component& parent, const juce::String& text);

// Waits for the framework's own file dialog (shown where the desktop has no
// native one), types `name` into it and presses `button` ("Save", "Open").
// False when no such dialog opened.
bool answerFileDialog(const juce::String& name, const juce::String& button);
} // namespace Corvi::test
