#include "tests/support/WidgetProbe.h"

namespace Corvi::test
{
namespace
{
const juce::Colour kGround(0xff101010);
}

juce::MouseEvent mouseAt(juce::Component& c, float x, float y, juce::ModifierKeys mods, int clicks)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> at(x, y);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, clicks, false);
}

void dragVertically(juce::Component& c, float x, float fromY, float toY, juce::ModifierKeys mods)
{
    c.mouseDown(mouseAt(c, x, fromY, mods));
    c.mouseDrag(mouseAt(c, x, toY, mods));
    c.mouseUp(mouseAt(c, x, toY, {}));
}

juce::Image snapshot(juce::Component& c, float scale)
{
    const auto picture = c.createComponentSnapshot(c.getLocalBounds(), true, scale);
    juce::Image image(juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(kGround);
    g.drawImageAt(picture, 0, 0);
    return image;
}

juce::File savePng(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile("snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}
} // namespace Corvi::test
