#include "SequencerModule.h"

#include <cmath>

SequencerModule::SequencerModule()
{
    for (int r = 0; r < ParameterIds::numRhythms; ++r)
        rows[(std::size_t) r] = std::make_unique<RhythmController> (r);
}

void SequencerModule::bind (const LiveValues& values)
{
    humanisation.ready = pushPull.ready = true;
    humanisation.bind (values);
    pushPull.bind (values);

    for (auto& row : rows)
        row->bind (values);
}

void SequencerModule::prepare (double sampleRate)
{
    timeline.prepare (sampleRate);
}

void SequencerModule::playBlock (const Transport& report, int numSamples, juce::MidiBuffer& midiMessages)
{
    const auto& block = timeline.advance (report, numSamples);
    output.beginBlock (midiMessages, block);

    if (! block.isPlaying)
    {
        if (block.stopped)
            output.releaseAll();

        rowPlaying.fill (false);
        publishPlayhead (block, block.stopped);
        return;
    }

    // A loop or a locate: nothing sounding may hang across it, and nothing queued for the
    // old place may play at the new one.
    if (block.jumped)
        output.releaseAll();

    if (block.shiftedBy != 0.0)
        output.shiftQueue (block.shiftedBy);

    followRows (block);

    // Events queued in earlier blocks go first, so a note-off due at a sample where the same
    // note starts again ends the old note, not the new one.
    output.sendDue (timeline);

    auto barsChanged = block.started || block.jumped;
    const auto seedOfBlock = seed.load (std::memory_order_relaxed);

    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rowPlaying[r])
            barsChanged = rows[r]->playBlock (timeline, output, seedOfBlock) || barsChanged;

    output.sendDue (timeline);
    output.endBlock();
    publishPlayhead (block, barsChanged);
}

void SequencerModule::followRows (const BlockTime& block)
{
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        auto& row = *rows[r];
        const auto wasPlaying = rowPlaying[r];
        rowPlaying[r] = row.isOn();

        if (block.started)
            row.restart (block.bar, block.startSample, timeline);   // also a row that is off: its cycles start here
        else if (! rowPlaying[r])
            continue;
        else if (block.jumped)
            row.rejoin (block.bar, block.startSample, timeline, true);
        else if (! wasPlaying)
            row.rejoin (block.bar, block.startSample, timeline, false);   // switched on: its cycles stood still
    }
}

void SequencerModule::publishPlayhead (const BlockTime& block, bool barsChanged) noexcept
{
    const auto barLength = block.numerator * 4.0 / block.denominator;
    const auto barFraction = (block.ppqPosition - block.ppqBarStart) / barLength;

    for (int r = 0; r < ParameterIds::numRhythms; ++r)
    {
        const auto& row = *rows[(std::size_t) r];
        auto beat = -1;

        if (block.isPlaying && rowPlaying[(std::size_t) r])
            beat = row.beatAt (barFraction);

        playhead.setCurrentBeat (r, beat);

        // Bar counters change only at bar crossings and when playback starts or stops.
        if (barsChanged)
            for (int b = 0; b < PlayheadState::numBeats; ++b)
                playhead.setCurrentBar (r, b, block.isPlaying ? row.getBeat (b).getBarCounter() : 0);
    }
}
