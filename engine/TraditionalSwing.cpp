/*
 * Keeps a shared reference to the parameter tree it is handed.
 */
#include "TraditionalSwing.h"

void TraditionalSwing::passParameterTree (std::shared_ptr<juce::AudioProcessorValueTreeState> tree)
{
    parameterTree = std::move (tree);
}
