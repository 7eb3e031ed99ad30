/*
 * Checks the limits of window resizing, how the editor places the main component it gets from the
 * processor's factory, and how renderer names are sorted. Sizes derive from the 1600 x 853 design
 * size: the minimum is half of it, the maximum at most twice.
 */
#include "ui/main/CorvinthalEditor.h"

#include <gtest/gtest.h>

namespace
{
TEST(ProportionalConstrainer, MaximumFollowsTheDisplayWithinOneAndTwoDesignSizes)
{
    struct Case
    {
        std::optional<juce::Rectangle<int>> display;
        int maxWidth, maxHeight;
    };
    // A small display still allows the full design size. At 3840 x 1600 the height decides: 1600 *
    // 1600 / 853 = 3001 px wide. The tallest display and an unknown one both stop at 3200 x 1706.
    for (const auto& c :
         {Case{juce::Rectangle<int>(1280, 800), 1600, 853}, Case{juce::Rectangle<int>(3840, 1600), 3001, 1600},
          Case{juce::Rectangle<int>(3840, 2160), 3200, 1706}, Case{std::nullopt, 3200, 1706}})
    {
        const ProportionalConstrainer constrainer(c.display);
        EXPECT_EQ(constrainer.getMaximumWidth(), c.maxWidth);
        EXPECT_EQ(constrainer.getMaximumHeight(), c.maxHeight);
        EXPECT_EQ(constrainer.getMinimumWidth(), 800);
        EXPECT_EQ(constrainer.getMinimumHeight(), 426);
        EXPECT_DOUBLE_EQ(constrainer.getFixedAspectRatio(), 1600.0 / 853.0);
    }
}

TEST(CorvinthalEditor, OpensAtTheDesignSizeAroundTheMainWindow)
{
    CorvinthalProcessor processor;
    juce::Component* built = nullptr;
    // The factory has to be set before the editor is built. It gives ownership away with the
    // returned pointer; built just watches the component.
    processor.mainWindowFactory = [&built](CorvinthalProcessor&)
    {
        auto window = std::make_unique<juce::Component>();
        built = window.get();
        return window;
    };
    CorvinthalEditor editor(processor);
    EXPECT_EQ(&editor.getMainComponent(), built);
    EXPECT_EQ(editor.getWidth(), 1600);
    EXPECT_EQ(editor.getHeight(), 853);
    EXPECT_EQ(built->getBounds(), juce::Rectangle<int>(0, 0, 1600, 853));
    EXPECT_FALSE(editor.isOpenGLAttached()) << "never on screen, so never attached";

    editor.setBounds(0, 0, 5000, 3000); // past any maximum, as a host may force
    // setBounds does not pass through the constrainer, so the editor itself has to hold the main
    // component to the maximum size, at the top left corner.
    const auto* constrainer = editor.getConstrainer();
    EXPECT_EQ(built->getBounds(),
              juce::Rectangle<int>(0, 0, constrainer->getMaximumWidth(), constrainer->getMaximumHeight()));
}

// Drivers that rasterise on the processor hand the window to the framework's
// own renderer; a hardware driver keeps the context, whatever compiler its
// name mentions.
TEST(CorvinthalEditor, TellsSoftwareDriversFromHardwareOnes)
{
    for (const char* software : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "GDI Generic",
                                 "Apple Software Renderer"})
        EXPECT_TRUE(CorvinthalEditor::isSoftwareRenderer(software)) << software;
    for (const char* hardware :
         {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
          "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce RTX 3060/PCIe/SSE2", "Apple M1", ""})
        EXPECT_FALSE(CorvinthalEditor::isSoftwareRenderer(hardware)) << hardware;
}
} // namespace
