/*
 * Turns typed text into one edit holding a legal beat count, then replaces the entry with the
 * parameter's live value.
 */
#include "beatsPerBarLabel.h"

#include "pattern/ParameterIds.h"

beatsPerBarLabel::beatsPerBarLabel (EditorFeed& feed, int r)
    : selectorLabel (feed, ParameterIds::selectedNumberOfBeats (r)),
      range (feed.parameters().range (parameterId)),
      edits (feed)
{
    showLiveValue();
}

void beatsPerBarLabel::textWasEdited()
{
    edits.apply ("beats per bar", { { parameterId, range.snapToLegalValue (parseEntry (getText())) } });
    showLiveValue();
}
