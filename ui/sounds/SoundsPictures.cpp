/*
 * Chooses the picture for the selected slot and hands it to the image display. A program or kit is
 * first turned into a resource name, which a replaceable image source then resolves. An empty name
 * stands for "no picture" and ends as a null image, so the steps in between need no error
 * handling.
 */
#include "ui/sounds/SoundsTab.h"

namespace
{
// Programs without a picture of their own show a neighbour's.
struct SharedPicture
{
    int first, last, picture;
};
// Both ends are included: program 84 falls in 81 to 87 and shows picture 80.
constexpr SharedPicture kSharedPictures[] = {{53, 53, 52}, {81, 87, 80}, {89, 94, 88}, {96, 103, 95}, {120, 127, 95}};
} // namespace

juce::String SoundsTab::imageResourceForProgram(int p)
{
    if (p < 0 || p >= kPrograms)
        return {};
    int image = p;
    for (const auto& shared : kSharedPictures)
        if (p >= shared.first && p <= shared.last)
            image = shared.picture;
    // Padded to three digits to match the resource names: program 5 gives "_005_png".
    return "_" + juce::String(image).paddedLeft('0', 3) + "_png";
}

juce::String SoundsTab::imageResourceForKit(const juce::String& kitName)
{
    if (kitName.isEmpty())
        return {};
    const auto key = registryKeyForKitName(kitName);
    return key.isEmpty() ? juce::String() : "D" + key + "_png";
}

void SoundsTab::reloadInstrImage()
{
    juce::Image picture;
    if (selectedIsDrum())
    {
        if (getFullKitName && getFullKitName(selectedSlot, soloMode).isNotEmpty())
            picture = imageResource("DUNIQUE_png");
        else
            picture = loadKitFromBinaryData(currentRecord(selectedSlot, soloMode).drumKit.lastLoadedKit);
    }
    else
    {
        const int n = patch[patchBank(soloMode)][selectedSlot];
        // Patches below kPrograms are built in and count as pack 0.
        const int pack = (n >= kPrograms && getInstrumentPack) ? getInstrumentPack(n) : 0;
        if (pack == 0)
            picture = loadFromBinaryData(n);
        else if (pack == 1)
            picture = imageResource("SP_WORLD_png");
        else if (pack == 2)
            picture = imageResource("SP_ORIENTAL_png");
    }
    // Assigned even when null, so the previous slot's picture never lingers.
    instrImage.image = picture;
    instrImage.particles.clear();
    instrImage.repaint();
    repaint();
}

juce::Image SoundsTab::loadFromBinaryData(int program)
{
    return imageResource(imageResourceForProgram(program));
}

juce::Image SoundsTab::loadKitFromBinaryData(const juce::String& kitName)
{
    return imageResource(imageResourceForKit(kitName));
}

// Returns a reference to one shared source, so assigning to it changes every later lookup.
SoundsTab::ImageSource& SoundsTab::imageSource()
{
    static ImageSource source = InstrImageDisplay::compiledInPicture;
    return source;
}

juce::Image SoundsTab::imageResource(const juce::String& resourceName)
{
    auto& source = imageSource();
    return (source && resourceName.isNotEmpty()) ? source(resourceName) : juce::Image();
}
