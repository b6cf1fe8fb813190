#include "SequencerModule.h"

#include "transport/LoopCrossing.h"
#include "PushPullWave.h"
#include "pattern/ParameterPositions.h"

#include <cmath>

SequencerModule::SequencerModule()
{
    for (int r = 0; r < PatternSize::numRows; ++r)
        rows[(std::size_t) r] = std::make_unique<RhythmController> (r, r > 0 ? rows[(std::size_t) r - 1].get() : nullptr);
}

void SequencerModule::bind (const LiveValues& values)
{
    humanisationSettings.bind (values);

    for (auto& row : rows)
        row->bind (values);

    inputMode = &values.at (ParameterPositions::inputMode);
    inputTranspose = &values.at (ParameterPositions::inputTranspose);
    inputRootNote = &values.at (ParameterPositions::inputRootNote);
    inputChannel = &values.at (ParameterPositions::inputChannel);
    inputLowNote = &values.at (ParameterPositions::inputLowNote);
    inputHighNote = &values.at (ParameterPositions::inputHighNote);
    inputFillNote = &values.at (ParameterPositions::inputFillNote);
    fillParameter = &values.at (ParameterPositions::fill);
}

void SequencerModule::prepare (double sampleRate, int maxBlockSize)
{
    timeline.prepare (sampleRate, maxBlockSize);
    output.prepare (sampleRate);

    // Once: preparing again (a host changing its block size while playing) keeps the keys
    // held and the pattern they run.
    if (! controlKeysPrepared)
        controlKeys.prepare();

    controlKeysPrepared = true;
}

ControlKeys::Settings SequencerModule::readControlKeySettings() const noexcept
{
    // Whole numbers as stored (the settings clamp them into range).
    auto whole = [] (const std::atomic<float>* value) { return static_cast<int> (juce::jlimit (-1.0f, 200.0f, value->load (std::memory_order_relaxed)) + 0.5f); };

    ControlKeys::Settings settings;
    const auto mode = whole (inputMode);
    settings.mode = mode == 1 ? ControlKeys::Mode::gate : mode == 2 ? ControlKeys::Mode::latch : ControlKeys::Mode::off;
    settings.transpose = inputTranspose->load (std::memory_order_relaxed) != 0.0f;
    settings.rootNote = whole (inputRootNote);
    settings.channel = whole (inputChannel);
    settings.lowNote = whole (inputLowNote);
    settings.highNote = whole (inputHighNote);
    const auto fillNote = inputFillNote->load (std::memory_order_relaxed);
    settings.fillNote = fillNote >= 0.0f && fillNote < 127.5f ? static_cast<int> (fillNote + 0.5f) : -1;
    return settings;
}

void SequencerModule::playBlock (const Transport& report, int numSamples, juce::MidiBuffer& midiMessages)
{
    // The host's tempo and time signature, which the pattern also plays at when played live.
    liveClock.followHost (report);
    timeline.noteHostCycle (numSamples);

    const auto settings = readControlKeySettings();
    const auto& keys = controlKeys.process (midiMessages, settings);
    const auto live = settings.mode != ControlKeys::Mode::off;

    // What passes through goes back in with the rows' notes, one stream per channel and key.
    output.beginHostBlock (midiMessages);

    if (! live)
        liveClock.stop();   // back to the host's transport: its report decides from here

    // The keys' transpositions move notes from their samples; only a start or a stop cuts the
    // block, and only played live, where every part runs by the live clock.
    const Transposition moves (transposition, timeline.getNextBlockStart(), keys);
    if (! keys.isEmpty())
        transposition = keys[keys.size() - 1].transposition;

    fillParameterOn = fillParameter->load (std::memory_order_relaxed) >= 0.5f;
    conditions.fill = FillSwitch (fillParameterOn, fillHeld, timeline.getNextBlockStart(), keys);
    fillHeld = controlKeys.isFillHeld();

    const auto n = juce::jmax (numSamples, 0);
    barCountersChanged = false;

    if (live)
        playLiveBlock (keys, n, moves);
    else
        playHostBlock (report, n, moves);

    output.endHostBlock();
    publishPlayhead (timeline.getBlock());
}

void SequencerModule::playLiveBlock (const ControlKeys::Events& keys, int numSamples, const Transposition& moves)
{
    auto from = 0;
    auto first = true;

    for (const auto& key : keys)
    {
        if (key.kind == ControlKeys::Event::Kind::transpose)
            continue;

        const auto at = juce::jlimit (0, numSamples, key.sampleOffset);

        if (at > from)
        {
            playPart (liveClock.nextPart(), from, at - from, moves);
            from = at;
            first = false;
        }

        if (key.kind == ControlKeys::Event::Kind::stop && liveClock.isRunning())
        {
            liveClock.stop();
            playPart (liveClock.nextPart(), at, 0, moves);   // every note ends at the key's sample
        }
        else if (key.kind == ControlKeys::Event::Kind::start)
        {
            liveClock.start();
        }
    }

    if (numSamples > from || first)
        playPart (liveClock.nextPart(), from, numSamples - from, moves);
}

void SequencerModule::playHostBlock (const Transport& report, int numSamples, const Transposition& moves)
{
    // Where the host loops without splitting its block at the loop end, the block is cut
    // there and the rest plays from the loop start, so the loop's first notes play on their
    // own samples (a host that gives no loop points plays on to its next report).
    auto part = report;
    auto from = 0;
    auto wrapped = false;

    while (const auto toEnd = LoopCrossing::samplesToEnd (part, timeline.getBlock().bpm, timeline.getSampleRate()))
    {
        if (*toEnd >= numSamples - from || (*toEnd == 0 && wrapped))
            break;   // the loop end lies beyond the block, or the loop is shorter than a sample

        if (*toEnd > 0)
            playPart (part, from, *toEnd, moves);

        from += *toEnd;
        part = LoopCrossing::fromLoopStart (part, *toEnd);
        wrapped = true;
    }

    playPart (part, from, numSamples - from, moves);
}

void SequencerModule::playPart (const Transport& report, int offset, int numSamples, const Transposition& moves)
{
    // A very large block plays in slices, so the bound on what one block asks of the output
    // holds whatever the host's block size; later slices continue the run the first placed.
    auto slice = juce::jmin (numSamples, maxSliceSamples);
    playSlice (report, offset, slice, moves);

    Transport continuation;
    continuation.isPlaying = report.isPlaying;
    continuation.bpm = report.bpm;
    continuation.timeSignature = report.timeSignature;
    continuation.continuesBlock = true;

    for (auto done = slice; done < numSamples; done += slice)
    {
        slice = juce::jmin (numSamples - done, maxSliceSamples);
        if (report.timeInSamples.has_value())
            continuation.timeInSamples = *report.timeInSamples + done;
        playSlice (continuation, offset + done, slice, moves);
    }
}

void SequencerModule::playSlice (const Transport& report, int offset, int numSamples, const Transposition& moves)
{
    const auto& block = timeline.advance (report, numSamples);
    output.beginBlock (block, offset);

    if (! block.isPlaying)
    {
        if (block.stopped)
            output.releaseAll();

        rowPlaying.fill (false);
        barCountersChanged = barCountersChanged || block.stopped;
        return;
    }

    // A loop, a locate or a start over a run that played: nothing sounding may hang across
    // it, and nothing queued for the old place may play at the new one.
    if (block.jumped || block.started)
        output.releaseAll();

    if (block.shiftedBy != 0.0)
        output.shiftQueue (block.shiftedBy);

    if (block.skippedSamples > 0)
        output.skipSamples (block.skippedSamples);

    followRows (block);

    if (block.regridded && ! block.started && ! block.jumped)
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rowPlaying[r])
                rows[r]->regrid (block.regridFromBar, output);

    barCountersChanged = barCountersChanged || block.started || block.jumped;
    const auto seedOfBlock = seed.load (std::memory_order_relaxed);

    if (block.started || block.jumped || block.shiftedBy != 0.0)
        placeWave (block);

    humanisation = humanisationSettings.read();
    humanisation.waveOriginBar = humanisation.restartsAtJumps ? waveRestartBar : waveSongBar;

    // In row order, so each row's conditions see the decisions of the row above at the same sample.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rowPlaying[r] && rows[r]->barEnteredWhilePlayingBlock (timeline, output, seedOfBlock, moves, humanisation, conditions))
            barCountersChanged = true;

    output.endBlock (timeline);
}

void SequencerModule::placeWave (const BlockTime& block) noexcept
{
    // The song's bars are counted from its start in bars of the meter playing here.
    const auto& grid = timeline.getGrid();
    const auto songBar = std::floor (grid.start (block.bar) / grid.length (block.bar) + 0.5);
    waveRestartBar = block.bar;
    waveSongBar = block.bar - (std::isfinite (songBar) ? static_cast<std::int64_t> (songBar) : 0);
}

void SequencerModule::followRows (const BlockTime& block)
{
    // A start, a locate or any loop begins a run: its bar is the first, and nothing has played.
    if (block.started || block.jumped || block.shiftedBy != 0.0)
    {
        conditions.firstBarOfRun = block.bar;
        for (auto& row : rows)
            row->beginRun();
    }

    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        auto& row = *rows[r];
        const auto wasPlaying = rowPlaying[r];
        rowPlaying[r] = row.isOn();

        if (block.started)
        {
            row.restart (block.bar, block.startSample, timeline);   // also a row that is off: its cycles start here
        }
        else if (! rowPlaying[r])
        {
            // Switched off: the row's notes end here and those still waiting are dropped; from
            // its next beat place on, the row below sees it as not playing.
            if (wasPlaying)
            {
                output.endRowNotes (static_cast<int> (r));
                row.switchOff (timeline);
            }
            else
            {
                row.logPlaceWhileOff (timeline);
            }

            continue;
        }
        else if (block.jumped)
            row.rejoin (block.bar, block.startSample, timeline, true);
        else if (block.shiftedBy != 0.0 && wasPlaying)
            row.realign (block.startSample, timeline);
        else if (! wasPlaying)
            row.rejoin (block.bar, block.startSample, timeline, false);   // switched on: its cycles stood still
    }
}

void SequencerModule::publishPlayhead (const BlockTime& block) noexcept
{
    const auto barLength = block.timeSignature.barLength();
    const auto barFraction = (block.ppqPosition - block.ppqBarStart) / barLength;

    for (int r = 0; r < PatternSize::numRows; ++r)
    {
        const auto& row = *rows[(std::size_t) r];
        auto beat = -1;

        if (block.isPlaying && rowPlaying[(std::size_t) r])
            beat = row.beatAt (barFraction);

        playhead.setCurrentBeat (r, beat);

        // Bar counters change only at bar crossings and when playback starts or stops.
        if (barCountersChanged)
            for (int b = 0; b < PatternSize::numBeats; ++b)
                playhead.setCurrentBar (r, b, block.isPlaying ? row.getBeat (b).getBarCounter() : 0);
    }

    playhead.setWaveBar (block.isPlaying && humanisation.on ? PushPullWave::barOfPeriod (humanisation, block.bar) : -1);
    playhead.setFillOn (fillParameterOn || fillHeld);
}
