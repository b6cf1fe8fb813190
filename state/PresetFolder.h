#pragma once

#include <juce_core/juce_core.h>

// Where preset files live: by default the user's application-data folder / maker / product.
// Tests give the processor one in a temporary folder instead.
class PresetFolder
{
public:
    PresetFolder();
    explicit PresetFolder (const juce::File& location);

    const juce::File& getLocation() const noexcept { return location; }

    // Creates the folder (and its parents) when missing; a failure is left for the file
    // actions to meet, which then end silently.
    void createIfMissing() const;

private:
    juce::File location;
};
