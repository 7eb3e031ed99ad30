/*
 * Keeps one slider in step with the shared style levels: loadBoost copies the stored boost to the
 * slider, and boostMoved writes a player's change back and reports it. The loading flag keeps the
 * two directions apart. The style name only affects the painted title.
 */
#include "ui/widgets/StyleLevelsPanel.h"

#include "base/StyleLevels.h"
#include "ui/widgets/InstrEditStyle.h"

namespace
{
constexpr int kInset = 14;
constexpr int kSliderTop = 36;
constexpr int kReservedHeight = 50;
constexpr int kRoomyHeight = 84;
constexpr int kTallestRoomy = 108;
constexpr int kRoomyTrim = 32;
constexpr int kCompactSlider = 52;
constexpr int kHelpGap = 10;
constexpr int kHelpHeight = 22;
constexpr float kHelpFont = 13.0f;
constexpr float kHelpAlpha = 0.7f;
} // namespace

StyleLevelsPanel::StyleLevelsPanel()
    : boostSlider("BOOST", "", {}, Corvi::StyleLevels::kDefaultBoost),
      help({}, "Per style - live. SAVE SET keeps it with this style.")
{
    boostSlider.minValue = kBoostMin;
    boostSlider.maxValue = kBoostMax;
    boostSlider.step = kBoostStep;
    boostSlider.horizontal = true;
    boostSlider.onValueChange = [this](float v) { boostMoved(v); };
    addAndMakeVisible(boostSlider);
    help.setFont(juce::Font(kHelpFont));
    help.setColour(juce::Label::textColourId, InstrEditStyle::kPanelLabel.withAlpha(kHelpAlpha));
    addAndMakeVisible(help);
    loadBoost();
}

void StyleLevelsPanel::loadBoost()
{
    loading = true;
    boostSlider.setValueQuietly(Corvi::StyleLevels::get().boost.load());
    loading = false;
}

void StyleLevelsPanel::setStyleName(const juce::String& name)
{
    if (name == styleName)
        return;
    styleName = name;
    repaint();
}

juce::String StyleLevelsPanel::title() const
{
    return styleName.isEmpty() ? juce::String("STYLE LEVELS") : "STYLE LEVELS - " + styleName.toUpperCase();
}

void StyleLevelsPanel::boostMoved(float value)
{
    // A callback raised while loadBoost sets the slider must not write the value back or count as
    // an edit.
    if (loading)
        return;
    // Stored before onChange, so that the callback finds the new boost in place.
    Corvi::StyleLevels::get().boost.store(juce::jlimit(kBoostMin, kBoostMax, value));
    if (onChange)
        onChange();
}

void StyleLevelsPanel::paint(juce::Graphics& g)
{
    InstrEditStyle::paintComponentFrame(g, getLocalBounds(), title());
}

void StyleLevelsPanel::resized()
{
    const int w = getWidth() - 2 * kInset;
    const int usable = getHeight() - kReservedHeight;
    // Of 150 usable pixels the slider takes 108 - 32 = 76, the 32 being the gap and the note. At
    // 84 both branches give 52, so the size does not jump. With 60 usable the slider takes 52, the
    // gap 8 and the note nothing.
    const int slider =
        juce::jmin(usable >= kRoomyHeight ? juce::jmin(usable, kTallestRoomy) - kRoomyTrim : kCompactSlider, usable);
    const int gap = juce::jmin(kHelpGap, usable - slider);
    boostSlider.setBounds(kInset, kSliderTop, juce::jmax(0, w), juce::jmax(0, slider));
    help.setBounds(kInset, kSliderTop + slider + gap, juce::jmax(0, w),
                   juce::jmax(0, juce::jmin(kHelpHeight, usable - slider - gap)));
}
