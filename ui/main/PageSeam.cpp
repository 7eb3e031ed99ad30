/*
 * The notice text is also the on/off state: paint draws nothing while it is empty, and the timer
 * callback empties it once.
 */
#include "ui/main/PageSeam.h"

#include "ui/widgets/WidgetLook.h"

namespace
{
constexpr int kNoticeHeight = 28;
constexpr int kNoticeTop = 12;
} // namespace

void PageSeam::showNotice(const juce::String& text)
{
    noticeText = text;
    // A second notice restarts the count and gets its full time.
    startTimer(kNoticeMs);
    repaint();
}

void PageSeam::timerCallback()
{
    stopTimer();
    noticeText.clear();
    repaint();
}

void PageSeam::paint(juce::Graphics& g)
{
    if (noticeText.isEmpty())
        return;
    g.setColour(Corvi::look::kAccent);
    Corvi::look::paintCaption(g, noticeText, getLocalBounds().withTrimmedTop(kNoticeTop).withHeight(kNoticeHeight),
                              kNoticeFont, 1);
}
