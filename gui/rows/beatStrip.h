#pragma once

#include "OnOffButton.h"
#include "barButtonStrip.h"
#include "beatsPerBar.h"
#include "buttonStrip.h"
#include "noteSelector.h"
#include "repeatOverButton.h"
#include "gui/controls/ChoiceButton.h"
#include "gui/controls/PaletteMenuLook.h"
#include "engine/PlayheadState.h"
#include "editing/RowTools.h"

#include <memory>
#include <optional>
#include <vector>

// One rhythm row of the editor: the on/off switch, the beats-per-bar selector, the note
// button with its keyboard and the row's MIDI channel under it, the beat buttons, and one bar strip per beat that an Alt-click on
// the beat shows over the beat buttons. The parts follow their values through the editor's
// feed, and the row follows the playhead through it. A right-click on the note button or the on/off button opens the row tools and the
// switch that gives each beat its own length.
// Message thread only.
class beatStrip : public juce::Component,
                  public juce::Button::Listener
{
public:
    beatStrip (EditorFeed& feed, int rhythmIndex);
    ~beatStrip() override;

    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    // The note button closes any open bar strip; an Alt-click on a beat opens that beat's strip.
    void buttonClicked (juce::Button*) override;

    // The row tools menu. Item IDs: the single actions below, and for the Euclidean fill
    // euclideanItems + 100 x hits + rotation (hits 0 to the visible beats, rotation below them).
    enum RowMenuItem
    {
        rotateLeftItem = 1,
        rotateRightItem,
        invertItem,
        allOnItem,
        clearItem,
        copyItem,
        pasteItem,
        ownLengthsItem,   // the switch to the beats' own lengths, ticked while on
        euclideanItems = 1000
    };

    juce::PopupMenu makeRowMenu() const;

    // Carries out a chosen item (0: dismissed) as one edit. Message thread.
    void rowMenuItemChosen (int itemId);

private:
    void showRowMenu (juce::Component& target);

    // Marks the beat that is playing (or, with a bar strip open, the bar of that beat's cycle
    // that is playing) and repaints only what changed.
    void showPlayhead (const PlayheadState& playhead);

    buttonStrip beats;
    noteSelector note;
    ChoiceButton channel;
    repeatOverButton repeatOver;
    beatsPerBar beatsPerBarSelector;
    OnOffButton onOff;
    std::vector<std::unique_ptr<barButtonStrip>> barStrips;
    RowTools tools;
    PatternEdits& edits;
    const std::atomic<float>& lengthPerBeatValue;

    PaletteMenuLook menuLook;
    bool menuOpen = false;
    const int rhythmIndex;
    int shownBeat = -1;

    // Where beat `beat` (from 0) lies in the row while its button can be seen.
    std::optional<juce::Rectangle<int>> visibleBeatArea (int beat) const;
    bool isStripShown() const;
};
