/*
 * Builds the editor as three layers: the window holds the outward hooks, its content holds the
 * working copy of the slot's parameters, and the design canvas holds the controls. An edit in a
 * panel fires the canvas hook, the content reads the panels into the working copy, and the
 * window's hook receives that copy. Loading runs the other way, with the working copy replaced
 * before the panels. The canvas keeps one fixed size and is scaled by a transform, so its layout
 * is written in design units and must be rerun by hand whenever a button's visibility or a text
 * width changes.
 */
#include "ui/editors/InstrEditorWindow.h"

#include "ui/editors/EditorParts.h"
#include "ui/widgets/InstrEditStyle.h"

#include "VeskAssets.h"

#include <algorithm>
#include <cmath>

using Corvi::SlotParams;
using Corvi::editors::showLit;

namespace
{
const juce::Colour kWindowBack{0xff101010};
const juce::Colour kMargin{0xff080808};
const juce::Colour kHairline = juce::Colours::white.withAlpha(0.08f);
constexpr int kMinWidth = 800, kMinHeight = 612, kMaxWidth = 4000, kMaxHeight = 2800;
constexpr int kPreferredWidth = 1320, kPreferredHeight = 832;
constexpr float kSameEnergy = 1e-4f;
// Vertical positions in design units: header controls at 50 to 76, a hairline at 80, tabs at 92 to
// 134, a hairline at 140 and the panels from 148. Moving one band means checking its neighbours.
constexpr int kHeaderY = 50, kHeaderH = 26, kLabelY = 52, kLabelH = 22;
constexpr int kTabY = 92, kTabH = 42;
constexpr int kStripH = 64;
constexpr int kPanelTop = 148;
constexpr int kTopHairline = 80, kBottomHairline = 140;

// The position in this list is the tab index, so the order must match panelOf() and the count must
// match kTabs.
const char* const kTabCaptions[] = {"SYNTHESIS", "MODULATION", "EFFECT SENDS", "INSERTS"};
// The insert effects a slot offers: auto-wah, phaser and sweetener.
const std::vector<int> kInsertSelectors{EffectsPanel::wahPage, EffectsPanel::phaserPage, EffectsPanel::sweetenerPage};

Corvi::FloatingWindow::Look editorLook()
{
    Corvi::FloatingWindow::Look look;
    look.title = "Instrument Editor";
    look.background = kWindowBack;
    look.resizing = Corvi::FloatingWindow::Resizing::border;
    look.minWidth = kMinWidth;
    look.minHeight = kMinHeight;
    look.maxWidth = kMaxWidth;
    look.maxHeight = kMaxHeight;
    return look;
}
} // namespace

InstrEditorWindow::InstrEditorWindow() : FloatingWindow(editorLook())
{
    useIcon(loadIconImage());
    // The window owns the content from the next line on, and contentPart is a plain pointer for
    // access. The false keeps the window from resizing itself to fit the content.
    contentPart = new Content(*this);
    setContentOwned(contentPart, false);
    centreOnDisplay(kPreferredWidth, kPreferredHeight, {kDesignWidth, kDesignHeight});
}

// Content reaches the hooks through a reference to this window. The hooks are members of this
// class and are destroyed before the base class is, so leaving the content to the base destructor
// would let it call hooks that no longer exist.
InstrEditorWindow::~InstrEditorWindow()
{
    // The keyboard strip releases a held note while the hooks above still exist.
    clearContentComponent();
}

juce::Image InstrEditorWindow::loadIconImage()
{
    return iconFromIco(VeskAssets::icon_ico, static_cast<size_t>(VeskAssets::icon_icoSize));
}

InstrEditorWindow::DesignCanvas* InstrEditorWindow::canvas()
{
    return contentPart != nullptr ? &contentPart->canvas : nullptr;
}

// Each side is scaled and then raised to the minimum by itself, so the proportions may change:
// over a 1000 x 1400 component at scale 0.5, the 500 x 700 result becomes 800 x 700. An empty area
// skips the placement, and the window still comes to the front.
void InstrEditorWindow::openCentredOver(juce::Component* over, float scale)
{
    const auto area = screenAreaOf(over);
    if (! area.isEmpty())
        centreOver(over, std::max(kMinWidth, static_cast<int>(area.getWidth() * scale)),
                   std::max(kMinHeight, static_cast<int>(area.getHeight() * scale)));
    showInFront(true);
}

// Changes the display without calling onFrozenChanged, so a caller can pass on a state it already
// holds without getting it back as a user action.
void InstrEditorWindow::setFrozen(bool isFrozen)
{
    if (contentPart == nullptr || contentPart->canvas.isFrozen() == isFrozen)
        return;
    contentPart->canvas.setFrozenShown(isFrozen);
}

void InstrEditorWindow::setSlotParams(const SlotParams& p)
{
    if (contentPart == nullptr)
        return;
    // The whole struct is kept, not just what the panels show. Later edits are read over this
    // copy, so a field that no panel writes goes back to the caller with the value loaded here.
    contentPart->editParams = p;
    contentPart->canvas.setSlotParams(p);
}

InstrEditorWindow::Content::Content(InstrEditorWindow& owner) : window(owner), corner(&owner, owner.getConstrainer())
{
    addAndMakeVisible(canvas);
    addAndMakeVisible(corner);
    // Reads the panels into the working copy first, even with no hook set, then passes the copy
    // on. The hook is looked up at the time of the edit, so it may be assigned after construction.
    // The lambda is captured by value below because this local is gone once the constructor
    // returns.
    const auto collectAnd = [this](const std::function<void(const SlotParams&)>& hook)
    {
        canvas.collectInto(editParams);
        if (hook)
            hook(editParams);
    };
    canvas.onTabChanged = [](int) {};
    canvas.onParamsChanged = [this, collectAnd] { collectAnd(window.onParamsChanged); };
    canvas.onSaveSettings = [this, collectAnd] { collectAnd(window.onSaveSettings); };
    // This and the following forwarders test the window's hook on each call, since calling an
    // empty std::function throws.
    canvas.onBaseUnityRequested = [this]
    {
        if (window.onBaseUnityRequested)
            window.onBaseUnityRequested();
    };
    canvas.onFrozenChanged = [this](bool on)
    {
        if (window.onFrozenChanged)
            window.onFrozenChanged(on);
    };
    canvas.onLoadSfz = [this]
    {
        if (window.onLoadSfz)
            window.onLoadSfz();
    };
    canvas.onSfzToggled = [this](bool on)
    {
        if (window.onSfzToggled)
            window.onSfzToggled(on);
    };
    canvas.onNoteOn = [this](int note, int velocity)
    {
        if (window.onNoteOn)
            window.onNoteOn(note, velocity);
    };
    canvas.onNoteOff = [this](int note)
    {
        if (window.onNoteOff)
            window.onNoteOff(note);
    };
    // With no hook set, the caller's bits are left as they were.
    canvas.getSoundingNotes = [this](uint32_t* bits)
    {
        if (window.getSoundingNotes)
            window.getSoundingNotes(bits);
    };
}

void InstrEditorWindow::Content::paint(juce::Graphics& g)
{
    g.fillAll(kMargin);
}

// Takes the smaller of the two ratios so that the whole canvas fits, and centres it. A content
// area of 800 x 612 gives min(0.625, 0.77) = 0.625, so the canvas appears as 800 x 495 with dx = 0
// and dy = 58. The bars left over show the margin colour from paint().
void InstrEditorWindow::Content::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const float s = std::min(w / static_cast<float>(kDesignWidth), h / static_cast<float>(kDesignHeight));
    // The bounds stay at the design size whatever the window does. Resizing the window therefore
    // changes the transform and does not lay the canvas out again.
    canvas.setBounds(0, 0, kDesignWidth, kDesignHeight);
    const int dx = (w - static_cast<int>(kDesignWidth * s)) / 2;
    const int dy = (h - static_cast<int>(kDesignHeight * s)) / 2;
    canvas.setTransform(juce::AffineTransform::scale(s).translated(static_cast<float>(dx), static_cast<float>(dy)));
    // The corner is a sibling of the canvas, so it keeps its pixel size at every scale, and being
    // added later it lies in front.
    corner.setBounds(w - kCornerSize, h - kCornerSize, kCornerSize, kCornerSize);
}

InstrEditorWindow::DesignCanvas::DesignCanvas()
{
    editingLabel.setText(juce::String::fromUTF8("Currently editing: \xe2\x80\x94"), juce::dontSendNotification);
    editingLabel.setColour(juce::Label::textColourId, Corvi::editors::kLitColour);
    editingLabel.setFont(juce::Font(14.0f, juce::Font::bold));
    editingLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(editingLabel);

    for (int i = 0; i < kTabs; ++i)
    {
        auto& b = tabButtons[static_cast<size_t>(i)];
        b.setButtonText(kTabCaptions[i]);
        b.onClick = [this, i] { selectTab(i); };
        addAndMakeVisible(b);
    }
    saveSettings.onClick = [this] { fire(onSaveSettings); };
    addChildComponent(saveSettings);
    // A click flips the state and reports it, unlike setFrozenShown() called from outside, which
    // only shows it.
    ignorePresets.onClick = [this]
    {
        setFrozenShown(! frozen);
        if (onFrozenChanged)
            onFrozenChanged(frozen);
    };
    showLit(ignorePresets, false);
    addAndMakeVisible(ignorePresets);

    savedLabel.setText("SETTINGS SAVED", juce::dontSendNotification);
    savedLabel.setJustificationType(juce::Justification::centred);
    savedLabel.setColour(juce::Label::textColourId, kSavedGreen);
    savedLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(savedLabel);

    InstrEditStyle::showSfzLoad(loadSfz, {});
    loadSfz.onClick = [this] { fire(onLoadSfz); };
    addChildComponent(loadSfz);

    // The button flips its own state before onClick runs, so the handler below reads the new state
    // rather than inverting the old one.
    ownSfz.setClickingTogglesState(true);
    ownSfz.onClick = [this]
    {
        sfzOn = ownSfz.getToggleState();
        InstrEditStyle::showSfzSwitch(ownSfz, sfzOn);
        loadSfz.setVisible(sfzOn);
        if (onSfzToggled)
            onSfzToggled(sfzOn);
        // The LOAD button has just appeared or gone, which shifts the rest of the header row.
        resized();
    };
    InstrEditStyle::showSfzSwitch(ownSfz, false);
    addAndMakeVisible(ownSfz);

    sfzName.setFont(juce::Font(12.0f));
    sfzName.setJustificationType(juce::Justification::centredLeft);
    sfzName.setColour(juce::Label::textColourId, InstrEditStyle::kPanelLabel.withAlpha(0.75f));
    addAndMakeVisible(sfzName);

    synthesis.onChanged = [this] { fire(onParamsChanged); };
    synthesis.onBaseUnityRequested = [this] { fire(onBaseUnityRequested); };
    modulation.onChanged = [this] { fire(onParamsChanged); };
    inserts.onChange = [this] { fire(onParamsChanged); };
    inserts.setSelectorsVisible(kInsertSelectors);
    sends.onChanged = [this] { fire(onParamsChanged); };
    // The panels start hidden, and the selectTab(0) at the end of the constructor reveals the
    // first. No onTabChanged hook is set by then, so that call reports nothing.
    for (auto* panel : {static_cast<juce::Component*>(&synthesis), static_cast<juce::Component*>(&modulation),
                        static_cast<juce::Component*>(&inserts), static_cast<juce::Component*>(&sends)})
        addChildComponent(*panel);

    keyboard.onNoteOn = [this](int note, int velocity)
    {
        if (onNoteOn)
            onNoteOn(note, velocity);
    };
    keyboard.onNoteOff = [this](int note)
    {
        if (onNoteOff)
            onNoteOff(note);
    };
    keyboard.getSoundingNotes = [this](PianoStrip::NoteSet& set)
    {
        if (getSoundingNotes)
            getSoundingNotes(set.data());
    };
    addAndMakeVisible(keyboard);
    selectTab(0);
}

void InstrEditorWindow::DesignCanvas::fire(const std::function<void()>& hook) const
{
    if (hook)
        hook();
}

// Tab index to panel, in caption order, which differs from the order of the members: sends is 2
// and inserts is 3. The result is null for an index outside 0 to 3.
juce::Component* InstrEditorWindow::DesignCanvas::panelOf(int index)
{
    switch (index)
    {
    case 0:
        return &synthesis;
    case 1:
        return &modulation;
    case 2:
        return &sends;
    case 3:
        return &inserts;
    default:
        return nullptr;
    }
}

// Out-of-range indexes are limited, so 7 selects tab 3 and -1 selects tab 0. The hook is called
// even when the tab was already selected.
void InstrEditorWindow::DesignCanvas::selectTab(int newTab)
{
    tab = std::clamp(newTab, 0, kTabs - 1);
    for (int i = 0; i < kTabs; ++i)
    {
        showLit(tabButtons[static_cast<size_t>(i)], i == tab);
        if (auto* panel = panelOf(i))
            panel->setVisible(i == tab);
    }
    if (onTabChanged)
        onTabChanged(tab);
}

// Each load here has its counterpart in collectInto(). A panel added to one but not the other
// would either show stale values or lose its edits. The inserts need two calls because the
// sweetener is a separate part of the parameters.
void InstrEditorWindow::DesignCanvas::setSlotParams(const SlotParams& p)
{
    synthesis.loadParams(p);
    modulation.loadParams(p);
    inserts.loadFx(p);
    inserts.loadSweetener(p.sweetener);
    sends.loadParams(p);
}

void InstrEditorWindow::DesignCanvas::collectInto(SlotParams& p) const
{
    synthesis.readInto(p);
    modulation.readInto(p);
    inserts.readFx(p);
    inserts.readSweetener(p.sweetener);
    sends.collectInto(p);
}

// Solo mode shows the curve at energy 0 and brings back the stored style energy when it ends. SAVE
// SETTINGS is visible in solo mode alone, and its width moves the controls after it, hence the new
// layout.
void InstrEditorWindow::DesignCanvas::setSoloMode(bool isSolo)
{
    solo = isSolo;
    synthesis.setCurveEnergy(solo ? 0.0f : styleEnergy);
    modulation.setSoloMode(solo);
    saveSettings.setVisible(solo);
    resized();
}

void InstrEditorWindow::DesignCanvas::setBandMode(bool band)
{
    synthesis.setBandMode(band);
    modulation.setBandMode(band);
}

// The value is stored in solo mode too, though not shown. If 0.8 arrives during solo, the curve
// stays at 0 until setSoloMode(false) applies 0.8.
void InstrEditorWindow::DesignCanvas::setStyleEnergy(float energy)
{
    styleEnergy = energy;
    if (! solo)
        synthesis.setCurveEnergy(energy);
}

// The label is as wide as its text, so a new text moves the buttons to its right.
void InstrEditorWindow::DesignCanvas::setEditingText(const juce::String& text)
{
    editingLabel.setText(text, juce::dontSendNotification);
    resized();
}

void InstrEditorWindow::DesignCanvas::setFrozenShown(bool isFrozen)
{
    frozen = isFrozen;
    showLit(ignorePresets, frozen);
}

// Sets the switch without notification, so onSfzToggled is not called. The LOAD button receives
// the name even when the switch is off, while the name label stays empty unless the switch is on
// and a name exists.
void InstrEditorWindow::DesignCanvas::setSfzState(const juce::String& name, bool on)
{
    sfzOn = on;
    ownSfz.setToggleState(on, juce::dontSendNotification);
    InstrEditStyle::showSfzSwitch(ownSfz, on);
    loadSfz.setVisible(on);
    InstrEditStyle::showSfzLoad(loadSfz, name);
    sfzName.setText(on && name.isNotEmpty() ? name : juce::String(), juce::dontSendNotification);
    resized();
}

void InstrEditorWindow::DesignCanvas::flashSaved(const juce::String& text)
{
    savedLabel.setText(text, juce::dontSendNotification);
    savedLabel.setVisible(true);
    // Each flash takes a number, and its timer hides the label only if no newer flash has come
    // since. With flashes at 0 and 1500 ms, the timer at 2000 ms finds the count at 2 instead of 1
    // and does nothing, and the second one hides the label at 3500 ms.
    const int mine = ++flashCount;
    // The canvas may be deleted before the delay ends; the safe pointer then reads as null.
    juce::Component::SafePointer<DesignCanvas> self(this);
    juce::Timer::callAfterDelay(kFlashMs,
                                [self, mine]
                                {
                                    if (self != nullptr && self->flashCount == mine)
                                        self->savedLabel.setVisible(false);
                                });
}

void InstrEditorWindow::DesignCanvas::paint(juce::Graphics& g)
{
    g.fillAll(kWindowBack);
    g.setColour(kHairline);
    g.fillRect(0, kTopHairline, getWidth(), 1);
    g.fillRect(0, kBottomHairline, getWidth(), 1);
}

// Lays the header out from both ends: the SFZ controls from the right, then the label and buttons
// from the left in what remains. b is the right edge left for the SFZ switch and l is the limit
// for the left group. At width 1280 with LOAD hidden, b = 1264, c = 220, the name spans 864 to
// 1084 and l = 856.
void InstrEditorWindow::DesignCanvas::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    int b = w - 16;
    if (loadSfz.isVisible())
    {
        b = w - 130;
        loadSfz.setBounds(w - 126, kHeaderY, 110, kHeaderH);
    }
    ownSfz.setBounds(b - 170, kHeaderY, 170, kHeaderH);
    const int c = std::clamp(b - 356, 0, 220);
    sfzName.setBounds(b - c - 180, kLabelY, c, kLabelH);
    const int l = b - c - 188;
    const int s = saveSettings.isVisible() ? 1 : 0;
    const auto text = editingLabel.getText();
    const int textWidth =
        text.isEmpty() ? 0 : static_cast<int>(std::ceil(editingLabel.getFont().getStringWidthFloat(text))) + 6;
    // The inner max keeps the upper bound at 60 or more, because std::clamp is undefined when its
    // bounds cross. The 138 reserves the save button with its 8 unit gap.
    const int labelWidth = std::clamp(textWidth, 60, std::max(60, l - 138 * s - 16));
    editingLabel.setBounds(16, kLabelY, labelWidth, kLabelH);
    int x = 16 + labelWidth;
    if (s == 1)
    {
        saveSettings.setBounds(x + 8, kHeaderY, 130, kHeaderH);
        x += 138;
    }
    else
    {
        saveSettings.setBounds({});
    }
    // The button shrinks from 190 down to nothing as the label grows. In solo mode with a label
    // 200 wide, x is 354, u is 190 and the button spans 362 to 552.
    const int u = std::clamp(l - x - 8, 0, 190);
    ignorePresets.setBounds(x + 8, kHeaderY, u, kHeaderH);
    // The saved message takes the rest with 12 units free on each side: 856 - 354 - 190 - 32 = 280
    // in that example. Below 90 it gets empty bounds instead of a clipped text.
    const int r = l - x - u - 32;
    savedLabel.setBounds(r >= 90 ? juce::Rectangle<int>(x + u + 20, kHeaderY, r, kHeaderH) : juce::Rectangle<int>());
    // The 56 is two margins of 16 plus three gaps of 8. At 1280 each tab is 306 wide, and the last
    // ends at 1264.
    const int t = (w - 56) / kTabs;
    for (int i = 0; i < kTabs; ++i)
        tabButtons[static_cast<size_t>(i)].setBounds(16 + i * (t + 8), kTabY, t, kTabH);
    keyboard.setBounds(0, h - kStripH, w, kStripH);
    // The 232 covers the 148 above the panels, the 64 of the keyboard and a gap of 20. All four
    // panels share the area, since one is visible at a time.
    const juce::Rectangle<int> panelArea(16, kPanelTop, w - 32, h - 232);
    synthesis.setBounds(panelArea);
    modulation.setBounds(panelArea);
    inserts.setBounds(panelArea);
    sends.setBounds(panelArea);
}
