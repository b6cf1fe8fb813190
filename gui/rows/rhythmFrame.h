#pragma once

#include "beatStrip.h"

#include <memory>
#include <vector>

// Holds the five rhythm rows, stacked from the top in rhythm-index order.
class rhythmFrame : public juce::Component
{
public:
    explicit rhythmFrame (EditorFeed& feed);

    void resized() override;

private:
    std::vector<std::unique_ptr<beatStrip>> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (rhythmFrame)
};
