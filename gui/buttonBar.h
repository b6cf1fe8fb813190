#pragma once

#include "FillButton.h"
#include "TabButton.h"
#include "processor/EditorTab.h"

#include <functional>

// The 20-px tab strip at the left edge of the row area: "beats" above "humanisation", and the
// "fill" switch at the bottom. A click on a tab calls onChoose with it.
class buttonBar : public juce::Component
{
public:
    explicit buttonBar (EditorFeed& feed);

    void resized() override;

    // Marks the tab of the view shown.
    void show (EditorTab::Tab tab);

    std::function<void (EditorTab::Tab)> onChoose;

    TabButton& tabButton (EditorTab::Tab tab) { return tab == EditorTab::Tab::beats ? beatsTab : humanisationTab; }
    FillButton& getFillButton() noexcept { return fillButton; }

private:
    TabButton humanisationTab { "humanisation" };
    TabButton beatsTab { "beats" };
    FillButton fillButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (buttonBar)
};
