#include "ui/widgets/GuardedDialogs.h"

#include <map>
#include <memory>

namespace Corvi
{
namespace
{
// The open chooser of each owner; replacing an entry closes the older chooser.
std::map<juce::Component*, std::shared_ptr<juce::FileChooser>>& openChoosers()
{
    static std::map<juce::Component*, std::shared_ptr<juce::FileChooser>> choosers;
    return choosers;
}
} // namespace

void chooseFiles(juce::Component& owner, const juce::String& title, const juce::File& start,
                 const juce::String& patterns, int flags, std::function<void(const juce::Array<juce::File>&)> done)
{
    auto chooser = std::make_shared<juce::FileChooser>(title, start, patterns);
    auto* key = &owner;
    openChoosers()[key] = chooser;
    auto answer = guarded<const juce::Array<juce::File>&>(owner, std::move(done));
    std::weak_ptr<juce::FileChooser> weak = chooser;
    chooser->launchAsync(flags,
                         [key, weak, answer](const juce::FileChooser& fc)
                         {
                             const auto results = fc.getResults();
                             auto& open = openChoosers();
                             auto it = open.find(key);
                             if (it == open.end() || it->second != weak.lock())
                                 return; // replaced by a newer chooser of the same owner
                             // Released after this call has returned, never inside it.
                             juce::MessageManager::callAsync([keep = it->second] {});
                             open.erase(it);
                             answer(results);
                         });
}

void chooseFolder(juce::Component& owner, const juce::String& title, const juce::File& start,
                  std::function<void(const juce::File&)> done)
{
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    chooseFiles(owner, title, start, {}, flags,
                [done = std::move(done)](const juce::Array<juce::File>& results)
                {
                    if (! results.isEmpty() && results.getFirst().isDirectory() && done)
                        done(results.getFirst());
                });
}

void askForText(juce::Component& owner, const TextQuestion& q, std::function<void(const juce::String&)> accepted)
{
    constexpr int kAccept = 1;
    constexpr int kCancel = 0;
    auto* window = new juce::AlertWindow(q.title, q.message, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor(q.fieldName, q.initialText, q.fieldLabel);
    window->addButton(q.acceptText, kAccept, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton(q.cancelText, kCancel, juce::KeyPress(juce::KeyPress::escapeKey));
    auto answer = guarded<const juce::String&>(owner, std::move(accepted));
    // The window is deleted after this callback has run.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [window, answer, field = q.fieldName](int result)
                                {
                                    if (result == kAccept)
                                        answer(window->getTextEditorContents(field));
                                }),
                            true);
}
} // namespace Corvi
