/*
 * Shows a resizable window with a multi-line text editor and passes the text out when Save is
 * clicked. The text goes from the button through the content's onSave to the window's onSave,
 * which the owner sets. Closing hides the window and calls onClose without saving.
 */
#include "ui/sets/CommentsWindow.h"

namespace
{
const juce::Colour kWindowBackground{0xff1a1a1a};
const juce::Colour kEditorBackground{0xff101010};
const juce::Colour kButton{0xff2a2a2a};
constexpr int kInset = 8;
constexpr int kButtonRow = 32;
constexpr int kEditorGap = 6;
constexpr int kButtonWidth = 120;
constexpr int kButtonGap = 8;
} // namespace

CommentsWindow::Content::Content(const juce::String& initialText)
{
    editor.setMultiLine(true, true);
    // Without this the return key would not insert a line break.
    editor.setReturnKeyStartsNewLine(true);
    editor.setScrollbarsShown(true);
    editor.setColour(juce::TextEditor::backgroundColourId, kEditorBackground);
    editor.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    editor.setText(initialText, juce::dontSendNotification);
    addAndMakeVisible(editor);
    for (auto* b : {&clearAllButton, &saveButton})
    {
        b->setColour(juce::TextButton::buttonColourId, kButton);
        b->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        addAndMakeVisible(b);
    }
    clearAllButton.onClick = [this]
    {
        // Empties the editor only; nothing is reported until Save is clicked. The focus goes back
        // to the editor so typing can continue.
        editor.clear();
        editor.grabKeyboardFocus();
    };
    saveButton.onClick = [this]
    {
        if (onSave)
            onSave(editor.getText());
    };
}

void CommentsWindow::Content::resized()
{
    auto area = getLocalBounds().reduced(kInset);
    // The window can be shrunk, so each slice is limited to the space left. With a content width
    // of 100 the row is 84 wide: the first button takes all 84, and the gap and Save get 0.
    auto row = area.removeFromBottom(juce::jmin(kButtonRow, area.getHeight()));
    editor.setBounds(area.withTrimmedBottom(juce::jmin(kEditorGap, area.getHeight())));
    clearAllButton.setBounds(row.removeFromLeft(juce::jmin(kButtonWidth, row.getWidth())));
    row.removeFromLeft(juce::jmin(kButtonGap, row.getWidth()));
    saveButton.setBounds(row.removeFromLeft(juce::jmin(kButtonWidth, row.getWidth())));
}

CommentsWindow::CommentsWindow(const juce::String& initialText)
    : juce::DocumentWindow("Comments", kWindowBackground,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar(true);
    auto* inner = new Content(initialText);
    // Looks up the window's onSave at click time, so the owner can set it after construction.
    inner->onSave = [this](const juce::String& text)
    {
        if (onSave)
            onSave(text);
    };
    // The window deletes the content, so the captured this outlives the callback. False leaves the
    // window's size to centreWithSize() below.
    setContentOwned(inner, false);
    setResizable(true, false);
    centreWithSize(kWidth, kHeight);
    setVisible(true);
}

CommentsWindow::Content& CommentsWindow::content()
{
    // The cast holds because the constructor installs a Content as the content component.
    return *static_cast<Content*>(getContentComponent());
}

void CommentsWindow::closeButtonPressed()
{
    setVisible(false);
    if (onClose)
        onClose();
}
