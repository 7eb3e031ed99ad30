#include "core/CorvinthalProcessor.h"
#include "tests/support/MessagePump.h"
#include "ui/main/CorvinthalEditor.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

#include <malloc.h>

namespace
{
// Bytes the heap holds for the program right now.
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// A hundred rounds of opening and closing the window leave the heap where
// the first rounds left it: nothing a window builds outlives it.
TEST(EditorRounds, AHundredOpenAndCloseRoundsLeaveMemoryFlat)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer keeps freed memory aside";
#endif
    CorvinthalProcessor processor;
    processor.editorFactory = [](CorvinthalProcessor& p) -> juce::AudioProcessorEditor*
    { return new CorvinthalEditor(p); };
    processor.mainWindowFactory = [](CorvinthalProcessor& p) -> std::unique_ptr<juce::Component>
    { return std::make_unique<MainComponent>(p); };
    processor.prepareToPlay(48000.0, 256);
    const auto round = [&processor]
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        Corvi::test::pumpMessages(2);
        editor.reset();
        Corvi::test::pumpMessages(2);
    };
    constexpr int kWarmRounds = 10;
    constexpr int kRounds = 100;
    constexpr size_t kAllowedGrowth = 512 * 1024; // caches of the framework settle in the first rounds
    for (int r = 0; r < kWarmRounds; ++r)
        round();
    const size_t before = heapInUse();
    for (int r = 0; r < kRounds; ++r)
        round();
    const size_t after = heapInUse();
    EXPECT_LT(after, before + kAllowedGrowth) << "grew by " << (after - before) << " bytes";
}
} // namespace
