#include "ui/main/OrientalScaleEditor.h"
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"
#include "tests/ui/main/SoundsRig.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

namespace
{
using Corvi::ArabicScaleKeyboard;
constexpr int kD = 2;

// 560 x 180: key width 558 / 7, white keys 178 high, black keys 0.62 of that.
struct Keys
{
    ArabicScaleKeyboard keyboard;
    std::vector<std::pair<int, float>> changes;

    Keys()
    {
        keyboard.setSize(560, 180);
        keyboard.onOffsetChanged = [this](int pc, float cents) { changes.emplace_back(pc, cents); };
    }

    void click(float x, float y) { keyboard.mouseDown(Corvi::test::mouseAt(keyboard, x, y)); }
};

TEST(ArabicScaleKeyboard, HitTesting)
{
    Keys k;
    const float kw = 558.0f / 7.0f;
    struct Case
    {
        float x, y;
        int pitchClass;
    };
    const Case cases[] = {
        {1.0f + 0.5f * kw, 170.0f, 0},         // C, below the black keys
        {1.0f + 1.5f * kw, 170.0f, 2},         // D
        {1.0f + kw, 40.0f, 1},                 // C# over the border of C and D
        {1.0f + 4.1f * kw, 60.0f, 6},          // F# over the top of G
        {1.0f + 4.1f * kw, 120.0f, 7},         // G below the black key
        {1.0f + 3.0f * kw, 40.0f, 5},          // the E-F border has no black key
        {1.0f + 2.5f * kw, 30.0f, 4},          // E, between D# and F#
        {1.0f + kw - 0.5f, 170.0f, -1},        // the 1 px gap after C
        {100.0f, 0.5f, -1},                    // the top margin
        {100.0f, 179.5f, -1},                  // below the keys
        {1.0f + 7.0f * kw + 0.5f, 170.0f, -1}, // right of B
    };
    for (const auto& c : cases)
        EXPECT_EQ(k.keyboard.hitTestKey({c.x, c.y}), c.pitchClass) << c.x << ", " << c.y;
}

TEST(ArabicScaleKeyboard, ClicksCycleFlatSharpAndPlain)
{
    Keys k;
    const float dX = 1.0f + 1.5f * 558.0f / 7.0f;
    for (int i = 0; i < 3; ++i)
        k.click(dX, 170.0f);
    k.click(0.5f, 90.0f); // the margin: nothing
    EXPECT_EQ(k.changes, (std::vector<std::pair<int, float>>{{kD, -50.0f}, {kD, 50.0f}, {kD, 0.0f}}));
    k.keyboard.offsets[5] = 12.0f; // anything else returns to plain
    k.click(1.0f + 3.5f * 558.0f / 7.0f, 170.0f);
    EXPECT_EQ(k.keyboard.offsets[5], 0.0f);
}

float offset(CorvinthalProcessor& p, int channel, int pc)
{
    return p.engine.channels[static_cast<size_t>(channel)].scaleTuneCents[static_cast<size_t>(pc)].load();
}

ArabicScaleKeyboard& keyboardOf(MainComponent& m)
{
    return *dynamic_cast<ArabicScaleKeyboard*>(m.orientalEditorWindow->getContentComponent());
}

TEST(OrientalScaleEditor, RetunesEverySoloChannelAndFollowsTheEngine)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    CorvinthalProcessor processor;
    auto main = std::make_unique<MainComponent>(processor);
    main->setSize(1600, 853);
    main->orientalButton.triggerClick();
    Corvi::test::pumpMessages(50);
    ASSERT_NE(main->orientalEditorWindow, nullptr);
    EXPECT_EQ(main->orientalEditorWindow->getName(), "Oriental Scale - Right Hand");
    EXPECT_FALSE(main->orientalEditorWindow->isResizable());

    auto& keys = keyboardOf(*main);
    keys.mouseDown(Corvi::test::mouseAt(keys, 1.0f + 1.5f * static_cast<float>(keys.getWidth() - 2) / 7.0f,
                                        static_cast<float>(keys.getHeight()) - 4.0f));
    for (int ch = 0; ch < 24; ++ch)
        EXPECT_EQ(offset(processor, ch, kD), ch >= 16 ? -50.0f : 0.0f) << "channel " << ch;

    // Closing and reopening shows what the solo channels play.
    main->orientalButton.triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(main->orientalEditorWindow, nullptr);
    main->orientalButton.triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(keyboardOf(*main).offsets[kD], -50.0f);

    // A set retunes the channels; the open editor follows on the next tick.
    processor.activeSoloSlot = 3;
    processor.engine.channels[19].scaleTuneCents[9] = 50.0f;
    main->timerCallback();
    EXPECT_EQ(keyboardOf(*main).offsets[9], 50.0f);

    // The close button takes the window away after its own callback.
    main->orientalEditorWindow->closeButtonPressed();
    EXPECT_NE(main->orientalEditorWindow, nullptr);
    Corvi::test::pumpMessages(50);
    EXPECT_EQ(main->orientalEditorWindow, nullptr);

    // A close posted before ORIENTAL SCALE closed that window and opened
    // another one leaves the new one open.
    main->orientalButton.triggerClick();
    Corvi::test::pumpMessages(20);
    main->orientalEditorWindow->closeButtonPressed();
    main->toggleArabicQuickEditor();
    main->toggleArabicQuickEditor();
    Corvi::test::pumpMessages(50);
    EXPECT_NE(main->orientalEditorWindow, nullptr);
    main->toggleArabicQuickEditor();

    // A close posted just before the main window goes reaches nothing.
    main->orientalButton.triggerClick();
    Corvi::test::pumpMessages(20);
    main->orientalEditorWindow->closeButtonPressed();
    main.reset();
    Corvi::test::pumpMessages(50);
}

// Rendered: a 440 Hz instrument on solo 1 at key 69 (A). One click on A
// plays every A a quarter tone flat, a second one a quarter tone sharp; B
// keeps its pitch.
TEST(OrientalScaleEditor, TheRightHandPlaysTheQuarterTones)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    Corvi::test::SoundsRig rig;
    auto& main = *rig.window;
    main.toggleArabicQuickEditor();
    auto& keys = keyboardOf(main);
    const float kw = static_cast<float>(keys.getWidth() - 2) / 7.0f;
    auto clickA = [&] { keys.mouseDown(Corvi::test::mouseAt(keys, 1.0f + 5.5f * kw, keys.getHeight() - 4.0f)); };
    auto pitch = [&](int note) { return Corvi::test::SoundsRig::pitchOf(rig.play(note, 40, 30), 4096); };
    const double quarter = std::pow(2.0, 50.0 / 1200.0);

    EXPECT_NEAR(pitch(69), 440.0, 0.5);
    clickA();
    const double flat = pitch(69);
    std::printf("A a quarter tone flat: %.2f Hz (%.2f expected)\n", flat, 440.0 / quarter);
    EXPECT_NEAR(flat, 440.0 / quarter, 0.5);
    EXPECT_NEAR(pitch(81), 880.0 / quarter, 1.0) << "every octave";
    EXPECT_NEAR(pitch(71), 440.0 * std::pow(2.0, 2.0 / 12.0), 0.5) << "B keeps its pitch";
    clickA();
    EXPECT_NEAR(pitch(69), 440.0 * quarter, 0.5);
    for (int ch = 0; ch < 16; ++ch)
        EXPECT_EQ(offset(*rig.processor, ch, 9), 0.0f) << "style channel " << ch;
    main.toggleArabicQuickEditor();
}
} // namespace
