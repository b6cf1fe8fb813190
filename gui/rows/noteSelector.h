#pragma once

#include "gui/EditorFeed.h"
#include "gui/controls/PaletteLabelLook.h"
#include "editing/PatternEdits.h"

#include <juce_audio_utils/juce_audio_utils.h>

// The note button of a row: shows the name of the row's note and, clicked, lets the row's
// beat strip show its keyboard. Releasing a key on that keyboard clicks the button again
// (hiding the keyboard) and makes the key the row's note.
class noteSelector : public juce::Button,
                     public juce::MidiKeyboardState::Listener
{
public:
    noteSelector (EditorFeed& feed, int rhythmIndex);

    // Note names with sharps and the octave, middle C (60) in octave 3.
    static juce::String noteName (int noteNumber);

    // A press anywhere on the button, its label included, clicks at once; a right-click
    // calls onPopupMenu instead.
    void mouseDown (const juce::MouseEvent&) override;
    std::function<void()> onPopupMenu;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;

    // Stores the key as a legal note (1 to 127: key 0 becomes 1, as a restore of the saved
    // state would make it) as one edit.
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;

private:
    juce::SharedResourcePointer<PaletteLabelLook> look;
    juce::Label label;
    std::atomic<float>* const midiNoteNumberValue;

    // Shows the name of the note in the live value; the text is rebuilt only when it changes.
    void showNote();

    int shownNote = -1;
    const juce::NormalisableRange<float> range;
    PatternEdits& edits;
    const juce::String noteId;
};
