#include "mainFrame.h"

mainFrame::mainFrame (const std::shared_ptr<juce::AudioProcessorValueTreeState>& state, PatternEdits& edits)
    : scroll (state),
      tabs (state),
      rhythms (state, edits)
{
    addAndMakeVisible (tabs);
    addAndMakeVisible (rhythms);
}

void mainFrame::resized()
{
    scroll.setBounds (927, 0, 18, 530);
    tabs.setBounds (0, 0, 20, 530);
    rhythms.setBounds (20, 0, 906, 530);
}

void mainFrame::refreshUnboundLabels()
{
    rhythms.refreshUnboundLabels();
}
