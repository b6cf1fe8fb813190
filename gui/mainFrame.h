#pragma once

#include "buttonBar.h"
#include "scrollBar.h"
#include "gui/humanisation/HumanisationView.h"
#include "gui/rows/rhythmFrame.h"

// The area inside the row frame: the tab strip on the left, beside it the view of the chosen
// tab (the rows, or the humanisation controls), and the column on the right where the scroll
// bar would go. The editor opens at the tab last chosen.
class mainFrame : public juce::Component
{
public:
    explicit mainFrame (EditorFeed& feed);

    void resized() override;

    // Shows the view of a tab and remembers the choice.
    void showTab (EditorTab::Tab tab);
    EditorTab::Tab getTab() const noexcept { return tab; }

private:
    scrollBar scroll;
    buttonBar tabs;
    rhythmFrame rhythms;
    HumanisationView humanisation;
    EditorTab::Tab tab = EditorTab::Tab::beats;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (mainFrame)
};
