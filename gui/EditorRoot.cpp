/*
 * Builds the editor's parts at 100 % and places them at fixed pixel positions. The transport strip
 * is created only under the standalone wrapper, so its pointer also tells the size and the layout
 * whether it exists.
 */
#include "EditorRoot.h"

#include "processor/PluginProcessor.h"
#include "editing/EditingSession.h"

EditorRoot::EditorRoot (OstinalAudioProcessor& processor, EditingSession& editing, EditorFeed& feed)
    : background (feed, editing, [&processor] { return processor.getPresetName(); }),
      clipHandle (processor, editing.getFileActions().getMidiExport())
{
    addAndMakeVisible (background);
    addAndMakeVisible (clipHandle);

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        transport = std::make_unique<TransportStrip> (processor.getFreeClock());
        addAndMakeVisible (*transport);
    }

    // Comes after the children exist, because setting the size runs resized(), which places them:
    // 623 high without the strip, 655 with it.
    setSize (width, height + (transport != nullptr ? TransportStrip::height : 0));
}

void EditorRoot::resized()
{
    background.setBounds (0, 0, width, height);

    // In the empty right part of the preset name plate, level with the plate's middle.
    clipHandle.setBounds (518, 26, 116, 22);

    if (transport != nullptr)
        transport->setBounds (0, height, width, TransportStrip::height);
}
