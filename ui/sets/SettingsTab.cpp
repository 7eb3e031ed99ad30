/*
 * Keeps four sub-pages behind one row of buttons and shows one of them at a time. Control goes
 * through selectPage: it stores the index in shownPage, sets the visibility of everything the
 * sub-pages hold and then runs the refresh hook of a mounted panel. Mounting a panel into the
 * sub-page on show goes through the same path, so it appears at once. The geometry comes from
 * getWidth and getHeight through the constants below, with resized, contentArea and paint
 * repeating the same margin and header sums, so these three have to change together.
 */
#include "ui/sets/SettingsTab.h"

#include <algorithm>

namespace
{
const juce::Colour kPageFill{0xff161616};
const juce::Colour kFrameFill{0xff0e0e0e};
const juce::Colour kFrameOutline{0xff02242e};
const juce::Colour kButtonOff{0xff1a1a1a};
const juce::Colour kButtonOn{0xff3aa8c9};
const juce::Colour kUnlearnFill{0xff3a1010};
const juce::Colour kUnlearnText{0xffff9a9a};
const juce::Colour kNoteMapFill{0xff101010};
const juce::Colour kNoteMapText{0xffe8e0c8};
constexpr float kButtonTextAlpha = 0.75f;
constexpr float kHelpAlpha = 0.65f;
constexpr float kNoteMapFont = 14.0f;
constexpr float kHelpFont = 14.0f;
constexpr float kFrameCorner = 6.0f;
constexpr float kFrameLine = 1.5f;

// Page layout, in pixels of the page.
constexpr int kMargin = 10;
constexpr int kButtonRowTop = 12;
constexpr int kButtonLeft = 13;
constexpr int kButtonGap = 6;
constexpr int kButtonRowHeight = 36;
constexpr int kButtonInset = 4;
constexpr int kHeaderHeight = 42;
constexpr int kContentInset = 22;
constexpr int kContentBottom = 24;
constexpr int kColumnWidth = 420;
constexpr int kColumnMinimum = 24;
constexpr int kHelpHeight = 56;
constexpr int kHelpToButtons = 18;
constexpr int kMapButtonHeight = 40;
constexpr int kMapButtonGap = 16;
constexpr int kButtonsToUnlearn = 26;
constexpr int kUnlearnHeight = 36;

// Indexed by the SubPage values: the button at position k shows name k and calls selectPage(k), so
// the order here has to follow the enum.
const char* const pageNames[SettingsTab::kSubPages] = {"CONTROL NOTE MAP", "MIDI ASSIGNING", "GLOBAL SETTINGS",
                                                       "SET EDITOR"};

// Takes up to `amount` from the top of what is left.
int take(int& rest, int amount)
{
    // The inner max keeps the upper bound of the clamp from falling below 0, which std::clamp
    // requires. With 30 left and 56 asked for, 30 is taken and the following calls get 0.
    const int taken = std::clamp(amount, 0, std::max(rest, 0));
    rest -= taken;
    return taken;
}

void styleMapButton(juce::TextButton& b, juce::Colour fill, juce::Colour text)
{
    b.setColour(juce::TextButton::buttonColourId, fill);
    b.setColour(juce::TextButton::textColourOffId, text);
    b.setColour(juce::TextButton::textColourOnId, text);
}
} // namespace

// Everything but the sub-page buttons is added hidden, and the closing selectPage call turns on
// what the first sub-page needs. That call has to stay last, since it sets the state of children
// built above it.
SettingsTab::SettingsTab()
{
    for (int k = 0; k < kSubPages; ++k)
    {
        auto& b = subPageButtons[(size_t) k];
        b.setButtonText(pageNames[k]);
        // A click does not flip the button itself. selectPage sets all four toggle states, so
        // clicking the lit button again leaves it lit.
        b.setClickingTogglesState(false);
        b.setColour(juce::TextButton::buttonColourId, kButtonOff);
        b.setColour(juce::TextButton::buttonOnColourId, kButtonOn);
        b.setColour(juce::TextButton::textColourOffId, juce::Colours::white.withAlpha(kButtonTextAlpha));
        b.setColour(juce::TextButton::textColourOnId, juce::Colours::black);
        b.onClick = [this, k] { selectPage(k); };
        addAndMakeVisible(b);
    }

    addChildComponent(noteMapArea);

    assignHelp.setText("Assignments are made by dragging a source from the MIDI LINK panel onto any control.\n"
                       "Save the current map to a file, or load one back.",
                       juce::dontSendNotification);
    assignHelp.setJustificationType(juce::Justification::centredTop);
    assignHelp.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(kHelpAlpha));
    assignHelp.setFont(juce::Font(kHelpFont));
    addChildComponent(assignHelp);

    styleMapButton(saveMapButton, kButtonOff, juce::Colours::white);
    styleMapButton(loadMapButton, kButtonOff, juce::Colours::white);
    styleMapButton(unlearnAllButton, kUnlearnFill, kUnlearnText);
    // forwardTo keeps a reference to the hook member and tests it at the click. A hook bound after
    // this constructor is therefore reached, and a click with none bound does nothing.
    saveMapButton.onClick = forwardTo(onSaveMidiMap);
    loadMapButton.onClick = forwardTo(onLoadMidiMap);
    unlearnAllButton.onClick = forwardTo(onUnlearnAll);
    for (auto* b : {&saveMapButton, &loadMapButton, &unlearnAllButton})
        addChildComponent(*b);

    selectPage(controlNoteMapPage);
}

SettingsTab::~SettingsTab() = default;

// Run by noteMapShowing with true when the map comes on show and false when it goes. Deleting the
// field also takes it out of noteMapArea, so no separate removal is needed.
void SettingsTab::showNoteMap(bool showing)
{
    if (! showing)
    {
        noteMapText.reset();
        return;
    }
    noteMapText = std::make_unique<juce::TextEditor>();
    auto& text = *noteMapText;
    text.setMultiLine(true, true);
    text.setReadOnly(true);
    text.setScrollbarsShown(true);
    text.setCaretVisible(false);
    // Colours and font come before setText, because a TextEditor gives them to text as it is added
    // and does not restyle what it already holds.
    text.setColour(juce::TextEditor::backgroundColourId, kNoteMapFill);
    text.setColour(juce::TextEditor::textColourId, kNoteMapText);
    text.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    text.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    text.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), kNoteMapFont, juce::Font::plain));
    text.setText(buildNoteMapText(), false);
    // The field takes the area's present size here, because a resized() that ran while the field
    // did not exist could not reach it.
    text.setBounds(noteMapArea.getLocalBounds());
    noteMapArea.addAndMakeVisible(text);
}

// Fills one of the two slots. The old content leaves the page before the assignment deletes it,
// and a null content just empties the slot, with nothing to lay out or show.
void SettingsTab::mount(Mounted& into, int subPage, std::unique_ptr<juce::Component> content,
                        std::function<void()> onShown)
{
    if (into.content != nullptr)
        removeChildComponent(into.content.get());
    into.content = std::move(content);
    into.onShown = std::move(onShown);
    if (into.content == nullptr)
        return;
    // Added hidden and sized by hand, since no resized() need follow a mount. If its sub-page is
    // already the one shown, selecting it again makes the content visible and runs its onShown.
    addChildComponent(*into.content);
    into.content->setBounds(contentArea());
    if (shownPage == subPage)
        selectPage(subPage);
}

void SettingsTab::mountGlobalSettings(std::unique_ptr<juce::Component> panel, std::function<void()> onShown)
{
    // Slot 0 belongs to the global settings and slot 1 to the set editor. The list mountedPage in
    // selectPage and the two getters rely on the same order.
    mount(mounted[0], globalSettingsPage, std::move(panel), std::move(onShown));
}

void SettingsTab::mountSetEditor(std::unique_ptr<juce::Component> editor, std::function<void()> onShown)
{
    mount(mounted[1], setEditorPage, std::move(editor), std::move(onShown));
}

void SettingsTab::selectPage(int index)
{
    // An index of -1 becomes 0 and 9 becomes 3. Selecting the sub-page already shown is not
    // skipped, so its onShown runs again; mount depends on this.
    shownPage = std::clamp(index, 0, kSubPages - 1);
    // Set without notification: a notifying change would call onClick, which leads straight back
    // into this method.
    for (int k = 0; k < kSubPages; ++k)
        subPageButtons[(size_t) k].setToggleState(k == shownPage, juce::dontSendNotification);

    noteMapArea.setVisible(shownPage == controlNoteMapPage);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&assignHelp, &saveMapButton, &loadMapButton, &unlearnAllButton})
        c->setVisible(shownPage == midiAssigningPage);
    // One entry per slot of `mounted`, in the same order. Content is made visible before its hook
    // runs, so the refresh works on a panel that is already switched on.
    const int mountedPage[] = {globalSettingsPage, setEditorPage};
    for (size_t i = 0; i < mounted.size(); ++i)
    {
        const bool shown = shownPage == mountedPage[i];
        if (mounted[i].content != nullptr)
            mounted[i].content->setVisible(shown);
        if (shown && mounted[i].onShown)
            mounted[i].onShown();
    }
    repaint();
}

juce::String SettingsTab::pad(const juce::String& text)
{
    // Cut first, then filled, so the result is five characters either way: "12" gets three spaces
    // and "1234567" becomes "12345".
    return text.substring(0, kPadWidth).paddedRight(' ', kPadWidth);
}

juce::String SettingsTab::buildNoteMapText()
{
    juce::StringArray lines;
    // One counter runs through all sections, so the order of the labels alone decides the numbers:
    // style elements 1-8, solo channels 9-14, variation pads 15-30, transport 31-35. A label added
    // or removed shifts every note after it and the range named in the heading.
    int note = 1;
    auto noteLines = [&lines, &note](std::initializer_list<juce::String> labels)
    {
        for (const auto& label : labels)
            lines.add("  " + pad(juce::String(note++)) + label);
    };
    lines.add("Reserved MIDI notes 0-35 trigger arranger");
    lines.add("controls (note-on only).  Note 0 is unused.");
    lines.add({});
    lines.add("STYLE ELEMENTS  (toggle mute)");
    noteLines({"DRUMS", "PERC", "BASS", "CHORD 1", "CHORD 2", "PAD", "LEAD 1", "LEAD 2"});
    lines.add({});
    lines.add("SOLO CHANNELS  (select)");
    for (int slot = 1; slot <= 6; ++slot)
        noteLines({"Solo channel " + juce::String(slot)});
    lines.add({});
    lines.add("VARIATION PADS  (trigger)");
    noteLines({"INTRO 1", "INTRO 2", "INTRO 3", "INTRO 4", "VAR 1", "VAR 2", "VAR 3", "VAR 4", "FILL 1", "FILL 2",
               "FILL 3", "FILL 4", "END 1", "END 2", "END 3", "BREAK"});
    lines.add({});
    lines.add("TRANSPORT / MODES");
    noteLines({"PLAY / STOP        (toggle)", "RESTART            (trigger)", "HOLD               (toggle)",
               "ARRANGER / PIANO   (toggle)", "SYNCED PLAY        (arm)"});
    return lines.joinIntoString("\n");
}

juce::Rectangle<int> SettingsTab::contentArea() const
{
    // For a page of 800 by 500, h is 480 and m is 42, which gives x 22, y 64, width 756 and height
    // 414. That lies 12 pixels inside the painted frame on every side. The max and min calls keep
    // a tiny page from giving negative sizes.
    const int h = std::max(0, getHeight() - 2 * kMargin);
    const int m = std::min(kHeaderHeight, h);
    return {kContentInset, kContentInset + m, std::max(0, getWidth() - 2 * kContentInset),
            std::max(0, h - m - kContentBottom)};
}

void SettingsTab::resized()
{
    const int w = std::max(0, getWidth() - 2 * kMargin);
    const int h = std::max(0, getHeight() - 2 * kMargin);
    // At a width of 800 the pitch is 780 / 4 = 195 and each button is 189 wide, which leaves the
    // gap of 6.
    const int pitch = w / kSubPages;
    for (int k = 0; k < kSubPages; ++k)
        subPageButtons[(size_t) k].setBounds(kButtonLeft + k * pitch, kButtonRowTop, std::max(0, pitch - kButtonGap),
                                             std::max(0, std::min(kButtonRowHeight, h) - kButtonInset));
    const auto content = contentArea();
    // The area gets its bounds before the text field, which is sized from them.
    noteMapArea.setBounds(content);
    if (noteMapText != nullptr)
        noteMapText->setBounds(noteMapArea.getLocalBounds());
    for (auto& m : mounted)
        if (m.content != nullptr)
            m.content->setBounds(content);
    layOutAssigning(content);
}

// A column at most 420 wide, centred in the content area.
void SettingsTab::layOutAssigning(juce::Rectangle<int> content)
{
    const int w = std::max(0, getWidth() - 2 * kMargin);
    // The content area is 24 narrower than w, hence the 24 added to the column width. At a page
    // width of 800, w is 780, a is (780 - 444) / 2 = 168 and c is 756 - 336 = 420. Below a w of
    // 444 the side space is 0 and the column fills the content area.
    const int a = std::max(0, (std::max(w, kColumnMinimum) - (kColumnWidth + kColumnMinimum)) / 2);
    const int c = std::max(0, content.getWidth() - 2 * a);
    const int x = content.getX() + a;
    const int r = content.getHeight();
    // The column starts a fifth of the way down. From here y plus rest stays at the bottom of the
    // content area after each step, so on a low page the later rows shrink to nothing and do not
    // run past it.
    int y = content.getY() + r / 5;
    int rest = r - r / 5;

    const int helpHeight = take(rest, kHelpHeight);
    assignHelp.setBounds(x, y, c, helpHeight);
    y += helpHeight + take(rest, kHelpToButtons);

    // With c at 420 each button is 202 wide, one flush left and one flush right, which leaves the
    // 16 between them.
    const int e = std::max(0, (c - kMapButtonGap) / 2);
    const int rowHeight = take(rest, kMapButtonHeight);
    const int saveWidth = std::min(c, e);
    const int loadWidth = std::min(c - saveWidth, e);
    saveMapButton.setBounds(x, y, saveWidth, rowHeight);
    loadMapButton.setBounds(x + c - loadWidth, y, loadWidth, rowHeight);
    y += rowHeight + take(rest, kButtonsToUnlearn);

    // Narrower than the row above and centred under it: with c at 420, f is 404 / 6 = 67 and the
    // button is 286 wide.
    const int f = std::max(0, (c - kMapButtonGap) / 6);
    unlearnAllButton.setBounds(x + f, y, std::max(0, c - 2 * f), take(rest, kUnlearnHeight));
}

void SettingsTab::paint(juce::Graphics& g)
{
    g.fillAll(kPageFill);
    const int w = std::max(0, getWidth() - 2 * kMargin);
    const int h = std::max(0, getHeight() - 2 * kMargin);
    // The frame begins below the button row, at y 52 on a page of normal height, so the buttons
    // stand on the plain page fill.
    const int m = std::min(kHeaderHeight, h);
    const juce::Rectangle<float> frame(kMargin, (float) (kMargin + m), (float) w, (float) (h - m));
    g.setColour(kFrameFill);
    g.fillRoundedRectangle(frame, kFrameCorner);
    g.setColour(kFrameOutline);
    g.drawRoundedRectangle(frame, kFrameCorner, kFrameLine);
}
