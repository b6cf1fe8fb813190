#pragma once

#include "TabButton.h"
#include "plugin/EditorTab.h"

#include <functional>

// The 20-px tab strip at the left edge of the row area: "beats" above "humanisation". A
// click on a tab calls onChoose with it.
class buttonBar : public juce::Component
{
public:
    buttonBar();

    void resized() override;

    // Marks the tab of the view shown.
    void show (EditorTab::Tab tab);

    std::function<void (EditorTab::Tab)> onChoose;

    TabButton& tabButton (EditorTab::Tab tab) { return tab == EditorTab::Tab::beats ? beatsTab : humanisationTab; }

private:
    TabButton humanisationTab { "humanisation" };
    TabButton beatsTab { "beats" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (buttonBar)
};
