/*
 * Shows the main window's settings tab at 1600 by 853, checks that it fills the page area, and
 * saves a picture of each sub-page, which nothing here compares with a reference.
 */
#include "tests/support/MessagePump.h"
#include "tests/support/TempRoot.h"
#include "tests/support/WidgetProbe.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

namespace
{
struct Window
{
    Window()
    {
        root.makeProcessRoot();
        main = std::make_unique<MainComponent>(processor);
    }

    // Members are destroyed in reverse order, so the window goes before the processor it was built
    // on.
    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> main;
};
} // namespace

TEST(SettingsPage, IsTheSettingsTabAndPicturesOfItsSubPagesAreTaken)
{
    Window w;
    auto& m = *w.main;
    ASSERT_NE(m.settingsTab, nullptr);
    EXPECT_EQ(&m.page(MainComponent::settingsPage), m.settingsTab);
    m.setSize(1600, 853);
    m.selectTab(MainComponent::settingsPage);
    EXPECT_EQ(m.settingsTab->getBounds(), m.pageArea.getLocalBounds());
    for (int sub = 0; sub < SettingsTab::kSubPages; ++sub)
    {
        m.settingsTab->selectPage(sub);
        Corvi::test::savePng(m.createComponentSnapshot(m.getLocalBounds()), "settings_page_" + juce::String(sub));
    }
}
