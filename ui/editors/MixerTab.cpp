/*
 * Builds, wires and lays out the mixer page. The constructor gives the controls forwarding lambdas
 * that look up the owner's hook at the moment of use, so a hook may be set later or left empty.
 * Values come back through the setters and, for the style faders, through timerCallback polling
 * getStyleLevel; these paths call no change hook and so cannot loop. resized() sets the bounds and
 * meterArea, and paint() draws the frames from the same constants, so the two must be changed
 * together.
 */
#include "ui/editors/MixerTab.h"

#include "ui/widgets/InstrEditStyle.h"
#include "ui/widgets/SweetenerControls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Corvi
{
namespace
{
const juce::Colour kFinisherOff{0xff5a1a1a};
const juce::Colour kFinisherOn{0xff2fa84f};
const juce::Colour kMeterGround{0xff101010};

// Page layout: the master column is 166 px of the width; each side frame
// starts 8 px in and its faders 14 px further.
constexpr int kMasterShare = 166;
constexpr int kFrameInset = 8;
constexpr int kSideX = 22;
constexpr int kSideY = 44;
// The 44 px above the faders plus 22 px below them.
constexpr int kSideSpare = 66;
constexpr int kSideNarrower = 28;
constexpr int kSoloSideOffset = 32;
constexpr int kSoloFrameOffset = 18;
constexpr int kMasterFrameOffset = 28;
constexpr int kMasterFrameWidth = 130;
// Seven 3 px gaps between the eight faders, plus 10 px before the group fader.
constexpr int kGroupGap = 31;
constexpr int kRowGap = 3;
constexpr int kRows = 9;

// The master column, from the left edge of its frame's neighbour (2 x half).
constexpr int kBottomBlock = 46;
constexpr int kMasterX = 42;
constexpr int kMasterWidth = 102;
constexpr int kMasterGap = 4;
constexpr int kMeterStrip = 6;
constexpr int kMeterX = 45;
constexpr int kMeterTop = 45;
constexpr int kMeterWidth = 96;
constexpr int kMeterInset = 2;
constexpr int kButtonGap = 3;
constexpr int kButtonBox = 28;
constexpr int kButtonInset = 10;
constexpr int kOnX = 46;
constexpr int kOnTop = 44;
constexpr int kFinisherX = 41;
constexpr int kFinisherTop = 48;
constexpr int kFinisherRoom = 100;
constexpr int kFinisherShorter = 8;

// attachRemotes adds 0 to 7 to these two, so the eight ids that start at each must stay
// consecutive in RemoteId.
constexpr int kFirstStyleRemote = static_cast<int>(RemoteId::styleCh1);
constexpr int kFirstSoloRemote = static_cast<int>(RemoteId::soloCh1);

const char* const kStyleTitle = "LEFT HAND  /  STYLE";
const char* const kSoloTitle = "RIGHT HAND  /  SOLO";
const char* const kMasterTitle = "MASTER";

} // namespace

const std::array<const char*, MixerTab::kParts> MixerTab::kStyleDefaults{"DRUMS",   "PERC", "BASS",   "CHORD 1",
                                                                         "CHORD 2", "PAD",  "LEAD 1", "LEAD 2"};
const std::array<const char*, MixerTab::kBoostCount> MixerTab::kBoostLabels{"0", "+3", "+6", "+9", "+12"};

MixerTab::MixerTab()
{
    for (int n = 0; n < kParts; ++n)
    {
        auto& style = styleFaders[static_cast<size_t>(n)];
        style.caption = kStyleDefaults[static_cast<size_t>(n)];
        style.onChange = [this, n](float level)
        {
            if (onStyleFaderChange)
                onStyleFaderChange(n, level);
        };
        // The fader's own hook is set here in any case, so a plain double-click goes to the owner
        // and does not reset the fader, even while the owner's hook is empty.
        style.onDoubleClick = [this, n]
        {
            if (onStyleFaderDoubleClick)
                onStyleFaderDoubleClick(n);
        };
        auto& solo = soloFaders[static_cast<size_t>(n)];
        // HARMONY is just the starting caption: an empty name passed to setSoloSlotLabel turns the
        // last slot into SOLO 8.
        solo.caption = n == kParts - 1 ? juce::String("HARMONY") : "SOLO " + juce::String(n + 1);
        // With no onDoubleClick set, a double-click resets a solo fader to unity and arrives here
        // as level 1.
        solo.onChange = [this, n](float level)
        {
            if (onSoloFaderChange)
                onSoloFaderChange(n, level);
        };
        addAndMakeVisible(style);
        addAndMakeVisible(solo);
    }

    finisherOnButton.setClickingTogglesState(true);
    finisherOnButton.setColour(juce::TextButton::buttonColourId, kFinisherOff);
    finisherOnButton.setColour(juce::TextButton::buttonOnColourId, kFinisherOn);
    finisherOnButton.onClick = [this]
    {
        // The button has already toggled when onClick runs, so this is the new state.
        if (onFinisherEnabledChange)
            onFinisherEnabledChange(finisherOnButton.getToggleState());
        // The reduction bar belongs to this component's own image and is drawn just while the
        // button is on.
        repaint();
    };
    finisherButton.onClick = [this]
    {
        if (onOpenFinisher)
            onOpenFinisher();
    };
    addAndMakeVisible(finisherOnButton);
    addAndMakeVisible(finisherButton);

    styleVolume.caption = "STYLE VOLUME";
    soloVolume.caption = "SOLO VOLUME";
    master.caption = "MASTER";
    master.vertical = true;
    styleVolume.onChange = [this](float level)
    {
        if (onStyleVolumeChange)
            onStyleVolumeChange(level);
    };
    styleVolume.onDoubleClick = [this]
    {
        if (onStyleVolumeDoubleClick)
            onStyleVolumeDoubleClick();
    };
    soloVolume.onChange = [this](float level)
    {
        if (onSoloVolumeChange)
            onSoloVolumeChange(level);
    };
    soloVolume.onDoubleClick = [this]
    {
        if (onSoloVolumeDoubleClick)
            onSoloVolumeDoubleClick();
    };
    master.onChange = [this](float level)
    {
        if (onMasterChange)
            onMasterChange(level);
    };
    for (auto* f : {&styleVolume, &soloVolume, &master})
        addAndMakeVisible(f);

    for (int k = 0; k < kBoostCount; ++k)
    {
        auto& b = boostButtons[static_cast<size_t>(k)];
        b.setButtonText(kBoostLabels[static_cast<size_t>(k)]);
        b.setClickingTogglesState(true);
        b.setRadioGroupId(kBoostRadioGroup, juce::dontSendNotification);
        b.onClick = [this, k, &b]
        {
            // The radio group may also run onClick for the button it turns off; this test lets the
            // newly chosen one report alone.
            if (b.getToggleState() && onBoostChange)
                onBoostChange(static_cast<float>(kBoostDb[static_cast<size_t>(k)]));
        };
        // Added without being shown, yet still needed as a child: a radio group works among
        // buttons of one parent.
        addChildComponent(b);
    }
    // Starts the group with a choice, so that selectedBoost() gives 0 and not -1.
    boostButtons[0].setToggleState(true, juce::dontSendNotification);

    setBufferedToImage(true);
}

MixerTab::~MixerTab()
{
    // The timer is a base class and outlives the members; stopping it here ends the callbacks
    // while the faders they use still exist.
    stopTimer();
}

void MixerTab::setSoloSlotLabel(int slot, const juce::String& name)
{
    if (slot < 0 || slot >= kParts)
        return;
    auto& f = soloFaders[static_cast<size_t>(slot)];
    f.caption = name.isEmpty() ? "SOLO " + juce::String(slot + 1) : name;
    // `caption` is a plain field of a buffered fader, so the new text needs this repaint to show.
    f.repaint();
}

void MixerTab::setStyleSlotLabel(int part, const juce::String& name)
{
    if (part < 0 || part >= kParts)
        return;
    auto& f = styleFaders[static_cast<size_t>(part)];
    f.caption = name.isEmpty() ? juce::String(kStyleDefaults[static_cast<size_t>(part)]) : name;
    f.repaint();
}

void MixerTab::attachRemotes(RemoteAssignHub& hub)
{
    for (int n = 0; n < kParts; ++n)
    {
        hub.attach(styleFaders[static_cast<size_t>(n)], static_cast<RemoteId>(kFirstStyleRemote + n));
        hub.attach(soloFaders[static_cast<size_t>(n)], static_cast<RemoteId>(kFirstSoloRemote + n));
    }
    hub.attach(styleVolume, RemoteId::styleVol);
    hub.attach(soloVolume, RemoteId::soloVol);
    hub.attach(master, RemoteId::masterVol);
    hub.attach(finisherButton, RemoteId::finisherOn);
    // The five buttons share one remote id.
    for (auto& b : boostButtons)
        hub.attach(b, RemoteId::masterBoost);
}

void MixerTab::setBoostDb(float db)
{
    if (std::isnan(db))
        return;
    // 4.5 rounds to 4, which is 1 from +3 and 2 from +6, so +3 is chosen; 7.5 rounds to 8 and
    // gives +9. -5 ends at 0 and 20 at +12.
    const double wanted = std::nearbyint(static_cast<double>(db));
    size_t best = 0;
    for (size_t k = 1; k < kBoostDb.size(); ++k)
        if (std::abs(kBoostDb[k] - wanted) < std::abs(kBoostDb[best] - wanted))
            best = k;
    boostButtons[best].setToggleState(true, juce::dontSendNotification);
}

int MixerTab::selectedBoost() const
{
    for (size_t k = 0; k < boostButtons.size(); ++k)
        if (boostButtons[k].getToggleState())
            return static_cast<int>(k);
    return -1;
}

void MixerTab::setFinisherEnabled(bool on)
{
    finisherOnButton.setToggleState(on, juce::dontSendNotification);
    repaint();
}

void MixerTab::setFinisherMeter(float db)
{
    meterDb = db;
    repaint(meterArea);
}

void MixerTab::timerCallback()
{
    if (! getStyleLevel)
        return;
    for (int n = 0; n < kParts; ++n)
    {
        auto& f = styleFaders[static_cast<size_t>(n)];
        // A fader in the hand is left alone, or the poll could pull it back to the stored level in
        // mid-drag.
        if (f.isDragging())
            continue;
        const float level = getStyleLevel(n);
        // One position is 1/127, about 0.0079, and rounding to it is off by at most 0.0039. The
        // slack lies just above that, so a level the fader already shows as closely as it can
        // causes no update.
        if (std::abs(level - f.getLevel()) > kFollowSlack)
            f.setLevel(level);
    }
}

void MixerTab::paint(juce::Graphics& g)
{
    // A width of 1000 gives half = 417: the frames span 8-425, 435-852 and 862-992, with 10 px
    // between them and 8 px left at the right.
    const int half = (getWidth() - kMasterShare) / 2;
    const int frameHeight = getHeight() - 2 * kFrameInset;
    InstrEditStyle::paintComponentFrame(g, {kFrameInset, kFrameInset, half, frameHeight}, kStyleTitle);
    InstrEditStyle::paintComponentFrame(g, {half + kSoloFrameOffset, kFrameInset, half, frameHeight}, kSoloTitle);
    InstrEditStyle::paintComponentFrame(g, {2 * half + kMasterFrameOffset, kFrameInset, kMasterFrameWidth, frameHeight},
                                        kMasterTitle);
    // The area is empty before the first layout and when the page is too low for a meter.
    if (meterArea.getWidth() <= 0 || meterArea.getHeight() <= 0)
        return;
    g.setColour(kMeterGround);
    g.fillRect(meterArea);
    if (finisherOnButton.getToggleState())
        paintReductionBar(g, meterArea.toFloat(), meterDb, true);
}

void MixerTab::layoutSide(std::array<MixerFader, kParts>& faders, MixerFader& group, juce::Rectangle<int> area)
{
    // With too little height the faders keep the bounds they had.
    if (area.getHeight() <= kSideSpare)
        return;
    // A page 600 px high has an area of 534, so e = 503 / 9 = 55. The faders start at 44, 102 and
    // so on; the group fader runs from 515 to 570, inside the area's end at 578.
    const int e = (area.getHeight() - kGroupGap) / kRows;
    for (int k = 0; k < kParts; ++k)
        faders[static_cast<size_t>(k)].setBounds(area.getX(), area.getY() + k * (e + kRowGap), area.getWidth(), e);
    group.setBounds(area.getX(), area.getY() + kParts * e + kGroupGap, area.getWidth(), e);
}

void MixerTab::layoutMaster(int half)
{
    // The column's bottom block (at most a third of the height) holds the
    // meter strip over the on/off square and FINISHER; MASTER takes the rest.
    const int a = getHeight() - kSideSpare;
    // std::clamp needs its upper bound not below its lower one, hence max(a, 0) when the page is
    // under 66 px high. Height 600 gives a = 534, t = 46 and b = 488.
    const int t = std::min(std::clamp(a / 3, 0, std::max(a, 0)), kBottomBlock);
    const int b = a - t;
    const int left = 2 * half;
    // Subtracting the smaller of b and the gap keeps the height from going negative: b = 488 gives
    // 484, b = 3 gives 0.
    master.setBounds(left + kMasterX, kSideY, kMasterWidth, b - std::min(b, kMasterGap));
    const int m = std::min(std::max(t, 0), kMeterStrip);
    const int t2 = std::max(t, 0) - m;
    // The meter takes its strip from t first and the buttons share the rest. With b = 488 and t2 =
    // 40 it spans y 573 to 577, below both buttons.
    meterArea = {left + kMeterX, b + t2 + kMeterTop, kMeterWidth, std::max(m, kMeterInset) - kMeterInset};
    const int t3 = t2 - std::min(t2, kButtonGap);
    const int s = std::min(t3, kButtonBox);
    const int k = s - kButtonInset;
    // The square is centred in the height left: t3 = 37 gives s = 28 and k = 18, so it spans y 541
    // to 559. Below s = 10 it has no size.
    finisherOnButton.setBounds(left + kOnX, b + kOnTop + (t3 - k) / 2, std::max(k, 0), std::max(k, 0));
    // The x grows and the width shrinks by s, so the right edge stays at left + 141, level with
    // the meter's.
    finisherButton.setBounds(left + s + kFinisherX, b + kFinisherTop, kFinisherRoom - s,
                             std::max(t3 - kFinisherShorter, 0));
}

void MixerTab::resized()
{
    const int half = (getWidth() - kMasterShare) / 2;
    const int sideHeight = getHeight() - kSideSpare;
    const int sideWidth = half - kSideNarrower;
    layoutSide(styleFaders, styleVolume, {kSideX, kSideY, sideWidth, sideHeight});
    layoutSide(soloFaders, soloVolume, {half + kSoloSideOffset, kSideY, sideWidth, sideHeight});
    // The boost buttons get no place on the page, but their toggle states still hold the choice
    // that setBoostDb and selectedBoost work with.
    for (auto& b : boostButtons)
    {
        b.setVisible(false);
        b.setBounds({});
    }
    layoutMaster(half);
}
} // namespace Corvi
