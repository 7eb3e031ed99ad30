#pragma once

// The TUTORIAL page: the built-in manual, thirteen chapters chosen with a
// row of buttons, each shown as formatted text in a framed, scrolling area.
// The text can be selected with the mouse and copied by keyboard or by a
// context menu. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

class TutorialTab : public juce::Component
{
public:
    static constexpr int kChapterCount = 13;
    static constexpr int kButtonColumns = 7;

    struct Line
    {
        enum Kind
        {
            heading = 0,
            paragraph = 1,
            bullet = 2,
            blank = 3
        };
        int32_t kind = paragraph;
        juce::String text; // without its mark-up character; empty for a blank line
    };

    struct Chapter
    {
        juce::String title;
        std::vector<Line> lines;
    };

    // Parsed once from the manual's texts, in chapter order.
    static const std::vector<Chapter> kChapters;

    // One chapter text in the line mark-up: "#" heading, "-" bullet, empty
    // lines between blocks, continuation lines joined with one space.
    static std::vector<Line> parse(const juce::String& text);

    class Page : public juce::Component
    {
    public:
        struct Position
        {
            int32_t line = 0;
            int32_t index = 0;
            auto operator<=>(const Position&) const = default;
        };

        struct Entry
        {
            int32_t kind = Line::paragraph;
            juce::TextLayout layout;
            float y = 0.0f;
            float height = 0.0f;
            float indent = 0.0f;
            int32_t length = 0;
        };

        Page();

        // Lays the shown lines out across `width`; the page is at least `minHeight` tall.
        void layoutTo(int width);
        Position positionAt(juce::Point<float> point) const;
        // The character, word or paragraph around a position, by `selectionUnit`.
        std::pair<Position, Position> unitAround(Position position) const;
        juce::String getSelectedText() const;
        bool hasSelection() const { return anchor != caret; }
        // Everything from the first line to the end of the last.
        void selectAll();
        void clearSelection();
        // The x of character `index` of `text` on one laid-out line, in entry coordinates less the indent.
        static float xOfIndex(const juce::TextLayout::Line& line, const juce::String& text, int index);
        void paintSelection(juce::Graphics& g, const Entry& entry, int lineIndex) const;
        void showMenu();

        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        juce::MouseCursor getMouseCursor() override;
        void paint(juce::Graphics& g) override;
        bool keyPressed(const juce::KeyPress& key) override;

        const std::vector<Line>* lines = nullptr;
        std::vector<Entry> entries;
        float zoom = 1.0f;
        int32_t minHeight = 0;
        Position anchor, caret;
        Position unitStart, unitEnd;
        int32_t selectionUnit = 0; // 0 character, 1 word, 2 paragraph
        bool dragging = false;

    private:
        const juce::String& textOf(int line) const;
        void copySelection() const;
        juce::Point<float> remapAfterScroll(juce::Point<float> point);
    };

    TutorialTab();

    void selectChapter(int index);
    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::OwnedArray<juce::TextButton> chapterButtons;
    juce::Viewport viewport;
    Page page;
    juce::Rectangle<int> frameBounds;
    int32_t currentChapter = 0;

private:
    float zoomForWidth() const;
    void layoutPage();
};

// The manual's chapter texts, as (title, text) pairs in chapter order.
struct TutorialSource
{
    const char* title;
    const char* text;
};
extern const TutorialSource kTutorialSources[TutorialTab::kChapterCount];
