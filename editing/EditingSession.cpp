/*
 * Gives the file actions the session's own history, so whole-pattern replacements and single edits
 * share one undo list; history must therefore be constructed first.
 */
#include "EditingSession.h"

#include "processor/EditorZoom.h"

EditingSession::EditingSession (EditableState& s, FileActions::MidiExport exportMidi)
    : state (s),
      history (s),
      fileActions (s, history, std::move (exportMidi))
{
}

int EditingSession::getZoom()
{
    return state.getEditorZoom();
}

void EditingSession::chooseZoom (int percent)
{
    if (! EditorZoom::isChoice (percent))
        return;

    EditorZoom::remember (percent);
    state.setEditorZoom (percent);
}
