/*
 * Checks the hub that lays a transparent drop target over each control and turns clicks and drops
 * on it into assignments. A target is a child of its control, lets clicks through until a source
 * is armed, and hands the kind and number of a source to the hub, which calls onAssign with the
 * control and its action. The fixture records those calls and stands in for the armed source, so
 * each test drives a target directly and reads the list.
 */
#include "ui/widgets/RemoteAssignHub.h"

#include <gtest/gtest.h>

using Corvi::RemoteAssignHub;
using Corvi::RemoteDropTarget;
using Corvi::RemoteId;
using Corvi::RemoteMap;

namespace
{
struct Assigned
{
    RemoteId id;
    juce::Component* control;
    RemoteMap::Kind kind;
    int number;
};

class HubFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control.setBounds(0, 0, 80, 30);
        hub.onAssign = [this](RemoteId id, juce::Component& c, RemoteMap::Kind kind, int number) {
            calls.push_back({id, &c, kind, number});
        };
        // Read afresh at each question, so a test arms the hub simply by setting the flag.
        hub.isArmed = [this] { return armed; };
        hub.armedSource = [] { return std::pair{RemoteMap::controller, 7}; };
    }

    juce::MouseEvent mouseEvent(RemoteDropTarget& target, juce::ModifierKeys mods, int clicks)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at(5.0f, 5.0f);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, at, now, clicks,
                                false);
    }

    RemoteDropTarget::SourceDetails linkDrag(RemoteDropTarget& target, int kind, int number)
    {
        // The object is reference counted; the var built from it below takes it over, so it needs
        // no delete.
        auto* description = new juce::DynamicObject();
        description->setProperty(RemoteDropTarget::kKindProperty, kind);
        description->setProperty(RemoteDropTarget::kNumberProperty, number);
        return {juce::var(description), &target, {5, 5}};
    }

    // Declared before the hub so that it is destroyed after it: the hub takes its targets off
    // controls that must still exist.
    juce::Component control;
    RemoteAssignHub hub;
    std::vector<Assigned> calls;
    bool armed = false;
};
} // namespace

TEST_F(HubFixture, AttachingTwiceKeepsOneTargetBoundToTheLaterAction)
{
    hub.attach(control, RemoteId::var1);
    // A second attach rebinds the existing target. Two stacked targets would leave the older
    // action behind the newer one.
    hub.attach(control, RemoteId::hold);
    ASSERT_EQ(hub.targets.size(), 1);
    ASSERT_EQ(control.getNumChildComponents(), 1);
    auto& target = *hub.targets[0];
    target.onDrop(RemoteMap::note, 40);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, RemoteId::hold);
    EXPECT_EQ(calls[0].control, &control);
    EXPECT_EQ(calls[0].kind, RemoteMap::note);
    EXPECT_EQ(calls[0].number, 40);
}

TEST_F(HubFixture, TheTargetCoversItsControlInFrontAndFollowsItsSize)
{
    juce::Component label;
    control.addAndMakeVisible(label);
    hub.attach(control, RemoteId::tempo);
    auto* target = hub.targets[0];
    EXPECT_EQ(target->getBounds(), control.getLocalBounds());
    // JUCE keeps children in back-to-front order, so the last index is the front. The label was
    // there first and must not cover the target.
    EXPECT_EQ(control.getIndexOfChildComponent(target), control.getNumChildComponents() - 1);
    EXPECT_TRUE(target->isVisible());
    EXPECT_FALSE(target->getWantsKeyboardFocus());

    control.setSize(120, 44);
    EXPECT_EQ(target->getBounds(), control.getLocalBounds());
    juce::Component later;
    // This child now lies in front of the target, which stays behind it until the next change in
    // the hierarchy.
    control.addAndMakeVisible(later);
    juce::Component page;
    page.addAndMakeVisible(control); // a change above the control brings it to the front again
    EXPECT_EQ(control.getIndexOfChildComponent(target), control.getNumChildComponents() - 1);
}

TEST_F(HubFixture, ClicksReachTheTargetOnlyWhileASourceIsArmed)
{
    hub.attach(control, RemoteId::playStop);
    auto& target = *hub.targets[0];
    EXPECT_FALSE(target.hitTest(5, 5));
    // Calling the handler directly bypasses hitTest, so this checks that mouseUp tests the armed
    // state for itself.
    target.mouseUp(mouseEvent(target, juce::ModifierKeys::leftButtonModifier, 1));
    EXPECT_TRUE(calls.empty()) << "an unarmed release is the control's own";

    armed = true;
    EXPECT_TRUE(target.hitTest(5, 5));
    target.mouseUp(mouseEvent(target, juce::ModifierKeys::leftButtonModifier, 1));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, RemoteMap::controller) << "the armed source";
    EXPECT_EQ(calls[0].number, 7);

    // Armed but with no way to ask for the source: the assignment is still reported, with none and
    // -1 in place of a source.
    hub.armedSource = nullptr;
    target.mouseUp(mouseEvent(target, juce::ModifierKeys::leftButtonModifier, 1));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, RemoteMap::none);
    EXPECT_EQ(calls[1].number, -1);
}

TEST_F(HubFixture, ARightDoubleClickOpensThePopupWithoutASource)
{
    hub.attach(control, RemoteId::solo2);
    auto& target = *hub.targets[0];
    // armed is false throughout this test, so the right double-click works without arming, and a
    // left one is left alone.
    target.mouseDoubleClick(mouseEvent(target, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE(calls.empty());
    target.mouseDoubleClick(mouseEvent(target, juce::ModifierKeys::rightButtonModifier, 2));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, RemoteId::solo2);
    EXPECT_EQ(calls[0].kind, RemoteMap::none);
    EXPECT_EQ(calls[0].number, -1);
}

TEST_F(HubFixture, ADroppedLinkSourceIsAssignedAndHighlightedWhileHovering)
{
    hub.attach(control, RemoteId::masterVol);
    auto& target = *hub.targets[0];
    const auto drag = linkDrag(target, RemoteMap::note, 0);
    EXPECT_TRUE(target.isInterestedInDragSource(drag));
    EXPECT_FALSE(target.isInterestedInDragSource({juce::var("text"), &target, {}}));
    auto* kindOnly = new juce::DynamicObject();
    kindOnly->setProperty(RemoteDropTarget::kKindProperty, RemoteMap::note);
    const RemoteDropTarget::SourceDetails partial{juce::var(kindOnly), &target, {5, 5}};
    EXPECT_FALSE(target.isInterestedInDragSource(partial)) << "a source without its number";
    // Dropped despite the refusal above, to show that the drop itself checks for both properties.
    target.itemDropped(partial);
    EXPECT_TRUE(calls.empty());

    // The point is the middle of the 80 by 30 target, so a highlight drawn only as an outline
    // would not pass.
    const auto clearPixel = target.createComponentSnapshot(target.getLocalBounds()).getPixelAt(40, 15);
    EXPECT_EQ(clearPixel.getAlpha(), 0) << "transparent while nothing hovers";
    target.itemDragEnter(drag);
    EXPECT_TRUE(target.dragOver);
    const auto lit = target.createComponentSnapshot(target.getLocalBounds()).getPixelAt(40, 15);
    EXPECT_GT(lit.getAlpha(), 0);
    EXPECT_GT(lit.getBlue(), lit.getRed());

    target.itemDropped(drag);
    // The drop clears the highlight itself, as no itemDragExit is sent here.
    EXPECT_FALSE(target.dragOver);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, RemoteId::masterVol);
    EXPECT_EQ(calls[0].kind, RemoteMap::note);
    EXPECT_EQ(calls[0].number, 0) << "note 0 is a source like any other";
}

TEST_F(HubFixture, TheHubTakesItsTargetsAwayWhenItGoes)
{
    juce::Component other;
    {
        // Lives in an inner scope so that it goes while both controls still exist and their child
        // counts can be read.
        RemoteAssignHub local;
        local.attach(control, RemoteId::var1);
        local.attach(other, RemoteId::var2);
        EXPECT_EQ(local.targets.size(), 2);
    }
    EXPECT_EQ(control.getNumChildComponents(), 0);
    EXPECT_EQ(other.getNumChildComponents(), 0);
}
