#pragma once

#include <juce_core/juce_core.h>

// The editor's zoom: the whole editor drawn at 75, 100, 125, 150 or 200 %. The zoom an
// instance shows is saved with its host state (see InstanceSettings); the last one chosen in
// any instance is remembered in the editor settings (EditorSettings) as the zoom new instances
// open at.
class EditorZoom
{
public:
    static constexpr int choices[] = { 75, 100, 125, 150, 200 };
    static constexpr int defaultPercent = 100;

    static bool isChoice (int percent) noexcept;

    // A length of the 100 % layout at the zoom, rounded up to whole pixels (a window that
    // holds the whole scaled layout).
    static int scale (int length, int percent) noexcept;

    // The remembered zoom: defaultPercent when none was chosen yet or the file holds no
    // choice. Message thread (or a host's thread saving the state).
    static int readRemembered();

    // Remembers a choice for new instances; choices not listed are ignored. Message thread.
    static void remember (int percent);
};
