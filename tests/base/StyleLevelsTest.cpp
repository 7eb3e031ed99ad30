/*
 * Checks that the two style levels survive a round trip through a value tree, and that older
 * attribute names, out-of-range numbers or a wrong tag still give usable values.
 */
#include "base/StyleLevels.h"

#include <gtest/gtest.h>

using Corvi::StyleLevels;

TEST(StyleLevels, StartsAtTheDefaultsAndRoundTrips)
{
    auto& levels = StyleLevels::get();
    // The defaults have to be checked before store() replaces them in the shared object.
    EXPECT_FLOAT_EQ(levels.boost.load(), 80.0f);
    EXPECT_FLOAT_EQ(levels.styleVolFollow.load(), 100.0f);

    levels.store({42.0f, 7.0f});
    const auto back = StyleLevels::valuesFromTree(levels.toTree(), {});
    EXPECT_FLOAT_EQ(back.boost, 42.0f);
    EXPECT_FLOAT_EQ(back.styleVolFollow, 7.0f);
}

TEST(StyleLevels, ReadsOlderSetsAndClamps)
{
    struct Case
    {
        const char* xml;
        float boost, follow;
    };
    // sectionBoostDb 12 alone reads as boost 50, but beside boost 10 it is ignored. Values end
    // within 0 to 100 (500 gives 100), and nan takes the fallback, 80.
    const Case cases[] = {
        {"<StyleLevels sectionBoostDb=\"12\"/>", 50.0f, 100.0f},
        {"<StyleLevels boost=\"10\" sectionBoostDb=\"24\"/>", 10.0f, 100.0f},
        {"<StyleLevels ignoreCc7=\"1\"/>", 80.0f, 0.0f},
        {"<StyleLevels ignoreCc7=\"1\" styleVolFollow=\"30\"/>", 80.0f, 30.0f},
        {"<StyleLevels boost=\"500\" styleVolFollow=\"-4\"/>", 100.0f, 0.0f},
        {"<StyleLevels boost=\"nan\"/>", 80.0f, 100.0f},
        {"<Other boost=\"5\"/>", 80.0f, 100.0f},
    };
    for (const auto& c : cases)
    {
        const auto tree = juce::ValueTree::fromXml(c.xml);
        const auto values = StyleLevels::valuesFromTree(tree, {80.0f, 100.0f});
        EXPECT_FLOAT_EQ(values.boost, c.boost) << c.xml;
        EXPECT_FLOAT_EQ(values.styleVolFollow, c.follow) << c.xml;
    }
    const auto none = StyleLevels::valuesFromTree(juce::ValueTree(), {1.0f, 2.0f});
    EXPECT_FLOAT_EQ(none.boost, 1.0f);
}
