#include "render/PatternRenderer.h"

#include "pattern/ParameterIds.h"

#include <cmath>
#include <map>

PatternRenderer::PatternRenderer (const PatternValues& values)
    : pattern (values),
      engine (std::make_unique<SequencerModule>())
{
    engine->bind (pattern);
}

int PatternRenderer::longestBeatCycle() const
{
    auto longest = 1;

    for (int r = 0; r < PatternSize::numRows; ++r)
    {
        const auto& row = engine->getRow (r);

        if (! row.isOn())
            continue;

        for (int i = 0; i < row.getNumScheduledBeats(); ++i)
        {
            const auto& beat = row.getBeat (i);

            // A bar counter returns to 0 once it reaches the cycle value, so a cycle lasts
            // that value rounded up.
            if (beat.isOn())
                longest = juce::jmax (longest, juce::jlimit (1, PatternSize::numBars,
                                                             static_cast<int> (std::ceil (beat.getBarsToRepeatOver()))));
        }
    }

    return longest;
}

RenderedPattern PatternRenderer::render (const RenderSettings& settings)
{
    jassert (settings.findProblem().isEmpty());

    engine->setSeed (pattern.getSeed());
    engine->prepare (settings.sampleRate);

    juce::MidiBuffer midi;
    std::map<int, juce::MidiMessageSequence> eventsByNote;

    const auto endTick = settings.endTick();
    const auto endSample = settings.endSample();

    // Whole blocks, as a host plays them, until a block starts at or after the end; events
    // that land on or after the end tick belong to the next bar and are left out.
    for (juce::int64 blockStart = 0; static_cast<double> (blockStart) < endSample; blockStart += settings.blockSize)
    {
        midi.clear();
        engine->playBlock (settings.transportAt (blockStart), settings.blockSize, midi);

        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            const auto tick = settings.tickAt (blockStart + metadata.samplePosition);

            if (message.isNoteOnOrOff() && tick < endTick)
                eventsByNote[message.getNoteNumber()].addEvent (message.withTimeStamp (tick));
        }
    }

    // One track per note, for the rows that are on, in row order. Each row's note message
    // holds the note number the engine applied while playing.
    RenderedPattern rendered (settings);
    std::map<int, juce::Array<int>> rowsByNote;
    juce::Array<int> noteOrder;

    for (int r = 0; r < PatternSize::numRows; ++r)
    {
        const auto& row = engine->getRow (r);

        if (! row.isOn())
            continue;

        const auto note = row.getNoteNumber();
        if (! noteOrder.contains (note))
            noteOrder.add (note);
        rowsByNote[note].add (r);
    }

    for (auto note : noteOrder)
        rendered.addTrack (rowsByNote[note], note, eventsByNote[note]);

    // Stop the transport for one block, as a host does: the engine lets go of the note-offs
    // it still holds and starts the next render from the first bar.
    midi.clear();
    engine->playBlock (Transport {}, settings.blockSize, midi);

    return rendered;
}

juce::Result PatternRenderer::exportMidi (const PatternValues& pattern, double bpm, int numerator, int denominator,
                                          const juce::File& target)
{
    RenderSettings settings;
    settings.bpm = bpm;
    settings.numerator = numerator;
    settings.denominator = denominator;

    if (settings.findProblem().isNotEmpty())
        settings = RenderSettings();

    PatternRenderer renderer (pattern);
    settings.bars = renderer.longestBeatCycle();

    return renderer.render (settings).writeTo (target);
}
