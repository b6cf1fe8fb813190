#pragma once

#include "HostScript.h"
#include "ReferencePattern.h"

#include <cstdint>
#include <string>
#include <vector>

// Every note a musician expects from a pattern played by a host, worked out plainly and
// slowly in exact musical time: a loop over the host's spans of playback, the bars in each,
// the rows and their beats; each position then mapped to the sample nearest its exact time
// through the host's tempo map (an exact half rounds up, later). Written apart from the
// engine: nothing of it is called, not even the seeded draws (the probability, and the
// humanised velocity's change), which ReferenceDraws rebuilds from the rules of docs/timing.md.
//
// The rules:
// - Beat i (from 0) of a row of n beats per bar (1 to 32 in halves; ceil (n) beats play) starts
//   at barStart + step x (i + swing / 8), step = barLength / n; a start before the bar start
//   (beat 1 swung early) plays at the end of the same bar, with that bar's pattern.
// - Bars count from 0, the bar playback starts in; beat b plays the pattern of bar
//   k mod its cycle and draws its probability at k (k: the bars its row has counted).
// - A beat that is on is decided at its start: its condition, then its bar of the cycle, then
//   its draw. Conditions: fill (the fill switch on, or the fill key held as the plug-in hears
//   it), first (the bar a span of playback starts in; every span begins a run), previous (the
//   row's last beat with a condition of previous, not previous, neighbour or not neighbour
//   played, in this span), neighbour (the row above sounded at its most recent beat place at
//   or before this sample, in this span: a place whose beat is off counts as not played; the
//   first row has none), and each one's opposite.
// - A beat that is off, or not decided to play, or whose velocity rounds to 0 plays nothing
//   and ends the row's sounding note at its start.
// - Velocity: barVelocity x velocity x 127 in float, rounded halves to even, within 0 to 127;
//   humanised, moved by the seeded spread, pops and accents (within 1 to 127; 0 stays 0).
// - A note ends where it would end unswung (length steps after the unswung start), moved by
//   the whole swing of a step (while its start moves by an eighth of it); an end at or before
//   its start asks for no length. The row's next beat ends a note that reaches it.
//   The length is the row's, or, where the row takes its beats' own, the beat's; a beat's own
//   length of 1 (no ratchet) lasts to the row's next beat.
// - A ratchet of r cuts the step into r parts, each part's note part x length long; the group
//   ends at the row's next beat (in time order) or one step after its start, whichever comes
//   first: no part sounds past it and a part that would start there or later does not play.
// - Where notes of one key meet: two note-ons at one sample are one note (the higher velocity,
//   the later end); a note that starts while another of its key sounds ends that one.
// - No note is shorter than 1 ms: a shorter one lasts 1 ms, or up to the next note of its key
//   if that comes sooner, and at least one sample.
// - A stop, a locate or a loop ends every sounding note at its first sample. A jump by whole
//   bars to the same place in a bar of the same meter (a loop of whole bars) continues the
//   run: nothing ends and bars count on. After any other jump, bars count on from the bar the
//   run had reached, plus one where the jump lands on a bar line from inside a bar.
// - Edits (from docs/timing.md's "Edits while the transport plays"): a beat's values, its bar's and
//   the row's note, channel and lengths are those in effect at its place; a beat plays at most
//   once in a bar, at the first place it has in effect (a place the bar has passed when an
//   edit moves it there is lost for that bar); the beats per bar and the cycles are read at the
//   row's bar lines (the beats per bar also when the row is switched on); switching a row off or
//   giving it another note or channel ends its sounding note there and drops its parts to come.
//   A row counts bars, for its draws and cycles, only while it is on; a row switched off is
//   "not played" for the row below from its next place on.
// - A block the host skips (it never processes it) continues the run: a note due in it starts
//   at the next block's first sample, or not at all if it would have ended by then; a note
//   ending in it ends there.
struct ReferenceNote
{
    int row = 0;
    int channel = 1;
    int key = 0;
    int velocity = 0;
    double startQuarter = 0.0;   // host quarters: the start, and where the note's own length ends it
    double endQuarter = 0.0;
    std::int64_t start = 0;      // samples
    std::int64_t end = 0;
    std::int64_t endBeforeLengthened = 0;   // where it ends had no note a shortest length
    bool endedByJumpOrStop = false;
    bool lastsToNextBeat = false;   // a whole step of its own, into the next bar: to the row's next beat there

    std::string describe() const;
};

// The notes in order of their start (then channel and key), of a pattern perhaps edited while it
// plays.
std::vector<ReferenceNote> referenceSchedule (const EditedPattern& pattern, const HostScript& script);

// The shortest note, in samples: 1 ms, and at least one sample.
std::int64_t shortestNote (double sampleRate);

// The velocity byte of a beat in a bar.
int velocityByte (float barVelocity, float velocity);
