/*
 * Opens message boxes, number prompts, menus and file choosers that answer later through
 * callbacks. Each callback holds a safe pointer to the owner and tests it before calling on,
 * because the owner may be destroyed while the dialog is open. The dB and percent prompts are the
 * number prompt with fixed fields, and the replace question feeds the save helper. The chooser
 * holder also guards against its own destruction and against answers from a chooser it has since
 * replaced.
 */
#include "ui/widgets/GuardedDialogs.h"

#include "base/Numbers.h"

#include <cmath>

namespace Corvi::dialogs
{
namespace
{
constexpr int kConfirmResult = 1;
constexpr int kCancelResult = 0;
const juce::String kCancelText("CANCEL");

using SafeOwner = juce::Component::SafePointer<juce::Component>;
} // namespace

void showMessage(juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title,
                 const juce::String& message, const juce::String& buttonText, std::function<void()> onClosed)
{
    auto callback = [safe = SafeOwner(owner), fn = std::move(onClosed)](int)
    {
        // A null owner looks the same as a destroyed one here, so a box opened without an owner is
        // shown but its callback never runs.
        if (safe != nullptr && fn)
            fn();
    };
    juce::AlertWindow::showMessageBoxAsync(icon, title, message, buttonText, owner,
                                           juce::ModalCallbackFunction::create(std::move(callback)));
}

void askOkCancel(juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title,
                 const juce::String& message, const juce::String& okText, const juce::String& cancelText,
                 std::function<void(bool)> onAnswer)
{
    auto callback = [safe = SafeOwner(owner), fn = std::move(onAnswer)](int result)
    {
        // Closing the box by cancelling still answers, with false; only a missing owner leaves the
        // caller without a reply.
        if (safe != nullptr && fn)
            fn(result == kConfirmResult);
    };
    juce::AlertWindow::showOkCancelBox(icon, title, message, okText, cancelText, owner,
                                       juce::ModalCallbackFunction::create(std::move(callback)));
}

double parseNumber(const juce::String& text)
{
    const double v = Corvi::numberIn(text);
    // Infinity and not-a-number both end as 0, so callers can do arithmetic on the result without
    // checking it.
    return std::isfinite(v) ? v : 0.0;
}

void askNumber(juce::Component* owner, const NumberField& field, const juce::String& title, const juce::String& message,
               double current, const juce::String& confirmText, std::function<void(double)> onConfirmed)
{
    auto* window = new juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon, owner);
    // The current value is rounded for display, so confirming without typing returns the rounded
    // number: -3.456 with two decimals is shown, and read back, as -3.46.
    window->addTextEditor(field.name, juce::String(current, field.decimals), field.label);
    window->addButton(confirmText, kConfirmResult, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton(kCancelText, kCancelResult, juce::KeyPress(juce::KeyPress::escapeKey));

    // The window still exists when its modal callback runs; it is deleted
    // right after.
    auto callback = [safe = SafeOwner(owner), window, name = field.name, fn = std::move(onConfirmed)](int result)
    {
        // Cancelling is silent: the caller hears nothing, unlike askOkCancel(), which reports
        // false.
        if (result != kConfirmResult || safe == nullptr || ! fn)
            return;
        fn(parseNumber(window->getTextEditorContents(name)));
    };
    // The last argument makes the window delete itself once dismissed, so nothing else may delete
    // it.
    window->enterModalState(true, juce::ModalCallbackFunction::create(std::move(callback)), true);
}

void askDb(juce::Component* owner, const juce::String& title, const juce::String& message, double currentDb,
           std::function<void(double)> onSet, const juce::String& confirmText)
{
    askNumber(owner, kDbField, title, message, currentDb, confirmText, std::move(onSet));
}

void askPercent(juce::Component* owner, const juce::String& title, const juce::String& message, double currentPercent,
                std::function<void(double)> onSave)
{
    askNumber(owner, kPercentField, title, message, currentPercent, "SAVE", std::move(onSave));
}

ConfirmReplace askReplaceFor(juce::Component* owner)
{
    // The returned function may be called long after this one returns, so it keeps a safe pointer
    // rather than the raw owner.
    return [safe = SafeOwner(owner)](const juce::File& file, std::function<void(bool)> reply)
    {
        // If the owner has gone by now this passes null, and the reply is then dropped, so nothing
        // gets replaced.
        askOkCancel(safe.getComponent(), juce::MessageBoxIconType::WarningIcon, "Replace file",
                    "\"" + file.getFileName() + "\" already exists in " + file.getParentDirectory().getFullPathName() +
                        ".\nReplace it?",
                    "REPLACE", kCancelText, std::move(reply));
    };
}

void saveWithExtension(const juce::File& chosen, const juce::String& extension, const ConfirmReplace& confirm,
                       std::function<bool(const juce::File&)> write, std::function<void(bool)> done)
{
    if (chosen == juce::File() || ! write)
        return;
    // For ".vsksong", "tune" and "tune.txt" both become "tune.vsksong".
    const juce::File target = chosen.withFileExtension(extension);
    // Everything is captured by value because the confirmation may answer after this function has
    // returned.
    auto run = [target, write = std::move(write), done = std::move(done)]
    {
        const bool written = write(target);
        if (done)
            done(written);
    };
    // An unchanged name was already put to the user by the chooser, and a new name that does not
    // exist replaces nothing, so both are written at once.
    if (target == chosen || ! target.exists())
    {
        run();
        return;
    }
    // Without a confirm function an existing file is left alone. In that case, and after a
    // decline, `done` is not called either.
    if (confirm)
        confirm(target,
                [run = std::move(run)](bool replace)
                {
                    if (replace)
                        run();
                });
}

void showMenu(juce::PopupMenu menu, juce::Component* owner, juce::Component* target, std::function<void(int)> onResult)
{
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent(target);
    menu.showMenuAsync(options, guarded<int>(owner, std::move(onResult)));
}
} // namespace Corvi::dialogs

namespace Corvi
{
GuardedChooser::~GuardedChooser()
{
    close();
}

void GuardedChooser::close()
{
    // reset() clears the pointer before deleting the chooser, so isOpen() is already false while
    // it is being destroyed.
    chooser.reset();
}

void GuardedChooser::open(juce::Component* owner, const Request& request,
                          std::function<void(const juce::File&)> onChosen)
{
    close();
    chooser = std::make_unique<juce::FileChooser>(request.title, request.initial, request.patterns, true);
    // Kept only to be compared with the current chooser in the callback; it is never dereferenced
    // there.
    auto* opened = chooser.get();
    auto callback = [this, holder = std::weak_ptr<bool>(alive), opened, safe = juce::Component::SafePointer(owner),
                     fn = std::move(onChosen)](const juce::FileChooser& finished)
    {
        // The expiry test must come first: once the holder is destroyed `this` dangles, and
        // reading `chooser` would touch freed memory. The second test drops the answer of a
        // chooser that was closed or replaced.
        if (holder.expired() || chooser.get() != opened)
            return;
        // Copied out before the chooser is handed over for deletion.
        const auto result = finished.getResult();
        // The chooser is still on the stack: it goes once this callback is done.
        juce::MessageManager::callAsync([done = std::shared_ptr<juce::FileChooser>(chooser.release())] {});
        // The holder has already let go of the chooser, so `fn` may call open() again without
        // destroying the one whose callback is running. Nothing after this call uses the holder.
        if (safe != nullptr && fn)
            fn(result);
    };
    chooser->launchAsync(request.flags, std::move(callback));
}
} // namespace Corvi
