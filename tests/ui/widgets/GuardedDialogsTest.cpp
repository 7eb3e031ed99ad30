/*
 * Checks dialogs, menus and file choosers whose answers go to a callback tied to an owner
 * component. Opening one returns at once and the answer arrives later through the message loop, so
 * the tests open, pump, find the modal component, answer it and pump again before looking at the
 * result. Deleting the owner between opening and answering shows that the callback is then
 * dropped. Number parsing and the save helper need no dialog; the save helper gets its question,
 * its write and its report as functions.
 */
#include "ui/widgets/GuardedDialogs.h"

#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Corvi::dialogs;

namespace
{
// Pumps first, since the box comes up through the message loop. Gives nullptr when no modal
// component is open or the front one is not an AlertWindow, so callers check before using it. The
// pointer does not own the window.
juce::AlertWindow* openAlert()
{
    Corvi::test::pumpMessages(30);
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    return dynamic_cast<juce::AlertWindow*>(modal);
}

// Answers the open alert with `button` after typing `text` into `field`.
void answer(juce::AlertWindow& alert, const juce::String& field, const juce::String& text, const juce::String& button)
{
    // A box without that field skips the typing, which is how the plain OK/Cancel boxes are
    // answered.
    if (auto* editor = alert.getTextEditor(field))
        editor->setText(text);
    alert.triggerButtonClick(button);
    // JUCE delivers modal results asynchronously, so the callback has not run until messages are
    // pumped. The alert may be gone afterwards; fetch the next one with openAlert.
    Corvi::test::pumpMessages(60);
}
} // namespace

TEST(GuardedDialogs, ReadTypedNumbersAndTreatAnythingElseAsZero)
{
    // Leading spaces and a trailing unit are accepted. The zeros for nan and inf matter because
    // NaN compares unequal to everything, so it would slip through later range checks.
    const std::pair<const char*, double> cases[] = {
        {"12.5", 12.5}, {" -3 ", -3}, {"55dB", 55}, {"abc", 0}, {"", 0}, {"nan", 0}, {"inf", 0}, {"-inf", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseNumber(text), value) << text;
}

TEST(GuardedDialogs, ACallbackNeverReachesAnOwnerThatHasGone)
{
    auto owner = std::make_unique<juce::Component>();
    int calls = 0;
    // The callback adds its argument, so the total tells which calls arrived: 2 from the first,
    // and 7 if the one after the owner's end had got through as well.
    auto callback = guarded<int>(owner.get(), [&](int v) { calls += v; });
    callback(2);
    owner.reset();
    callback(5);
    EXPECT_EQ(calls, 2);
}

TEST(GuardedDialogs, ADbDialogHasItsFieldAndButtonsAndReportsTheTypedValue)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    juce::Component owner;
    std::optional<double> typed;
    askDb(&owner, "SLOT BASE TRIM",
          "A fixed dB trim on this style slot, applied AFTER the style's own\nlevel and after the fader - for a part "
          "sent far too loud or too quiet.",
          -3.5, [&](double v) { typed = v; });

    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "SLOT BASE TRIM");
    ASSERT_NE(alert->getTextEditor("db"), nullptr);
    // The starting value is shown with two decimals, so -3.5 reads -3.50; the percentage dialog
    // shows one.
    EXPECT_EQ(alert->getTextEditorContents("db"), "-3.50");
    ASSERT_EQ(alert->getNumButtons(), 2);
    Corvi::test::savePng(Corvi::test::snapshot(*alert), "db_dialog");
    answer(*alert, "db", "55", "SET");
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(*typed, 55.0);

    // Cleared so that the 55 from the first dialog cannot be mistaken for an answer to the second.
    typed.reset();
    askDb(
        &owner, "BASE UNITY", "Base level.", 0, [&](double v) { typed = v; }, "SAVE");
    alert = openAlert();
    ASSERT_NE(alert, nullptr);
    answer(*alert, "db", "4", "CANCEL");
    EXPECT_FALSE(typed.has_value()) << "CANCEL reports nothing";
}

TEST(GuardedDialogs, APercentageDialogAnsweredAfterItsOwnerClosedDoesNothing)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    auto owner = std::make_unique<juce::Component>();
    bool called = false;
    askPercent(owner.get(), "DELAY WET BASE", "What full WET is worth on the delay.", 50,
               [&](double) { called = true; });

    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getTextEditorContents("pct"), "50.0");
    // The alert outlives its owner and can still be answered, so the check has to be made when the
    // result arrives, not when the dialog opens.
    owner.reset();
    answer(*alert, "pct", "120", "SAVE");
    EXPECT_FALSE(called);
}

TEST(GuardedDialogs, AnOkCancelBoxReportsWhichButtonWasPressed)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    juce::Component owner;
    std::optional<bool> confirmed;
    askOkCancel(&owner, juce::MessageBoxIconType::WarningIcon, "Unlearn all MIDI assignments", "Sure?", "UNLEARN ALL",
                "CANCEL", [&](bool ok) { confirmed = ok; });
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    answer(*alert, {}, {}, "UNLEARN ALL");
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_TRUE(*confirmed);

    // Here both buttons report, unlike the number dialogs, where CANCEL is silent. confirmed still
    // holds true from the first box, so reading false proves that the second callback ran.
    askOkCancel(&owner, juce::MessageBoxIconType::WarningIcon, "Rebuild every set?", "", "Rebuild", "Cancel",
                [&](bool ok) { confirmed = ok; });
    alert = openAlert();
    ASSERT_NE(alert, nullptr);
    answer(*alert, {}, {}, "Cancel");
    EXPECT_FALSE(*confirmed);
}

TEST(GuardedDialogs, AMessageBoxCallsBackOnlyWhileItsOwnerExists)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    auto owner = std::make_unique<juce::Component>();
    int closed = 0;
    showMessage(owner.get(), juce::MessageBoxIconType::WarningIcon, "Could not load that SFZ", "No regions.", {},
                [&] { ++closed; });
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    // Ends the modal state directly instead of clicking, so the check does not depend on what the
    // button is called.
    alert->exitModalState(0);
    Corvi::test::pumpMessages(60);
    EXPECT_EQ(closed, 1);

    showMessage(owner.get(), juce::MessageBoxIconType::NoIcon, "About baking", "Text.", "Close", [&] { ++closed; });
    alert = openAlert();
    ASSERT_NE(alert, nullptr);
    owner.reset();
    alert->exitModalState(0);
    Corvi::test::pumpMessages(60);
    EXPECT_EQ(closed, 1);
}

namespace
{
// Opens a one-item menu for `owner`; its results land in `results`.
void openMenu(juce::Component* owner, std::vector<int>& results)
{
    // This menu is destroyed when the function returns, before a result arrives, so the open menu
    // cannot depend on it. The results vector is captured by reference and must outlive the
    // pumping in the caller.
    juce::PopupMenu menu;
    menu.addSectionHeader("Replace SNARE with");
    menu.addItem(2000, "Standard");
    showMenu(menu, owner, nullptr, [&results](int id) { results.push_back(id); });
}
} // namespace

TEST(GuardedDialogs, AMenuResultReachesALivingOwner)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    juce::Component owner;
    std::vector<int> results;
    openMenu(&owner, results);
    Corvi::test::pumpMessages(60);
    juce::PopupMenu::dismissAllActiveMenus();
    Corvi::test::pumpMessages(60);
    // Dismissing the menu without a choice still reports, with JUCE's id 0 instead of the item's
    // 2000.
    EXPECT_EQ(results, (std::vector<int>{0}));
}

TEST(GuardedDialogs, AMenuResultNeverReachesAClosedOwner)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    auto owner = std::make_unique<juce::Component>();
    std::vector<int> results;
    openMenu(owner.get(), results);
    // The owner goes before messages are pumped, so both the showing of the menu and its dismissal
    // happen without it.
    owner.reset();
    Corvi::test::pumpMessages(60);
    juce::PopupMenu::dismissAllActiveMenus();
    Corvi::test::pumpMessages(60);
    EXPECT_TRUE(results.empty());
}

TEST(GuardedChooser, ANewChooserReplacesTheOpenOneAndAClosedOneNeverCallsBack)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    juce::Component owner;
    Corvi::GuardedChooser chooser;
    std::vector<juce::String> calls;
    const int open = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);

    chooser.open(&owner, {"Load Corvinthal set", home, "*.cset", open},
                 [&](const juce::File&) { calls.push_back("first"); });
    Corvi::test::pumpMessages(60);
    // Opening again while the first chooser is up drops the first one silently: its callback does
    // not run, not even with the empty file that stands for a cancel. That is why the list below
    // holds a single entry.
    chooser.open(&owner, {"Load kit", home, "*.drm;*.cdk", open},
                 [&](const juce::File& f) { calls.push_back(f == juce::File() ? "cancelled" : f.getFileName()); });
    Corvi::test::pumpMessages(60);
    EXPECT_TRUE(chooser.isOpen());

    auto* dialog = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    ASSERT_NE(dialog, nullptr);
    dialog->exitModalState(0);
    Corvi::test::pumpMessages(100);
    EXPECT_EQ(calls, (std::vector<juce::String>{"cancelled"}));
    EXPECT_FALSE(chooser.isOpen()) << "let go once its callback has run";

    chooser.open(&owner, {"Save song", home, "*.vsksong", open}, [&](const juce::File&) { calls.push_back("late"); });
    Corvi::test::pumpMessages(60);
    // Closing from code differs from a cancel by the user: the callback is dropped, so no "late"
    // entry joins the one already in the list.
    chooser.close();
    Corvi::test::pumpMessages(60);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(SaveWithExtension, AddsOrReplacesTheExtensionAndAsksBeforeReplacingAnotherFile)
{
    const juce::File folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("saves");
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(folder.getChildFile("Old.vsksong").replaceWithText("old"));
    ASSERT_TRUE(folder.getChildFile("Kept.vsksong").replaceWithText("kept"));

    struct Case
    {
        const char* chosen;
        bool answer;         // the reply when asked
        const char* written; // "" when nothing is written
        bool asked;
    };
    // The question is asked when the final name exists and differs from the chosen one. "Old"
    // becomes Old.vsksong, which exists, so it is asked about; "Take.mid" becomes Take.vsksong,
    // which does not. "Kept.txt" leads to an existing file too, and the refusal leaves that file
    // untouched.
    const Case cases[] = {
        {"New", true, "New.vsksong", false},         {"Take.mid", true, "Take.vsksong", false},
        {"Old.vsksong", true, "Old.vsksong", false}, // the chooser asked about this very name
        {"Old", true, "Old.vsksong", true},          {"Kept.txt", false, "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        bool asked = false;
        juce::String written;
        std::optional<bool> result;
        saveWithExtension(
            folder.getChildFile(c.chosen), ".vsksong",
            [&](const juce::File&, std::function<void(bool)> reply)
            {
                asked = true;
                reply(c.answer);
            },
            [&](const juce::File& f)
            {
                written = f.getFileName();
                return f.replaceWithText("new");
            },
            [&](bool ok) { result = ok; });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(written, juce::String(c.written));
        // The result is reported only after a write was attempted; a refused replacement ends
        // without a report.
        EXPECT_EQ(result.has_value(), written.isNotEmpty());
    }
    EXPECT_EQ(folder.getChildFile("Kept.vsksong").loadFileAsString(), "kept");

    bool called = false;
    // The question and the report are empty functions here. Calling either would throw, so the
    // test also shows that a cancelled choice reaches neither.
    saveWithExtension({}, ".vsksong", {}, [&](const juce::File&) { return called = true; }, {});
    EXPECT_FALSE(called) << "a cancelled chooser writes nothing";
}
