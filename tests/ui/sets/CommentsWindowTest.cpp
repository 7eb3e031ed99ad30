/*
 * Drives a comments window by calling its button handlers directly. It checks that edited text
 * leaves the window only through the save hook, that closing hides it and calls the close hook
 * once, and that the layout copes with too little height.
 */
#include "ui/sets/CommentsWindow.h"

#include "tests/support/Desktop.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

TEST(CommentsWindow, EditsACopyAndHandsItBackOnlyOnSave)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    CommentsWindow window("Verse twice\nthen the bridge");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.getName(), "Comments");
    auto& content = window.content();
    EXPECT_EQ(content.editor.getText(), "Verse twice\nthen the bridge");
    EXPECT_TRUE(content.editor.isMultiLine());

    juce::StringArray saved;
    window.onSave = [&](const juce::String& text) { saved.add(text); };
    content.editor.setText("Intro A only", juce::dontSendNotification);
    content.saveButton.onClick();
    content.clearAllButton.onClick();
    EXPECT_TRUE(content.editor.isEmpty());
    content.saveButton.onClick();
    // Two entries show that clearing alone reports nothing: the empty string arrives only with the
    // second save.
    EXPECT_EQ(saved, juce::StringArray("Intro A only", ""));
    EXPECT_TRUE(window.isVisible()) << "SAVE keeps the window open";

    int closed = 0;
    window.onClose = [&] { ++closed; };
    window.closeButtonPressed();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closed, 1);

    content.setSize(440, 320);
    EXPECT_EQ(content.saveButton.getBounds(), juce::Rectangle<int>(136, 280, 120, 32));
    // The editor ends 6 above the buttons' top at 280, which is 46 above the content's bottom.
    EXPECT_EQ(content.editor.getBottom(), 274);
    content.setSize(100, 40);
    // With the same spacing, height 40 would put the editor's bottom at 40 - 46 = -6, so the
    // height has to stop at 0.
    EXPECT_EQ(content.editor.getHeight(), 0) << "no room left above the buttons";
    content.editor.setText("Verse twice, then the bridge. Watch the break before the last chorus.",
                           juce::dontSendNotification);
    content.setSize(440, 320);
    Corvi::test::savePng(Corvi::test::snapshot(content), "comments_window");
}
