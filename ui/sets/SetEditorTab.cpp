/*
 * Lays out the boost panel and the bake row, and turns clicks into the hooks, each tested before
 * its call so an unconnected tab does nothing. BAKE MISSING calls onBake(false) at once, while
 * REBUILD ALL reaches onBake(true) through a confirmation. The owner reports back with
 * setBakeProgress, which puts the row in its running state, and ends with showBakeResult or
 * showRefusal, both of which return it to idle. The texts come from static methods and can be read
 * without building the component.
 */
#include "ui/sets/SetEditorTab.h"

#include "ui/widgets/GuardedDialogs.h"

namespace
{
constexpr int kMargin = 10;
constexpr int kPanelHeight = 245;
constexpr int kRowGap = 12;
constexpr int kRowHeight = 32;
constexpr int kButtonTrim = 4;
constexpr int kButtonDrop = 2;
constexpr int kBakeWidth = 150;
constexpr int kInfoWidth = 28;
constexpr int kStopWidth = 90;
constexpr int kStatusWidth = 160;
constexpr int kWideGap = 8;
constexpr int kNarrowGap = 6;
constexpr int kStatusGap = 12;
constexpr int kDescriptionGap = 4;
constexpr int kDescriptionHeight = 20;
constexpr float kTextHeight = 13.0f;
constexpr float kDescriptionAlpha = 0.55f;
constexpr float kCorner = 5.0f;
const juce::Colour kBody{0xff181818};

// Takes up to `width` from the left of `row`, never more than is left.
juce::Rectangle<int> takeLeft(juce::Rectangle<int>& row, int width)
{
    return row.removeFromLeft(juce::jmin(width, row.getWidth()));
}
} // namespace

SetEditorTab::SetEditorTab()
{
    // The lambda looks up onLevelsChanged at the moment of the change, so the owner may set the
    // hook after construction.
    levelsPanel.onChange = [this]
    {
        if (onLevelsChanged)
            onLevelsChanged();
    };
    addAndMakeVisible(levelsPanel);
    bakeMissingButton.onClick = [this]
    {
        if (onBake)
            onBake(false);
    };
    // This goes through the question rather than to onBake, because a rebuild overwrites the slot
    // blocks already in the sets.
    rebuildAllButton.onClick = [this] { askRebuildAll(); };
    infoButton.onClick = [this] { showBakeInfo(); };
    stopButton.onClick = [this]
    {
        if (onStop)
            onStop();
    };
    for (auto* b : {&bakeMissingButton, &rebuildAllButton, &infoButton})
        addAndMakeVisible(b);
    // addChildComponent adds the button without showing it; setBakeProgress makes it visible and
    // showIdle hides it again.
    addChildComponent(stopButton);

    description.setText("Writes each style's GM starting point into its set. Style slots only - solo slots stay with "
                        "their .ins files.",
                        juce::dontSendNotification);
    description.setFont(juce::Font(kTextHeight));
    description.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(kDescriptionAlpha));
    addAndMakeVisible(description);
    status.setFont(juce::Font(kTextHeight, juce::Font::bold));
    status.setJustificationType(juce::Justification::centredLeft);
    status.setColour(juce::Label::textColourId, kFinished);
    addAndMakeVisible(status);
}

SetEditorTab::~SetEditorTab()
{
    // The hooks are emptied before the members are destroyed, so a late change from the panel or a
    // button finds no hook and cannot call into an owner that is itself being torn down.
    onLevelsChanged = nullptr;
    styleName = nullptr;
    onBake = nullptr;
    onStop = nullptr;
}

void SetEditorTab::refreshFromState()
{
    // Without styleName the panel keeps the name it has, but the boost is still reloaded.
    if (styleName)
        levelsPanel.setStyleName(styleName());
    levelsPanel.loadBoost();
}

void SetEditorTab::setStatus(const juce::String& text, juce::Colour colour)
{
    status.setColour(juce::Label::textColourId, colour);
    status.setText(text, juce::dontSendNotification);
}

void SetEditorTab::showIdle()
{
    // Undoes what setBakeProgress did to the three buttons. The status text is left alone, so the
    // result or refusal stays readable.
    bakeMissingButton.setEnabled(true);
    rebuildAllButton.setEnabled(true);
    stopButton.setVisible(false);
}

void SetEditorTab::setBakeProgress(int done, int total)
{
    // Progress 3 of 120 reads "3 / 120". Calling this again for every step is harmless, since it
    // sets the same button states each time.
    setStatus(juce::String(done) + " / " + juce::String(total), kBaking);
    // Both bake buttons are off while a bake runs, so a second one cannot be started from here;
    // the "i" button stays usable.
    bakeMissingButton.setEnabled(false);
    rebuildAllButton.setEnabled(false);
    stopButton.setVisible(true);
}

juce::String SetEditorTab::bakeResultText(int written, int kept, int failed, bool stopped)
{
    // The written count is shown even at zero, the others when above zero: 12, 3, 0 and stopped
    // give "12 written, 3 kept (stopped)".
    juce::String text = juce::String(written) + " written";
    if (kept > 0)
        text << ", " << kept << " kept";
    if (failed > 0)
        text << ", " << failed << " failed";
    if (stopped)
        text << " (stopped)";
    return text;
}

void SetEditorTab::showBakeResult(int written, int kept, int failed, bool stopped)
{
    // The colour depends on failures alone, so a bake that was stopped without any failure still
    // shows in kFinished.
    setStatus(bakeResultText(written, kept, failed, stopped), failed > 0 ? kFailed : kFinished);
    showIdle();
}

void SetEditorTab::showRefusal(const juce::String& text)
{
    // A refusal has no counts to show, but it needs the same return to idle, or the buttons would
    // stay disabled if progress had already been shown.
    setStatus(text, kFailed);
    showIdle();
}

juce::String SetEditorTab::rebuildWarningText()
{
    return "This overwrites the style-slot block in EVERY set with the computed starting point, discarding any "
           "per-style voicing you have saved. There is no undo.\n\n"
           "We hope you have read the \"i\" beside these buttons and know what you are doing.\n\n"
           "If you only want to fill the sets that have nothing yet, that is BAKE MISSING, and it cannot lose "
           "anything.";
}

juce::String SetEditorTab::bakeInfoText()
{
    return "Every style ships with a SET - the sounds, the mixer, the jumps, the levels. BAKING writes the starting "
           "point for the eight STYLE SLOTS into those sets, worked out from what each style actually asks for.\n\n"
           "BAKE MISSING\n"
           "Fills only the sets that have no slot block yet. It never touches a set that already has one, so nothing "
           "you have tuned can be lost. This is the everyday button, and it is safe to press at any time.\n\n"
           "REBUILD ALL\n"
           "Overwrites the slot block in EVERY set, including the ones you have already tuned by hand. Any per-style "
           "voicing you saved into a style slot is replaced by the computed starting point. There is no undo.\n\n"
           "What survives a REBUILD\n"
           "Only the STYLE slots are rewritten. Your eight SOLO slots, the mixer, the jumps table, the crash "
           "settings, the style levels and the ducker are all left exactly as they were.\n\n"
           "When you would want REBUILD ALL\n"
           "After changing something about how slots are worked out, or if a batch of sets was baked from a library "
           "that has since been fixed. If neither of those is true, you want BAKE MISSING.";
}

void SetEditorTab::showBakeInfo()
{
    Corvi::dialogs::showMessage(this, juce::MessageBoxIconType::NoIcon, "About baking", bakeInfoText(), "Close");
}

void SetEditorTab::askRebuildAll()
{
    Corvi::dialogs::askOkCancel(this, juce::MessageBoxIconType::WarningIcon, "Rebuild every set?", rebuildWarningText(),
                                "Rebuild", "Cancel",
                                [this](bool confirmed)
                                {
                                    // onBake is tested when the answer arrives, not when the
                                    // question is asked, because the hook may have been cleared in
                                    // between.
                                    if (confirmed && onBake)
                                        onBake(true);
                                });
}

void SetEditorTab::paint(juce::Graphics& g)
{
    g.setColour(kBody);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), kCorner);
}

void SetEditorTab::resized()
{
    // Inside the margins the rows take 245 + 12 + 32 + 4 + 20 = 313 pixels, so with 10 at top and
    // bottom the tab needs a height of 333 to show everything.
    auto area = getLocalBounds().reduced(kMargin);
    levelsPanel.setBounds(area.removeFromTop(kPanelHeight));
    area.removeFromTop(kRowGap);
    auto row = area.removeFromTop(kRowHeight);
    // Each call cuts a cell and its gap from the left of the shared `row`, so the order of the
    // calls is the order on screen. A 32-pixel row gives buttons 28 high, 2 below its top; jmax
    // keeps the height from going negative when the row is squeezed.
    const auto place = [&row](juce::Component& c, int width, int gapAfter)
    {
        auto cell = takeLeft(row, width);
        c.setBounds(cell.withTrimmedTop(kButtonDrop).withHeight(juce::jmax(0, row.getHeight() - kButtonTrim)));
        takeLeft(row, gapAfter);
    };
    place(bakeMissingButton, kBakeWidth, kWideGap);
    place(rebuildAllButton, kBakeWidth, kNarrowGap);
    place(infoButton, kInfoWidth, kWideGap);
    // STOP gets its place even while hidden, so the status line does not jump when a bake starts
    // or ends.
    place(stopButton, kStopWidth, kStatusGap);
    // The cells and gaps up to here use 452 pixels; with 160 for the status and the two margins, a
    // width of 632 shows the row uncut. Below that the status shrinks first.
    status.setBounds(takeLeft(row, kStatusWidth));
    area.removeFromTop(kDescriptionGap);
    description.setBounds(area.removeFromTop(kDescriptionHeight));
}
