#pragma once

// The oriental-scale editor: a one-octave keyboard on which each key cycles
// the quarter-tone offset of its pitch class for the right hand (none, a
// quarter tone flat, a quarter tone sharp), and the small window holding it.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class MainComponent;

namespace Corvi
{
class ArabicScaleKeyboard : public juce::Component
{
public:
    static constexpr int kPitchClasses = 12;
    static constexpr int kWhiteKeys = 7;
    static constexpr float kQuarterTone = 50.0f;
    static constexpr std::array<int, kWhiteKeys> kWhiteNotes{0, 2, 4, 5, 7, 9, 11};
    static constexpr std::array<int, kWhiteKeys> kBlackAfterWhite{1, 3, -1, 6, 8, 10, -1};

    ArabicScaleKeyboard();

    // After a click changed an offset: (pitch class, cents).
    std::function<void(int pitchClass, float cents)> onOffsetChanged;
    // Cents per pitch class, C = 0 to B = 11: each 0, -50 or +50.
    std::array<float, kPitchClasses> offsets{};

    // The pitch class of the key under the point, or -1.
    int hitTestKey(juce::Point<float> point) const;
    void drawKey(juce::Graphics& g, int pitchClass, bool isBlack, juce::Rectangle<float> area) const;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    struct Geometry
    {
        float keyWidth, left, top, keyHeight;
    };
    Geometry geometry() const;
    juce::Rectangle<float> whiteKey(const Geometry& g, int i) const;
    juce::Rectangle<float> blackKeyAfter(const Geometry& g, int i) const;
};
} // namespace Corvi

// The editor's window. Its close button removes it from the main window
// after the callback has returned.
class QuickWin : public juce::DocumentWindow
{
public:
    QuickWin(const juce::String& title, MainComponent& owner);

    void closeButtonPressed() override;

private:
    juce::Component::SafePointer<juce::Component> mainWindow;
};
