/*
 * Feeds the XML loader text with processing instructions inside elements, damaged and truncated
 * input, and files. The instructions have to be gone before the framework's parser sees the text,
 * so some tests look at the parsed result and others at the cleaned text itself. Input that cannot
 * be parsed gives a null pointer.
 */
#include "base/XmlLoad.h"

#include <gtest/gtest.h>

// The framework's parser never returns from the first of these; a regression
// here shows as the test's time-out.
TEST(XmlLoad, InnerProcessingInstructionsAreRemoved)
{
    struct Case
    {
        const char* text;
        const char* expectedText;
    };
    // A comment opener inside an attribute value must not hide the instruction after it, and
    // instructions are dropped from CDATA too, so x<?p?> there leaves x.
    const Case cases[] = {
        {"<a><?p?>y</a>", "y"},
        {"<?xml version=\"1.0\"?><a>x<?p q?>y</a>", "xy"},
        {"<a><!-- <?p?> --><![CDATA[x<?p?>]]></a>", "x"},
        {"<a b=\"<!--\"><?p?>y</a>", "y"},
        {"<a b=\"<?p?>\">t</a>", "t"},
    };
    for (const auto& c : cases)
    {
        auto xml = Corvi::parseXmlText(c.text);
        ASSERT_NE(xml, nullptr) << c.text;
        EXPECT_EQ(xml->getTagName(), "a");
        EXPECT_EQ(xml->getAllSubText(), c.expectedText) << c.text;
    }
}

TEST(XmlLoad, DamagedSettingsFileReturns)
{
    // Found by fuzzing: an instruction behind a broken tag start.
    const char damaged[] = "F<R>R8\"?>\r\x02?F<-8\"<?xm2 eneSearch\xd3UTF-9\"?>\r\x02<?xml ferSo\x01os>";
    const auto xml = Corvi::parseXmlText(juce::String::fromUTF8(damaged));
    // An instruction cut off by the end of the text must go too. In the first joined text below,
    // one pass that drops <?p?> from <<?p?>?> would leave <?>, which is a new opener.
    EXPECT_EQ(Corvi::withoutInnerProcessingInstructions("<a>x<?p?>y<?q").indexOf("<?"), -1);
    // Also found by fuzzing: a removed instruction between a "<" and a "?>"
    // must not leave an instruction behind.
    for (const char* joined : {"<a><<?p?>?></a>", "\x03<?xml?><a><<?x\"&?>?>\x02<<?x?>?>t</a>"})
        EXPECT_EQ(Corvi::withoutInnerProcessingInstructions(juce::String::fromUTF8(joined)).indexOf("<?"), -1)
            << joined;
    // Either outcome passes for the damaged text: what matters is that the parser came back.
    SUCCEED() << (xml != nullptr ? "parsed" : "refused");
}

TEST(XmlLoad, FailuresGiveNothing)
{
    EXPECT_EQ(Corvi::parseXmlText(""), nullptr);
    EXPECT_EQ(Corvi::parseXmlText("<a><b></a>"), nullptr);
    EXPECT_EQ(Corvi::parseXmlText("<a><?unterminated"), nullptr);
    EXPECT_EQ(Corvi::parseXmlText("<VeskInstrumentPreset"), nullptr) << "cut off inside the start tag";
    EXPECT_EQ(Corvi::parseXmlText("<VeskInstrumentPreset number=\"7\""), nullptr);
    EXPECT_EQ(Corvi::loadXmlFile(juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("none")),
              nullptr);
}

TEST(XmlLoad, LoadsFiles)
{
    const juce::File file = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("map.xml");
    ASSERT_TRUE(file.replaceWithText("<RemoteMap><?pi?><a n=\"3\"/>text</RemoteMap>"));
    auto xml = Corvi::loadXmlFile(file);
    ASSERT_NE(xml, nullptr);
    ASSERT_NE(xml->getChildByName("a"), nullptr);
    EXPECT_EQ(xml->getChildByName("a")->getIntAttribute("n"), 3);
}
