/*
 * Drives components in tests with built mouse events, renders them to PNG files, and walks their
 * child trees to work a file dialog. The gestures call the component's mouse handlers directly, so
 * they run synchronously. The dialog helper depends on the message loop and pumps it before
 * looking for the dialog and again after pressing its button.
 */
#include "tests/support/WidgetProbe.h"

#include "tests/support/MessagePump.h"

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
    // The release carries no modifiers, since the button is up by then.
    c.mouseUp(mouseAt(c, x, toY, {}));
}

juce::Image snapshot(juce::Component& c, float scale)
{
    const auto picture = c.createComponentSnapshot(c.getLocalBounds(), true, scale);
    juce::Image image(juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
    juce::Graphics g(image);
    // The fill comes first so that transparent parts of the component show the ground colour.
    g.fillAll(kGround);
    g.drawImageAt(picture, 0, 0);
    return image;
}

juce::File savePng(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile("snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // FileOutputStream appends to an existing file, so a picture left by an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}
} // namespace Corvi::test

namespace Corvi::test
{
juce::TextButton* findButton(juce::Component& parent, const juce::String& text)
{
    if (auto* b = dynamic_cast<juce::TextButton*>(&parent); b != nullptr && b->getButtonText() == text)
        return b;
    for (auto* child : parent.getChildren())
        if (auto* found = findButton(*child, text))
            return found;
    return nullptr;
}

bool answerFileDialog(const juce::String& name, const juce::String& button)
{
    constexpr int kSettleMs = 200;
    pumpMessages(kSettleMs);
    auto* box =
        dynamic_cast<juce::FileChooserDialogBox*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
    if (box == nullptr)
        return false;
    auto* browser = findChild<juce::FileBrowserComponent>(*box);
    auto* press = findButton(*box, button);
    if (browser == nullptr || press == nullptr)
        return false;
    browser->setFileName(name);
    // triggerClick only posts the click; the pump below lets it arrive before the caller checks
    // the result.
    press->triggerClick();
    pumpMessages(kSettleMs);
    return true;
}
} // namespace Corvi::test
