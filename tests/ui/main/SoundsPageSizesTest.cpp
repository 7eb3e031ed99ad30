// The SOUNDS page inside the main window at its smallest and its design size.

#include "ui/main/MainComponent.h"
#include "ui/sounds/SoundsTab.h"

#include <gtest/gtest.h>

namespace
{
// Checks that neither button leaves the picture panel or covers EDIT, a kit cell, the instrument
// picture or the other button. getBounds is relative to the parent, so the comparisons hold only
// while these components and the panel share one coordinate space.
TEST(SoundsPageSizes, TheDrumSlotsStyleButtonsStayWholeInThePicturePanel)
{
    CorvinthalProcessor processor;
    MainComponent window(processor);
    auto& page = dynamic_cast<SoundsTab&>(window.page(MainComponent::soundsPage));
    window.selectTab(MainComponent::soundsPage);
    page.setMode(false);
    page.selectSlot(0);
    for (const bool smallest : {true, false})
    {
        SCOPED_TRACE(smallest ? "800 x 426" : "1600 x 853");
        window.setSize(smallest ? 800 : 1600, smallest ? 426 : 853);
        // Read after setSize, since the panel moves with the layout.
        const auto panel = page.picturePanel;
        ASSERT_FALSE(panel.isEmpty());
        const std::array<juce::TextButton*, 2> buttons{&page.ignoreProgramChangeButton, &page.restoreStyleButton};
        for (auto* b : buttons)
        {
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(panel.contains(b->getBounds())) << b->getButtonText();
            EXPECT_FALSE(b->getBounds().intersects(page.editButton.getBounds()));
            for (auto& cell : page.kitCells)
                EXPECT_FALSE(b->getBounds().intersects(cell.getBounds()));
            // Hidden cells are let off here, because their bounds need not match the present
            // layout.
            for (auto& cell : page.fullKitCells)
                EXPECT_FALSE(cell.isVisible() && b->getBounds().intersects(cell.getBounds()));
            EXPECT_FALSE(b->getBounds().intersects(page.instrImage.getBounds()));
        }
        EXPECT_FALSE(page.ignoreProgramChangeButton.getBounds().intersects(page.restoreStyleButton.getBounds()));
        if (! smallest)
        {
            // Room enough for the stack: EDIT over the two, as drawn at every roomy size.
            EXPECT_EQ(page.ignoreProgramChangeButton.getBounds(), juce::Rectangle<int>(8, panel.getY() + 25, 168, 18));
            EXPECT_EQ(page.restoreStyleButton.getBounds(), juce::Rectangle<int>(8, panel.getY() + 46, 168, 18));
        }
    }
}
} // namespace
