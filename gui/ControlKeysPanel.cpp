/*
 * Lays out seven choice buttons in a row under a header that closes the panel, each bound to one
 * input parameter and given a function that turns its value into text. The control's index ties
 * everything together: the same number picks the button, its bounds and its caption. The
 * constructor makes the buttons first and sets the size last, which places them.
 */
#include "ControlKeysPanel.h"

#include "gui/controls/Palette.h"
#include "gui/rows/noteSelector.h"
#include "pattern/ParameterIds.h"

namespace
{
    constexpr int headerHeight = 15;
    constexpr int controlWidth = 50, controlHeight = 24, controlGap = 7, controlTop = 21;
    // In the order of the Control enum, since paint() picks a caption by the control's index; a
    // new control needs its caption at the same place.
    constexpr const char* captions[] = { "MODE", "TRANSPOSE", "ROOT", "CHANNEL", "LOWEST", "HIGHEST", "FILL KEY" };

    juce::Rectangle<int> controlBounds (int index)
    {
        // Controls start every 57 pixels: index 2 at x = 122, and the last, index 6, from 350 to
        // 400 in a panel 409 wide.
        return { 8 + index * (controlWidth + controlGap), controlTop, controlWidth, controlHeight };
    }

    juce::String modeText (int mode)
    {
        const char* const names[] = { "off", "gate", "latch" };
        // The clamp keeps a mode outside 0 to 2 from reading past the names: 3 shows as "latch".
        return names[juce::jlimit (0, 2, mode)];
    }

    juce::String onOffText (int on)
    {
        return on != 0 ? "on" : "off";
    }

    juce::String keyOrNoneText (int key)
    {
        // Any negative key means none; key 0 is a real note.
        return key < 0 ? "none" : noteSelector::noteName (key);
    }

    juce::String channelText (int channel)
    {
        return channel == 0 ? "any" : "ch " + juce::String (channel);
    }
}

ControlKeysPanel::ControlKeysPanel (const EditorParameters& parameters, PatternEdits& edits)
{
    controls[modeControl] = std::make_unique<ChoiceButton> (parameters, edits, ParameterIds::inputMode, "input mode", modeText);
    controls[transposeControl] = std::make_unique<ChoiceButton> (parameters, edits, ParameterIds::inputTranspose, "transpose from keys", onOffText);
    controls[rootControl] = std::make_unique<ChoiceButton> (parameters, edits, ParameterIds::inputRootNote, "root key", noteSelector::noteName);
    controls[channelControl] = std::make_unique<ChoiceButton> (parameters, edits, ParameterIds::inputChannel, "input channel", channelText);
    controls[lowestControl] = std::make_unique<ChoiceButton> (parameters, edits, ParameterIds::inputLowNote, "lowest key", noteSelector::noteName);
    controls[highestControl] = std::make_unique<ChoiceButton> (parameters, edits, ParameterIds::inputHighNote, "highest key", noteSelector::noteName);
    controls[fillKeyControl] = std::make_unique<ChoiceButton> (parameters, edits, ParameterIds::inputFillNote, "fill key", keyOrNoneText);

    // Each slot must be filled by now: this loop and resized() dereference all of them without a
    // test.
    for (auto& c : controls)
        addAndMakeVisible (*c);

    addAndMakeVisible (closeBar);
    closeBar.onClick = [this]
    {
        // Tested at the click, so the owner may set onClose after construction, or leave it empty.
        if (onClose)
            onClose();
    };

    // Comes last because a change of size calls resized(), which needs the controls in place.
    setSize (width, height);
}

void ControlKeysPanel::paint (juce::Graphics& g)
{
    // Half a pixel in on each side, so the outline, one pixel wide, falls on whole pixels and is
    // not cut off at the edge.
    const auto frame = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (Palette::plum);
    g.setOpacity (1.0f);
    g.fillRoundedRectangle (frame, 7.5f);
    g.setColour (Palette::pink);
    g.drawRoundedRectangle (frame, 7.5f, 1.0f);

    // The header: rounded above, square where it meets the body.
    const juce::Rectangle<float> header (0.5f, 0.5f, frame.getWidth(), (float) headerHeight);
    g.fillRoundedRectangle (header, 7.5f);
    // Squares the lower corners by filling again from y = 8 to the header's bottom at 15.5.
    g.fillRect (header.withTop (8.0f));

    g.setColour (Palette::plum);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("play from keys", juce::Rectangle<int> (0, 0, getWidth(), headerHeight), juce::Justification::centred, false);

    g.setColour (Palette::pink);
    g.setFont (juce::Font (9.0f, juce::Font::bold));
    // Each caption sits 2 pixels below its control and reaches 4 pixels past it on both sides, to
    // fit words wider than the button.
    for (int i = 0; i < numControls; ++i)
        g.drawText (captions[i], controlBounds (i).translated (-4, controlHeight + 2).withWidth (controlWidth + 8).withHeight (11),
                    juce::Justification::centred, false);
}

void ControlKeysPanel::resized()
{
    for (int i = 0; i < numControls; ++i)
        controls[(size_t) i]->setBounds (controlBounds (i));

    closeBar.setBounds (0, 0, getWidth(), headerHeight);
}
