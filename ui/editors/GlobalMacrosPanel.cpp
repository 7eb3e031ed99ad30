/*
 * Runs the global settings panel: two sliders, a reset button and a button that opens the Zestor
 * window, from which the family effects window opens in turn. refreshFromState brings the stored
 * state into the widgets silently, and the slider handlers carry edits the other way. Both child
 * windows are made on first use, kept for later showings, and report back through callbacks that
 * use this panel.
 */
#include "ui/editors/GlobalMacrosPanel.h"

#include "core/settings/MasterSettings.h"
#include "engine/macros/GlobalMacros.h"
#include "ui/editors/EditorParts.h"
#include "ui/widgets/GuardedDialogs.h"
#include "ui/widgets/InstrEditStyle.h"

#include <algorithm>

using Corvi::GlobalMacros;
using Corvi::MasterSettings;

namespace
{
const juce::Colour kSliderGround{0xff2a2a2a};
constexpr int kGridX = 14, kGridY = 36, kGridMargins = 28, kColumns = 5, kTitleRoom = 50, kRows = 3;
constexpr int kCellTrimX = 7, kCellTrimY = 10;
constexpr int kBlockMaxHeight = 74, kGroupGap = 24, kCaptionHeight = 20, kValueHeight = 18;
// A grid row lower than this cannot hold a readable button or group: the
// empty middle row is given up to the other two.
constexpr int kReadableRow = 50;
// A group lower than its caption, value text and this much slider shrinks
// all three alike, texts included.
constexpr int kSliderRoom = 20;
// 20 + 18 + 20 = 58 pixels, the height from which layoutGroup uses full-size texts.
constexpr int kGroupNeed = kCaptionHeight + kValueHeight + kSliderRoom;
constexpr float kTextFont = 15.0f;
constexpr int kZestorWidth = 760, kZestorHeight = 320;

// The step of 1 keeps the slider on whole numbers, so the casts to int elsewhere lose nothing.
void styleSlider(juce::Slider& s, double lo, double hi)
{
    s.setRange(lo, hi, 1.0);
    s.setColour(juce::Slider::thumbColourId, GlobalMacrosPanel::kSettingYellow);
    s.setColour(juce::Slider::trackColourId, GlobalMacrosPanel::kSettingYellow);
    s.setColour(juce::Slider::backgroundColourId, kSliderGround);
}

void styleText(juce::Label& l, juce::Colour colour)
{
    l.setJustificationType(juce::Justification::centred);
    l.setColour(juce::Label::textColourId, colour);
}
} // namespace

GlobalMacrosPanel::GlobalMacrosPanel()
{
    macroButton.onClick = [this] { openZestor(); };
    Corvi::editors::showLit(resetButton, false);
    resetButton.onClick = [this] { confirmResetSoloBaseGain(); };

    bendCaption.setText("PITCH BEND RANGE", juce::dontSendNotification);
    lowVelCaption.setText("LOW VELOCITY RESPONSE", juce::dontSendNotification);
    for (auto* caption : {&bendCaption, &lowVelCaption})
        styleText(*caption, InstrEditStyle::kPanelLabel);
    for (auto* value : {&bendValue, &lowVelValue})
        styleText(*value, kSettingYellow);
    styleSlider(bendSlider, 1.0, MasterSettings::kMaxBendRange);
    styleSlider(lowVelSlider, 0.0, MasterSettings::kMaxLowVelBoost);
    bendSlider.onValueChange = [this] { bendMoved(); };
    lowVelSlider.onValueChange = [this] { lowVelMoved(); };

    for (auto* c : std::initializer_list<juce::Component*>{&macroButton, &resetButton, &bendCaption, &bendValue,
                                                           &bendSlider, &lowVelCaption, &lowVelValue, &lowVelSlider})
        addAndMakeVisible(*c);
    // Gives the sliders and texts their first values; until now the value labels are empty.
    refreshFromState();
}

// The windows' callbacks use this panel's hooks and widgets, so both windows go while those
// members still exist.
GlobalMacrosPanel::~GlobalMacrosPanel()
{
    zestor.reset();
    family.reset();
}

// 15 reads "+15 %"; zero and below read "OFF".
juce::String GlobalMacrosPanel::lowVelText(int n)
{
    return n > 0 ? "+" + juce::String(n) + " %" : juce::String("OFF");
}

juce::String GlobalMacrosPanel::bendText(int n)
{
    return "+/- " + juce::String(n) + (n == 1 ? " SEMITONE" : " SEMITONES");
}

// The texts are taken from the sliders after they are set, so they show the value as the slider's
// range limits it: a stored bend range of 0 would read "+/- 1 SEMITONE". The store itself is not
// changed.
void GlobalMacrosPanel::refreshFromState()
{
    Corvi::editors::showLit(macroButton, GlobalMacros::get().engaged.load());
    if (zestor != nullptr)
        zestor->content().refresh();
    const auto& master = MasterSettings::get();
    bendSlider.setValue(master.pitchBendRange.load(), juce::dontSendNotification);
    lowVelSlider.setValue(master.lowVelBoost.load(), juce::dontSendNotification);
    bendValue.setText(bendText(static_cast<int>(bendSlider.getValue())), juce::dontSendNotification);
    lowVelValue.setText(lowVelText(static_cast<int>(lowVelSlider.getValue())), juce::dontSendNotification);
    repaint();
}

void GlobalMacrosPanel::bendMoved()
{
    const int n = static_cast<int>(bendSlider.getValue());
    bendValue.setText(bendText(n), juce::dontSendNotification);
    auto& master = MasterSettings::get();
    // exchange returns the previous value, so the settings are marked dirty only on a real change:
    // going from 2 to 5 marks them, storing 5 again does not. The hook below is called in both
    // cases.
    const int stored = std::clamp(n, 1, MasterSettings::kMaxBendRange);
    if (master.pitchBendRange.exchange(stored) != stored)
        master.dirty = true;
    if (onPitchBendRange)
        onPitchBendRange(n);
}

// Unlike bendMoved, this does not write to MasterSettings; the new value leaves only through the
// hook.
void GlobalMacrosPanel::lowVelMoved()
{
    const int n = static_cast<int>(lowVelSlider.getValue());
    lowVelValue.setText(lowVelText(n), juce::dontSendNotification);
    if (onLowVelocity)
        onLowVelocity(n);
}

void GlobalMacrosPanel::confirmResetSoloBaseGain()
{
    Corvi::dialogs::askOkCancel(this, juce::MessageBoxIconType::WarningIcon, "Reset solo base gain",
                                "Set the BASE GAIN of every solo instrument to 0 dB and save every .ins file?\n\n"
                                "This cannot be undone.",
                                TRANS("Yes"), TRANS("No"),
                                [this](bool yes)
                                {
                                    if (yes && onResetSoloBaseGain)
                                        onResetSoloBaseGain();
                                });
}

// The window is refreshed before each showing because it is reused, and the state may have changed
// since it was last open.
void GlobalMacrosPanel::openZestor()
{
    if (zestor == nullptr)
    {
        zestor = std::make_unique<Corvi::ZestorModeWindow>();
        // The hook runs first, so that the refresh shows the engaged flag as the hook leaves it.
        zestor->onModeToggle = [this](bool on)
        {
            if (onZestorModeChanged)
                onZestorModeChanged(on);
            refreshFromState();
        };
        zestor->onFamilyChosen = [this](int f) { openFamily(f); };
    }
    zestor->content().refresh();
    zestor->centreOver(getTopLevelComponent(), kZestorWidth, kZestorHeight);
    zestor->showInFront(true);
}

// One window serves all families; showForFamily gets the chosen one at each call.
void GlobalMacrosPanel::openFamily(int f)
{
    if (family == nullptr)
    {
        family = std::make_unique<Corvi::FamilyFxWindow>();
        family->onEdited = [this]
        {
            if (onFamilyFxEdited)
                onFamilyFxEdited();
        };
    }
    family->showForFamily(f, getTopLevelComponent());
}

void GlobalMacrosPanel::paint(juce::Graphics& g)
{
    InstrEditStyle::paintComponentFrame(g, getLocalBounds(), "GLOBAL SETTINGS");
}

// Places the buttons in the first row of a five-column grid and the two slider groups, centred and
// four columns wide, in the last row. A height of 230 gives three rows of 60. At 170 they would be
// 40, below the readable 50, so two rows of 60 are used and the groups move up to row 1. A width
// of 528 gives columns of 100 and two groups of 188 with 24 between them, starting at x = 64.
void GlobalMacrosPanel::resized()
{
    const int w = getWidth();
    const int c = (w - kGridMargins) / kColumns;
    int r = (getHeight() - kTitleRoom) / kRows;
    int groupRow = kRows - 1;
    if (r < kReadableRow)
    {
        r = (getHeight() - kTitleRoom) / (kRows - 1);
        groupRow = 1;
    }
    macroButton.setBounds(juce::Rectangle<int>(kGridX, kGridY, c, r).reduced(kCellTrimX, kCellTrimY));
    resetButton.setBounds(juce::Rectangle<int>(kGridX + c, kGridY, c, r).reduced(kCellTrimX, kCellTrimY));

    const int b = std::min(4 * c, w - kGridMargins);
    // Above 74 pixels the group stops growing and is centred in its row: a row of 100 leaves 13
    // above it.
    const int h = std::min(r, kBlockMaxHeight);
    const int x = kGridX + (w - kGridMargins - b) / 2;
    const int y = kGridY + groupRow * r + (r - h) / 2;
    const int half = (b - kGroupGap) / 2;
    layoutGroup({x, y, half, h}, bendCaption, bendSlider, bendValue);
    layoutGroup({x + half + kGroupGap, y, b - half - kGroupGap, h}, lowVelCaption, lowVelSlider, lowVelValue);
}

// Caption and value take their share from the top and bottom, and the slider gets the rest. At a
// height of 29 the share is 0.5: caption 10, value 9, font 7.5, and 10 left for the slider, less 2
// at top and bottom. From 58 up the share stays 1 and the extra height goes to the slider alone.
void GlobalMacrosPanel::layoutGroup(juce::Rectangle<int> area, juce::Label& caption, juce::Slider& slider,
                                    juce::Label& value)
{
    const float share = std::clamp(static_cast<float>(area.getHeight()) / kGroupNeed, 0.0f, 1.0f);
    caption.setBounds(area.removeFromTop(juce::roundToInt(kCaptionHeight * share)));
    value.setBounds(area.removeFromBottom(juce::roundToInt(kValueHeight * share)));
    slider.setBounds(area.reduced(4, 2));
    for (auto* text : {&caption, &value})
        text->setFont(juce::Font(kTextFont * share));
}
