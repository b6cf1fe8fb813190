#pragma once

#include <juce_core/juce_core.h>

// Which view the editor shows beside its tabs: the rows ("beats") or the humanisation
// controls. The last choice is kept in the editor settings (see EditorSettings), so the
// editor opens again, in any instance, at the tab last chosen.
namespace EditorTab
{
    enum class Tab
    {
        beats,
        humanisation
    };

    // The remembered tab: beats when none was chosen yet or the file holds no tab. Message thread.
    Tab readRemembered();

    // Remembers a choice. Message thread.
    void remember (Tab tab);
}
