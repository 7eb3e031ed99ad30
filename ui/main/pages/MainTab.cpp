/*
 * Builds the main page's rows of lit buttons, reports clicks through optional hooks and takes
 * state back through setters. A pad carries two separate states: its toggle state is the selected
 * variation, its lampState the one playing. A click moves the selection at once, while the playing
 * lamp changes when setCurrentlyPlayingVariation is called. Pad enabling combines padAvailable
 * with songMode, so either can change without losing the other. Layout takes its row heights from
 * rowHeights and works down the page, with equal columns in a row.
 */
#include "ui/main/pages/MainTab.h"

#include "ui/widgets/RemoteAssignHub.h"

#include <cmath>

namespace
{
constexpr int kAlwaysDark = 6; // solo 7 and 8 follow the main window only
const juce::Colour kBassLamp{0xff7a4fa8};
const juce::Colour kHarmonyLamp{0xff3fc46a};
constexpr float kLabelFont = 12.5f;
constexpr float kLabelAlpha = 0.85f;
constexpr float kRuleAlpha = 0.18f;
constexpr int kSide = 6;
constexpr int kGap = 2;
constexpr int kMinTop = 2;

// An empty std::function throws when called, so hooks that were not bound are skipped here.
template <typename F>
void call(const std::function<F>& hook, auto... args)
{
    if (hook)
        hook(args...);
}

int roundAway(double v)
{
    return static_cast<int>(std::round(v));
}

// Places n buttons across the row at y: equal columns with 2 px gaps, the
// last one reaching to the right margin.
template <typename Getter>
void layoutRow(int n, int width, int y, int height, Getter button)
{
    const double c = (width - 2 * kSide - (n - 1) * kGap) / static_cast<double>(n);
    const double pitch = c + kGap;
    for (int k = 0; k < n; ++k)
    {
        // Each x is rounded from the exact pitch, so errors do not add up along the row. With 8
        // buttons in 800 px, c is 96.75 and the pitch 98.75: the first three start at 6, 105 and
        // 204, each 97 wide.
        const int x = roundAway(k * pitch) + kSide;
        // The last button takes the remaining width, so rounding cannot move the right edge: in
        // the same example it runs from 697 to 794.
        const int w = k == n - 1 ? width - kSide - x : roundAway(c);
        button(k).setBounds(x, y, w, height);
    }
}
} // namespace

const std::array<const char*, MainTab::kSolos> MainTab::kSoloNames{"CH. 17", "CH. 18", "CH. 19", "CH. 20",
                                                                   "CH. 21", "CH. 22", "CH. 23", "CH. 24"};
const std::array<const char*, MainTab::kElements> MainTab::kStyleNames{"DRUMS",   "PERC", "BASS",   "CHORD 1",
                                                                       "CHORD 2", "PAD",  "LEAD 1", "LEAD 2"};
// The index is the pad number passed to onPadPressed and to the remote ids. The first eight form
// the upper row and the other eight the lower one.
const std::array<const char*, MainTab::kPads> MainTab::kVariNames{
    "INTRO 1", "INTRO 2", "INTRO 3", "INTRO 4", "VAR 1", "VAR 2", "VAR 3", "VAR 4",
    "FILL 1",  "FILL 2",  "FILL 3",  "FILL 4",  "BRAKE", "END 1", "END 2", "END 3"};

MainTab::MainTab()
{
    const char* titles[] = {"SOLO ELEMENTS", "STYLE ELEMENTS ON \\ OFF", "VARIATIONS", "PLAY CONTROL"};
    for (size_t i = 0; i < sectionLabels.size(); ++i)
        initSectionLabel(sectionLabels[i], titles[i]);
    padAvailable.fill(true);
    configureButtons();
    setSelectedVariation(kInitialPad);
    setCurrentlyPlayingVariation(kInitialPad);
    setOpaque(false);
}

void MainTab::initSectionLabel(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(juce::Font(kLabelFont, juce::Font::bold));
    label.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(kLabelAlpha));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setOpaque(false);
    addAndMakeVisible(label);
}

void MainTab::configureButtons()
{
    for (int i = 0; i < kSolos; ++i)
    {
        auto& b = soloButtons[static_cast<size_t>(i)];
        b.tagText = "SOLO " + juce::String(i + 1);
        if (i < kAlwaysDark)
        {
            b.setButtonText(kSoloNames[static_cast<size_t>(i)]);
            b.setClickingTogglesState(true);
            b.onClick = [this, i] { soloPressed(i); };
        }
        else
        {
            const bool bass = i == kAlwaysDark;
            b.setButtonText(bass ? "M.BASS" : "HARMONY");
            b.setClickingTogglesState(false);
            // Clicks pass through these two, so they cannot be switched from the page. They serve
            // as lamps whose state is set from outside.
            b.setInterceptsMouseClicks(false, false);
            b.pageDrivenLamp = true;
            b.lampState = false;
            b.lampColour = bass ? kBassLamp : kHarmonyLamp;
        }
        addAndMakeVisible(b);
    }
    for (int e = 0; e < kElements; ++e)
    {
        auto& b = styleElementButtons[static_cast<size_t>(e)];
        b.setButtonText(kStyleNames[static_cast<size_t>(e)]);
        b.tagText = kStyleNames[static_cast<size_t>(e)];
        b.setClickingTogglesState(true);
        b.setToggleState(true, juce::dontSendNotification);
        // JUCE has already flipped the toggle state when onClick runs, so the hook gets the new
        // state.
        b.onClick = [this, e, &b] { call(onStyleElementToggled, e, b.getToggleState()); };
        addAndMakeVisible(b);
    }
    for (int p = 0; p < kPads; ++p)
    {
        auto& b = variationPads[static_cast<size_t>(p)];
        b.setButtonText(kVariNames[static_cast<size_t>(p)]);
        b.setClickingTogglesState(true);
        b.pageDrivenLamp = true;
        b.onClick = [this, p] { padPressed(p); };
        addAndMakeVisible(b);
    }
    syncPlayButton.setButtonText("SYNC\nPLAY");
    playButton.setButtonText("PLAY");
    onPressButton.setButtonText("ONPRESS");
    zestorButton.setButtonText("ZESTOR");
    crashButton.setButtonText("CRASH");
    fingeredButton.setButtonText("1 FINGER");
    fingeredButton.litCaption = "FINGERED";
    restartButton.setButtonText("RESTART");
    for (auto* b : {&syncPlayButton, &playButton, &onPressButton, &zestorButton, &fingeredButton})
        b->setClickingTogglesState(true);
    // These two trigger an action and hold no state, so their hooks carry no value.
    for (auto* b : {&crashButton, &restartButton})
    {
        b->setClickingTogglesState(false);
        b->lampMode = LedButton::momentaryLamp;
    }
    syncPlayButton.onClick = [this] { call(onSyncPlayToggled, syncPlayButton.getToggleState()); };
    playButton.onClick = [this] { playPressed(); };
    onPressButton.onClick = [this] { call(onOnPressToggled, onPressButton.getToggleState()); };
    zestorButton.onClick = [this] { call(onZestorToggled, zestorButton.getToggleState()); };
    crashButton.onClick = [this] { call(onCrashPressed); };
    fingeredButton.onClick = [this] { call(onFingeredToggled, fingeredButton.getToggleState()); };
    restartButton.onClick = [this] { call(onRestartPressed); };
    for (auto* b : playRow())
        addAndMakeVisible(*b);
}

std::array<LedButton*, 7> MainTab::playRow()
{
    return {&syncPlayButton, &playButton, &onPressButton, &zestorButton, &crashButton, &fingeredButton, &restartButton};
}

// SOLO n is bit n - 1: SOLO 1 and SOLO 3 lit give 1 + 4 = 5.
uint8_t MainTab::soloMask() const
{
    uint8_t mask = 0;
    for (int i = 0; i < kSolos; ++i)
        if (soloButtons[static_cast<size_t>(i)].getToggleState())
            mask = static_cast<uint8_t>(mask | (1u << i));
    return mask;
}

// In single mode the loop leaves just the pressed solo lit. A click on the lit one has already
// switched it off, and the loop lights it again, as in a radio group. The mask is read after that,
// so the hook gets the final state.
void MainTab::soloPressed(int index)
{
    if (soloSingleMode)
        for (int i = 0; i < kSolos; ++i)
            soloButtons[static_cast<size_t>(i)].setToggleState(i == index, juce::dontSendNotification);
    call(onSoloMaskChanged, soloMask());
}

// Entering single mode keeps the lit solo with the lowest number: with 2, 3 and 5 lit, 2 stays and
// the mask sent is 2. Leaving it changes no button and sends nothing.
void MainTab::setSoloSingleMode(bool single)
{
    soloSingleMode = single;
    if (! single)
        return;
    bool kept = false;
    for (auto& b : soloButtons)
    {
        const bool keep = ! kept && b.getToggleState();
        kept = kept || keep;
        b.setToggleState(keep, juce::dontSendNotification);
    }
    call(onSoloMaskChanged, soloMask());
}

void MainTab::padPressed(int pad)
{
    // The click has toggled this pad alone. Setting the whole row restores one lit pad, also when
    // the selected pad was pressed again.
    setSelectedVariation(pad);
    call(onPadPressed, pad);
}

// For transport changes that come from outside. It sends no notification, so showing the state
// does not call onPlayToggled.
void MainTab::showPlaying(bool playing)
{
    playButton.setToggleState(playing, juce::dontSendNotification);
    playButton.setButtonText(playing ? "STOP" : "PLAY");
}

void MainTab::playPressed()
{
    const bool on = playButton.getToggleState();
    playButton.setButtonText(on ? "STOP" : "PLAY");
    call(onPlayToggled, on);
}

// An index outside the row is clamped, so one pad is always selected: -1 selects pad 0. The second
// argument is ignored.
void MainTab::setSelectedVariation(int pad, bool)
{
    selectedPad = std::clamp(pad, 0, kPads - 1);
    for (int i = 0; i < kPads; ++i)
        variationPads[static_cast<size_t>(i)].setToggleState(i == selectedPad, juce::dontSendNotification);
}

// The pad is not clamped: an index outside the row, such as -1, turns all the lamps off. Pads
// whose lamp does not change are not repainted.
void MainTab::setCurrentlyPlayingVariation(int pad)
{
    for (int i = 0; i < kPads; ++i)
    {
        auto& b = variationPads[static_cast<size_t>(i)];
        const bool lit = i == pad;
        if (b.lampState == lit)
            continue;
        b.lampState = lit;
        b.repaint();
    }
}

// Both callers store their own condition first and then come here. There is no range check, so pad
// must be 0 to 15.
void MainTab::updatePadEnabled(int pad)
{
    auto& b = variationPads[static_cast<size_t>(pad)];
    const bool enabled = padAvailable[static_cast<size_t>(pad)] && ! songMode;
    if (b.isEnabled() == enabled)
        return;
    b.setEnabled(enabled);
    b.repaint();
}

void MainTab::setVariationAvailable(int pad, bool available)
{
    if (pad < 0 || pad >= kPads)
        return;
    // Stored in song mode too; the pad stays disabled then, and the new value takes effect when
    // song mode ends.
    padAvailable[static_cast<size_t>(pad)] = available;
    updatePadEnabled(pad);
}

void MainTab::setAllVariationsAvailable()
{
    for (int p = 0; p < kPads; ++p)
        setVariationAvailable(p, true);
}

// Song mode disables the style elements, the pads and the play row except ZESTOR. The solo buttons
// stay as they are.
void MainTab::setSongMode(bool on)
{
    songMode = on;
    for (auto& b : styleElementButtons)
        b.setEnabled(! on);
    for (int p = 0; p < kPads; ++p)
        updatePadEnabled(p);
    for (auto* b : playRow())
        if (b != &zestorButton)
            b->setEnabled(! on);
}

void MainTab::attachRemotes(Corvi::RemoteAssignHub& hub)
{
    using Corvi::RemoteId;
    // Relies on the first sixteen RemoteId values being the pads in this page's order. The element
    // and solo ids below must likewise be two runs of eight.
    for (int p = 0; p < kPads; ++p)
        hub.attach(variationPads[static_cast<size_t>(p)], static_cast<RemoteId>(p));
    for (int i = 0; i < kElements; ++i)
    {
        hub.attach(styleElementButtons[static_cast<size_t>(i)],
                   static_cast<RemoteId>(static_cast<int>(RemoteId::elem1) + i));
        hub.attach(soloButtons[static_cast<size_t>(i)], static_cast<RemoteId>(static_cast<int>(RemoteId::solo1) + i));
    }
    hub.attach(playButton, RemoteId::playStop);
    hub.attach(restartButton, RemoteId::restart);
    hub.attach(syncPlayButton, RemoteId::syncPlay);
    hub.attach(onPressButton, RemoteId::onPress);
    hub.attach(crashButton, RemoteId::crash);
    hub.attach(zestorButton, RemoteId::zestor);
    hub.attach(fingeredButton, RemoteId::fingered);
}

void MainTab::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white.withAlpha(kRuleAlpha));
    for (auto& label : sectionLabels)
        g.fillRect(label.getX(), label.getBottom() + 1, label.getWidth(), 1);
}

// Fields in order: pad row, label, gap under a label, space between sections, and the other button
// rows. For H 600 they are 60, 25, 4, 19 and 85. The shares, counted as often as resized uses
// them, come to about 92 % of the height.
MainTab::RowHeights MainTab::rowHeights(int H)
{
    auto share = [H](double fraction) { return static_cast<int>(H * fraction); };
    RowHeights r{std::max(share(0.101), 36), std::max(share(0.042), 14), std::max(share(0.007), 2),
                 std::max(share(0.032), 8), std::max(share(0.143), 48)};
    // Below about 300 px the minimum heights no longer fit, and the last rows
    // would leave the page: then every row takes only its share.
    if (r.used() + kMinTop > H)
        r = {std::max(share(0.101), 1), std::max(share(0.042), 1), std::max(share(0.007), 1), std::max(share(0.032), 1),
             std::max(share(0.143), 1)};
    return r;
}

void MainTab::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const auto [P, L, G, S, R] = rowHeights(H);
    // Half of the unused height goes above the first label, so the rows are centred, but they
    // start no higher than kMinTop.
    int T = (H - RowHeights{P, L, G, S, R}.used()) / 2;
    if (T <= kMinTop)
        T = kMinTop;

    // The font shrinks with the label row: a label 8 px high gets an 8 px font.
    const float labelFont = std::min(kLabelFont, static_cast<float>(L));
    int y = T;
    // Also moves y down to the row of buttons that follows, so each call must come directly before
    // its layoutRow.
    auto label = [&](int index)
    {
        auto& l = sectionLabels[static_cast<size_t>(index)];
        l.setFont(juce::Font(labelFont, juce::Font::bold));
        l.setBounds(kSide, y, W - 2 * kSide, L);
        y += L + G;
    };
    label(0);
    // The return type is spelled out because a plain lambda would return the button by value, and
    // JUCE components cannot be copied.
    layoutRow(kSolos, W, y, R, [this](int k) -> juce::Component& { return soloButtons[static_cast<size_t>(k)]; });
    y += R + S;
    label(1);
    layoutRow(kElements, W, y, R,
              [this](int k) -> juce::Component& { return styleElementButtons[static_cast<size_t>(k)]; });
    y += R + S;
    label(2);
    layoutRow(kPads / 2, W, y, P, [this](int k) -> juce::Component& { return variationPads[static_cast<size_t>(k)]; });
    y += P + kGap;
    layoutRow(kPads / 2, W, y, P,
              [this](int k) -> juce::Component& { return variationPads[static_cast<size_t>(k + kPads / 2)]; });
    y += P + S;
    label(3);
    // A local copy of the pointers; it has to outlive the layoutRow call, whose lambda refers to
    // it.
    auto row = playRow();
    layoutRow(static_cast<int>(row.size()), W, y, R,
              [&row](int k) -> juce::Component& { return *row[static_cast<size_t>(k)]; });
}
