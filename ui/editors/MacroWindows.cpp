/*
 * Runs the macro mode's two windows on top of the shared GlobalMacros state instead of copies of
 * their own. The mode window asks its owner to switch the mode or open a family and then shows the
 * state it reads back. The family window loads one effect set into its panel and writes each edit
 * straight back into the shared set before telling its owner. Saving therefore needs nothing from
 * the panels: either header writes the shared sets as they stand.
 */
#include "ui/editors/MacroWindows.h"

#include "engine/macros/GlobalMacros.h"
#include "ui/editors/EditorParts.h"

#include <algorithm>

namespace Corvi
{
namespace
{
const juce::Colour kWindowBack{0xff101010};
constexpr int kHeaderHeight = 34;
constexpr int kSaveWidth = 110, kStatusWidth = 170;
constexpr float kTitleFont = 18.0f, kStatusFont = 14.0f, kHelpFont = 13.0f;
constexpr float kHelpAlpha = 0.55f, kOffTextAlpha = 0.75f;

constexpr int kZestorInset = 10, kZestorGap = 8, kModeRowHeight = 44, kModeWidth = 150, kRowGap = 12;
constexpr int kFamilyRowMax = 96, kFamilyGap = 6;
constexpr int kZestorMinWidth = 620, kZestorMinHeight = 260, kZestorMaxWidth = 1600, kZestorMaxHeight = 700;
constexpr int kZestorPreferredWidth = 800, kZestorPreferredHeight = 360;

constexpr int kFamilyInset = 8, kFamilyHeaderGap = 6;
constexpr int kFxMinWidth = 900, kFxMinHeight = 470, kFxMaxWidth = 2200, kFxMaxHeight = 1200;
constexpr int kFxPreferredWidth = 1160, kFxPreferredHeight = 600;
constexpr float kFxWidthShare = 0.8f, kFxHeightShare = 0.72f;

// The index is the family number handed to onFamilyChosen and used to index the shared sets, so
// the order must follow that of GlobalMacros.
const char* const kFamilyCaptions[] = {"CHR.PERC", "ORGAN", "GUITAR", "SYN.LEAD", "ETHNIC", "PERCUSS."};
// The family window first lists only these, so that it opens on one of them.
const std::vector<int> kFamilyFirstPages{EffectsPanel::wahPage, EffectsPanel::phaserPage};
const std::vector<int> kFamilyPages{EffectsPanel::eqPage,     EffectsPanel::chorusPage, EffectsPanel::wahPage,
                                    EffectsPanel::phaserPage, EffectsPanel::delayPage,  EffectsPanel::reverbPage};

FloatingWindow::Look macroLook(const char* title, int minW, int minH, int maxW, int maxH)
{
    FloatingWindow::Look look;
    look.title = title;
    look.background = kWindowBack;
    look.resizing = FloatingWindow::Resizing::corner;
    look.minWidth = minW;
    look.minHeight = minH;
    look.maxWidth = maxW;
    look.maxHeight = maxH;
    return look;
}

// Does no range check: the number must already lie within the families, as showForFamily() ensures
// by limiting it.
juce::String familyName(int family)
{
    return GlobalMacros::kFamilyNames[static_cast<size_t>(family)];
}
} // namespace

MacroEditorHeader::MacroEditorHeader()
{
    title.setJustificationType(juce::Justification::centredLeft);
    title.setFont(juce::Font(kTitleFont, juce::Font::bold));
    title.setColour(juce::Label::textColourId, editors::kLitColour);
    status.setJustificationType(juce::Justification::centredRight);
    status.setFont(juce::Font(kStatusFont, juce::Font::bold));
    status.setColour(juce::Label::textColourId, editors::kSavedGreen);
    editors::showLit(save, false);
    save.onClick = [this]
    {
        if (onSave)
            onSave();
    };
    for (auto* c : {static_cast<juce::Component*>(&title), static_cast<juce::Component*>(&status),
                    static_cast<juce::Component*>(&save)})
        addAndMakeVisible(*c);
}

// Saves what GlobalMacros holds, which already includes the family window's edits. The status text
// stays until something replaces it; the family window clears it on the next edit or family
// change.
void MacroEditorHeader::saveFamilies()
{
    const bool saved = GlobalMacros::get().saveZestor();
    status.setText(saved ? juce::String("saved to ") + GlobalMacros::kFileName : juce::String("SAVE FAILED"),
                   juce::dontSendNotification);
}

// The fixed widths are cut from the right and the title takes the rest. A header 600 wide leaves
// 592 after the inset, then 110 for SAVE, 170 for the status and 312 for the title.
void MacroEditorHeader::resized()
{
    auto area = getLocalBounds().reduced(4, 2);
    save.setBounds(area.removeFromRight(kSaveWidth).reduced(2, 3));
    status.setBounds(area.removeFromRight(kStatusWidth));
    title.setBounds(area);
}

ZestorModeWindow::ZestorModeWindow()
    : FloatingWindow(macroLook("Zestor Mode", kZestorMinWidth, kZestorMinHeight, kZestorMaxWidth, kZestorMaxHeight))
{
    contentPart = new Content(*this);
    setContentOwned(contentPart, false);
    centreOnDisplay(kZestorPreferredWidth, kZestorPreferredHeight, {kZestorMinWidth, kZestorMinHeight});
}

ZestorModeWindow::Content::Content(ZestorModeWindow& owner) : window(owner)
{
    header.title.setText("ZESTOR MODE", juce::dontSendNotification);
    header.onSave = [this] { header.saveFamilies(); };
    addAndMakeVisible(header);
    modeButton.onClick = [this]
    {
        // Passes on the opposite of the current state but does not write it. The refresh
        // afterwards reads the state again, so the button shows what the owner really did and
        // stays unchanged if no hook is set.
        if (window.onModeToggle)
            window.onModeToggle(! GlobalMacros::get().engaged.load());
        refresh();
    };
    addAndMakeVisible(modeButton);
    for (int f = 0; f < kFamilies; ++f)
    {
        auto& b = familyButtons[static_cast<size_t>(f)];
        b.setButtonText(kFamilyCaptions[f]);
        editors::showLit(b, false);
        b.onClick = [this, f]
        {
            if (window.onFamilyChosen)
                window.onFamilyChosen(f);
        };
        addAndMakeVisible(b);
    }
    help.setText("Each family button opens its own WAH and PHASER. Everything else stays the instrument's own. "
                 "SAVE writes all six.",
                 juce::dontSendNotification);
    help.setFont(juce::Font(kHelpFont));
    help.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(kHelpAlpha));
    addAndMakeVisible(help);
    refresh();
}

// Nothing here watches the shared flag, so this must be called after the mode changes elsewhere
// while the window exists.
void ZestorModeWindow::Content::refresh()
{
    const bool on = GlobalMacros::get().engaged.load();
    modeButton.setButtonText(on ? "ON" : "OFF");
    editors::showLit(modeButton, on);
    // Comes after showLit so that the dimmed text wins over any text colour set there.
    if (! on)
    {
        const auto text = juce::Colours::white.withAlpha(kOffTextAlpha);
        modeButton.setColour(juce::TextButton::textColourOffId, text);
        modeButton.setColour(juce::TextButton::textColourOnId, text);
    }
    repaint();
}

void ZestorModeWindow::Content::paint(juce::Graphics& g)
{
    g.fillAll(kWindowBack);
}

void ZestorModeWindow::Content::resized()
{
    auto area = getLocalBounds().reduced(kZestorInset);
    header.setBounds(area.removeFromTop(kHeaderHeight));
    area.removeFromTop(kZestorGap);
    auto row = area.removeFromTop(kModeRowHeight);
    modeButton.setBounds(row.removeFromLeft(kModeWidth));
    row.removeFromLeft(kRowGap);
    help.setBounds(row);
    area.removeFromTop(kRowGap);
    // Six equal buttons with five gaps between them. For a content width of 800, the inset leaves
    // 780, so w = (780 - 30) / 6 = 125; buttons start 131 apart and the last ends at 790. The
    // division drops any remainder, which stays free at the right.
    const int w = (area.getWidth() - kFamilyGap * (kFamilies - 1)) / kFamilies;
    const int h = std::min(area.getHeight(), kFamilyRowMax);
    for (int f = 0; f < kFamilies; ++f)
        familyButtons[static_cast<size_t>(f)].setBounds(area.getX() + f * (w + kFamilyGap), area.getY(), w, h);
}

FamilyFxWindow::FamilyFxWindow()
    : FloatingWindow(macroLook("Zestor Mode - Family FX", kFxMinWidth, kFxMinHeight, kFxMaxWidth, kFxMaxHeight))
{
    contentPart = new Content(*this);
    setContentOwned(contentPart, false);
    centreOnDisplay(kFxPreferredWidth, kFxPreferredHeight, {kFxMinWidth, kFxMinHeight});
}

// Binds the family before showing the window, so it comes up with the right set. The same window
// serves all families, and calling this while it is open switches it over.
void FamilyFxWindow::showForFamily(int f, juce::Component* centreOn)
{
    family = std::clamp(f, 0, GlobalMacros::kFamilies - 1);
    contentPart->bind(family);
    setName("Zestor Mode - " + familyName(family));
    if (const auto area = screenAreaOf(centreOn); ! area.isEmpty())
    {
        // The two sides are limited separately. Over a 1000 x 1000 component, the shares give 800
        // x 720, and the width is raised to 900. Over one 3000 wide, 2400 is cut to 2200.
        const int w = std::clamp(static_cast<int>(kFxWidthShare * area.getWidth()), kFxMinWidth, kFxMaxWidth);
        const int h = std::clamp(static_cast<int>(kFxHeightShare * area.getHeight()), kFxMinHeight, kFxMaxHeight);
        centreOver(centreOn, w, h);
    }
    showInFront(true);
}

FamilyFxWindow::Content::Content(FamilyFxWindow& owner) : window(owner)
{
    header.onSave = [this] { header.saveFamilies(); };
    addAndMakeVisible(header);
    effects.onChange = [this] { takeEdit(); };
    addAndMakeVisible(effects);
}

void FamilyFxWindow::Content::bind(int f)
{
    // Set before the panel loads, because takeEdit() uses it to choose the set it writes to.
    family = f;
    // The order of these two calls matters: the last list is the one that stays on offer.
    effects.setSelectorsVisible(kFamilyFirstPages);
    effects.setSelectorsVisible(kFamilyPages);
    // Guards against change calls made by the panel while it loads. Without the flag, takeEdit()
    // could read a half-loaded panel back into the shared set and report an edit that nobody made.
    loading = true;
    effects.loadFx(GlobalMacros::get().families[static_cast<size_t>(f)]);
    loading = false;
    header.title.setText("ZESTOR MODE  >  " + familyName(f), juce::dontSendNotification);
    // A save message left from the previous family would be misleading here.
    header.status.setText({}, juce::dontSendNotification);
}

// Writes to the shared set first, so the owner's hook, which takes no arguments, finds the new
// values there. The change reaches the file when SAVE is pressed, which is why the old status text
// is cleared.
void FamilyFxWindow::Content::takeEdit()
{
    if (loading)
        return;
    effects.readFx(GlobalMacros::get().families[static_cast<size_t>(family)]);
    header.status.setText({}, juce::dontSendNotification);
    if (window.onEdited)
        window.onEdited();
}

void FamilyFxWindow::Content::paint(juce::Graphics& g)
{
    g.fillAll(kWindowBack);
}

// The effects panel takes all the height below the header: a content area of 900 x 470 leaves it
// 884 x 414.
void FamilyFxWindow::Content::resized()
{
    auto area = getLocalBounds().reduced(kFamilyInset);
    header.setBounds(area.removeFromTop(kHeaderHeight));
    area.removeFromTop(kFamilyHeaderGap);
    effects.setBounds(area);
}
} // namespace Corvi
