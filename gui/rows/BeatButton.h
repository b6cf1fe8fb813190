#pragma once

#include "gui/EditorFeed.h"
#include "padButton.h"
#include "gui/controls/PaletteMenuLook.h"

// One beat of a rhythm row. A click toggles the beat; Shift-click sets its velocity by height,
// Ctrl-click its swing by horizontal position; an Alt-click is left to the row, which opens the
// beat's bar strip. A right-click opens a menu of the beat's probability, ratchet, length and
// condition. The component name is the beat number, which the row reads.
class BeatButton : public padButton
{
public:
    BeatButton (EditorFeed& feed, int rhythmIndex, int beatNumber);
    ~BeatButton() override;

    // The beat's number in its row, from 1.
    int getBeatNumber() const noexcept { return beatNumber; }

    // Shift wins over Alt, Alt over Ctrl; the Command key is not tested.
    void click (juce::ModifierKeys modifiers, const std::function<juce::Point<int>()>& mousePosition) override;

    // The swing a Ctrl-click at x sets: -1 at the left inset, 0 in the middle, +1 at the right.
    static std::optional<float> swingAt (int x, int width);

    // The probabilities, ratchet counts, lengths (of the step) and conditions the menu offers;
    // item IDs are firstProbabilityItem + index, firstRatchetItem - 1 + count,
    // firstLengthItem + index and firstConditionItem + the condition's stored value.
    static constexpr float probabilityChoices[] = { 1.0f, 0.9f, 0.75f, 0.5f, 0.33f, 0.25f, 0.1f };
    static constexpr float lengthChoices[] = { 0.1f, 0.25f, 0.4f, 0.5f, 0.75f, 0.9f, 1.0f };
    static constexpr int firstProbabilityItem = 1;
    static constexpr int firstRatchetItem = 101;
    static constexpr int firstLengthItem = 201;
    static constexpr int firstConditionItem = 301;

    // The right-click menu, probability and ratchet in one column, length and condition in a
    // second, with the beat's current values ticked. A length is ticked only while the row's
    // beats take their own lengths (otherwise the beat plays the row's).
    juce::PopupMenu makeChanceMenu() const;

    // Changes the beat's probability, ratchet, length or condition to the chosen one as one
    // edit (0: dismissed, nothing changes). A length chosen while the row plays its own note
    // length switches the row to its beats' own lengths in the same edit. Message thread.
    void chanceMenuItemChosen (int itemId);

    void mouseDown (const juce::MouseEvent& event) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    // A probability below 1 darkens the top of the face by the chance of silence; with the
    // row's beats on their own lengths, a bar along the bottom of the face is as wide as the
    // beat's length; a ratchet draws one tick per part, standing on that bar; a condition
    // writes its mark at the top.
    void paintMarks (juce::Graphics& g) const;

    bool hasOwnLength() const noexcept { return lengthPerBeatValue->load() >= 0.5f; }

    const int rhythmIndex, beatNumber;
    std::atomic<float>* const swingValue;
    std::atomic<float>* const probabilityValue;
    std::atomic<float>* const ratchetValue;
    std::atomic<float>* const lengthValue;
    std::atomic<float>* const lengthPerBeatValue;
    std::atomic<float>* const conditionValue;
    PaletteMenuLook menuLook;
    bool menuOpen = false;
};
