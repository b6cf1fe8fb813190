#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Pop-up menus shown without a modal loop: a modal loop inside a plug-in window can hang hosts.
// While the menu shows, the owner's flag `open` is true; when it closes, the flag is cleared
// and `chosen (itemId)` runs on the owner (0: dismissed). An owner deleted meanwhile (the
// editor closed with the menu open) is left alone.
namespace AsyncPopupMenu
{
    template <typename Owner>
    void show (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
               Owner& owner, bool Owner::* open, void (Owner::* chosen) (int))
    {
        owner.*open = true;
        menu.showMenuAsync (options, [safeOwner = juce::Component::SafePointer<Owner> (&owner), open, chosen] (int itemId)
        {
            auto* alive = safeOwner.getComponent();

            if (alive == nullptr)
                return;

            alive->*open = false;
            (alive->*chosen) (itemId);
        });
    }
}
