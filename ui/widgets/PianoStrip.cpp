/*
 * Draws a small piano that can be played with the mouse and lights the notes that are sounding.
 * Resizing computes the key rectangles, which both painting and hit testing use. The mouse
 * handlers keep at most one note in `held` and report its start and end through the hooks.
 * Separately, each timer tick asks for the sounding notes and updates the `light` counters, so a
 * key lights up because its note is reported as sounding, not because it was clicked.
 */
#include "ui/widgets/PianoStrip.h"

namespace
{
constexpr float kBlackWidth = 0.62f;
constexpr float kBlackHeight = 0.62f;
// Half of `kBlackWidth`, which centres a black key on the line between two white ones; change both
// together.
constexpr float kBlackOffset = 0.31f;
constexpr int kLitTicks = 2;
constexpr float kNameFont = 9.0f;
const juce::Colour kWhite(0xffd8d8d8);
const juce::Colour kBlack(0xff161616);
const juce::Colour kLit(0xff35c2eb);
const juce::Colour kKeyRim(0xff5a5a5a);

bool isBlack(int note)
{
    switch (note % 12)
    {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}
} // namespace

PianoStrip::PianoStrip() = default;

PianoStrip::~PianoStrip()
{
    stopTimer();
    // A note still held by the mouse would otherwise sound on without its note-off. The hook, if
    // bound, must therefore still be callable at this point.
    releaseHeld();
}

// The held note is released as soon as the strip stops showing, while
// whoever bound the hooks is still there.
void PianoStrip::showingChanged(bool now)
{
    if (! now)
        releaseHeld();
}

bool PianoStrip::contains(const NoteSet& set, int note)
{
    if (note < 0 || note > 127)
        return false;
    // Each element holds 32 notes: note 60 is bit 28 of element 1. The range check above keeps the
    // index within 0 to 3.
    return (set[static_cast<size_t>(note / 32)] >> (note % 32)) & 1u;
}

void PianoStrip::add(NoteSet& set, int note)
{
    if (note >= 0 && note <= 127)
        set[static_cast<size_t>(note / 32)] |= 1u << (note % 32);
}

bool PianoStrip::isLit(int note) const
{
    return note >= 0 && note < 128 && light[static_cast<size_t>(note)] > 0;
}

void PianoStrip::resized()
{
    rebuildKeys();
}

void PianoStrip::rebuildKeys()
{
    whites.clear();
    blacks.clear();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Too small a strip keeps both lists empty, so nothing is painted and no point hits a key.
    if (w < 2.0f || h < 2.0f)
        return;
    const float ww = w / kWhiteKeyCount;
    int k = 0;
    for (int note = kLowestNote; note <= kHighestNote; ++note)
    {
        if (isBlack(note))
        {
            // `k` counts the white keys placed so far, so `k * ww` is the right edge of the last
            // one. With white keys 20 wide and k = 1, the black key runs from 13.8 to 26.2.
            blacks.push_back({note, k * ww - kBlackOffset * ww, 0.0f, kBlackWidth * ww, kBlackHeight * h});
            continue;
        }
        whites.push_back({note, k * ww, 0.0f, ww, h});
        ++k;
    }
}

int PianoStrip::noteAt(juce::Point<float> p) const
{
    // Black keys overlap the white ones and are painted over them, so they are searched first.
    for (const auto* keys : {&blacks, &whites})
        for (const auto& key : *keys)
            if (juce::Rectangle<float>(key.x, key.y, key.width, key.height).contains(p))
                return key.note;
    return -1;
}

void PianoStrip::playAt(juce::Point<float> point)
{
    const int note = noteAt(point);
    // Moving within one key does not strike it again, and moving outside the keys with nothing
    // held does nothing, as both values are -1.
    if (note == held)
        return;
    // The old note ends before the new one begins, so a slide across the keys sounds one note at a
    // time. Sliding off the keys just ends it.
    releaseHeld();
    if (note < 0)
        return;
    held = note;
    if (onNoteOn)
        onNoteOn(note, kVelocity);
}

void PianoStrip::releaseHeld()
{
    if (held < 0)
        return;
    const int note = held;
    // Cleared before the hook runs, so a call that comes back here from the hook cannot send a
    // second note-off.
    held = -1;
    if (onNoteOff)
        onNoteOff(note);
}

void PianoStrip::timerCallback()
{
    NoteSet sounding{};
    if (getSoundingNotes)
        getSoundingNotes(sounding);
    bool changed = false;
    for (int note = kLowestNote; note <= kHighestNote; ++note)
    {
        auto& counter = light[static_cast<size_t>(note)];
        const bool wasLit = counter > 0;
        if (contains(sounding, note))
            counter = kLitTicks;
        else if (counter > 0)
            --counter;
        // Only a change between lit and dark asks for a repaint; a counter going from 2 to 1 looks
        // the same.
        changed = changed || wasLit != (counter > 0);
    }
    if (changed)
        repaint();
}

void PianoStrip::paintKey(juce::Graphics& g, const Key& key, bool black)
{
    const juce::Rectangle<float> r(key.x, key.y, key.width, key.height);
    const bool lit = isLit(key.note);
    g.setColour(lit ? (black ? kLit.darker(0.35f) : kLit) : (black ? kBlack : kWhite));
    g.fillRect(r);
    g.setColour(kKeyRim);
    g.drawRect(r, 1.0f);
    if (black || key.note % 12 != 0)
        return;
    g.setColour(lit ? juce::Colours::white : juce::Colours::black.withAlpha(0.6f));
    g.setFont(juce::Font(kNameFont));
    // Only the C keys are named, in their lowest 14 pixels. Note 60 gives 60 / 12 - 1 = 4, so
    // "C4".
    g.drawFittedText("C" + juce::String(key.note / 12 - 1), r.withTrimmedTop(r.getHeight() - 14.0f).toNearestInt(),
                     juce::Justification::centred, 1, 0.6f);
}

void PianoStrip::paint(juce::Graphics& g)
{
    for (const auto& key : whites)
        paintKey(g, key, false);
    for (const auto& key : blacks)
        paintKey(g, key, true);
}

void PianoStrip::mouseDown(const juce::MouseEvent& e)
{
    playAt(e.position);
}

void PianoStrip::mouseDrag(const juce::MouseEvent& e)
{
    playAt(e.position);
}

void PianoStrip::mouseUp(const juce::MouseEvent&)
{
    releaseHeld();
}

void PianoStrip::mouseExit(const juce::MouseEvent&)
{
    // After a release by `mouseUp` this sends nothing, as `held` is already -1.
    releaseHeld();
}
