#pragma once

#include "gui/EditorFeed.h"
#include "gui/controls/PaletteLabelLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The number in a captioned selector: a label edited by typing that also follows its
// parameter, through the editor's feed (so a value changed on the audio thread or a host's
// thread reaches the text on the message thread, at the feed's next delivery).
class selectorLabel : public juce::Label
{
public:
    selectorLabel (EditorFeed& feed, const juce::String& parameterId);
    ~selectorLabel() override;

    // A typed entry as a number from 1 to 32: the leading number of the text (none reads as
    // 0); 0, negatives and NaN give 1, anything above 32 gives 32.
    static float parseEntry (const juce::String& text);

    // Shows a value as decimal text (4 as "4", 4.5 as "4.5") without telling the listeners.
    void showValue (float value);

    // Shows the live value.
    void showLiveValue() { showValue (liveValue.load()); }

protected:
    const juce::String parameterId;
    const std::atomic<float>& liveValue;

private:
    juce::SharedResourcePointer<PaletteLabelLook> look;
};
