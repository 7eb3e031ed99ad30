/*
 * Builds the drum kit editor window, lays out its content and passes button, slider and keyboard
 * events on to the window's hooks. The window creates one Content and gives it to the base class,
 * while Content keeps a reference back to the window to reach those hooks. Layout works on running
 * remainders: resized() spends the free width and height piece by piece and stores headerArea,
 * perKeyArea and fxArea, which paint() later reads. A visibility change that affects the layout
 * therefore has to come before the call to resized().
 */
#include "ui/sounds/drums/DrumsPopup.h"

#include "ui/sounds/drums/DrumsLook.h"
#include "ui/widgets/InstrEditStyle.h"

#include <algorithm>

using namespace Corvi::drums;

namespace
{
const juce::Colour kWindowBack{0xff1a1a1a};
const juce::Colour kContentBack{0xff161616};
constexpr int kPreferredWidth = 1440, kPreferredHeight = 750;
constexpr int kFallbackWidth = 1400, kFallbackHeight = 710;
constexpr float kHeaderFont = 13.5f;
constexpr float kHeaderAlpha = 0.85f;

// Layout of the content, in pixels.
constexpr int kMargin = 8;
constexpr int kHeaderRowH = 28;
constexpr int kKitButtonW = 80;
constexpr int kSmallGap = 4;
constexpr int kSfzLoadW = 110;
constexpr int kSfzToggleW = 170;
constexpr int kHeaderGap = 10;
constexpr int kBelowHeader = 6;
constexpr int kComponentRowH = 30;
constexpr int kComponentButtonGap = 3;
constexpr int kReplaceW = 150, kReplaceH = 24;
constexpr int kAboveKeyboard = 8;
constexpr int kKeyboardH = 54;
constexpr int kKeyboardGap = 6;
constexpr int kFxColumnMin = 560;
constexpr float kFxColumnShare = 0.48f;
constexpr int kFrameGap = 8;
constexpr int kTabRowH = 28;
constexpr int kTabGap = 2;

// A free function, because the base class needs the finished look before any member of DrumsPopup
// exists.
Corvi::FloatingWindow::Look popupLook()
{
    Corvi::FloatingWindow::Look look;
    look.title = "Drums Kit Editor";
    look.background = kWindowBack;
    look.resizing = Corvi::FloatingWindow::Resizing::corner;
    look.minWidth = DrumsPopup::kMinWidth;
    look.minHeight = DrumsPopup::kMinHeight;
    look.maxWidth = DrumsPopup::kMaxWidth;
    look.maxHeight = DrumsPopup::kMaxHeight;
    return look;
}
} // namespace

DrumsPopup::DrumsPopup() : FloatingWindow(popupLook())
{
    contentPart = new Content(*this);
    setContentOwned(contentPart, true);
    centreOnDisplay(kPreferredWidth, kPreferredHeight, {kFallbackWidth, kFallbackHeight});
}

// The base class owns the content and would delete it only after the hook members of this class
// are gone, so the content is removed here first.
DrumsPopup::~DrumsPopup()
{
    // The keyboard strip releases a held note while the hooks above still exist.
    clearContentComponent();
}

DrumsPopup::Content::Content(DrumsPopup& owner)
    : window(owner), keyGainSlider("GAIN", {}, {}, 50.0f), keyPitchSlider("PITCH", {}, {}, 50.0f),
      keyRrSlider("RR", {}, {}, 0.0f), keyLengthSlider("LENGTH", {}, {}, 100.0f), fxWet("WET", {}, {}, 100.0f),
      kitGainSlider("GAIN", {}, {}, 100.0f), kickMixSlider("MIX", {}, {}, 50.0f)
{
    // An opaque component must cover its whole area itself; the fillAll() at the start of paint()
    // does that.
    setOpaque(true);
    buildHeaderControls();
    buildPerKeyControls();
    buildFxControls();

    // The slider starts at 100 and reaches 200. A step of 1 with an empty unit makes formatVal()
    // show whole numbers.
    kitGainSlider.maxValue = 200.0f;
    kitGainSlider.step = 1.0f;
    kitGainSlider.onValueChange = [this](float v)
    {
        // The flag keeps the hook silent while the controls are being refreshed. The hook is
        // looked up when the event arrives, so the owner may bind it after construction.
        if (! refreshing && window.onKitGainChanged)
            window.onKitGainChanged(v);
    };
    addAndMakeVisible(kitGainSlider);

    pianoStrip.onNoteOn = [this](int note, int velocity)
    {
        if (window.onNoteOn)
            window.onNoteOn(note, velocity);
    };
    pianoStrip.onNoteOff = [this](int note)
    {
        if (window.onNoteOff)
            window.onNoteOff(note);
    };
    pianoStrip.getSoundingNotes = [this](PianoStrip::NoteSet& set)
    {
        // The hook receives a raw pointer to the words of the strip's own set and writes its notes
        // there.
        if (window.getSoundingNotes)
            window.getSoundingNotes(set.data());
    };
    addAndMakeVisible(pianoStrip);

    selectFxTab(eqTab);
    refreshKickMixControls();
    showKickMixControls(isKickKey(selectedKey));
    layoutPerKeySliders();
}

DrumsPopup::Content::~Content()
{
    stopTimer();
}

void DrumsPopup::Content::buildHeaderControls()
{
    saveKitButton.onClick = [this] { saveUserKit(); };
    loadKitButton.onClick = [this] { loadUserKit(); };
    addAndMakeVisible(saveKitButton);
    addAndMakeVisible(loadKitButton);

    sfzToggle.setClickingTogglesState(true);
    InstrEditStyle::showSfzSwitch(sfzToggle, false);
    sfzToggle.onClick = [this] { toggleSfz(); };
    addAndMakeVisible(sfzToggle);

    InstrEditStyle::showSfzLoad(sfzLoadButton, {});
    sfzLoadButton.onClick = [this]
    {
        if (window.onChooseSfz)
            window.onChooseSfz();
    };
    // Added hidden: LOAD appears only once the SFZ switch is on, and the header row gives it space
    // only while it is visible.
    addChildComponent(sfzLoadButton);

    // The handlers are bound once for the maximum number of pages. Each looks up its folder at
    // click time, so componentFolders can change later, and the index test covers buttons beyond
    // the current list.
    for (int i = 0; i < kMaxPages; ++i)
    {
        auto& button = componentButtons[static_cast<size_t>(i)];
        button.onClick = [this, i]
        {
            if (i < componentFolders.size())
                selectComponent(componentFolders[i]);
        };
        addAndMakeVisible(button);
    }
    replaceButton.onClick = [this] { openComponentSwapMenu(); };
    addChildComponent(replaceButton);
}

// The button has already flipped its own state when this runs, so the state is read, not inverted.
// LOAD must be shown or hidden before resized(), which is called directly because the component's
// size has not changed.
void DrumsPopup::Content::toggleSfz()
{
    sfzActive = sfzToggle.getToggleState();
    InstrEditStyle::showSfzSwitch(sfzToggle, sfzActive);
    sfzLoadButton.setVisible(sfzActive);
    if (window.onSfzAwake)
        window.onSfzAwake(sfzActive);
    resized();
}

// Places the buttons from both ends and leaves the middle to the header text. With W = 1424 and
// LOAD hidden, the kit buttons and their gaps use 168, the switch 170 and the gap 10, so the text
// gets 1076 pixels from x = 176.
void DrumsPopup::Content::layoutHeaderRow(int& y, int& remainingH, int W)
{
    int remainingW = W;
    const int h = take(kHeaderRowH, remainingH);
    int x = kMargin;
    const int saveW = take(kKitButtonW, remainingW);
    saveKitButton.setBounds(x, kMargin, saveW, h);
    x += saveW + take(kSmallGap, remainingW);
    const int loadW = take(kKitButtonW, remainingW);
    loadKitButton.setBounds(x, kMargin, loadW, h);
    x += loadW + take(kSmallGap, remainingW);
    if (sfzLoadButton.isVisible())
    {
        const int c = take(kSfzLoadW, remainingW);
        sfzLoadButton.setBounds(kMargin + W - c, kMargin, c, h);
        take(kSmallGap, remainingW);
    }
    const int d = take(kSfzToggleW, remainingW);
    // The switch's width is already out of remainingW, so x + remainingW is its left edge, just
    // left of LOAD or at the right margin.
    sfzToggle.setBounds(x + remainingW, kMargin, d, h);
    take(kHeaderGap, remainingW);
    headerArea = {x, kMargin, remainingW, h};
    y = kMargin + h;
}

// Used in full-kit mode. Leaving that mode makes resized() show the page buttons again, but it
// gives REPLACE only its bounds, not its visibility.
void DrumsPopup::Content::hideComponentRow()
{
    for (auto& button : componentButtons)
    {
        button.setBounds({});
        button.setVisible(false);
    }
    replaceButton.setBounds({});
    replaceButton.setVisible(false);
}

// Works from the top down with y + H staying at the bottom margin until the keyboard is cut off.
// At a height of 710 outside full-kit mode, y reaches 108 and H 594 before the keyboard.
void DrumsPopup::Content::resized()
{
    const int W = std::max(getWidth() - 2 * kMargin, 0);
    int H = std::max(getHeight() - 2 * kMargin, 0);
    int y = kMargin;
    layoutHeaderRow(y, H, W);
    y += take(kBelowHeader, H);

    if (inFullKitMode())
    {
        hideComponentRow();
        y += take(kSmallGap, H);
    }
    else
    {
        const int n = componentFolders.size();
        const int r = take(kComponentRowH, H);
        // The max() avoids dividing by zero when there are no pages.
        const int w = W / std::max(n, 1);
        for (int i = 0; i < kMaxPages; ++i)
        {
            auto& button = componentButtons[static_cast<size_t>(i)];
            button.setVisible(i < n);
            button.setBounds(i < n ? juce::Rectangle<int>(kMargin + i * w, y, w - kComponentButtonGap, r)
                                   : juce::Rectangle<int>());
        }
        y += r + take(kSmallGap, H);
        int replaceRoom = W;
        const int replaceH = take(kReplaceH, H);
        replaceButton.setBounds(kMargin, y, take(kReplaceW, replaceRoom), replaceH);
        y += replaceH;
    }
    y += take(kAboveKeyboard, H);

    const int p = take(kKeyboardH, H);
    // H no longer includes the strip's height, so y + H is its top: 108 + 540 = 648 at a height of
    // 710, ending at 702.
    pianoStrip.setBounds(kMargin, y + H, W, p);
    take(kKeyboardGap, H);

    // The effects column takes 48 % of the width, at least 560 pixels but never more than W. For W
    // = 1424 it is 683 wide, which leaves 733 for the per-key area after the frame gap.
    const int F = std::min(W, std::max(kFxColumnMin, static_cast<int>(kFxColumnShare * static_cast<float>(W))));
    const int fxX = kMargin + W - F;
    int leftRoom = W - F;
    perKeyArea = {kMargin, y, W - F - take(kFrameGap, leftRoom), H};
    layoutPerKeySliders();

    const int t = F / kFxTabs;
    for (int i = 0; i < kFxTabs; ++i)
    {
        // The last tab takes the remainder of the integer division. For F = 683, t is 113: five
        // tabs are 111 wide and the last is 683 - 565 = 118, so the row ends flush with the frame.
        const int width = i < kFxTabs - 1 ? t - kTabGap : F - (kFxTabs - 1) * t;
        fxTabButtons[static_cast<size_t>(i)].setBounds(fxX + i * t, y, width, kTabRowH);
    }
    int fxRoom = H;
    const int k = take(kTabRowH, fxRoom);
    const int g = take(kSmallGap, fxRoom);
    // The tab row and its gap come off the height as well as being added to y, so this frame ends
    // level with perKeyArea.
    fxArea = {fxX, y + k + g, F, H - k - g};
    layoutActiveFxTab();
}

void DrumsPopup::Content::paint(juce::Graphics& g)
{
    g.fillAll(kContentBack);
    g.setColour(juce::Colours::white.withAlpha(kHeaderAlpha));
    g.setFont(juce::Font(kHeaderFont, juce::Font::bold));
    g.drawText(headerText.isNotEmpty() ? headerText : juce::String("Editing: (drum slot)"), headerArea,
               juce::Justification::centredLeft, true);
    InstrEditStyle::paintComponentFrame(g, perKeyArea, perKeyHeader());
    InstrEditStyle::paintComponentFrame(g, fxArea, kFxFrameTitles[static_cast<size_t>(activeFxTab)]);
    if (activeFxTab == sweetTab)
        paintSweetenerMeters(g);
}

void DrumsPopup::Content::timerCallback()
{
    repaint(perKeyArea);
}
