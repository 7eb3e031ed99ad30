/*
 * Tests the popup that ties a remote source, a note or a controller, to an action. openFor writes
 * to the shared RemoteMap at once, so cancel has to put the old assignment back. The fixture
 * counts the popup's change and close callbacks, and the tests read the map directly beside what
 * the labels and buttons show.
 */
#include "ui/sets/AssignPopup.h"

#include <gtest/gtest.h>

using Corvi::AssignPopup;
using Corvi::RemoteId;
using Corvi::RemoteMap;

namespace
{
struct Popup : ::testing::Test
{
    Popup()
    {
        // The map is one shared instance that outlives the fixture, so what an earlier test
        // assigned has to go first.
        map.reset();
        popup.onChange = [this] { ++writes; };
        popup.onClose = [this] { ++closes; };
    }
    int kindOf(RemoteId id) const { return map.kind[(size_t) id].load(); }
    int numberOf(RemoteId id) const { return map.number[(size_t) id].load(); }

    RemoteMap& map = RemoteMap::get();
    AssignPopup popup;
    int writes = 0;
    int closes = 0;
};
} // namespace

TEST_F(Popup, ANewSourceMovesToTheActionAndCancelGivesBackTheOldOne)
{
    map.assign(RemoteId::var1, RemoteMap::note, 36, RemoteMap::toggle);
    map.assign(RemoteId::var2, RemoteMap::controller, 20, RemoteMap::push);
    // Note 36 still belongs to var1. Opening takes it from there, gives it to var2 and turns
    // var2's mode from push to toggle, all reported as a single change.
    popup.openFor(RemoteId::var2, RemoteMap::note, 36);
    EXPECT_EQ(kindOf(RemoteId::var1), RemoteMap::none);
    EXPECT_EQ(popup.assignment.getText(), "PAD 36");
    EXPECT_EQ(map.mode[(size_t) RemoteId::var2].load(), RemoteMap::toggle);
    EXPECT_EQ(popup.toggleButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff1885a5));
    EXPECT_EQ(writes, 1);

    popup.cancel();
    EXPECT_EQ(kindOf(RemoteId::var2), RemoteMap::controller);
    EXPECT_EQ(numberOf(RemoteId::var2), 20);
    EXPECT_EQ(map.mode[(size_t) RemoteId::var2].load(), RemoteMap::push);
    EXPECT_EQ(kindOf(RemoteId::var1), RemoteMap::none) << "the removal on opening stays";
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(closes, 1);
}

TEST_F(Popup, ModeButtonsFollowTheKindOfAction)
{
    popup.openFor(RemoteId::tempo, RemoteMap::controller, 7);
    EXPECT_TRUE(popup.knobButton.isEnabled());
    EXPECT_FALSE(popup.pushButton.isEnabled());
    EXPECT_EQ(popup.hint.getText(), "continuous control");
    EXPECT_EQ(map.mode[(size_t) RemoteId::tempo].load(), RemoteMap::knob);

    // Opened without a source, the action stays unassigned, though its mode buttons are already
    // set for a switch.
    popup.openFor(RemoteId::hold, RemoteMap::none, -1);
    EXPECT_TRUE(popup.pushButton.isEnabled());
    EXPECT_TRUE(popup.toggleButton.isEnabled());
    EXPECT_FALSE(popup.knobButton.isEnabled());
    EXPECT_EQ(popup.assignment.getText(), "unassigned");
    EXPECT_EQ(popup.title.getText(), "HOLD");
    // Counted from here, so the check does not depend on how many writes opening makes.
    const int afterOpen = writes;
    popup.applyMode(RemoteMap::push);
    EXPECT_EQ(writes, afterOpen) << "PUSH on an unassigned action writes nothing";
}

TEST_F(Popup, ClearUnassignsAndAnInvalidIdChangesNothing)
{
    popup.openFor(RemoteId::hold, RemoteMap::note, 60);
    popup.applyMode(RemoteMap::push);
    ASSERT_EQ(map.mode[(size_t) RemoteId::hold].load(), RemoteMap::push);
    popup.clearAssignment();
    EXPECT_EQ(popup.assignment.getText(), "unassigned");
    // Clearing puts the mode back to toggle, but the button stays unlit because there is no
    // assignment to show.
    EXPECT_EQ(map.mode[(size_t) RemoteId::hold].load(), RemoteMap::toggle);
    EXPECT_EQ(popup.toggleButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff2a2a2a));

    popup.openFor((RemoteId) AssignPopup::kNoId, RemoteMap::note, 61);
    EXPECT_EQ(popup.title.getText(), "");
    EXPECT_EQ(popup.assignment.getText(), "unassigned");
    // The note offered with the invalid id must not have landed on some other action.
    EXPECT_EQ(map.findAction(RemoteMap::note, 61), -1);
}
