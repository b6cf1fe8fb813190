#include "BeatButton.h"

#include "gui/controls/AsyncPopupMenu.h"
#include "gui/controls/Palette.h"
#include "engine/ParameterIds.h"

#include <cmath>
#include <iterator>

BeatButton::BeatButton (std::shared_ptr<juce::AudioProcessorValueTreeState> state, PatternEdits& patternEdits, int r, int b)
    : padButton (*state, patternEdits, "beat", ParameterIds::beatOnOff (r, b), ParameterIds::velocity (r, b)),
      rhythmIndex (r),
      beatNumber (b),
      swingValue (state->getRawParameterValue (ParameterIds::userSetSwing (r, b))),
      probabilityValue (state->getRawParameterValue (ParameterIds::probability (r, b))),
      ratchetValue (state->getRawParameterValue (ParameterIds::ratchet (r, b)))
{
    jassert (swingValue != nullptr && probabilityValue != nullptr && ratchetValue != nullptr);
    setName (juce::String (b));
}

BeatButton::~BeatButton()
{
    // The editor closed while the menu was open: close it too (it uses this button's look).
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

std::optional<float> BeatButton::swingAt (int x, int width)
{
    if (const auto fraction = fractionAlong (x, width))
        return 2.0f * (*fraction - 0.5f);

    return std::nullopt;
}

void BeatButton::click (juce::ModifierKeys modifiers, const std::function<juce::Point<int>()>& mousePosition)
{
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
    menu.setLookAndFeel (const_cast<PaletteMenuLook*> (&menuLook));
    menu.addSectionHeader ("probability");

    const auto probability = probabilityValue->load();
    auto item = firstProbabilityItem;

    for (auto choice : probabilityChoices)
    {
        menu.addItem (item++, juce::String (juce::roundToInt (choice * 100.0f)) + " %", true,
                      std::abs (probability - choice) < 0.005f);
    }

    menu.addSectionHeader ("ratchet");
    const auto ratchet = juce::roundToInt (ratchetValue->load());

    for (int count = 1; count <= 8; ++count)
        menu.addItem (firstRatchetItem - 1 + count, juce::String (count), true, count == ratchet);

    return menu;
}

void BeatButton::chanceMenuItemChosen (int itemId)
{
    constexpr auto numProbabilities = static_cast<int> (std::size (probabilityChoices));

    if (itemId >= firstProbabilityItem && itemId < firstProbabilityItem + numProbabilities)
        edit ("probability", ParameterIds::probability (rhythmIndex, beatNumber), probabilityChoices[itemId - firstProbabilityItem]);
    else if (itemId >= firstRatchetItem && itemId < firstRatchetItem + 8)
        edit ("ratchet", ParameterIds::ratchet (rhythmIndex, beatNumber), static_cast<float> (itemId - firstRatchetItem + 1));
    else
        return;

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

    AsyncPopupMenu::show (makeChanceMenu(), juce::PopupMenu::Options().withTargetComponent (this),
                          *this, &BeatButton::menuOpen, &BeatButton::chanceMenuItemChosen);
}

void BeatButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintPad (g, highlighted, down, swingValue);

    // The value views (Shift or Ctrl while hovered) show only their value.
    const auto modifiers = juce::ModifierKeys::currentModifiers;
    if (! (highlighted && (modifiers.isShiftDown() || modifiers.isCtrlDown())))
        paintChanceAndRepeats (g);
}

void BeatButton::paintChanceAndRepeats (juce::Graphics& g) const
{
    const auto probability = juce::jlimit (0.0f, 1.0f, probabilityValue->load());
    const auto repeats = juce::jlimit (1, 8, juce::roundToInt (ratchetValue->load()));

    if (probability >= 1.0f && repeats == 1)
        return;

    // Within the face, clear of the frame; an off beat shows its marks as faintly as its frame.
    const auto face = getLocalBounds().toFloat().withTrimmedBottom (1.0f).reduced (7.0f);
    const auto opacity = isOn() ? 1.0f : 0.2f;

    if (face.isEmpty())
        return;

    if (probability < 1.0f)
    {
        g.setColour (Palette::deepPlum);
        g.setOpacity (opacity);
        g.fillRect (face.withHeight (face.getHeight() * (1.0f - probability)));
    }

    if (repeats > 1)
    {
        g.setColour (Palette::pink);
        g.setOpacity (opacity);
        const auto spacing = face.getWidth() / static_cast<float> (repeats);
        const auto tickHeight = juce::jmin (6.0f, face.getHeight());

        for (int k = 0; k < repeats; ++k)
        {
            const auto x = face.getX() + spacing * (static_cast<float> (k) + 0.5f);
            g.fillRect (juce::Rectangle<float> (x - 1.0f, face.getBottom() - tickHeight, 2.0f, tickHeight));
        }
    }
}
