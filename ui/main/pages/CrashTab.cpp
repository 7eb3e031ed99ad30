/*
 * Turns clicks and slider moves on the crash page into hook calls, and keeps the shown state in
 * two flags, the cymbal array and everyN. A toggle, cymbal or stepper click changes that state
 * first, then the button or label, and last calls its hook if one is bound, so hooks may be
 * attached after construction. Values loaded from outside go through setCrashNotesMask,
 * refreshToggle and refreshN, which draw without calling a hook. leftBox and rightBox are shared
 * by resized and paint, so the controls and the painted frames stay aligned.
 */
#include "ui/main/pages/CrashTab.h"

#include <cmath>

namespace
{
// The position in this list is the bit number in the note mask, so reordering the captions would
// change which cymbal a mask bit stands for.
const std::array<const char*, CrashTab::kCymbals> kCymbalCaptions{"49 CRASH 1", "55 SPLASH", "52 CHINESE",
                                                                  "57 CRASH 2"};
const juce::Colour kActionColour{0xff0b4050};
const juce::Colour kOnColour{0xff3aa8c9};
const juce::Colour kOffColour{0xff2a2a2a};
const juce::Colour kValueBlue{0xff57bedd};
const juce::Colour kLabelGround{0xff101010};
const juce::Colour kPageGround{0xff161616};
const juce::Colour kBoxFill{0xff0e0e0e};
const juce::Colour kBoxEdge{0xff02242e};
const juce::Colour kHelpText{0xffaaaaaa};
const juce::Colour kSavedColour{0xff00c853};
const juce::Colour kFailedColour{0xffe53935};
constexpr double kSilentDb = -100.0;
constexpr double kBoostDbAtFull = 6.0;
constexpr double kBoostSpan = 25.0;
// A factor of 0.00001 is exactly -100 dB, so the level reaches kSilentDb without a jump.
constexpr double kTinyFactor = 0.00001;
constexpr int kInner = 10;
constexpr int kContentInset = 16;
constexpr int kControlY = 122;
constexpr int kBoxTitleSpace = 56;
// The room under kControlY is the inner height less this. The box ends at 10 + ih - 56 and the
// controls stop 16 px above that, so from y 122 there remain ih - 184.
constexpr int kReservedBelow = 184;
constexpr int kToggleSize = 44;
constexpr int kCymbalPitch = 36;
constexpr int kCymbalHeight = 30;
constexpr int kStripHeight = 64;
constexpr int kStatusHeight = 18;
} // namespace

CrashTab::CrashTab()
{
    for (auto* b : {&crashNowButton, &saveButton})
    {
        b->setColour(juce::TextButton::buttonColourId, kActionColour);
        addAndMakeVisible(*b);
    }
    statusLabel.setFont(juce::Font(13.0f, juce::Font::bold));
    statusLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(statusLabel);
    everyNLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    everyNLabel.setJustificationType(juce::Justification::centred);
    everyNLabel.setColour(juce::Label::textColourId, kValueBlue);
    everyNLabel.setColour(juce::Label::backgroundColourId, kLabelGround);
    addAndMakeVisible(everyNLabel);

    // The page holds the on/off state itself; the button is not a JUCE toggle button, so its
    // caption and colours have to be set after each change.
    transitionToggle.onClick = [this]
    {
        crashOnTransition = ! crashOnTransition;
        refreshToggle(transitionToggle, crashOnTransition);
        if (onCrashOnTransitionToggled)
            onCrashOnTransitionToggled(crashOnTransition);
    };
    autoToggle.onClick = [this]
    {
        autoCrash = ! autoCrash;
        refreshToggle(autoToggle, autoCrash);
        if (onAutoCrashToggled)
            onAutoCrashToggled(autoCrash);
    };
    minusButton.onClick = [this] { stepN(-1); };
    plusButton.onClick = [this] { stepN(1); };
    crashNowButton.onClick = [this]
    {
        if (onCrashNow)
            onCrashNow();
    };
    saveButton.onClick = [this]
    {
        if (onSave)
            onSave();
    };
    for (auto* b : {&transitionToggle, &autoToggle, &minusButton, &plusButton})
        addAndMakeVisible(*b);
    for (int i = 0; i < kCymbals; ++i)
    {
        auto& b = cymbalButtons[static_cast<size_t>(i)];
        b.setButtonText(kCymbalCaptions[static_cast<size_t>(i)]);
        // Capturing b by reference is sound because it names an element of a member array, which
        // lives as long as the button that owns this lambda.
        b.onClick = [this, i, &b]
        {
            cymbalOn[static_cast<size_t>(i)] = ! cymbalOn[static_cast<size_t>(i)];
            recolour(b, cymbalOn[static_cast<size_t>(i)]);
            if (onNoteMaskChanged)
                onNoteMaskChanged(noteMask());
        };
        recolour(b, cymbalOn[static_cast<size_t>(i)]);
        addAndMakeVisible(b);
    }
    velocitySlider.minValue = 1.0f;
    velocitySlider.maxValue = 127.0f;
    velocitySlider.step = 1.0f;
    velocitySlider.onValueChange = [this](float v)
    {
        if (onVelocityChanged)
            onVelocityChanged(static_cast<int>(v));
    };
    gainSlider.minValue = 0.0f;
    gainSlider.maxValue = 100.0f;
    gainSlider.step = 1.0f;
    gainSlider.onValueChange = [this](float v)
    {
        // While loading is set, a fader move is not reported, so filling the page does not send
        // the value back through the hook.
        if (! loading && onGainChanged)
            onGainChanged(v);
    };
    gainSlider.onDoubleClick = [this]
    {
        if (onGainUnityRequested)
            onGainUnityRequested();
    };
    addAndMakeVisible(velocitySlider);
    addAndMakeVisible(gainSlider);
    refreshToggle(transitionToggle, crashOnTransition);
    refreshToggle(autoToggle, autoCrash);
    refreshN();
}

void CrashTab::recolour(juce::TextButton& button, bool on)
{
    button.setColour(juce::TextButton::buttonColourId, on ? kOnColour : kOffColour);
    const auto text = on ? juce::Colours::black : juce::Colours::white;
    button.setColour(juce::TextButton::textColourOffId, text);
    button.setColour(juce::TextButton::textColourOnId, text);
    button.repaint();
}

// Draws only. Whoever loads the page must also set crashOnTransition or autoCrash, because the
// next click inverts the stored flag and not what the button shows.
void CrashTab::refreshToggle(juce::TextButton& button, bool on)
{
    button.setButtonText(on ? "ON" : "OFF");
    recolour(button, on);
}

void CrashTab::refreshN()
{
    everyNLabel.setText(juce::String(everyN) + (everyN == 1 ? " cycle" : " cycles"), juce::dontSendNotification);
}

// The hook is called even when the clamp leaves N as it was: minus at 1 reports 1 again.
void CrashTab::stepN(int delta)
{
    everyN = std::clamp(everyN + delta, kMinN, kMaxN);
    refreshN();
    if (onAutoCrashEveryNChanged)
        onAutoCrashEveryNChanged(everyN);
}

// Bit i belongs to cymbal i and bits above 3 are ignored. No hook is called, so a loaded mask is
// not reported back as a user change.
void CrashTab::setCrashNotesMask(uint8_t mask)
{
    for (int i = 0; i < kCymbals; ++i)
    {
        cymbalOn[static_cast<size_t>(i)] = ((mask >> i) & 1) != 0;
        recolour(cymbalButtons[static_cast<size_t>(i)], cymbalOn[static_cast<size_t>(i)]);
    }
}

// Packs the lit cymbals in the bit order setCrashNotesMask reads: CRASH 1 and CRASH 2 lit give 1 +
// 8 = 9, and the default state gives 8.
uint8_t CrashTab::noteMask() const
{
    uint8_t mask = 0;
    for (int i = 0; i < kCymbals; ++i)
        if (cymbalOn[static_cast<size_t>(i)])
            mask = static_cast<uint8_t>(mask | (1u << i));
    return mask;
}

void CrashTab::showSaveResult(bool saved)
{
    statusLabel.setText(saved ? "saved as the default template" : "SAVE FAILED", juce::dontSendNotification);
    statusLabel.setColour(juce::Label::textColourId, saved ? kSavedColour : kFailedColour);
}

double CrashTab::effectiveLevelDb(double gain, double baseUnityDb)
{
    // Up to 75 the fader scales amplitude linearly, so 37.5 is a factor of 0.5, about -6 dB. Above
    // 75 it is linear in dB over the last 25 steps: 100 gives +6 dB. Both branches meet at a
    // factor of 1.
    double factor = gain <= kGainUnity ? gain / kGainUnity
                                       : std::pow(10.0, ((gain - kGainUnity) / kBoostSpan * kBoostDbAtFull) / 20.0);
    // Written as a negated test so that a NaN factor ends here as well as zero and negative ones;
    // none of them may reach the logarithm.
    if (! (factor > 0.0))
        return kSilentDb;
    // Multiplying by 0.05 is dividing by 20, so the base unity in dB becomes an amplitude factor.
    // At gain 75 the result is therefore the base unity itself.
    factor *= std::pow(10.0, std::clamp(baseUnityDb, -40.0, 40.0) * 0.05);
    return factor > kTinyFactor ? 20.0 * std::log10(factor) : kSilentDb;
}

juce::String CrashTab::baseUnityMessage(float gain, float baseUnityDb)
{
    return "What the GAIN fader's unity detent (75) is worth, in dB.\n"
           "This calibrates the cymbal SAMPLE; it does not move the fader.\n"
           "0 dB is the sample as recorded. Range: -40 to +40 dB.\n"
           "Fader now at " +
           juce::String(gain) + ", giving " + juce::String(effectiveLevelDb(gain, baseUnityDb), 2) + " dB.";
}

float CrashTab::clampBaseUnity(double typed)
{
    return static_cast<float>(std::clamp(typed, -double(kBaseUnityLimitDb), double(kBaseUnityLimitDb)));
}

// Half the inner width less 5 px. For a page 820 wide the inner width is 800 and the box covers x
// 10 to 405. Its height never falls below zero on a short page.
juce::Rectangle<int> CrashTab::leftBox() const
{
    const int iw = std::max(getWidth() - 2 * kInner, 0);
    const int ih = getHeight() - 2 * kInner;
    return {kInner, kInner, std::min(iw, iw / 2 - 5), std::max(ih, kBoxTitleSpace) - kBoxTitleSpace};
}

// Starts 10 px after the left box and takes what remains up to the right margin: for 820 px that
// is x 415 to 810, as wide as the left box.
juce::Rectangle<int> CrashTab::rightBox() const
{
    const int iw = std::max(getWidth() - 2 * kInner, 0);
    const auto left = leftBox();
    const int x = left.getRight() + std::min(iw - left.getWidth(), 10);
    return {x, kInner, kInner + iw - x, left.getHeight()};
}

// Each row is laid out by moving x to the right and recomputing the rest of the box, with the
// sizes clamped so that a narrow page shrinks controls before they get a negative width. On a page
// 820 wide the toggle is at 26, the cymbals at 82 with width 150, and the sliders at 244 and 326,
// 62 wide each.
void CrashTab::resized()
{
    const int iw = std::max(getWidth() - 2 * kInner, 0);
    const int ih = getHeight() - 2 * kInner;
    const int a = std::max(ih, kReservedBelow) - kReservedBelow;
    const auto left = leftBox();
    const auto right = rightBox();

    int x = left.getX() + kContentInset;
    int rest = std::max(left.getRight() - kContentInset - x, 0);
    const int toggleW = std::min(rest, kToggleSize);
    const int toggleH = std::min(a, kToggleSize);
    transitionToggle.setBounds(x, kControlY, toggleW, toggleH);
    const int afterToggle = std::min(rest - toggleW, 12);
    x += toggleW + std::max(afterToggle, 0);
    rest = std::max(left.getRight() - kContentInset - x, 0);
    // Gives the cymbals what is left after 74 px are held back for the sliders, but at least 90 px
    // and at most 150.
    const int cymbalW = std::min(std::max(rest, 164) - 74, 150);
    for (int i = 0; i < kCymbals; ++i)
        cymbalButtons[static_cast<size_t>(i)].setBounds(x, kControlY + i * kCymbalPitch, cymbalW, kCymbalHeight);
    x += cymbalW + 12;
    rest = std::max(left.getRight() - kContentInset - x, 0);
    const int sliderW = std::min((std::max(rest, 88) - 8) / 2, 62);
    const int sliderH = std::max(a, 138);
    velocitySlider.setBounds(x, kControlY, sliderW, sliderH);
    gainSlider.setBounds(x + sliderW + 20, kControlY, sliderW, sliderH);

    const int rx = right.getX() + kContentInset;
    const int rw = std::max(right.getWidth() - 2 * kContentInset, 0);
    const int autoW = std::min(rw, kToggleSize);
    autoToggle.setBounds(rx, kControlY, autoW, toggleH);
    // The N row goes 14 px under the toggle when there is room. On a lower page the gap shrinks
    // first, then rowH, which can reach zero.
    const int rowY = kControlY + toggleH + std::min(std::max(a - toggleH, 0), 14);
    const int rowH = std::min(std::max(a - (rowY - kControlY), 0), kToggleSize);
    minusButton.setBounds(rx, rowY, autoW, rowH);
    const int labelX = rx + autoW + std::min(std::max(rw - autoW, 0), 6);
    const int labelW = std::min(std::max(rx + rw - labelX, 0), 90);
    everyNLabel.setBounds(labelX, rowY, labelW, rowH);
    const int plusX = labelX + labelW + std::min(std::max(rx + rw - labelX - labelW, 0), 6);
    plusButton.setBounds(plusX, rowY, std::min(std::max(rx + rw - plusX, 0), kToggleSize), rowH);

    const int bh = std::min(std::max(ih, 0), kStripHeight);
    const int stripY = kInner + ih - bh;
    statusLabel.setBounds(kInner, stripY, iw, std::min(ih, kStatusHeight));
    const int nowW = std::min(iw, iw / 2 - 1);
    const int buttonsY = stripY + kStatusHeight;
    // The two buttons share the width with 2 px between them; the divider recorded below starts in
    // that gap.
    crashNowButton.setBounds(kInner, buttonsY, nowW, bh - kStatusHeight);
    saveButton.setBounds(kInner + nowW + 2, buttonsY, std::max(iw - nowW - 2, 0), bh - kStatusHeight);
    // Kept for paint, which has to draw the line where the buttons were last placed.
    divider = {crashNowButton.getRight(), buttonsY, bh - kStatusHeight};
}

void CrashTab::paintSection(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title)
{
    const auto r = area.toFloat();
    g.setColour(kBoxFill);
    g.fillRoundedRectangle(r, 6.0f);
    g.setColour(kBoxEdge);
    g.drawRoundedRectangle(r, 6.0f, 1.5f);
    g.setColour(kValueBlue);
    g.setFont(juce::Font(16.0f, juce::Font::bold));
    g.drawText(title, area.getX() + 12, area.getY() + 4, std::max(area.getWidth() - 24, 0), 22,
               juce::Justification::centredLeft, true);
}

void CrashTab::paint(juce::Graphics& g)
{
    g.fillAll(kPageGround);
    const auto left = leftBox();
    const auto right = rightBox();
    paintSection(g, left, "CRASH ON TRANSITION");
    paintSection(g, right, "AUTO CRASH");
    // The height is zero before the first layout and not positive when the strip has no room under
    // the status line; then there is nothing to draw.
    if (divider[2] > 0)
    {
        g.setColour(juce::Colour(0xff9a9a9a).withAlpha(0.3f));
        g.fillRect(static_cast<float>(divider[0]), static_cast<float>(divider[1] + 6), 0.6f,
                   static_cast<float>(divider[2] - 12));
    }
    const int ih = getHeight() - 2 * kInner;
    // The text starts at y 66 and must end 16 px above the bottom of the box, which leaves ih -
    // 128. At 50 px it ends at 116, just before the controls at 122.
    const int helpH = std::min(std::max(ih, 128) - 128, 50);
    g.setColour(kHelpText);
    g.setFont(juce::Font(13.0f));
    g.drawFittedText("Crash on every section change\n(fill / variation / break / ending).", left.getX() + kContentInset,
                     66, left.getWidth() - 32, helpH, juce::Justification::topLeft, 3);
    g.drawFittedText("Crash every N loop cycles of the\ncurrent section.", right.getX() + kContentInset, 66,
                     right.getWidth() - 32, helpH, juce::Justification::topLeft, 3);
}
