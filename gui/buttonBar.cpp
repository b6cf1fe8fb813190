/*
 * A tab click is only reported through onChoose; the strip itself changes when show() is called
 * with the tab to light.
 */
#include "buttonBar.h"

namespace
{
    constexpr int tabGroup = 1;
}

buttonBar::buttonBar (EditorFeed& feed)
    : fillButton (feed)
{
    for (auto* tab : { &humanisationTab, &beatsTab })
    {
        tab->setRadioGroupId (tabGroup);
        // A click must not light the tab by itself: show() does, and the shared radio group turns
        // the other tab off.
        tab->setClickingTogglesState (false);
        addAndMakeVisible (*tab);
    }

    addAndMakeVisible (fillButton);

    humanisationTab.onClick = [this] { if (onChoose) onChoose (EditorTab::Tab::humanisation); };
    beatsTab.onClick = [this] { if (onChoose) onChoose (EditorTab::Tab::beats); };
}

void buttonBar::show (EditorTab::Tab tab)
{
    tabButton (tab).setToggleState (true, juce::dontSendNotification);
}

void buttonBar::resized()
{
    beatsTab.setBounds (0, 10, 20, 127);
    humanisationTab.setBounds (0, 140, 20, 127);
    fillButton.setBounds (0, 460, 20, 60);
}
