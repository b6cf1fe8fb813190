#include "processor/EditorSettings.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Every test runs with the framework initialised and the test thread as the message thread,
// as a host's main thread would be. The editor settings live in a temporary folder of the run,
// so no test reads or writes the user's own.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;

    // A folder of this process's own, made at once: test processes run side by side, and a
    // name that is merely free now could be taken by another before either writes to it.
    const auto settings = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("ostinal-test-settings-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), "");
    settings.createDirectory();
    EditorSettings::setFolder (settings);

    const auto result = RUN_ALL_TESTS();
    settings.deleteRecursively();
    return result;
}
