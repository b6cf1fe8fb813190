#pragma once

#include "padButton.h"
#include "gui/controls/PaletteMenuLook.h"

// One beat of a rhythm row. A click toggles the beat; Shift-click sets its velocity by height,
// Ctrl-click its swing by horizontal position; an Alt-click is left to the row, which opens the
// beat's bar strip. A right-click opens a menu of the beat's probability and ratchet. The
// component name is the beat number, which the row reads.
class BeatButton : public padButton
{
public:
    BeatButton (std::shared_ptr<juce::AudioProcessorValueTreeState> state, PatternEdits& edits, int rhythmIndex, int beatNumber);
    ~BeatButton() override;

    // The beat's number in its row, from 1.
    int getBeatNumber() const noexcept { return beatNumber; }

    // Shift wins over Alt, Alt over Ctrl; the Command key is not tested.
    void click (juce::ModifierKeys modifiers, const std::function<juce::Point<int>()>& mousePosition) override;

    // The swing a Ctrl-click at x sets: -1 at the left inset, 0 in the middle, +1 at the right.
    static std::optional<float> swingAt (int x, int width);

    // The probabilities and ratchet counts the menu offers; item IDs are
    // firstProbabilityItem + index and firstRatchetItem - 1 + count.
    static constexpr float probabilityChoices[] = { 1.0f, 0.9f, 0.75f, 0.5f, 0.33f, 0.25f, 0.1f };
    static constexpr int firstProbabilityItem = 1;
    static constexpr int firstRatchetItem = 101;

    // The right-click menu, with the beat's current probability and ratchet ticked.
    juce::PopupMenu makeChanceMenu() const;

    // Changes the beat's probability or ratchet to the chosen one as one edit (0: dismissed,
    // nothing changes). Message thread.
    void chanceMenuItemChosen (int itemId);

    void mouseDown (const juce::MouseEvent& event) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    // A probability below 1 darkens the top of the face by the chance of silence; a ratchet
    // draws one tick per part along the bottom of the face.
    void paintChanceAndRepeats (juce::Graphics& g) const;

    const int rhythmIndex, beatNumber;
    std::atomic<float>* const swingValue;
    std::atomic<float>* const probabilityValue;
    std::atomic<float>* const ratchetValue;
    PaletteMenuLook menuLook;
    bool menuOpen = false;
};
