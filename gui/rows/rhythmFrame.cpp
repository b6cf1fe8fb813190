#include "rhythmFrame.h"

#include "pattern/ParameterIds.h"

namespace
{
    constexpr int rowHeight = 104;
}

rhythmFrame::rhythmFrame (EditorFeed& feed)
{
    for (int r = 0; r < PatternSize::numRows; ++r)
        rows.push_back (std::make_unique<beatStrip> (feed, r));

    for (auto& row : rows)
        addAndMakeVisible (*row);
}

void rhythmFrame::resized()
{
    // Each row takes the next slice from the top; whatever height is left over (10 px at
    // the frame's 530) stays empty at the bottom.
    auto area = getLocalBounds();

    for (auto& row : rows)
        row->setBounds (area.removeFromTop (juce::jmin (rowHeight, area.getHeight())));
}
