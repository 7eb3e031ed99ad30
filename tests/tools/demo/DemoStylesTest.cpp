// The demo styles read back through the container reader: every section,
// every part, one rule each.

#include "tools/demo/DemoStyles.h"
#include "style/formats/PstLoader.h"

#include <gtest/gtest.h>

#include <set>

namespace Corvi::demo
{
// Loads both demo styles from memory and compares, section by section, the channels that have
// note-ons and the channels named by rules with the same eight. Set equality catches a missing
// part as well as a stray one.
TEST(DemoStyles, EverySectionPlaysAllEightPartsUnderItsRules)
{
    const auto styles = demoStyles();
    ASSERT_EQ(styles.size(), 2u);
    for (const auto& demo : styles)
    {
        StyleData style;
        juce::String error;
        // The ASSERT stops the test before sections of a style that failed to load are read.
        ASSERT_TRUE(Pst::loadFromBytes(demo.bytes.data(), demo.bytes.size(), style, error)) << error;
        for (int s = 0; s < kStyleSectionCount; ++s)
        {
            const auto& section = style.sections[static_cast<size_t>(s)];
            ASSERT_TRUE(section.present) << demo.fileName << " " << getStyleSectionName(s);
            std::set<int> sounding, ruled;
            // Sections hold indices into the style's shared event list, and only note-ons make a
            // channel count as sounding.
            for (const uint64_t index : section.eventIndices)
                if (style.events[static_cast<size_t>(index)].isNoteOn())
                    sounding.insert(style.events[static_cast<size_t>(index)].channel);
            for (const auto& rule : section.casm)
                ruled.insert(rule.sourceChannel);
            const std::set<int> parts{8, 9, 10, 11, 12, 13, 14, 15};
            EXPECT_EQ(ruled, parts) << demo.fileName << " " << getStyleSectionName(s);
            EXPECT_EQ(sounding, parts) << demo.fileName << " " << getStyleSectionName(s);
        }
    }
}
} // namespace Corvi::demo
