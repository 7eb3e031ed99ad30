/*
 * Gives the sounds page a lookup that turns a resource name into a cached image, or an empty image
 * when the name is unknown.
 */
#include "ui/main/bindings/Bindings.h"
#include "ui/sounds/SoundsTab.h"

#include "VeskAssets.h"

namespace Corvi::bindings
{
void installInstrumentPictures()
{
    SoundsTab::imageSource() = [](const juce::String& resourceName)
    {
        int size = 0;
        const char* data = VeskAssets::getNamedResource(resourceName.toRawUTF8(), size);
        return data != nullptr ? juce::ImageCache::getFromMemory(data, size) : juce::Image();
    };
}
} // namespace Corvi::bindings
