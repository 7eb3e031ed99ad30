#pragma once

// The STYLES page: every style of the library as a grid of 30 cells per page,
// genre by genre, each with a favourite star; a header with the selected
// style's name or a short notice, and the number of styles. The page keeps the
// selection and asks its hooks; loading is the main window's business.
// Message thread only.

#include "base/DelayedCalls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class StylesTab : public juce::Component, public juce::Timer
{
public:
    static constexpr int kColumns = 6;
    static constexpr int kRows = 5;
    static constexpr int kCellsPerPage = kColumns * kRows;
    static constexpr int kMaxPages = 18;
    static constexpr int kMaxStyles = kCellsPerPage * kMaxPages;
    static constexpr int kPageButtonsPerRow = 6;
    static constexpr int kNoticeMs = 2200;
    static constexpr int kAutoSelectMs = 1000;

    class StarButton : public juce::Button
    {
    public:
        StarButton();
        void paintButton(juce::Graphics& g, bool hovered, bool pressed) override;
        bool favourite = false;
    };

    class PageButton : public juce::TextButton
    {
    public:
        void paintButton(juce::Graphics& g, bool hovered, bool pressed) override;
        bool active = false;
    };

    class SmallButton : public juce::TextButton
    {
    public:
        SmallButton();
        void paintButton(juce::Graphics& g, bool hovered, bool pressed) override;
        void resized() override;
        StarButton star;
        bool selected = false;
    };

    class FlatButton : public juce::TextButton
    {
    public:
        void paintButton(juce::Graphics& g, bool hovered, bool pressed) override;
    };

    StylesTab();
    ~StylesTab() override;

    // Hooks, bound by the main window.
    std::function<void(const juce::String& key)> onStyleChosen;
    std::function<bool()> isArrangerPlaying;
    std::function<bool()> isNoStyleLoaded;
    std::function<void()> onOpenSearch;

    // Replaces both lists (equal length); page and selection stay.
    void setStyles(const juce::StringArray& newTitles, const juce::StringArray& newKeys);
    void setSelectedStylePath(const juce::String& key, const juce::String& name);
    // Selects the first style with exactly this title without loading it.
    void restoreSelection(const juce::String& title);
    void showNotice(const juce::String& text);
    // The header names `name` as the set's style that could not be found,
    // until a style is chosen; an empty name ends that.
    void showMissingStyle(const juce::String& name);
    void refreshPageButtons();
    void refreshGrid();
    void onGridButtonClicked(int cell);
    // Chooses style idx of the list as a click on its cell would; the list's
    // page is shown first when the grid holds it.
    void chooseIndex(int idx);
    void onStarClicked(int cell);
    void onPageButtonClicked(int page);
    // The number of pages the list needs, 1 to kMaxPages.
    int pageCount() const;

    void timerCallback() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    std::array<PageButton, kMaxPages> pageButtons;
    std::array<SmallButton, kCellsPerPage> cells;
    FlatButton searchButton;
    juce::StringArray titles;
    juce::StringArray keys;
    int32_t currentPage = 0;
    juce::String selectedTitle;
    juce::String selectedKey;
    juce::String notice;
    juce::String missingStyle;
    juce::Rectangle<int> topBarArea, gridArea, headerArea;
    int32_t pageButtonRows = 1;
    int32_t laidOutColumns = 1;

private:
    int styleIndex(int cell) const { return currentPage * kCellsPerPage + cell; }
    juce::String keyAt(int index) const { return index < keys.size() ? keys[index] : juce::String(); }
    void paintHeader(juce::Graphics& g);
    void chooseStyleAt(int idx);

    // Each notice schedules its own clearing; none is cancelled by a later one.
    Corvi::DelayedCalls noticeClearings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StylesTab)
};
