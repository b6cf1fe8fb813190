/*
 * Lays the two tab views over each other at the same bounds and makes visible the one that matches
 * `tab`, both on opening and after each choice.
 */
#include "mainFrame.h"

mainFrame::mainFrame (EditorFeed& feed)
    : tabs (feed),
      rhythms (feed),
      humanisation (feed)
{
    addAndMakeVisible (tabs);
    addChildComponent (rhythms);
    addChildComponent (humanisation);

    tab = EditorTab::readRemembered();
    rhythms.setVisible (tab == EditorTab::Tab::beats);
    humanisation.setVisible (tab == EditorTab::Tab::humanisation);
    tabs.show (tab);
    // Set last, so nothing in this constructor can reach showTab and write the remembered tab
    // back.
    tabs.onChoose = [this] (EditorTab::Tab chosen) { showTab (chosen); };
}

void mainFrame::showTab (EditorTab::Tab chosen)
{
    tab = chosen;
    rhythms.setVisible (tab == EditorTab::Tab::beats);
    humanisation.setVisible (tab == EditorTab::Tab::humanisation);
    tabs.show (tab);
    EditorTab::remember (tab);
}

void mainFrame::resized()
{
    scroll.setBounds (927, 0, 18, 530);
    tabs.setBounds (0, 0, 20, 530);
    rhythms.setBounds (20, 0, 906, 530);
    humanisation.setBounds (20, 0, 906, 530);
}
