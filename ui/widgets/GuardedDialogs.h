#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <type_traits>

// Asynchronous dialogs, menus and file choosers that never reach an owner
// that has gone: each keeps a safe pointer to the component that opened it
// and drops its answer when that component no longer exists. Every page and
// window opens its dialogs through these. Message thread only.
namespace Corvi::dialogs
{
// A message box with one button; `onClosed`, when given, runs after it.
void showMessage(juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title,
                 const juce::String& message, const juce::String& buttonText = {}, std::function<void()> onClosed = {});

// A box with a confirming button (result 1) and a cancelling one (result
// 0); `onAnswer` gets true for the confirming button only.
void askOkCancel(juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title,
                 const juce::String& message, const juce::String& okText, const juce::String& cancelText,
                 std::function<void(bool confirmed)> onAnswer);

// A number typed into a one-field box. A text that is not a finite number
// reads as 0; the caller limits the value to its range.
struct NumberField
{
    juce::String name;  // "db" or "pct"
    juce::String label; // "dB:" or "%:"
    int decimals;       // of the current value shown in the field
};
inline const NumberField kDbField{"db", "dB:", 2};
inline const NumberField kPercentField{"pct", "%:", 1};

// Without icon; the confirming button takes Return, CANCEL takes Escape.
void askNumber(juce::Component* owner, const NumberField& field, const juce::String& title, const juce::String& message,
               double current, const juce::String& confirmText, std::function<void(double typed)> onConfirmed);

// A dB dialog: field "db" labelled "dB:", buttons "SET" (or `confirmText`) and "CANCEL".
void askDb(juce::Component* owner, const juce::String& title, const juce::String& message, double currentDb,
           std::function<void(double typed)> onSet, const juce::String& confirmText = "SET");

// A percentage dialog: field "pct" labelled "%:", buttons "SAVE" and "CANCEL".
void askPercent(juce::Component* owner, const juce::String& title, const juce::String& message, double currentPercent,
                std::function<void(double typed)> onSave);

// The number a dialog's text stands for: 0 unless it is finite.
double parseNumber(const juce::String& text);

// A pop-up menu opened beside `target` (or at the mouse when null); the
// chosen item id (0 when dismissed) reaches `onResult` while `owner` exists.
void showMenu(juce::PopupMenu menu, juce::Component* owner, juce::Component* target,
              std::function<void(int itemId)> onResult);

// Asks whether `file` may be replaced; `reply` gets true for REPLACE.
using ConfirmReplace = std::function<void(const juce::File& file, std::function<void(bool)> reply)>;
// The question as a box of `owner`: "REPLACE" or "CANCEL".
ConfirmReplace askReplaceFor(juce::Component* owner);

// Saves the answer of a save chooser under `extension` (".vsksong"): a name
// without it gets it, another extension is replaced. The chooser asked only
// about the name as typed, so when the extension changed the name and that
// file exists, `confirm` asks first and a decline writes nothing. `done`
// gets the result of `write` whenever it ran. An empty answer does nothing.
void saveWithExtension(const juce::File& chosen, const juce::String& extension, const ConfirmReplace& confirm,
                       std::function<bool(const juce::File&)> write, std::function<void(bool written)> done);

// Wraps a callback so that it runs only while `owner` exists.
template <typename... Args>
std::function<void(Args...)> guarded(juce::Component* owner, std::type_identity_t<std::function<void(Args...)>> fn)
{
    return [safe = juce::Component::SafePointer<juce::Component>(owner), fn = std::move(fn)](Args... args)
    {
        if (safe != nullptr && fn)
            fn(args...);
    };
}
} // namespace Corvi::dialogs

namespace Corvi
{
// A native file or folder chooser held by its owner until its callback has
// run; opening another one replaces (and closes) the previous one, and
// destroying the holder closes an open chooser without calling back.
class GuardedChooser
{
public:
    GuardedChooser() = default;
    ~GuardedChooser();

    struct Request
    {
        juce::String title;
        juce::File initial;
        juce::String patterns; // "*.cset", "*.drm;*.cdk", empty for folders
        int flags;             // juce::FileBrowserComponent flags
    };

    // `onChosen` gets the chosen file, or a default File when cancelled, while
    // `owner` exists.
    void open(juce::Component* owner, const Request& request, std::function<void(const juce::File&)> onChosen);

    bool isOpen() const { return chooser != nullptr; }
    void close();

private:
    std::unique_ptr<juce::FileChooser> chooser;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
} // namespace Corvi
