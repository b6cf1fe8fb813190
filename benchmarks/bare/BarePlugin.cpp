#include "BareProcessor.h"

// The framework's plug-in wrappers build the processor through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BareProcessor();
}
