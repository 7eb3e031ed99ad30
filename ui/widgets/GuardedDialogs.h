#pragma once

// Asynchronous dialogs, menus and choosers whose answer may come after their
// owner has closed. Each answer is handed on only while the owner still
// exists; a new chooser of the same owner replaces the previous one, and a
// chooser is kept until its answer arrived. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvi
{
// Wraps fn so that it runs only while owner exists.
template <typename... Args>
std::function<void(Args...)> guarded(juce::Component& owner, std::function<void(Args...)> fn)
{
    return [safe = juce::Component::SafePointer<juce::Component>(&owner), fn = std::move(fn)](Args... args)
    {
        if (safe != nullptr && fn)
            fn(args...);
    };
}

// An asynchronous chooser of one directory; done gets the chosen folder, or
// is not called when the player cancels or the owner has closed.
void chooseFolder(juce::Component& owner, const juce::String& title, const juce::File& start,
                  std::function<void(const juce::File&)> done);

// An asynchronous chooser with the given flags (juce::FileBrowserComponent);
// done gets the results, empty when cancelled, and only while owner exists.
void chooseFiles(juce::Component& owner, const juce::String& title, const juce::File& start,
                 const juce::String& patterns, int flags, std::function<void(const juce::Array<juce::File>&)> done);

// An asynchronous alert without icon holding one text field, with an accept
// button (Return) and a cancel button (Escape). accepted gets the field's text
// when the first button was pressed and owner still exists.
struct TextQuestion
{
    juce::String title, message, fieldName, fieldLabel, initialText, acceptText, cancelText;
};
void askForText(juce::Component& owner, const TextQuestion& question,
                std::function<void(const juce::String&)> accepted);
} // namespace Corvi
