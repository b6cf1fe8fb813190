/*
 * Turns one stepped parameter into a button with a menu. A click either flips a two-value
 * parameter at once or opens the menu from makeMenu(), whose answer comes back later in
 * menuItemChosen(). Both ways end in choose(), which hands the new value to the edits; the button
 * keeps no copy of it, so value() reads the live one.
 */
#include "ChoiceButton.h"

#include "AsyncPopupMenu.h"
#include "Palette.h"

namespace
{
    constexpr int valuesInOneMenu = 17;   // up to "any" and channels 1 to 16
    constexpr int valuesPerSubmenu = 12;
}

ChoiceButton::ChoiceButton (const EditorParameters& parameters, PatternEdits& e, const juce::String& id,
                            const juce::String& name, ValueText textOfValue)
    : juce::Button (name),
      liveValue (&parameters.live (id)),
      range (parameters.range (id)),
      edits (e),
      parameterId (id),
      editName (name),
      valueText (std::move (textOfValue))
{
}

ChoiceButton::~ChoiceButton()
{
    // The editor closed while the menu was open: close it too (it uses this button's look).
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

int ChoiceButton::value() const
{
    return juce::roundToInt (range.snapToLegalValue (liveValue->load()));
}

juce::PopupMenu ChoiceButton::makeMenu() const
{
    const auto first = juce::roundToInt (range.start);
    const auto last = juce::roundToInt (range.end);
    const auto current = value();
    auto addItems = [&] (juce::PopupMenu& menu, int from, int to)
    {
        // Item IDs start at 1 because 0 means dismissed: in a range from -1 to 127, value -1 gets
        // ID 1 and value 60 gets ID 62. menuItemChosen() does the reverse, so the two must change
        // together.
        for (int v = from; v <= to; ++v)
            menu.addItem (v - first + 1, valueText (v), true, v == current);
    };

    juce::PopupMenu menu;
    menu.setLookAndFeel (const_cast<PaletteMenuLook*> (&menuLook));

    if (last - first + 1 <= valuesInOneMenu)
    {
        addItems (menu, first, last);
        return menu;
    }

    // Submenus start at 0, or at the range's start if that is higher. For -1 to 127, -1 stays a
    // plain item and the groups run 0 to 11, 12 to 23 and so on, the last being 120 to 127. A
    // range wholly below 0 gives last + 1, so no submenu is made.
    const auto grouped = juce::jlimit (first, last + 1, 0);
    addItems (menu, first, grouped - 1);

    for (int from = grouped; from <= last; from += valuesPerSubmenu)
    {
        const auto to = juce::jmin (last, from + valuesPerSubmenu - 1);
        juce::PopupMenu group;
        addItems (group, from, to);
        menu.addSubMenu (valueText (from) + " to " + valueText (to), group, true, nullptr, current >= from && current <= to);
    }

    return menu;
}

void ChoiceButton::menuItemChosen (int itemId)
{
    const auto first = juce::roundToInt (range.start);
    const auto chosen = first + itemId - 1;

    if (itemId <= 0 || chosen > juce::roundToInt (range.end))
        return;

    choose (chosen);
}

void ChoiceButton::choose (int newValue)
{
    edits.apply (editName, { { parameterId, static_cast<float> (newValue) } });
    repaint();
}

void ChoiceButton::clicked()
{
    // A distance of 1 between the ends means two values, so a click picks the other one without a
    // menu.
    if (juce::roundToInt (range.end - range.start) == 1)
    {
        choose (value() == juce::roundToInt (range.start) ? juce::roundToInt (range.end) : juce::roundToInt (range.start));
        return;
    }

    AsyncPopupMenu::show (makeMenu(), juce::PopupMenu::Options().withTargetComponent (this),
                          *this, &ChoiceButton::menuOpen, &ChoiceButton::menuItemChosen);
}

void ChoiceButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto face = getLocalBounds().toFloat();
    const auto corner = juce::jmin (6.0f, face.getHeight() * 0.5f);

    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    g.fillRoundedRectangle (face, corner);

    g.setColour (Palette::plum);
    g.setFont (juce::Font (juce::jmin (14.0f, face.getHeight() - 2.0f)));
    g.drawText (shownText(), getLocalBounds(), juce::Justification::centred, false);
}
