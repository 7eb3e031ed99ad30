#pragma once

// The style search window: finds styles by words of their titles, lists the
// matches and the last searches (which can be replayed or deleted), and
// chooses a result as the styles page would. A row's click is handed on
// after the click has returned, so a list rebuilt by it never deletes the
// row whose callback is running. Message thread only.

#include "base/DelayedCalls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Corvi
{
class StyleSearchContent : public juce::Component
{
public:
    static constexpr int kRowPitch = 29;
    static constexpr int kRowHeight = 26;

    class FlatButton : public juce::TextButton
    {
    public:
        void paintButton(juce::Graphics& g, bool hovered, bool pressed) override;
    };

    class TrashButton : public juce::Button
    {
    public:
        TrashButton();
        void paintButton(juce::Graphics& g, bool hovered, bool pressed) override;
    };

    class RowList : public juce::Component
    {
    public:
        class RowButton : public juce::TextButton
        {
        public:
            void paintButton(juce::Graphics& g, bool hovered, bool pressed) override;
            TrashButton trash;
        };

        std::function<void(int)> onRowClicked;
        std::function<void(int)> onDeleteRow;

        void setRows(const juce::StringArray& labels);
        void resized() override;
        std::vector<std::unique_ptr<RowButton>> rows;

    private:
        void handOn(const std::function<void(int)>& hook, int row);
        DelayedCalls clicks;
    };

    StyleSearchContent();
    ~StyleSearchContent() override;

    std::function<void(const juce::String& query)> onSearch;
    // Chooses a style; true when it is the loaded style afterwards.
    std::function<bool(const juce::String& key)> onChoose;
    std::function<bool()> isArrangerPlaying;

    void runSearch();
    void setResults(const juce::StringArray& titles, const juce::StringArray& keys, const juce::String& query);
    void chooseResult(int index);
    void replaySearch(int index);
    void deleteSearch(int index);
    void refreshHistory();
    void clearQuery();
    void setStatus(const juce::String& text);

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor queryEditor;
    FlatButton searchButton, clearButton;
    juce::Label resultsHeader, historyHeader;
    juce::Label statusLabel;
    juce::Viewport resultsView, historyView;
    RowList resultsList, historyList;
    juce::StringArray resultTitles, resultKeys;
    juce::Rectangle<int> resultsPanel, historyPanel;
    int32_t dividerX = 0;

private:
    static juce::StringArray historyCopy();
    static juce::String statusFor(int count, const juce::String& query);
    void layoutPanel(juce::Rectangle<int> panel, juce::Label& header, juce::Viewport& view, RowList& list);
};

class StyleSearchWindow : public juce::DocumentWindow
{
public:
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 460;

    StyleSearchWindow();
    void closeButtonPressed() override;
    // Shows the window in front with the keyboard focus in the query field.
    void raise();

    std::function<void()> onClose;
    StyleSearchContent* content = nullptr;
};
} // namespace Corvi
