// The main window's design rectangles, its painting and the debug overlay.

#include "ui/main/DesignSpace.h"
#include "ui/main/MainComponent.h"
#include "ui/widgets/InstrEditStyle.h"

namespace
{
using R = juce::Rectangle<float>;
// Pitch minus width is 54 / 9, so 6 design units stay free between neighbouring tabs. Nine such
// cells starting at x 566 end at 566 + 8 * 107.89 + 101.89 = 1531, which is also the right edge of
// the space banner (554 + 977).
constexpr float kTabPitch = 971.0f / 9.0f;
constexpr float kTabWidth = 917.0f / 9.0f;
constexpr float kTabX = 566.0f;
constexpr float kTabY = 202.0f;
constexpr float kTabHeight = 54.0f;
constexpr int kWhiteKeys = 36;
constexpr float kKeyboardWidth = 779.0f;
// Each line fills the 2-unit gap between two stacked buttons: COMMENTS ends at 621 + 36.5267 =
// 657.5267 and ORIENTAL starts at 659.5267. Moving one of those buttons in resized() means moving
// its line here too.
const R kSeparators[] = {{410.5f, 657.5267f, 89.62f, 2.0f}, {410.5f, 696.0533f, 89.62f, 2.0f}};
const juce::Colour kErrorColour{0xffff0000};
constexpr float kErrorFont = 16.0f;
constexpr float kOverlayFont = 14.0f;
// Serves as the place of the page area and also as the unscaled size from which the fixed-layout
// pages are shrunk, so both uses have to share this one rectangle.
const R kPageArea{585, 289, 918, 435};
const R kFeaturePanel{177, 446, 263, 121};
} // namespace

float MainComponent::getUiScale() const
{
    return Corvi::design::scaleFor(getWidth(), getHeight());
}

juce::Rectangle<int> MainComponent::getUiTargetRect() const
{
    return Corvi::design::targetRect(getWidth(), getHeight());
}

// Goes through the float version so that whole-number and fractional design rectangles are rounded
// to pixels by the same code.
juce::Rectangle<int> MainComponent::scaleRect(const juce::Rectangle<int>& design) const
{
    return scaleRectF(design.toFloat());
}

juce::Rectangle<int> MainComponent::scaleRectF(const juce::Rectangle<float>& design) const
{
    return Corvi::design::toPixels(design, getWidth(), getHeight());
}

void MainComponent::resized()
{
    // Resampling at high quality is costly, so the scaled copy is kept until the target's size
    // changes. The image's bounds start at 0, 0, hence the comparison without the target's origin:
    // a target that merely moves keeps the copy. An empty target is skipped because there is no
    // size to scale to.
    const auto target = getUiTargetRect();
    if (background.isValid() && ! target.isEmpty() && scaledBackground.getBounds() != target.withZeroOrigin())
        scaledBackground =
            background.rescaled(target.getWidth(), target.getHeight(), juce::Graphics::highResamplingQuality);
    // Takes design units and sets pixel bounds in this component's coordinates, so it suits direct
    // children. Components inside the page area are placed separately below.
    auto place = [this](juce::Component& c, float x, float y, float w, float h) {
        c.setBounds(scaleRectF({x, y, w, h}));
    };
    place(spaceBanner, 554, 34, 977, 130);
    place(tempoKnob, 102, 106, 123, 88);
    place(speedSelector, 240, 104, 123, 91);
    place(syncSelector, 378, 104, 123, 91);
    place(tapButton, 105, 204, 121, 67);
    place(resetTempoButton, 240, 204, 123, 67);
    place(midiLinkBox, 377, 204, 123, 67);
    place(recordButton, 239.5f, 771.5f, 131, 38);
    place(songButton, 370.5f, 771.5f, 131, 38);
    place(recordLed, 299, 756, 11, 11);
    place(songLed, 424.81f, 754.38f, 12, 9);
    place(keyboardModeSelector, 104, 310.88f, 89.76f, 98.23f);
    place(soloModeSelector, 205.25f, 310.88f, 89.76f, 98.23f);
    place(quantSelector, 309, 310.88f, 89.76f, 98.23f);
    place(fillSelector, 410.25f, 310.88f, 89.76f, 98.23f);
    place(transposeKnob, 100.75f, 446, 64.48f, 121);
    place(energySlider, 448, 446, 61, 121);
    place(loadSetButton, 107, 621, 89.62f, 47);
    place(saveSetButton, 207.56f, 621, 89.62f, 47);
    place(fastSaveButton, 307.38f, 621, 89.62f, 47);
    place(commentsButton, 410.5f, 621, 89.62f, 36.5267f);
    place(orientalButton, 410.5f, 659.5267f, 89.62f, 36.5267f);
    place(dawStartButton, 410.5f, 698.0533f, 89.62f, 36.5267f);
    place(setNameLabel, 108.84f, 684, 187.34f, 52.02f);
    place(chordLabel, 306.72f, 684, 89.53f, 52.02f);
    setNameLabel.colour = InstrEditStyle::kPanelLabel;
    // Tab i starts i pitches to the right of the first: tab 1 is at 566 + 107.89 = 673.89.
    for (int i = 0; i < kTabCount; ++i)
        place(tabButtons[static_cast<size_t>(i)], kTabX + static_cast<float>(i) * kTabPitch, kTabY, kTabWidth,
              kTabHeight);
    // Takes the cell that follows the last tab, so it moves along if the number of tabs changes.
    place(masterKnob, kTabX + kTabCount * kTabPitch, kTabY, kTabWidth, kTabHeight);
    // Has to come before the pages are sized, since they read the page area's new local bounds.
    // Those start at 0, 0, as the pages use the page area's coordinates and not the window's.
    pageArea.setBounds(scaleRectF(kPageArea));
    for (auto* pg : pages)
        pg->setBounds(pageArea.getLocalBounds());
    // JUMPS, CRASH and the feature panel lay themselves out in whole pixels:
    // in a window smaller than the design they are drawn scaled down.
    for (auto* fixed : {static_cast<juce::Component*>(&jumpsTab), static_cast<juce::Component*>(&crashTab)})
        Corvi::design::fitScaledDown(*fixed, pageArea.getLocalBounds(), kPageArea);
    // The width is rounded to whole pixels before it is shared among the 36 white keys. At scale 1
    // a key is 779 / 36 = 21.64 pixels wide; at scale 0.5 the 389.5 becomes 390, giving 10.83. A
    // window without size yields 0, which the keyboard must not be given.
    const float keyWidth = std::round(kKeyboardWidth * getUiScale()) / kWhiteKeys;
    if (keyWidth > 0.0f)
        keyboard.setKeyWidth(keyWidth);
    place(keyboard, 585, 771, 779, 50);
    place(splitKnob, 1393, 760, 65, 32);
    place(holdButton, 1458, 762, 60, 60);
    place(folderLed, 566, 46, 14, 14);
    place(locateButton, 566, 74, 158, 20);
    Corvi::design::fitScaledDown(featurePanel, scaleRectF(kFeaturePanel), kFeaturePanel);
}

void MainComponent::paint(juce::Graphics& g)
{
    // Stays visible wherever the target rectangle leaves part of the window uncovered, and behind
    // the error text.
    g.fillAll(juce::Colours::black);
    if (! background.isValid())
    {
        g.setColour(kErrorColour);
        g.setFont(kErrorFont);
        g.drawText("ERROR: assets/back.png not found or failed to load.", getLocalBounds(),
                   juce::Justification::centred, true);
    }
    else if (scaledBackground.isValid())
        g.drawImageAt(scaledBackground, getUiTargetRect().getX(), getUiTargetRect().getY());
    // Painted after the background, which would otherwise cover the lines.
    g.setColour(InstrEditStyle::kPanelLabel);
    for (const auto& r : kSeparators)
        g.fillRect(scaleRectF(r));
    if (showDebugOverlay)
        drawDebugOverlay(g);
}

void MainComponent::drawDebugOverlay(juce::Graphics& g)
{
    g.setColour(juce::Colours::white.withAlpha(0.85f));
    g.setFont(kOverlayFont);
    g.drawText("DEBUG ON (press D to toggle)", juce::Rectangle<int>(10, 10, 320, 20), juce::Justification::centredLeft,
               true);
    g.setColour(juce::Colour(0xff00ff00).withAlpha(0.7f));
    g.drawRect(getUiTargetRect(), 2);

    struct Group
    {
        juce::uint32 colour;
        std::vector<juce::Component*> children;
    };
    // Collected beforehand because the table below needs a ready list and the tabs are held in an
    // array.
    std::vector<juce::Component*> tabs;
    for (auto& t : tabButtons)
        tabs.push_back(&t);
    // The colours are ARGB values and several are used twice, such as cyan for the top row and for
    // the split knob, so a colour has to be read together with its position.
    const Group groups[] = {
        {0xff00ffff, {&spaceBanner, &tempoKnob, &speedSelector, &syncSelector}},
        {0xffffff00, {&tapButton, &resetTempoButton, &midiLinkBox}},
        {0xffffa500, {&keyboardModeSelector, &soloModeSelector, &quantSelector, &fillSelector}},
        {0xffff00ff, {&transposeKnob, &featurePanel, &chordLabel}},
        {0xffff0000, {&loadSetButton, &saveSetButton, &fastSaveButton}},
        {0xffff69b4, {&commentsButton, &orientalButton, &dawStartButton}},
        {0xff7fffd4, {&setNameLabel}},
        {0xffffffff, tabs},
        {0xffffff00, {&pageArea}},
        {0xff00ff00, {&keyboard}},
        {0xff00ffff, {&splitKnob}},
        {0xffffa500, {&holdButton}},
        {0xffff0000, {&folderLed}},
    };
    // A child's bounds are relative to its parent, so an outline lands in the right place for
    // direct children of this component. Add a nested control here only after converting its
    // bounds.
    for (const auto& group : groups)
        for (auto* child : group.children)
            if (child->isVisible())
            {
                g.setColour(juce::Colour(group.colour).withAlpha(0.8f));
                g.drawRect(child->getBounds(), 1);
            }
}
