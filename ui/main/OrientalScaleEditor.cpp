/*
 * Lets the player detune single pitch classes by a quarter tone from a small keyboard in its own
 * window. A click is turned into a pitch class, the key's offset moves to its next state, and the
 * callback writes that offset to every solo channel of the engine. In the other direction, the
 * offsets of the selected solo slot are copied into the keyboard when the window opens and again
 * whenever followOrientalEditor() finds a difference. Painting and hit testing share the same
 * geometry helpers, so a key is clicked where it is drawn. The main window owns the editor window,
 * and a null pointer there means that it is closed.
 */
#include "ui/main/OrientalScaleEditor.h"

#include "ui/main/MainComponent.h"

#include <cmath>

namespace
{
using Keyboard = Corvi::ArabicScaleKeyboard;

const juce::String kTitle = "Oriental Scale - Right Hand";
const juce::Colour kWindowBackground{0xff181818};
const juce::Colour kWhiteBody{236, 232, 218};
const juce::Colour kBlackBody{28, 28, 32};
const juce::Colour kFlatTint{196, 132, 61};
const juce::Colour kSharpTint{80, 160, 180};
const juce::Colour kOutline{15, 15, 18};
const juce::Colour kPlainName{80, 80, 80};
constexpr float kTintAlpha = 0.85f;
constexpr float kCorner = 2.0f;
constexpr float kOutlineWidth = 0.8f;
// Text heights are a share of the key's height up to a maximum. The mark reaches its limit of 11
// on keys about 37 pixels high (11 / 0.3), the name its limit of 9 at 50 pixels (9 / 0.18).
constexpr float kMarkMax = 11.0f;
constexpr float kMarkShare = 0.3f;
constexpr float kNameMax = 9.0f;
constexpr float kNameShare = 0.18f;
constexpr float kNameBand = 0.25f;
constexpr float kBlackWidth = 0.62f;
constexpr float kBlackHeight = 0.62f;
// Half of the black key's width, which centres it on the border between two white keys. Change the
// two together.
constexpr float kBlackOverlap = 0.31f;
constexpr float kTolerance = 0.1f;
constexpr int kKeyboardWidth = 560;
constexpr int kKeyboardHeight = 180;
constexpr int kCentreWidth = 580;
constexpr int kCentreHeight = 220;

const std::array<const char*, Keyboard::kPitchClasses> kNoteLabels{"C",  "C#", "D",  "D#", "E",  "F",
                                                                   "F#", "G",  "G#", "A",  "A#", "B"};
// "♭½" and "♯½".
const juce::String kFlatMark = juce::String::fromUTF8("\xe2\x99\xad\xc2\xbd");
const juce::String kSharpMark = juce::String::fromUTF8("\xe2\x99\xaf\xc2\xbd");

bool near(float value, float target)
{
    return std::abs(value - target) <= kTolerance;
}

// The offset after one click: none, then flat, then sharp, then none again.
float nextOffset(float cents)
{
    // A value near none of the three states also goes back to 0: both +50 and a stray 20 give 0.
    if (near(cents, 0.0f))
        return -Keyboard::kQuarterTone;
    if (near(cents, -Keyboard::kQuarterTone))
        return Keyboard::kQuarterTone;
    return 0.0f;
}

// Returns a reference to the engine's own atomic, so callers can read or write it in place.
// Neither index is checked here; callers must pass a valid solo slot and a pitch class from 0 to
// 11.
std::atomic<float>& offsetOf(CorvinthalProcessor& p, int solo, int pitchClass)
{
    auto& channel = p.engine.channels[static_cast<size_t>(Corvi::SamplePlayerEngine::kFirstSoloChannel + solo)];
    return channel.scaleTuneCents[static_cast<size_t>(pitchClass)];
}

// The offsets that the selected solo slot plays, or all 0 with no such slot.
std::array<float, Keyboard::kPitchClasses> playedOffsets(CorvinthalProcessor& p)
{
    std::array<float, Keyboard::kPitchClasses> cents{};
    // Read once into a local, so that the range check and the lookups use the same slot even if
    // the selection changes in between.
    const int solo = p.activeSoloSlot.load();
    if (solo < 0 || solo >= Corvi::SamplePlayerEngine::kNumChannels - Corvi::SamplePlayerEngine::kFirstSoloChannel)
        return cents;
    for (int pc = 0; pc < Keyboard::kPitchClasses; ++pc)
        cents[static_cast<size_t>(pc)] = offsetOf(p, solo, pc).load();
    return cents;
}
} // namespace

namespace Corvi
{
ArabicScaleKeyboard::ArabicScaleKeyboard()
{
    setInterceptsMouseClicks(true, false);
    setOpaque(false);
}

ArabicScaleKeyboard::Geometry ArabicScaleKeyboard::geometry() const
{
    const auto b = getLocalBounds().toFloat();
    return {std::max(b.getWidth() - 2.0f, 0.0f) / kWhiteKeys, b.getX() + 1.0f, b.getY() + 1.0f,
            std::max(b.getHeight() - 2.0f, 0.0f)};
}

// One pixel narrower than the pitch, which leaves a gap between neighbours. A click in that gap,
// below the black keys, hits no key.
juce::Rectangle<float> ArabicScaleKeyboard::whiteKey(const Geometry& g, int i) const
{
    return {g.left + static_cast<float>(i) * g.keyWidth, g.top, g.keyWidth - 1.0f, g.keyHeight};
}

// Centred on the right border of white key i. At 560 pixels wide, the one after key 0 runs from 1
// + 79.71 - 24.71 = 56 to about 105.4. A rectangle comes back even where no black key exists, so
// callers must check kBlackAfterWhite first.
juce::Rectangle<float> ArabicScaleKeyboard::blackKeyAfter(const Geometry& g, int i) const
{
    return {g.left + static_cast<float>(i + 1) * g.keyWidth - kBlackOverlap * g.keyWidth, g.top,
            kBlackWidth * g.keyWidth, kBlackHeight * g.keyHeight};
}

int ArabicScaleKeyboard::hitTestKey(juce::Point<float> p) const
{
    const auto g = geometry();
    if (p.y < g.top)
        return -1;
    // Black keys are tested first because they lie on top of the white ones. At 560 by 180, the
    // point (70, 50) gives 1 (C#), while (70, 150) is below the black keys' end at about 111 and
    // gives 0 (C).
    if (p.y < g.top + kBlackHeight * g.keyHeight)
        for (int i = 0; i < kWhiteKeys; ++i)
        {
            const int black = kBlackAfterWhite[static_cast<size_t>(i)];
            const auto key = blackKeyAfter(g, i);
            if (black >= 0 && p.x >= key.getX() && p.x < key.getRight())
                return black;
        }
    if (p.y >= g.top + g.keyHeight)
        return -1;
    for (int i = 0; i < kWhiteKeys; ++i)
    {
        const auto key = whiteKey(g, i);
        if (p.x >= key.getX() && p.x < key.getRight())
            return kWhiteNotes[static_cast<size_t>(i)];
    }
    return -1;
}

void ArabicScaleKeyboard::mouseDown(const juce::MouseEvent& e)
{
    const int pc = hitTestKey(e.position);
    if (pc < 0)
        return;
    // The new offset is stored before the callback runs, so a listener that looks at offsets
    // already sees it.
    const float cents = nextOffset(offsets[static_cast<size_t>(pc)]);
    offsets[static_cast<size_t>(pc)] = cents;
    if (onOffsetChanged)
        onOffsetChanged(pc, cents);
    repaint();
}

void ArabicScaleKeyboard::drawKey(juce::Graphics& g, int pc, bool isBlack, juce::Rectangle<float> r) const
{
    const float cents = offsets[static_cast<size_t>(pc)];
    const bool flat = near(cents, -kQuarterTone);
    const bool sharp = near(cents, kQuarterTone);
    g.setColour(isBlack ? kBlackBody : kWhiteBody);
    g.fillRoundedRectangle(r, kCorner);
    // The tint is slightly transparent, so it is laid over the body painted above and not used in
    // its place. The outline follows so that the tint doesn't cover it.
    if (flat || sharp)
    {
        g.setColour((flat ? kFlatTint : kSharpTint).withAlpha(kTintAlpha));
        g.fillRoundedRectangle(r, kCorner);
    }
    g.setColour(kOutline);
    g.drawRoundedRectangle(r, kCorner, kOutlineWidth);
    if (flat || sharp)
    {
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(std::min(kMarkMax, kMarkShare * r.getHeight()), juce::Font::bold));
        g.drawText(flat ? kFlatMark : kSharpMark, r, juce::Justification::centred, true);
    }
    // The names are for white keys; a black key is finished once its mark is drawn.
    if (isBlack)
        return;
    g.setColour(flat || sharp ? juce::Colours::white.withAlpha(kTintAlpha) : kPlainName);
    g.setFont(juce::Font(std::min(kNameMax, kNameShare * r.getHeight())));
    // Trimming the top three quarters leaves the lowest quarter of the key for the name, clear of
    // the centred mark.
    g.drawText(kNoteLabels[static_cast<size_t>(pc)], r.withTrimmedTop(r.getHeight() * (1.0f - kNameBand)),
               juce::Justification::centred, true);
}

void ArabicScaleKeyboard::paint(juce::Graphics& g)
{
    const auto geo = geometry();
    for (int i = 0; i < kWhiteKeys; ++i)
        drawKey(g, kWhiteNotes[static_cast<size_t>(i)], false, whiteKey(geo, i));
    // A second pass, after all white keys, since black keys overlap both neighbours and would be
    // partly painted over otherwise. Entries of -1 mark the places without a black key, after E
    // and B.
    for (int i = 0; i < kWhiteKeys; ++i)
        if (const int black = kBlackAfterWhite[static_cast<size_t>(i)]; black >= 0)
            drawKey(g, black, true, blackKeyAfter(geo, i));
}
} // namespace Corvi

QuickWin::QuickWin(const juce::String& title, MainComponent& owner)
    : juce::DocumentWindow(title, kWindowBackground, minimiseButton | closeButton, true), mainWindow(&owner)
{
}

void QuickWin::closeButtonPressed()
{
    // Only this window goes: ORIENTAL SCALE may have closed it and opened
    // another one before the call runs.
    juce::MessageManager::callAsync(
        [owner = mainWindow, self = juce::Component::SafePointer<juce::Component>(this)]
        {
            // The window holds its owner as a plain component, as its header only forward-declares
            // the main class, so the type is recovered here. The result is null if the main window
            // is gone by now.
            auto* main = dynamic_cast<MainComponent*>(owner.getComponent());
            if (main != nullptr && self != nullptr && main->orientalEditorWindow.get() == self.getComponent())
                main->orientalEditorWindow.reset();
        });
}

void MainComponent::toggleArabicQuickEditor()
{
    // The same command opens and closes the editor, depending on whether a window is held.
    if (orientalEditorWindow != nullptr)
    {
        orientalEditorWindow.reset();
        return;
    }
    auto window = std::make_unique<QuickWin>(kTitle, *this);
    auto keyboard = std::make_unique<Corvi::ArabicScaleKeyboard>();
    keyboard->offsets = playedOffsets(processor);
    // Captures the processor and not the window or keyboard. Each change goes to all solo
    // channels, whichever slot is selected, so the tuning stays the same when the player switches
    // slots.
    keyboard->onOffsetChanged = [&p = processor](int pc, float cents)
    {
        if (pc < 0 || pc >= Keyboard::kPitchClasses)
            return;
        for (int solo = 0;
             solo < Corvi::SamplePlayerEngine::kNumChannels - Corvi::SamplePlayerEngine::kFirstSoloChannel; ++solo)
            offsetOf(p, solo, pc).exchange(cents);
    };
    // The size must be set before the keyboard is handed over, because the window is asked to fit
    // itself to its content. From then on the window owns the keyboard and deletes it.
    keyboard->setSize(kKeyboardWidth, kKeyboardHeight);
    window->setContentOwned(keyboard.release(), true);
    window->setUsingNativeTitleBar(true);
    window->setResizable(false, false);
    // Also sets the window's size, which replaces the one fitted to the content. The keyboard
    // takes the space inside, and its keys follow since the geometry is worked out from the
    // current bounds.
    window->centreAroundComponent(this, kCentreWidth, kCentreHeight);
    window->setVisible(true);
    orientalEditorWindow = std::move(window);
}

void MainComponent::followOrientalEditor()
{
    if (orientalEditorWindow == nullptr)
        return;
    // The window stores its content as a plain component, so the keyboard has to be recovered by a
    // cast.
    auto* keyboard = dynamic_cast<Corvi::ArabicScaleKeyboard*>(orientalEditorWindow->getContentComponent());
    if (keyboard == nullptr)
        return;
    const auto played = playedOffsets(processor);
    // Skips the repaint when nothing changed, which makes repeated calls cheap.
    if (played == keyboard->offsets)
        return;
    // Set directly, without onOffsetChanged, so showing another slot's tuning doesn't write it
    // back to all the channels.
    keyboard->offsets = played;
    keyboard->repaint();
}
