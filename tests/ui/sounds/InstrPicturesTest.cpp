/*
 * These tests check the pictures compiled into the program and how the sounds page shows them.
 * Pictures are fetched by program number, kit name or resource name, checked for size and content,
 * and compared through a number computed from their pixels. A shared picture must give the same
 * number and a different one another, which the tests collect in sets. The last two tests draw the
 * picture component itself, first alone and then within the page on screen, stepping its timer by
 * hand.
 */
#include "model/DrumFamilies.h"
#include "ui/sounds/SoundsTab.h"

#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
constexpr int kPictureWidth = 680;
constexpr int kPictureHeight = 370;

// The pixels of a picture folded into one number, to tell pictures apart.
uint64_t fingerprint(const juce::Image& image)
{
    // Every third pixel in both directions is enough: 227 x 124 = 28148 samples for a full
    // picture. Multiplying by 31 before each addition makes the position count, not only the
    // colours, and the unsigned sum may wrap without harm.
    uint64_t sum = 0;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            sum = sum * 31 + pixels.getPixelColour(x, y).getARGB();
    return sum;
}

// A picture of the frame's size on a transparent ground with something drawn on it.
void expectPicture(const juce::Image& image, const juce::String& what)
{
    // An ASSERT in a helper ends only the helper. For a null image the checks below are skipped,
    // but the calling test goes on to its next line.
    ASSERT_FALSE(image.isNull()) << what;
    EXPECT_EQ(image.getWidth(), kPictureWidth) << what;
    EXPECT_EQ(image.getHeight(), kPictureHeight) << what;
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << what;
    EXPECT_EQ(image.getPixelAt(kPictureWidth - 1, kPictureHeight - 1).getAlpha(), 0) << what;
    EXPECT_EQ(image.getPixelAt(kPictureWidth / 2, 0).getAlpha(), 0) << what;
    // The grid has 136 x 74 = 10064 points, so 150 opaque ones are about 1.5 percent: a low bar
    // that only an almost empty picture misses.
    int opaque = 0;
    for (int y = 0; y < kPictureHeight; y += 5)
        for (int x = 0; x < kPictureWidth; x += 5)
            opaque += image.getPixelAt(x, y).getAlpha() == 255 ? 1 : 0;
    EXPECT_GT(opaque, 150) << what << " draws almost nothing";
}
} // namespace

TEST(InstrPictures, EveryProgramHasItsPictureAndOwnPicturesDiffer)
{
    std::set<juce::String> own;
    std::set<uint64_t> looks;
    for (int program = 0; program < 128; ++program)
    {
        const auto picture = SoundsTab::loadFromBinaryData(program);
        expectPicture(picture, "program " + juce::String(program));
        const auto name = SoundsTab::imageResourceForProgram(program);
        // Several programs may share a resource. Only the first program to name it adds its
        // fingerprint, so a second one is not counted as a repeat, while two resources with the
        // same pixels are.
        if (own.insert(name).second)
        {
            EXPECT_TRUE(looks.insert(fingerprint(picture)).second) << name << " repeats another picture";
        }
    }
    // 128 programs use 98 pictures, so 30 of them borrow one. 53 borrows from 52 and is checked
    // below, as is 104, which must not look like 95.
    EXPECT_EQ(own.size(), 98u);
    EXPECT_EQ(fingerprint(SoundsTab::loadFromBinaryData(53)), fingerprint(SoundsTab::loadFromBinaryData(52)));
    EXPECT_NE(fingerprint(SoundsTab::loadFromBinaryData(104)), fingerprint(SoundsTab::loadFromBinaryData(95)));
}

TEST(InstrPictures, EveryKitFamilyAndTheFullKitHaveAPicture)
{
    std::set<uint64_t> looks;
    for (const auto& family : Corvi::kDrumFamilies)
    {
        const auto byName = SoundsTab::loadKitFromBinaryData(family.name);
        expectPicture(byName, family.name);
        // A family can be asked for by name or by its number padded to three digits, for example 8
        // as "008", and both must lead to the same picture.
        const auto byNumber = SoundsTab::loadKitFromBinaryData(juce::String(family.number).paddedLeft('0', 3));
        EXPECT_EQ(fingerprint(byNumber), fingerprint(byName)) << family.name;
        EXPECT_TRUE(looks.insert(fingerprint(byName)).second) << family.name << " repeats another kit";
    }
    const auto fullKit = InstrImageDisplay::compiledInPicture("DUNIQUE_png");
    expectPicture(fullKit, "DUNIQUE");
    // The full kit goes into the same set as the families, so it must differ from each of them
    // too.
    EXPECT_TRUE(looks.insert(fingerprint(fullKit)).second);
}

TEST(InstrPictures, NamesWithoutAPictureGiveNone)
{
    // `_053_png` is in the list because program 53 shows the picture of 52 and has no resource of
    // its own. -1 and 128 below are the nearest numbers outside the 0 to 127 range.
    for (const char* name : {"SP_WORLD_png", "SP_ORIENTAL_png", "_053_png", "_128_png", "D001_png", ""})
        EXPECT_TRUE(InstrImageDisplay::compiledInPicture(name).isNull()) << name;
    EXPECT_TRUE(SoundsTab::loadFromBinaryData(-1).isNull());
    EXPECT_TRUE(SoundsTab::loadFromBinaryData(128).isNull());
    EXPECT_TRUE(SoundsTab::loadKitFromBinaryData("Big_Kit").isNull());
    EXPECT_TRUE(SoundsTab::loadKitFromBinaryData("").isNull());
}

TEST(InstrPictures, ThePictureIsDrawnWholeBehindNoSmoke)
{
    InstrImageDisplay display;
    display.setSize(kPictureWidth, kPictureHeight);
    // A 4 x 4 image in plain red has to be stretched over the whole frame, so a red pixel far from
    // the corner proves the scaling.
    display.image = juce::Image(juce::Image::ARGB, 4, 4, true);
    display.image.clear(display.image.getBounds(), juce::Colours::red);
    // The same display serves both rounds, so the one without smoke has to come first: the four
    // ticks leave particles behind.
    for (bool withSmoke : {false, true})
    {
        if (withSmoke)
            for (int tick = 0; tick < 4; ++tick)
                display.timerCallback();
        ASSERT_EQ(display.particles.empty(), ! withSmoke);
        juce::Image frame(juce::Image::ARGB, kPictureWidth, kPictureHeight, true);
        juce::Graphics g(frame);
        display.paint(g);
        const auto centre = frame.getPixelAt(kPictureWidth / 2, kPictureHeight / 4);
        EXPECT_EQ(centre.getAlpha(), 255) << withSmoke;
        // Slightly less than full red is accepted, while smoke drawn over the picture would pull
        // the value down further.
        EXPECT_GT(centre.getRed(), 250) << withSmoke;
    }
}

TEST(InstrPictures, TheSoundsPageShowsTheChosenInstrumentOnScreen)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    // The window takes ownership through `setContentOwned` and deletes the page, so the raw
    // pointer stays valid until the end of the test and must not be deleted here.
    auto* page = new SoundsTab();
    juce::DocumentWindow window("SOUNDS", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(true);
    window.setContentOwned(page, false);
    window.setSize(1000, 560);
    window.setVisible(true);
    Corvi::test::pumpMessages(100);

    const std::pair<int, const char*> melodic[] = {{0, "sounds_picture_grand"}, {65, "sounds_picture_sax"}};
    for (const auto& [program, file] : melodic)
    {
        page->setSlotPatch(true, 0, program);
        // The ticks are called directly instead of waiting for the timer, so that the smoke has
        // built up by the time the snapshot is taken.
        for (int tick = 0; tick < 30; ++tick)
            page->instrImage.timerCallback();
        EXPECT_EQ(fingerprint(page->instrImage.image), fingerprint(SoundsTab::loadFromBinaryData(program)));
        EXPECT_FALSE(page->instrImage.particles.empty());
        EXPECT_GT(page->instrImage.getWidth(), 100);
        // The saved image is for looking at; nothing here compares it with another.
        Corvi::test::savePng(Corvi::test::snapshot(*page), file);
    }

    page->setMode(false);
    // The kit name is written straight into the slot, which by itself draws nothing, so the
    // picture has to be reloaded by hand. A kit shows no smoke, so the particles of the melodic
    // picture must be gone.
    page->styleSlots[0].drumKit.lastLoadedKit = "TR-808";
    page->reloadInstrImage();
    EXPECT_EQ(fingerprint(page->instrImage.image), fingerprint(SoundsTab::loadKitFromBinaryData("TR-808")));
    EXPECT_TRUE(page->instrImage.particles.empty());
    Corvi::test::savePng(Corvi::test::snapshot(*page), "sounds_picture_kit");
}
