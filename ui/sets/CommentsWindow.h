#pragma once

// The floating window in which the player reads and edits the set's comment
// text. It edits a copy and hands the text back only on SAVE; the close
// button hides it and tells its owner, who destroys it. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CommentsWindow : public juce::DocumentWindow
{
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 320;

    class Content : public juce::Component
    {
    public:
        explicit Content(const juce::String& initialText);
        void resized() override;

        std::function<void(const juce::String&)> onSave;
        juce::TextEditor editor;
        juce::TextButton clearAllButton{"CLEAR ALL"};
        juce::TextButton saveButton{"SAVE"};
    };

    explicit CommentsWindow(const juce::String& initialText);

    // Hides the window, then calls onClose.
    void closeButtonPressed() override;
    Content& content();

    std::function<void(const juce::String&)> onSave;
    std::function<void()> onClose;
};
