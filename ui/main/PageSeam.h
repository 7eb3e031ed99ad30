#pragma once

// The page of a tab whose own page has not been installed: empty but for the
// one notice line of the style and set workflow, which clears itself after
// 2200 ms. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class PageSeam : public juce::Component, private juce::Timer
{
public:
    static constexpr int kNoticeMs = 2200;
    static constexpr float kNoticeFont = 15.0f;

    void showNotice(const juce::String& text);
    const juce::String& notice() const { return noticeText; }
    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override;
    juce::String noticeText;
};
