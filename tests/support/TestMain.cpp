#include "plugin/EditorSettings.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Every test runs with the framework initialised and the test thread as the message thread,
// as a host's main thread would be. The remembered editor zoom lives in a temporary folder of
// the run, so no test reads or writes the user's own.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;

    const auto settings = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ostinal-test-settings", "");
    EditorSettings::setFolder (settings);

    const auto result = RUN_ALL_TESTS();
    settings.deleteRecursively();
    return result;
}
