/*
 * Draws the page's selector columns and its capsule buttons, and turns mouse positions over a
 * column into row numbers. Painting and hit testing both take the row height from rowStep and the
 * offset from titleHeight, so a change to either has to serve both. A column reports a click
 * through onSelect and leaves its own highlight alone; setSelectedRow moves the highlight and
 * calls nothing back. The buttons only read their public state, so whoever changes it must also
 * repaint them.
 */
#include "ui/sounds/SoundsTab.h"

namespace
{
void paintCapsule(juce::Graphics& g, juce::Button& b, juce::Colour fill, juce::Colour outline, juce::Colour text,
                  float textHeight, float corner)
{
    // Half a pixel in, so that the one pixel outline, which is centred on its path, stays inside
    // the button.
    const auto r = b.getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(fill);
    g.fillRoundedRectangle(r, corner);
    g.setColour(outline);
    g.drawRoundedRectangle(r, corner, 1.0f);
    g.setColour(text);
    g.setFont(juce::Font(textHeight, juce::Font::bold));
    g.drawFittedText(b.getButtonText(), b.getLocalBounds().reduced(2, 0), juce::Justification::centred, 1);
}

// The first state that holds wins: selected, then pressed, then hovered. A selected button
// therefore keeps its fill under the mouse.
juce::Colour stateFill(bool selected, juce::Colour on, bool pressed, bool hovered, juce::uint32 hover,
                       juce::uint32 rest)
{
    if (selected)
        return on;
    if (pressed)
        return juce::Colour(0xff444444);
    return juce::Colour(hovered ? hover : rest);
}

const juce::Colour kAccentColour(SoundsTab::kAccent);
const juce::Colour kGrey(0xff555555);
} // namespace

void SoundsTab::SelectorColumn::setItems(const juce::StringArray& rows)
{
    items = rows;
    // -1 means that no number is drawn, so a caller that wants numbers must fill them in after
    // this call.
    numbers.assign((size_t) rows.size(), -1);
    // The selection goes by position, not by text: row 3 stays selected when the new list has at
    // least four rows, whatever they say.
    if (selectedRow >= rows.size())
        selectedRow = -1;
    hoverRow = -1;
    repaint();
}

void SoundsTab::SelectorColumn::setSelectedRow(int row)
{
    if (row == selectedRow)
        return;
    selectedRow = row;
    repaint();
}

// The rows share the height below the title. In 300 untitled pixels with the default rowHeight of
// 26, 8 rows get 26 each and 16 rows get 18; 40 rows would get only 7, so they are held at 13 and
// paint shows the first 23.
int SoundsTab::SelectorColumn::rowStep() const
{
    const int per = juce::jmax(1, getHeight() - titleHeight()) / juce::jmax(1, items.size());
    return per < kMinStep ? kMinStep : juce::jmax(1, juce::jmin(rowHeight, per));
}

int SoundsTab::SelectorColumn::rowAt(int y) const
{
    const int rel = y - titleHeight();
    // The title strip belongs to no row. Without this test the division would round a small
    // negative offset to row 0.
    if (rel < 0)
        return -1;
    const int row = rel / rowStep();
    return row < items.size() ? row : -1;
}

void SoundsTab::SelectorColumn::mouseMove(const juce::MouseEvent& e)
{
    const int row = rowAt(e.y);
    if (row == hoverRow)
        return;
    hoverRow = row;
    repaint();
}

void SoundsTab::SelectorColumn::mouseExit(const juce::MouseEvent&)
{
    hoverRow = -1;
    repaint();
}

void SoundsTab::SelectorColumn::mouseUp(const juce::MouseEvent& e)
{
    const int row = rowAt(e.y);
    // A dimmed column still tracks the hover row but ignores clicks.
    if (row >= 0 && ! dimmed && onSelect)
        onSelect(row);
}

void SoundsTab::SelectorColumn::paint(juce::Graphics& g)
{
    const int w = getWidth();
    if (title.isNotEmpty())
    {
        g.setColour(juce::Colours::white.withAlpha(dimmed ? 0.18f : 0.38f));
        g.setFont(juce::Font(9.5f, juce::Font::bold));
        g.drawFittedText(title, {2, 0, w - 8, kTitleHeight}, juce::Justification::centredLeft, 1);
    }
    const int step = rowStep();
    const float fs = step * 0.58f < 8.5f ? 8.5f : juce::jmin(12.0f, step * 0.58f);
    for (int r = 0; r < items.size(); ++r)
    {
        const int y = titleHeight() + r * step;
        if (y + step > getHeight())
            break;
        const bool selected = r == selectedRow;
        if (r == hoverRow && ! dimmed)
        {
            g.setColour(juce::Colours::white.withAlpha(0.07f));
            g.fillRect(0, y, w - 4, step);
        }
        const int number = r < (int) numbers.size() ? numbers[(size_t) r] : -1;
        // Room kept free for the number, so that a long name does not run into it: 25 pixels in a
        // column 100 wide, 30 from 120 up.
        const int nw = number >= 0 ? juce::jmin(w / 4, 30) : 0;
        g.setFont(juce::Font(fs, selected ? juce::Font::bold : juce::Font::plain));
        g.setColour(dimmed ? juce::Colours::white.withAlpha(0.16f)
                           : (selected ? kAccentColour.brighter(0.35f) : juce::Colours::white.withAlpha(0.72f)));
        g.drawFittedText(items[r], {6, y, juce::jmax(0, w - 12 - nw), step}, juce::Justification::centredLeft, 1);
        if (number < 0)
            continue;
        g.setFont(juce::Font(juce::jmax(fs - 2.0f, 7.5f)));
        g.setColour(dimmed ? juce::Colours::white.withAlpha(0.12f)
                           : (selected ? kAccentColour.withAlpha(0.85f) : juce::Colours::white.withAlpha(0.3f)));
        g.drawText(juce::String(number), juce::Rectangle<int>(0, y, juce::jmax(0, w - 8), step),
                   juce::Justification::centredRight, false);
    }
    if (drawRightDivider)
    {
        g.setColour(juce::Colours::white.withAlpha(dimmed ? 0.1f : 0.22f));
        g.drawVerticalLine(w - 1, 0.0f, (float) getHeight());
    }
}

void SoundsTab::ModeButton::paintButton(juce::Graphics& g, bool hovered, bool pressed)
{
    const auto fill = stateFill(selected, kAccentColour, pressed, hovered, 0xff333333, 0xff222222);
    const auto outline = selected ? kAccentColour.brighter(0.3f) : kGrey;
    paintCapsule(g, *this, fill, outline, selected ? juce::Colours::black : juce::Colours::white,
                 juce::jmin(13.0f, 0.4f * (float) getHeight()), 5.0f);
}

void SoundsTab::SlotButton::paintButton(juce::Graphics& g, bool hovered, bool pressed)
{
    // A harmony slot keeps its blue outline and white text in every state, so only the fill shows
    // that it is selected.
    const juce::Colour accent = harmony ? juce::Colour(0xff2e6fb8) : kAccentColour;
    const auto fill = stateFill(selected, accent, pressed, hovered, 0xff2e2e2e, 0xff232323);
    const auto text = harmony ? juce::Colours::white : (selected ? juce::Colours::black : juce::Colours::white);
    paintCapsule(g, *this, fill, harmony ? accent : kGrey, text, juce::jmin(11.0f, 0.38f * (float) getHeight()), 4.0f);
}

void SoundsTab::InstrButton::paintButton(juce::Graphics& g, bool hovered, bool pressed)
{
    const auto fill = stateFill(selected, kAccentColour, pressed, hovered, 0xff2e2e2e, 0xff202020);
    paintCapsule(g, *this, fill, kGrey, selected ? juce::Colours::black : juce::Colours::white,
                 juce::jmin(10.0f, 0.36f * (float) getHeight()), 4.0f);
    // The number is drawn after the capsule, whose fill would otherwise cover it.
    if (number < 0)
        return;
    g.setFont(juce::Font(juce::jmin(9.0f, 0.16f * (float) getHeight()), juce::Font::bold));
    g.setColour(selected ? juce::Colours::white.withAlpha(0.85f) : juce::Colour(0xff48aecd));
    g.drawText(juce::String(number),
               juce::Rectangle<int>(4, 2, juce::jmax(0, getWidth() - 8), juce::jmax(0, getHeight() - 4)),
               juce::Justification::topRight, false);
}
