#include "ui/main/MainComponent.h"
#include "ui/sounds/SoundsTab.h"

#include <gtest/gtest.h>

namespace
{
// The pictures that the SOUNDS page looks up by name are compiled in: one
// for each program with a picture of its own, the nine kit families and the
// full kit, each about 680 x 370 with a transparent ground.
TEST(InstrumentPictures, EveryLookupFindsItsCompiledInPicture)
{
    CorvinthalProcessor processor;
    MainComponent main(processor);
    int own = 0;
    for (int program = 0; program < 128; ++program)
    {
        const auto image = SoundsTab::loadFromBinaryData(program);
        ASSERT_TRUE(image.isValid()) << program;
        EXPECT_EQ(image.getWidth(), 680);
        EXPECT_EQ(image.getHeight(), 370);
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << program;
        own += SoundsTab::imageResource("_" + juce::String(program).paddedLeft('0', 3) + "_png").isValid() ? 1 : 0;
    }
    EXPECT_EQ(own, 98);
    EXPECT_EQ(SoundsTab::loadFromBinaryData(53).getPixelAt(340, 185),
              SoundsTab::loadFromBinaryData(52).getPixelAt(340, 185));
    for (const char* kit : {"Standard", "TR-808", "Room"})
        EXPECT_TRUE(SoundsTab::loadKitFromBinaryData(kit).isValid()) << kit;
    EXPECT_TRUE(SoundsTab::imageResource("DUNIQUE_png").isValid());
    EXPECT_FALSE(SoundsTab::imageResource("SP_WORLD_png").isValid());
    EXPECT_FALSE(SoundsTab::loadFromBinaryData(-1).isValid());
}
} // namespace
