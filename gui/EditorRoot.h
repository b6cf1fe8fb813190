#pragma once

#include "ClipDragHandle.h"
#include "TransportStrip.h"
#include "pluginBounds.h"

#include <memory>

class EditingSession;
class OstinalAudioProcessor;

// Everything the editor shows, laid out at 100 %: the window art, menu and rows
// (pluginBounds), the clip drag handle in the top bar and, in the standalone app only, the
// transport strip below the rows. The editor scales it whole.
class EditorRoot : public juce::Component
{
public:
    EditorRoot (OstinalAudioProcessor& processor, EditingSession& editing, EditorFeed& feed);

    // The size in a plug-in host; the standalone app adds the transport strip's height.
    static constexpr int width = 986;
    static constexpr int height = 623;

    void resized() override;

private:
    pluginBounds background;
    ClipDragHandle clipHandle;
    std::unique_ptr<TransportStrip> transport;   // standalone app only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorRoot)
};
