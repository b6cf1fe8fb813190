/*
 * Turns clicks and menu choices on one beat into parameter edits, and paints the beat's settings
 * over the pad face. Values are read through pointers to the live parameters whenever a menu is
 * built or the button is painted; changes go out through edit() or padButton's own setters. The
 * feed's callbacks lead back to a repaint, so a change made elsewhere shows too. The right-click
 * menu and its result handler share the ID ranges that start at the first...Item constants.
 */
#include "BeatButton.h"

#include "gui/controls/AsyncPopupMenu.h"
#include "gui/controls/Palette.h"
#include "engine/BeatCondition.h"
#include "pattern/ParameterIds.h"

#include <cmath>
#include <iterator>

namespace
{
    constexpr float lengthBarHeight = 4.0f;
    constexpr float markFontHeight = 12.0f;

    // Items for each value of `choices` as a percentage, the one `current` holds (if any)
    // ticked.
    template <size_t n>
    void addPercentItems (juce::PopupMenu& menu, int firstItem, const float (&choices)[n], std::optional<float> current)
    {
        auto item = firstItem;

        // The tolerance is half a percentage point, as a stored float need not equal the choice
        // exactly: for a choice of 0.5, a value of 0.497 is ticked and 0.49 is not.
        for (auto choice : choices)
            menu.addItem (item++, juce::String (juce::roundToInt (choice * 100.0f)) + " %", true,
                          current.has_value() && std::abs (*current - choice) < 0.005f);
    }

    // The inverse of addPercentItems: with n = 4 and a first item of 10, IDs 10 to 13 give
    // choices[0] to choices[3], and 14 gives nullopt. The range check comes first because the ID
    // indexes the array.
    template <size_t n>
    std::optional<float> choiceOf (int itemId, int firstItem, const float (&choices)[n])
    {
        if (itemId < firstItem || itemId >= firstItem + static_cast<int> (n))
            return std::nullopt;

        return choices[itemId - firstItem];
    }
}

BeatButton::BeatButton (EditorFeed& feed, int r, int b)
    : padButton (feed, "beat", ParameterIds::beatOnOff (r, b), ParameterIds::velocity (r, b)),
      rhythmIndex (r),
      beatNumber (b),
      swingValue (&feed.parameters().live (ParameterIds::userSetSwing (r, b))),
      probabilityValue (&feed.parameters().live (ParameterIds::probability (r, b))),
      ratchetValue (&feed.parameters().live (ParameterIds::ratchet (r, b))),
      lengthValue (&feed.parameters().live (ParameterIds::userSetBeatLength (r, b))),
      lengthPerBeatValue (&feed.parameters().live (ParameterIds::lengthPerBeat (r))),
      conditionValue (&feed.parameters().live (ParameterIds::condition (r, b)))
{
    setName (juce::String (b));

    // The row's lengthPerBeat is among these because it decides whether the beat shows a length of
    // its own. On/off and velocity are not: their IDs went to padButton.
    for (const auto* value : { swingValue, probabilityValue, ratchetValue, lengthValue, lengthPerBeatValue, conditionValue })
        feed.onValueChange (*value, [this] { repaint(); });
}

BeatButton::~BeatButton()
{
    // The editor closed while the menu was open: close it too (it uses this button's look).
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

// Maps the position across the button to a swing from -1 to 1, with 0 in the middle: a fraction of
// 0.75 gives 0.5. Where fractionAlong yields nothing, there is no swing to set either.
std::optional<float> BeatButton::swingAt (int x, int width)
{
    if (const auto fraction = fractionAlong (x, width))
        return 2.0f * (*fraction - 0.5f);

    return std::nullopt;
}

void BeatButton::click (juce::ModifierKeys modifiers, const std::function<juce::Point<int>()>& mousePosition)
{
    // The order settles combined modifiers: Shift wins over Alt, and Alt over Ctrl, so Shift+Ctrl
    // sets the velocity.
    if (modifiers.isShiftDown())
    {
        setVelocityAt (mousePosition().y);
    }
    else if (modifiers.isAltDown())
    {
        // The row listens to this button and opens the beat's bar strip.
    }
    else if (modifiers.isCtrlDown())
    {
        if (const auto swing = swingAt (mousePosition().x, getWidth()))
            edit ("swing", ParameterIds::userSetSwing (rhythmIndex, beatNumber), *swing);
    }
    else
    {
        toggleOnOff();
    }
}

juce::PopupMenu BeatButton::makeChanceMenu() const
{
    juce::PopupMenu menu;
    // The cast is needed because this method is const while the menu takes a non-const look.
    menu.setLookAndFeel (const_cast<PaletteMenuLook*> (&menuLook));
    menu.addSectionHeader ("probability");
    addPercentItems (menu, firstProbabilityItem, probabilityChoices, probabilityValue->load());

    menu.addSectionHeader ("ratchet");
    const auto ratchet = juce::roundToInt (ratchetValue->load());

    // Count 1 gets firstRatchetItem itself; chanceMenuItemChosen adds the 1 back when it turns the
    // ID into a count.
    for (int count = 1; count <= 8; ++count)
        menu.addItem (firstRatchetItem - 1 + count, juce::String (count), true, count == ratchet);

    menu.addColumnBreak();
    menu.addSectionHeader ("length");
    // While the row does not play its beats' own lengths, nullopt leaves every length unticked,
    // even if this beat has one stored.
    addPercentItems (menu, firstLengthItem, lengthChoices, hasOwnLength() ? std::optional<float> (lengthValue->load()) : std::nullopt);

    menu.addSectionHeader ("condition");
    const auto condition = BeatConditions::of (conditionValue->load());

    // The parameter stores the condition's enum number, so the loop index serves as enum value,
    // menu offset and, in chanceMenuItemChosen, the value written.
    for (int c = 0; c < BeatConditions::count; ++c)
    {
        const auto choice = static_cast<BeatCondition> (c);
        menu.addItem (firstConditionItem + c, BeatConditions::nameOf (choice), true, choice == condition);
    }

    return menu;
}

void BeatButton::chanceMenuItemChosen (int itemId)
{
    // Tests whether there is a choice, not its value, so a choice of 0 % would count as well.
    if (const auto probability = choiceOf (itemId, firstProbabilityItem, probabilityChoices))
    {
        edit ("probability", ParameterIds::probability (rhythmIndex, beatNumber), *probability);
    }
    else if (itemId >= firstRatchetItem && itemId < firstRatchetItem + 8)
    {
        edit ("ratchet", ParameterIds::ratchet (rhythmIndex, beatNumber), static_cast<float> (itemId - firstRatchetItem + 1));
    }
    else if (const auto length = choiceOf (itemId, firstLengthItem, lengthChoices))
    {
        // Both changes are collected so that a single edit carries them: the length and, if
        // needed, the row's switch that makes it count.
        std::vector<PatternEdits::Change> changes { { ParameterIds::userSetBeatLength (rhythmIndex, beatNumber), *length } };

        // A length the row would not play is no choice: the row switches to its beats' own.
        if (! hasOwnLength())
            changes.push_back ({ ParameterIds::lengthPerBeat (rhythmIndex), 1.0f });

        edit ("length", changes);

        // The other beats of the row show their lengths now too.
        if (auto* strip = getParentComponent())
            strip->repaint();
    }
    else if (itemId >= firstConditionItem && itemId < firstConditionItem + BeatConditions::count)
    {
        edit ("condition", ParameterIds::condition (rhythmIndex, beatNumber), static_cast<float> (itemId - firstConditionItem));
    }
    else
    {
        // An ID outside all the ranges changes nothing and needs no repaint.
        return;
    }

    repaint();
}

void BeatButton::mouseDown (const juce::MouseEvent& event)
{
    // A right-click opens the menu instead of pressing the button, so it never toggles.
    if (! event.mods.isPopupMenu())
    {
        padButton::mouseDown (event);
        return;
    }

    // No mouse position is given, so the menu is placed by the button and not by the pointer.
    AsyncPopupMenu::show (makeChanceMenu(), juce::PopupMenu::Options().withTargetComponent (this),
                          *this, &BeatButton::menuOpen, &BeatButton::chanceMenuItemChosen);
}

void BeatButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintPad (g, highlighted, down, swingValue);

    // The value views (Shift or Ctrl while hovered) show only their value.
    const auto modifiers = juce::ModifierKeys::currentModifiers;
    if (! (highlighted && (modifiers.isShiftDown() || modifiers.isCtrlDown())))
        paintMarks (g);
}

void BeatButton::paintMarks (juce::Graphics& g) const
{
    // Probability and ratchet are clamped before use, which keeps the shade inside the face and
    // the divisor below at 1 or more.
    const auto probability = juce::jlimit (0.0f, 1.0f, probabilityValue->load());
    const auto repeats = juce::jlimit (1, 8, juce::roundToInt (ratchetValue->load()));
    const auto ownLength = hasOwnLength();
    const juce::String mark (BeatConditions::markOf (BeatConditions::of (conditionValue->load())));

    // A beat with every setting at its default gets no marks at all.
    if (probability >= 1.0f && repeats == 1 && ! ownLength && mark.isEmpty())
        return;

    // Within the face, clear of the frame; an off beat shows its marks as faintly as its frame.
    const auto face = getLocalBounds().toFloat().withTrimmedBottom (1.0f).reduced (7.0f);
    const auto opacity = isOn() ? 1.0f : 0.2f;

    // The inset takes 7 px from each side, so a button 14 px wide or less has no face left and
    // gets no marks.
    if (face.isEmpty())
        return;

    if (probability < 1.0f)
    {
        g.setColour (Palette::deepPlum);
        g.setOpacity (opacity);
        // The shade comes down from the top by the chance of silence: at a probability of 0.75 it
        // covers the top quarter.
        g.fillRect (face.withHeight (face.getHeight() * (1.0f - probability)));
    }

    // The line the ratchet ticks stand on; a length bar lifts it by 5 px, its 4 px of height and a
    // gap of 1, so the two never overlap.
    auto ground = face.getBottom();

    if (ownLength)
    {
        g.setColour (Palette::pink);
        g.setOpacity (opacity);
        const auto length = juce::jlimit (0.0f, 1.0f, lengthValue->load());
        g.fillRect (face.withTop (ground - lengthBarHeight).withWidth (face.getWidth() * length));
        ground -= lengthBarHeight + 1.0f;
    }

    if (repeats > 1)
    {
        g.setColour (Palette::pink);
        g.setOpacity (opacity);
        // Each repeat gets an equal slot with its tick in the middle: 4 repeats on a face 40 wide
        // make slots of 10, with ticks centred at 5, 15, 25 and 35.
        const auto spacing = face.getWidth() / static_cast<float> (repeats);
        // Ticks are 6 px tall, or less on a low face, so they do not rise above its top.
        const auto tickHeight = juce::jlimit (0.0f, 6.0f, ground - face.getY());

        for (int k = 0; k < repeats; ++k)
        {
            const auto x = face.getX() + spacing * (static_cast<float> (k) + 0.5f);
            g.fillRect (juce::Rectangle<float> (x - 1.0f, ground - tickHeight, 2.0f, tickHeight));
        }
    }

    if (mark.isNotEmpty())
    {
        // On a plum tag, so that on a narrow beat (many to the bar) the mark may reach over the
        // frame and stay legible; squeezed rather than cut where even the button is too narrow.
        const juce::Font font (markFontHeight, juce::Font::bold);
        // The limit is the button's width, not the face's: on a button 30 wide the face is 16, yet
        // the tag may reach 28.
        const auto tagWidth = juce::jmin (font.getStringWidthFloat (mark) + 4.0f, static_cast<float> (getWidth()) - 2.0f);
        const auto tag = juce::Rectangle<float> (tagWidth, markFontHeight).withCentre ({ face.getCentreX(), face.getY() + markFontHeight * 0.5f });

        // Drawn last, so the tag covers the probability shade and any ticks beneath it.
        g.setColour (Palette::plum);
        g.setOpacity (opacity);
        g.fillRoundedRectangle (tag, 2.0f);
        g.setColour (Palette::pink);
        g.setOpacity (opacity);
        g.setFont (font);
        // One line, whose text may be squeezed to half its width before it is shortened.
        g.drawFittedText (mark, tag.toNearestInt(), juce::Justification::centred, 1, 0.5f);
    }
}
