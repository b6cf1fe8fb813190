#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <utility>
#include <vector>

// The colours of a label typed into, shown and while edited (its text editor's selection,
// outline and caret among them): the editor's two kinds of such labels each take theirs from
// here. Only the colours listed are set; the others keep the look's.
class EditableLabelColours
{
public:
    EditableLabelColours (std::initializer_list<std::pair<int, juce::Colour>> colourIds) : colours (colourIds) {}

    void applyTo (juce::Label& label) const
    {
        for (const auto& [id, colour] : colours)
            label.setColour (id, colour);
    }

    // The standalone app's tempo and time signature boxes: pink on plum, plum on pink while
    // typed into.
    static const EditableLabelColours transportBox;

    // A bar strip's count of bars, on the pink header.
    static const EditableLabelColours barCount;

private:
    std::vector<std::pair<int, juce::Colour>> colours;
};
