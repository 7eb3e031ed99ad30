#include "base/VeskPaths.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    Corvi::test::ScopedTestHome home;
    // Code that reads the root before any processor has set it finds this one too.
    Corvi::VeskPaths::rootRef() = Corvi::test::homeDefaultRoot();
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
