#pragma once

#include "EditHistory.h"
#include "FileActions.h"
#include "processor/EditableState.h"

// The editor side's services of one plug-in instance: the edit history, the file actions and
// the zoom choice. They reach the plug-in's state through EditableState only. The plug-in
// keeps one session for its whole life, whether an editor is open or not, so the history
// survives closing and reopening the editor; each editor borrows it and listens to it.
// Message thread.
class EditingSession
{
public:
    EditingSession (EditableState& state, FileActions::MidiExport exportMidi);

    EditHistory& getHistory() noexcept { return history; }
    FileActions& getFileActions() noexcept { return fileActions; }

    // The zoom the editor shows (percent, one of EditorZoom::choices), and the menu's choice
    // of another: the instance takes it (an open editor follows within its next refresh) and
    // it is remembered as the zoom new instances open at. Choices not listed are ignored.
    int getZoom();
    void chooseZoom (int percent);

private:
    EditableState& state;
    EditHistory history;
    FileActions fileActions;
};
