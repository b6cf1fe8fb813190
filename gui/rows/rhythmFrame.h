#pragma once

#include "beatStrip.h"

#include <memory>
#include <vector>

// Holds the five rhythm rows, stacked from the top in rhythm-index order.
class rhythmFrame : public juce::Component
{
public:
    rhythmFrame (const std::shared_ptr<juce::AudioProcessorValueTreeState>& state, PatternEdits& edits);

    void resized() override;

    // Asks every row to re-read the labels that no attachment keeps up to date.
    void refreshUnboundLabels();

    // Hands the playhead to every row.
    void showPlayhead (const PlayheadState& playhead);

private:
    std::vector<std::unique_ptr<beatStrip>> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (rhythmFrame)
};
