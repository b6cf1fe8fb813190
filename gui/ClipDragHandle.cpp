#include "ClipDragHandle.h"

#include "gui/controls/Palette.h"

ClipDragHandle::ClipDragHandle (const EditableState& s, FileActions::MidiExport exportMidi)
    : state (s),
      midiExport (std::move (exportMidi)),
      // A name no other editor, in this process or another, can hold: the folder is made only at
      // the first drag, so a name merely free now could be taken by a second editor meanwhile,
      // and closing either would delete the other's clip.
      clipFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("ostinal-clip-" + juce::Uuid().toDashedString()))
{
    // A cursor from the X server's own set: the framework builds its dragging hand from an
    // embedded GIF whose decoder reads outside its table (caught by the sanitizer build).
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ClipDragHandle::~ClipDragHandle()
{
    clipFolder.deleteRecursively();
}

void ClipDragHandle::paint (juce::Graphics& g)
{
    // A face like the menu bar's buttons: a pink plate, a grip of three bars and a caption.
    const auto area = getLocalBounds().toFloat();

    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    g.fillRoundedRectangle (area, 1.63f);

    g.setColour (Palette::plum);
    const auto grip = area.withWidth (area.getHeight()).reduced (area.getHeight() * 0.3f, area.getHeight() * 0.32f);
    for (int i = 0; i < 3; ++i)
        g.fillRect (grip.withY (grip.getY() + grip.getHeight() * 0.4f * (float) i).withHeight (1.5f));

    g.setFont (juce::Font (14.0f));
    g.drawText ("drag midi", area.withTrimmedLeft (area.getHeight()).withTrimmedRight (6.0f),
                juce::Justification::centred, false);
}

juce::File ClipDragHandle::writeClip()
{
    auto name = juce::File::createLegalFileName (state.getPresetName());
    if (name.isEmpty())
        name = "untitled";

    const auto clip = clipFolder.getChildFile (name + ".mid");

    if (! clipFolder.createDirectory() || midiExport (clip).failed())
        return {};

    return clip;
}

void ClipDragHandle::mouseDrag (const juce::MouseEvent& event)
{
    if (dragging || event.getDistanceFromDragStart() < dragThreshold)
        return;

    const auto clip = writeClip();

    if (clip == juce::File())
        return;

    dragging = true;
    juce::DragAndDropContainer::performExternalDragDropOfFiles ({ clip.getFullPathName() }, false, this,
                                                                [safeThis = juce::Component::SafePointer<ClipDragHandle> (this)]
                                                                {
                                                                    if (safeThis != nullptr)
                                                                        safeThis->dragging = false;
                                                                });
}

void ClipDragHandle::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}
